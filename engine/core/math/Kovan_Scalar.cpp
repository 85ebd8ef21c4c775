/*
 * Bounds float arrays in place, one limit per element; a not-a-number value is replaced by its
 * limit.
 */
#include "engine/core/math/Kovan_Scalar.h"

void Kovan_Math_ClampBelow(float* values, const float* minimums, int count) {
  for (int i = 0; i < count; ++i) values[i] = Kovan_Math_Max(values[i], minimums[i]);
}

void Kovan_Math_ClampAbove(float* values, const float* maximums, int count) {
  for (int i = 0; i < count; ++i) values[i] = Kovan_Math_Min(values[i], maximums[i]);
}
