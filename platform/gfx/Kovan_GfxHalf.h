#pragma once
// Half-precision floats (IEEE 754 binary16), the channels of an A16B16G16R16F texel: red,
// green, blue, alpha in that order, two little-endian bytes each. Targets store what a pixel
// routine writes rounded to nearest (ties to even), as the hardware's conversion does.

#include <cstdint>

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
