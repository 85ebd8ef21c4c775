/*
 * Passes messages on to a list of member guids held by one server entity. HandleMessage first
 * offers a message to HandleMembership, which consumes the five control ids, and copies what is
 * left to the members while the relay is active. AddMember guards the changes made by message,
 * while Read fills the same list straight from a record. Write must keep the field order that Read
 * expects.
 */
#include "engine/world/types/Kovan_RelayGroupEntity.h"

#include <algorithm>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_LogicRecords.h"

namespace {

constexpr uint16_t kMsgRelayEnable = 52;
constexpr uint16_t kMsgRelayDisable = 53;
constexpr uint16_t kMsgAddMember = 54;
constexpr uint16_t kMsgRemoveMember = 55;
constexpr uint16_t kMsgReplaceMembers = 56;
constexpr int32_t kRecordVersion = 2;

}  // namespace

Kovan_RelayGroupEntity::Kovan_RelayGroupEntity(uint32_t guid) : Kovan_ServerEntity(guid) {
  SetType(kKovanTypeRelayGroup);
  RemoveFromUpdateList();
  RemoveFromTypeList();
}

bool Kovan_RelayGroupEntity::AddMember(uint32_t guid) {
  // Refuses the empty guid and duplicates, so a member added by message gets one copy of a
  // forwarded message, not two.
  if (guid == kKovanGuidNone ||
      std::find(m_auMembers.begin(), m_auMembers.end(), guid) != m_auMembers.end()) {
    return false;
  }
  const Kovan_Entity* entity = Kovan_Entity_FindServer(guid);
  if (entity == nullptr || entity->GetType() != m_uMemberType) return false;
  m_auMembers.push_back(guid);
  return true;
}

bool Kovan_RelayGroupEntity::HandleMembership(const Kovan_Message* message) {
  uint32_t guid = 0;
  const bool hasGuid = Kovan_Payload_Word(message, 0, &guid);
  switch (message->m_uId) {
    case kMsgRelayEnable:
    case kMsgRelayDisable:
      SetEnabled(message->m_uId == kMsgRelayEnable);
      return true;
    case kMsgAddMember:
      if (hasGuid) AddMember(guid);
      return true;
    case kMsgRemoveMember:
      if (hasGuid) std::erase(m_auMembers, guid);
      return true;
    case kMsgReplaceMembers:
      if (!hasGuid) return true;
      // Clearing comes first so that a guid already listed is not refused as a duplicate: {7, 9}
      // replaced by 9 becomes {9}.
      m_auMembers.clear();
      AddMember(guid);
      return true;
    default:
      return false;
  }
}

bool Kovan_RelayGroupEntity::HandleMessage(Kovan_Message* message) {
  if (IsDeleted() || Kovan_Entity_IsDestroyingAll()) return true;
  if (message == nullptr) return false;
  // Runs ahead of the active test; otherwise a disabled relay could not be enabled by message.
  if (HandleMembership(message)) return true;
  if (!IsActive()) return true;
  const bool reliable = (message->m_uFlags & kKovanMessageReliable) != 0;
  // Loops over a copy, because a change to m_auMembers during a send could invalidate the
  // iterators.
  for (uint32_t guid : std::vector<uint32_t>(m_auMembers)) {
    Kovan_Message_SendCopy(message, guid, GetGuid(), reliable, true);
  }
  return true;
}

void Kovan_RelayGroupEntity::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  if (version > 0) Kovan_ServerEntity::Read(stream);
  uint32_t count = 0;
  stream.ReadUInt32(m_uStoredWord).ReadUInt32(m_uMemberType).ReadUInt32(count);
  // The old word moves into the enabled flag: version 1 with word 1 enables the relay and leaves 0
  // here, so a later Write does not carry the word on.
  if (version <= 1) {
    SetEnabled(m_uStoredWord != 0);
    SetFlag(kKovanEntityFlagStateApplied, false);
    m_uStoredWord = 0;
  }
  m_auMembers.clear();
  if (!Kovan_Record_CountFits(stream, count, 4)) {
    Kovan_Console_PrintfA("Relay %u: %u members refused\n", GetGuid(), static_cast<unsigned>(count));
    return;
  }
  m_auMembers.resize(count);
  // Taken as stored, without the lookup in AddMember, so a member's entity need not exist yet.
  for (uint32_t& guid : m_auMembers) stream.ReadUInt32(guid);
}

void Kovan_RelayGroupEntity::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kRecordVersion);
  Kovan_ServerEntity::Write(stream);
  stream.WriteUInt32(m_uStoredWord)
      .WriteUInt32(m_uMemberType)
      .WriteUInt32(static_cast<uint32_t>(m_auMembers.size()));
  for (uint32_t guid : m_auMembers) stream.WriteUInt32(guid);
}

void Kovan_RelayGroupEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_RelayGroupEntity(guid);
  if (entity != nullptr) entity->Read(record);
}
