// Light shafts: the record's bounds, the cone meshes, the distance fade and level of
// detail, the pass, and the sun glare's intensity.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/fx/Kovan_LightShaft.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

// Exercises light shafts through their public calls, with one camera view set up afresh for each
// test. The fixture starts the shaft system and registers a draw observer that appends each drawn
// shaft's level to one static list. That list outlives a test, so SetUp empties it before the body
// runs. Bounds, meshes, fade and glare are checked on returned values, and the render pass on what
// the list holds.
std::vector<int32_t>& Drawn() {
  static std::vector<int32_t> drawn;
  return drawn;
}

// Keeps the level alone, so a test sees how many shafts were drawn and at which detail, not which
// ones.
void RecordDraw(const Kovan_LightShaft&, int32_t level) { Drawn().push_back(level); }

class LightShafts : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_RenderCamera_ResetViews();
    Kovan_RenderCamera_SetViewCount(1);
    Kovan_RenderCamera_SelectViewport(0);
    Kovan_RenderCamera_SetHorizontalFov(1.5f, 1.0f);
    // The switch is global and the pass test leaves it off, so it is turned on again before each
    // test.
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchLightShafts] = true;
    Kovan_LightShaft_Init();
    Kovan_LightShaft_SetDrawObserver(RecordDraw);
    Drawn().clear();
  }
  void TearDown() override {
    Kovan_LightShaft_SetDrawObserver(nullptr);
    Kovan_LightShaft_Shutdown();
    Kovan_RenderCamera_ResetViews();
  }
};

TEST_F(LightShafts, ADefaultShaftSpansThreeAcrossAndTenAlong) {
  const Kovan_LightShaft* shaft = Kovan_LightShaft_Create();
  ASSERT_NE(shaft, nullptr);
  // Pairs of minimum and maximum for x, y and z in turn.
  const float expected[6] = {-3.0f, 3.0f, -3.0f, 3.0f, 0.0f, 10.0f};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(shaft->m_afBounds[i], expected[i]) << i;
  Kovan_LightShaft* moved = Kovan_LightShaft_Create();
  moved->m_xPosition = {1.0f, 2.0f, 3.0f};
  // Turned a quarter about y: the axis points along +x.
  moved->m_xOrientation.m[0][0] = 0.0f;
  // The third column becomes (1, 0, 0), the direction local z turns to. From x = 1 the length of
  // 10 reaches 11, and the half width of 3 now spreads along z, 3 - 3 = 0 to 3 + 3 = 6.
  moved->m_xOrientation.m[0][2] = 1.0f;
  moved->m_xOrientation.m[2][0] = -1.0f;
  moved->m_xOrientation.m[2][2] = 0.0f;
  Kovan_LightShaft_UpdateBounds(*moved);
  EXPECT_NEAR(moved->m_afBounds[0], 1.0f, 1e-5f);
  EXPECT_NEAR(moved->m_afBounds[1], 11.0f, 1e-5f);
  EXPECT_NEAR(moved->m_afBounds[4], 0.0f, 1e-5f);
  EXPECT_NEAR(moved->m_afBounds[5], 6.0f, 1e-5f);
}

TEST_F(LightShafts, EachLevelIsOneStripOfItsRings) {
  const int32_t segments[4] = {32, 28, 24, 16}, bands[4] = {16, 12, 8, 2};
  for (int32_t level = 0; level < kKovanShaftLevels; ++level) {
    const std::vector<Kovan_ShaftVertex>& mesh = Kovan_LightShaft_Mesh(level);
    // Each band takes segments + 2 pairs of vertices: level 3 gives 2 x (16 + 2) x 2 = 72.
    EXPECT_EQ(mesh.size(), static_cast<size_t>(2 * (segments[level] + 2) * bands[level])) << level;
    for (const Kovan_ShaftVertex& vertex : mesh) {
      EXPECT_NEAR(
          vertex.m_afPosition[0] * vertex.m_afPosition[0] + vertex.m_afPosition[1] * vertex.m_afPosition[1],
          1.0f, 1e-5f);
      EXPECT_FLOAT_EQ(vertex.m_afTexcoord[1] + vertex.m_afTexcoord[2], 1.0f);
    }
  }
  EXPECT_EQ(Kovan_LightShaft_Mesh(3).size(), 72u);
  EXPECT_FLOAT_EQ(Kovan_LightShaft_Mesh(3).back().m_afTexcoord[1], 1.0f);  // the last ring
}

