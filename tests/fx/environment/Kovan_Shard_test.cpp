#include <gtest/gtest.h>

#include <cmath>

#include "engine/fx/Kovan_PFX_Time.h"
#include "engine/fx/Kovan_Shard.h"
#include "tests/fx/Kovan_FxTestSupport.h"

namespace {

struct GridCase {
  float m_fWidth, m_fHeight;
  int32_t m_iColumns, m_iRows;
};

class ShardGrid : public testing::TestWithParam<GridCase> {};

TEST_P(ShardGrid, ThinsTheDensityUntilAtMostFiftyTrianglesRemain) {
  const GridCase& c = GetParam();
  int32_t columns = 0, rows = 0;
  Kovan_Shard_GridSize(c.m_fWidth, c.m_fHeight, &columns, &rows);
  EXPECT_EQ(columns, c.m_iColumns);
  EXPECT_EQ(rows, c.m_iRows);
}

// 10 x 4 passes through 20 x 8, 15 x 6 and 11 x 4 before 8 x 3 fits.
INSTANTIATE_TEST_SUITE_P(Panes, ShardGrid,
                         testing::Values(GridCase{1.0f, 1.0f, 3, 3}, GridCase{10.0f, 4.0f, 8, 3},
                                         GridCase{0.1f, 0.2f, 3, 3}, GridCase{3.0f, 2.0f, 6, 4}));

class Shards : public Kovan_FxTest {
 protected:
  void SetUp() override {
    Kovan_FxTest::SetUp();
    Kovan_Shard_Init();
  }
  void TearDown() override {
    Kovan_Shard_Shutdown();
    Kovan_FxTest::TearDown();
  }
  static Kovan_GlassPane Pane(float width, float height) {
    Kovan_GlassPane pane;
    pane.m_fWidth = width;
    pane.m_fHeight = height;
    pane.m_xPosition = {0.0f, 0.0f, 5.0f};
    return pane;
  }
  void Step(float delta, float timeScale = 1.0f) {
    Kovan_PFX_FrameTimes times;
    times.m_fDelta = delta;
    times.m_fTimeScale = timeScale;
    Kovan_PFX_SetFrameTimesOverride(&times);
    Kovan_Shard_UpdateAll();
  }
  static const Kovan_ShardSet& OnlySet() { return Kovan_Shard_GetSets().front(); }
};

TEST_F(Shards, ATenByFourPaneGivesFortyEightShardsThatFadeFromFourAndAQuarterSecondsAndGoAtFive) {
  Kovan_Shard_Break(Pane(10.0f, 4.0f), 1.0f, 0.3f, 0.6f, {0.0f, 0.0f, 1.0f});
  ASSERT_EQ(Kovan_Shard_GetSets().size(), 1u);
  EXPECT_EQ(Kovan_Shard_LiveShards(), 48);
  for (int i = 0; i < 17; ++i) Step(0.25f);
  EXPECT_EQ(OnlySet().m_fFade, 0.0f);
  Step(0.25f);
  EXPECT_NEAR(OnlySet().m_fFade, 1.0f / 3.0f, 1e-5f);
  Step(0.25f);
  EXPECT_GT(OnlySet().m_fFade, 0.5f);
  Step(0.25f);
  EXPECT_EQ(Kovan_Shard_LiveShards(), 0);
  EXPECT_EQ(OnlySet().m_uFlags & 1u, 1u);
  Kovan_Shard_RenderAll();
  EXPECT_TRUE(Kovan_Shard_GetSets().empty());
}

TEST_F(Shards, FarCornersOfAnImpactOnlyFallAndWaitAboutTheirDistance) {
  Kovan_Shard_Break(Pane(1.0f, 1.0f), 1.0f, 0.0f, 0.0f, {0.0f, 0.0f, 1.0f});
  int far = 0;
  for (const Kovan_Shard& shard : OnlySet().m_axShards) {
    float least = 10.0f;
    for (int c = 0; c < 3; ++c) {
      const Kovan_Vector3 p = shard.m_axPosition[c];
      const float distance = std::sqrt(p.x * p.x + p.y * p.y);
      least = std::min(least, distance);
      if (distance > 0.5f) {
        EXPECT_EQ(shard.m_axVelocity[c].LengthSquared(), 0.0f);
      }
    }
    if (least <= 0.15f) continue;
    ++far;
    EXPECT_NEAR(shard.m_fStartDelay, least, 0.05f + 1e-5f);
  }
  EXPECT_GT(far, 0);
}

TEST_F(Shards, ABurstLeavesTheCornersStillAndThrowsAlongTheNormal) {
  Kovan_GlassPane pane = Pane(1.0f, 1.0f);
  pane.m_uFlags = 1;
  Kovan_Shard_BreakAll(pane, 1.0f, false);
  EXPECT_EQ(OnlySet().m_uFlags, 2u);
  for (const Kovan_Shard& shard : OnlySet().m_axShards) {
    EXPECT_EQ(shard.m_fStartDelay, 0.0f);
    for (int c = 0; c < 3; ++c) {
      const Kovan_Vector3 p = shard.m_axPosition[c];
      const bool corner = (p.x == 0.0f || p.x == 1.0f) && (p.y == 0.0f || p.y == 1.0f);
      if (corner) {
        EXPECT_EQ(shard.m_axVelocity[c].LengthSquared(), 0.0f);
      } else {
        EXPECT_LE(shard.m_axVelocity[c].z, 0.0f);
      }
    }
  }
}

TEST_F(Shards, SetsStepEveryFortyMillisecondsOfGameTimeAndEveryFrameWhilePaused) {
  Kovan_Shard_Break(Pane(1.0f, 1.0f), 1.0f, 0.5f, 0.5f, {0.0f, 0.0f, 1.0f});
  Step(0.03f);
  EXPECT_EQ(OnlySet().m_axShards.front().m_fLife, 5.0f);
  Step(0.03f);
  EXPECT_NEAR(OnlySet().m_axShards.front().m_fLife, 4.94f, 1e-5f);
  Step(0.01f, 0.0f);
  EXPECT_NEAR(OnlySet().m_axShards.front().m_fLife, 4.93f, 1e-5f);
  Step(0.0f, 0.0f);
  EXPECT_NEAR(OnlySet().m_axShards.front().m_fLife, 4.93f, 1e-5f);
}

TEST_F(Shards, ResetDropsEverySet) {
  Kovan_Shard_BreakAll(Pane(2.0f, 2.0f), 1.0f, true);
  Kovan_Shard_Reset();
  EXPECT_TRUE(Kovan_Shard_GetSets().empty());
}

}  // namespace
