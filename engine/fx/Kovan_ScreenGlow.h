#pragma once
// The screen glow's draw: the finished scene's bright parts extracted at 128 x 128 through a
// tone curve, blurred across and then down, and screen-blended back over the picture with
// the screen tint's strength as the weight. Its two targets are released when the device is
// lost; its reset makes targets and quad again. Main thread only.

#include <cstdint>

#include "engine/render/fsfx/Kovan_PC_FsfxTint.h"

inline constexpr int32_t kKovanGlowSize = 128;

// The targets and the quad buffer (any made before released first); the ready flag follows
// the buffer. The first call also ties the glow to the device's loss and reset.
void Kovan_ScreenGlow_CreateResources();
void Kovan_ScreenGlow_ReleaseTextures();
void Kovan_ScreenGlow_ReleaseBuffer();
// Both releases and the device's callbacks undone.
void Kovan_ScreenGlow_Shutdown();
bool Kovan_ScreenGlow_IsReady();

// Draws the glow onto the current target when ready and the strength is at least
// kKovanGlowLeastStrength. The render targets, filters, blending and stage-0 texture come
// back afterwards; depth test and writes are left at their defaults, alpha test and
// culling off.
void Kovan_ScreenGlow_Render();

// The full-screen effects' table of the screen tint's settings calls, drawing this glow.
Kovan_Fsfx_ScreenTintLink Kovan_ScreenGlow_TintLink();
