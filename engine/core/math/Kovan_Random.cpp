#include "engine/core/math/Kovan_Random.h"

#include <unistd.h>

#include <cmath>
#include <ctime>

#include "engine/core/math/Kovan_Scalar.h"

namespace {

constexpr float kOutputToUnit = 1.0f / 2147483648.0f;  // 2^-31
// The largest float below 1.
constexpr float kBelowOne = 0.99999994f;

Kovan_Random g_random;

// The second deviate of the last polar-method pair, shared by every generator.
bool g_hasCachedGaussian = false;
float g_cachedGaussian = 0.0f;

// Every prime from 2 to 251, then a few larger ones for longer sequences; 0 ends it.
constexpr int32_t kSequencePrimes[] = {2,   3,   5,   7,    11,   13,   17,   19,   23,    29,  31,  37,  41,
                                       43,  47,  53,  59,   61,   67,   71,   73,   79,    83,  89,  97,  101,
                                       103, 107, 109, 113,  127,  131,  137,  139,  149,   151, 157, 163, 167,
                                       173, 179, 181, 191,  193,  197,  199,  211,  223,   227, 229, 233, 239,
                                       241, 251, 509, 1009, 2099, 5003, 7411, 9901, 13001, 0};

// A 31-bit output as a float in [0, 1). The conversion to float rounds the top 64
// outputs up to 2^31, which would give exactly 1; those are kept just below it.
float UnitFromOutput(uint32_t output) {
  const float unit = static_cast<float>(output) * kOutputToUnit;
  return unit < 1.0f ? unit : kBelowOne;
}

float Lerp(float from, float to, float u) { return from + u * (to - from); }

// A unit vector perpendicular to the unit vector d, built from its two larger
// components; kept as it is when zero.
Kovan_Vector3 PerpendicularTo(const Kovan_Vector3& d) {
  const float ax = std::fabs(d.x);
  const float ay = std::fabs(d.y);
  const float az = std::fabs(d.z);
  Kovan_Vector3 p;
  if (ax > ay) {
    p = ay > az ? Kovan_Vector3{d.y, -d.x, 0.0f} : Kovan_Vector3{-d.z, 0.0f, d.x};
  } else {
    p = ax > az ? Kovan_Vector3{d.y, -d.x, 0.0f} : Kovan_Vector3{0.0f, d.z, -d.y};
  }
  p.Normalise();
  return p;
}

Kovan_Vector2 Normalised(const Kovan_Vector2& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  if (length == 0.0f) return v;
  return {v.x / length, v.y / length};
}

// The smallest table prime that is at least n (2 for n <= 2); the 0 that ends the
// table when n is beyond the largest prime.
const int32_t* ModulusFor(int32_t n) {
  if (n <= 2) return &kSequencePrimes[0];
  const int32_t* prime = &kSequencePrimes[1];
  while (*prime != 0 && *prime < n) ++prime;
  return prime;
}

}  // namespace

void Kovan_Random::Seed(uint32_t seed) {
  s1_ = seed;
  s0_ = ~seed;
}

uint32_t Kovan_Random::Step() {
  // The shift of s0 as a signed word copies its top bit down (sign extension).
  const uint32_t high = static_cast<uint32_t>(static_cast<int32_t>(s0_) >> 16);
  const uint32_t d = high + (s0_ << 16) + s1_;
  s0_ = d;
  s1_ += d;
  return d;
}

float Kovan_Random::NextUnit() { return UnitFromOutput(Next()); }

float Kovan_Random::InRange(float a, float b) { return Lerp(a, b, NextUnit()); }

float Kovan_Random::NextGaussian() {
  if (g_hasCachedGaussian) {
    g_hasCachedGaussian = false;
    return g_cachedGaussian;
  }
  float x;
  float y;
  float s;
  do {
    x = 2.0f * NextUnit() - 1.0f;
    y = 2.0f * NextUnit() - 1.0f;
    s = x * x + y * y;
  } while (!(s > 0.0f && s < 1.0f));
  const float logS = static_cast<float>(std::log(static_cast<double>(s)));
  const float f = std::sqrt(-2.0f * logS / s);
  g_cachedGaussian = f * y;
  g_hasCachedGaussian = true;
  return f * x;
}

Kovan_Random& Kovan_Random_Global() { return g_random; }

void Kovan_Random_SeedGlobalFromProcess() {
  const uint32_t pid = static_cast<uint32_t>(getpid());
  const uint32_t now = static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)));
  g_random.Seed(pid ^ now);
}

void Kovan_Random_ResetGlobal() {
  g_random = Kovan_Random();
  g_hasCachedGaussian = false;
  g_cachedGaussian = 0.0f;
}

float Kovan_Random_UnitFloat() { return g_random.NextUnit(); }

