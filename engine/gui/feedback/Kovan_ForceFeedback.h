#pragma once
// Force feedback: presets (one tween per pad motor) played by global players, which
// shake the pad wherever they are, and positional players, whose strength falls off
// with the listener entity's distance between an inner and an outer radius. Every frame
// each player advances its two tracks and adds them to two motor levels, which are
// scaled, clamped to 0..1 and sent to the pads by the input layer. One controller is
// supported (index 0). Main thread only; every failure is silent (-1 handles).

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

struct Kovan_Tween;

// Game code may pass any record that starts with these two pointers.
struct Kovan_ForceFeedback_Preset {
  Kovan_Tween* motors[2] = {nullptr, nullptr};
};

inline constexpr uint32_t kKovanForceFeedbackNoListener = 999;

// The pools, the pads and their built-in presets; the listener set to none.
void Kovan_ForceFeedback_Init();
// Stops everything, empties every pool and rebuilds the pads' built-in presets.
void Kovan_ForceFeedback_Reset();
void Kovan_ForceFeedback_Shutdown();
bool Kovan_ForceFeedback_IsInitialised();

// The pads' built-in presets 1..4; null for another number or before Init.
const Kovan_ForceFeedback_Preset* Kovan_ForceFeedback_GetBuiltinPreset(int32_t pattern);

// Only controller 0 has a listener: other indices are ignored.
void Kovan_ForceFeedback_SetListener(int32_t controller, uint32_t listenerGuid);
void Kovan_ForceFeedback_ClearListener(int32_t controller);

// Plays: 1 = once, n > 1 = n times, below 0 = for ever, 0 = never runs. A global play
// needs a controller count of exactly 1.
int32_t Kovan_ForceFeedback_Play(const Kovan_ForceFeedback_Preset* preset, int32_t controllerCount, int32_t plays,
                                 float maximum, float minimum, float rateScale, bool paused);
int32_t Kovan_ForceFeedback_PlayAt(const Kovan_ForceFeedback_Preset* preset, const Kovan_Vector3& position,
                                   float outerRadius, float innerRadius, int32_t plays, float maximum, float minimum,
                                   float rateScale, bool paused);
bool Kovan_ForceFeedback_IsPlaying(int32_t player);
bool Kovan_ForceFeedback_IsPlayingAt(int32_t player);
void Kovan_ForceFeedback_Stop(int32_t player);
void Kovan_ForceFeedback_StopAt(int32_t player);
void Kovan_ForceFeedback_PauseAt(int32_t player);
void Kovan_ForceFeedback_ResumeAt(int32_t player);
void Kovan_ForceFeedback_StopAll();

// The frame's step on the real frame time.
void Kovan_ForceFeedback_Update();
// The same step on a given time, for tests and benchmarks.
void Kovan_ForceFeedback_UpdateBy(float dt);
// The two motor levels last sent.
void Kovan_ForceFeedback_GetMotorLevels(float* first, float* second);
