#pragma once
// The screen glow's settings: a tint colour (kept for whoever reads it back; the glow
// draw itself uses only the strength) and the strength with which the blurred bright
// parts of the scene are screen-blended back. The weather chunk sets them per level and
// the full-screen effects save, set and restore them around their own glow. Main thread.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

// Each channel is kept in 1/255 steps (rounded to the nearest byte); alpha is ignored.
void Kovan_ScreenTint_SetColour(float red, float green, float blue, float alpha);
// The channels as given, unrounded.
void Kovan_ScreenTint_SetColourRaw(float red, float green, float blue);
// (red, green, blue, 1).
Kovan_Vector4 Kovan_ScreenTint_GetColour();
void Kovan_ScreenTint_SetStrength(float strength);
float Kovan_ScreenTint_GetStrength();
// Back to the start-up settings: grey 0.5 and strength 0.605.
void Kovan_ScreenTint_Restore();

// Below this strength no glow is drawn.
inline constexpr float kKovanGlowLeastStrength = 1e-4f;
// The texture factor byte of the glow's composite for a strength (doubled by the
// modulate-2x stage): strength x 192, clamped to a byte.
uint8_t Kovan_ScreenGlow_TextureFactor(float strength);
