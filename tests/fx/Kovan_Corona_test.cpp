// Coronas: the pool's handles, the culling and brightness of one view, and the batches.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/fx/Kovan_Corona.h"
#include "engine/fx/Kovan_CoronaRender.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

// Builds coronas in front of one camera and checks which are seen, how bright they are and how
// they are grouped into flushes. The fixture's flush observer appends a texture and count pair to
// one static list, which outlives a test and is therefore emptied in SetUp. Tests make coronas
// with At, then either query one through its handle or render them all and compare the list, where
// the order of the pairs is the order of drawing.
std::vector<std::pair<int32_t, int32_t>>& Flushes() {
  static std::vector<std::pair<int32_t, int32_t>> flushes;
  return flushes;
}

void RecordFlush(int32_t texture, int32_t count) { Flushes().push_back({texture, count}); }

// One view at the origin looking along +z.
class Coronas : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_RenderCamera_ResetViews();
    Kovan_RenderCamera_SetViewCount(1);
    Kovan_RenderCamera_SelectViewport(0);
    Kovan_RenderCamera_SetHorizontalFov(1.5f, 1.0f);
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchCoronas] = true;
    Kovan_Coronas_Init();
    Kovan_Coronas_SetFlushObserver(RecordFlush);
    Flushes().clear();
  }
  void TearDown() override {
    // The observer goes first, so no flush made while shutting down can reach the list.
    Kovan_Coronas_SetFlushObserver(nullptr);
    Kovan_Coronas_Shutdown();
    Kovan_RenderCamera_ResetViews();
  }
  static int32_t At(float z, int32_t texture = 0, float size = 0.5f) {
    const int32_t handle = Kovan_CoronaPool_Create();
    Kovan_Corona_SetPosition(handle, {0.0f, 0.0f, z});
    Kovan_Corona_SetSize(handle, size);
    Kovan_Corona_SetTexture(handle, texture);
    Kovan_Corona_SetColour(handle, 1.0f, 1.0f, 1.0f);
    return handle;
  }
  static Kovan_CoronaView View() { return Kovan_CoronaView_Of(*Kovan_RenderCamera_GetCurrent()); }
};

TEST_F(Coronas, BrightnessFallsFromSixtyToSeventyFiveUnitsAndIsCulledThere) {
  struct Case {
    float z;
    bool seen;
    float intensity;
  };
  // The fade takes a fifteenth per unit beyond 60: at 70 that leaves 1 - 10/15, a third of 255 or
  // 85, and at 75 nothing, where the corona counts as unseen. The last case lies behind the
  // camera.
  const Case cases[] = {{10.0f, true, 255.0f},
                        {60.0f, true, 255.0f},
                        {70.0f, true, 255.0f * (1.0f - 10.0f * 0.06666667f)},
                        {75.0f, false, 0.0f},
                        {-10.0f, false, 0.0f}};
  for (const Case& c : cases) {
    const Kovan_Corona* corona = Kovan_CoronaPool_Find(At(c.z));
    EXPECT_EQ(Kovan_Corona_IsInView(*corona, View()), c.seen) << c.z;
    if (!c.seen) continue;
    EXPECT_NEAR(Kovan_Corona_Intensity(*corona, View()), c.intensity, 0.01f) << c.z;
  }
  EXPECT_NEAR(Kovan_Corona_Intensity(*Kovan_CoronaPool_Find(At(70.0f)), View()) / 255.0f, 1.0f / 3.0f,
              0.001f);
}

