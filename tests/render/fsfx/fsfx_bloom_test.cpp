// The bloom on a 64 x 48 picture against a plain reference: the extraction, blur and
// composite written out on float images with the device's sampling (linear, clamped, texel
// centres half a texel in; a pixel reads the quad's coordinate at its top-left corner) and
// its 8-bit targets.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "tests/render/fsfx/fsfx_picture_fixture.h"

namespace {

using Colour = std::array<float, 4>;

struct Image {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<Colour> pixels;

  Colour At(int32_t x, int32_t y) const {
    return pixels[std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1)];
  }
  Colour Sample(float u, float v) const {
    const float fx = u * width - 0.5f;
    const float fy = v * height - 0.5f;
    const int32_t x = static_cast<int32_t>(std::floor(fx));
    const int32_t y = static_cast<int32_t>(std::floor(fy));
    const float ax = fx - x;
    const float ay = fy - y;
    Colour out{};
    for (int32_t i = 0; i < 4; ++i) {
      const float top = At(x, y)[i] * (1 - ax) + At(x + 1, y)[i] * ax;
      const float bottom = At(x, y + 1)[i] * (1 - ax) + At(x + 1, y + 1)[i] * ax;
      out[i] = top * (1 - ay) + bottom * ay;
    }
    return out;
  }
};

float Byte(float value) { return std::floor(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f) / 255.0f; }

// A quad over a w x h target reading (u0, v0)-(u1, v1), each pixel stored as 8 bits.
template <typename Shade>
Image DrawQuad(int32_t w, int32_t h, const float (&region)[4], Shade shade) {
  Image out{w, h, std::vector<Colour>(static_cast<size_t>(w * h))};
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const float u = region[0] + (region[2] - region[0]) * static_cast<float>(x) / static_cast<float>(w);
      const float v = region[1] + (region[3] - region[1]) * static_cast<float>(y) / static_cast<float>(h);
      Colour c = shade(u, v, x, y);
      for (float& channel : c) channel = Byte(channel);
      out.pixels[y * w + x] = c;
    }
  }
  return out;
}

// The bloom as documented: bright parts over the threshold, scaled, desaturated towards grey,
// last frame's bloom faded in; four-tap blurs across and down; the result times the output
// colour added to (or put in place of) the picture.
Image ReferenceBloom(const Image& scene, const Kovan_Fsfx_Element_Bloom& bloom, float weight,
                     const Image* last, Image* bloomOut) {
  const int32_t w = scene.width, h = scene.height, tw = w / 2, th = h / 2;
  const float W = static_cast<float>(w), H = static_cast<float>(h), TW = static_cast<float>(tw),
              TH = static_cast<float>(th);
  const float sceneRegion[4] = {0.5f / W, 0.5f / H, 1 + 0.5f / W, 1 + 0.5f / H};
  const float halfRegion[4] = {0.5f / TW, 0.5f / TH, 0.5f * W / TW + 0.5f / TW, 0.5f * H / TH + 0.5f / TH};
  Image bright = DrawQuad(tw, th, sceneRegion, [&](float u, float v, int32_t, int32_t) {
    Colour e = scene.Sample(u, v);
    e[3] = 1.0f;
    for (int32_t i = 0; i < 4; ++i) {
      const float threshold = i < 3 ? bloom.m_afThreshold[i] : 0.0f;
      e[i] = std::clamp(e[i] - threshold, 0.0f, 1.0f) * bloom.m_fInputScale;
    }
    const float grey = (e[0] + e[1] + e[2]) * 0.3333f;
    const Colour base{grey, grey, grey, 1.0f};
    for (int32_t i = 0; i < 4; ++i) e[i] = base[i] + bloom.m_fSaturation * (e[i] - base[i]);
    if (last != nullptr) {
      const Colour l = last->Sample(u + 0.5f / TW - 0.5f / W, v + 0.5f / TW - 0.5f / H);
      for (int32_t i = 0; i < 4; ++i) e[i] += std::clamp(l[i] * (1 - bloom.m_fAccumulationFade), 0.0f, 1.0f);
    }
    return e;
  });
  const float step = bloom.m_fBlurWidth * 0.0025f;
  for (int32_t i = 0; i < bloom.m_iIterations; ++i) {
    for (int32_t pass = 0; pass < 2; ++pass) {
      const float du = pass == 0 ? step : 0.0f;
      const float dv = pass == 0 ? 0.0f : step;
      const Image source = bright;
      bright = DrawQuad(tw, th, halfRegion, [&](float u, float v, int32_t, int32_t) {
        Colour sum{};
        for (float k : {-1.5f, -0.5f, 0.5f, 1.5f}) {
          const Colour t = source.Sample(u + k * du, v + k * dv);
          for (int32_t c = 0; c < 4; ++c) sum[c] += 0.25f * t[c];
        }
        sum[3] = 0.0f;  // the taps' alpha times the z of the focal distances, which the bloom leaves at 0
        return sum;
      });
    }
  }
  *bloomOut = bright;
  return DrawQuad(w, h, halfRegion, [&](float u, float v, int32_t x, int32_t y) {
    const Colour b = bright.Sample(u, v);
    Colour out = scene.At(x, y);
    for (int32_t c = 0; c < 3; ++c) {
      const float added = std::clamp(b[c] * bloom.m_afOutput[c] * weight, 0.0f, 1.0f);
      out[c] = bloom.m_bReplace ? added : out[c] + added;
    }
    return out;
  });
}

