#include "platform/gfx/Kovan_GfxSampler.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gfx/Kovan_GfxHalf.h"
#include "platform/gfx/Kovan_GfxVectorChoice.h"

namespace {

constexpr int kFraction = kKovanGfxTexelFractionBits;
constexpr int64_t kOne = int64_t{1} << kFraction;
constexpr int64_t kLimit = int64_t{1} << (30 + kFraction);
constexpr int kWeightBits = 7;
constexpr uint32_t kWeightOne = 1u << kWeightBits;
constexpr int kStepShift = kFraction - kWeightBits;

int64_t Held(int64_t t) { return std::clamp(t, -kLimit, kLimit); }

int32_t AddressIndex(int64_t index, int32_t size, DWORD mode) {
  if (mode == D3DTADDRESS_CLAMP || mode == D3DTADDRESS_BORDER)
    return static_cast<int32_t>(std::clamp<int64_t>(index, 0, size - 1));
  // A power-of-two size wraps with a mask (two's complement), sparing the division.
  if ((size & (size - 1)) == 0) return static_cast<int32_t>(index & (size - 1));
  const int64_t wrapped = index % size;
  return static_cast<int32_t>(wrapped < 0 ? wrapped + size : wrapped);
}

// Where a bilinear sample falls, in weight steps from the centre of texel `index` towards
// the next one's.
struct Tap {
  int64_t index = 0;
  uint32_t weight = 0;  // of the next texel, 0 .. kWeightOne - 1
};

// The tap of a coordinate known to lie inside the limit.
Tap UnheldTap(int64_t t) {
  const int64_t steps = (t - kOne / 2 + (int64_t{1} << (kStepShift - 1))) >> kStepShift;
  return {steps >> kWeightBits, static_cast<uint32_t>(steps & (kWeightOne - 1))};
}

Tap LinearTap(int64_t t) { return UnheldTap(Held(t)); }

uint32_t Channel(uint32_t word, int shift) { return (word >> shift) & 0xFF; }

constexpr uint32_t kRounding = 1u << (2 * kWeightBits - 1);

// Each channel's sum t00 w00 + t10 w10 + t01 w01 + t11 w11, rounded: the four channels at
// once, each pair of texels weighed in one multiply-add (the weights, at most 2^14, and
// the sums fit their 16 and 32 bits).
uint32_t Bilinear(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, uint32_t wu, uint32_t wv) {
  const uint32_t w00 = (kWeightOne - wu) * (kWeightOne - wv), w10 = wu * (kWeightOne - wv);
  const uint32_t w01 = (kWeightOne - wu) * wv, w11 = wu * wv;
  const __m128i zero = _mm_setzero_si128();
  auto pair = [&](uint32_t left, uint32_t right, uint32_t wLeft, uint32_t wRight) {
    const __m128i channels = _mm_unpacklo_epi8(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(left)), _mm_cvtsi32_si128(static_cast<int32_t>(right))),
        zero);
    return _mm_madd_epi16(channels, _mm_set1_epi32(static_cast<int32_t>((wRight << 16) | wLeft)));
  };
  const __m128i sums = _mm_add_epi32(pair(t00, t10, w00, w10), pair(t01, t11, w01, w11));
  const __m128i rounded =
      _mm_srli_epi32(_mm_add_epi32(sums, _mm_set1_epi32(static_cast<int32_t>(kRounding))), 2 * kWeightBits);
  const __m128i words = _mm_packs_epi32(rounded, rounded);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

const uint32_t* TexelRow(const Kovan_GfxTextureView& view, int32_t y) {
  return view.texels + static_cast<size_t>(y) * static_cast<size_t>(view.width);
}

void SampleEach(const Kovan_GfxTextureView& view, int64_t tu, int64_t tv, int64_t du, int64_t dv,
                int32_t count, uint32_t* out) {
  for (int32_t i = 0; i < count; ++i) out[i] = Kovan_Gfx_SampleFixed(view, tu + du * i, tv + dv * i);
}

// Copies texels first .. first+count-1 of a texel row, addressed as the level's u.
void CopyTexels(const Kovan_GfxTextureView& view, const uint32_t* row, int64_t first, int32_t count,
                uint32_t* out) {
  if (first >= 0 && first + count <= view.width) {
    std::memcpy(out, row + first, static_cast<size_t>(count) * sizeof(uint32_t));
    return;
  }
  for (int32_t i = 0; i < count; ++i) out[i] = row[AddressIndex(first + i, view.width, view.addressU)];
}

// A row of constant v, no coordinate of it held to the limit.
void SampleRowPoint(const Kovan_GfxTextureView& view, int64_t tu, int64_t tv, int64_t du, int32_t count,
                    uint32_t* out) {
  const uint32_t* row = TexelRow(view, AddressIndex(tv >> kFraction, view.height, view.addressV));
  if (du == kOne) return CopyTexels(view, row, tu >> kFraction, count, out);
  for (int32_t i = 0; i < count; ++i)
    out[i] = row[AddressIndex((tu + du * i) >> kFraction, view.width, view.addressU)];
}

// The vertical half of the bilinear sums of texel columns first .. end-1 of two rows lying
// inside the level, four columns at a time while four remain (out[k * 4 + c] for column k,
// channel c); returns the first column left.
int64_t BlendInsideSse2(const uint32_t* row0, const uint32_t* row1, uint32_t wv, int64_t first, int64_t end,
                        int16_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i top = _mm_set1_epi16(static_cast<int16_t>(kWeightOne - wv)),
                bottom = _mm_set1_epi16(static_cast<int16_t>(wv));
  int64_t k = first;
  for (; k + 4 <= end; k += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + k));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + k));
    const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), top),
                                      _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), bottom));
    const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), top),
                                       _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), bottom));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k * 4), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k * 4 + 8), high);
  }
  return k;
}

// Columns k .. k+3 of BlendInsideSse2's sums, their channels widened to 16 bits in one register.
[[KOVAN_GFX_AVX2, gnu::always_inline]] inline void BlendFourAvx2(const uint32_t* row0, const uint32_t* row1,
                                                                 __m256i top, __m256i bottom, int64_t k,
                                                                 int16_t* out) {
  const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + k)));
  const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + k)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k * 4),
                      _mm256_add_epi16(_mm256_mullo_epi16(a, top), _mm256_mullo_epi16(b, bottom)));
}

