#pragma once
// The bloom of the full-screen effects through the "FSFX_SM30_Bloom" effect: the bright parts
// of the picture extracted into a half-size target, blurred there in ping-pong passes
// (optionally with last frame's bloom faded in) and added back to the picture, or put in its
// place. The pair of half-size targets stays in use from the first bloom until the engine
// reset or shutdown. The arithmetic is in docs/FullScreenEffects.md.
//
// Main thread only.

#include <cstdint>

#include "platform/gfx/Kovan_D3D9Device.h"

// Forgets the half-size pair (no longer in use); the next bloom acquires it again and does
// not accumulate that frame.
void Kovan_PC_Fsfx_ReleaseBloomTargets();

// Where last frame's half-size bloom is read relative to the picture's coordinates during the
// extraction: half a texel of the target less half a pixel of the back buffer, each axis by
// its own size.
struct Kovan_PC_FsfxUVOffset {
  float u;
  float v;
};
Kovan_PC_FsfxUVOffset Kovan_PC_Fsfx_SecondaryUVOffset(int32_t targetWidth, int32_t targetHeight,
                                                      int32_t backBufferWidth, int32_t backBufferHeight);

// The blurred half-size copy of the picture that the depth of field blends in, made with the
// bloom's effect in a pair of targets of its own (kept until shutdown).
struct Kovan_PC_FsfxBlurSettings {
  int32_t iterations = 0;
  float width = 0.0f;
  float saturation = 1.0f;  // below 1 the copy is desaturated towards grey
  bool nearField = false;   // the copy's alpha: 1 up to focalNear falling to 0 at focalFar
  float focalNear = 0.0f;
  float focalFar = 0.0f;
  float nearFieldScale = 1.0f;  // the blur passes' alpha factor with the near field
};
// Nothing when its targets or the bloom's effect are missing.
void Kovan_PC_Fsfx_BlurScene(const Kovan_PC_FsfxBlurSettings& settings);
// The latest blur, null before the first.
IDirect3DBaseTexture9* Kovan_PC_Fsfx_GetBlurResult();

void Kovan_PC_Fsfx_InstallBloomPass();
void Kovan_PC_Fsfx_RemoveBloomPass();
