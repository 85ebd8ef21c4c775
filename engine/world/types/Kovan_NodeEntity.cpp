/*
 * Keeps the level's nodes findable by guid and converts them to and from versioned records. The
 * records nest: a derived class handles its own version word, then its base's whole record, then
 * its own fields, so Read and Write must keep the same order. Constructors enter nodes in the guid
 * tables and destructors take them out, which lets a stored guid whose node is gone resolve to
 * null. Counts from a record are checked against the bytes left before storage is sized.
 */
#include "engine/world/types/Kovan_NodeEntity.h"

#include <algorithm>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/types/Kovan_CreateFromRecord.h"
#include "engine/world/types/Kovan_LogicRecords.h"

namespace {

// Write stamps these versions while the Read methods still branch on older ones, so a changed
// layout needs a new number and a kept old branch.
constexpr int32_t kNodeVersion = 3;
constexpr int32_t kOrientedVersion = 1;
constexpr int32_t kSelectorVersion = 2;
constexpr int32_t kSwitchVersion = 0;
// One box as ReadBoxes consumes it: six floats and a four-float quaternion, (6 + 4) * 4 = 40
// bytes.
constexpr int64_t kBoxBytes = 40;
constexpr uint32_t kSwitchOn = 1;
constexpr uint32_t kPayloadSet = 1;
constexpr uint32_t kPayloadClear = 2;

// Replaces bits 4-11 and keeps the rest: flags 0x2001 with 3 links become 0x2031. A count above
// 255 would spill into the higher flags, so it must be capped beforehand.
uint32_t WithLinkCount(uint32_t flags, size_t count) {
  return (flags & ~kKovanNodeLinkMask) | (static_cast<uint32_t>(count) << kKovanNodeLinkShift);
}

// A count read from a record, believed only when its items still fit; else logged and 0.
uint32_t CheckedCount(Kovan_Stream& stream, int64_t count, int64_t itemSize, uint32_t guid,
                      const char* what) {
  if (Kovan_Record_CountFits(stream, count, itemSize)) return static_cast<uint32_t>(count);
  Kovan_Console_PrintfA("Node %u: %lld %s refused\n", guid, static_cast<long long>(count), what);
  return 0;
}

}  // namespace

Kovan_GuidTable<Kovan_NodeEntity>& Kovan_NodeTable() {
  static Kovan_GuidTable<Kovan_NodeEntity> table;
  return table;
}

Kovan_GuidTable<Kovan_SwitchNodeEntity>& Kovan_SwitchNodeTable() {
  static Kovan_GuidTable<Kovan_SwitchNodeEntity> table;
  return table;
}

Kovan_NodeEntity* Kovan_Node_FindKind(uint32_t guid, uint16_t type) {
  Kovan_NodeEntity* node = Kovan_NodeTable().Find(guid);
  return node != nullptr && node->IsKindOf(type) ? node : nullptr;
}

void Kovan_Record_SkipToWord(Kovan_Stream& stream) {
  const int64_t position = stream.Tell();
  // Position 10 skips (4 - 2) & 3 = 2 bytes; position 8 gives 4 & 3 = 0, so the outer mask keeps
  // an aligned stream from losing a whole word. A negative position leaves the stream alone.
  if (position >= 0) stream.SkipBytes(static_cast<size_t>((4 - (position & 3)) & 3));
}

void Kovan_Record_PadToWord(Kovan_Stream& stream) {
  const int64_t position = stream.Tell();
  // Must use the same arithmetic as Kovan_Record_SkipToWord, or the reader would land beside the
  // next field.
  if (position >= 0) stream.WriteRepeatedByte(static_cast<size_t>((4 - (position & 3)) & 3), 0);
}

Kovan_NodeEntity::Kovan_NodeEntity(uint32_t guid) : Kovan_WithoutMemoryRecord(guid) {
  SetType(kKovanTypeNode);
  RemoveFromUpdateList();
  RemoveFromTypeList();
  // Inserting in the base constructor covers the derived kinds too; they set their own type only
  // after this has run.
  Kovan_NodeTable().Insert(this);
}

Kovan_NodeEntity::~Kovan_NodeEntity() {
  Kovan_Memory_CategoryScope category(kKovanNodeMemoryCategory);
  m_auLinks = {};
  // Without this the table would go on handing out a destroyed node.
  Kovan_NodeTable().Remove(this);
}

void Kovan_NodeEntity::SetOccupied(bool occupied) {
  m_uNodeFlags = occupied ? (m_uNodeFlags | kKovanNodeOccupied) : (m_uNodeFlags & ~kKovanNodeOccupied);
}

