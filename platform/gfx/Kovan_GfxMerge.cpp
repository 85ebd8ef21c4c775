#include "platform/gfx/Kovan_GfxMerge.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxHalf.h"
#include "platform/gfx/Kovan_GfxVector.h"

namespace {

using Pipeline = IDirect3DDevice9::Pipeline;

// ---- One pixel: the reference

bool Compare(DWORD function, float value, float reference) {
  switch (function) {
    case D3DCMP_NEVER:
      return false;
    case D3DCMP_LESS:
      return value < reference;
    case D3DCMP_EQUAL:
      return value == reference;
    case D3DCMP_LESSEQUAL:
      return value <= reference;
    case D3DCMP_GREATER:
      return value > reference;
    case D3DCMP_NOTEQUAL:
      return value != reference;
    case D3DCMP_GREATEREQUAL:
      return value >= reference;
    default:
      return true;
  }
}

// The four channels of a blend factor.
void BlendFactors(DWORD blend, const float source[4], const float dest[4], float out[4]) {
  auto fill = [out](float value) { std::fill_n(out, 4, value); };
  auto each = [out](const float* from, bool inverse) {
    for (int c = 0; c < 4; ++c) out[c] = inverse ? 1.0f - from[c] : from[c];
  };
  switch (blend) {
    case D3DBLEND_ZERO:
      return fill(0.0f);
    case D3DBLEND_SRCCOLOR:
      return each(source, false);
    case D3DBLEND_INVSRCCOLOR:
      return each(source, true);
    case D3DBLEND_SRCALPHA:
      return fill(source[3]);
    case D3DBLEND_INVSRCALPHA:
      return fill(1.0f - source[3]);
    case D3DBLEND_DESTALPHA:
      return fill(dest[3]);
    case D3DBLEND_INVDESTALPHA:
      return fill(1.0f - dest[3]);
    case D3DBLEND_DESTCOLOR:
      return each(dest, false);
    case D3DBLEND_INVDESTCOLOR:
      return each(dest, true);
    case D3DBLEND_SRCALPHASAT:
      fill(std::min(source[3], 1.0f - dest[3]));
      out[3] = 1.0f;
      return;
    default:
      return fill(1.0f);  // ONE, and the factors this rasteriser approximates by it
  }
}

// The 0..255 level the alpha test compares, rounded to nearest; NaN stays NaN, as in the
// comparison it then fails.
float AlphaLevel(float alpha) {
  const float unit = std::clamp(alpha, 0.0f, 1.0f);
  if (std::isnan(unit)) return unit;
  return static_cast<float>(static_cast<int32_t>(unit * 255.0f + 0.5f));
}

uint32_t ReadWord(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The alpha and depth tests of one shaded pixel, the depth written where it passes.
bool PassesTests(const Kovan_GfxOutput& output, int32_t x, int32_t y, float z, float alpha) {
  if (output.alphaTest && !Compare(output.alphaFunction, AlphaLevel(alpha), output.alphaReference)) return false;
  if (output.depth != nullptr) {
    float& stored = output.depth[static_cast<size_t>(y) * output.depthWidth + static_cast<size_t>(x)];
    if (!Compare(output.depthFunction, z, stored)) return false;
    if (output.depthWrite) stored = z;
  }
  return true;
}

// Blends `result` (the source) with the stored colour `dest` as the output says.
void BlendWithDest(const Kovan_GfxOutput& output, float result[4], const float dest[4]) {
  if (output.sourceOverDest) {
    const float alpha = result[3], inverseAlpha = 1.0f - result[3];
    for (int c = 0; c < 4; ++c) result[c] = result[c] * alpha + dest[c] * inverseAlpha;
  } else if (output.blendMax) {
    for (int c = 0; c < 4; ++c) result[c] = std::max(result[c], dest[c]);
  } else {
    float sourceFactor[4], destFactor[4];
    BlendFactors(output.sourceBlend, result, dest, sourceFactor);
    BlendFactors(output.destBlend, result, dest, destFactor);
    for (int c = 0; c < 4; ++c) result[c] = result[c] * sourceFactor[c] + dest[c] * destFactor[c];
  }
}

// The channels the write mask leaves out keep their stored values.
void KeepMaskedChannels(const Kovan_GfxOutput& output, float result[4], const float dest[4]) {
  for (int bit = 0; bit < 4; ++bit) {
    if ((output.writeMask & (1u << bit)) == 0) result[bit] = dest[bit];
  }
}

// Writes one shaded pixel through alpha test, depth test, blending and the write mask.
bool WritePixel(const Kovan_GfxOutput& output, int32_t x, int32_t y, float z, const float colour[4]) {
  if (!PassesTests(output, x, y, z, colour[3])) return false;
  uint8_t* pixel = output.colour + static_cast<size_t>(y) * output.pitch + static_cast<size_t>(x) * 4;
  float result[4];
  for (int c = 0; c < 4; ++c) result[c] = Kovan_Gfx_UnitOrZero(colour[c]);
  if (output.readsDest) {
    float dest[4];
    Kovan_Gfx_UnpackColour(ReadWord(pixel), dest);
    if (output.blend) BlendWithDest(output, result, dest);
    KeepMaskedChannels(output, result, dest);
  }
  const uint32_t packed = Kovan_Gfx_PackColour(result);
  for (int b = 0; b < 4; ++b) pixel[b] = static_cast<uint8_t>(packed >> (8 * b));
  return true;
}

// One pixel of an R32F target: its red channel's float, unclamped (a depth, or anything a
// routine writes), blended as an 8-bit target is with the stored value read as (r, 1, 1, 1).
bool WriteFloatPixel(const Kovan_GfxOutput& output, int32_t x, int32_t y, float z, const float colour[4]) {
  if (!PassesTests(output, x, y, z, colour[3])) return false;
  if ((output.writeMask & 1u) == 0) return true;
  uint8_t* pixel = output.colour + static_cast<size_t>(y) * output.pitch + static_cast<size_t>(x) * 4;
  float red = colour[0];
  if (output.blend) {
    float stored = 0.0f;
    std::memcpy(&stored, pixel, sizeof(stored));
    const float dest[4] = {stored, 1.0f, 1.0f, 1.0f};
    if (output.blendMax) {
      red = std::max(red, stored);
    } else {
      float sourceFactor[4], destFactor[4];
      BlendFactors(output.sourceBlend, colour, dest, sourceFactor);
      BlendFactors(output.destBlend, colour, dest, destFactor);
      red = red * sourceFactor[0] + stored * destFactor[0];
    }
  }
  std::memcpy(pixel, &red, sizeof(red));
  return true;
}

// One pixel of an A16B16G16R16F target: the four channels unclamped, blended and masked as
// an 8-bit target's are, each stored as the nearest half.
bool WriteHalfPixel(const Kovan_GfxOutput& output, int32_t x, int32_t y, float z, const float colour[4]) {
  if (!PassesTests(output, x, y, z, colour[3])) return false;
  uint8_t* pixel =
      output.colour + static_cast<size_t>(y) * output.pitch + static_cast<size_t>(x) * kKovanGfxHalfTexelBytes;
  float result[4] = {colour[0], colour[1], colour[2], colour[3]};
  if (output.blend || output.writeMask != 0xF) {
    float dest[4];
    Kovan_Gfx_ReadHalfTexel(pixel, dest);
    if (output.blend) BlendWithDest(output, result, dest);
    KeepMaskedChannels(output, result, dest);
  }
  Kovan_Gfx_WriteHalfTexel(pixel, result);
  return true;
}

using PixelWriter = bool (*)(const Kovan_GfxOutput&, int32_t, int32_t, float, const float*);

uint64_t MergeScalar(const Kovan_GfxOutput& output, const Kovan_GfxSpan& span) {
  const PixelWriter write = output.halfTarget ? WriteHalfPixel : output.floatTarget ? WriteFloatPixel : WritePixel;
  uint64_t written = 0;
  for (int32_t x = span.first; x <= span.last; ++x) {
    const size_t i = static_cast<size_t>(x - span.first);
    if (span.live != nullptr && span.live[i] == 0) continue;
    float colour[4];
    for (int c = 0; c < 4; ++c) colour[c] = span.colour[c] != nullptr ? span.colour[c][i] : span.constantColour[c];
    const float z = span.depth != nullptr ? span.depth[i] : span.constantDepth;
    if (write(output, x, span.y, z, colour)) ++written;
  }
  return written;
}

// ---- Four pixels side by side

template <typename Vector, typename Element>
[[gnu::always_inline]] inline Vector Load(const Element* from) {
  Vector v;
  std::memcpy(&v, from, sizeof(v));
  return v;
}

template <typename Vector, typename Element>
[[gnu::always_inline]] inline void Store(Element* to, Vector v) {
  std::memcpy(to, &v, sizeof(v));
}

[[gnu::always_inline]] inline M4 CompareV(DWORD function, V4 value, V4 reference) {
  switch (function) {
    case D3DCMP_NEVER:
      return M4{};
    case D3DCMP_LESS:
      return value < reference;
    case D3DCMP_EQUAL:
      return value == reference;
    case D3DCMP_LESSEQUAL:
      return value <= reference;
    case D3DCMP_GREATER:
      return value > reference;
    case D3DCMP_NOTEQUAL:
      return value != reference;
    case D3DCMP_GREATEREQUAL:
      return value >= reference;
    default:
      return M4{-1, -1, -1, -1};
  }
}

[[gnu::always_inline]] inline V4 AlphaLevelV(V4 alpha) {
  const V4 zero = Splat(0.0f), one = Splat(1.0f);
  const V4 unit = alpha < zero ? zero : (one < alpha ? one : alpha);  // std::clamp, NaN kept
  const V4 level = __builtin_convertvector(__builtin_convertvector(unit * 255.0f + 0.5f, M4), V4);
  return unit == unit ? level : unit;
}

struct Channels {
  V4 c[4];
};

[[gnu::always_inline]] inline void BlendFactorsV(DWORD blend, const Channels& source, const Channels& dest, Channels* out) {
  auto fill = [out](V4 value) {
    for (V4& channel : out->c) channel = value;
  };
  auto each = [out](const Channels& from, bool inverse) {
    for (int c = 0; c < 4; ++c) out->c[c] = inverse ? 1.0f - from.c[c] : from.c[c];
  };
  switch (blend) {
    case D3DBLEND_ZERO:
      return fill(Splat(0.0f));
    case D3DBLEND_SRCCOLOR:
      return each(source, false);
    case D3DBLEND_INVSRCCOLOR:
      return each(source, true);
    case D3DBLEND_SRCALPHA:
      return fill(source.c[3]);
    case D3DBLEND_INVSRCALPHA:
      return fill(1.0f - source.c[3]);
    case D3DBLEND_DESTALPHA:
      return fill(dest.c[3]);
    case D3DBLEND_INVDESTALPHA:
      return fill(1.0f - dest.c[3]);
    case D3DBLEND_DESTCOLOR:
      return each(dest, false);
    case D3DBLEND_INVDESTCOLOR:
      return each(dest, true);
    case D3DBLEND_SRCALPHASAT: {
      const V4 inverse = 1.0f - dest.c[3];
      fill(inverse < source.c[3] ? inverse : source.c[3]);  // std::min
      out->c[3] = Splat(1.0f);
      return;
    }
    default:
      return fill(Splat(1.0f));
  }
}

// A8R8G8B8 words into 0..1 channels (red, green, blue, alpha), as byte / 255.
[[gnu::always_inline]] inline Channels Unpack(U4 words) {
  const M4 bits = reinterpret_cast<const M4&>(words);
  const M4 byte = {0xFF, 0xFF, 0xFF, 0xFF};
  const int shifts[4] = {16, 8, 0, 24};
  Channels channels;
#pragma GCC unroll 4
  for (int c = 0; c < 4; ++c) channels.c[c] = __builtin_convertvector((bits >> shifts[c]) & byte, V4) / 255.0f;
  return channels;
}

[[gnu::always_inline]] inline U4 Pack(const Channels& channels) {
  M4 bytes[4];
#pragma GCC unroll 4
  for (int c = 0; c < 4; ++c) bytes[c] = __builtin_convertvector(UnitOrZeroV(channels.c[c]) * 255.0f + 0.5f, M4);
  const M4 word = (bytes[3] << 24) | (bytes[0] << 16) | (bytes[1] << 8) | bytes[2];
  return reinterpret_cast<const U4&>(word);
}

// Four A16B16G16R16F pixels as stored (32 bytes), by pairs of channels: each pixel's red
// and green halves in a lane of one vector, its blue and alpha halves in the same lane of
// the other.
struct HalfPixels {
  U4 redGreen, blueAlpha;
};

[[gnu::always_inline]] inline HalfPixels LoadHalfPixels(const uint8_t* pixels) {
  const U4 first = Load<U4>(pixels), second = Load<U4>(pixels + 16);
  return {__builtin_shufflevector(first, second, 0, 2, 4, 6),
          __builtin_shufflevector(first, second, 1, 3, 5, 7)};
}

[[gnu::always_inline]] inline void StoreHalfPixels(uint8_t* pixels, const HalfPixels& four) {
  Store(pixels, __builtin_shufflevector(four.redGreen, four.blueAlpha, 0, 4, 1, 5));
  Store(pixels + 16, __builtin_shufflevector(four.redGreen, four.blueAlpha, 2, 6, 3, 7));
}

[[gnu::always_inline]] inline Channels UnpackHalves(const HalfPixels& four) {
  const U4 low = U4{} + 0xFFFFu;
  return Channels{{Kovan_Gfx_HalvesToFloats(four.redGreen & low), Kovan_Gfx_HalvesToFloats(four.redGreen >> 16),
                   Kovan_Gfx_HalvesToFloats(four.blueAlpha & low), Kovan_Gfx_HalvesToFloats(four.blueAlpha >> 16)}};
}

[[gnu::always_inline]] inline HalfPixels PackHalves(const Channels& channels) {
  return {Kovan_Gfx_FloatsToHalves(channels.c[0]) | (Kovan_Gfx_FloatsToHalves(channels.c[1]) << 16),
          Kovan_Gfx_FloatsToHalves(channels.c[2]) | (Kovan_Gfx_FloatsToHalves(channels.c[3]) << 16)};
}

// The stored pixels of the lanes `keep` leaves out, the new ones in the others.
[[gnu::always_inline]] inline U4 Kept(U4 fresh, U4 stored, M4 keep) {
  const U4 mask = reinterpret_cast<const U4&>(keep);
  return (fresh & mask) | (stored & ~mask);
}

// The few elements of a span's end, copied in a plain loop: a library call costs more
// than the copy.
template <typename Element>
[[gnu::always_inline]] inline void CopyShort(Element* to, const Element* from, size_t count) {
  for (size_t i = 0; i < count; ++i) to[i] = from[i];
}

[[gnu::always_inline]] inline uint64_t CountLanes(M4 mask) {
  uint64_t count = 0;
  for (int lane = 0; lane < 4; ++lane) count += mask[lane] != 0 ? 1 : 0;
  return count;
}

// Four pixels side by side: their shaded colours and depths, the lanes still live, and
// where their stored colours and depths are (four in a row each).
struct Four {
  Channels source;
  V4 z;
  M4 live;
  uint8_t* pixels;
  float* depth;  // null without a depth test
};

// What a span's merge does, settled before its loop so that each case compiles without
// the choices of the others. An 8-bit target's colours are clamped to 0..1 and packed into
// words; a half-float target's are kept unclamped, four halves a pixel.
enum class Blending { None, SourceOverDest, Factors, Maximum };
struct MergeCase {
  bool alphaTest, depth, readsDest;
  Blending blending;
  bool halves;
};

template <bool kHalves>
inline constexpr size_t kPixelBytes = kHalves ? kKovanGfxHalfTexelBytes : 4;

template <MergeCase kCase>
[[gnu::always_inline]] inline uint64_t MergeFour(const Kovan_GfxOutput& output, Four& four) {
  if constexpr (kCase.alphaTest) {
    four.live &= CompareV(output.alphaFunction, AlphaLevelV(four.source.c[3]), Splat(output.alphaReference));
  }
  if constexpr (kCase.depth) {
    const V4 old = Load<V4>(four.depth);
    four.live &= CompareV(output.depthFunction, four.z, old);
    if (output.depthWrite) Store(four.depth, four.live ? four.z : old);
  }
  const uint64_t written = CountLanes(four.live);
  if (written == 0) return 0;
  Channels result = four.source;
  U4 stored;
  HalfPixels storedHalves;
  if constexpr (kCase.halves) {
    storedHalves = LoadHalfPixels(four.pixels);
  } else {
    stored = Load<U4>(four.pixels);
#pragma GCC unroll 4
    for (int c = 0; c < 4; ++c) result.c[c] = UnitOrZeroV(four.source.c[c]);
  }
  if constexpr (kCase.readsDest) {
    const Channels dest = kCase.halves ? UnpackHalves(storedHalves) : Unpack(stored);
    if constexpr (kCase.blending == Blending::SourceOverDest) {
      const V4 alpha = result.c[3], inverseAlpha = 1.0f - result.c[3];
#pragma GCC unroll 4
      for (int c = 0; c < 4; ++c) result.c[c] = result.c[c] * alpha + dest.c[c] * inverseAlpha;
    } else if constexpr (kCase.blending == Blending::Maximum) {
#pragma GCC unroll 4
      for (int c = 0; c < 4; ++c) result.c[c] = result.c[c] < dest.c[c] ? dest.c[c] : result.c[c];  // std::max
    } else if constexpr (kCase.blending == Blending::Factors) {
      Channels sourceFactor, destFactor;
      BlendFactorsV(output.sourceBlend, result, dest, &sourceFactor);
      BlendFactorsV(output.destBlend, result, dest, &destFactor);
      for (int c = 0; c < 4; ++c) result.c[c] = result.c[c] * sourceFactor.c[c] + dest.c[c] * destFactor.c[c];
    }
    for (int bit = 0; bit < 4; ++bit) {
      if ((output.writeMask & (1u << bit)) == 0) result.c[bit] = dest.c[bit];
    }
  }
  if constexpr (kCase.halves) {
    const HalfPixels fresh = PackHalves(result);
    StoreHalfPixels(four.pixels, {Kept(fresh.redGreen, storedHalves.redGreen, four.live),
                                  Kept(fresh.blueAlpha, storedHalves.blueAlpha, four.live)});
  } else {
    Store(four.pixels, Kept(Pack(result), stored, four.live));
  }
  return written;
}

// The shaded colours, depths and live flags of four pixels from span index i on, every one
// of them inside the span.
[[gnu::always_inline]] inline void ReadShading(const Kovan_GfxSpan& span, size_t i, Four* four) {
#pragma GCC unroll 4
  for (int c = 0; c < 4; ++c) {
    four->source.c[c] = span.colour[c] != nullptr ? Load<V4>(span.colour[c] + i) : Splat(span.constantColour[c]);
  }
  four->z = span.depth != nullptr ? Load<V4>(span.depth + i) : Splat(span.constantDepth);
  four->live = M4{-1, -1, -1, -1};
  if (span.live != nullptr) {
    four->live = M4{span.live[i], span.live[i + 1], span.live[i + 2], span.live[i + 3]} != 0;
  }
}

// The last one to three pixels of a span, copied into four lanes (the lanes past them are
// not live), so that nothing past the span is read or written.
struct Tail {
  float colour[4][4] = {};
  float depth[4] = {};
  uint8_t live[4] = {};

  Tail(const Kovan_GfxSpan& span, size_t i, int lanes, Kovan_GfxSpan* view) {
    *view = span;
    for (int c = 0; c < 4; ++c) {
      if (span.colour[c] != nullptr) std::copy_n(span.colour[c] + i, lanes, colour[c]);
      view->colour[c] = span.colour[c] != nullptr ? colour[c] : nullptr;
    }
    if (span.depth != nullptr) std::copy_n(span.depth + i, lanes, depth);
    view->depth = span.depth != nullptr ? depth : nullptr;
    for (int lane = 0; lane < lanes; ++lane) live[lane] = span.live == nullptr || span.live[i + lane] != 0;
    view->live = live;
  }
};

template <MergeCase kCase>
uint64_t MergeVectorCase(const Kovan_GfxOutput& drawOutput, const Kovan_GfxSpan& span) {
  constexpr size_t kBytes = kPixelBytes<kCase.halves>;
  // A local copy, which the pixel stores cannot alias, stays in registers.
  const Kovan_GfxOutput output = drawOutput;
  uint8_t* row = output.colour + static_cast<size_t>(span.y) * output.pitch;
  float* depthRow = output.depth != nullptr ? output.depth + static_cast<size_t>(span.y) * output.depthWidth : nullptr;
  uint64_t written = 0;
  int32_t x = span.first;
  for (; x + 3 <= span.last; x += 4) {
    Four four;
    ReadShading(span, static_cast<size_t>(x - span.first), &four);
    four.pixels = row + static_cast<size_t>(x) * kBytes;
    four.depth = depthRow != nullptr ? depthRow + x : nullptr;
    written += MergeFour<kCase>(output, four);
  }
  if (x > span.last) return written;
  const size_t lanes = static_cast<size_t>(span.last - x + 1);
  Kovan_GfxSpan view;
  const Tail tail(span, static_cast<size_t>(x - span.first), static_cast<int>(lanes), &view);
  Four four;
  ReadShading(view, 0, &four);
  uint8_t pixels[4 * kBytes] = {};
  float depths[4] = {};
  CopyShort(pixels, row + static_cast<size_t>(x) * kBytes, lanes * kBytes);
  if (depthRow != nullptr) CopyShort(depths, depthRow + x, lanes);
  four.pixels = pixels;
  four.depth = depthRow != nullptr ? depths : nullptr;
  written += MergeFour<kCase>(output, four);
  CopyShort(row + static_cast<size_t>(x) * kBytes, pixels, lanes * kBytes);
  if (depthRow != nullptr) CopyShort(depthRow + x, depths, lanes);
  return written;
}

template <bool kAlphaTest, bool kDepth, bool kHalves>
uint64_t MergeVectorBlending(const Kovan_GfxOutput& output, const Kovan_GfxSpan& span) {
  if (!output.readsDest)
    return MergeVectorCase<MergeCase{kAlphaTest, kDepth, false, Blending::None, kHalves}>(output, span);
  if (!output.blend)
    return MergeVectorCase<MergeCase{kAlphaTest, kDepth, true, Blending::None, kHalves}>(output, span);
  if (output.sourceOverDest)
    return MergeVectorCase<MergeCase{kAlphaTest, kDepth, true, Blending::SourceOverDest, kHalves}>(output, span);
  if (output.blendMax)
    return MergeVectorCase<MergeCase{kAlphaTest, kDepth, true, Blending::Maximum, kHalves}>(output, span);
  return MergeVectorCase<MergeCase{kAlphaTest, kDepth, true, Blending::Factors, kHalves}>(output, span);
}

template <bool kHalves>
uint64_t MergeVectorTarget(const Kovan_GfxOutput& output, const Kovan_GfxSpan& span) {
  const bool depth = output.depth != nullptr;
  if (output.alphaTest)
    return depth ? MergeVectorBlending<true, true, kHalves>(output, span)
                 : MergeVectorBlending<true, false, kHalves>(output, span);
  return depth ? MergeVectorBlending<false, true, kHalves>(output, span)
               : MergeVectorBlending<false, false, kHalves>(output, span);
}

uint64_t MergeVector(const Kovan_GfxOutput& output, const Kovan_GfxSpan& span) {
  return output.halfTarget ? MergeVectorTarget<true>(output, span) : MergeVectorTarget<false>(output, span);
}

// Calls `body` with the comparison of a depth function as a function object, so that a
// loop inside it is compiled once per function, with no choice left per pixel.
template <typename Body>
[[gnu::always_inline]] inline uint64_t WithComparison(DWORD function, Body body) {
  switch (function) {
    case D3DCMP_NEVER:
      return body([](V4, V4) { return M4{}; });
    case D3DCMP_LESS:
      return body([](V4 a, V4 b) { return a < b; });
    case D3DCMP_EQUAL:
      return body([](V4 a, V4 b) { return a == b; });
    case D3DCMP_LESSEQUAL:
      return body([](V4 a, V4 b) { return a <= b; });
    case D3DCMP_GREATER:
      return body([](V4 a, V4 b) { return a > b; });
    case D3DCMP_NOTEQUAL:
      return body([](V4 a, V4 b) { return a != b; });
    case D3DCMP_GREATEREQUAL:
      return body([](V4 a, V4 b) { return a >= b; });
    default:
      return body([](V4, V4) { return M4{-1, -1, -1, -1}; });
  }
}

// A span of one colour that is written whole or blended source over dest (the cases of
// screen quads): everything that does not depend on the stored pixel is worked out once,
// with the same operations as per pixel, so the pixels stay those of the general path.
bool IsPlainConstantSpan(const Kovan_GfxOutput& output, const Kovan_GfxSpan& span) {
  if (output.halfTarget) return false;  // its settled words and tables are 8-bit pixels
  for (const float* channel : span.colour) {
    if (channel != nullptr) return false;
  }
  return span.live == nullptr &&
         (!output.readsDest || (output.blend && output.sourceOverDest && output.writeMask == 0xF));
}

// For one source colour blended over what is stored, the byte each channel becomes for
// every stored byte: the arithmetic of the four-wide path (source term plus stored value
// times the inverse alpha, then packed), done once per colour instead of once per pixel.
// Screen quads repeat a handful of colours, so the last few tables are kept.
struct BlendTable {
  float source[4] = {};
  bool built = false;
  uint8_t byteOf[4][256] = {};  // by channel: red, green, blue, alpha
};

const BlendTable& BlendTableFor(const float source[4]) {
  constexpr int kKept = 4;
  thread_local BlendTable tables[kKept];
  thread_local int next = 0;
  for (const BlendTable& table : tables) {
    if (table.built && std::memcmp(table.source, source, sizeof(table.source)) == 0) return table;
  }
  BlendTable& table = tables[next];
  next = (next + 1) % kKept;
  std::copy_n(source, 4, table.source);
  table.built = true;
  const float inverseAlpha = 1.0f - source[3];
  for (int c = 0; c < 4; ++c) {
    const float sourceTerm = source[c] * source[3];
    for (int b = 0; b < 256; ++b) {
      const float mixed = sourceTerm + static_cast<float>(b) / 255.0f * inverseAlpha;
      table.byteOf[c][b] = static_cast<uint8_t>(static_cast<int32_t>(Kovan_Gfx_UnitOrZero(mixed) * 255.0f + 0.5f));
    }
  }
  return table;
}

// The span on rows span.y .. lastRow, everything that is the same on each row settled once.
uint64_t MergeConstant(const Kovan_GfxOutput& drawOutput, const Kovan_GfxSpan& span, int32_t lastRow) {
  const Kovan_GfxOutput output = drawOutput;
  if (!Kovan_Gfx_PassesAlphaTest(output, span.constantColour[3])) return 0;
  float result[4];
  for (int c = 0; c < 4; ++c) result[c] = Kovan_Gfx_UnitOrZero(span.constantColour[c]);
  const U4 opaque = U4{} + Kovan_Gfx_PackColour(result);
  // Opaque source over dest leaves source x 1 + dest x 0: the source, written whole.
  const bool blend = output.readsDest && result[3] != 1.0f;
  const BlendTable* table = blend ? &BlendTableFor(result) : nullptr;
  const V4 constantZ = Splat(span.constantDepth);
  auto four = [&](uint8_t* pixels, float* depths, V4 z, M4 live, auto compare) __attribute__((always_inline)) -> uint64_t {
    if (depths != nullptr) {
      const V4 old = Load<V4>(depths);
      live &= compare(z, old);
      if (output.depthWrite) Store(depths, live ? z : old);
    }
    const uint64_t written = CountLanes(live);
    if (written == 0) return 0;
    if (blend) {
      // Byte by byte through the table, each live pixel in place.
      for (int lane = 0; lane < 4; ++lane) {
        if (live[lane] == 0) continue;
        uint8_t* pixel = pixels + lane * 4;
        pixel[0] = table->byteOf[2][pixel[0]];
        pixel[1] = table->byteOf[1][pixel[1]];
        pixel[2] = table->byteOf[0][pixel[2]];
        pixel[3] = table->byteOf[3][pixel[3]];
      }
      return written;
    }
    // Four opaque pixels need not wait for what they cover.
    if (written == 4) return Store(pixels, opaque), written;
    Store(pixels, Kept(opaque, Load<U4>(pixels), live));
    return written;
  };
  auto mergeRow = [&](int32_t y, auto compare) __attribute__((always_inline)) -> uint64_t {
    uint8_t* row = output.colour + static_cast<size_t>(y) * output.pitch;
    float* depthRow = output.depth != nullptr ? output.depth + static_cast<size_t>(y) * output.depthWidth : nullptr;
    uint64_t written = 0;
    int32_t x = span.first;
    for (; x + 3 <= span.last; x += 4) {
      const V4 z = span.depth != nullptr ? Load<V4>(span.depth + (x - span.first)) : constantZ;
      written += four(row + static_cast<size_t>(x) * 4, depthRow != nullptr ? depthRow + x : nullptr, z,
                      M4{-1, -1, -1, -1}, compare);
    }
    if (x > span.last) return written;
    // The last one to three pixels through copies, so that nothing past the span is touched.
    const size_t lanes = static_cast<size_t>(span.last - x + 1);
    uint8_t pixels[16] = {};
    float depths[4] = {};
    CopyShort(pixels, row + static_cast<size_t>(x) * 4, lanes * 4);
    if (depthRow != nullptr) CopyShort(depths, depthRow + x, lanes);
    M4 live = {};
    for (size_t lane = 0; lane < lanes; ++lane) live[lane] = -1;
    float zs[4] = {};
    if (span.depth != nullptr) std::copy_n(span.depth + (x - span.first), lanes, zs);
    const V4 z = span.depth != nullptr ? Load<V4>(zs) : constantZ;
    written += four(pixels, depthRow != nullptr ? depths : nullptr, z, live, compare);
    CopyShort(row + static_cast<size_t>(x) * 4, pixels, lanes * 4);
    if (depthRow != nullptr) CopyShort(depthRow + x, depths, lanes);
    return written;
  };
  return WithComparison(output.depthFunction, [&](auto compare) -> uint64_t {
    uint64_t written = 0;
    for (int32_t y = span.y; y <= lastRow; ++y) {
      if (lastRow > span.y) Kovan_Gfx_PrefetchRow(output, y + kKovanGfxPrefetchRows, span.first, span.last);
      written += mergeRow(y, compare);
    }
    return written;
  });
}

}  // namespace

bool Kovan_Gfx_WritesTargetFormat(D3DFORMAT format) {
  return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_R32F ||
         format == D3DFMT_A16B16G16R16F;
}

bool Kovan_Gfx_MakeOutput(const Pipeline& pipeline, Kovan_GfxOutput* output) {
  IDirect3DSurface9* colour = pipeline.renderTargets[0];
  if (colour == nullptr || !Kovan_Gfx_WritesTargetFormat(colour->Format())) return false;
  const auto& rs = pipeline.renderStates;
  output->colour = colour->Bits();
  output->pitch = colour->Pitch();
  IDirect3DSurface9* depth = pipeline.depthStencil;
  if (depth != nullptr && depth->Width() >= colour->Width() && depth->Height() >= colour->Height() &&
      rs[D3DRS_ZENABLE] != D3DZB_FALSE) {
    output->depth = depth->Depth().data();
    output->depthWidth = depth->Width();
  }
  output->depthFunction = rs[D3DRS_ZFUNC];
  output->depthWrite = rs[D3DRS_ZWRITEENABLE] != 0;
  // A depth test that always passes and writes nothing has no effect; skip it per pixel.
  if (output->depthFunction == D3DCMP_ALWAYS && !output->depthWrite) output->depth = nullptr;
  output->alphaFunction = rs[D3DRS_ALPHAFUNC];
  output->alphaTest = rs[D3DRS_ALPHATESTENABLE] != 0 && output->alphaFunction != D3DCMP_ALWAYS;
  output->alphaReference = static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF);
  output->blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
  output->sourceBlend = rs[D3DRS_SRCBLEND];
  output->destBlend = rs[D3DRS_DESTBLEND];
  output->blendMax = rs[D3DRS_BLENDOP] == D3DBLENDOP_MAX;
  output->sourceOverDest = !output->blendMax && output->sourceBlend == D3DBLEND_SRCALPHA &&
                           output->destBlend == D3DBLEND_INVSRCALPHA;
  output->writeMask = rs[D3DRS_COLORWRITEENABLE] & 0xF;
  // A float target is written one pixel at a time, never through the 8-bit paths.
  output->floatTarget = colour->Format() == D3DFMT_R32F;
  output->halfTarget = colour->Format() == D3DFMT_A16B16G16R16F;
  output->readsDest = output->blend || output->writeMask != 0xF || output->floatTarget;
  output->scalar = Kovan_Gfx_GetControl().scalarOutput || output->floatTarget;
  Kovan_GfxRect area;
  const bool drawable = Kovan_Gfx_DrawArea(pipeline, *colour, &area);
  output->left = area.left;
  output->top = area.top;
  output->right = area.right;
  output->bottom = area.bottom;
  return drawable;
}

