#pragma once
// The range quantisation of the effects' network messages (collision effects and decal
// placements): b bits give n = 2^b levels; 0 and n - 1 hold the ends, the levels between
// split the range evenly and read back at their middles.

#include <cstdint>

uint32_t Kovan_Net_QuantiseRange(float value, float minimum, float maximum, uint32_t bits);
float Kovan_Net_DequantiseRange(uint32_t level, float minimum, float maximum, uint32_t bits);
