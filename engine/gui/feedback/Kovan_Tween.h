#pragma once
// Tweens: value curves over time, each a chain of eased segments that run at a rate for
// a number of passes. They are the motor curves of force feedback: a preset names one
// tween per motor, and each playing effect advances one track per tween every frame.
// Tweens and segments live in pools that only the force feedback's reset and shutdown
// empty; nothing frees one tween. Main thread only.

#include <cstdint>

struct Kovan_Tween_Segment {
  int32_t curve = 0;       // 1 linear, 2 quadratic, 3 sine, 4 raised cosine; else constant 1
  int32_t curveFlags = 0;  // bit 0: t becomes 1 - t; bit 1: the result becomes 1 - result
  float endValue = 0.0f;
  float startValue = 0.0f;
  float rate = 0.0f;        // passes per second
  int32_t repeatCount = 0;  // passes before the next segment; 0 repeats for ever
  Kovan_Tween_Segment* next = nullptr;
};

struct Kovan_Tween {
  float rateMultiplier = 1.0f;
  Kovan_Tween_Segment* firstSegment = nullptr;
};

inline constexpr int32_t kKovanTweenCurveReverse = 1;
inline constexpr int32_t kKovanTweenCurveInvert = 2;

// Where a player stands in one tween.
struct Kovan_TweenTrack {
  float phase = 0.0f;  // position within the current pass, below 1 while running
  int32_t passesLeft = 0;
  Kovan_Tween_Segment* segment = nullptr;
};

// How a player maps and speeds its tracks.
struct Kovan_TweenOutput {
  float minimum = 0.0f;
  float maximum = 1.0f;
  float rateScale = 1.0f;
};

// Hands the input layer its tween service (the pads' built-in patterns are tweens); the
// GUI's start installs it.
void Kovan_Tween_InstallInputService();

// The pools; Create is made ready again after a Destroy.
void Kovan_Tween_CreatePools();
void Kovan_Tween_ClearPools();
void Kovan_Tween_DestroyPools();

// A tween of one segment; -1 when the pools cannot give a record.
int32_t Kovan_Tween_Create(int32_t curve, int32_t curveFlags, float endValue, float startValue, float rate,
                           int32_t repeatCount);
// Appends a segment to the end of the tween's chain; nothing for a handle naming no tween
// (no segment is taken) or when no segment can be allocated.
void Kovan_Tween_AddSegment(int32_t tween, int32_t curve, int32_t curveFlags, float endValue, float startValue,
                            float rate, int32_t repeatCount);
// Null for -1 or a handle not taken.
Kovan_Tween* Kovan_Tween_Find(int32_t tween);

float Kovan_Tween_Ease(float t, int32_t curve, int32_t curveFlags);

// Puts a track at the start of the tween (an empty track for no tween).
void Kovan_Tween_RestartTrack(const Kovan_Tween* tween, Kovan_TweenTrack* track);
// Advances the track by dt seconds and gives its output level, or, once the tween has
// ended, minus the seconds of dt it did not use.
float Kovan_Tween_AdvanceTrack(const Kovan_Tween& tween, const Kovan_TweenOutput& output, float dt,
                               Kovan_TweenTrack* track);
