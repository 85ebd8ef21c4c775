#pragma once
// The screen glow's draw: the finished scene's bright parts extracted at 128 x 128 through a
// tone curve, blurred across and then down, and screen-blended back over the picture with
// the screen tint's strength as the weight. Its two targets and quad buffer follow the
// device (released when it is lost, made again when it is reset). Main thread only.

#include <cstdint>

struct IDirect3DTexture9;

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
// kKovanGlowLeastStrength; every state it changes comes back afterwards.
void Kovan_ScreenGlow_Render();

// The blurred bright parts the last draw composited (tests read them back).
IDirect3DTexture9* Kovan_ScreenGlow_GetResult();
