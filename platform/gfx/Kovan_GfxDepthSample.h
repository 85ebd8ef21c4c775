#pragma once
// Reading a depth texture in a pixel routine. The device keeps the depths of a depth-stencil
// texture's levels as floats beside their bits; the samplers' A8R8G8B8 copy would cut them
// to eight bits, so a routine reads them here, point-sampled.

#include <cstdint>

#include "platform/gfx/Kovan_D3D9Device.h"

// The depth (0 at the near plane .. 1 at the far plane, as the depth test stored it) of the
// texel of sampler `stage`'s most detailed level that holds (u, v) (texel i covers i / size
// up to (i + 1) / size; read at texel centres, as a coordinate on an edge may land either
// side), the coordinates clamped to the level. 1 where the stage holds no texture with
// depths.
float Kovan_Gfx_SampleDepth(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, float u, float v);
