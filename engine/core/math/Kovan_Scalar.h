#pragma once
// Scalar helpers shared by the vector, matrix and curve code.

constexpr float kKovanPi = 3.14159265f;
constexpr float kKovanTwoPi = 6.28318531f;

inline float Kovan_Math_Max(float a, float b) { return a > b ? a : b; }
inline float Kovan_Math_Min(float a, float b) { return a < b ? a : b; }

// The lower bound is applied before the upper, so an inverted range yields `high`.
inline float Kovan_Math_Clamp(float value, float low, float high) {
  return Kovan_Math_Min(Kovan_Math_Max(value, low), high);
}

// 1, -1, or 0 for zero (and for not-a-number).
inline float Kovan_Math_Sign(float value) {
  if (value > 0.0f) return 1.0f;
  if (value < 0.0f) return -1.0f;
  return 0.0f;
}

// Raises each of `count` components (1..4) to at least the matching minimum.
void Kovan_Math_ClampBelow(float* values, const float* minimums, int count);
// Lowers each of `count` components (1..4) to at most the matching maximum.
void Kovan_Math_ClampAbove(float* values, const float* maximums, int count);
