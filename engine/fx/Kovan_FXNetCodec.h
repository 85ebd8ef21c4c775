#pragma once
// The range quantisation of the effects' network messages (collision effects and decal
// placements): b bits give n = 2^b levels; 0 and n - 1 hold the ends, the levels between
// split the range evenly and read back at their middles.

#include <cstdint>
#include <vector>

uint32_t Kovan_Net_QuantiseRange(float value, float minimum, float maximum, uint32_t bits);
float Kovan_Net_DequantiseRange(uint32_t level, float minimum, float maximum, uint32_t bits);

// The payload as engine message `id` to every remote machine of a networked game (the
// dispatcher's route); false when it could not be sent.
bool Kovan_FX_SendToRemoteMachines(uint16_t id, const std::vector<uint8_t>& payload);