// BlendInsideSse2's sums, eight columns at a time.
[[KOVAN_GFX_AVX2]] int64_t BlendInsideAvx2(const uint32_t* row0, const uint32_t* row1, uint32_t wv, int64_t first,
                                           int64_t end, int16_t* out) {
  const __m256i top = _mm256_set1_epi16(static_cast<int16_t>(kWeightOne - wv)),
                bottom = _mm256_set1_epi16(static_cast<int16_t>(wv));
  int64_t k = first;
  for (; k + 8 <= end; k += 8) {
    BlendFourAvx2(row0, row1, top, bottom, k, out);
    BlendFourAvx2(row0, row1, top, bottom, k + 4, out);
  }
  for (; k + 4 <= end; k += 4) BlendFourAvx2(row0, row1, top, bottom, k, out);
  return k;
}

// The vertical half of the bilinear sums for columns low .. low+columns-1 (addressed as
// the level's u), four channels of 16 bits a column, in the word's byte order.
void BlendColumns(const Kovan_GfxTextureView& view, const uint32_t* row0, const uint32_t* row1, uint32_t wv,
                  int64_t low, int64_t columns, int16_t* out) {
  auto one = [&](int64_t k) {
    const int32_t x = AddressIndex(low + k, view.width, view.addressU);
    for (int c = 0; c < 4; ++c) {
      out[k * 4 + c] =
          static_cast<int16_t>(Channel(row0[x], 8 * c) * (kWeightOne - wv) + Channel(row1[x], 8 * c) * wv);
    }
  };
  // The columns inside the level lie side by side there: four at a time.
  const int64_t inside = std::clamp<int64_t>(-low, 0, columns);
  const int64_t outside = std::clamp<int64_t>(view.width - low, inside, columns);
  for (int64_t k = 0; k < inside; ++k) one(k);
  const bool wide = Kovan_GfxVectors_Chosen() == Kovan_GfxVectors::Avx2;
  int64_t k = (wide ? BlendInsideAvx2 : BlendInsideSse2)(row0 + low, row1 + low, wv, inside, outside, out);
  for (; k < columns; ++k) one(k);
}

// Texel columns low, low + 1, ... blended (the vertical half of the bilinear sums), four
// channels of 16 bits a column.
struct BlendedColumns {
  const int16_t* sums;
  int64_t low;
  const __m128i* Pair(int64_t column) const { return reinterpret_cast<const __m128i*>(sums + (column - low) * 4); }
};

// The rounded four channel sums of the pixel at fixed-point u = t: its two columns' blends,
// weighed by where it falls between them.
[[gnu::always_inline]] inline __m128i ColumnSums(const BlendedColumns& columns, int64_t t) {
  const Tap u = UnheldTap(t);
  const __m128i pair = _mm_loadu_si128(columns.Pair(u.index));
  const __m128i interleaved = _mm_unpacklo_epi16(pair, _mm_srli_si128(pair, 8));
  const __m128i weights = _mm_set1_epi32(static_cast<int32_t>((u.weight << 16) | (kWeightOne - u.weight)));
  const __m128i rounding = _mm_set1_epi32(static_cast<int32_t>(kRounding));
  return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(interleaved, weights), rounding), 2 * kWeightBits);
}

// Pixels 0 .. count-1 of a row at fixed-point u = tu + i du from the blended columns, four
// at a time while four remain; returns the first pixel left.
int32_t MixColumnsSse2(const BlendedColumns& columns, int64_t tu, int64_t du, int32_t count, uint32_t* out) {
  int32_t i = 0;
  for (int64_t t = tu; i + 4 <= count; i += 4, t += 4 * du) {
    const __m128i low2 = _mm_packs_epi32(ColumnSums(columns, t), ColumnSums(columns, t + du));
    const __m128i high2 = _mm_packs_epi32(ColumnSums(columns, t + 2 * du), ColumnSums(columns, t + 3 * du));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low2, high2));
  }
  return i;
}

// ColumnSums of the pixels at t (the low half) and t + du (the high half).
[[KOVAN_GFX_AVX2, gnu::always_inline]] inline __m256i TwoColumnSumsAvx2(const BlendedColumns& columns, int64_t t,
                                                                        int64_t du) {
  const Tap a = UnheldTap(t), b = UnheldTap(t + du);
  const __m256i pairs = _mm256_loadu2_m128i(columns.Pair(b.index), columns.Pair(a.index));
  const __m256i interleaved = _mm256_unpacklo_epi16(pairs, _mm256_srli_si256(pairs, 8));
  const __m256i weights =
      _mm256_setr_m128i(_mm_set1_epi32(static_cast<int32_t>((a.weight << 16) | (kWeightOne - a.weight))),
                        _mm_set1_epi32(static_cast<int32_t>((b.weight << 16) | (kWeightOne - b.weight))));
  const __m256i rounding = _mm256_set1_epi32(static_cast<int32_t>(kRounding));
  return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(interleaved, weights), rounding), 2 * kWeightBits);
}

// MixColumnsSse2's pixels, two to a register, their sums packed back into pixel order.
[[KOVAN_GFX_AVX2]] int32_t MixColumnsAvx2(const BlendedColumns& columns, int64_t tu, int64_t du, int32_t count,
                                          uint32_t* out) {
  int32_t i = 0;
  for (int64_t t = tu; i + 4 <= count; i += 4, t += 4 * du) {
    // Lanes: pixels 0 and 2 in the low half, 1 and 3 in the high half; put in order.
    const __m256i sums =
        _mm256_packs_epi32(TwoColumnSumsAvx2(columns, t, du), TwoColumnSumsAvx2(columns, t + 2 * du, du));
    const __m256i packed = _mm256_permute4x64_epi64(sums, 0xD8);
    const __m128i words =
        _mm_packus_epi16(_mm256_castsi256_si128(packed), _mm256_extracti128_si256(packed, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), words);
  }
  return i;
}

