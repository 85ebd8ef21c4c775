/*
 * Keeps the server's side of a cutscene placed in a level and decides where it runs. Trigger
 * messages arrive at HandleMessage, which brings the stored state up to date with Sync and then
 * calls Play; Play either starts the cutscene here or packs a payload for the client objects.
 * Playing, pending resume and one-time orders are bits of m_uFlags, shared by the message, frame
 * and record code. Read only marks a saved run for resuming, and the next FrameUpdate starts it
 * through the same Play.
 */
#include "engine/cutscene/Kovan_CutsceneEntity.h"

#include <cstring>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/cutscene/Kovan_CutsceneServices.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_CreateFromRecord.h"
#include "engine/world/types/Kovan_GuidTable.h"
#include "engine/world/types/Kovan_LogicRecords.h"

namespace {

// The word is read before it is masked, so the stream stands at the next field for versions 1 and
// up; version 0 has no word and reads nothing. A version 2 word of 0xD becomes 0x9.
uint32_t ReadFlags(Kovan_Stream& stream, uint32_t version) {
  if (version == 0) return kKovanCutsceneEntityCheckAutoplay;
  uint32_t flags = 0;
  stream.ReadUInt32(flags);
  if (version == 1) return flags & kKovanCutsceneEntityCheckAutoplay;
  if (version == 2) return flags & ~kKovanCutsceneEntityKept;
  return flags;
}

// A silent start run to the end: what the cutscene leaves behind, without its finish
// event.
void ApplyEndState(Kovan_Cutscene& cutscene, int32_t mask) {
  cutscene.Start();
  cutscene.SetVariantMask(static_cast<uint32_t>(mask));
  // Trigger events test the silent flag when they fire, so it goes on before Skip. It is cleared
  // at the end because the cutscene object is shared and a later normal run has to fire its
  // triggers.
  cutscene.SetSilentSeek(true);
  cutscene.Skip();
  cutscene.Stop();
  cutscene.SetSilentSeek(false);
}

}  // namespace

void Kovan_CutscenePlayPayload_Write(const Kovan_CutscenePlayPayload& payload, uint8_t* out) {
  uint32_t time = 0;
  std::memcpy(&time, &payload.m_fTime, sizeof(time));
  Kovan_StoreLittleEndian32(payload.m_uNameHash, out);
  Kovan_StoreLittleEndian32(time, out + 4);
  Kovan_StoreLittleEndian32(payload.m_uMask, out + 8);
  // Writing the flag byte as a 32-bit word also produces the three zero bytes: flags of 3 become
  // 03 00 00 00. Read therefore takes byte 12 alone.
  Kovan_StoreLittleEndian32(payload.m_uFlags, out + 12);
}

bool Kovan_CutscenePlayPayload_Read(const uint8_t* in, uint32_t length, Kovan_CutscenePlayPayload* payload) {
  if (in == nullptr || length != kKovanCutscenePlayPayloadBytes) return false;
  const uint32_t time = Kovan_LoadLittleEndian32(in + 4);
  payload->m_uNameHash = Kovan_LoadLittleEndian32(in);
  std::memcpy(&payload->m_fTime, &time, sizeof(time));
  payload->m_uMask = Kovan_LoadLittleEndian32(in + 8);
  payload->m_uFlags = in[12];
  return true;
}

bool Kovan_CutsceneMessage_Name(const Kovan_Message& message, const char** name) {
  if (message.m_pPayload == nullptr || message.m_uLength == 0) return false;
  // Without a zero byte inside the payload a later string read would run past its end. The
  // returned pointer aims into the payload, so it is valid only as long as the message.
  if (std::memchr(message.m_pPayload, 0, message.m_uLength) == nullptr) return false;
  *name = reinterpret_cast<const char*>(message.m_pPayload);
  return true;
}

Kovan_CutsceneEntity::Kovan_CutsceneEntity(uint32_t guid) : Kovan_ServerEntity(guid) {
  SetType(kKovanTypeCutscene);
  RemoveFromUpdateList();
  Kovan_GuidTable_Of<Kovan_CutsceneEntity>().Insert(this);
}

Kovan_CutsceneEntity::~Kovan_CutsceneEntity() {
  Kovan_GuidTable_Of<Kovan_CutsceneEntity>().Remove(this);
  Kovan_Cutscene* cutscene = FindCutscene();
  if (IsPlaying() && cutscene != nullptr && cutscene->PlaysOnServer()) cutscene->Stop();
}

