#pragma once
// The rasteriser's output stage: alpha test, depth test, blending and the colour-write
// mask, then the packing into an A8R8G8B8 / X8R8G8B8 target, or the red channel's float into
// an R32F target (shadow maps holding depths; one pixel at a time, unclamped), or four
// unclamped halves into an A16B16G16R16F target (the scene's G-buffer). It takes one row's
// span of shaded pixels at a time. The four-wide path works on four pixels side by side with the
// same arithmetic, operation for operation, as the one-pixel path, which is kept as its
// reference (Kovan_GfxControl::scalarOutput selects it): both write identical pixels.

#include <cstddef>
#include <cstdint>

#include "platform/gfx/Kovan_D3D9Device.h"

// Where a draw's pixels go and the tests and blending they pass through, read once per draw.
struct Kovan_GfxOutput {
  uint8_t* colour = nullptr;
  size_t pitch = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // clip rectangle, right/bottom exclusive
  float* depth = nullptr;                            // null: no depth test
  size_t depthWidth = 0;
  DWORD depthFunction = D3DCMP_ALWAYS;
  bool depthWrite = false;
  bool alphaTest = false;
  DWORD alphaFunction = D3DCMP_ALWAYS;
  float alphaReference = 0.0f;
  bool blend = false;
  bool sourceOverDest = false;  // the usual source alpha / inverse source alpha, given its own path
  DWORD sourceBlend = D3DBLEND_ONE, destBlend = D3DBLEND_ZERO;
  bool blendMax = false;      // blend operation maximum: per channel the larger of source and stored, no factors
  bool floatTarget = false;   // an R32F target: one float a pixel, the red channel
  bool halfTarget = false;    // an A16B16G16R16F target: four halves a pixel, unclamped
  uint32_t writeMask = 0xF;  // bits: 1 red, 2 green, 4 blue, 8 alpha
  bool readsDest = false;    // blending or a partial write mask needs the stored colour
  bool scalar = false;       // the one-pixel reference path
};

// Whether this stage can write a colour target of that format (8-bit ARGB and XRGB, R32F,
// A16B16G16R16F).
bool Kovan_Gfx_WritesTargetFormat(D3DFORMAT format);

// A rectangle of a target, right and bottom exclusive.
struct Kovan_GfxRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
// The viewport within the target (what a clear of the target covers); false when empty.
bool Kovan_Gfx_ViewportArea(const IDirect3DDevice9::Pipeline& pipeline, const IDirect3DSurface9& target,
                            Kovan_GfxRect* area);
// The viewport within the target and, with its test on, the scissor rectangle (what a draw
// may write); false when empty.
bool Kovan_Gfx_DrawArea(const IDirect3DDevice9::Pipeline& pipeline, const IDirect3DSurface9& target,
                        Kovan_GfxRect* area);

// False when the pipeline has no target this stage can write, or an empty clip rectangle.
bool Kovan_Gfx_MakeOutput(const IDirect3DDevice9::Pipeline& pipeline, Kovan_GfxOutput* output);

// The shaded pixels x = first .. last of row y. A colour channel or the depth given as a
// row (indexed from `first`) varies per pixel; a null row means the constant is used for
// every pixel. `live` (also from `first`, may be null) marks the pixels the shading kept.
struct Kovan_GfxSpan {
  int32_t y = 0, first = 0, last = -1;
  const float* colour[4] = {};
  float constantColour[4] = {};
  const float* depth = nullptr;
  float constantDepth = 0.0f;
  const uint8_t* live = nullptr;
};

// Whether a pixel of this alpha passes the alpha test (true without one).
bool Kovan_Gfx_PassesAlphaTest(const Kovan_GfxOutput& output, float alpha);

// Asks the cache for the stored colours (also when they are only written: a store that
// misses holds up the ones behind it) and depths of pixels first .. last of row y
// (clipped to the output), ahead of their merge: a triangle's rows lie a pitch apart, too
// far for the processor to guess, and waiting on each row's memory costs more than its
// arithmetic.
void Kovan_Gfx_PrefetchRow(const Kovan_GfxOutput& output, int32_t y, int32_t first, int32_t last);

// Writes the span; returns the number of pixels written.
uint64_t Kovan_Gfx_MergeSpan(const Kovan_GfxOutput& output, const Kovan_GfxSpan& span);
// Writes the same span (same columns, colour and depths) on rows span.y .. lastRow, as a
// rectangle needs; what is the same on every row is settled once.
uint64_t Kovan_Gfx_MergeRows(const Kovan_GfxOutput& output, const Kovan_GfxSpan& span, int32_t lastRow);

// How many rows ahead of the merge their memory is asked for.
inline constexpr int32_t kKovanGfxPrefetchRows = 8;

// Clamps to 0..1, taking NaN as 0 (which no conversion to an integer could take).
inline float Kovan_Gfx_UnitOrZero(float value) {
  const float low = value > 0.0f ? value : 0.0f;
  return low < 1.0f ? low : 1.0f;
}
