// The row routines' sampler, Kovan_Gfx_SampleEachAt, against the one-pixel sampler
// Kovan_Gfx_SampleAt: over levels of every kind it treats apart (power-of-two sizes that
// wrap by masks, sizes that wrap by division, clamped, point and bilinear, one word, no
// texture) and seeded coordinates inside, around and far outside the level, negative,
// infinite and NaN, read side by side or as one shared value, every word must be the same.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/gfx/Kovan_GfxSampler.h"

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
  std::uniform_real_distribution<float> near(-3.0f, 3.0f), far(-1e9f, 1e9f);
  const float special[] = {0.0f,
                           1.0f,
                           -0.5f / 16,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
  std::vector<float> values(count);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t kind = random() % 10;
    values[i] = kind < 7 ? near(random) : kind < 9 ? far(random) : special[random() % 6];
  }
  return values;
}

TEST(GfxSamplerTest, EachAtGivesTheWordsOfTheOnePixelSampler) {
  std::mt19937 random(20261228);
  for (const Level& level : kLevels) {
    std::vector<uint32_t> texels(static_cast<size_t>(level.width) * static_cast<size_t>(level.height));
    for (uint32_t& texel : texels) texel = level.uniform ? 0x80FF4020u : static_cast<uint32_t>(random());
    Kovan_GfxTextureView view;
    view.texels = texels.empty() ? nullptr : texels.data();
    view.width = level.width;
    view.height = level.height;
    view.addressU = level.addressU;
    view.addressV = level.addressV;
    view.linear = level.linear;
    view.uniform = level.uniform;
    constexpr int32_t kCount = 4000;
    const std::vector<float> u = Coordinates(random, kCount), v = Coordinates(random, kCount);
    for (const int32_t step : {1, 0}) {
      std::vector<uint32_t> words(kCount);
      Kovan_Gfx_SampleEachAt(view, u.data(), v.data(), step, kCount, words.data());
      int32_t differing = 0;
      for (int32_t i = 0; i < kCount; ++i)
        differing +=
            words[static_cast<size_t>(i)] !=
            Kovan_Gfx_SampleAt(view, u[static_cast<size_t>(i * step)], v[static_cast<size_t>(i * step)]);
      EXPECT_EQ(differing, 0) << level.name << ", step " << step;
    }
  }
}

}  // namespace
