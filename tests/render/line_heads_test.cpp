// Line batches on a device over twenty heads: batches are counted as the line batches
// count their views, so the first sixteen heads get a screen batch each and all of them
// share the one world batch; a screen line for a head without a batch is refused.

#include "engine/render/Kovan_PC_DebugLines.h"
#include "tests/render/render_fixture.h"
#include "tests/render/render_windows.h"

namespace {

class TwentyHeadsTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    Kovan_PC_DebugLines_InstallServices();
    windows_.Open(20, true);
    Kovan_Gfx_GetControl().headsInGroup = 20;
    Kovan_PC_GetGraphicsOptions().multiMonitor = true;
    ASSERT_TRUE(Kovan_PC_CreateDevice());
  }
  void TearDown() override {
    RenderFixture::TearDown();
    windows_.Close();
  }
  RenderWindows windows_;
};

TEST_F(TwentyHeadsTest, SixteenScreenBatchesAndOneWorldBatch) {
  ASSERT_EQ(Kovan_PC_GetHeadCount(), 20u);
  EXPECT_EQ(Kovan_PC_DebugLines_Count2D(), 16u);
  EXPECT_EQ(Kovan_PC_DebugLines_Count3D(), 1u);
  const float a[2] = {3.0f, 4.0f}, b[2] = {9.0f, 4.0f};
  Kovan_PC_DebugLine2D line;
  Kovan_PC_DebugLine2D_Set(&line, a, b, 0xFFFFFFFF, 0xFFFFFFFF);
  EXPECT_TRUE(Kovan_PC_DebugLines_Add2D(15, line));
  EXPECT_EQ(Kovan_PC_DebugLines_Used2D(15), 2u);
  EXPECT_FALSE(Kovan_PC_DebugLines_Add2D(16, line));
  EXPECT_FALSE(Kovan_PC_DebugLines_Add2D(19, line));
  EXPECT_EQ(Kovan_PC_DebugLines_Used2D(16), 0u);
  const float from[3] = {0.0f, 0.0f, 0.0f}, to[3] = {1.0f, 0.0f, 0.0f};
  Kovan_PC_DebugLine3D world;
  Kovan_PC_DebugLine3D_Set(&world, from, to, 0xFFFFFFFF, 0xFFFFFFFF);
  EXPECT_TRUE(Kovan_PC_DebugLines_Add3D(world));
  EXPECT_EQ(Kovan_PC_DebugLines_Used3D(), 2u);
}

}  // namespace
