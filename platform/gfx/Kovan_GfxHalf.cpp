#include "platform/gfx/Kovan_GfxHalf.h"

#include <bit>
#include <cstring>

namespace {

uint32_t BitsOf(float value) { return std::bit_cast<uint32_t>(value); }
float FloatOf(uint32_t bits) { return std::bit_cast<float>(bits); }

}  // namespace

uint16_t Kovan_Gfx_FloatToHalf(float value) {
  const uint32_t bits = BitsOf(value);
  const auto sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
  const uint32_t magnitude = bits & 0x7FFFFFFFu;
  if (magnitude >= 0x7F800000u)  // infinity stays infinity, NaN stays a quiet NaN
    return static_cast<uint16_t>(sign | 0x7C00u | (magnitude > 0x7F800000u ? 0x200u : 0u));
  if (magnitude >= 0x477FF000u) return static_cast<uint16_t>(sign | 0x7C00u);  // rounds past 65504
  if (magnitude < 0x38800000u) {
    // Below the smallest normal half: the subnormal step is 2^-24, so adding 0.5 lets the
    // float addition round the value to that step (ties to even) in its low mantissa bits.
    const uint32_t rounded = BitsOf(FloatOf(magnitude) + 0.5f) - BitsOf(0.5f);
    return static_cast<uint16_t>(sign | rounded);
  }
  // Rebias the exponent (127 to 15) and drop 13 mantissa bits, rounding to nearest even; a
  // carry out of the mantissa moves into the exponent, as it should.
  const uint32_t oddLast = (magnitude >> 13) & 1u;
  const uint32_t rebiased = magnitude - (112u << 23) + 0xFFFu + oddLast;
  return static_cast<uint16_t>(sign | (rebiased >> 13));
}

namespace {

float ConvertHalf(uint16_t half) {
  const uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
  const uint32_t exponent = (half >> 10) & 0x1Fu;
  const uint32_t mantissa = half & 0x3FFu;
  if (exponent == 0x1Fu) return FloatOf(sign | 0x7F800000u | (mantissa << 13));
  if (exponent == 0) {
    const float subnormal = static_cast<float>(mantissa) * (1.0f / 16777216.0f);
    return sign != 0 ? -subnormal : subnormal;
  }
  return FloatOf(sign | ((exponent + 112u) << 23) | (mantissa << 13));
}

// Every half's 8-bit level, made once: an 8-bit reader of a half-float level converts each
// of its texels.
struct LevelTable {
  uint8_t levels[65536];
  LevelTable() {
    for (uint32_t h = 0; h < 65536; ++h) {
      const float value = ConvertHalf(static_cast<uint16_t>(h));
      const float unit = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
      levels[h] = static_cast<uint8_t>(unit * 255.0f + 0.5f);
    }
  }
};

// Made before main (nothing converts halves while statics are made), so that a lookup
// checks no guard.
const LevelTable g_xLevels;

uint16_t HalfAt(const uint8_t* texel, int channel) {
  return static_cast<uint16_t>(texel[2 * channel] | (texel[2 * channel + 1] << 8));
}

}  // namespace

float Kovan_Gfx_HalfToFloat(uint16_t half) { return ConvertHalf(half); }

void Kovan_Gfx_ReadHalfTexel(const uint8_t* texel, float rgba[4]) {
  const V4 channels = Kovan_Gfx_HalfTexelFloats(texel);
  std::memcpy(rgba, &channels, sizeof(channels));
}

void Kovan_Gfx_WriteHalfTexel(uint8_t* texel, const float rgba[4]) {
  for (int c = 0; c < 4; ++c) {
    const uint16_t half = Kovan_Gfx_FloatToHalf(rgba[c]);
    texel[2 * c] = static_cast<uint8_t>(half);
    texel[2 * c + 1] = static_cast<uint8_t>(half >> 8);
  }
}

uint32_t Kovan_Gfx_HalfTexelWord(const uint8_t* texel) {
  const uint8_t* levels = g_xLevels.levels;
  return (static_cast<uint32_t>(levels[HalfAt(texel, 3)]) << 24) |
         (static_cast<uint32_t>(levels[HalfAt(texel, 0)]) << 16) |
         (static_cast<uint32_t>(levels[HalfAt(texel, 1)]) << 8) | levels[HalfAt(texel, 2)];
}