TEST_F(LightShafts, DistanceFadesAndChoosesTheLevel) {
  Kovan_LightShaft shaft;
  shaft.m_fNearFadeStart = 5.0f;
  struct Case {
    float distance, fade;
    int32_t level;
  };
  // The span is max(10, 2 x 2.5) = 10: level 0 below 40, 3 from 120 on.
  const Case cases[] = {{0.0f, 0.5f, 0},   {5.0f, 1.0f, 0},   {39.0f, 1.0f, 0},  {40.0f, 1.0f, 1},
                        {119.0f, 1.0f, 2}, {120.0f, 1.0f, 3}, {155.0f, 0.5f, 3}, {160.0f, 0.0f, 3}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Kovan_LightShaft_Fade(shaft, c.distance), c.fade) << c.distance;
    EXPECT_EQ(Kovan_LightShaft_Level(shaft, c.distance), c.level) << c.distance;
  }
}

TEST_F(LightShafts, ThePassDrawsEnabledColouredShaftsOnly) {
  Kovan_LightShaft* seen = Kovan_LightShaft_Create();
  seen->m_xPosition = {0.0f, 0.0f, 20.0f};
  // Writing the position does not move the stored bounds, so they are recomputed by hand.
  Kovan_LightShaft_UpdateBounds(*seen);
  Kovan_LightShaft* disabled = Kovan_LightShaft_Create();
  *disabled = *seen;
  disabled->m_iHandle = 1;
  disabled->m_bEnabled = false;
  Kovan_LightShaft* black = Kovan_LightShaft_Create();
  // Copying the whole struct also copies seen's handle, so the shaft's own is saved first and put
  // back after.
  const int32_t handle = black->m_iHandle;
  *black = *seen;
  black->m_iHandle = handle;
  black->m_afNearColour[0] = black->m_afNearColour[1] = black->m_afNearColour[2] = 0.0f;
  Kovan_LightShaft_RenderAll();
  // At a distance of about 20 the one drawn shaft is below the 40 where level 1 begins.
  EXPECT_EQ(Drawn(), (std::vector<int32_t>{0}));
  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchLightShafts] = false;
  Kovan_LightShaft_RenderAll();
  // The list was not cleared, so the single entry is still the first pass's.
  EXPECT_EQ(Drawn().size(), 1u);
  // Release overwrites its argument with -1; a copy is passed so that the old handle can still be
  // looked up.
  int32_t released = handle;
  Kovan_LightShaft_Release(released);
  EXPECT_EQ(released, -1);
  EXPECT_EQ(Kovan_LightShaft_Find(handle), nullptr);
  Kovan_LightShaft_Reset();
  EXPECT_EQ(Kovan_LightShaft_LiveCount(), 0);
}

TEST_F(LightShafts, TheGlareIsNothingWithTheSunBehindAndFullStraightAtIt) {
  const Kovan_RenderCamera& camera = *Kovan_RenderCamera_GetCurrent();
  EXPECT_FLOAT_EQ(Kovan_Glare_Intensity({0.0f, 0.0f, -100.0f}, camera), 0.0f);
  EXPECT_FLOAT_EQ(Kovan_Glare_Intensity({0.0f, 0.0f, 100.0f}, camera), 1.3671875f);
  // The sun stands 45 degrees off the view axis.
  const float aside = Kovan_Glare_Intensity({100.0f, 0.0f, 100.0f}, camera);
  EXPECT_GT(aside, 0.0f);
  EXPECT_LT(aside, 1.3671875f);
}

}  // namespace
