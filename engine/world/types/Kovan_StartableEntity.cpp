/*
 * Turns switching messages into calls of virtual hooks such as Start, Stop and Trigger, and keeps
 * the started flag in the record. Derived types override the hooks, while HandleMessage decides
 * when they run. Loading sets the flag through SetStarted without calling Start or Stop, so a type
 * with side effects must apply them itself after a load.
 */
#include "engine/world/types/Kovan_StartableEntity.h"

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"

Kovan_StartableEntity::Kovan_StartableEntity(uint32_t guid) : Kovan_ServerEntity(guid) {
  RemoveFromUpdateList();
  SetStarted(true);
}

Kovan_StartableEntity::Kovan_StartableEntity(uint32_t guid, Kovan_Stream& memory) : Kovan_ServerEntity(guid) {
  RemoveFromUpdateList();
  ReadStartableMemory(memory);
}

void Kovan_StartableEntity::ReadStartableMemory(Kovan_Stream& memory) {
  int32_t version = 0;
  memory.ReadInt32(version);
  // No started word follows here, so the member's initial value, true, is applied.
  if (version == 1) {
    SetStarted(m_bStarted);
    return;
  }
  if (version >= kKovanStartableRecordVersion) Kovan_ServerEntity::Read(memory);
  uint32_t started = 0;
  memory.ReadUInt32(started);
  SetStarted(started != 0);
}

bool Kovan_StartableEntity::IsGone() const { return IsDeleted() || Kovan_Entity_IsDestroyingAll(); }

void Kovan_StartableEntity::SetStarted(bool started) {
  m_bStarted = started;
  SetInTypeList(!started);
}

void Kovan_StartableEntity::Start() { SetStarted(true); }

void Kovan_StartableEntity::Stop() { SetStarted(false); }

void Kovan_StartableEntity::OnDeleteMessage() {
  Delete();
  SetStarted(false);
}

bool Kovan_StartableEntity::HandleMessage(Kovan_Message* message) {
  // Reported as handled, so an entity on its way out runs no hooks.
  if (IsGone()) return true;
  if (message == nullptr) return Kovan_ServerEntity::HandleMessage(nullptr);
  switch (message->m_uId) {
    case kKovanMsgDelete:
      OnDeleteMessage();
      SetStarted(false);
      return true;
    case kKovanMsgEnable:
      // Start runs once per change; a second enable message while started does nothing.
      if (!m_bStarted) {
        Start();
        // Set again after the hook, so the flag holds even if an override does not call the base
        // Start.
        SetStarted(true);
      }
      return true;
    case kKovanMsgDisable:
      if (m_bStarted) {
        Stop();
        SetStarted(false);
      }
      return true;
    case kKovanMsgTrigger:
      if (m_bStarted) Trigger();
      return true;
    case kKovanMsgRelease:
      if (m_bStarted) Release();
      return true;
    default:
      return Kovan_ServerEntity::HandleMessage(message);
  }
}

void Kovan_StartableEntity::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  if (version > 2) Kovan_ServerEntity::Read(stream);
  uint32_t started = 0;
  stream.ReadUInt32(started);
  SetStarted(started != 0);
}

void Kovan_StartableEntity::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kKovanStartableRecordVersion);
  Kovan_ServerEntity::Write(stream);
  stream.WriteUInt32(m_bStarted ? 1 : 0);
}

void Kovan_PlacedStartableEntity::Read(Kovan_Stream& stream) {
  Kovan_StartableEntity::Read(stream);
  stream.Skip(4);
  stream.ReadVector3(m_xPosition).ReadMatrix33(m_xOrientation);
}

void Kovan_PlacedStartableEntity::Write(Kovan_Stream& stream) const {
  Kovan_StartableEntity::Write(stream);
  // The zero fills the word that Read skips; without it the position and orientation would be read
  // four bytes off.
  stream.WriteUInt32(0).WriteVector3(m_xPosition).WriteMatrix33(m_xOrientation);
}
