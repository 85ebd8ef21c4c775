/*
 * Carries out what a cutscene asks of the engine: streams and sound events, entity control,
 * particle effects, beams, screen fades and model shadows. One object without data members serves
 * every call, so whatever lasts between calls lives in the called modules and in the handles the
 * cutscene keeps. Voices, entities and effects are looked up again on each call instead of being
 * held by pointer. Requests to entities go out either as messages through SendToEntity or as
 * direct calls on the entity found.
 */
#include "engine/program/Kovan_CutsceneServiceLinks.h"

#include <cstring>

#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/audio/events/Kovan_SoundEventDefs.h"
#include "engine/audio/streaming/Kovan_StreamingSounds.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/audio/voice/Kovan_SoundVoice.h"
#include "engine/cutscene/Kovan_CutsceneEntity.h"
#include "engine/cutscene/Kovan_CutsceneServices.h"
#include "engine/fx/Kovan_Beam.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/fx/Kovan_ScreenFade.h"
#include "engine/program/Kovan_ShadowLinks.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"

namespace {

// Effects a cutscene spawns: every emitter of the template, owned by no entity.
constexpr uint16_t kSpawnFlags = 15;
constexpr uint16_t kMsgCutsceneControl = 135;
constexpr uint16_t kTypeModelEntity = 33;
constexpr uint16_t kTypeStartedByCutscene = 71;

// A message from `source` to the entity, with a payload of at most one byte.
void SendToEntity(uint16_t id, uint32_t guid, uint32_t source, uint16_t sourceType, const uint8_t* byte) {
  Kovan_Message* message = Kovan_Message_Alloc(id, byte != nullptr ? 1 : 0, sourceType, nullptr);
  // When no message can be allocated the request is dropped, and the caller is not told.
  if (message == nullptr) return;
  if (byte != nullptr) message->m_pPayload[0] = *byte;
  message->m_uDestination = guid;
  message->m_uSource = source;
  // Or-ed in, so that flags already set on the message stay.
  message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(message, true, true);
}

class EngineCutsceneServices final : public Kovan_CutsceneServices {
 public:
  int32_t PlayStream(uint32_t nameHash, float startTime) override {
    return Kovan_Sound_PlayStream(nameHash, false, false, startTime, 0);
  }
  // False covers both a voice whose start is no longer pending and one that does not exist, so it
  // alone does not prove that the voice can be heard.
  bool IsVoicePreparing(int32_t voice) override {
    const Kovan_SoundVoice* record = Kovan_Sound_GetVoice(voice);
    return record != nullptr && record->IsStartPending();
  }
  void StartVoice(int32_t voice) override {
    // The voice may be gone by the time the cutscene starts it, in which case nothing happens.
    // SetVoiceVolume follows the same rule.
    if (Kovan_SoundVoice* record = Kovan_Sound_GetVoice(voice)) record->Play();
  }
  void SetVoiceVolume(int32_t voice, float volume) override {
    if (Kovan_SoundVoice* record = Kovan_Sound_GetVoice(voice)) record->SetVolume(volume);
  }
  void StopVoice(int32_t* voice) override { Kovan_Sound_StopVoice(voice); }

  bool PlaySoundEvent(uint32_t hash, const Kovan_Vector3& position, int32_t* handle) override {
    Kovan_SoundEvent* event = Kovan_SoundEvent_Find(hash);
    // An unknown event returns before the handle is touched, so the handle keeps whatever the
    // caller had in it.
    if (event == nullptr) return false;
    Kovan_SoundEvent_Play(event, handle, &position, 1.0f, kKovanNoEntity);
    return true;
  }
  void SetSoundPosition(int32_t handle, const Kovan_Vector3& position) override {
    Kovan_SoundEvent_SetPosition(handle, position);
  }
  bool IsSoundPlaying(int32_t handle) override { return Kovan_SoundEvent_IsPlaying(handle); }
  void StopSound(int32_t* handle) override { Kovan_SoundEvent_Stop(handle, 0.0f); }