// A row of constant v: its two texel rows are blended once per column (the vertical half
// of the bilinear sums, exact in 16 bits), then each pixel mixes two neighbouring columns.
// The sums are those of Bilinear, regrouped.
void SampleRowLinear(const Kovan_GfxTextureView& view, int64_t tu, int64_t tv, int64_t du, int32_t count,
                     uint32_t* out) {
  const Tap v = LinearTap(tv);
  const uint32_t* row0 = TexelRow(view, AddressIndex(v.index, view.height, view.addressV));
  const uint32_t* row1 = TexelRow(view, AddressIndex(v.index + 1, view.height, view.addressV));
  const Tap first = LinearTap(tu), last = LinearTap(tu + du * (count - 1));
  if (du == kOne && first.weight == 0 && v.weight == 0)
    return CopyTexels(view, row0, first.index, count, out);
  const int64_t low = std::min(first.index, last.index);
  const int64_t columns = std::max(first.index, last.index) + 2 - low;
  // Far fewer pixels than columns (a strongly shrunk level): blending every column costs more.
  if (columns > 2 * static_cast<int64_t>(count) + 16) return SampleEach(view, tu, tv, du, 0, count, out);
  thread_local std::vector<int16_t> blended;
  blended.resize(static_cast<size_t>(columns) * 4 + 8);
  BlendColumns(view, row0, row1, v.weight, low, columns, blended.data());
  const BlendedColumns blends{blended.data(), low};
  const bool wide = Kovan_GfxVectors_Chosen() == Kovan_GfxVectors::Avx2;
  int32_t i = (wide ? MixColumnsAvx2 : MixColumnsSse2)(blends, tu, du, count, out);
  for (int64_t t = tu + du * i; i < count; ++i, t += du) {
    const __m128i one = _mm_packs_epi32(ColumnSums(blends, t), ColumnSums(blends, t));
    out[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(one, one)));
  }
}

// A coordinate in texels as fixed-point texels: NaN as 0, held to +-2^30 texels, rounded
// by std::floor of value + 0.5 done by truncation (exact for a value held to +-2^46, since
// every int64_t up to 2^53 converts to double exactly, and without the library call on
// processors that lack a rounding instruction).
[[gnu::always_inline]] inline int64_t FixedTexels(double texels) {
  if (std::isnan(texels)) return 0;
  const double limit = static_cast<double>(kLimit);
  const double rounded = std::clamp(texels * static_cast<double>(kOne), -limit, limit) + 0.5;
  const int64_t truncated = static_cast<int64_t>(rounded);
  return truncated -
         static_cast<int64_t>(static_cast<double>(truncated) > rounded);  // no branch to mispredict
}

[[gnu::always_inline]] inline uint32_t SamplePoint(const Kovan_GfxTextureView& view, int64_t tu, int64_t tv) {
  const int32_t x = AddressIndex(Held(tu) >> kFraction, view.width, view.addressU);
  return TexelRow(view, AddressIndex(Held(tv) >> kFraction, view.height, view.addressV))[x];
}

[[gnu::always_inline]] inline uint32_t SampleLinear(const Kovan_GfxTextureView& view, int64_t tu,
                                                    int64_t tv) {
  const Tap u = LinearTap(tu), v = LinearTap(tv);
  const int32_t x0 = AddressIndex(u.index, view.width, view.addressU);
  const int32_t x1 = AddressIndex(u.index + 1, view.width, view.addressU);
  const uint32_t* row0 = TexelRow(view, AddressIndex(v.index, view.height, view.addressV));
  const uint32_t* row1 = TexelRow(view, AddressIndex(v.index + 1, view.height, view.addressV));
  return Bilinear(row0[x0], row0[x1], row1[x0], row1[x1], u.weight, v.weight);
}

// SampleLinear, with the texels read straight from their rows when all four lie inside the
// level (addressing leaves those indices as they are), for coordinates inside the limit (as
// FixedTexels gives them, so that holding them changes nothing).
[[gnu::always_inline]] inline uint32_t SampleLinearInside(const Kovan_GfxTextureView& view, int64_t tu,
                                                          int64_t tv) {
  const Tap u = UnheldTap(tu), v = UnheldTap(tv);
  if (u.index < 0 || u.index + 1 >= view.width || v.index < 0 || v.index + 1 >= view.height)
    return SampleLinear(view, tu, tv);
  const uint32_t* row0 = TexelRow(view, static_cast<int32_t>(v.index)) + u.index;
  const uint32_t* row1 = row0 + view.width;
  return Bilinear(row0[0], row0[1], row1[0], row1[1], u.weight, v.weight);
}

// A level whose two addressings wrap and whose sizes are powers of two: AddressIndex is
// then a mask on each axis.
bool WrapsByMasks(const Kovan_GfxTextureView& view) {
  auto wraps = [](DWORD mode, int32_t size) {
    return mode != D3DTADDRESS_CLAMP && mode != D3DTADDRESS_BORDER && (size & (size - 1)) == 0;
  };
  return wraps(view.addressU, view.width) && wraps(view.addressV, view.height);
}

// SamplePoint and SampleLinear on such a level, for coordinates inside the limit (as
// FixedTexels gives them, so that holding them changes nothing).
[[gnu::always_inline]] inline uint32_t SampleMaskedPoint(const Kovan_GfxTextureView& view, int64_t tu,
                                                         int64_t tv) {
  const int64_t x = (tu >> kFraction) & (view.width - 1);
  return TexelRow(view, static_cast<int32_t>((tv >> kFraction) & (view.height - 1)))[x];
}

[[gnu::always_inline]] inline uint32_t SampleMaskedLinear(const Kovan_GfxTextureView& view, int64_t tu,
                                                          int64_t tv) {
  const Tap u = UnheldTap(tu), v = UnheldTap(tv);
  const int64_t maskU = view.width - 1, maskV = view.height - 1;
  const int64_t x0 = u.index & maskU, x1 = (u.index + 1) & maskU;
  const uint32_t* row0 = TexelRow(view, static_cast<int32_t>(v.index & maskV));
  const uint32_t* row1 = TexelRow(view, static_cast<int32_t>((v.index + 1) & maskV));
  return Bilinear(row0[x0], row0[x1], row1[x0], row1[x1], u.weight, v.weight);
}

// Pixel i's word at (u[i * step], v[i * step]), 0..1 over the level, by `sample`.
template <typename Sample>
void SampleEachAt(const Kovan_GfxTextureView& view, const float* u, const float* v, int32_t step,
                  int32_t count, uint32_t* out, Sample sample) {
  const double width = view.width, height = view.height;
  for (int32_t i = 0; i < count; ++i) {
    const size_t at = static_cast<size_t>(i) * static_cast<size_t>(step);
    out[i] = sample(view, FixedTexels(static_cast<double>(u[at]) * width),
                    FixedTexels(static_cast<double>(v[at]) * height));
  }
}

