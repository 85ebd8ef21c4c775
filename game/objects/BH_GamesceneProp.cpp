/*
 * Reads a placed prop from the level stream, writes it back in the same layout, and packs it into
 * the fixed-size record that announces it to a machine. The prop stores only the guids of its
 * nodes; FillNetworkRecord looks the nodes and their links up in the gamescene tables when it
 * runs, so the record carries their transforms as they are at that moment. The constructor puts
 * the prop in a guid table and the destructor takes it out again.
 */
#include "game/objects/BH_GamesceneProp.h"

#include <cstring>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_GamesceneNodeEntity.h"
#include "engine/world/types/Kovan_GuidList.h"
#include "engine/world/types/Kovan_PathEntity.h"
#include "game/objects/BH_Announcement.h"
#include "game/objects/BH_Pickup.h"

namespace {

// Write stores this word first and Read stops on any other value, so a change to the stored layout
// must change both methods and this number together.
constexpr uint32_t kPropVersion = 1;
// Each block has eight slots and ends where the next begins: 64 + 8 * 12 = 160, 160 + 8 * 16 =
// 288, 288 + 96 = 384, 384 + 128 = 512.
constexpr size_t kNodePositions = kBHGamescenePropNodePositions;
constexpr size_t kNodeRotations = kBHGamescenePropNodeRotations;
constexpr size_t kFarPositions = kBHGamescenePropFarPositions;
constexpr size_t kFarRotations = kBHGamescenePropFarRotations;

// Copies each float's bits unchanged and stores them low byte first, so the client can rebuild the
// exact value on any machine.
void StoreFloats(uint8_t* at, std::initializer_list<float> values) {
  for (float value : values) {
    uint32_t word = 0;
    std::memcpy(&word, &value, sizeof(word));
    Kovan_StoreLittleEndian32(word, at);
    at += 4;
  }
}

// A node's place in the record: its position and quaternion, zeros when it is missing.
void StorePlace(uint8_t* record, size_t positions, size_t rotations, uint32_t slot,
                const Kovan_GamesceneNodeEntity* node) {
  // Leaves the zeros that FillNetworkRecord put there, so the record must be cleared before this
  // runs.
  if (node == nullptr) return;
  const Kovan_Vector3& p = node->GetPosition();
  const Kovan_Quaternion q = Kovan_Quaternion::Decompress(node->GetCompressedOrientation());
  // Slot 3 of the node lists, for example, has its position at 64 + 36 = 100 and its quaternion at
  // 160 + 48 = 208.
  StoreFloats(record + positions + 12 * slot, {p.x, p.y, p.z});
  StoreFloats(record + rotations + 16 * slot, {q.x, q.y, q.z, q.w});
}

// The end node of the node's single link (the node itself when the link or its end is
// missing); null unless it has exactly one link.
const Kovan_GamesceneNodeEntity* FarEnd(const Kovan_GamesceneNodeEntity& node) {
  // With no link or several there is no single far end and the entry stays zero; a single link
  // that cannot be followed gives the node's own place instead.
  if (node.GetLinks().size() != 1) return nullptr;
  const Kovan_GamesceneLinkEntity* link = Kovan_GamesceneLinkTable().Find(node.GetLinks().front());
  const Kovan_GamesceneNodeEntity* end =
      link != nullptr ? Kovan_GamesceneNodeTable().Find(link->GetEndNode()) : nullptr;
  return end != nullptr ? end : &node;
}

}  // namespace

Kovan_GuidTable<BH_GamesceneProp>& BH_GamesceneProp_Table() {
  static Kovan_GuidTable<BH_GamesceneProp> table;
  return table;
}

BH_GamesceneProp::BH_GamesceneProp(uint32_t guid) : Kovan_WithoutMemoryRecord(guid) {
  SetType(kBHTypeGamesceneProp);
  RemoveFromUpdateList();
  SetFlag(kKovanEntityFlagEnabled, true);
  SetFlag(kKovanEntityFlagStateApplied, false);
  BH_GamesceneProp_Table().Insert(this);
}

BH_GamesceneProp::~BH_GamesceneProp() { BH_GamesceneProp_Table().Remove(this); }