Kovan_Cutscene* Kovan_CutsceneEntity::FindCutscene() const {
  if (m_xName.Length() == 0) return nullptr;
  return Kovan_CutsceneManager_Get().Find(Kovan_Hash_NameNoCase(m_xName.TextOrEmpty()));
}

bool Kovan_CutsceneEntity::AcceptsSender(const Kovan_Message& message) const {
  if (message.m_iSenderMachine == 0) return true;
  return message.m_uId == kKovanMsgCutsceneStop && message.m_uSource == GetGuid();
}

bool Kovan_CutsceneEntity::HandleMessage(Kovan_Message* message) {
  if (message == nullptr || !AcceptsSender(*message)) return false;
  const bool locked = IsLocked();
  switch (message->m_uId) {
    case kKovanMsgCutscenePlay:
      if (locked) return true;
      // Without Sync the playing bit of a cutscene that has since ended would still be set, and
      // the new start would be ignored.
      Sync();
      if (!IsPlaying()) Play(false, 0.0f);
      return true;
    case kKovanMsgCutsceneSeek: {
      float time = 0.0f;
      if (message->m_uLength != 4 || !Kovan_Payload_Float(message, 0, &time)) return false;
      if (locked) return true;
      Sync();
      if (!IsPlaying()) Play(false, time);
      return true;
    }
    case kKovanMsgCutsceneStop:
      if (!locked) Stop();
      return true;
    case kKovanMsgCutsceneSetVariant:
    case kKovanMsgCutsceneClearVariant:
      if (message->m_uLength != 4) return false;
      ChangeVariant(*message);
      return true;
    case kKovanMsgCutsceneSelectCamera: {
      const char* name = nullptr;
      if (!Kovan_CutsceneMessage_Name(*message, &name)) return false;
      Kovan_Cutscene* cutscene = FindCutscene();
      if (cutscene != nullptr && cutscene->PlaysOnServer()) {
        if (cutscene->IsPlaying()) cutscene->SetActiveCameraByName(name);
        return true;
      }
      const bool reliable = (message->m_uFlags & kKovanMessageReliable) != 0;
      Kovan_Message_SendCopy(message, kKovanRouteSourceClient, GetGuid(), reliable, true);
      return true;
    }
    case kKovanMsgCutsceneAnnounce:
      return Announce();
    default:
      return false;
  }
}

void Kovan_CutsceneEntity::Stop() {
  Kovan_Cutscene* cutscene = FindCutscene();
  if (cutscene != nullptr && cutscene->PlaysOnServer()) {
    cutscene->Stop();
  } else {
    SendToClient(kKovanMsgCutsceneStop, nullptr, 0);
  }
  SetPlaying(false);
}

void Kovan_CutsceneEntity::ChangeVariant(const Kovan_Message& message) {
  const uint32_t n = Kovan_LoadLittleEndian32(message.m_pPayload);
  // The message counts bits from 1, and the check keeps the shift within 0 to 31. With n of 3 the
  // bit is 4, and clearing it turns a mask of 0xFFFFFFFF into 0xFFFFFFFB.
  if (n == 0 || n > 32) return;
  const uint32_t bit = 1u << (n - 1);
  uint32_t mask = static_cast<uint32_t>(m_iActorMask);
  mask = message.m_uId == kKovanMsgCutsceneSetVariant ? (mask | bit) : (mask & ~bit);
  // Stored even while nothing plays, since Play passes this mask on to the next start.
  m_iActorMask = static_cast<int32_t>(mask);
  Kovan_Cutscene* cutscene = FindCutscene();
  if (cutscene != nullptr && cutscene->PlaysOnServer()) {
    cutscene->SetVariantMask(mask);
    return;
  }
  uint8_t payload[4];
  Kovan_StoreLittleEndian32(mask, payload);
  SendToClient(kKovanMsgCutsceneMask, payload, sizeof(payload));
}

