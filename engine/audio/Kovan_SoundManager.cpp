/*
 * Runs the audio subsystem from one shared Manager record: start-up, the per-frame update, reset
 * and shutdown call the other audio modules in a fixed order. Kovan_Audio_Init has to come first,
 * since Update, Reset and Shutdown return at once without it. Listener queries pull the camera
 * through the installed callbacks at the moment of the call, so the table holds the values last
 * read or set. The frame update also records the camera's motion, and the speaker functions keep
 * the output layout as a total and a bit set.
 */
#include "engine/audio/Kovan_SoundManager.h"

#include <cmath>

#include "engine/audio/Kovan_AudioStores.h"
#include "engine/audio/Kovan_Mixer.h"
#include "engine/audio/ambience/Kovan_StreamedAmbience.h"
#include "engine/audio/dialogue/Kovan_Dialogue.h"
#include "engine/audio/dialogue/Kovan_DialogueManager.h"
#include "engine/audio/effects/Kovan_EffectChain.h"
#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/audio/music/Kovan_Music.h"
#include "engine/audio/phonons/Kovan_Phonon.h"
#include "engine/audio/reverb/Kovan_Reverb.h"
#include "engine/audio/streaming/Kovan_StreamingSounds.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/audio/voice/Kovan_SoundVoice.h"
#include "engine/audio/zones/Kovan_AudioZone.h"

namespace {

// A camera that moved further than this in one frame jumped: no Doppler from it.
constexpr float kListenerJumpDistance = 5.0f;
// In seconds, so one millisecond.
constexpr float kDefaultOcclusionBudget = 0.001f;

struct Manager {
  bool initialised = false;
  bool occlusionAllowed = false;
  float occlusionBudget = kDefaultOcclusionBudget;
  // Goes up in Kovan_Audio_FrameUpdate when the occlusion tick count reads 0.
  uint32_t occlusionPass = 0;
  Kovan_Vector3 motionCurrent;
  Kovan_Vector3 motionPrevious;
  Kovan_AudioListener listeners[kKovanAudioListenerCount];
  // Indices from this count up are refused by ValidListener, though their table entries exist.
  int32_t listenerCount = 1;
  int32_t speakerTotal = 0;
  uint32_t speakerBits = 0;
  Kovan_AudioCameras cameras;
  bool camerasInstalled = false;
};

Manager g_xManager;

// Indexed by speaker id, with x to the right and y to the front. Entry 3 is the low-frequency
// speaker, which has no direction.
constexpr Kovan_Vector2 kSpeakerDirections[kKovanSpeakerCount] = {
    {-0.7071f, 0.7071f}, {0.7071f, 0.7071f}, {0.0f, 1.0f},  {0.0f, 0.0f},    {-0.7071f, -0.7071f}, {0.7071f, -0.7071f},
    {0.0f, -1.0f},       {-1.0f, 0.0f},      {1.0f, 0.0f},  {-0.866f, 0.5f}, {0.866f, 0.5f}};
// A stereo device's pair sits at +-60 degrees.
constexpr Kovan_Vector2 kStereoFrontLeft = {-0.866f, 0.5f};
constexpr Kovan_Vector2 kStereoFrontRight = {0.866f, 0.5f};

// Indexed by channel bit number: 0 to 5 keep their number, 6 and 7 become ids 9 and 10, and 8 to
// 10 become ids 6 to 8.
constexpr int32_t kChannelBitSpeakers[11] = {0, 1, 2, 3, 4, 5, 9, 10, 6, 7, 8};

bool ValidListener(int32_t index) { return index >= 0 && index < g_xManager.listenerCount; }

// Brings a listener up to date from its viewport's camera. Without cameras, with a viewport
// outside the count or when the callback returns false, position, orientation and active state
// stay as they were. The caller checks the index first.
void RefreshListener(int32_t index) {
  Kovan_AudioListener& listener = g_xManager.listeners[index];
  if (!g_xManager.camerasInstalled) return;
  const Kovan_AudioCameras& cameras = g_xManager.cameras;
  // A following listener takes the current viewport before the range test, so the test covers the
  // new index.
  if (listener.m_bFollowsCurrentView && cameras.m_pfnGetCurrentViewport != nullptr) {
    listener.m_iViewport = cameras.m_pfnGetCurrentViewport();
  }
  const int32_t count = cameras.m_pfnGetViewportCount != nullptr ? cameras.m_pfnGetViewportCount() : 0;
  if (listener.m_iViewport < 0 || listener.m_iViewport >= count || cameras.m_pfnGetViewportCamera == nullptr) return;
  bool active = false;
  // Read into locals, so a callback that returns false can't leave the listener half written.
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation;
  if (cameras.m_pfnGetViewportCamera(listener.m_iViewport, &active, &position, &orientation)) {
    listener.m_bActive = active ? 1 : 0;
    listener.m_xPosition = position;
    listener.m_xOrientation = orientation;
  }
}

// False comes only from the camera callback, and the position must not be used then.
bool CurrentCameraPosition(Kovan_Vector3* position) {
  const Kovan_AudioCameras& cameras = g_xManager.cameras;
  if (g_xManager.camerasInstalled && cameras.m_pfnGetCurrentCameraPosition != nullptr) {
    return cameras.m_pfnGetCurrentCameraPosition(position);
  }
  // Without a renderer the first listener stands in for the camera.
  *position = g_xManager.listeners[0].m_xPosition;
  return true;
}

// The reverb of the audio zone that holds the camera.
void ApplyZoneReverb() {
  Kovan_Vector3 camera;
  if (CurrentCameraPosition(&camera)) Kovan_AudioZone_ApplyListenerReverb(camera);
}

}  // namespace