// Red along x, green along y, blue in an 8-pixel chequer: bright parts of several shapes.
class FsfxBloomTest : public FsfxPictureFixture {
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
  uint32_t Picture(uint32_t x, uint32_t y) const override {
    const uint32_t blue = ((x / 8 + y / 8) % 2) * 255;
    return 0xFF000000u | (x * 4) << 16 | (y * 5) << 8 | blue;
  }
  static std::unique_ptr<Kovan_Fsfx_Element_Bloom> Bloom() {
    return std::unique_ptr<Kovan_Fsfx_Element_Bloom>(
        static_cast<Kovan_Fsfx_Element_Bloom*>(Kovan_Fsfx_CreateElement(kKovanFsfxBloom)));
  }
  static void ExpectFrame(const Image& expected, const char* what) {
    int32_t wrong = 0;
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        const uint32_t pixel = PixelAt(x, y);
        const Colour e = expected.At(static_cast<int32_t>(x), static_cast<int32_t>(y));
        for (int32_t c = 0; c < 3; ++c) {
          const float got = static_cast<float>((pixel >> (16 - 8 * c)) & 0xFF);
          if (std::fabs(got - e[c] * 255.0f) > 2.0f && wrong++ < 5)
            ADD_FAILURE() << what << ": pixel " << x << ", " << y << " channel " << c << ": " << got
                          << " for " << e[c] * 255.0f;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << what;
  }

  Image scene_;
};

struct BloomCase {
  const char* name;
  float weight;
  bool replace;
  float blurWidth;
  int32_t iterations;
  float saturation;
};

TEST_F(FsfxBloomTest, OneFrameMatchesTheReferenceForEachSetting) {
  const BloomCase cases[] = {
      {"defaults", 1.0f, false, 2.0f, 2, 0.5f},
      {"half weight", 0.5f, false, 2.0f, 2, 0.5f},
      {"replacing the picture", 1.0f, true, 2.0f, 2, 0.5f},
      {"blur width 0 keeps the extraction", 1.0f, false, 0.0f, 3, 1.0f},
      {"wide blur, full saturation", 1.0f, false, 8.0f, 1, 1.0f},
  };
  for (const BloomCase& c : cases) {
    PaintPicture();
    auto bloom = Bloom();
    bloom->m_bReplace = c.replace;
    bloom->m_fBlurWidth = c.blurWidth;
    bloom->m_iIterations = c.iterations;
    bloom->m_fSaturation = c.saturation;
    bloom->Render(c.weight);
    Image unused;
    ExpectFrame(ReferenceBloom(scene_, *bloom, c.weight, nullptr, &unused), c.name);
    // Each case starts as after an engine reset.
    Kovan_Fsfx_Reset();
  }
}

TEST_F(FsfxBloomTest, TheSecondFrameFadesTheFirstInButNotAfterAReset) {
  auto bloom = Bloom();
  bloom->Render(1.0f);
  Image first;
  ReferenceBloom(scene_, *bloom, 1.0f, nullptr, &first);

  PaintPicture();
  bloom->Render(1.0f);
  Image second;
  ExpectFrame(ReferenceBloom(scene_, *bloom, 1.0f, &first, &second), "accumulated");

  Kovan_Fsfx_Reset();
  PaintPicture();
  bloom->Render(1.0f);
  Image unused;
  ExpectFrame(ReferenceBloom(scene_, *bloom, 1.0f, nullptr, &unused), "after the reset");
}

TEST_F(FsfxBloomTest, WeightZeroDrawsNothing) {
  Bloom()->Render(0.0f);
  Image picture = scene_;
  ExpectFrame(picture, "weight 0");
}

}  // namespace
