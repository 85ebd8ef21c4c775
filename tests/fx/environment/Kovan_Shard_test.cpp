#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/fx/Kovan_PFX_Time.h"
#include "engine/fx/Kovan_Shard.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "tests/fx/Kovan_FxDeviceTestSupport.h"
#include "tests/fx/Kovan_FxTestSupport.h"

namespace {

struct GridCase {
  float m_fWidth, m_fHeight;
  int32_t m_iColumns, m_iRows;
};

class ShardGrid : public testing::TestWithParam<GridCase> {};

// Each cell gives two triangles, so 11 x 4 would make 88 and 8 x 3 makes 48. A 3 x 2 pane starts
// at two cells a unit, 6 x 4, and fits at once; tiny panes still get three cells a side.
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
  // Needs a set to exist, since front() on an empty list is undefined.
  static const Kovan_ShardSet& OnlySet() { return Kovan_Shard_GetSets().front(); }
};

TEST_F(Shards, ATenByFourPaneGivesFortyEightShardsThatFadeFromFourAndAQuarterSecondsAndGoAtFive) {
  Kovan_Shard_Break(Pane(10.0f, 4.0f), 1.0f, 0.3f, 0.6f, {0.0f, 0.0f, 1.0f});
  ASSERT_EQ(Kovan_Shard_GetSets().size(), 1u);
  EXPECT_EQ(Kovan_Shard_LiveShards(), 48);
  // 17 steps of 0.25 s make 4.25 s, which leaves 0.75 s of the 5 s life, the point where the fade
  // begins. At 4.5 s the fade is 0.25 / 0.75 = 1/3, at 4.75 s it is 2/3, and at 5 s the shards are
  // gone.
  for (int i = 0; i < 17; ++i) Step(0.25f);
  EXPECT_EQ(OnlySet().m_fFade, 0.0f);
  Step(0.25f);
  EXPECT_NEAR(OnlySet().m_fFade, 1.0f / 3.0f, 1e-5f);
  Step(0.25f);
  EXPECT_GT(OnlySet().m_fFade, 0.5f);
  Step(0.25f);
  EXPECT_EQ(Kovan_Shard_LiveShards(), 0);
  // Bit 1 marks the set as finished; it stays listed until the next render removes it.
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
      // The impact is at the pane's corner, which Pane puts at x = y = 0, so the length of x and y
      // is the distance from the impact.
      const Kovan_Vector3 p = shard.m_axPosition[c];
      const float distance = std::sqrt(p.x * p.x + p.y * p.y);
      least = std::min(least, distance);
      if (distance > 0.5f) {
        EXPECT_EQ(shard.m_axVelocity[c].LengthSquared(), 0.0f);
      }
    }
    // Shards with a corner this close to the impact are left out; the others wait their nearest
    // corner's distance in seconds, give or take 0.05.
    if (least <= 0.15f) continue;
    ++far;
    EXPECT_NEAR(shard.m_fStartDelay, least, 0.05f + 1e-5f);
  }
  // Keeps the test from passing without having checked a single delay.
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
      // Exact comparison works because the pane is one unit wide and starts at 0, so its outer
      // corners are exactly 0 or 1.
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
  // 0.03 s is short of the 0.04 s step, so nothing moves yet. The second frame brings the sum to
  // 0.06 s, and all of it is taken off the life: 5 - 0.06 = 4.94.
  Step(0.03f);
  EXPECT_EQ(OnlySet().m_axShards.front().m_fLife, 5.0f);
  Step(0.03f);
  EXPECT_NEAR(OnlySet().m_axShards.front().m_fLife, 4.94f, 1e-5f);
  // With a time scale of 0 the frame's 0.01 s is applied at once, without waiting for 0.04 s to
  // gather.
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