// The struct is copied, so the caller's may go away, but the functions it points to must stay
// callable until it is replaced. Single pointers may be null; each use tests its own.
void Kovan_Audio_InstallCameras(const Kovan_AudioCameras* cameras) {
  g_xManager.camerasInstalled = cameras != nullptr;
  g_xManager.cameras = cameras != nullptr ? *cameras : Kovan_AudioCameras{};
}

bool Kovan_Audio_HasCameras() { return g_xManager.camerasInstalled; }

void Kovan_AudioListener_ResetTable() {
  for (int32_t i = 0; i < kKovanAudioListenerCount; ++i) {
    g_xManager.listeners[i] = Kovan_AudioListener{};
    g_xManager.listeners[i].m_bActive = i == 0 ? 1 : 0;
    g_xManager.listeners[i].m_bFollowsCurrentView = i == 0 ? 1 : 0;
  }
  g_xManager.listenerCount = 1;
  // The next frame update then measures from the origin. A camera further than the jump distance
  // from it counts as a jump and gives no motion.
  g_xManager.motionCurrent = {};
  g_xManager.motionPrevious = {};
}

void Kovan_Audio_Init() {
  if (g_xManager.initialised) return;
  Kovan_Mixer_InstallLoaders();
  Kovan_EffectChain_InstallLoaders();
  Kovan_Reverb_InstallLoaders();
  Kovan_AudioZone_InstallLoaders();
  Kovan_AudioZone_CreateSet();
  Kovan_Music_InstallLoaders();
  Kovan_Phonon_InstallLoaders();
  Kovan_AudioStream_InstallLoaders();
  Kovan_AudioStream_Init();
  Kovan_Music_Init();
  Kovan_SoundEvent_InstallLoaders();
  Kovan_Dialogue_InstallLoaders();
  Kovan_StreamingSounds_LoadTable();
  // The first listener hears through the current view from the start; left as built, no
  // listener was active and nothing placed in the level could ever be heard.
  Kovan_AudioListener_ResetTable();
  Kovan_Audio_StartPlatform();
  Kovan_Mixer_Init();
  Kovan_SoundEvent_Init();
  Kovan_Dialogue_Init();
  // Set last, so Update, Reset and Shutdown do nothing until every step above has run.
  g_xManager.initialised = true;
}

