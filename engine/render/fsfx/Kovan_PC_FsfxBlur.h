#pragma once
// The full blur of the full-screen effects: a separable tent filter built on the CPU and
// drawn four taps per quad, horizontally into a pooled full-screen target and vertically
// back onto the picture, the quads of a wide kernel adding up. Up to a radius of 7 texels
// the taps are a texel apart; beyond, two texels apart starting half a texel off centre, so
// linear filtering reads two texels per tap. The arithmetic is in docs/FullScreenEffects.md.
//
// Main thread only.

#include <cstdint>
#include <vector>

struct Kovan_PC_Fsfx_BlurTap {
  float offset = 0.0f;  // texels
  float weight = 0.0f;
};

// The taps (an odd count; the weights sum to 1) and zeroed entries up to a multiple of 4.
struct Kovan_PC_Fsfx_BlurKernel {
  std::vector<Kovan_PC_Fsfx_BlurTap> entries;
  uint32_t taps = 0;

  uint32_t Groups() const { return (taps + 3) / 4; }
};

// The tent of half-width `radius` texels.
Kovan_PC_Fsfx_BlurKernel Kovan_PC_Fsfx_BuildBlurKernel(float radius);
// The kernel radius of a blur element on a target `targetWidth` texels wide: the blur
// scales with the screen width (512 texels give the authored radius / 2).
float Kovan_PC_Fsfx_BlurRadius(float weight, float strength, float radius, int32_t targetWidth);

// Registers the four-tap shaders' routines (vertex 37, pixel 23) and the blur's pass.
void Kovan_PC_Fsfx_InstallBlurPass();
void Kovan_PC_Fsfx_RemoveBlurPass();
