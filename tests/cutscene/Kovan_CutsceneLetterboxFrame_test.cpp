// The sample level's placed cutscene, let take the view, draws its letterbox over the
// frame in the overlay pass: the frame read back equals the screen composed from the bar
// height alone (the screen height times the bar fraction of a 2.35 picture in the render
// camera's, top and bottom, black over the frame's colour). Its subtitle's text is not in
// the cutscene text table here, so nothing else is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneLifecycle.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/cutscene/Kovan_Letterbox.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "tests/cutscene/Kovan_CutsceneTestSupport.h"
#include "tests/render/font_fixture.h"
#include "tests/render/screen_compare.h"
#include "tools/cutscene/Kovan_CutsceneSamples.h"

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 180;
constexpr uint32_t kFrameColour = 0x406080u;

class CutsceneLetterboxFrameTest : public FontFixture {
 protected:
  void SetUp() override {
    FontFixture::SetUp();
    Kovan_Cutscenes_Reset();
    Kovan_Cutscene_SetServices(&m_xServices);
    m_fAspect = Kovan_RenderCamera_GetAspectRatio();
    Kovan_RenderCamera_SetAspectRatio(4.0f / 3.0f);
  }
  void TearDown() override {
    Kovan_RenderCamera_SetAspectRatio(m_fAspect);
    Kovan_Cutscenes_Reset();
    Kovan_Cutscene_SetServices(nullptr);
    FontFixture::TearDown();
  }
  Kovan_CutsceneTestServices m_xServices;
  float m_fAspect = 0.0f;
};

TEST_F(CutsceneLetterboxFrameTest, TheOverlayEqualsTheFrameComposedFromTheBarHeight) {
  CreateDevice(kWidth, kHeight);
  std::unique_ptr<Kovan_Cutscene> placed = Kovan_CutsceneSample_Placed();
  placed->SetFlags(placed->GetFlags() & ~kKovanCutsceneNeverTakesCamera);
  Kovan_Cutscene* cutscene = placed.get();
  ASSERT_TRUE(Kovan_CutsceneManager_Get().Add(placed.release()));
  cutscene->Start();
  cutscene->Update(0.5f);
  Kovan_CutsceneManager_Get().Update();
  ASSERT_TRUE(Kovan_CutsceneManager_Get().AnyUsesLetterbox());

  // The render camera's picture is 4:3 (set above; whatever the back buffer's size): each
  // bar is 0.2163 of the height.
  const float bar = Kovan_Letterbox_GetBarFraction() * static_cast<float>(kHeight);
  EXPECT_NEAR(bar / static_cast<float>(kHeight), 0.2163f, 1e-4f);
  BeginFrame(0xFF000000u | kFrameColour);
  Kovan_CutsceneManager_Get().DrawOverlay();

  // The device samples pixels at whole coordinates: a row is covered when its own
  // coordinate lies inside a bar.
  const auto top = static_cast<int32_t>(std::ceil(bar));
  const auto bottom = static_cast<int32_t>(std::ceil(static_cast<float>(kHeight) - bar));
  Kovan_ScreenImage expected = Kovan_ScreenImage_Make(kWidth, kHeight, kFrameColour);
  Kovan_ScreenImage_FillRect(expected, 0, 0, kWidth, top, 0xFF000000u);
  Kovan_ScreenImage_FillRect(expected, 0, bottom, kWidth, kHeight, 0xFF000000u);
  ExpectScreen(expected, "cutscene_letterbox_320x180");
}

}  // namespace