void Kovan_NodeEntity::SetLinks(const std::vector<uint32_t>& links) {
  Kovan_Memory_CategoryScope category(kKovanNodeMemoryCategory);
  // The count field has eight bits, so of 300 links the first 255 are kept.
  m_auLinks.assign(links.begin(), links.begin() + std::min<size_t>(links.size(), kKovanNodeMaxLinks));
  m_uNodeFlags = WithLinkCount(m_uNodeFlags, m_auLinks.size());
}

void Kovan_NodeEntity::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  if (version > 0) Kovan_ServerEntity::Read(stream);
  // Leaves flags, position and links as constructed.
  if (version < 0 || version > kNodeVersion) return;
  stream.ReadUInt32(m_uNodeFlags).ReadVector3(m_xPosition);
  const uint32_t count =
      CheckedCount(stream, (m_uNodeFlags & kKovanNodeLinkMask) >> kKovanNodeLinkShift, 4, GetGuid(), "links");
  // The flags must follow the checked count: when 12 links are refused, bits 4-11 become 0 to
  // match the empty vector.
  m_uNodeFlags = WithLinkCount(m_uNodeFlags, count);
  {
    Kovan_Memory_CategoryScope category(kKovanNodeMemoryCategory);
    m_auLinks.assign(count, kKovanGuidNone);
  }
  for (uint32_t& link : m_auLinks) stream.ReadUInt32(link);
  // Skipping the trailing word leaves the stream exactly at the derived class's own fields.
  if (version == kNodeVersion) stream.SkipBytes(4);
  if (version <= 1) StoreEnabledFromRecord((m_uNodeFlags & kKovanNodeEnabledAtLoad) != 0);
}

void Kovan_NodeEntity::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kNodeVersion);
  Kovan_ServerEntity::Write(stream);
  // The count is taken from the vector again because SetNodeFlags can replace the whole word,
  // count bits included.
  stream.WriteUInt32(WithLinkCount(m_uNodeFlags, m_auLinks.size())).WriteVector3(m_xPosition);
  for (uint32_t link : m_auLinks) stream.WriteUInt32(link);
  stream.WriteUInt32(0);
}

Kovan_OrientedNodeEntity::Kovan_OrientedNodeEntity(uint32_t guid) : Kovan_NodeEntity(guid) {
  SetType(kKovanTypeOrientedNode);
}

void Kovan_OrientedNodeEntity::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Kovan_NodeEntity::Read(stream);
  if (version == kOrientedVersion) {
    stream.ReadUInt32(m_uOrientation);
  } else if (version == 0) {
    float angles[3] = {};
    stream.ReadFloat(angles[0]).ReadFloat(angles[1]).ReadFloat(angles[2]);
    // Old angles are converted to the compressed form at once, so both versions end in the same
    // member and Write needs only one layout.
    m_uOrientation = Kovan_Quaternion::FromMatrix33(Kovan_Matrix33::FromEuler(angles)).Compress();
  }
}

void Kovan_OrientedNodeEntity::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kOrientedVersion);
  Kovan_NodeEntity::Write(stream);
  stream.WriteUInt32(m_uOrientation);
}

Kovan_SelectorNodeEntity::Kovan_SelectorNodeEntity(uint32_t guid) : Kovan_NodeEntity(guid) {
  SetType(kKovanTypeSelectorNode);
}

void Kovan_SelectorNodeEntity::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Kovan_NodeEntity::Read(stream);
  // The node part is already read here, so a selector of an unknown version keeps its position and
  // links, with no candidates and the default setting.
  if (version < 0 || version > kSelectorVersion) return;
  int32_t count = 0;
  stream.ReadInt32(count);
  // With 40 bytes left, a count of 1000 would need 4000 bytes and is refused, leaving the list
  // empty.
  m_auCandidates.assign(CheckedCount(stream, count, 4, GetGuid(), "candidates"), kKovanGuidNone);
  for (uint32_t& candidate : m_auCandidates) stream.ReadUInt32(candidate);
  stream.ReadFloat(m_fSetting);
  if (version >= 1) ReadBoxes(stream, version);
}