TEST_F(Coronas, DirectionNearSideAndFlagsShapeTheBrightness) {
  // The camera sits at z = 0 and the corona at z = 10, so a direction of +z points away from the
  // viewer and gives 64, while -z points at the viewer and gives the full 255.
  const int32_t behind = At(10.0f);
  Kovan_Corona_SetDirectional(behind, true);
  Kovan_Corona_SetDirection(behind, {0.0f, 0.0f, 1.0f});
  EXPECT_FLOAT_EQ(Kovan_Corona_Intensity(*Kovan_CoronaPool_Find(behind), View()), 64.0f);
  Kovan_Corona_SetDirection(behind, {0.0f, 0.0f, -1.0f});
  EXPECT_FLOAT_EQ(Kovan_Corona_Intensity(*Kovan_CoronaPool_Find(behind), View()), 255.0f);
  const int32_t near = At(1.0f, 0, 4.0f);  // bigger than its distance: faded by 1 / 4
  EXPECT_FLOAT_EQ(Kovan_Corona_Intensity(*Kovan_CoronaPool_Find(near), View()), 255.0f / 4.0f);
  Kovan_Corona_SetNoNearFade(near, true);
  EXPECT_FLOAT_EQ(Kovan_Corona_Intensity(*Kovan_CoronaPool_Find(near), View()), 255.0f);
  // 100 is past the 75 at which a corona is otherwise culled, so it is seen through the flag
  // alone.
  const int32_t far = At(100.0f);
  Kovan_Corona_SetNoDistanceCull(far, true);
  EXPECT_TRUE(Kovan_Corona_IsInView(*Kovan_CoronaPool_Find(far), View()));
}

TEST_F(Coronas, NineTexturesFlushTheFullestBatchEarlyAndAllStillDraw) {
  // Texture t gets t + 1 coronas, which makes 1 + 2 + ... + 8 = 36 and leaves texture 7 the
  // fullest with 8. The eight batches are then taken when a ninth texture arrives.
  for (int32_t texture = 0; texture < 8; ++texture) {
    for (int32_t n = 0; n <= texture; ++n) At(5.0f, texture);
  }
  At(5.0f, 8);
  Kovan_Coronas_Render();
  // One early flush makes room, and the eight batches held at the end follow.
  ASSERT_EQ(Flushes().size(), 9u);
  EXPECT_EQ(Flushes()[0], std::make_pair(7, 8));  // the fullest, drawn before the ninth joins
  int32_t drawn = 0;
  for (const auto& [texture, count] : Flushes()) drawn += count;
  EXPECT_EQ(drawn, 36 + 1);
}

TEST_F(Coronas, ABatchOfThirtyTwoIsDrawnBeforeTheThirtyThirdJoins) {
  for (int n = 0; n < 33; ++n) At(5.0f, 3);
  Kovan_Coronas_Render();
  EXPECT_EQ(Flushes(), (std::vector<std::pair<int32_t, int32_t>>{{3, 32}, {3, 1}}));
}

TEST_F(Coronas, HiddenUnmovedAndUntexturedCoronasAreLeftOut) {
  const int32_t hidden = At(5.0f);
  Kovan_CoronaPool_Find(hidden)->m_uFlags |= kKovanCoronaHidden;
  At(5.0f, -1);
  const int32_t attached = At(5.0f, 1);
  // This one has a valid texture and is drawn by the first render because At has just positioned
  // it. The single pair expected covers both renders.
  Kovan_Corona_SetOnlyWhenMoved(attached, true);
  Kovan_Coronas_Render();  // moved by At
  Kovan_Coronas_Render();  // not moved since
  EXPECT_EQ(Flushes(), (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));
}

TEST_F(Coronas, HandlesOfReleasedCoronasAreIgnored) {
  int32_t handle = At(5.0f);
  const int32_t copy = Kovan_CoronaPool_CreateCopy(handle);
  ASSERT_NE(copy, handle);
  EXPECT_EQ(Kovan_CoronaPool_Find(copy)->m_fSize, 0.5f);
  // Release overwrites the handle it is given, which is why that variable is not const. The copy
  // is a corona of its own and keeps its size.
  Kovan_CoronaPool_Release(handle);
  EXPECT_EQ(handle, kKovanNoCorona);
  float size = 0.0f;
  EXPECT_FALSE(Kovan_Corona_GetSize(0, &size));
  Kovan_Corona_SetSize(0, 3.0f);  // no effect, no fault
  Kovan_Corona_SetSize(kKovanNoCorona, 3.0f);
  EXPECT_TRUE(Kovan_Corona_GetSize(copy, &size));
  EXPECT_EQ(size, 0.5f);
  // The 40 new coronas and the copy make 41; the released one no longer counts.
  for (int n = 0; n < 40; ++n) EXPECT_NE(Kovan_CoronaPool_Create(), kKovanNoCorona);
  EXPECT_EQ(Kovan_CoronaPool_LiveCount(), 41);
}

}  // namespace
