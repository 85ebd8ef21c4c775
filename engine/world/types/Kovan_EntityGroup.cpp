/*
 * Ties a list of entities to one server object: activating or deactivating the group sets its
 * members' in-range state, and a delete message is passed on to them. Two maps turn values
 * received by message into logic events, and a list of start values goes through the first map
 * once, in a frame update. Constructor and destructor keep a shared list of live groups, which the
 * mask lookup at the end searches by member guid. Members are held as guids and looked up when
 * needed, so they may come and go independently.
 */
#include "engine/world/types/Kovan_EntityGroup.h"

#include <algorithm>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_LogicRecords.h"
#include "engine/world/types/Kovan_TriggerEntity.h"

namespace {

constexpr uint16_t kMsgMapA = 17;
constexpr uint16_t kMsgMapB = 18;
constexpr int32_t kRecordVersion = 11;
constexpr int32_t kFirstUnpaddedVersion = 9;

// Every live group in construction order: the filter asks for the first that lists a guid.
std::vector<Kovan_EntityGroup*>& Groups() {
  // Created on first use, so it exists before the first group adds itself. The pointers do not own
  // the groups.
  static std::vector<Kovan_EntityGroup*> groups;
  return groups;
}

// The first match wins and a value without an entry does nothing. With entries 5 to 100 and 5 to
// 200, value 5 fires event 100 only.
void FireValue(const std::vector<Kovan_GroupValueEvent>& map, uint32_t value, uint32_t sender) {
  for (const Kovan_GroupValueEvent& entry : map) {
    if (entry.m_uValue != value) continue;
    Kovan_LogicEvent_Fire(entry.m_uEventId, sender);
    return;
  }
}

void WriteMap(Kovan_Stream& stream, const std::vector<Kovan_GroupValueEvent>& map) {
  stream.WriteUInt32(static_cast<uint32_t>(map.size()));
  for (const Kovan_GroupValueEvent& entry : map)
    stream.WriteUInt32(entry.m_uValue).WriteUInt16(entry.m_uEventId);
}

void WriteWords(Kovan_Stream& stream, const std::vector<uint32_t>& words) {
  stream.WriteUInt32(static_cast<uint32_t>(words.size()));
  for (uint32_t word : words) stream.WriteUInt32(word);
}

}  // namespace

Kovan_EntityGroup::Kovan_EntityGroup(uint32_t guid) : Kovan_ServerEntity(guid) {
  SetType(kKovanTypeEntityGroup);
  RemoveFromUpdateList();
  Groups().push_back(this);
}

// Without this the mask lookup would follow a dangling pointer.
Kovan_EntityGroup::~Kovan_EntityGroup() { std::erase(Groups(), this); }

bool Kovan_EntityGroup::HasMember(uint32_t guid) const {
  return std::find(m_auMembers.begin(), m_auMembers.end(), guid) != m_auMembers.end();
}

void Kovan_EntityGroup::SetMembersInRange(bool inRange) {
  for (uint32_t guid : m_auMembers) {
    if (Kovan_Entity* member = Kovan_Entity_FindServer(guid)) member->SetInRange(inRange);
  }
}

void Kovan_EntityGroup::Activate() {
  Kovan_ServerEntity::Activate();
  SetMembersInRange(true);
}

void Kovan_EntityGroup::Deactivate() {
  Kovan_ServerEntity::Deactivate();
  SetMembersInRange(false);
}

void Kovan_EntityGroup::FrameUpdate() {
  if ((m_uGroupFlags & kKovanGroupStartValuesFired) == 0) {
    for (uint32_t value : m_auStartValues) FireValue(m_axMapA, value, GetGuid());
    // Write saves this flag, so a group loaded after firing does not fire its start values again.
    m_uGroupFlags |= kKovanGroupStartValuesFired;
  }
  RemoveFromTypeList();
}

void Kovan_EntityGroup::ForwardToMembers(const Kovan_Message* message) {
  const bool reliable = (message->m_uFlags & kKovanMessageReliable) != 0;
  // Walks a copy, so a change to m_auMembers during a send cannot invalidate the loop.
  for (uint32_t guid : std::vector<uint32_t>(m_auMembers)) {
    Kovan_Message_SendCopy(message, guid, message->m_uSource, reliable, true);
  }
}

