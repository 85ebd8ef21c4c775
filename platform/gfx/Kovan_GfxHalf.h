#pragma once
// Half-precision floats (IEEE 754 binary16), the channels of an A16B16G16R16F texel: red,
// green, blue, alpha in that order, two little-endian bytes each. Targets store what a pixel
// routine writes rounded to nearest (ties to even), as the hardware's conversion does.

#include <cstdint>

#include "platform/gfx/Kovan_GfxVector.h"

uint16_t Kovan_Gfx_FloatToHalf(float value);
float Kovan_Gfx_HalfToFloat(uint16_t half);

inline constexpr uint32_t kKovanGfxHalfTexelBytes = 8;

// The four channels of the texel at `texel`.
void Kovan_Gfx_ReadHalfTexel(const uint8_t* texel, float rgba[4]);
// Writes four channels into the texel at `texel`.
void Kovan_Gfx_WriteHalfTexel(uint8_t* texel, const float rgba[4]);
// The texel as an A8R8G8B8 word, each channel clamped to 0..1 and rounded to the nearest
// 255th (NaN as 0), as the 8-bit samplers read it.
uint32_t Kovan_Gfx_HalfTexelWord(const uint8_t* texel);

// ---- Four halves side by side, for the rasteriser's four-wide paths: each lane gives what
// the one-value conversions above give, bit for bit.

// The floats of four halves (each in the low 16 bits of its lane).
[[gnu::always_inline]] inline V4 Kovan_Gfx_HalvesToFloats(U4 halves) {
  const U4 sign = (halves & 0x8000u) << 16;
  const U4 magnitude = halves & 0x7FFFu;
  const U4 mantissa = halves & 0x3FFu;
  // Rebiased from 15 to 127; the subnormal halves are their mantissa's 2^-24 steps, which
  // float arithmetic gives exactly.
  const U4 normal = sign | ((magnitude << 13) + (112u << 23));
  const V4 subnormalValue = __builtin_convertvector(VectorBits<M4>(mantissa), V4) * (1.0f / 16777216.0f);
  const U4 subnormal = sign | VectorBits<U4>(subnormalValue);
  const U4 special = sign | 0x7F800000u | (mantissa << 13);  // infinity and NaN
  U4 bits = magnitude < 0x0400u ? subnormal : normal;
  bits = magnitude >= 0x7C00u ? special : bits;
  return VectorBits<V4>(bits);
}

// Four floats as the nearest halves (ties to even), each in the low 16 bits of its lane.
[[gnu::always_inline]] inline U4 Kovan_Gfx_FloatsToHalves(V4 values) {
  const U4 bits = VectorBits<U4>(values);
  const U4 sign = (bits >> 16) & 0x8000u;
  const U4 magnitude = bits & 0x7FFFFFFFu;
  const U4 infinity = sign | 0x7C00u;
  const M4 isNaN = magnitude > 0x7F800000u;
  const U4 special = infinity | (VectorBits<U4>(isNaN) & 0x200u);
  // The subnormal rounding of the one-value conversion, on the lanes that take it alone (the
  // others add 0.5 to 0), so that no lane's addition can raise a float exception.
  const M4 isSubnormal = magnitude < 0x38800000u;
  const U4 small = magnitude & VectorBits<U4>(isSubnormal);
  const V4 shifted = VectorBits<V4>(small) + 0.5f;
  const U4 subnormal = sign | (VectorBits<U4>(shifted) - 0x3F000000u);
  const U4 normal = sign | ((magnitude - (112u << 23) + 0xFFFu + ((magnitude >> 13) & 1u)) >> 13);
  U4 half = isSubnormal ? subnormal : normal;
  half = magnitude >= 0x477FF000u ? infinity : half;
  half = magnitude >= 0x7F800000u ? special : half;
  return half;
}

// The four channels of the texel at `texel` (red, green, blue, alpha).
[[gnu::always_inline]] inline V4 Kovan_Gfx_HalfTexelFloats(const uint8_t* texel) {
  uint32_t words[2];
  __builtin_memcpy(words, texel, sizeof(words));
  const U4 halves = {words[0] & 0xFFFFu, words[0] >> 16, words[1] & 0xFFFFu, words[1] >> 16};
  return Kovan_Gfx_HalvesToFloats(halves);
}