bool Kovan_Gfx_ViewportArea(const Pipeline& pipeline, const IDirect3DSurface9& target, Kovan_GfxRect* area) {
  const D3DVIEWPORT9& v = pipeline.viewport;
  area->left = static_cast<int32_t>(v.X);
  area->top = static_cast<int32_t>(v.Y);
  area->right = std::min(static_cast<int32_t>(v.X + v.Width), static_cast<int32_t>(target.Width()));
  area->bottom = std::min(static_cast<int32_t>(v.Y + v.Height), static_cast<int32_t>(target.Height()));
  return area->left < area->right && area->top < area->bottom;
}

bool Kovan_Gfx_DrawArea(const Pipeline& pipeline, const IDirect3DSurface9& target, Kovan_GfxRect* area) {
  Kovan_Gfx_ViewportArea(pipeline, target, area);
  if (pipeline.renderStates[D3DRS_SCISSORTESTENABLE] != 0) {
    area->left = std::max(area->left, pipeline.scissor.left);
    area->top = std::max(area->top, pipeline.scissor.top);
    area->right = std::min(area->right, pipeline.scissor.right);
    area->bottom = std::min(area->bottom, pipeline.scissor.bottom);
  }
  return area->left < area->right && area->top < area->bottom;
}

bool Kovan_Gfx_PassesAlphaTest(const Kovan_GfxOutput& output, float alpha) {
  return !output.alphaTest || Compare(output.alphaFunction, AlphaLevel(alpha), output.alphaReference);
}

