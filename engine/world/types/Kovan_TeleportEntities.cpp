/*
 * Sends players or single objects to a target entity's position and orientation. A teleporter
 * stores only the target's guid and looks it up at each use, so the target may be loaded later
 * than the teleporter. A trigger message makes SendTeleport build one payload for all machines,
 * while a teleport-object message moves one server object through Kovan_Teleport_MoveToObject.
 * Both work only while the teleporter's own on flag is set.
 */
#include "engine/world/types/Kovan_TeleportEntities.h"

#include <cstring>
#include <iterator>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_LogicRecords.h"
#include "engine/world/types/Kovan_TeleportFade.h"

namespace {

constexpr uint32_t kTargetRecordFlag = 1;
constexpr uint32_t kTeleporterVersion = 1;
constexpr uint32_t kTransformPresent = 1;

// Copies the float's bits through memcpy, which avoids an aliasing cast, and fixes the byte order:
// 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
void StoreFloat(float value, uint8_t* bytes) {
  uint32_t word = 0;
  std::memcpy(&word, &value, sizeof(word));
  Kovan_StoreLittleEndian32(word, bytes);
}

}  // namespace

Kovan_TeleportTargetEntity::Kovan_TeleportTargetEntity(uint32_t guid) : Kovan_WithoutMemoryRecord(guid) {
  SetType(kKovanTypeTeleportTarget);
  RemoveFromUpdateList();
}

void Kovan_TeleportTargetEntity::Read(Kovan_Stream& stream) {
  uint32_t hasServerRecord = 0;
  stream.ReadUInt32(hasServerRecord);
  if (hasServerRecord != 0) Kovan_ServerEntity::Read(stream);
  stream.ReadVector3(m_xPosition).ReadQuaternion(m_xOrientation);
  RemoveFromTypeList();
}

void Kovan_TeleportTargetEntity::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kTargetRecordFlag);
  Kovan_ServerEntity::Write(stream);
  stream.WriteVector3(m_xPosition).WriteQuaternion(m_xOrientation);
}

Kovan_TeleporterEntity::Kovan_TeleporterEntity(uint32_t guid) : Kovan_WithoutMemoryRecord(guid) {
  SetType(kKovanTypeTeleporter);
  RemoveFromUpdateList();
}

bool Kovan_TeleporterEntity::SetOn(bool on) {
  // Returns whether the flag changed. Only the on bit is touched, so the fade setting survives
  // switching.
  if (IsOn() == on) return false;
  m_uFlags = on ? (m_uFlags | kKovanTeleporterOn) : (m_uFlags & ~kKovanTeleporterOn);
  return true;
}

void Kovan_TeleporterEntity::SendTeleport() const {
  Kovan_Message* message =
      Kovan_Message_Alloc(kKovanMsgTeleport, kKovanTeleportPayloadSize, GetType(), nullptr);
  if (message == nullptr) return;
  uint8_t* payload = message->m_pPayload;
  // Zeroing gives the optional parts a defined value: without fading, bytes 32 to 43 stay 0, and
  // without a target the leading word stays 0 to say that no transform follows. The message is
  // sent in either case.
  std::memset(payload, 0, kKovanTeleportPayloadSize);
  if ((m_uFlags & kKovanTeleporterFades) != 0) {
    StoreFloat(m_fFadeTime, payload + 32);
    StoreFloat(m_fSecondTime, payload + 36);
    Kovan_StoreLittleEndian32(m_uColour, payload + 40);
  }
  if (const Kovan_TeleportTargetEntity* target = Kovan_TeleportTarget_Find(m_uDestination)) {
    const Kovan_Vector3& p = target->GetPosition();
    const Kovan_Quaternion& q = target->GetOrientation();
    const float values[] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
    Kovan_StoreLittleEndian32(kTransformPresent, payload);
    // Seven floats start at offset 4; the last, q.w, lands at 4 + 4 * 6 = 28 and ends at 32, where
    // the fade values begin.
    for (size_t i = 0; i < std::size(values); ++i) StoreFloat(values[i], payload + 4 + 4 * i);
  }
  message->m_uFlags |= kKovanMessageReliable;
  message->m_uDestination = kKovanRouteAllMachines;
  message->m_uSource = GetGuid();
  Kovan_Message_Send(message, true, true);
}

