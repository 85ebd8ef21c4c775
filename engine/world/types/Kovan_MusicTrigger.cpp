/*
 * Turns a trigger into a reliable network message that carries one music key. The key comes from
 * the level record, where it follows the trigger base's part and a version word, and Write keeps
 * that same order.
 */
#include "engine/world/types/Kovan_MusicTrigger.h"

#include <new>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"

Kovan_MusicTrigger::Kovan_MusicTrigger(uint32_t guid) : Kovan_WithoutMemoryRecord(guid) {
  SetType(kKovanTypeMusicTrigger);
}

void Kovan_MusicTrigger::Trigger() {
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgQueueMusic, 4, GetType(), nullptr);
  // When no message can be allocated, this trigger is dropped without a retry.
  if (message == nullptr) return;
  // The fixed byte order keeps the payload the same whatever the sending machine's own order is.
  Kovan_StoreLittleEndian32(m_uMusicKey, message->m_pPayload);
  message->m_uFlags |= kKovanMessageReliable;
  SendMessage(message, kKovanRouteAllMachines);
}

void Kovan_MusicTrigger::Read(Kovan_Stream& stream) {
  Kovan_TriggerEntity::Read(stream);
  int32_t version = 0;
  stream.ReadInt32(version).ReadUInt32(m_uMusicKey);
}

void Kovan_MusicTrigger::Write(Kovan_Stream& stream) const {
  Kovan_TriggerEntity::Write(stream);
  stream.WriteInt32(kKovanMusicTriggerVersion).WriteUInt32(m_uMusicKey);
}

void Kovan_MusicTrigger_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_MusicTrigger(guid);
  if (entity != nullptr) entity->Read(record);
}
