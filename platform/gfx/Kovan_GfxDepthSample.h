#pragma once
// Reading a depth texture in a pixel routine. The device keeps the depths of a depth-stencil
// texture's levels as floats beside their bits; the samplers' A8R8G8B8 copy would cut them
// to eight bits, so a routine reads them here, point-sampled.

#include <cstdint>

#include "platform/gfx/Kovan_D3D9Device.h"

// The depths of a stage's most detailed level, resolved once a draw, so that a routine's
// depth samples read no device state.
struct Kovan_GfxDepthView {
  const float* depths = nullptr;  // null: the stage holds no texture with depths
  UINT width = 0, height = 0;
};

// The view of sampler `stage`'s depths; an empty view without them.
Kovan_GfxDepthView Kovan_Gfx_DepthViewOfStage(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage);

// The depth of the view's texel that holds (u, v); 1 for an empty view.
float Kovan_Gfx_SampleDepthView(const Kovan_GfxDepthView& view, float u, float v);

// The depth (0 at the near plane .. 1 at the far plane, as the depth test stored it) of the
// texel of sampler `stage`'s most detailed level that holds (u, v) (texel i covers i / size
// up to (i + 1) / size; read at texel centres, as a coordinate on an edge may land either
// side), the coordinates clamped to the level. 1 where the stage holds no texture with
// depths. Inside a draw through a pixel routine the stage's view is made once for the draw.
float Kovan_Gfx_SampleDepth(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, float u, float v);
