#pragma once
// The sound manager: the audio subsystem's lifecycle entries, the listener table every
// 3D calculation reads, the speaker layout of the output device and the per-frame
// bookkeeping the voices share (listener motion for Doppler, the occlusion budget).
// Listeners read the render cameras through Kovan_AudioCameras, which the renderer
// installs from above; without it listeners keep what was set on them.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

// Update flag bits.
inline constexpr uint32_t kKovanAudioUpdateSoundEvents = 1;
inline constexpr uint32_t kKovanAudioUpdateDialogue = 2;
inline constexpr uint32_t kKovanAudioUpdatePhonons = 4;
inline constexpr uint32_t kKovanAudioUpdateMusic = 8;
inline constexpr uint32_t kKovanAudioUpdateAmbience = 16;
inline constexpr uint32_t kKovanAudioUpdateZoneReverb = 32;
inline constexpr uint32_t kKovanAudioUpdateOcclusion = 64;
// What the game states and the movie player pass every frame.
inline constexpr uint32_t kKovanAudioUpdateAll = 0xffff;

inline constexpr int32_t kKovanAudioListenerCount = 4;
inline constexpr int32_t kKovanSpeakerCount = 11;
inline constexpr int32_t kKovanSpeakerNone = 11;
inline constexpr int32_t kKovanSpeakerLowFrequency = 3;

struct Kovan_AudioListener {
  uint8_t m_bActive = 0;
  uint8_t m_bFollowsCurrentView = 0;
  int32_t m_iViewport = -1;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  uint32_t m_uIgnoredEntity = 0;
};

// The renderer's cameras as the listeners see them.
struct Kovan_AudioCameras {
  int32_t (*m_pfnGetCurrentViewport)() = nullptr;
  int32_t (*m_pfnGetViewportCount)() = nullptr;
  // The camera of a viewport: active byte, position, orientation; false when none.
  bool (*m_pfnGetViewportCamera)(int32_t viewport, bool* active, Kovan_Vector3* position,
                                 Kovan_Matrix33* orientation) = nullptr;
  // Makes viewport 0's camera the current render camera.
  void (*m_pfnSelectViewportZero)() = nullptr;
  // The current render camera's position.
  bool (*m_pfnGetCurrentCameraPosition)(Kovan_Vector3* position) = nullptr;
};

// Null removes the interface.
void Kovan_Audio_InstallCameras(const Kovan_AudioCameras* cameras);
bool Kovan_Audio_HasCameras();

// Lifecycle: late init, per frame, reset list, shutdown list.
void Kovan_Audio_Init();
void Kovan_Audio_Update(uint32_t flags);
void Kovan_Audio_Reset();
void Kovan_Audio_Shutdown();
bool Kovan_Audio_IsInitialised();
// The listener-motion and back-end step of the update.
void Kovan_Audio_FrameUpdate();

// Listeners.
bool Kovan_Audio_IsListenerActive(int32_t index);
void Kovan_Audio_GetListenerPosition(int32_t index, Kovan_Vector3* position, Kovan_Matrix33* orientation);
int32_t Kovan_AudioListener_GetCount();
void Kovan_AudioListener_SetCount(int32_t count);
void Kovan_AudioListener_SetActive(int32_t index, bool active);
void Kovan_AudioListener_FollowCurrentView(int32_t index);
void Kovan_AudioListener_SetView(int32_t index, int32_t viewport);
void Kovan_AudioListener_Set(int32_t index, const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
void Kovan_AudioListener_SetIgnoredEntity(uint32_t id, int32_t index);
uint32_t Kovan_AudioListener_GetIgnoredEntity(int32_t index);
// Back to the start-up table (count 1, listener 0 active and following the view) with no
// listener motion.
void Kovan_AudioListener_ResetTable();

// Listener motion (current and previous render-camera positions).
Kovan_Vector3 Kovan_Audio_GetListenerMotionCurrent();
Kovan_Vector3 Kovan_Audio_GetListenerMotionPrevious();

// Speakers.
void Kovan_Audio_AddSpeaker(int32_t id);
bool Kovan_Audio_HasSpeaker(int32_t id);
int32_t Kovan_Audio_GetSpeakerTotal();
Kovan_Vector2 Kovan_Audio_GetSpeakerDirection(int32_t id);
int32_t Kovan_Audio_SpeakerFromChannelBit(uint32_t bit);
void Kovan_Audio_ClearSpeakers();

// Occlusion bookkeeping (used by the voices).
bool Kovan_Audio_IsOcclusionUpdateAllowed();
uint32_t Kovan_Audio_GetOcclusionPass();
float Kovan_Audio_GetOcclusionBudget();
void Kovan_Audio_SetOcclusionBudget(float seconds);
