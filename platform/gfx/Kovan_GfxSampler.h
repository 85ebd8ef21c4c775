#pragma once
// The rasteriser's texture samplers. They read a level decoded to A8R8G8B8 words and take
// coordinates in texels as fixed-point numbers (16 fraction bits), so that a row of
// pixels can step through them exactly: the one-pixel sampler is the reference, and the
// row sampler gives the same words by cheaper means where a row allows (one texel for the
// whole level, texel-for-pixel copies, a row of a screen-aligned quad filtered from two
// texel rows blended once). Point sampling takes the texel a coordinate falls in;
// bilinear filtering weighs the four texels around it (centres at half-texel positions)
// with 7-bit weights, so a sample on a texel centre takes that texel exactly.

#include <cstddef>
#include <cstdint>

#include "platform/gfx/Kovan_D3D9Device.h"

// A texture level resolved once per draw, so that sampling reads no device state.
struct Kovan_GfxTextureView {
  const uint32_t* texels = nullptr;  // null: no texture, which samples as opaque white
  int32_t width = 0, height = 0;     // rows are `width` words apart
  DWORD addressU = 0, addressV = 0;
  bool linear = false;   // bilinear filtering (magnification filter linear or anisotropic)
  bool uniform = false;  // every texel holds the same word
  // An A16B16G16R16F level's own texels, for samples at full precision (null otherwise).
  const uint8_t* halves = nullptr;
  size_t halfPitch = 0;
};

// The view of sampler `stage`'s texture (its most detailed sampled level; of a cube texture
// face `face`'s), decoding it first if it changed; an empty view without a texture or for a
// face the texture lacks.
Kovan_GfxTextureView Kovan_Gfx_ViewOfStage(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage,
                                           uint32_t face = 0);
// The same view for a reader of floats (Kovan_Gfx_SampleHalves): a half-float level's 8-bit
// words are left undecoded (texels null), its halves being read as stored.
Kovan_GfxTextureView Kovan_Gfx_FloatViewOfStage(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage);

inline constexpr int kKovanGfxTexelFractionBits = 16;

// A coordinate (0..1 over the level) as fixed-point texels; NaN as 0, far-out values held
// to +-2^30 texels.
int64_t Kovan_Gfx_FixedTexels(double texels);
int64_t Kovan_Gfx_FixedCoordinate(float coordinate, int32_t size);

// The word at fixed-point texel coordinates (tu, tv).
uint32_t Kovan_Gfx_SampleFixed(const Kovan_GfxTextureView& view, int64_t tu, int64_t tv);

// The word at coordinates (u, v), 0..1 over the level (as Kovan_Gfx_FixedCoordinate takes them).
uint32_t Kovan_Gfx_SampleAt(const Kovan_GfxTextureView& view, float u, float v);

// The word Kovan_Gfx_SampleAt gives at (u, v), through the sampler the level's kind allows
// (wrapping by masks, or reading the four texels straight when they lie inside): a pixel
// routine's samples come here one at a time.
uint32_t Kovan_Gfx_SampleOne(const Kovan_GfxTextureView& view, float u, float v);

// The four channels at (u, v) of a view with halves, at their full precision: the texels
// and weights Kovan_Gfx_SampleAt takes (the weights to 16 bits rather than 7), in floats.
void Kovan_Gfx_SampleHalves(const Kovan_GfxTextureView& view, float u, float v, float out[4]);
// The same for pixels 0 .. count-1, pixel i at (u[i * step], v[i * step]), channel c into
// out[c][i] (a null out[c] leaves channel c out).
void Kovan_Gfx_SampleHalvesAt(const Kovan_GfxTextureView& view, const float* u, const float* v, size_t step,
                              int32_t count, float* const out[4]);

// Pixel i of count sampled at (u[i * step], v[i * step]), 0..1 over the level: the words
// Kovan_Gfx_SampleAt gives, with the view's checks made once.
void Kovan_Gfx_SampleEachAt(const Kovan_GfxTextureView& view, const float* u, const float* v, int32_t step,
                            int32_t count, uint32_t* out);

// Up to four taps around a pixel's coordinate (u, v): tap k at (u + du[k], v + dv[k]).
struct Kovan_GfxTaps {
  static constexpr int32_t kMost = 4;
  int32_t count = 0;
  float du[kMost] = {};
  float dv[kMost] = {};
};

// Pixel i of count's words at its taps, out[k][i] for tap k, around (u[i * step],
// v[i * step]): the words Kovan_Gfx_SampleAt gives at (u + du[k], v + dv[k]).
void Kovan_Gfx_SampleTapsAt(const Kovan_GfxTextureView& view, const float* u, const float* v, int32_t step,
                            int32_t count, const Kovan_GfxTaps& taps, uint32_t* const out[]);

// Pixels 0 .. count-1 of a row, pixel i sampled at (tu + i du, tv + i dv): the words
// Kovan_Gfx_SampleFixed gives.
void Kovan_Gfx_SampleRow(const Kovan_GfxTextureView& view, int64_t tu, int64_t tv, int64_t du, int64_t dv,
                         int32_t count, uint32_t* out);
