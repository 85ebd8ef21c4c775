#pragma once
// The dialogue manager: two player slots behind integer handles (-1 none), the rules that
// decide whether a line or event may start (chance, cool-down, a speaker already talking,
// priorities), message 150 back to whoever asked when a request is refused or ends, the
// ring of 8 event triggers the players post while they run, the engine messages that
// start and stop dialogue (74, 75, 80, 153, 173, 174), and the one subtitle line of the
// line being spoken. The audio update runs it every frame. Main thread only.

#include <cstdint>

#include "engine/audio/dialogue/Kovan_DialoguePlayer.h"

struct Kovan_Message;

inline constexpr int32_t kKovanDialogueSlots = 2;
inline constexpr int32_t kKovanDialogueNoHandle = -1;
inline constexpr int32_t kKovanDialogueTriggerRing = 8;
inline constexpr int32_t kKovanSubtitleCapacity = 511;
inline constexpr float kKovanSubtitleShortest = 2.5f;

// Hooks the game installs (null: none). The draw hook replaces the built-in drawing.
struct Kovan_DialogueHooks {
  bool (*drawSubtitle)(const char16_t* text) = nullptr;
  void (*subtitleCleared)(const Kovan_DialogueLine* line) = nullptr;
  bool (*filterEvent)(const Kovan_DialogueEvent* event, const Kovan_DialogueSpeakerList* speakers,
                      uint32_t speakerGuid) = nullptr;
  void (*subtitleShown)(const Kovan_DialogueLine* line, uint32_t speakerGuid) = nullptr;
  void (*speakerEnded)(uint32_t speakerGuid, uint32_t word) = nullptr;
};
void Kovan_Dialogue_SetHooks(const Kovan_DialogueHooks& hooks);

// Plays the line for the speaker; the handle (when given) receives the slot or -1. A
// refused or unplayable request tells the requester (message 150 with the value).
void Kovan_Dialogue_PlayLine(Kovan_DialogueLine* line, uint32_t speakerGuid, int32_t* handle, uint32_t requester,
                             uint32_t requesterValue, uint8_t priority);
void Kovan_Dialogue_PlayEvent(Kovan_DialogueEvent* event, const Kovan_DialogueSpeakerList* speakers,
                              uint32_t speakerGuid, const Kovan_Vector3* position, int32_t* handle, uint16_t selector,
                              uint32_t requester, uint32_t requesterValue);
// The slot is reset and given back; the handle becomes -1. Returns -1.
int32_t Kovan_Dialogue_Stop(int32_t* handle);
// The slot frees itself once it stops playing.
void Kovan_Dialogue_Release(const int32_t* handle);
bool Kovan_Dialogue_IsPlaying(int32_t handle);
int32_t Kovan_Dialogue_GetPlayingCount();
void Kovan_Dialogue_SetVolume(int32_t handle, float volume);
float Kovan_Dialogue_GetVolume(int32_t handle);
void Kovan_Dialogue_SetPosition(int32_t handle, const Kovan_Vector3& position);
bool Kovan_Dialogue_IsSpeakerTalking(uint32_t speakerGuid);

// What the players call.
bool Kovan_Dialogue_QueueFollowUp(Kovan_DialogueEvent* event, uint32_t triggerId, uint32_t speakerGuid,
                                  const Kovan_DialoguePlayer* player);
void Kovan_Dialogue_ShowSubtitle(const Kovan_DialogueLine* line, uint32_t speakerGuid, float displaySeconds);
void Kovan_Dialogue_ClearSubtitle(const Kovan_DialogueLine* line);
void Kovan_Dialogue_SpeakerEnded(uint32_t speakerGuid, uint32_t word);
// Message 150 to the requester (from nobody), when the engine's messages run.
void Kovan_Dialogue_SendEnded(uint32_t requester, uint32_t value);

// Each frame from the effects' overlay pass: advances the subtitle and shows its current
// line through the game's draw hook, else through `builtIn` (null: nothing drawn).
void Kovan_Dialogue_DrawSubtitle(void (*builtIn)(const char16_t* text));
// The subtitle text shown now (empty when none), for tests and the built-in drawing.
const char16_t* Kovan_Dialogue_SubtitleText();

// Messages 74, 75, 80, 153, 173 and 174; others are left alone (false).
bool Kovan_Dialogue_HandleMessage(const Kovan_Message* message);

// Every taken slot reset (not released) and the subtitle cleared: a level loads or goes.
void Kovan_Dialogue_StopAll();
void Kovan_Dialogue_Init();
void Kovan_Dialogue_Update();
// Auto-release slots freed, held ones kept; events, triggers and the subtitle reset.
void Kovan_Dialogue_Reset();
void Kovan_Dialogue_Shutdown();
