#pragma once
// The HUD base of the local player's controlled human in play: made when a human is
// controlled, stepped once a frame with what the human tells (its health against the HUD
// layout's total, its state flags and team), told of damage and healing by the change of
// health between frames and of death when health runs out, and let go with the control.
// Each change of health prints the HUD's health variables, which headless runs read.

#include <cstdint>

// `character` 999: no human is controlled.
void BH_HudPlay_Update(uint32_t character);
// The HUD kept, or null.
class BH_HUD* BH_HudPlay_Get();
