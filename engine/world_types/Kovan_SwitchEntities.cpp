/*
 * Turns enable and disable messages sent to a switch entity into flag broadcasts to all machines.
 * The shared base class filters the messages and calls SendSwitch with a mask and bits; each
 * derived class adds its own targets there and hands the words to Broadcast, which packs and sends
 * them. The targets come from the level record, so Read has to run before a switch can reach them.
 */
#include "engine/world_types/Kovan_SwitchEntities.h"

#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/queries/Kovan_CapsuleSet.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"

namespace {

constexpr uint16_t kMsgEnable = 3;
constexpr uint16_t kMsgDisable = 4;
constexpr uint32_t kSwitchBit = 1;

// Whether `count` words can still follow in the stream (streams that cannot tell their
// end are trusted up to the id limit).
bool WordsFit(const Kovan_Stream& stream, uint32_t count) {
  // Tested before the stream size, so the limit also holds for streams with no known end. 500 ids
  // need 2000 bytes left; the 64-bit product cannot overflow.
  if (count > kKovanTrackedPointSwitchMaxIds) return false;
  const int64_t end = stream.GetDataEnd();
  return end < 0 || static_cast<int64_t>(count) * 4 <= end - stream.Tell();
}

}  // namespace

Kovan_SwitchEntity::Kovan_SwitchEntity(uint32_t guid) : Kovan_ServerEntity(guid) {
  RemoveFromUpdateList();
  RemoveFromTypeList();
}

void Kovan_SwitchEntity::Broadcast(uint16_t id, const uint32_t* words, uint32_t count) const {
  Kovan_Message* message = Kovan_Message_Alloc(id, 4 * count, 0, nullptr);
  if (message == nullptr) return;
  // Stored byte by byte in a fixed order, so the payload does not depend on the sending machine's
  // byte order. A failed allocation drops the broadcast silently.
  for (uint32_t i = 0; i < count; ++i) Kovan_StoreLittleEndian32(words[i], message->m_pPayload + 4 * i);
  message->m_uDestination = kKovanRouteAllMachines;
  message->m_uSource = GetGuid();
  Kovan_Message_Send(message, true, true);
}

bool Kovan_SwitchEntity::IsGone() const { return IsDeleted() || Kovan_Entity_IsDestroyingAll(); }

bool Kovan_SwitchEntity::HandleMessage(Kovan_Message* message) {
  // Comes before the null test, so a gone entity reports even a null message as handled.
  if (IsGone()) return true;
  if (message == nullptr) return false;
  if (message->m_uId != kMsgEnable && message->m_uId != kMsgDisable) return false;
  // The mask stays 1 for both messages: enable sends bits 1 and disable sends bits 0. Neither is
  // passed to the base class.
  SendSwitch(kSwitchBit, message->m_uId == kMsgEnable ? kSwitchBit : 0);
  return true;
}

Kovan_TrackedPointSwitchEntity::Kovan_TrackedPointSwitchEntity(uint32_t guid) : Kovan_SwitchEntity(guid) {
  SetType(kKovanTypeTrackedPointSwitch);
}

void Kovan_TrackedPointSwitchEntity::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Kovan_ServerEntity::Read(stream);
  uint32_t count = 0;
  stream.ReadUInt32(m_uValue).ReadUInt32(count);
  // Cleared before the count is checked, so a refused record leaves an empty list, with which
  // SendSwitch sends nothing.
  m_auIds.clear();
  if (!WordsFit(stream, count)) {
    Kovan_Console_PrintfA("Tracked-point switch %u: %u ids refused\n", GetGuid(),
                          static_cast<unsigned>(count));
    return;
  }
  // Sized only after WordsFit has passed, so a corrupt count cannot ask for a huge allocation.
  m_auIds.resize(count);
  for (uint32_t& id : m_auIds) stream.ReadUInt32(id);
}

void Kovan_TrackedPointSwitchEntity::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(0);
  Kovan_ServerEntity::Write(stream);
  stream.WriteUInt32(m_uValue).WriteUInt32(static_cast<uint32_t>(m_auIds.size()));
  for (uint32_t id : m_auIds) stream.WriteUInt32(id);
}

void Kovan_TrackedPointSwitchEntity::SendSwitch(uint32_t mask, uint32_t bits) {
  if (m_auIds.empty()) return;
  // Enabling ids 7 and 9 sends the words 1, 1, 2, 7, 9, which is 20 bytes. At the limit of 500 ids
  // it is 503 words, or 2012 bytes.
  std::vector<uint32_t> words = {mask, bits, static_cast<uint32_t>(m_auIds.size())};
  words.insert(words.end(), m_auIds.begin(), m_auIds.end());
  Broadcast(KOVAN_MSG_CAPSULE_FLAGS, words.data(), static_cast<uint32_t>(words.size()));
}

Kovan_AmbienceRegionSwitchEntity::Kovan_AmbienceRegionSwitchEntity(uint32_t guid) : Kovan_SwitchEntity(guid) {
  SetType(kKovanTypeAmbienceRegionSwitch);
}

void Kovan_AmbienceRegionSwitchEntity::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Kovan_ServerEntity::Read(stream);
  stream.ReadUInt32(m_uRegionId);
}

void Kovan_AmbienceRegionSwitchEntity::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(0);
  Kovan_ServerEntity::Write(stream);
  stream.WriteUInt32(m_uRegionId);
}

void Kovan_AmbienceRegionSwitchEntity::SendSwitch(uint32_t mask, uint32_t bits) {
  // One fixed target, so no count word is sent and the payload is 12 bytes.
  const uint32_t words[] = {mask, bits, m_uRegionId};
  Broadcast(kKovanMsgAmbienceRegionFlags, words, 3);
}

void Kovan_TrackedPointSwitchEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_TrackedPointSwitchEntity(guid);
  if (entity != nullptr) entity->Read(record);
}

void Kovan_AmbienceRegionSwitchEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_AmbienceRegionSwitchEntity(guid);
  if (entity != nullptr) entity->Read(record);
}