bool Kovan_CutsceneEntity::Announce() {
  Kovan_Cutscene* cutscene = FindCutscene();
  if (cutscene == nullptr) return false;
  if (cutscene->PlaysOnServer()) return true;
  Kovan_CutscenePlayPayload play;
  play.m_uNameHash = Kovan_Hash_NameNoCase(m_xName.TextOrEmpty());
  // Takes the cutscene's own mask, not m_iActorMask, and leaves the time at 0; an announcement
  // does not set the playing bit.
  play.m_uMask = cutscene->GetVariantMask();
  play.m_uFlags = (cutscene->GetFlags() & kKovanCutsceneAutoplay) != 0 ? kKovanCutscenePlayFromAutoplay : 0;
  uint8_t payload[kKovanCutscenePlayPayloadBytes];
  Kovan_CutscenePlayPayload_Write(play, payload);
  return SendToClient(kKovanMsgCutsceneStartClient, payload, sizeof(payload));
}

bool Kovan_CutsceneEntity::SendToClient(uint16_t id, const uint8_t* payload, uint32_t length) {
  Kovan_Message* message = Kovan_Message_Alloc(id, length, GetType(), nullptr);
  if (message == nullptr) return false;
  if (length > 0) std::memcpy(message->m_pPayload, payload, length);
  message->m_uDestination = kKovanRouteSourceClient;
  message->m_uSource = GetGuid();
  message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(message, true, true);
  return true;
}

void Kovan_CutsceneEntity::SetPlaying(bool on) {
  m_uFlags = on ? (m_uFlags | kKovanCutsceneEntityPlaying) : (m_uFlags & ~kKovanCutsceneEntityPlaying);
  if (on) SetInTypeList(false);
}

void Kovan_CutsceneEntity::Play(bool fromAutoplay, float time) {
  Kovan_Cutscene* cutscene = FindCutscene();
  // HandleMessage has tested the lock already, but FrameUpdate calls Play directly for autoplay
  // and resume.
  if (IsLocked() || cutscene == nullptr) return;
  // The end state is applied on this machine without setting the playing bit, so each further play
  // order applies it again.
  if ((m_uFlags & kKovanCutsceneEntityEndState) != 0) {
    ApplyEndState(*cutscene, m_iActorMask);
    m_uFlags &= ~(kKovanCutsceneEntityResume | kKovanCutsceneEntitySetToEnd);
    return;
  }
  if (!cutscene->PlaysOnServer()) {
    Kovan_CutscenePlayPayload play;
    play.m_uNameHash = Kovan_Hash_NameNoCase(m_xName.TextOrEmpty());
    play.m_fTime = time;
    play.m_uMask = static_cast<uint32_t>(m_iActorMask);
    play.m_uFlags = static_cast<uint8_t>(
        (fromAutoplay ? kKovanCutscenePlayFromAutoplay : 0) |
        ((m_uFlags & kKovanCutsceneEntitySetToEnd) != 0 ? kKovanCutscenePlaySetToEnd : 0));
    uint8_t payload[kKovanCutscenePlayPayloadBytes];
    Kovan_CutscenePlayPayload_Write(play, payload);
    SendToClient(kKovanMsgCutscenePlayClient, payload, sizeof(payload));
  } else if (!cutscene->IsPlaying()) {
    cutscene->Start();
    cutscene->SetVariantMask(static_cast<uint32_t>(m_iActorMask));
    if (time != 0.0f) cutscene->Seek(time);
  }
  SetPlaying(true);
  // A cutscene that runs here gives its own time, also when it was already running and the start
  // was skipped; otherwise the requested time stands and FrameUpdate counts on from it.
  m_fTime = cutscene->IsPlaying() ? cutscene->GetTime() : time;
  m_uFlags &= ~(kKovanCutsceneEntityResume | kKovanCutsceneEntitySetToEnd);
}

bool Kovan_CutsceneEntity::SyncedState(float* time) const {
  *time = m_fTime;
  // Until a pending resume has run, the cutscene itself is not started yet, so the state and time
  // from the record stand.
  if (!IsPlaying() || (m_uFlags & kKovanCutsceneEntityResume) != 0) return IsPlaying();
  const Kovan_Cutscene* cutscene = FindCutscene();
  if (cutscene == nullptr) return false;
  if (cutscene->PlaysOnServer() || Kovan_Cutscene_Services().IsClient()) {
    if (cutscene->IsPlaying()) *time = cutscene->GetTime();
    return cutscene->IsPlaying();
  }
  // A server that does not run the cutscene can only estimate: FrameUpdate adds the game time to
  // m_fTime, and the cutscene is asked whether it would still run at that time.
  return cutscene->IsRunningAt(m_fTime);
}

