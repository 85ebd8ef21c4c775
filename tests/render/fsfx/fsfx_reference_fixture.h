#pragma once
// The picture fixture with the picture as a float image and plain references to check the
// passes against: the device's sampling (linear, clamped, texel centres half a texel in;
// a pixel reads the quad's coordinate at its top-left corner) and its 8-bit targets
// written out on float images.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/render/Kovan_PC_Effect.h"
#include "tests/render/fsfx/fsfx_picture_fixture.h"

using FsfxColour = std::array<float, 4>;

struct FsfxImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<FsfxColour> pixels;

  FsfxColour At(int32_t x, int32_t y) const {
    return pixels[std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1)];
  }
  FsfxColour Sample(float u, float v) const {
    const float fx = u * width - 0.5f;
    const float fy = v * height - 0.5f;
    const int32_t x = static_cast<int32_t>(std::floor(fx));
    const int32_t y = static_cast<int32_t>(std::floor(fy));
    const float ax = fx - x;
    const float ay = fy - y;
    FsfxColour out{};
    for (int32_t i = 0; i < 4; ++i) {
      const float top = At(x, y)[i] * (1 - ax) + At(x + 1, y)[i] * ax;
      const float bottom = At(x, y + 1)[i] * (1 - ax) + At(x + 1, y + 1)[i] * ax;
      out[i] = top * (1 - ay) + bottom * ay;
    }
    return out;
  }
};

inline float FsfxByte(float value) {
  return std::floor(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f) / 255.0f;
}

// A quad over a w x h target reading (u0, v0)-(u1, v1), each pixel stored as 8 bits.
template <typename Shade>
FsfxImage FsfxDrawQuad(int32_t w, int32_t h, const float (&region)[4], Shade shade) {
  FsfxImage out{w, h, std::vector<FsfxColour>(static_cast<size_t>(w * h))};
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const float u = region[0] + (region[2] - region[0]) * static_cast<float>(x) / static_cast<float>(w);
      const float v = region[1] + (region[3] - region[1]) * static_cast<float>(y) / static_cast<float>(h);
      FsfxColour c = shade(u, v, x, y);
      for (float& channel : c) channel = FsfxByte(channel);
      out.pixels[y * w + x] = c;
    }
  }
  return out;
}

// The four-tap blurs across and down of the half-size passes, `iterations` times; each
// tap's alpha averaged and scaled by `alphaScale`.
inline FsfxImage FsfxBlurTaps(FsfxImage image, float width, int32_t iterations, float alphaScale,
                              const float (&halfRegion)[4]) {
  const float step = width * 0.0025f;
  for (int32_t i = 0; i < iterations; ++i) {
    for (int32_t pass = 0; pass < 2; ++pass) {
      const float du = pass == 0 ? step : 0.0f;
      const float dv = pass == 0 ? 0.0f : step;
      const FsfxImage source = image;
      image = FsfxDrawQuad(image.width, image.height, halfRegion, [&](float u, float v, int32_t, int32_t) {
        FsfxColour sum{};
        for (float k : {-1.5f, -0.5f, 0.5f, 1.5f}) {
          const FsfxColour t = source.Sample(u + k * du, v + k * dv);
          for (int32_t c = 0; c < 4; ++c) sum[c] += 0.25f * t[c];
        }
        sum[3] *= alphaScale;
        return sum;
      });
    }
  }
  return image;
}

class FsfxReferenceFixture : public FsfxPictureFixture {
 protected:
  void SetUp() override {
    FsfxPictureFixture::SetUp();
    Kovan_PC_Effect_CreateAll();
    scene_ = {kWidth, kHeight, {}};
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) {
        const uint32_t argb = Picture(x, y);
        scene_.pixels.push_back({static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                                 static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                                 static_cast<float>(argb & 0xFF) / 255.0f, 1.0f});
      }
  }
  // Red along x, green along y, blue in an 8-pixel chequer.
  uint32_t Picture(uint32_t x, uint32_t y) const override {
    const uint32_t blue = ((x / 8 + y / 8) % 2) * 255;
    return 0xFF000000u | (x * 4) << 16 | (y * 5) << 8 | blue;
  }
  // Each channel within `tolerance` of the reference's (in 1/255 steps).
  static void ExpectFrame(const FsfxImage& expected, const char* what, float tolerance = 2.0f) {
    int32_t wrong = 0;
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        const uint32_t pixel = PixelAt(x, y);
        const FsfxColour e = expected.At(static_cast<int32_t>(x), static_cast<int32_t>(y));
        for (int32_t c = 0; c < 3; ++c) {
          const float got = static_cast<float>((pixel >> (16 - 8 * c)) & 0xFF);
          if (std::fabs(got - e[c] * 255.0f) > tolerance && wrong++ < 5)
            ADD_FAILURE() << what << ": pixel " << x << ", " << y << " channel " << c << ": " << got
                          << " for " << e[c] * 255.0f;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << what;
  }

  FsfxImage scene_;
};