void Kovan_Gfx_PrefetchRow(const Kovan_GfxOutput& output, int32_t y, int32_t first, int32_t last) {
  if (y < output.top || y >= output.bottom) return;
  first = std::max(first, output.left);
  last = std::min(last, output.right - 1);
  // 64-byte lines: 16 4-byte colours and depths, 8 half-float colours.
  const size_t bytes = output.halfTarget ? kKovanGfxHalfTexelBytes : 4;
  const auto pixelsPerLine = static_cast<int32_t>(64 / bytes);
  // Into the outer caches only: the rows asked for ahead are more lines than the first
  // level can have on their way at once, and asking it for them stalls the merge itself.
  auto prefetch = [&](int32_t x) {
    __builtin_prefetch(output.colour + static_cast<size_t>(y) * output.pitch + static_cast<size_t>(x) * bytes, 1, 1);
    if (output.depth != nullptr) __builtin_prefetch(output.depth + static_cast<size_t>(y) * output.depthWidth + x, 0, 1);
  };
  for (int32_t x = first; x <= last; x += pixelsPerLine) prefetch(x);
  if (first <= last) prefetch(last);
}

uint64_t Kovan_Gfx_MergeSpan(const Kovan_GfxOutput& output, const Kovan_GfxSpan& span) {
  if (output.scalar) return MergeScalar(output, span);
  return IsPlainConstantSpan(output, span) ? MergeConstant(output, span, span.y) : MergeVector(output, span);
}

uint64_t Kovan_Gfx_MergeRows(const Kovan_GfxOutput& output, const Kovan_GfxSpan& span, int32_t lastRow) {
  if (!output.scalar && IsPlainConstantSpan(output, span)) return MergeConstant(output, span, lastRow);
  uint64_t written = 0;
  Kovan_GfxSpan row = span;
  for (; row.y <= lastRow; ++row.y) {
    Kovan_Gfx_PrefetchRow(output, row.y + kKovanGfxPrefetchRows, row.first, row.last);
    written += Kovan_Gfx_MergeSpan(output, row);
  }
  return written;
}