// Pixel i's words at its taps, by `sample`. Taps that all keep u, or all keep v (an
// offset of zero, of either sign, leaves the fixed-point coordinate as it is), share its
// conversion.
template <typename Sample>
void SampleTapsAt(const Kovan_GfxTextureView& view, const float* u, const float* v, int32_t step, int32_t count,
                  const Kovan_GfxTaps& taps, uint32_t* const out[], Sample sample) {
  const double width = view.width, height = view.height;
  bool keepU = true, keepV = true;
  for (int32_t k = 0; k < taps.count; ++k) {
    keepU = keepU && taps.du[k] == 0.0f;
    keepV = keepV && taps.dv[k] == 0.0f;
  }
  for (int32_t i = 0; i < count; ++i) {
    const size_t at = static_cast<size_t>(i) * static_cast<size_t>(step);
    const float pu = u[at], pv = v[at];
    if (keepV) {
      const int64_t tv = FixedTexels(static_cast<double>(pv) * height);
      for (int32_t k = 0; k < taps.count; ++k)
        out[k][i] = sample(view, FixedTexels(static_cast<double>(pu + taps.du[k]) * width), tv);
    } else if (keepU) {
      const int64_t tu = FixedTexels(static_cast<double>(pu) * width);
      for (int32_t k = 0; k < taps.count; ++k)
        out[k][i] = sample(view, tu, FixedTexels(static_cast<double>(pv + taps.dv[k]) * height));
    } else {
      for (int32_t k = 0; k < taps.count; ++k)
        out[k][i] = sample(view, FixedTexels(static_cast<double>(pu + taps.du[k]) * width),
                           FixedTexels(static_cast<double>(pv + taps.dv[k]) * height));
    }
  }
}

// Calls loop(sample) with the view's sampler as a lambda, so that each loop has it inlined.
template <typename Loop>
void WithSampler(const Kovan_GfxTextureView& view, Loop loop) {
  using View = const Kovan_GfxTextureView&;
  const bool masks = WrapsByMasks(view);
  if (view.linear && masks)
    return loop([](View at, int64_t tu, int64_t tv) { return SampleMaskedLinear(at, tu, tv); });
  if (view.linear) return loop([](View at, int64_t tu, int64_t tv) { return SampleLinearInside(at, tu, tv); });
  if (masks) return loop([](View at, int64_t tu, int64_t tv) { return SampleMaskedPoint(at, tu, tv); });
  loop([](View at, int64_t tu, int64_t tv) { return SamplePoint(at, tu, tv); });
}

// ---- The AVX2 variant's bilinear samples, four pixels at a time: FixedTexels and
// UnheldTap worked lane for lane in doubles that hold integers (every value lies within
// 2^47, where each operation is exact), and Bilinear's sums made for four pixels at once.

// FixedTexels of four coordinates over a level of `size` texels.
[[KOVAN_GFX_AVX2, gnu::always_inline]] inline __m256d FixedTexelsFourAvx2(__m128 coordinates, double size) {
  const __m256d texels = _mm256_mul_pd(_mm256_cvtps_pd(coordinates), _mm256_set1_pd(size));
  const __m256d limit = _mm256_set1_pd(static_cast<double>(kLimit));
  const __m256d scaled = _mm256_mul_pd(texels, _mm256_set1_pd(static_cast<double>(kOne)));
  const __m256d held = _mm256_min_pd(_mm256_max_pd(scaled, _mm256_sub_pd(_mm256_setzero_pd(), limit)), limit);
  const __m256d fixed = _mm256_floor_pd(_mm256_add_pd(held, _mm256_set1_pd(0.5)));
  return _mm256_and_pd(fixed, _mm256_cmp_pd(texels, texels, _CMP_ORD_Q));  // NaN as 0
}

// UnheldTap of four fixed coordinates: the texel index below each and the weight of the next.
struct FourTaps {
  __m256d index, weight;
};
[[KOVAN_GFX_AVX2, gnu::always_inline]] inline FourTaps TapsFourAvx2(__m256d t) {
  const double stepOffset = static_cast<double>((int64_t{1} << (kStepShift - 1)) - kOne / 2);
  const __m256d steps = _mm256_floor_pd(
      _mm256_mul_pd(_mm256_add_pd(t, _mm256_set1_pd(stepOffset)), _mm256_set1_pd(1.0 / (1 << kStepShift))));
  const __m256d index = _mm256_floor_pd(_mm256_mul_pd(steps, _mm256_set1_pd(1.0 / kWeightOne)));
  return {index, _mm256_sub_pd(steps, _mm256_mul_pd(index, _mm256_set1_pd(kWeightOne)))};
}

// Indices known to fit 32 bits (whole numbers), as integers.
[[KOVAN_GFX_AVX2, gnu::always_inline]] inline __m128i WholeFourAvx2(__m256d values) {
  return _mm256_cvttpd_epi32(values);
}

// Each pixel's pair weights, (right << 16) | left, lane p pixel p's.
[[KOVAN_GFX_AVX2, gnu::always_inline]] inline __m256i PairWeightsAvx2(__m128i left, __m128i right) {
  return _mm256_castsi128_si256(_mm_or_si128(_mm_slli_epi32(right, 16), left));
}

// The rounded channel sums of two pixels (Bilinear's, before packing): their interleaved top
// and bottom texel pairs, and the pair weights spread over each pixel's channels by `lanes`.
[[KOVAN_GFX_AVX2, gnu::always_inline]] inline __m256i PairSumsAvx2(__m256i topPairs, __m256i bottomPairs,
                                                                   __m256i top, __m256i bottom,
                                                                   __m256i lanes) {
  const __m256i total =
      _mm256_add_epi32(_mm256_madd_epi16(topPairs, _mm256_permutevar8x32_epi32(top, lanes)),
                       _mm256_madd_epi16(bottomPairs, _mm256_permutevar8x32_epi32(bottom, lanes)));
  const __m256i rounding = _mm256_set1_epi32(static_cast<int32_t>(kRounding));
  return _mm256_srli_epi32(_mm256_add_epi32(total, rounding), 2 * kWeightBits);
}

