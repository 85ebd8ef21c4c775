#include "engine/program/Kovan_AudioLinks.h"

#include "engine/audio/dialogue/Kovan_Dialogue.h"
#include "engine/audio/dialogue/Kovan_DialogueManager.h"
#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/audio/events/Kovan_SoundEventDefs.h"
#include "engine/audio/music/Kovan_Music.h"
#include "engine/cutscene/Kovan_CutsceneActor.h"
#include "engine/audio/reverb/Kovan_Reverb.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/render_physics/Kovan_Env_ModuleSet.h"

namespace {

constexpr uint32_t kNoSource = 999;
constexpr uint16_t kNoSelector = 0xFFFF;

// A model's dialogue is an event spoken by the model's entity where the model stands; the
// model keeps the handle, follows it with the position and stops it when its record goes.
void PlayModelDialogue(uint32_t dialogueHash, const Kovan_Vector3& position, uint32_t sourceEntity,
                       int32_t* handle) {
  *handle = kKovanDialogueNoHandle;
  Kovan_Dialogue_PlayEvent(Kovan_Dialogue_FindEvent(dialogueHash), nullptr, sourceEntity, &position, handle,
                           kNoSelector, kKovanDialogueNobody, 0);
}

void StopModelDialogue(int32_t* handle) { Kovan_Dialogue_Stop(handle); }

Kovan_Model_AudioLink g_xModelLink;

bool PlayMenuSound(uint32_t soundHash) {
  Kovan_SoundEvent* event = Kovan_SoundEvent_Find(soundHash);
  if (event == nullptr) return false;
  Kovan_SoundEvent_Play(event, nullptr, nullptr, 1.0f, kNoSource);
  return true;
}

// A menu sound at a volume (a slider's); a kept one is followed by its handle.
int32_t StartMenuSound(uint32_t soundHash, float volume, bool keep) {
  Kovan_SoundEvent* event = Kovan_SoundEvent_Find(soundHash);
  if (event == nullptr) return -1;
  int32_t handle = -1;
  Kovan_SoundEvent_Play(event, &handle, nullptr, 1.0f, kNoSource);
  Kovan_SoundEvent_SetVolume(handle, volume);
  if (!keep) Kovan_SoundEvent_Release(&handle);
  return handle;
}

void StopMenuSound(int32_t handle) { Kovan_SoundEvent_Stop(&handle, 0.0f); }

const Kovan_GUIMenu_SoundLink kMenuLink{PlayMenuSound,
                                        Kovan_Music_QueueTrack,
                                        Kovan_Music_StopAll,
                                        StartMenuSound,
                                        Kovan_SoundEvent_IsPlaying,
                                        Kovan_SoundEvent_IsLooping,
                                        Kovan_SoundEvent_SetVolume,
                                        StopMenuSound};

// The module search without a hint, as the renderer asks it.
const Kovan_AudioModuleFinder kModuleFinder{
    [] { return Kovan_Env_GetModuleSet().GetModuleCount(); },
    [](const Kovan_Vector3& point) { return Kovan_Env_GetModuleSet().FindModuleAt(point, -1, true); }};

}  // namespace

void Kovan_AudioLinks_Install() {
  // The model layer starts bound to the sound events; the dialogue joins them here.
  Kovan_Model_SetAudioLink(nullptr);
  g_xModelLink = Kovan_Model_GetAudio();
  g_xModelLink.DialogueExists = [](uint32_t hash) { return Kovan_Dialogue_FindEvent(hash) != nullptr; };
  g_xModelLink.PlayDialogue = PlayModelDialogue;
  g_xModelLink.IsDialoguePlaying = Kovan_Dialogue_IsPlaying;
  g_xModelLink.SetDialoguePosition = Kovan_Dialogue_SetPosition;
  g_xModelLink.StopDialogue = StopModelDialogue;
  Kovan_Model_SetAudioLink(&g_xModelLink);
  Kovan_GUIMenu_SetSoundLink(&kMenuLink);
  Kovan_Dialogue_SetSpeakerPositionHook(Kovan_AudioLinks_CutsceneActorPosition);
  Kovan_AudioModuleTable_SetFinder(kModuleFinder);
}

void Kovan_AudioLinks_Remove() {
  Kovan_Model_SetAudioLink(nullptr);
  Kovan_GUIMenu_SetSoundLink(nullptr);
  Kovan_Dialogue_SetSpeakerPositionHook(nullptr);
  Kovan_AudioModuleTable_SetFinder({});
}

const Kovan_GUIMenu_SoundLink& Kovan_AudioLinks_MenuLink() { return kMenuLink; }

bool Kovan_AudioLinks_ModelInstalled() { return &Kovan_Model_GetAudio() == &g_xModelLink; }

bool Kovan_AudioLinks_CutsceneActorPosition(uint32_t guid, Kovan_Vector3* position) {
  const Kovan_CutsceneActor* actor = Kovan_CutsceneManager_Get().FindActorByEntity(guid);
  if (actor == nullptr) return false;
  *position = actor->GetPosition();
  return true;
}