void Kovan_Audio_FrameUpdate() {
  Kovan_Audio_BeginOcclusionFrame();
  Kovan_Audio_UpdateReverbFade();
  const Kovan_AudioCameras& cameras = g_xManager.cameras;
  // Has to come before the position is read below, so that the motion follows viewport 0's camera.
  if (g_xManager.camerasInstalled && cameras.m_pfnGetCurrentViewport != nullptr &&
      cameras.m_pfnGetCurrentViewport() != 0 && cameras.m_pfnSelectViewportZero != nullptr) {
    cameras.m_pfnSelectViewportZero();
  }
  // When no position can be read, current keeps its value and equals previous, which means no
  // motion.
  g_xManager.motionPrevious = g_xManager.motionCurrent;
  Kovan_Vector3 position;
  if (CurrentCameraPosition(&position)) g_xManager.motionCurrent = position;
  const Kovan_Vector3 moved = {g_xManager.motionCurrent.x - g_xManager.motionPrevious.x,
                               g_xManager.motionCurrent.y - g_xManager.motionPrevious.y,
                               g_xManager.motionCurrent.z - g_xManager.motionPrevious.z};
  // Compares squares to save the root: a move of (3, 4, 0) gives 25 and still counts as motion,
  // (3, 4, 1) gives 26 and is a jump.
  if (moved.LengthSquared() > kListenerJumpDistance * kListenerJumpDistance) {
    g_xManager.motionPrevious = g_xManager.motionCurrent;
  }
  Kovan_XAudio2_Frame();
  if (Kovan_Audio_GetOcclusionTicks() == 0) ++g_xManager.occlusionPass;
}

// The mixer and the frame step run whatever the flags are; each bit adds one system. With 65, for
// example, sound events update and occlusion is allowed, and the rest stand still.
void Kovan_Audio_Update(uint32_t flags) {
  if (!g_xManager.initialised) return;
  g_xManager.occlusionAllowed = (flags & kKovanAudioUpdateOcclusion) != 0;
  Kovan_Audio_FrameUpdate();
  Kovan_Mixer_Update();
  if ((flags & kKovanAudioUpdateSoundEvents) != 0) Kovan_SoundEvent_UpdateAll();
  if ((flags & kKovanAudioUpdateDialogue) != 0) Kovan_Dialogue_Update();
  if ((flags & kKovanAudioUpdatePhonons) != 0) Kovan_Phonon_UpdateAll();
  if ((flags & kKovanAudioUpdateMusic) != 0) Kovan_Music_Update();
  if ((flags & kKovanAudioUpdateAmbience) != 0) Kovan_AudioStream_Update();
  if ((flags & kKovanAudioUpdateZoneReverb) != 0) ApplyZoneReverb();
  // Cleared last, so the updates above run while the mark is still set.
  Kovan_Mixer_ClearVolumesChanged();
}

// Empties the subsystem but leaves it initialised. The ambience is shut down and started again,
// which stops its voices, drops its regions and restores its defaults.
void Kovan_Audio_Reset() {
  if (!g_xManager.initialised) return;
  Kovan_Mixer_Reset();
  Kovan_Dialogue_Reset();
  Kovan_Phonon_Shutdown();
  Kovan_AudioStream_Shutdown();
  Kovan_AudioStream_Init();
  Kovan_Music_Reset();
  Kovan_AudioZone_ResetSet();
  // Keep this order: sound events stop before the voice pools are emptied, and drop their voices
  // after it.
  Kovan_SoundEvent_StopAll();
  Kovan_XAudio2_EmptyPools();
  Kovan_SoundEvent_ForgetVoices();
}

// The systems that play sound go down before the mixer and the platform. The flag is cleared at
// the end, after which Kovan_Audio_Init may run again.
void Kovan_Audio_Shutdown() {
  if (!g_xManager.initialised) return;
  Kovan_AudioZone_DestroySet();
  Kovan_Music_FreeLists();
  Kovan_AudioStream_Shutdown();
  Kovan_Phonon_Shutdown();
  Kovan_Dialogue_Shutdown();
  Kovan_SoundEvent_Shutdown();
  Kovan_Mixer_Shutdown();
  Kovan_Audio_StopPlatform();
  Kovan_AudioStores_Get().reverbPresets.ReleaseAll();
  Kovan_EffectChain_DestroyAll();
  Kovan_StreamingSounds_ReleaseTable();
  g_xManager.initialised = false;
}

bool Kovan_Audio_IsInitialised() { return g_xManager.initialised; }

bool Kovan_Audio_IsListenerActive(int32_t index) {
  if (!ValidListener(index)) return false;
  RefreshListener(index);
  return g_xManager.listeners[index].m_bActive != 0;
}

// Either output may be null. A refused index leaves both untouched, so callers should give them a
// value first.
void Kovan_Audio_GetListenerPosition(int32_t index, Kovan_Vector3* position, Kovan_Matrix33* orientation) {
  if (!ValidListener(index)) return;
  RefreshListener(index);
  if (position != nullptr) *position = g_xManager.listeners[index].m_xPosition;
  if (orientation != nullptr) *orientation = g_xManager.listeners[index].m_xOrientation;
}