float Kovan_Random_FloatInRange(float min, float max) { return g_random.InRange(min, max); }

int32_t Kovan_Random_IntInRange(int32_t a, int32_t b) {
  const uint32_t output = g_random.Next();
  const int32_t high = a > b ? a : b;
  // Unsigned arithmetic: the span of the widest range, 2^32 values, wraps to 0, and
  // then every output is already in range (a modulo by 0 would be undefined).
  const uint32_t span = static_cast<uint32_t>(high) - static_cast<uint32_t>(a) + 1u;
  const uint32_t offset = span == 0 ? output : output % span;
  return static_cast<int32_t>(static_cast<uint32_t>(a) + offset);
}

Kovan_Vector2 Kovan_Random_UnitVector2(Kovan_Random& generator) {
  float x;
  float y;
  float lengthSquared;
  do {
    x = 2.0f * generator.NextUnit() - 1.0f;
    y = 2.0f * generator.NextUnit() - 1.0f;
    lengthSquared = x * x + y * y;
  } while (!(lengthSquared >= 0.01f && lengthSquared <= 1.0f));
  const float length = std::sqrt(lengthSquared);
  return {x / length, y / length};
}

Kovan_Vector3 Kovan_Random_DirectionInCone(const Kovan_Vector3& direction, float outerAngle,
                                           float innerAngle) {
  Kovan_Vector3 d = direction;
  d.Normalise();
  if (innerAngle > outerAngle) return d;
  const Kovan_Vector3 p = PerpendicularTo(d);
  const Kovan_Vector2 r = Kovan_Random_UnitVector2(g_random);
  const float cosOuter = std::cos(outerAngle);
  const float c = Kovan_Math_Clamp(Lerp(cosOuter, std::cos(innerAngle), g_random.NextUnit()), -1.0f, 1.0f);
  return d * c + (p * r.x + Kovan_Cross(d, p) * r.y) * std::sqrt(1.0f - c * c);
}

Kovan_Vector3 Kovan_Random_VectorInCone(const Kovan_Vector3& direction, float outerAngle, float innerAngle,
                                        float maxLength, float minLength) {
  const float length = Lerp(minLength, maxLength, g_random.NextUnit());
  return Kovan_Random_DirectionInCone(direction, outerAngle, innerAngle) * length;
}

Kovan_Vector2 Kovan_Random_RotateVector2(const Kovan_Vector2& vector, float angleA, float angleB) {
  if (vector.x * vector.x + vector.y * vector.y < 1e-6f) return vector;
  const float c = std::cos(Lerp(angleB, angleA, g_random.NextUnit()));
  // The sine's sign comes from the top bit of the raw step.
  const bool positive = (g_random.Step() & 0x80000000u) != 0;
  const float s = positive ? std::sqrt(1.0f - c * c) : -std::sqrt(1.0f - c * c);
  return Normalised({vector.x * c - vector.y * s, vector.y * c + vector.x * s});
}

Kovan_Vector2 Kovan_Random_RotateVector2Scaled(const Kovan_Vector2& vector, float angleA, float angleB,
                                               float maxLength, float minLength) {
  const float length = Lerp(minLength, maxLength, g_random.NextUnit());
  const Kovan_Vector2 turned = Kovan_Random_RotateVector2(vector, angleA, angleB);
  return {turned.x * length, turned.y * length};
}

Kovan_RandomSequence::Kovan_RandomSequence(int32_t n) : n_(n) { Restart(); }

void Kovan_RandomSequence::Restart() {
  const uint32_t r1 = g_random.Next();
  const uint32_t r2 = g_random.Next();
  const uint32_t r3 = g_random.Next();
  const uint32_t n = static_cast<uint32_t>(n_);
  const uint32_t stride = n * (n * (r1 % 13 + 1) + r2 % 7 + 1) + r3 % 5 + 1;
  stride_ = static_cast<int32_t>(stride & 0x3FFFFFFFu);
  NewStart();
  modulus_ = ModulusFor(n_);
  if (*modulus_ != 0 && stride_ % *modulus_ == 0) ++stride_;
}

void Kovan_RandomSequence::NewStart() {
  current_ = static_cast<int32_t>(g_random.Next() % static_cast<uint32_t>(n_ > 1 ? n_ : 1));
  steps_ = 0;
}

int32_t Kovan_RandomSequence::Next() {
  const int32_t modulus = *modulus_;
  // Without a modulus (n beyond the table) there is no permutation to walk.
  if (modulus == 0) return -1;
  int32_t value = current_;
  do {
    if (steps_ == modulus) return -1;
    ++steps_;
    value = (value + stride_) % modulus;
  } while (value >= n_);
  current_ = value;
  return value;
}