// Bilinear of four pixels, lane p holding pixel p's corner words and weights.
[[KOVAN_GFX_AVX2, gnu::always_inline]] inline __m128i BilinearFourAvx2(__m128i t00, __m128i t10, __m128i t01,
                                                                       __m128i t11, __m128i wu, __m128i wv) {
  const __m128i one = _mm_set1_epi32(static_cast<int32_t>(kWeightOne));
  const __m128i restU = _mm_sub_epi32(one, wu), restV = _mm_sub_epi32(one, wv);
  const __m256i top = PairWeightsAvx2(_mm_mullo_epi32(restU, restV), _mm_mullo_epi32(wu, restV));
  const __m256i bottom = PairWeightsAvx2(_mm_mullo_epi32(restU, wv), _mm_mullo_epi32(wu, wv));
  const __m256i topLeft = _mm256_cvtepu8_epi16(t00), topRight = _mm256_cvtepu8_epi16(t10);
  const __m256i bottomLeft = _mm256_cvtepu8_epi16(t01), bottomRight = _mm256_cvtepu8_epi16(t11);
  // The unpacks' low halves hold pixels 0 and 2, their high halves pixels 1 and 3.
  const __m256i even =
      PairSumsAvx2(_mm256_unpacklo_epi16(topLeft, topRight), _mm256_unpacklo_epi16(bottomLeft, bottomRight),
                   top, bottom, _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2));
  const __m256i odd =
      PairSumsAvx2(_mm256_unpackhi_epi16(topLeft, topRight), _mm256_unpackhi_epi16(bottomLeft, bottomRight),
                   top, bottom, _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3));
  const __m256i channels = _mm256_packs_epi32(even, odd);  // pixels 0, 1 | 2, 3
  const __m256i bytes = _mm256_packus_epi16(channels, channels);
  return _mm256_castsi256_si128(_mm256_permute4x64_epi64(bytes, 0x08));
}

// The words at four texel offsets of the level.
[[KOVAN_GFX_AVX2, gnu::always_inline]] inline __m128i WordsAtAvx2(const uint32_t* texels, __m128i offsets) {
  alignas(16) int32_t at[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(at), offsets);
  return _mm_setr_epi32(static_cast<int32_t>(texels[at[0]]), static_cast<int32_t>(texels[at[1]]),
                        static_cast<int32_t>(texels[at[2]]), static_cast<int32_t>(texels[at[3]]));
}

// The words of four pixels whose corner texels lie at offset, offset + right, offset + down
// and offset + right + down.
[[KOVAN_GFX_AVX2, gnu::always_inline]] inline __m128i CornersFourAvx2(const Kovan_GfxTextureView& view,
                                                                      __m128i offset, __m128i right,
                                                                      __m128i down, const FourTaps& u,
                                                                      const FourTaps& v) {
  const __m128i t00 = WordsAtAvx2(view.texels, offset),
                t10 = WordsAtAvx2(view.texels, _mm_add_epi32(offset, right));
  const __m128i below = _mm_add_epi32(offset, down);
  const __m128i t01 = WordsAtAvx2(view.texels, below),
                t11 = WordsAtAvx2(view.texels, _mm_add_epi32(below, right));
  return BilinearFourAvx2(t00, t10, t01, t11, WholeFourAvx2(u.weight), WholeFourAvx2(v.weight));
}

// Whether the bilinear corners of four pixels all lie inside the level, where addressing
// leaves their indices as they are.
[[KOVAN_GFX_AVX2, gnu::always_inline]] inline bool InsideFourAvx2(const Kovan_GfxTextureView& view,
                                                                  const FourTaps& u, const FourTaps& v) {
  const __m256d zero = _mm256_setzero_pd();
  const __m256d inside =
      _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(u.index, zero, _CMP_GE_OQ),
                                  _mm256_cmp_pd(u.index, _mm256_set1_pd(view.width - 2), _CMP_LE_OQ)),
                    _mm256_and_pd(_mm256_cmp_pd(v.index, zero, _CMP_GE_OQ),
                                  _mm256_cmp_pd(v.index, _mm256_set1_pd(view.height - 2), _CMP_LE_OQ)));
  return _mm256_movemask_pd(inside) == 0xF;
}

// An index's place on a power-of-two axis of `size` (the mask of two's complement), and
// the step to the next place.
struct MaskedPlaces {
  __m128i place, next;
};
[[KOVAN_GFX_AVX2, gnu::always_inline]] inline MaskedPlaces MaskedFourAvx2(__m256d index, int32_t size) {
  const __m256d sized = _mm256_set1_pd(size);
  const __m256d wrapped = _mm256_sub_pd(
      index, _mm256_mul_pd(_mm256_floor_pd(_mm256_mul_pd(index, _mm256_set1_pd(1.0 / size))), sized));
  const __m128i place = WholeFourAvx2(wrapped);
  const __m128i next = _mm_and_si128(_mm_add_epi32(place, _mm_set1_epi32(1)), _mm_set1_epi32(size - 1));
  return {place, _mm_sub_epi32(next, place)};
}

// AddressIndex of four indices (whole numbers) on an axis of `size` with addressing `mode`:
// held to the axis when clamped, else wrapped by the quotient's floor, which a division
// of whole numbers this small gives exactly.
[[KOVAN_GFX_AVX2, gnu::always_inline]] inline __m256d AddressFourAvx2(__m256d index, int32_t size, DWORD mode) {
  const __m256d sized = _mm256_set1_pd(size);
  if (mode == D3DTADDRESS_CLAMP || mode == D3DTADDRESS_BORDER)
    return _mm256_min_pd(_mm256_max_pd(index, _mm256_setzero_pd()), _mm256_sub_pd(sized, _mm256_set1_pd(1.0)));
  return _mm256_sub_pd(index, _mm256_mul_pd(_mm256_floor_pd(_mm256_div_pd(index, sized)), sized));
}

// The places of an index and of the next one on any axis, as MaskedFourAvx2 gives them.
[[KOVAN_GFX_AVX2, gnu::always_inline]] inline MaskedPlaces AddressedFourAvx2(__m256d index, int32_t size,
                                                                             DWORD mode) {
  const __m128i place = WholeFourAvx2(AddressFourAvx2(index, size, mode));
  const __m128i next = WholeFourAvx2(AddressFourAvx2(_mm256_add_pd(index, _mm256_set1_pd(1.0)), size, mode));
  return {place, _mm_sub_epi32(next, place)};
}

