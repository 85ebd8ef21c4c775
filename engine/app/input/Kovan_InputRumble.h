#pragma once
// Pad rumble for the GUI's rumble manager: two motor strengths (0..1; the first drives
// the low-frequency motor and the device-input force effect, the second the
// high-frequency motor) sent to every rumble-capable XInput user and to the active
// device-input pad, and the four rumble patterns the manager plays, each a pair of
// tween curves (first motor, second motor). The tweens are made by the tween service
// that the GUI installs; without it the patterns have no tweens. Main thread only.

#include <cstdint>

inline constexpr int32_t kKovanRumblePatterns = 4;
inline constexpr int32_t kKovanRumbleMaxSegments = 3;
inline constexpr int32_t kKovanRumbleNoTween = -1;

// One tween segment: (curve, curve flags, end value, start value, rate, repeat count).
struct Kovan_RumbleSegment {
  int32_t curve = 0;
  int32_t curveFlags = 0;
  float endValue = 0.0f;
  float startValue = 0.0f;
  float rate = 0.0f;
  int32_t repeatCount = 0;
};

struct Kovan_RumbleCurve {
  int32_t segmentCount = 0;  // 0: this motor has no curve
  Kovan_RumbleSegment segments[kKovanRumbleMaxSegments];
};

struct Kovan_RumblePattern {
  Kovan_RumbleCurve motors[2];
  int32_t tweens[2] = {kKovanRumbleNoTween, kKovanRumbleNoTween};
};

// The GUI's tween service: create answers a handle or -1; append adds a segment.
struct Kovan_TweenService {
  int32_t (*create)(const Kovan_RumbleSegment& first) = nullptr;
  void (*append)(int32_t tween, const Kovan_RumbleSegment& segment) = nullptr;
};
void Kovan_Input_SetTweenService(const Kovan_TweenService& service);

// Pattern 1..4; null for another number.
const Kovan_RumblePattern* Kovan_Input_GetRumblePattern(int32_t pattern);

// Strengths are kept to 0..1.
void Kovan_Input_SetRumbleStrengths(float first, float second);
bool Kovan_Input_IsRumbleCapable(int32_t user);

void Kovan_Input_InitRumble();
void Kovan_Input_ApplyRumble();
void Kovan_Input_StopRumble();
void Kovan_Input_ShutdownRumble();
void Kovan_Input_RestartRumble();
// Stops and releases the force effect; the active pad calls it before its device goes.
void Kovan_Input_ReleaseRumbleEffect();
