/*
 * Client objects get their start, stop, trigger and release from messages here, and one playing
 * flag decides which of them go through. The second class adds event ids to each of those hooks
 * and calls the trigger and release hooks itself from a per-frame test. A derived type supplies
 * that test and decides whether events fire.
 */
#include "engine/world/types/Kovan_ControlledClientEntity.h"

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_StartableEntity.h"

namespace {

constexpr int32_t kServerRecordFromVersion = 3;

}  // namespace

Kovan_ControlledClientEntity::Kovan_ControlledClientEntity(uint32_t guid)
    : Kovan_Entity(guid), Kovan_ClientEntity(guid) {}

bool Kovan_ControlledClientEntity::HandleMessage(Kovan_Message* message) {
  if (IsDeleted() || Kovan_Entity_IsDestroyingAll()) return true;
  if (message == nullptr) return false;
  switch (message->m_uId) {
    case kKovanMsgDelete:
      // The playing flag is still set while DeleteSelf runs, and OnStop is not called on this
      // path.
      DeleteSelf();
      m_bPlaying = false;
      return true;
    case kKovanMsgEnable:
      if (!m_bPlaying) {
        // The hook runs before the flag changes, so IsPlaying still gives the old state inside it.
        // A second enable while playing does nothing.
        OnStart();
        m_bPlaying = true;
      }
      return true;
    case kKovanMsgDisable:
      if (m_bPlaying) {
        OnStop();
        m_bPlaying = false;
      }
      return true;
    case kKovanMsgTrigger:
      if (m_bPlaying) OnTrigger();
      return true;
    case kKovanMsgRelease:
      if (m_bPlaying) OnRelease();
      return true;
    default:
      return false;
  }
}

void Kovan_ControlledClientEntity::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  if (version >= kServerRecordFromVersion) Kovan_Entity_PeekRecord(stream);
  uint32_t started = 0;
  stream.ReadUInt32(started);
  // Set directly, without OnStart: an object read as started fires no started event, and a later
  // enable message leaves it alone.
  m_bPlaying = started != 0;
}

Kovan_TriggerClientEntity::Kovan_TriggerClientEntity(uint32_t guid)
    : Kovan_Entity(guid), Kovan_ControlledClientEntity(guid) {
  StartUpdating();
}

void Kovan_TriggerClientEntity::Read(Kovan_Stream& stream) {
  Kovan_ControlledClientEntity::Read(stream);
  stream.SkipBytes(4);
  // Five ids of two bytes make 10, so the two bytes skipped afterwards complete three words.
  for (uint16_t& id : m_auEventIds) stream.ReadUInt16(id);
  stream.SkipBytes(2);
}

void Kovan_TriggerClientEntity::FireEvent(int32_t index) {
  if (ShouldFireEvents()) Kovan_LogicEvent_Fire(m_auEventIds[index], GetGuid());
}

void Kovan_TriggerClientEntity::OnStart() {
  FireEvent(kKovanTriggerEventStarted);
  OnStarted();
}

void Kovan_TriggerClientEntity::OnStop() { FireEvent(kKovanTriggerEventStopped); }

void Kovan_TriggerClientEntity::OnTrigger() { FireEvent(kKovanTriggerEventTriggered); }

void Kovan_TriggerClientEntity::OnRelease() { FireEvent(kKovanTriggerEventReleased); }

void Kovan_TriggerClientEntity::DeleteSelf() {
  FireEvent(kKovanTriggerEventDeleted);
  Kovan_ControlledClientEntity::DeleteSelf();
}

void Kovan_TriggerClientEntity::FrameUpdate() {
  if (IsDeleted() || Kovan_Entity_IsDestroyingAll() || !IsPlaying()) return;
  // The leave test runs only when the enter test fails, so one frame gives at most one of the two.
  if (EnterCheck()) {
    OnTrigger();
  } else if (LeaveCheck()) {
    OnRelease();
  }
}