// The bilinear words of four pixels whose corner texels lie at the places x and y, stored at out.
[[KOVAN_GFX_AVX2, gnu::always_inline]] inline void PlacedLinearFourAvx2(const Kovan_GfxTextureView& view,
                                                                        const FourTaps& u, const FourTaps& v,
                                                                        const MaskedPlaces& x,
                                                                        const MaskedPlaces& y, uint32_t* out) {
  const __m128i width = _mm_set1_epi32(view.width);
  const __m128i offset = _mm_add_epi32(_mm_mullo_epi32(y.place, width), x.place);
  const __m128i words = CornersFourAvx2(view, offset, x.next, _mm_mullo_epi32(y.next, width), u, v);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), words);
}

// SampleMaskedLinear of four pixels at fixed coordinates (tu, tv), stored at out.
[[KOVAN_GFX_AVX2, gnu::always_inline]] inline void MaskedLinearFourAvx2(const Kovan_GfxTextureView& view,
                                                                        __m256d tu, __m256d tv,
                                                                        uint32_t* out) {
  const FourTaps u = TapsFourAvx2(tu), v = TapsFourAvx2(tv);
  PlacedLinearFourAvx2(view, u, v, MaskedFourAvx2(u.index, view.width), MaskedFourAvx2(v.index, view.height), out);
}

// SampleLinearInside of four pixels at fixed coordinates (tu, tv) on any level, stored at out:
// the texels read straight where all four pixels lie inside it, else each corner's index
// addressed on its axis, as SampleLinear addresses it.
[[KOVAN_GFX_AVX2, gnu::always_inline]] inline void AddressedLinearFourAvx2(const Kovan_GfxTextureView& view,
                                                                           __m256d tu, __m256d tv,
                                                                           uint32_t* out) {
  const FourTaps u = TapsFourAvx2(tu), v = TapsFourAvx2(tv);
  if (!InsideFourAvx2(view, u, v)) {
    PlacedLinearFourAvx2(view, u, v, AddressedFourAvx2(u.index, view.width, view.addressU),
                         AddressedFourAvx2(v.index, view.height, view.addressV), out);
    return;
  }
  const __m128i width = _mm_set1_epi32(view.width);
  const __m128i offset = _mm_add_epi32(_mm_mullo_epi32(WholeFourAvx2(v.index), width), WholeFourAvx2(u.index));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), CornersFourAvx2(view, offset, _mm_set1_epi32(1), width, u, v));
}

// Four coordinates of a row `step` floats apart, from pixel i.
[[KOVAN_GFX_AVX2, gnu::always_inline]] inline __m128 FourAtAvx2(const float* values, int32_t i,
                                                                int32_t step) {
  if (step == 1) return _mm_loadu_ps(values + i);
  const size_t at = static_cast<size_t>(i) * static_cast<size_t>(step), apart = static_cast<size_t>(step);
  return _mm_setr_ps(values[at], values[at + apart], values[at + 2 * apart], values[at + 3 * apart]);
}

// Pixels of SampleEachAt four at a time through `four` (one of the two above); returns the
// first pixel left.
template <typename Four>
[[KOVAN_GFX_AVX2, gnu::always_inline]] inline int32_t SampleEachFourAvx2(const Kovan_GfxTextureView& view,
                                                                         const float* u, const float* v,
                                                                         int32_t step, int32_t count,
                                                                         uint32_t* out, Four four) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4)
    four(view, FixedTexelsFourAvx2(FourAtAvx2(u, i, step), view.width),
         FixedTexelsFourAvx2(FourAtAvx2(v, i, step), view.height), out + i);
  return i;
}

// The taps of SampleTapsAt's pixels four at a time, as SampleEachFourAvx2 does.
template <typename Four>
[[KOVAN_GFX_AVX2, gnu::always_inline]] inline int32_t SampleTapsFourAvx2(
    const Kovan_GfxTextureView& view, const float* u, const float* v, int32_t step, int32_t count,
    const Kovan_GfxTaps& taps, uint32_t* const out[], Four four) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128 pu = FourAtAvx2(u, i, step), pv = FourAtAvx2(v, i, step);
    for (int32_t k = 0; k < taps.count; ++k)
      four(view, FixedTexelsFourAvx2(_mm_add_ps(pu, _mm_set1_ps(taps.du[k])), view.width),
           FixedTexelsFourAvx2(_mm_add_ps(pv, _mm_set1_ps(taps.dv[k])), view.height), out[k] + i);
  }
  return i;
}

// Whether the view's samples go four at a time: the AVX2 variant's bilinear levels, not
// too large for 32-bit texel offsets.
bool SamplesFourWide(const Kovan_GfxTextureView& view) {
  return Kovan_GfxVectors_Chosen() == Kovan_GfxVectors::Avx2 && view.linear &&
         static_cast<int64_t>(view.width) * view.height < (int64_t{1} << 30);
}

// The bilinear samplers' four-pixel forms, for views whose texels are not all one word.
[[KOVAN_GFX_AVX2]] int32_t SampleEachLinearAvx2(const Kovan_GfxTextureView& view, const float* u,
                                                const float* v, int32_t step, int32_t count, uint32_t* out) {
  if (WrapsByMasks(view)) return SampleEachFourAvx2(view, u, v, step, count, out, MaskedLinearFourAvx2);
  return SampleEachFourAvx2(view, u, v, step, count, out, AddressedLinearFourAvx2);
}

[[KOVAN_GFX_AVX2]] int32_t SampleTapsLinearAvx2(const Kovan_GfxTextureView& view, const float* u,
                                                const float* v, int32_t step, int32_t count,
                                                const Kovan_GfxTaps& taps, uint32_t* const out[]) {
  if (WrapsByMasks(view)) return SampleTapsFourAvx2(view, u, v, step, count, taps, out, MaskedLinearFourAvx2);
  return SampleTapsFourAvx2(view, u, v, step, count, taps, out, AddressedLinearFourAvx2);
}


}  // namespace

