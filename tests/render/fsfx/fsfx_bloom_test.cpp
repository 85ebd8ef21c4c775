// The bloom on a 64 x 48 picture against a plain reference: the extraction, blur and
// composite written out on float images.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "engine/render/fsfx/Kovan_PC_FsfxBloom.h"
#include "tests/render/fsfx/fsfx_pass_references.h"

namespace {

using Colour = FsfxColour;
using Image = FsfxImage;

class FsfxBloomTest : public FsfxReferenceFixture {
 protected:
  // The cast is unchecked and holds because the type constant asks for a bloom. The unique_ptr
  // takes over the new element, so each call gives one with default settings and nothing left over
  // from an earlier case.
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
    // The previous case drew over the back buffer, so the picture goes back first; otherwise bloom
    // would be extracted from an already bloomed frame.
    PaintPicture();
    auto bloom = Bloom();
    bloom->m_bReplace = c.replace;
    bloom->m_fBlurWidth = c.blurWidth;
    bloom->m_iIterations = c.iterations;
    bloom->m_fSaturation = c.saturation;
    bloom->Render(c.weight);
    Image unused;
    // The null pointer stands for no earlier bloom to fade in, and the last argument receives this
    // frame's bloom, which a single frame has no use for.
    ExpectFrame(FsfxReferenceBloom(scene_, *bloom, c.weight, nullptr, &unused), c.name);
    // Each case starts as after an engine reset.
    Kovan_Fsfx_Reset();
  }
}

TEST_F(FsfxBloomTest, TheSecondFrameFadesTheFirstInButNotAfterAReset) {
  auto bloom = Bloom();
  bloom->Render(1.0f);
  Image first;
  // Only the bloom written to first is wanted here. The returned frame is dropped, since the
  // single-frame case already compares it.
  FsfxReferenceBloom(scene_, *bloom, 1.0f, nullptr, &first);

  // Both frames start from the same scene, so the earlier bloom passed as &first is the one thing
  // that sets the second expected frame apart.
  PaintPicture();
  bloom->Render(1.0f);
  Image second;
  ExpectFrame(FsfxReferenceBloom(scene_, *bloom, 1.0f, &first, &second), "accumulated");

  Kovan_Fsfx_Reset();
  PaintPicture();
  // The element is the same one as before the reset, yet the reference has no earlier bloom again.
  bloom->Render(1.0f);
  Image unused;
  ExpectFrame(FsfxReferenceBloom(scene_, *bloom, 1.0f, nullptr, &unused), "after the reset");
}

TEST(FsfxBloomOffset, LastFramesBloomIsReadByEachAxisOwnSize) {
  struct Case {
    int32_t target[2];
    int32_t backBuffer[2];
    float expected[2];
  };
  // Each expected offset is half a target texel less half a back buffer pixel, taken per axis. For
  // 32 over 64 that is 0.015625 - 0.0078125 = 0.0078125.
  const Case cases[] = {
      {{640, 360}, {1280, 720}, {0.5f / 640 - 0.5f / 1280, 0.5f / 360 - 0.5f / 720}},
      {{32, 24}, {64, 48}, {0.5f / 32 - 0.5f / 64, 0.5f / 24 - 0.5f / 48}},
      // A square target over a wide screen: the height alone decides v.
      {{256, 256}, {1280, 720}, {0.5f / 256 - 0.5f / 1280, 0.5f / 256 - 0.5f / 720}},
  };
  for (const Case& c : cases) {
    const Kovan_PC_FsfxUVOffset offset =
        Kovan_PC_Fsfx_SecondaryUVOffset(c.target[0], c.target[1], c.backBuffer[0], c.backBuffer[1]);
    EXPECT_FLOAT_EQ(offset.u, c.expected[0]) << c.target[0] << " x " << c.target[1];
    EXPECT_FLOAT_EQ(offset.v, c.expected[1]) << c.target[0] << " x " << c.target[1];
  }
}

TEST_F(FsfxBloomTest, WeightZeroDrawsNothing) {
  Bloom()->Render(0.0f);
  // The untouched scene is itself the reference, so any pass that copied or tinted the picture at
  // weight 0 would show.
  Image picture = scene_;
  ExpectFrame(picture, "weight 0");
}

}  // namespace
