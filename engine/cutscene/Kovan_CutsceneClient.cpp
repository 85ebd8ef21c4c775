/*
 * Plays a cutscene on this machine at the order of the server entity with the same guid.
 * HandleMessage refuses unwanted senders, checks the payloads it reads and passes start and stop
 * orders to Play and Stop; after a start, FrameUpdate advances and animates the cutscene until it
 * ends by itself. m_bPlaying records that this object started the cutscene, and Stop, the
 * destructor and the camera selection test it first. The cutscene is kept only as a name hash, so
 * a play message has to arrive before the other orders have an effect.
 */
#include "engine/cutscene/Kovan_CutsceneClient.h"

#include <cstdio>
#include <new>

#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneEntity.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_EffectEmitterEntity.h"
#include "engine/world/types/Kovan_LogicRecords.h"

namespace {

// A start that lands at or past the end of a cutscene that does not loop plays out
// silently: no finish event, and the camera is not taken.
bool StartsPastTheEnd(const Kovan_Cutscene& cutscene, float time, bool setToEnd) {
  return setToEnd && cutscene.GetDuration() != 0.0f && time >= cutscene.GetDuration() &&
         (cutscene.GetFlags() & kKovanCutsceneLoop) == 0;
}

}  // namespace

Kovan_CutsceneClient::Kovan_CutsceneClient() { SetType(kKovanTypeCutscene); }

Kovan_CutsceneClient::~Kovan_CutsceneClient() {
  Kovan_Cutscene* cutscene = GetCutscene();
  // m_bPlaying stays false when Play found the cutscene already running, so a run that this object
  // did not start is left alone.
  if (m_bPlaying && cutscene != nullptr) cutscene->Stop();
  StopUpdating();
}

// Looked up again at each use: the manager deletes its cutscenes between levels, and a
// client that outlived them would otherwise hold a freed one.
Kovan_Cutscene* Kovan_CutsceneClient::GetCutscene() const {
  return m_uNameHash != 0 ? Kovan_CutsceneManager_Get().Find(m_uNameHash) : nullptr;
}

bool Kovan_CutsceneClient::HandleMessage(Kovan_Message* message) {
  if (IsDeleted() || Kovan_Entity_IsDestroyingAll()) return true;
  if (message == nullptr) return false;
  if (!Kovan_PlacedClient_AcceptsSender(*message)) return true;
  switch (message->m_uId) {
    case kKovanMsgCutsceneStop:
      Stop();
      return true;
    case kKovanMsgCutsceneSelectCamera: {
      const char* name = nullptr;
      if (!Kovan_CutsceneMessage_Name(*message, &name)) return false;
      Kovan_Cutscene* cutscene = GetCutscene();
      if (m_bPlaying && cutscene != nullptr) cutscene->SetActiveCameraByName(name);
      return true;
    }
    case kKovanMsgCutsceneStartClient:
    case kKovanMsgCutscenePlayClient: {
      Kovan_CutscenePlayPayload play;
      if (!Kovan_CutscenePlayPayload_Read(message->m_pPayload, message->m_uLength, &play)) return false;
      return Play(play, message->m_uId == kKovanMsgCutsceneStartClient);
    }
    case kKovanMsgCutsceneClientNote:
      return true;
    case kKovanMsgCutsceneMask: {
      uint32_t mask = 0;
      if (message->m_uLength != 4 || !Kovan_Payload_Word(message, 0, &mask)) return false;
      // The mask applies even when nothing plays; the next Play sets it again from its own
      // payload.
      if (Kovan_Cutscene* cutscene = GetCutscene()) cutscene->SetVariantMask(mask);
      return true;
    }
    default:
      return Kovan_PlacedClientEntity::HandleMessage(message);
  }
}

bool Kovan_CutsceneClient::Play(const Kovan_CutscenePlayPayload& play, bool fromStart) {
  m_uNameHash = play.m_uNameHash;
  Kovan_Cutscene* cutscene = GetCutscene();
  if (cutscene == nullptr) return false;
  // A repeated play order during a run counts as handled and changes neither the time nor the
  // mask.
  if (cutscene->IsPlaying()) return true;
  const float time = fromStart ? 0.0f : play.m_fTime;
  const bool setToEnd = (play.m_uFlags & kKovanCutscenePlaySetToEnd) != 0;
  const bool silent = StartsPastTheEnd(*cutscene, time, setToEnd);
  const bool suppressed = Kovan_Cutscene_IsCameraSuppressed();
  // Suppressed before Start and set back to the saved value after the Seek, so a suppression that
  // was already on survives. With a duration of 10 and no loop flag, a start at 12 with the
  // set-to-end flag is silent; one at 8 is not.
  if (silent) Kovan_Cutscene_SetCameraSuppressed(true);
  cutscene->Start();
  cutscene->SetVariantMask(play.m_uMask);
  cutscene->EnableStatistics(fromStart);
  m_bPlaying = true;
  StartUpdating();
  if (time != 0.0f) {
    cutscene->SetSilentSeek(setToEnd);
    cutscene->Seek(time);
  }
  if (silent) Kovan_Cutscene_SetCameraSuppressed(suppressed);
  std::printf("cutscene: \"%s\" starts at %.2f s\n", cutscene->GetName().TextOrEmpty(), time);
  return true;
}

void Kovan_CutsceneClient::Stop() {
  Kovan_Cutscene* cutscene = GetCutscene();
  if (m_bPlaying && cutscene != nullptr) cutscene->Stop();
  m_bPlaying = false;
  StopUpdating();
}

void Kovan_CutsceneClient::FrameUpdate() {
  Kovan_Cutscene* cutscene = GetCutscene();
  if (!m_bPlaying || cutscene == nullptr) return;
  if (cutscene->IsPlaying()) {
    cutscene->Update(-1.0f);
    cutscene->Animate();
    return;
  }
  m_bPlaying = false;
  std::printf("cutscene: \"%s\" ends\n", cutscene->GetName().TextOrEmpty());
  // Reached only when the cutscene ended by itself, since Stop clears m_bPlaying and so sends
  // nothing back. The server entity accepts a stop from another machine only if its source is the
  // guid they share.
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgCutsceneStop, 0, GetType(), nullptr);
  if (message != nullptr) {
    message->m_uFlags |= kKovanMessageReliable;
    SendMessage(message, GetGuid());
  }
  StopUpdating();
}

Kovan_Entity* Kovan_CutsceneClient_Create() { return new (std::nothrow) Kovan_CutsceneClient(); }