namespace {

// The view of the stage's level, its 8-bit words decoded first unless `words` is false and
// the level holds halves.
Kovan_GfxTextureView ViewOfStage(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, uint32_t face,
                                 bool words) {
  Kovan_GfxTextureView view;
  if (stage >= Kovan_D3D_SamplerCount || pipeline.textures[stage] == nullptr) return view;
  IDirect3DBaseTexture9* texture = pipeline.textures[stage];
  IDirect3DSurface9* level = texture->Level(face, texture->GetLOD());
  if (level == nullptr || level->Width() == 0 || level->Height() == 0) return view;
  if (words || level->Format() != D3DFMT_A16B16G16R16F) {
    const IDirect3DSurface9::Decoded& decoded = level->DecodedTexels();
    view.texels = decoded.texels.data();
    view.uniform = decoded.uniform;
  }
  view.width = static_cast<int32_t>(level->Width());
  view.height = static_cast<int32_t>(level->Height());
  view.addressU = pipeline.samplerStates[stage][D3DSAMP_ADDRESSU];
  view.addressV = pipeline.samplerStates[stage][D3DSAMP_ADDRESSV];
  const DWORD filter = pipeline.samplerStates[stage][D3DSAMP_MAGFILTER];
  view.linear = filter == D3DTEXF_LINEAR || filter == D3DTEXF_ANISOTROPIC;
  if (level->Format() == D3DFMT_A16B16G16R16F) {
    view.halves = level->ReadBits();
    view.halfPitch = level->Pitch();
  }
  return view;
}

}  // namespace

Kovan_GfxTextureView Kovan_Gfx_ViewOfStage(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage,
                                           uint32_t face) {
  return ViewOfStage(pipeline, stage, face, true);
}

Kovan_GfxTextureView Kovan_Gfx_FloatViewOfStage(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage) {
  return ViewOfStage(pipeline, stage, 0, false);
}

namespace {

// Where a half-float level's sample reads: its texels (the one a point sample reads, or the
// four a bilinear one weighs) and the weights across and down.
struct HalfTaps {
  const uint8_t* texels[4];
  float wu, wv;
};
[[gnu::always_inline]] inline HalfTaps HalfTapsOf(const Kovan_GfxTextureView& view, float u, float v) {
  const int64_t tu = Held(FixedTexels(static_cast<double>(u) * view.width));
  const int64_t tv = Held(FixedTexels(static_cast<double>(v) * view.height));
  const auto row = [&view](int64_t y) {
    return view.halves + static_cast<size_t>(AddressIndex(y, view.height, view.addressV)) * view.halfPitch;
  };
  const auto column = [&view](int64_t x) {
    return static_cast<size_t>(AddressIndex(x, view.width, view.addressU)) * kKovanGfxHalfTexelBytes;
  };
  if (!view.linear) return {{row(tv >> kFraction) + column(tu >> kFraction)}, 0.0f, 0.0f};
  // From the centre of the texel below each coordinate towards the next one's.
  const int64_t su = tu - kOne / 2, sv = tv - kOne / 2;
  const int64_t x = su >> kFraction, y = sv >> kFraction;
  const uint8_t *row0 = row(y), *row1 = row(y + 1);
  const size_t column0 = column(x), column1 = column(x + 1);
  return {{row0 + column0, row0 + column1, row1 + column0, row1 + column1},
          static_cast<float>(su & (kOne - 1)) / static_cast<float>(kOne),
          static_cast<float>(sv & (kOne - 1)) / static_cast<float>(kOne)};
}

[[gnu::always_inline]] inline void Bilerp(V4 t00, V4 t10, V4 t01, V4 t11, float wu, float wv, float out[4]) {
  const V4 top = t00 + (t10 - t00) * wu, bottom = t01 + (t11 - t01) * wu;
  const V4 sample = top + (bottom - top) * wv;
  std::memcpy(out, &sample, sizeof(sample));
}

// Kept out of line: the processor's variant falls back to it, and must run the very operations
// the SSE2 device runs (inlined there, a NaN's operands could be taken in another order).
[[gnu::noinline]] void SampleHalvesSse2(const Kovan_GfxTextureView& view, float u, float v, float out[4]) {
  const HalfTaps taps = HalfTapsOf(view, u, v);
  if (!view.linear) return Kovan_Gfx_ReadHalfTexel(taps.texels[0], out);
  Bilerp(Kovan_Gfx_HalfTexelFloats(taps.texels[0]), Kovan_Gfx_HalfTexelFloats(taps.texels[1]),
         Kovan_Gfx_HalfTexelFloats(taps.texels[2]), Kovan_Gfx_HalfTexelFloats(taps.texels[3]), taps.wu, taps.wv, out);
}

[[KOVAN_GFX_AVX2, gnu::always_inline]] inline __m128 HalfTexelF16c(const uint8_t* texel) {
  return _mm_cvtph_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(texel)));
}

[[KOVAN_GFX_AVX2, gnu::always_inline]] inline bool HasNaN(__m128 floats) {
  return _mm_movemask_ps(_mm_cmpunord_ps(floats, floats)) != 0;
}

// The texels converted by the processor's F16C instructions, which give the portable conversion's
// floats except that they quiet a signalling NaN: a sample reading any NaN is left to the SSE2
// form, so that its NaN is the one that form gives.
[[KOVAN_GFX_AVX2, gnu::always_inline]] inline void HalfSampleF16c(const Kovan_GfxTextureView& view, float u, float v,
                                                               float out[4]) {
  const HalfTaps taps = HalfTapsOf(view, u, v);
  if (!view.linear) {
    const __m128 texel = HalfTexelF16c(taps.texels[0]);
    if (HasNaN(texel)) return SampleHalvesSse2(view, u, v, out);
    _mm_storeu_ps(out, texel);
    return;
  }
  const __m128 t00 = HalfTexelF16c(taps.texels[0]), t10 = HalfTexelF16c(taps.texels[1]);
  const __m128 t01 = HalfTexelF16c(taps.texels[2]), t11 = HalfTexelF16c(taps.texels[3]);
  if (HasNaN(_mm_add_ps(_mm_add_ps(t00, t10), _mm_add_ps(t01, t11)))) return SampleHalvesSse2(view, u, v, out);
  Bilerp(t00, t10, t01, t11, taps.wu, taps.wv, out);
}

