// The bloom on a 64 x 48 picture against a plain reference: the extraction, blur and
// composite written out on float images.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "tests/render/fsfx/fsfx_reference_fixture.h"

namespace {

using Colour = FsfxColour;
using Image = FsfxImage;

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
  Image bright = FsfxDrawQuad(tw, th, sceneRegion, [&](float u, float v, int32_t, int32_t) {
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
  // The taps' alpha times the z of the focal distances, which the bloom leaves at 0.
  bright = FsfxBlurTaps(bright, bloom.m_fBlurWidth, bloom.m_iIterations, 0.0f, halfRegion);
  *bloomOut = bright;
  return FsfxDrawQuad(w, h, halfRegion, [&](float u, float v, int32_t x, int32_t y) {
    const Colour b = bright.Sample(u, v);
    Colour out = scene.At(x, y);
    for (int32_t c = 0; c < 3; ++c) {
      const float added = std::clamp(b[c] * bloom.m_afOutput[c] * weight, 0.0f, 1.0f);
      out[c] = bloom.m_bReplace ? added : out[c] + added;
    }
    return out;
  });
}

class FsfxBloomTest : public FsfxReferenceFixture {
 protected:
  static std::unique_ptr<Kovan_Fsfx_Element_Bloom> Bloom() {
    return std::unique_ptr<Kovan_Fsfx_Element_Bloom>(
        static_cast<Kovan_Fsfx_Element_Bloom*>(Kovan_Fsfx_CreateElement(kKovanFsfxBloom)));
  }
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
