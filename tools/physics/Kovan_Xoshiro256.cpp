/*
 * Expands one 64-bit seed into four state words and draws repeatable numbers from them.
 */
#include "tools/physics/Kovan_Xoshiro256.h"

namespace {

uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

uint64_t SplitMix64(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

Kovan_Xoshiro256::Kovan_Xoshiro256(uint64_t seed) {
  // SplitMix64 advances the local seed and mixes it one-to-one, so the four words differ and the
  // state is never all zero, which Next could not leave.
  for (uint64_t& word : m_auState) word = SplitMix64(seed);
}

uint64_t Kovan_Xoshiro256::Next() {
  const uint64_t result = RotateLeft(m_auState[1] * 5, 7) * 9;
  const uint64_t t = m_auState[1] << 17;
  m_auState[2] ^= m_auState[0];
  m_auState[3] ^= m_auState[1];
  m_auState[1] ^= m_auState[2];
  m_auState[0] ^= m_auState[3];
  m_auState[2] ^= t;
  m_auState[3] = RotateLeft(m_auState[3], 45);
  return result;
}

// 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, still below 1.
float Kovan_Xoshiro256::NextUnit() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }
