#pragma once
// xoshiro256** seeded through SplitMix64: the generator the benchmark scenes and the
// generated test levels are defined with, so that a scene can be rebuilt elsewhere.

#include <cstdint>

class Kovan_Xoshiro256 {
 public:
  explicit Kovan_Xoshiro256(uint64_t seed);
  uint64_t Next();
  // Uniform in [0, 1) from the top 24 bits.
  float NextUnit();
  // Uniform in [low, high).
  float InRange(float low, float high) { return low + NextUnit() * (high - low); }
  // Uniform in [0, count).
  uint32_t Below(uint32_t count) { return static_cast<uint32_t>((Next() >> 32) * count >> 32); }

 private:
  uint64_t m_auState[4];
};