bool Kovan_EntityGroup::HandleMessage(Kovan_Message* message) {
  // A deleted group reports each message as handled and does nothing with it.
  if (IsDeleted() || Kovan_Entity_IsDestroyingAll()) return true;
  if (message == nullptr) return Kovan_ServerEntity::HandleMessage(nullptr);
  uint32_t value = 0;
  switch (message->m_uId) {
    case kKovanMsgDelete:
      Delete();
      ForwardToMembers(message);
      return true;
    case kMsgMapA:
    case kMsgMapB:
      // A message without a payload word fires nothing but still counts as handled.
      if (Kovan_Payload_Word(message, 0, &value))
        FireValue(message->m_uId == kMsgMapA ? m_axMapA : m_axMapB, value, GetGuid());
      return true;
    default:
      return Kovan_ServerEntity::HandleMessage(message);
  }
}

bool Kovan_EntityGroup::ReadCounted(Kovan_Stream& stream, std::vector<uint32_t>& words) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  // Checked before the resize, so a damaged count cannot cause a huge allocation: 1000 words must
  // have 4000 bytes behind them.
  if (!Kovan_Record_CountFits(stream, count, 4)) return false;
  words.resize(count);
  for (uint32_t& word : words) stream.ReadUInt32(word);
  return true;
}

bool Kovan_EntityGroup::ReadMap(Kovan_Stream& stream, std::vector<Kovan_GroupValueEvent>& map,
                                int32_t version) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  // Before version 9 an entry is 4 + 2 bytes plus 2 of padding. Three entries take 24 bytes there
  // and 18 from version 9 on.
  const int64_t entryBytes = version < kFirstUnpaddedVersion ? 8 : 6;
  if (!Kovan_Record_CountFits(stream, count, entryBytes)) return false;
  map.resize(count);
  for (Kovan_GroupValueEvent& entry : map) {
    stream.ReadUInt32(entry.m_uValue).ReadUInt16(entry.m_uEventId);
    if (entryBytes == 8) stream.Skip(2);
  }
  return true;
}

void Kovan_EntityGroup::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  uint32_t option = 0;
  stream.ReadInt32(version).ReadUInt32(option);
  m_bOption = option != 0;
  m_axMapA.clear();
  m_axMapB.clear();
  m_auMembers.clear();
  m_auStartValues.clear();
  // The checks are chained because each list starts where the previous one ends; after a count
  // that does not fit, no later position is known. Members exist from version 8, group flags and
  // start values from version 9.
  bool fits = ReadMap(stream, m_axMapA, version) && ReadMap(stream, m_axMapB, version);
  if (fits && version > 7) fits = ReadCounted(stream, m_auMembers);
  if (fits && version > 8) stream.ReadUInt32(m_uGroupFlags);
  if (fits) fits = Kovan_Record_SkipCounted(stream);
  if (fits && version > 8) fits = ReadCounted(stream, m_auStartValues);
  if (!fits) {
    Kovan_Console_PrintfA("Entity group %u: a count larger than its record refused\n", GetGuid());
    return;
  }
  // The server part comes last in this record, and only from version 6.
  if (version > 5) Kovan_ServerEntity::Read(stream);
  // The group stays in the type list only while it has start values left to fire.
  if (m_auStartValues.empty() || (m_uGroupFlags & kKovanGroupStartValuesFired) != 0) RemoveFromTypeList();
}

void Kovan_EntityGroup::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kRecordVersion).WriteUInt32(m_bOption ? 1 : 0);
  WriteMap(stream, m_axMapA);
  WriteMap(stream, m_axMapB);
  WriteWords(stream, m_auMembers);
  // The 0 is an empty count for the list that Read skips.
  stream.WriteUInt32(m_uGroupFlags).WriteInt32(0);
  WriteWords(stream, m_auStartValues);
  Kovan_ServerEntity::Write(stream);
}

void Kovan_EntityGroup_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_EntityGroup(guid);
  if (entity != nullptr) entity->Read(record);
}

// When several groups list the guid, the one constructed first decides. Deleted groups that are
// not yet destroyed are passed over, and *mask is left unchanged when the result is false.
bool Kovan_EntityGroup_FindMaskOf(uint32_t guid, uint32_t* mask) {
  for (const Kovan_EntityGroup* group : Groups()) {
    if (group->IsDeleted() || !group->HasMember(guid)) continue;
    *mask = group->GetGameModeMask();
    return true;
  }
  return false;
}