  bool IsNetworked() override { return Kovan_Net_IsNetworked(); }
  uint16_t FindEntityType(uint32_t guid) override {
    const Kovan_Entity* entity = Kovan_Entity_FindServer(guid);
    // Zero stands for an entity that was not found.
    return entity != nullptr ? entity->GetType() : 0;
  }
  // The entity hears that a cutscene takes it (or gives it back) from itself.
  bool SetEntityCutsceneControl(uint32_t guid, bool hide) override {
    // Checked before sending, so the result tells whether the entity exists here. It does not
    // report on the message itself, as SendToEntity returns nothing.
    if (Kovan_Entity_FindServer(guid) == nullptr) return false;
    // The payload is one byte: 1 when the cutscene takes the entity, 0 when it gives it back.
    const uint8_t flag = hide ? 1 : 0;
    SendToEntity(kMsgCutsceneControl, guid, guid, 0, &flag);
    return true;
  }
  // The branch follows the type the caller passes, not a fresh lookup. One type is sent an enable
  // message with the local player as its source, the other is switched directly on the entity, and
  // any further type is left alone.
  void SetEntityActive(uint32_t guid, uint16_t type, bool on, bool) override {
    if (type == kTypeStartedByCutscene) {
      SendToEntity(kKovanMsgEnable, guid, Kovan_Net_GetLocalPlayerGuid(), kTypeStartedByCutscene, nullptr);
    } else if (type == kTypeModelEntity) {
      if (Kovan_Entity* entity = Kovan_Entity_FindServer(guid)) entity->SetEnabled(on);
    }
  }
  void PlaceEntity(uint32_t guid, uint16_t, const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                   bool) override {
    // The lookup is for physics entities, so a guid that yields none is skipped without a report.
    if (Kovan_PhysicsServerEntity* entity = Kovan_PhysicsEntity_Find(guid))
      entity->SetTransform(position, orientation, true);
  }
  void NotifyCutsceneEntity(const char* cutsceneName) override {
    // The name is resolved to an entity first, and the message then goes from that entity to
    // itself. A name without an entity sends nothing.
    if (const Kovan_CutsceneEntity* entity = Kovan_CutsceneEntity_FindByName(cutsceneName)) {
      SendToEntity(kKovanMsgCutsceneAnnounce, entity->GetGuid(), entity->GetGuid(), kKovanTypeCutscene,
                   nullptr);
    }
  }

  uint32_t SpawnEffect(uint32_t templateHash, const Kovan_Vector3& position,
                       const Kovan_Matrix33& orientation) override {
    return Kovan_PFX_SpawnEffect(position, orientation, templateHash, nullptr, kSpawnFlags, kKovanNoEntity);
  }
  bool EffectExists(uint32_t handle) override {
    // Asks for a living effect, so a handle kept by the cutscene can turn false here while its
    // number stays the same.
    return Kovan_PFX_GetEffectTable().FindAlive(handle) != nullptr;
  }
  void MoveEffect(uint32_t handle, const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                  bool) override {
    // The address is that of this call's own copy, so anything the table writes through it does
    // not reach the caller's handle. The kill below works the same way.
    Kovan_PFX_GetEffectTable().SetEffectTransform(&handle, position, orientation);
  }
  void StopEffect(uint32_t handle, bool kill) override {
    if (kill) {
      Kovan_PFX_GetEffectTable().KillEffect(&handle);
    } else {
      Kovan_PFX_GetEffectTable().StopEffect(handle, false);
    }
  }

  // The track's definition has the beam type's layout; the beam keeps its own copy.
  int32_t SpawnBeam(const Kovan_Vector3& start, const Kovan_Vector3& end,
                    const Kovan_CutsceneBeamDefinition& beam) override {
    // Guards the byte copy below against a change of size only. Two fields swapped in one of the
    // structs would still compile, so both definitions must be edited together.
    static_assert(sizeof(Kovan_CutsceneBeamDefinition) == sizeof(Kovan_BeamType), "one layout");
    Kovan_BeamType type;
    std::memcpy(static_cast<void*>(&type), &beam, sizeof(type));
    const Kovan_Beam* spawned = Kovan_Beam_SpawnCopy(start, end, type);
    // The unsigned id travels as a signed number, with -1 kept for failure. AdvanceBeam and
    // ReleaseBeam cast it back, so an id of 7 returns as 7.
    return spawned != nullptr ? static_cast<int32_t>(spawned->m_uId) : -1;
  }
  void AdvanceBeam(int32_t beam, float dt) override { Kovan_Beam_AddTime(static_cast<uint32_t>(beam), dt); }
  void ReleaseBeam(int32_t beam) override { Kovan_Beam_Remove(static_cast<uint32_t>(beam)); }
  void StartScreenFade(int32_t mode, float duration, uint32_t argb) override {
    Kovan_ScreenFade_Start(mode, duration, argb);
  }
  void StopScreenFade() override { Kovan_ScreenFade_Stop(); }

  // An actor's model asks for its shadows from where the cutscene placed it.
  void RequestModelShadows(Kovan_Animation_HierarchyInstance& model, const Kovan_Vector3& position,
                           const Kovan_Matrix33&) override {
    // The request takes the position as three floats in x, y, z order. The orientation plays no
    // part in it.
    const float at[3] = {position.x, position.y, position.z};
    Kovan_ShadowLinks_RequestInstanceShadows(&model, at, false);
  }
};

// Has static storage, so the pointer handed over by the install function stays valid until the
// program ends.
EngineCutsceneServices g_xServices;

}  // namespace

void Kovan_CutsceneServices_Install() { Kovan_Cutscene_SetServices(&g_xServices); }

// Passing null detaches the object without destroying it, so it can be installed again later.
void Kovan_CutsceneServices_Remove() { Kovan_Cutscene_SetServices(nullptr); }

Kovan_CutsceneServices& Kovan_CutsceneServices_Engine() { return g_xServices; }
