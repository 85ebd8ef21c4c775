// The sample level's own effect as the program runs it: its definition written by the sample
// builder and loaded from the level file, started with the level's fade-in, and the frame
// after the fade against the image computed from the frame without it through the
// documented passes (the bloom, then the depth of field over the bloomed picture).

#include <memory>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/fsfx/Kovan_Fsfx_ActiveList.h"
#include "tests/render/fsfx/fsfx_fixture.h"
#include "tests/render/fsfx/fsfx_pass_references.h"
#include "tools/sample/Kovan_SampleFsfx.h"

namespace {

class FsfxSampleFrameTest : public FsfxReferenceFixture, protected FsfxLevelFiles {
 protected:
  void SetUp() override {
    FsfxReferenceFixture::SetUp();
    OpenFiles();
    // Opening the files restored the chunk table: the effects' loaders go in again.
    Kovan_Fsfx_Init();
    BeginGroup();
    switchWas_ = Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchFSFX];
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchFSFX] = true;
    IDirect3DTexture9* depth = Kovan_PC_GetSceneDepthTexture();
    ASSERT_NE(depth, nullptr);
    const Kovan_RenderCamera& camera = *Kovan_RenderCamera_GetCurrent();
    const float n = camera.m_fNearPlane, f = camera.m_fFarPlane;
    std::vector<float>& z = depth->Level(0, 0)->Depth();
    // 2 .. 65 from the camera from left to right: sharp, then blurring in, then fully blurred.
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) {
        const float distance = 2.0f + static_cast<float>(x);
        z[y * kWidth + x] = f * (distance - n) / (distance * (f - n));
      }
  }
  void TearDown() override {
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchFSFX] = switchWas_;
    Kovan_Fsfx_DestroyAllActiveLists();
    CloseFiles();
    FsfxReferenceFixture::TearDown();
  }
  // The pixels that differ from the picture without the effect.
  int32_t ChangedPixels() const {
    int32_t changed = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x)
        changed += (PixelAt(x, y) & 0xFFFFFF) != (Picture(x, y) & 0xFFFFFF);
    return changed;
  }

  bool switchWas_ = false;
};

TEST_F(FsfxSampleFrameTest, TheLevelsEffectAfterItsFadeMatchesTheDocumentedPasses) {
  Kovan_ChunkWriter chunks;
  Kovan_SampleFsfx_AddLevelChunks(chunks);
  ASSERT_TRUE(Load(chunks));
  const uint32_t hash = Kovan_Hash_NameNoCase(kKovanSampleFsfxName);
  const Kovan_Fsfx_Definition* definition = Kovan_Fsfx_FindDefinition(hash);
  ASSERT_NE(definition, nullptr);
  ASSERT_EQ(definition->m_axElements.size(), 2u);
  const auto* bloom = dynamic_cast<const Kovan_Fsfx_Element_Bloom*>(definition->m_axElements[0].get());
  const auto* focus = dynamic_cast<const Kovan_Fsfx_Element_DepthOfField*>(definition->m_axElements[1].get());
  ASSERT_NE(bloom, nullptr);
  ASSERT_NE(focus, nullptr);

  Kovan_Fsfx_ActiveList* list = Kovan_Fsfx_CreateActiveList(0);
  ASSERT_NE(list, nullptr);
  list->StartEffect(hash, 1.0f, kKovanSampleFsfxFadeIn);
  Kovan_Fsfx_UpdateAllBy(kKovanSampleFsfxFadeIn);
  Kovan_Fsfx_UpdateAllBy(0.016f);
  ASSERT_FLOAT_EQ(list->FindEntry(hash)->fade.current, 1.0f);
  Kovan_Fsfx_RenderAll();

  FsfxImage bloomed;
  const FsfxImage afterBloom = FsfxReferenceBloom(scene_, *bloom, 1.0f, nullptr, &bloomed);
  // The depth of field blurs the bloomed 8-bit picture, whose last bit may differ from the
  // reference's: one step more than for one pass.
  ExpectFrame(FsfxReferenceDepthOfField(afterBloom, *focus, 1.0f), "the sample's effect", 3.0f);
  EXPECT_GT(ChangedPixels(), static_cast<int32_t>(kWidth * kHeight / 2));
}

}  // namespace
