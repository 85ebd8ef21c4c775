#pragma once
// The engine's pseudo-random numbers: one small two-word generator. A single global
// instance serves the whole program; the order of draws across subsystems decides
// every later value, so the step and the helpers below must stay exactly as they are.
// The global generator has no lock: it is stepped by whichever thread draws.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

class Kovan_Random {
 public:
  // The state the global generator holds until it is seeded.
  static constexpr uint32_t kUnseededS0 = 0xFFFFFFFFu;
  static constexpr uint32_t kUnseededS1 = 0u;

  Kovan_Random() = default;
  Kovan_Random(uint32_t s0, uint32_t s1) : s0_(s0), s1_(s1) {}

  // s1 = seed, s0 = its bitwise complement (a seed of 0 gives the unseeded state).
  void Seed(uint32_t seed);
  uint32_t GetS0() const { return s0_; }
  uint32_t GetS1() const { return s1_; }

  // One step: d = (s0 >> 16, sign-extended) + (s0 << 16) + s1; s0 = d; s1 += d.
  // Returns d itself (some draws look at its top bit).
  uint32_t Step();
  // The 31-bit output of one step: d >> 1.
  uint32_t Next() { return Step() >> 1; }
  // Output x 2^-31, in [0, 1).
  float NextUnit();
  // a + NextUnit() x (b - a).
  float InRange(float a, float b);
  // A normal deviate (mean 0, deviation 1) by the polar method. Pairs are made two at
  // a time; the second value of a pair is cached and shared by every generator.
  float NextGaussian();

 private:
  uint32_t s0_ = kUnseededS0;
  uint32_t s1_ = kUnseededS1;
};

// The global generator.
Kovan_Random& Kovan_Random_Global();
// Seeds the global generator once at engine start: s1 = process id XOR the low 32 bits
// of the current time, s0 = its complement.
void Kovan_Random_SeedGlobalFromProcess();
// Puts the global generator back to its unseeded state and drops the cached normal
// deviate (for tests and restarts).
void Kovan_Random_ResetGlobal();

// One step of the global generator: output x 2^-31, in [0, 1).
float Kovan_Random_UnitFloat();
// One step of the global generator: min + u (max - min).
float Kovan_Random_FloatInRange(float min, float max);
// One step of the global generator: a value from a to max(a, b) inclusive, so b below
// a gives a.
int32_t Kovan_Random_IntInRange(int32_t a, int32_t b);
// A uniformly distributed 2D unit vector drawn from `generator`.
Kovan_Vector2 Kovan_Random_UnitVector2(Kovan_Random& generator);
// A unit vector whose angle from `direction` lies between the two angles (radians);
// the normalised direction itself when `innerAngle` > `outerAngle`.
Kovan_Vector3 Kovan_Random_DirectionInCone(const Kovan_Vector3& direction, float outerAngle,
                                           float innerAngle);
// The same direction scaled by a length between the two lengths (drawn first).
Kovan_Vector3 Kovan_Random_VectorInCone(const Kovan_Vector3& direction, float outerAngle, float innerAngle,
                                        float maxLength, float minLength);
// The 2D vector turned by a random angle between b and a, unit length; a (near) zero
// vector is returned unchanged.
Kovan_Vector2 Kovan_Random_RotateVector2(const Kovan_Vector2& vector, float angleA, float angleB);
// The same scaled by a length between the two lengths (drawn first).
Kovan_Vector2 Kovan_Random_RotateVector2Scaled(const Kovan_Vector2& vector, float angleA, float angleB,
                                               float maxLength, float minLength);

// A random permutation of 0..n-1 without storage: a prime modulus P >= n and a stride
// that is not a multiple of P visit every residue once, skipping those >= n. Draws
// from the global generator. n up to 13001 (the largest prime of the table); a larger
// n has no modulus and yields no values.
class Kovan_RandomSequence {
 public:
  explicit Kovan_RandomSequence(int32_t n);

  // New stride, modulus and start.
  void Restart();
  // Same stride and modulus, a new start.
  void NewStart();
  // The next value of the permutation, or -1 once all n values were returned.
  int32_t Next();

  int32_t GetModulus() const { return *modulus_; }

 private:
  int32_t stride_ = 0;
  int32_t current_ = 0;
  int32_t n_ = 0;
  const int32_t* modulus_ = nullptr;
  int32_t steps_ = 0;
};