void Kovan_CutsceneEntity::Sync() {
  const bool playing = SyncedState(&m_fTime);
  if (!playing) {
    SetPlaying(false);
    m_fTime = 0.0f;
  }
}

void Kovan_CutsceneEntity::FrameUpdate() {
  if (IsPlaying()) m_fTime += Kovan_Time_GetClock().gameDelta;
  if ((m_uFlags & kKovanCutsceneEntityCheckAutoplay) != 0) {
    // Cleared before the lookup, so autoplay is tried once even if the cutscene is not loaded.
    // When Play goes through it also clears a pending resume, and the block below does not start
    // the cutscene a second time.
    m_uFlags &= ~kKovanCutsceneEntityCheckAutoplay;
    const Kovan_Cutscene* cutscene = FindCutscene();
    if (cutscene == nullptr) return;
    if ((cutscene->GetFlags() & kKovanCutsceneAutoplay) != 0) Play(true, 0.0f);
  }
  if ((m_uFlags & kKovanCutsceneEntityResume) != 0) {
    m_uFlags &= ~kKovanCutsceneEntityResume;
    if (IsPlaying()) Play(false, m_fTime);
    // Play clears this bit too, but not when it returns early for a lock or an unloaded cutscene.
    m_uFlags &= ~kKovanCutsceneEntitySetToEnd;
  }
  if (!IsPlaying()) SetInTypeList(true);
}

void Kovan_CutsceneEntity::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (version >= 7) Kovan_ServerEntity::Read(stream);
  stream.ReadString(m_xName);
  m_uFlags = ReadFlags(stream, version);
  m_fTime = 0.0f;
  if (version >= 4) stream.ReadFloat(m_fTime);
  int32_t mask = -1;
  if (version >= 5) stream.ReadInt32(mask);
  m_iActorMask = version >= 6 ? mask : -1;
  if (stream.IsInError()) {
    m_uFlags &= ~(kKovanCutsceneEntityPlaying | kKovanCutsceneEntityCheckAutoplay);
    return;
  }
  if (Kovan_Cutscene* cutscene = FindCutscene())
    cutscene->SetVariantMask(static_cast<uint32_t>(m_iActorMask));
  // Resume is rebuilt from the playing bit instead of being taken from the record: saved flags of
  // 0x48 become 0x8 and then 0x18.
  m_uFlags &= ~(kKovanCutsceneEntityResume | kKovanCutsceneEntitySetToEnd);
  if (IsPlaying()) m_uFlags |= kKovanCutsceneEntityResume;
}

void Kovan_CutsceneEntity::Write(Kovan_Stream& stream) const {
  float time = 0.0f;
  // Write is const, so a run found to have ended is cleared in the written copy only; the entity
  // keeps its bit until the next Sync.
  const bool playing = SyncedState(&time);
  const uint32_t flags = playing ? m_uFlags : (m_uFlags & ~kKovanCutsceneEntityPlaying);
  stream.WriteUInt32(kKovanCutsceneEntityVersion);
  Kovan_ServerEntity::Write(stream);
  stream.WritePaddedText(m_xName.TextOrEmpty()).WriteUInt32(flags).WriteFloat(playing ? time : 0.0f);
  stream.WriteInt32(m_iActorMask);
}

void Kovan_CutsceneEntity_Create(uint32_t guid, Kovan_Stream& record) {
  Kovan_CreateFromRecord<Kovan_CutsceneEntity>(guid, record);
}

Kovan_CutsceneEntity* Kovan_CutsceneEntity_FindByName(const char* name) {
  if (name == nullptr) return nullptr;
  const uint32_t hash = Kovan_Hash_NameNoCase(name);
  Kovan_CutsceneEntity* found = nullptr;
  Kovan_GuidTable_Of<Kovan_CutsceneEntity>().ForEach([&found, hash](Kovan_CutsceneEntity& entity) {
    // Names are compared by hash without regard to case, and the first match in table order is
    // kept.
    if (found == nullptr && Kovan_Hash_NameNoCase(entity.GetName().TextOrEmpty()) == hash) found = &entity;
  });
  return found;
}