// The shards on the graphics stand-in, from a fixed camera: after they have flown apart
// the frame equals the image computed from their corners (the set's colour inside every
// triangle, the clear colour away from all of them; a pixel's width either side of an
// edge is left out).
class ShardFrame : public Kovan_FxDeviceTest {
 protected:
  void SetUp() override {
    Kovan_FxDeviceTest::SetUp();
    Kovan_Shard_Init();
  }
  void TearDown() override {
    Kovan_Shard_Shutdown();
    Kovan_PFX_SetFrameTimesOverride(nullptr);
    Kovan_FxDeviceTest::TearDown();
  }
  // Signed distances in pixels of the point from the triangle's three edges, positive inside.
  static void EdgeDistances(const float (&x)[3], const float (&y)[3], float px, float py, float (&out)[3]) {
    // Twice the signed area; its sign gives the winding. Tumbling shards can face either way, so
    // side flips the distances to keep the inside positive.
    const float area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
    const float side = area >= 0.0f ? 1.0f : -1.0f;
    for (int e = 0; e < 3; ++e) {
      const int a = e, b = (e + 1) % 3;
      const float ex = x[b] - x[a], ey = y[b] - y[a];
      const float length = std::sqrt(ex * ex + ey * ey);
      // An edge of no length gives a huge negative distance, so a collapsed triangle counts as
      // neither covering a pixel nor being near it.
      out[e] = length > 0.0f ? side * (ex * (py - y[a]) - ey * (px - x[a])) / length : -1.0e9f;
    }
  }
};

TEST_F(ShardFrame, ScatteredShardsDrawAsTheTrianglesTheirCornersMake) {
  constexpr D3DCOLOR kClear = 0x00101010;
  Kovan_GlassPane pane;
  pane.m_fWidth = 2.0f;
  pane.m_fHeight = 2.0f;
  // Centres the 2 x 2 pane on the z axis, 6 units from the eye at the origin.
  pane.m_xPosition = {-1.0f, -1.0f, 6.0f};
  pane.m_uColour = 0xFFFF0000u;
  Kovan_Shard_Break(pane, 0.05f, 0.4f, 0.6f, {0.0f, 0.0f, 1.0f});
  Kovan_PFX_FrameTimes times;
  // Longer than the 0.04 s step, so the single update below really moves the shards.
  times.m_fDelta = 0.2f;
  Kovan_PFX_SetFrameTimesOverride(&times);
  Kovan_Shard_UpdateAll();
  const float eye[3] = {0.0f, 0.0f, 0.0f};
  Kovan_RenderCamera_SetPosition(eye);
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
  Kovan_PC_ApplyCurrentView();
  Kovan_Shard_RenderAll();

  const D3DXMATRIX& viewProjection = Kovan_PC_GetViewProjectionMatrix();
  const float width = static_cast<float>(m_pxTarget->Width()), height = static_cast<float>(m_pxTarget->Height());
  struct Screen {
    float x[3], y[3];
  };
  std::vector<Screen> triangles;
  // The set is still listed after the render, since its shards have used only 0.2 s of their life.
  for (const Kovan_Shard& shard : Kovan_Shard_GetSets().front().m_axShards) {
    Screen t;
    for (int c = 0; c < 3; ++c) {
      const Kovan_Vector3& p = shard.m_axPosition[c];
      float clip[4];
      // Row vector times matrix, with the translation in the fourth row, as Direct3D lays it out.
      for (int k = 0; k < 4; ++k)
        clip[k] = p.x * viewProjection.m[0][k] + p.y * viewProjection.m[1][k] + p.z * viewProjection.m[2][k] +
                  viewProjection.m[3][k];
      // Dividing by w gives -1 to 1, which is mapped to pixels: 0 lands at half the width. y is
      // flipped because pixel rows count downwards.
      t.x[c] = (clip[0] / clip[3] + 1.0f) * 0.5f * width;
      t.y[c] = (1.0f - clip[1] / clip[3]) * 0.5f * height;
    }
    triangles.push_back(t);
  }
  uint32_t inside = 0, differing = 0;
  for (UINT y = 0; y < m_pxTarget->Height(); ++y) {
    for (UINT x = 0; x < m_pxTarget->Width(); ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      bool within = false, near = false;
      for (const Screen& t : triangles) {
        float d[3];
        EdgeDistances(t.x, t.y, px, py, d);
        const float least = std::min({d[0], d[1], d[2]});
        // One triangle is enough, so a pixel on the edge of one shard but well inside another is
        // still checked for the set's colour.
        within = within || least > 1.0f;
        near = near || least > -1.0f;
      }
      // Drops the alpha byte; kClear has none, so both comparisons below work on plain colour.
      const uint32_t pixel = m_pxTarget->ReadPixel(x, y) & 0xFFFFFF;
      if (within) {
        ++inside;
        differing += pixel != 0xFF0000u ? 1 : 0;
      } else if (!near) {
        differing += pixel != kClear ? 1 : 0;
      }
    }
  }
  // Without this, shards that missed the screen would leave only the clear colour to compare.
  EXPECT_GT(inside, 100u);
  EXPECT_EQ(differing, 0u);
}

}  // namespace