void BH_GamesceneProp::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // The base record is then not read either: a new prop keeps its default fields, yet stays in the
  // table.
  if (version != kPropVersion) return;
  Kovan_ServerEntity::Read(stream);
  stream.ReadVector3(m_xPosition).ReadMatrix33(m_xOrientation).ReadUInt8(m_uSecondModelFlag);
  stream.ReadUInt32(m_uFirstModel).ReadUInt32(m_uSecondModel);
  uint32_t count = 0;
  m_auNodes.clear();
  const Kovan_GuidListRead read = Kovan_GuidList_Read(stream, &m_auNodes, kBHGamescenePropMaxNodes, &count);
  if (read == Kovan_GuidListRead::kRefused) {
    Kovan_Console_PrintfA("Gamescene prop %u: %u nodes refused\n", GetGuid(), static_cast<unsigned>(count));
  } else if (read == Kovan_GuidListRead::kCut) {
    Kovan_Console_PrintfA("Gamescene prop %u: %u nodes cut to %u\n", GetGuid(), static_cast<unsigned>(count),
                          static_cast<unsigned>(kBHGamescenePropMaxNodes));
  }
}

void BH_GamesceneProp::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kPropVersion);
  Kovan_ServerEntity::Write(stream);
  stream.WriteVector3(m_xPosition).WriteMatrix33(m_xOrientation).WriteUInt8(m_uSecondModelFlag);
  stream.WriteUInt32(m_uFirstModel)
      .WriteUInt32(m_uSecondModel)
      .WriteUInt32(static_cast<uint32_t>(m_auNodes.size()));
  // The order of the guids is the slot order of the network record, so it has to survive saving.
  for (uint32_t guid : m_auNodes) stream.WriteUInt32(guid);
}

// Needs room for all 1440 bytes. Clearing them first supplies the zeros for missing nodes, for the
// two unused bytes after the active byte, and for the neighbour counts, which tell the client to
// read no neighbours.
void BH_GamesceneProp::FillNetworkRecord(uint8_t* record) const {
  std::memset(record, 0, kBHGamescenePropRecordBytes);
  StoreFloats(record, {m_xPosition.x, m_xPosition.y, m_xPosition.z});
  for (int row = 0; row < 3; ++row) {
    // Row 2 starts at 12 + 24 = 36 and ends at 48, where the second-model byte follows.
    StoreFloats(record + 12 + 12 * row,
                {m_xOrientation.m[row][0], m_xOrientation.m[row][1], m_xOrientation.m[row][2]});
  }
  record[48] = m_uSecondModelFlag;
  record[49] = IsActive() ? 1 : 0;
  Kovan_StoreLittleEndian32(m_uFirstModel, record + 52);
  Kovan_StoreLittleEndian32(m_uSecondModel, record + 56);
  Kovan_StoreLittleEndian32(static_cast<uint32_t>(m_auNodes.size()), record + 60);
  // The record has room for eight slots, and Read keeps the list within that limit.
  for (uint32_t slot = 0; slot < m_auNodes.size(); ++slot) {
    const Kovan_GamesceneNodeEntity* node = Kovan_GamesceneNodeTable().Find(m_auNodes[slot]);
    StorePlace(record, kNodePositions, kNodeRotations, slot, node);
    StorePlace(record, kFarPositions, kFarRotations, slot, node != nullptr ? FarEnd(*node) : nullptr);
  }
}

void BH_GamesceneProp::SendToMachine(uint32_t playerGuid, bool reliable) {
  BH_AnnounceToMachine(*this, kBHGamescenePropRecordBytes, playerGuid, reliable,
                       [this](uint8_t* payload) { FillNetworkRecord(payload); });
}

// Links are followed from a to b only, so swapping the arguments can change the answer. Links
// missing from the table are skipped.
bool BH_GamesceneProp_AreNodesLinked(uint32_t a, uint32_t b) {
  const Kovan_GamesceneNodeEntity* from = Kovan_GamesceneNodeTable().Find(a);
  if (from == nullptr || Kovan_GamesceneNodeTable().Find(b) == nullptr) return false;
  for (uint32_t guid : from->GetLinks()) {
    const Kovan_GamesceneLinkEntity* link = Kovan_GamesceneLinkTable().Find(guid);
    if (link != nullptr && link->GetEndNode() == b) return true;
  }
  return false;
}

void BH_GamesceneProp_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  // No pointer is returned; the table entry made by the constructor is how the prop is found
  // later.
  auto* prop = new (std::nothrow) BH_GamesceneProp(guid);
  if (prop != nullptr) prop->Read(record);
}
