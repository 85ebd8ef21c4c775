// The row routines' sampler, Kovan_Gfx_SampleEachAt, and a pixel routine's one-sample
// sampler, Kovan_Gfx_SampleOne, against the one-pixel sampler
// Kovan_Gfx_SampleAt: over levels of every kind it treats apart (power-of-two sizes that
// wrap by masks, sizes that wrap by division, clamped, point and bilinear, one word, no
// texture) and seeded coordinates inside, around and far outside the level, negative,
// infinite and NaN, read side by side or as one shared value, every word must be the same;
// and so must Kovan_Gfx_SampleTapsAt's words at taps around those coordinates, and a half-float
// level's samples through the processor's conversion and the portable one.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/Kovan_GfxSampler.h"
#include "platform/gfx/Kovan_GfxVectorChoice.h"

namespace {

struct Level {
  const char* name;
  int32_t width, height;
  DWORD addressU, addressV;
  bool linear, uniform;
};

const Level kLevels[] = {
    {"wrapped power of two, bilinear", 16, 8, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, true, false},
    {"wrapped power of two, point", 32, 4, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, false, false},
    {"wrapped by division, bilinear", 12, 10, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, true, false},
    {"one axis clamped, bilinear", 16, 16, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP, true, false},
    {"clamped render target size, bilinear", 20, 12, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP, true, false},
    {"bordered, point", 8, 8, D3DTADDRESS_BORDER, D3DTADDRESS_WRAP, false, false},
    {"one word", 4, 4, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, true, true},
    {"no texture", 0, 0, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, true, false},
};

std::vector<float> Coordinates(std::mt19937& random, size_t count) {
  std::uniform_real_distribution<float> inside(0.0f, 1.0f), near(-3.0f, 3.0f), far(-1e9f, 1e9f);
  const float special[] = {0.0f,
                           1.0f,
                           -0.5f / 16,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
  std::vector<float> values(count);
  for (size_t i = 0; i < count; ++i) {
    // Runs of coordinates inside the level, so that groups of pixels side by side fall there.
    const uint32_t kind = (i / 8) % 2 == 0 ? 0 : 1 + random() % 9;
    values[i] = kind == 0  ? inside(random)
                : kind < 7 ? near(random)
                : kind < 9 ? far(random)
                           : special[random() % 6];
  }
  return values;
}

// A level of the table with seeded texels (kept in `texels`).
Kovan_GfxTextureView ViewOf(const Level& level, std::mt19937& random, std::vector<uint32_t>& texels) {
  texels.resize(static_cast<size_t>(level.width) * static_cast<size_t>(level.height));
  for (uint32_t& texel : texels) texel = level.uniform ? 0x80FF4020u : static_cast<uint32_t>(random());
  Kovan_GfxTextureView view;
  view.texels = texels.empty() ? nullptr : texels.data();
  view.width = level.width;
  view.height = level.height;
  view.addressU = level.addressU;
  view.addressV = level.addressV;
  view.linear = level.linear;
  view.uniform = level.uniform;
  return view;
}

// A level of the table with seeded texels, and `count` seeded coordinates on each axis
// (the view reads `texels`, so the whole is kept where it was made).
struct SeededSamples {
  std::vector<uint32_t> texels;
  Kovan_GfxTextureView view;
  std::vector<float> u, v;
};

SeededSamples MakeSamples(const Level& level, std::mt19937& random, size_t count) {
  SeededSamples samples;
  samples.view = ViewOf(level, random, samples.texels);
  samples.u = Coordinates(random, count);
  samples.v = Coordinates(random, count);
  return samples;
}

// `check(samples, name)` over every level's seeded samples at each width of the sampler's
// code, SSE2 alone and the processor's widest.
template <typename Check>
void AtEitherWidth(uint32_t seed, size_t count, Check check) {
  for (const bool sse2Only : {true, false}) {
    Kovan_GfxVectors_Choose(sse2Only);
    std::mt19937 random(seed);
    for (const Level& level : kLevels)
      check(MakeSamples(level, random, count),
            std::string(level.name) + (sse2Only ? ", SSE2" : ", the processor's widest"));
  }
  Kovan_GfxVectors_Choose(false);
}

TEST(GfxSamplerTest, EachAtGivesTheWordsOfTheOnePixelSamplerAtEitherWidth) {
  constexpr int32_t kCount = 4000;
  AtEitherWidth(20261228, kCount, [](const SeededSamples& samples, const std::string& name) {
    const std::vector<float>& u = samples.u;
    const std::vector<float>& v = samples.v;
    for (const int32_t step : {1, 0}) {
      std::vector<uint32_t> words(kCount);
      Kovan_Gfx_SampleEachAt(samples.view, u.data(), v.data(), step, kCount, words.data());
      int32_t differing = 0;
      for (int32_t i = 0; i < kCount; ++i)
        differing += words[static_cast<size_t>(i)] != Kovan_Gfx_SampleAt(samples.view,
                                                                         u[static_cast<size_t>(i * step)],
                                                                         v[static_cast<size_t>(i * step)]);
      EXPECT_EQ(differing, 0) << name << ", step " << step;
    }
  });
}

// Rows of constant v (a screen-aligned quad's) through the row sampler, at each width of its
// row code: texel-for-pixel, magnified, shrunk and mirrored steps, rows crossing the level's
// edges and lying inside it, of every length around the four- and eight-pixel blocks.
TEST(GfxSamplerTest, RowsOfConstantVGiveTheWordsOfTheOnePixelSamplerAtEitherWidth) {
  constexpr int64_t kOne = int64_t{1} << kKovanGfxTexelFractionBits;
  const int64_t steps[] = {kOne, kOne / 3, 7 * kOne / 5, -kOne / 2, kOne + 1};
  for (const bool sse2Only : {true, false}) {
    Kovan_GfxVectors_Choose(sse2Only);
    std::mt19937 random(20261231);
    for (const Level& level : kLevels) {
      std::vector<uint32_t> texels;
      const Kovan_GfxTextureView view = ViewOf(level, random, texels);
      int32_t differing = 0;
      for (const int64_t du : steps) {
        for (int32_t count = 1; count <= 40; ++count) {
          const int64_t span = std::max<int64_t>(level.width, 1) * kOne;
          const int64_t tu = static_cast<int64_t>(random() % static_cast<uint32_t>(4 * span)) - 2 * span;
          const int64_t tv = static_cast<int64_t>(random() % static_cast<uint32_t>(4 * span)) - span;
          std::vector<uint32_t> row(static_cast<size_t>(count));
          Kovan_Gfx_SampleRow(view, tu, tv, du, 0, count, row.data());
          for (int32_t i = 0; i < count; ++i)
            differing += row[static_cast<size_t>(i)] != Kovan_Gfx_SampleFixed(view, tu + du * i, tv);
        }
      }
      EXPECT_EQ(differing, 0) << level.name << (sse2Only ? ", SSE2" : ", the processor's widest");
    }
  }
  Kovan_GfxVectors_Choose(false);
}

TEST(GfxSamplerTest, OneSampleThroughTheLevelsOwnSamplerGivesTheWordOfTheOnePixelSampler) {
  std::mt19937 random(20261230);
  for (const Level& level : kLevels) {
    const SeededSamples samples = MakeSamples(level, random, 4000);
    int32_t differing = 0;
    for (size_t i = 0; i < samples.u.size(); ++i) {
      const float u = samples.u[i], v = samples.v[i];
      differing += Kovan_Gfx_SampleOne(samples.view, u, v) != Kovan_Gfx_SampleAt(samples.view, u, v);
    }
    EXPECT_EQ(differing, 0) << level.name;
  }
}

// A half-float level of the table's size, filtering and addressing, its halves seeded with
// every kind the conversions treat apart mixed in: subnormal, infinite, quiet and signalling NaN.
std::vector<uint8_t> SeededHalves(const Level& level, std::mt19937& random, Kovan_GfxTextureView* view) {
  const uint16_t special[] = {0x0001, 0x03FF, 0x8200, 0x7C00, 0xFC00, 0x7E00, 0x7C01, 0xFD55};
  std::vector<uint8_t> halves(static_cast<size_t>(level.width) * static_cast<size_t>(level.height) * 8);
  for (size_t i = 0; i < halves.size(); i += 2) {
    const auto half = static_cast<uint16_t>(random() % 16 == 0 ? special[random() % 8] : random());
    halves[i] = static_cast<uint8_t>(half);
    halves[i + 1] = static_cast<uint8_t>(half >> 8);
  }
  view->width = level.width;
  view->height = level.height;
  view->addressU = level.addressU;
  view->addressV = level.addressV;
  view->linear = level.linear;
  view->halves = halves.data();
  view->halfPitch = static_cast<size_t>(level.width) * 8;
  return halves;
}

// The level's samples at (u[i], v[i]) as rows of channels: a row at a time, or one at a time.
using ChannelRows = std::array<std::vector<float>, 4>;
ChannelRows SampledRow(const Kovan_GfxTextureView& view, const std::vector<float>& u, const std::vector<float>& v) {
  ChannelRows rows;
  for (std::vector<float>& row : rows) row.resize(u.size());
  float* const out[4] = {rows[0].data(), rows[1].data(), rows[2].data(), rows[3].data()};
  Kovan_Gfx_SampleHalvesAt(view, u.data(), v.data(), 1, static_cast<int32_t>(u.size()), out);
  return rows;
}
ChannelRows SampledOneByOne(const Kovan_GfxTextureView& view, const std::vector<float>& u,
                            const std::vector<float>& v) {
  ChannelRows rows;
  for (std::vector<float>& row : rows) row.resize(u.size());
  for (size_t i = 0; i < u.size(); ++i) {
    float texel[4];
    Kovan_Gfx_SampleHalves(view, u[i], v[i], texel);
    for (size_t c = 0; c < 4; ++c) rows[c][i] = texel[c];
  }
  return rows;
}
bool SameBits(const ChannelRows& a, const ChannelRows& b) {
  for (size_t c = 0; c < 4; ++c)
    if (std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(float)) != 0) return false;
  return true;
}

TEST(GfxSamplerTest, HalfSamplesGiveTheSameFloatsBitForBitAtEitherWidthOneByOneOrInRows) {
  std::mt19937 random(83);
  for (const Level& level : kLevels) {
    if (level.width == 0 || level.uniform) continue;
    Kovan_GfxTextureView view;
    const std::vector<uint8_t> halves = SeededHalves(level, random, &view);
    const std::vector<float> u = Coordinates(random, 2000), v = Coordinates(random, 2000);
    Kovan_GfxVectors_Choose(true);
    const ChannelRows portable = SampledRow(view, u, v);
    EXPECT_TRUE(SameBits(portable, SampledOneByOne(view, u, v))) << level.name << ", SSE2 one by one";
    Kovan_GfxVectors_Choose(false);
    EXPECT_TRUE(SameBits(portable, SampledRow(view, u, v))) << level.name << ", the processor's widest rows";
    EXPECT_TRUE(SameBits(portable, SampledOneByOne(view, u, v))) << level.name << ", the widest one by one";
  }
}

TEST(GfxSamplerTest, TapsAtGiveTheWordsOfTheOnePixelSamplerAtEachTapAtEitherWidth) {
  const float small = 0.013f;
  struct TapSet {
    const char* name;
    Kovan_GfxTaps taps;
  };
  // Blurs along u (v's offsets zero of either sign), along v, askew, and one tap.
  const TapSet sets[] = {
      {"along u",
       {4, {-1.5f * small, -0.5f * small, 0.5f * small, 1.5f * small}, {-0.0f, -0.0f, 0.0f, 0.0f}}},
      {"along v",
       {4, {-0.0f, -0.0f, 0.0f, 0.0f}, {-1.5f * small, -0.5f * small, 0.5f * small, 1.5f * small}}},
      {"askew", {3, {small, -2.0f * small, 0.25f}, {0.5f * small, 3.0f * small, -0.125f}}},
      {"one tap", {1, {0.01f}, {-0.02f}}},
  };
  constexpr int32_t kCount = 1500;
  AtEitherWidth(20261229, kCount, [&](const SeededSamples& samples, const std::string& name) {
    const std::vector<float>& u = samples.u;
    const std::vector<float>& v = samples.v;
    for (const TapSet& set : sets) {
      std::vector<std::vector<uint32_t>> words(Kovan_GfxTaps::kMost, std::vector<uint32_t>(kCount));
      uint32_t* out[Kovan_GfxTaps::kMost];
      for (int32_t k = 0; k < Kovan_GfxTaps::kMost; ++k) out[k] = words[static_cast<size_t>(k)].data();
      Kovan_Gfx_SampleTapsAt(samples.view, u.data(), v.data(), 1, kCount, set.taps, out);
      int32_t differing = 0;
      for (int32_t k = 0; k < set.taps.count; ++k)
        for (size_t i = 0; i < kCount; ++i)
          differing += words[static_cast<size_t>(k)][i] !=
                       Kovan_Gfx_SampleAt(samples.view, u[i] + set.taps.du[k], v[i] + set.taps.dv[k]);
      EXPECT_EQ(differing, 0) << name << ", " << set.name;
    }
  });
}

}  // namespace
