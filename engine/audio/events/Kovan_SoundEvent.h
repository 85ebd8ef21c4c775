#pragma once
// Playing sound events: 256 instances named by their index (the handle, -1 none), 128
// playing nodes shared by all of them, and a table counting running instances per key
// (the event's group hash, else its name hash) for the instance limits. Everything runs
// on the main thread inside the audio update.

#include <cstdint>

#include "engine/audio/events/Kovan_SoundEventDefs.h"
#include "engine/core/Kovan_NoEntity.h"
#include "engine/core/math/Kovan_Vector.h"

struct Kovan_Phonon;

inline constexpr int32_t kKovanSoundEventInstances = 256;
inline constexpr int32_t kKovanSoundEventNodes = 128;
inline constexpr int32_t kKovanSoundEventCountEntries = 64;

// Called for every play from an entity (guid not 999), whether or not the chance passed.
using Kovan_SoundEvent_HookFunction = void (*)(uint32_t sourceGuid, const Kovan_Vector3* position,
                                               uint32_t aiStimulus, float maxDistance);
extern Kovan_SoundEvent_HookFunction Kovan_SoundEvent_Hook;

// Plays the event; a given handle always receives the new index or -1.
void Kovan_SoundEvent_Play(Kovan_SoundEvent* event, int32_t* handle, const Kovan_Vector3* position,
                           float volumeScale, uint32_t sourceGuid);
// Fade time above 0 fades the instance out first; the handle becomes -1. Returns -1
// when the handle already was -1.
int32_t Kovan_SoundEvent_Stop(int32_t* handle, float fadeTime);
// A phonon's instance, taken and kept without starting anything; -1 when the phonon or
// its event is null or no instance is free.
int32_t Kovan_SoundEvent_ReserveHandle(const Kovan_Phonon* phonon);
// Starts the phonon's event afresh on its reserved instance at the phonon's position, its
// voices shaped by the phonon's box and mute zone; nothing when the chance fails or the
// event's key is at its limit (a phonon steals from nobody). Never range-gated.
void Kovan_SoundEvent_RestartForPhonon(int32_t handle, const Kovan_Phonon* phonon);
void Kovan_SoundEvent_Release(int32_t* handle);
bool Kovan_SoundEvent_IsPlaying(int32_t handle);
bool Kovan_SoundEvent_IsLooping(int32_t handle);
void Kovan_SoundEvent_SetPosition(int32_t handle, const Kovan_Vector3& position);
void Kovan_SoundEvent_SetVolume(int32_t handle, float scale);
float Kovan_SoundEvent_GetVolume(int32_t handle);
void Kovan_SoundEvent_SetPitch(int32_t handle, float scale);
float Kovan_SoundEvent_GetPitch(int32_t handle);

void Kovan_SoundEvent_Init();
void Kovan_SoundEvent_UpdateAll();
void Kovan_SoundEvent_StopAll();
void Kovan_SoundEvent_Shutdown();
// After the voice pools were emptied by a reset: held instances drop the voice handles
// their nodes kept, so that they never stop a voice that later takes the same handle.
void Kovan_SoundEvent_ForgetVoices();

// For tests and benchmarks: instances taken, voices their nodes hold, free nodes.
int32_t Kovan_SoundEvent_GetTakenCount();
int32_t Kovan_SoundEvent_GetVoiceCount(int32_t handle);
int32_t Kovan_SoundEvent_GetFreeNodeCount();
// The first voice handle of an instance (-1 none).
int32_t Kovan_SoundEvent_GetFirstVoice(int32_t handle);