int32_t Kovan_AudioListener_GetCount() { return g_xManager.listenerCount; }

// Zero is accepted and makes every index invalid. A count outside 0 to 4 is ignored.
void Kovan_AudioListener_SetCount(int32_t count) {
  if (count >= 0 && count <= kKovanAudioListenerCount) g_xManager.listenerCount = count;
}

// Lasts only until the next refresh that gets an answer from a camera, which overwrites it.
void Kovan_AudioListener_SetActive(int32_t index, bool active) {
  if (ValidListener(index)) g_xManager.listeners[index].m_bActive = active ? 1 : 0;
}

void Kovan_AudioListener_FollowCurrentView(int32_t index) {
  if (ValidListener(index)) g_xManager.listeners[index].m_bFollowsCurrentView = 1;
}

void Kovan_AudioListener_SetView(int32_t index, int32_t viewport) {
  if (!ValidListener(index)) return;
  g_xManager.listeners[index].m_iViewport = viewport;
  // Without this the next refresh would put the current viewport back over the one just set.
  g_xManager.listeners[index].m_bFollowsCurrentView = 0;
}

// Holds for a listener no camera answers for; otherwise the next query replaces both values.
void Kovan_AudioListener_Set(int32_t index, const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  if (!ValidListener(index)) return;
  g_xManager.listeners[index].m_xPosition = position;
  g_xManager.listeners[index].m_xOrientation = orientation;
}

void Kovan_AudioListener_SetIgnoredEntity(uint32_t id, int32_t index) {
  if (ValidListener(index)) g_xManager.listeners[index].m_uIgnoredEntity = id;
}

uint32_t Kovan_AudioListener_GetIgnoredEntity(int32_t index) {
  return ValidListener(index) ? g_xManager.listeners[index].m_uIgnoredEntity : 0;
}

Kovan_Vector3 Kovan_Audio_GetListenerMotionCurrent() { return g_xManager.motionCurrent; }

Kovan_Vector3 Kovan_Audio_GetListenerMotionPrevious() { return g_xManager.motionPrevious; }

// The total counts calls while the bits count ids. Call Kovan_Audio_ClearSpeakers before
// describing a device anew.
void Kovan_Audio_AddSpeaker(int32_t id) {
  if (id < 0 || id >= kKovanSpeakerCount) return;
  ++g_xManager.speakerTotal;
  g_xManager.speakerBits |= 1u << id;
}

bool Kovan_Audio_HasSpeaker(int32_t id) {
  return id >= 0 && id < kKovanSpeakerCount && (g_xManager.speakerBits & (1u << id)) != 0;
}

int32_t Kovan_Audio_GetSpeakerTotal() { return g_xManager.speakerTotal; }

// The wider pair applies only at a total of exactly two: id 0 is then 60 degrees left of front,
// and 45 degrees with six speakers.
Kovan_Vector2 Kovan_Audio_GetSpeakerDirection(int32_t id) {
  if (id < 0 || id >= kKovanSpeakerCount) return {};
  if (g_xManager.speakerTotal == 2 && id == 0) return kStereoFrontLeft;
  if (g_xManager.speakerTotal == 2 && id == 1) return kStereoFrontRight;
  return kSpeakerDirections[id];
}

// Takes a bit number, not a mask: 8 gives speaker 6, straight behind. From 11 up the result is an
// id that the other speaker functions refuse.
int32_t Kovan_Audio_SpeakerFromChannelBit(uint32_t bit) {
  return bit < 11 ? kChannelBitSpeakers[bit] : kKovanSpeakerNone;
}

void Kovan_Audio_ClearSpeakers() {
  g_xManager.speakerTotal = 0;
  g_xManager.speakerBits = 0;
}

bool Kovan_Audio_IsOcclusionUpdateAllowed() { return g_xManager.occlusionAllowed; }

uint32_t Kovan_Audio_GetOcclusionPass() { return g_xManager.occlusionPass; }

float Kovan_Audio_GetOcclusionBudget() { return g_xManager.occlusionBudget; }

void Kovan_Audio_SetOcclusionBudget(float seconds) { g_xManager.occlusionBudget = seconds; }
