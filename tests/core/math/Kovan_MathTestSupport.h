/*
 * Gives the maths tests component-wise comparisons and rotations to feed them. The random builders
 * take the caller's engine, so a test that seeds it with a constant repeats its own sequence, and
 * each call advances that engine. Functions are inline because several test sources include this
 * header.
 */
#pragma once
// Comparisons and random rotations shared by the maths tests.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"

// EXPECT rather than ASSERT lets one failure report every component that is off. A tolerance of 0
// demands equal values.
inline void ExpectVectorNear(const Kovan_Vector3& actual, const Kovan_Vector3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectVectorNear(const Kovan_Vector4& actual, const Kovan_Vector4& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// The sign counts here: q and -q are the same rotation but fail this comparison, so callers that
// accept either must align the signs first.
inline void ExpectQuaternionNear(const Kovan_Quaternion& actual, const Kovan_Quaternion& expected,
                                 float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// A uniformly distributed unit quaternion: four normal deviates, normalised.
inline Kovan_Quaternion RandomRotation(std::mt19937& engine) {
  std::normal_distribution<float> normal;
  Kovan_Quaternion q{normal(engine), normal(engine), normal(engine), normal(engine)};
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

inline Kovan_Vector3 RandomUnitVector(std::mt19937& engine) {
  std::normal_distribution<float> normal;
  // Braced initialisers run left to right, so the draws reach x, y and z in a fixed order.
  Kovan_Vector3 v{normal(engine), normal(engine), normal(engine)};
  v.Normalise();
  return v;
}

// The rotation of `angle` radians about a unit axis.
inline Kovan_Quaternion AxisRotation(const Kovan_Vector3& axis, float angle) {
  // A unit quaternion holds the half angle: a quarter turn about z gives (0, 0, 0.7071, 0.7071).
  // The axis must have length 1, or the result will not.
  const float s = std::sin(angle / 2.0f);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2.0f)};
}
