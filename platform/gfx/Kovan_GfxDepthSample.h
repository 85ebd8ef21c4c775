#pragma once
// Reading a depth texture in a pixel routine. The device keeps the depths of a depth-stencil
// texture's levels as floats beside their bits, and an R32F texture's texels are floats; the
// samplers' A8R8G8B8 copy would cut them to eight bits, so a routine reads them here,
// point-sampled.

#include <cstdint>

#include "platform/gfx/Kovan_D3D9Device.h"

// The depths of a stage's most detailed level, resolved once a draw, so that a routine's
// depth samples read no device state.
struct Kovan_GfxDepthView {
  const float* depths = nullptr;  // null: the stage holds no texture with depths
  UINT width = 0, height = 0;
};

// The faces of a depth cube texture, in the device's face order (+x, -x, +y, -y, +z, -z).
inline constexpr uint32_t Kovan_Gfx_CubeFaces = 6;

// The view of sampler `stage`'s depths (or R32F values): of a 2D texture's level 0 (face 0
// only), or of face `face`'s level 0 of a cube texture; an empty view without them or for a
// face out of range.
Kovan_GfxDepthView Kovan_Gfx_DepthViewOfStage(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage,
                                              uint32_t face = 0);

// The texel of a row or column of `size` holding `coordinate` (0..1 over it), held to the
// level: floor(coordinate x size) clamped to 0 .. size-1, NaN landing on 0, found by
// comparisons and one truncation (inline: every depth sample of a routine comes here).
inline int32_t Kovan_Gfx_DepthTexelHolding(float coordinate, UINT size) {
  const float texel = coordinate * static_cast<float>(size);
  if (!(texel >= 1.0f)) return 0;
  const float last = static_cast<float>(size - 1);
  return texel >= last ? static_cast<int32_t>(last) : static_cast<int32_t>(texel);
}

// The depth of the view's texel that holds (u, v); 1 for an empty view.
inline float Kovan_Gfx_SampleDepthView(const Kovan_GfxDepthView& view, float u, float v) {
  if (view.depths == nullptr) return 1.0f;
  const auto x = static_cast<size_t>(Kovan_Gfx_DepthTexelHolding(u, view.width));
  const auto y = static_cast<size_t>(Kovan_Gfx_DepthTexelHolding(v, view.height));
  return view.depths[y * view.width + x];
}

// The depth (0 at the near plane .. 1 at the far plane, as the depth test stored it) of the
// texel of sampler `stage`'s most detailed level that holds (u, v) (texel i covers i / size
// up to (i + 1) / size; read at texel centres, as a coordinate on an edge may land either
// side), the coordinates clamped to the level. 1 where the stage holds no texture with
// depths. Inside a draw through a pixel routine the stage's view is made once for the draw.
float Kovan_Gfx_SampleDepth(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, float u, float v);
// The same for face `face` of a depth cube texture on the stage (u, v across that face).
float Kovan_Gfx_SampleCubeDepth(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, uint32_t face, float u,
                                float v);