bool Kovan_TeleporterEntity::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return Kovan_ServerEntity::HandleMessage(message);
  uint32_t guid = 0;
  switch (message->m_uId) {
    case kKovanMsgEnable:
    case kKovanMsgDisable:
      SetOn(message->m_uId == kKovanMsgEnable);
      return true;
    case kKovanMsgTrigger:
      // A teleporter that is off still reports the message as handled, so the base class does not
      // see it.
      if (IsOn()) SendTeleport();
      return true;
    case kKovanMsgTeleportObject:
      // The on test comes first, so the payload is not read while off; a message without the guid
      // word moves nothing.
      if (IsOn() && Kovan_Payload_Word(message, 0, &guid)) Kovan_Teleport_MoveToObject(guid, m_uDestination);
      return true;
    default:
      return Kovan_ServerEntity::HandleMessage(message);
  }
}

void Kovan_TeleporterEntity::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  // Newer records are refused before any field is touched, so the members keep their values.
  if (version > kTeleporterVersion) return;
  if (version == kTeleporterVersion) Kovan_ServerEntity::Read(stream);
  uint32_t count = 0;
  // The second time is stored ahead of the fade time, the reverse of their order in the payload;
  // Write must match this.
  stream.ReadUInt32(m_uFlags)
      .ReadFloat(m_fSecondTime)
      .ReadFloat(m_fFadeTime)
      .ReadUInt32(m_uColour)
      .ReadUInt32(count);
  // Reset first, so an empty or refused list leaves no destination rather than an earlier one.
  m_uDestination = kKovanGuidNone;
  if (!Kovan_Record_CountFits(stream, count, 4)) {
    Kovan_Console_PrintfA("Teleporter %u: %u destinations refused\n", GetGuid(),
                          static_cast<unsigned>(count));
  } else if (count > 0) {
    stream.ReadUInt32(m_uDestination);
    // Only the first destination is used. With count 3, one guid is read and 4 * 2 = 8 bytes are
    // skipped, which leaves the stream at the end of the list.
    stream.Skip(4 * (static_cast<size_t>(count) - 1));
  }
  RemoveFromTypeList();
}

void Kovan_TeleporterEntity::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kTeleporterVersion);
  Kovan_ServerEntity::Write(stream);
  stream.WriteUInt32(m_uFlags).WriteFloat(m_fSecondTime).WriteFloat(m_fFadeTime).WriteUInt32(m_uColour);
  // One entry is written even when there is no destination; kKovanGuidNone then reads back as
  // such.
  stream.WriteUInt32(1).WriteUInt32(m_uDestination);
}

void Kovan_TeleportTargetEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_TeleportTargetEntity(guid);
  if (entity != nullptr) entity->Read(record);
}

void Kovan_TeleporterEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_TeleporterEntity(guid);
  if (entity != nullptr) entity->Read(record);
}

// Returns null for an unknown guid and for an entity of another type, so callers need a single
// null test.
Kovan_TeleportTargetEntity* Kovan_TeleportTarget_Find(uint32_t guid) {
  Kovan_Entity* entity = Kovan_Entity_FindServer(guid);
  return entity != nullptr && entity->GetType() == kKovanTypeTeleportTarget
             ? dynamic_cast<Kovan_TeleportTargetEntity*>(entity)
             : nullptr;
}

// Returns false when the target is not found, and otherwise the result of the move.
bool Kovan_Teleport_MoveToObject(uint32_t guid, uint32_t targetGuid) {
  const Kovan_TeleportTargetEntity* target = Kovan_TeleportTarget_Find(targetGuid);
  return target != nullptr &&
         Kovan_Teleport_MoveServerObject(guid, target->GetPosition(), target->GetOrientation());
}
