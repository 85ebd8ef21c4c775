/*
 * Adds events to a startable entity: on start, stop and deletion, and from a check made every
 * frame while it is started. Derived types supply the checks, and FrameUpdate turns their answers
 * into Trigger or Release. Events are looked up by index in m_auEventIds and go out through
 * Kovan_LogicEvent_Fire with the entity's guid as sender.
 */
#include "engine/world/types/Kovan_TriggerEntity.h"

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/events/Kovan_EventSystem.h"

void Kovan_LogicEvent_Fire(uint16_t id, uint32_t sender) {
  if (id != kKovanEventNone) Kovan_EventSystem_Global().FireEvent(id, sender, 0.0f);
}

Kovan_TriggerEntity::Kovan_TriggerEntity(uint32_t guid) : Kovan_StartableEntity(guid) {}

Kovan_TriggerEntity::Kovan_TriggerEntity(uint32_t guid, Kovan_Stream& memory)
    : Kovan_StartableEntity(guid, memory) {
  ReadTriggerMemory(memory);
}

void Kovan_TriggerEntity::ReadTriggerMemory(Kovan_Stream& memory) {
  int32_t version = 0;
  memory.ReadInt32(version);
  if (version < 1) return;
  // Versions 1 and 2 hold one id fewer, so the last slot keeps its default.
  const int32_t count = version >= 3 ? kKovanTriggerEventCount : kKovanTriggerEventCount - 1;
  for (int32_t i = 0; i < count; ++i) memory.ReadUInt16(m_auEventIds[i]);
  if (version >= kKovanTriggerRecordVersion) memory.Skip(2);
  if (version == 1) {
    uint32_t started = 0;
    memory.ReadUInt32(started);
    // Sets the state without Start, so loading fires no started event.
    SetStarted(started != 0);
  }
}

void Kovan_TriggerEntity::FrameUpdate() {
  if (IsGone() || !IsStarted()) return;
  if (EnterCheck()) {
    Trigger();
  } else if (LeaveCheck()) {
    Release();
  }
}

void Kovan_TriggerEntity::Read(Kovan_Stream& stream) {
  Kovan_StartableEntity::Read(stream);
  int32_t version = 0;
  stream.ReadInt32(version);
  for (uint16_t& id : m_auEventIds) stream.ReadUInt16(id);
  // Skips the padding that Write adds: at position 22 the remainder is 2, so 2 bytes are skipped.
  const int64_t misalignment = stream.Tell() % 4;
  if (misalignment != 0) stream.Skip(static_cast<size_t>(4 - misalignment));
}

void Kovan_TriggerEntity::Write(Kovan_Stream& stream) const {
  Kovan_StartableEntity::Write(stream);
  stream.WriteInt32(kKovanTriggerRecordVersion);
  for (uint16_t id : m_auEventIds) stream.WriteUInt16(id);
  // Every field before the ids is a whole word, so two bytes realign the record.
  stream.WriteUInt16(0);
}

void Kovan_TriggerEntity::Start() {
  Kovan_StartableEntity::Start();
  FireEvent(kKovanTriggerEventStarted);
  // Runs after the started event has been fired, so a derived type resets itself last.
  OnStarted();
}

void Kovan_TriggerEntity::Stop() {
  Kovan_StartableEntity::Stop();
  FireEvent(kKovanTriggerEventStopped);
}

void Kovan_TriggerEntity::Trigger() { FireEvent(kKovanTriggerEventTriggered); }

void Kovan_TriggerEntity::Release() { FireEvent(kKovanTriggerEventReleased); }

void Kovan_TriggerEntity::OnDeleteMessage() {
  // Fired before the base handles the deletion.
  FireEvent(kKovanTriggerEventDeleted);
  Kovan_StartableEntity::OnDeleteMessage();
}

void Kovan_TriggerEntity::FireEvent(int32_t index) {
  // An index out of range is ignored, as is a slot holding no event.
  if (index >= 0 && index < kKovanTriggerEventCount) Kovan_LogicEvent_Fire(m_auEventIds[index], GetGuid());
}