[[KOVAN_GFX_AVX2]] void SampleHalvesF16c(const Kovan_GfxTextureView& view, float u, float v, float out[4]) {
  HalfSampleF16c(view, u, v, out);
}

[[gnu::always_inline]] inline void StoreChannels(const float texel[4], int32_t i, float* const out[4]) {
  for (int32_t c = 0; c < 4; ++c)
    if (out[c] != nullptr) out[c][i] = texel[c];
}

void SampleHalvesAtSse2(const Kovan_GfxTextureView& view, const float* u, const float* v, size_t step,
                        int32_t count, float* const out[4]) {
  for (int32_t i = 0; i < count; ++i) {
    float texel[4];
    SampleHalvesSse2(view, u[static_cast<size_t>(i) * step], v[static_cast<size_t>(i) * step], texel);
    StoreChannels(texel, i, out);
  }
}

[[KOVAN_GFX_AVX2]] void SampleHalvesAtF16c(const Kovan_GfxTextureView& view, const float* u, const float* v,
                                           size_t step, int32_t count, float* const out[4]) {
  for (int32_t i = 0; i < count; ++i) {
    float texel[4];
    HalfSampleF16c(view, u[static_cast<size_t>(i) * step], v[static_cast<size_t>(i) * step], texel);
    StoreChannels(texel, i, out);
  }
}

bool ConvertsHalvesByF16c() { return Kovan_GfxVectors_Chosen() == Kovan_GfxVectors::Avx2; }

}  // namespace

void Kovan_Gfx_SampleHalves(const Kovan_GfxTextureView& view, float u, float v, float out[4]) {
  if (ConvertsHalvesByF16c()) return SampleHalvesF16c(view, u, v, out);
  SampleHalvesSse2(view, u, v, out);
}

void Kovan_Gfx_SampleHalvesAt(const Kovan_GfxTextureView& view, const float* u, const float* v, size_t step,
                              int32_t count, float* const out[4]) {
  if (ConvertsHalvesByF16c()) return SampleHalvesAtF16c(view, u, v, step, count, out);
  SampleHalvesAtSse2(view, u, v, step, count, out);
}

int64_t Kovan_Gfx_FixedTexels(double texels) { return FixedTexels(texels); }

int64_t Kovan_Gfx_FixedCoordinate(float coordinate, int32_t size) {
  return FixedTexels(static_cast<double>(coordinate) * size);
}

uint32_t Kovan_Gfx_SampleAt(const Kovan_GfxTextureView& view, float u, float v) {
  return Kovan_Gfx_SampleFixed(view, FixedTexels(static_cast<double>(u) * view.width),
                               FixedTexels(static_cast<double>(v) * view.height));
}

uint32_t Kovan_Gfx_SampleFixed(const Kovan_GfxTextureView& view, int64_t tu, int64_t tv) {
  if (view.texels == nullptr) return 0xFFFFFFFFu;
  // The weights sum to one exactly, so filtering one word gives that word.
  if (view.uniform) return view.texels[0];
  return view.linear ? SampleLinear(view, tu, tv) : SamplePoint(view, tu, tv);
}

uint32_t Kovan_Gfx_SampleOne(const Kovan_GfxTextureView& view, float u, float v) {
  if (view.texels == nullptr || view.uniform) return Kovan_Gfx_SampleFixed(view, 0, 0);
  const int64_t tu = FixedTexels(static_cast<double>(u) * view.width);
  const int64_t tv = FixedTexels(static_cast<double>(v) * view.height);
  const bool masks = WrapsByMasks(view);
  if (view.linear) return masks ? SampleMaskedLinear(view, tu, tv) : SampleLinearInside(view, tu, tv);
  return masks ? SampleMaskedPoint(view, tu, tv) : SamplePoint(view, tu, tv);
}

void Kovan_Gfx_SampleEachAt(const Kovan_GfxTextureView& view, const float* u, const float* v, int32_t step,
                            int32_t count, uint32_t* out) {
  if (count <= 0) return;
  if (view.texels == nullptr || view.uniform) {
    std::fill_n(out, count, Kovan_Gfx_SampleFixed(view, 0, 0));
    return;
  }
  const int32_t done = SamplesFourWide(view) ? SampleEachLinearAvx2(view, u, v, step, count, out) : 0;
  const size_t at = static_cast<size_t>(done) * static_cast<size_t>(step);
  WithSampler(view, [&](auto sample) { SampleEachAt(view, u + at, v + at, step, count - done, out + done, sample); });
}

void Kovan_Gfx_SampleTapsAt(const Kovan_GfxTextureView& view, const float* u, const float* v, int32_t step,
                            int32_t count, const Kovan_GfxTaps& taps, uint32_t* const out[]) {
  if (count <= 0) return;
  if (view.texels == nullptr || view.uniform) {
    for (int32_t k = 0; k < taps.count; ++k) std::fill_n(out[k], count, Kovan_Gfx_SampleFixed(view, 0, 0));
    return;
  }
  const int32_t done = SamplesFourWide(view) ? SampleTapsLinearAvx2(view, u, v, step, count, taps, out) : 0;
  const size_t at = static_cast<size_t>(done) * static_cast<size_t>(step);
  uint32_t* rest[Kovan_GfxTaps::kMost] = {};
  for (int32_t k = 0; k < taps.count; ++k) rest[k] = out[k] + done;
  WithSampler(view, [&](auto sample) { SampleTapsAt(view, u + at, v + at, step, count - done, taps, rest, sample); });
}

void Kovan_Gfx_SampleRow(const Kovan_GfxTextureView& view, int64_t tu, int64_t tv, int64_t du, int64_t dv,
                         int32_t count, uint32_t* out) {
  if (count <= 0) return;
  if (view.texels == nullptr || view.uniform) {
    std::fill_n(out, count, Kovan_Gfx_SampleFixed(view, tu, tv));
    return;
  }
  const int64_t lastU = tu + du * (count - 1);
  const bool unheld = std::max(std::abs(tu), std::abs(lastU)) < kLimit && std::abs(tv) < kLimit;
  if (dv != 0 || !unheld) return SampleEach(view, tu, tv, du, dv, count, out);
  if (view.linear) return SampleRowLinear(view, tu, tv, du, count, out);
  SampleRowPoint(view, tu, tv, du, count, out);
}