void Kovan_SelectorNodeEntity::ReadBoxes(Kovan_Stream& stream, int32_t version) {
  // The flag's width depends on the version; reading the wrong one would shift the box count by
  // three bytes.
  if (version == kSelectorVersion) {
    uint32_t flag = 0;
    stream.ReadUInt32(flag);
    m_bBoxList = flag != 0;
  } else {
    uint8_t flag = 0;
    stream.ReadUInt8(flag);
    m_bBoxList = flag != 0;
  }
  int32_t count = 0;
  stream.ReadInt32(count);
  m_axBoxes.assign(CheckedCount(stream, count, kBoxBytes, GetGuid(), "boxes"), Kovan_SelectorBox{});
  for (Kovan_SelectorBox& box : m_axBoxes) {
    for (float& value : box.m_afBox) stream.ReadFloat(value);
    stream.ReadQuaternion(box.m_xOrientation);
  }
}

void Kovan_SelectorNodeEntity::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kSelectorVersion);
  Kovan_NodeEntity::Write(stream);
  stream.WriteInt32(static_cast<int32_t>(m_auCandidates.size()));
  for (uint32_t candidate : m_auCandidates) stream.WriteUInt32(candidate);
  stream.WriteFloat(m_fSetting).WriteUInt32(m_bBoxList ? 1 : 0);
  stream.WriteInt32(m_bBoxList ? static_cast<int32_t>(m_axBoxes.size()) : 0);
  if (!m_bBoxList) return;
  for (const Kovan_SelectorBox& box : m_axBoxes) {
    for (float value : box.m_afBox) stream.WriteFloat(value);
    stream.WriteQuaternion(box.m_xOrientation);
  }
}

// Guids that no longer resolve are passed over, and a guid listed twice is twice as likely to be
// drawn.
Kovan_NodeEntity* Kovan_SelectorNodeEntity::PickRandomAvailable() const {
  std::vector<Kovan_NodeEntity*> available;
  for (uint32_t guid : m_auCandidates) {
    Kovan_NodeEntity* candidate = Kovan_NodeTable().Find(guid);
    if (candidate != nullptr && candidate->IsAvailable()) available.push_back(candidate);
  }
  // Must precede the draw, since a remainder by zero is undefined; no random number is used up in
  // this case.
  if (available.empty()) return nullptr;
  return available[Kovan_Random_Global().Next() % available.size()];
}

Kovan_SwitchNodeEntity::Kovan_SwitchNodeEntity(uint32_t guid) : Kovan_OrientedNodeEntity(guid) {
  SetType(kKovanTypeSwitchNode);
  // The base constructor has already entered the node in the general table, so a switch is in
  // both.
  Kovan_SwitchNodeTable().Insert(this);
}

Kovan_SwitchNodeEntity::~Kovan_SwitchNodeEntity() { Kovan_SwitchNodeTable().Remove(this); }

bool Kovan_SwitchNodeEntity::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return false;
  if (message->m_uId != kKovanMsgSwitch) return Kovan_ServerEntity::HandleMessage(message);
  uint32_t payload = 0;
  if (Kovan_Payload_Word(message, 0, &payload)) {
    // Clear is tested first, so a payload of 3 switches off and a payload of 0 changes nothing.
    // Only bit 0 of the switch word is touched.
    if ((payload & kPayloadClear) != 0) {
      m_uSwitch &= ~kSwitchOn;
    } else if ((payload & kPayloadSet) != 0) {
      m_uSwitch |= kSwitchOn;
    }
  }
  // A message with too short a payload also counts as handled.
  return true;
}

void Kovan_SwitchNodeEntity::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  if (version > kSwitchVersion) return;
  Kovan_OrientedNodeEntity::Read(stream);
  stream.ReadUInt32(m_uSwitch);
}

void Kovan_SwitchNodeEntity::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kSwitchVersion);
  Kovan_OrientedNodeEntity::Write(stream);
  stream.WriteUInt32(m_uSwitch);
}

void Kovan_NodeEntity_Create(uint32_t guid, Kovan_Stream& record) {
  Kovan_CreateFromRecord<Kovan_NodeEntity>(guid, record);
}

void Kovan_OrientedNodeEntity_Create(uint32_t guid, Kovan_Stream& record) {
  Kovan_CreateFromRecord<Kovan_OrientedNodeEntity>(guid, record);
}

void Kovan_SelectorNodeEntity_Create(uint32_t guid, Kovan_Stream& record) {
  Kovan_CreateFromRecord<Kovan_SelectorNodeEntity>(guid, record);
}

void Kovan_SwitchNodeEntity_Create(uint32_t guid, Kovan_Stream& record) {
  Kovan_CreateFromRecord<Kovan_SwitchNodeEntity>(guid, record);
}
