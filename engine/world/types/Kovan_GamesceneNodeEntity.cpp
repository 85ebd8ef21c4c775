/*
 * Keeps the actors standing at a gamescene node and one weight for each of its links, and passes
 * gamescene messages on to those actors. The weights run parallel to the links of the base node:
 * entry i belongs to link i, so Read sizes them only after the base record has brought the links.
 * AddActor and RemoveActor keep the actor list, the occupied state and the arrival and leaving
 * events in step. The node is in the shared table from construction to destruction.
 */
#include "engine/world/types/Kovan_GamesceneNodeEntity.h"

#include <cstring>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"

namespace {

constexpr int32_t kNodeVersion = 6;
constexpr int32_t kOldestVersion = 4;
constexpr uint32_t kWeightsHeader = 8;
constexpr uint32_t kWeightEntry = 12;

float LoadFloat(const uint8_t* bytes) {
  const uint32_t word = Kovan_LoadLittleEndian32(bytes);
  float value = 0.0f;
  std::memcpy(&value, &word, sizeof(value));
  return value;
}

}  // namespace

Kovan_GuidTable<Kovan_GamesceneNodeEntity>& Kovan_GamesceneNodeTable() {
  static Kovan_GuidTable<Kovan_GamesceneNodeEntity> table;
  return table;
}

Kovan_GamesceneNodeEntity::Kovan_GamesceneNodeEntity(uint32_t guid) : Kovan_OrientedNodeEntity(guid) {
  SetType(kKovanTypeGamesceneNode);
  Kovan_GamesceneNodeTable().Insert(this);
}

Kovan_GamesceneNodeEntity::~Kovan_GamesceneNodeEntity() {
  Kovan_Memory_CategoryScope category(kKovanNodeMemoryCategory);
  m_afLinkWeights = {};
  Kovan_GamesceneNodeTable().Remove(this);
}

// The actor is in the list and the node occupied before the arrival event fires, so whatever the
// event sets off already finds it there.
void Kovan_GamesceneNodeEntity::AddActor(uint32_t guid) {
  SetOccupied(true);
  m_xActors.AddFront(guid);
  FireArrived();
}

// The leaving event fires while the actor is still listed. The node stays occupied as long as
// another entry remains in the list.
void Kovan_GamesceneNodeEntity::RemoveActor(uint32_t guid) {
  FireLeft();
  m_xActors.RemoveFirst(guid);
  SetOccupied(!m_xActors.IsEmpty());
}

void Kovan_GamesceneNodeEntity::SetLinkWeights(const Kovan_Message& message) {
  if (message.m_uLength < kWeightsHeader) {
    Kovan_Console_PrintfA("Gamescene node %u: link weights without a count refused\n", GetGuid());
    return;
  }
  const uint32_t count = Kovan_LoadLittleEndian32(message.m_pPayload + 4);
  // The product is taken in 64 bits because it can wrap in 32: a count of 357913942 times 12 would
  // come out as 8 and pass. The subtraction cannot go below zero after the first length check.
  if (static_cast<uint64_t>(count) * kWeightEntry > message.m_uLength - kWeightsHeader) {
    Kovan_Console_PrintfA("Gamescene node %u: %u link weights do not fit the message\n", GetGuid(),
                          static_cast<unsigned>(count));
    return;
  }
  const std::vector<uint32_t>& links = GetLinks();
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = message.m_pPayload + kWeightsHeader + i * kWeightEntry;
    if (entry[0] == 0) continue;
    const uint32_t guid = Kovan_LoadLittleEndian32(entry + 4);
    // There is no break, so several links to the same guid all get the weight, and a later entry
    // for that guid replaces an earlier one. Guids that match no link are ignored.
    for (size_t link = 0; link < links.size() && link < m_afLinkWeights.size(); ++link) {
      if (links[link] == guid) m_afLinkWeights[link] = LoadFloat(entry + 8);
    }
  }
  m_uGamesceneFlags |= kKovanGamesceneWeightsChanged;
}

bool Kovan_GamesceneNodeEntity::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return Kovan_ServerEntity::HandleMessage(message);
  // The parameter block sees each message first, even one that is then forwarded or sets weights.
  // Its result counts only for the remaining messages.
  const bool handled = m_xParams.HandleMessage(*message);
  if (Kovan_Gamescene_IsForwarded(message->m_uId, true)) {
    m_xActors.Forward(*message, GetGuid());
    return true;
  }
  if (message->m_uId == kKovanMsgSetLinkWeights) {
    SetLinkWeights(*message);
    return true;
  }
  return handled || Kovan_ServerEntity::HandleMessage(message);
}

void Kovan_GamesceneNodeEntity::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Kovan_OrientedNodeEntity::Read(stream);
  {
    Kovan_Memory_CategoryScope category(kKovanNodeMemoryCategory);
    // Every link starts at 1.0, which is what remains when the version is unknown or the read
    // stops early below.
    m_afLinkWeights.assign(GetLinks().size(), 1.0f);
  }
  if (version < kOldestVersion || version > kNodeVersion) return;
  stream.ReadUInt32(m_uGamesceneFlags);
  if (!m_xActors.Read(stream)) {
    Kovan_Console_PrintfA("Gamescene node %u: actor list refused\n", GetGuid());
    return;
  }
  stream.ReadInt32(m_iSettingA).ReadInt32(m_iSettingB);
  if (!m_xParams.Read(stream, Kovan_BehaviourParams_FormOf(version, kNodeVersion), GetGuid())) return;
  // The record holds no weight count: the number of links decides how many floats are read.
  for (float& weight : m_afLinkWeights) stream.ReadFloat(weight);
}

void Kovan_GamesceneNodeEntity::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kNodeVersion);
  Kovan_OrientedNodeEntity::Write(stream);
  stream.WriteUInt32(m_uGamesceneFlags);
  m_xActors.Write(stream);
  stream.WriteInt32(m_iSettingA).WriteInt32(m_iSettingB);
  m_xParams.Write(stream);
  for (float weight : m_afLinkWeights) stream.WriteFloat(weight);
}

void Kovan_GamesceneNodeEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_GamesceneNodeEntity(guid);
  if (entity != nullptr) entity->Read(record);
}
