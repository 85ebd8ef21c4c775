// Frame-budget bars: the cell count on an injected frame clock (cells asked for, the
// grow and shrink delays, the maximum) and the cells, segments and remainder drawn at
// their screen fractions, as pixels.

#include "engine/render/Kovan_DebugBarGraph.h"

#include "engine/core/clock/Kovan_FrameClock.h"
#include "tests/render/render_fixture.h"

namespace {

constexpr float kCell = 1.0f / 60.0f;

class DebugBarCellsTest : public ::testing::Test {
 protected:
  void SetUp() override { Kovan_DebugBarGraph_Reset(); }
  void TearDown() override { Kovan_DebugBarGraph_Reset(); }
  // Frames of one length, each with its own frame count; the count after the last.
  int32_t Run(float frameTime, int frames) {
    int32_t cells = -1;
    for (int i = 0; i < frames; ++i) cells = Kovan_DebugBarGraph_UpdateCellCount(m_uFrame++, frameTime);
    return cells;
  }
  uint32_t m_uFrame = 0;
};

TEST_F(DebugBarCellsTest, FrameTimesAskForOneCellPerPeriodStartedUpToTheMaximum) {
  const struct {
    float frameTime;
    int32_t cells;
  } cases[] = {{0.0f, 1},         {kCell * 0.99f, 1},  {kCell * 1.01f, 2}, {kCell * 1.99f, 2},
               {kCell * 5.5f, 6}, {kCell * 11.5f, 12}, {1.0f, 12}};
  for (const auto& c : cases) {
    Kovan_DebugBarGraph_Reset();  // the first count is taken at once
    EXPECT_EQ(Kovan_DebugBarGraph_UpdateCellCount(0, c.frameTime), c.cells) << c.frameTime;
  }
}

TEST_F(DebugBarCellsTest, LongFramesGrowTheBarAfterHalfASecondAndShortOnesShrinkItAfterOneAndAHalf) {
  // Frame lengths that reach the delays between two frames, never on one.
  const float longFrame = kCell * 2.6f;  // 0.0433 s, asks for 3
  const float shortFrame = 0.007f;       // asks for 1
  EXPECT_EQ(Run(shortFrame, 1), 1);
  EXPECT_EQ(Run(longFrame, 11), 1);    // 0.477 s: not yet
  EXPECT_EQ(Run(longFrame, 1), 3);     // 0.52 s
  EXPECT_EQ(Run(shortFrame, 214), 3);  // 1.498 s
  EXPECT_EQ(Run(shortFrame, 1), 1);    // 1.505 s
  // A run of long frames broken by a short one starts its delay again.
  EXPECT_EQ(Run(longFrame, 10), 1);
  EXPECT_EQ(Run(shortFrame, 1), 1);
  EXPECT_EQ(Run(longFrame, 11), 1);
  EXPECT_EQ(Run(longFrame, 1), 3);
}

TEST_F(DebugBarCellsTest, OneFrameIsWeighedOnceAndTheMaximumHolds) {
  Kovan_DebugBarGraph_SetMaxCells(4);
  EXPECT_EQ(Kovan_DebugBarGraph_UpdateCellCount(7, 1.0f), 4);
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(Kovan_DebugBarGraph_UpdateCellCount(8, 0.0f), 4);  // one frame, one step
  EXPECT_EQ(Kovan_DebugBarGraph_UpdateCellCount(9, 2.0f), 4);
}

class DebugBarDrawTest : public RenderFixture {
 protected:
  static constexpr uint32_t kWidth = 100, kHeight = 200;
  void SetUp() override {
    RenderFixture::SetUp();
    Kovan_DebugBarGraph_Reset();
    Kovan_PC_GetGraphicsOptions().width = kWidth;
    Kovan_PC_GetGraphicsOptions().height = kHeight;
    ASSERT_TRUE(Kovan_PC_CreateDevice());
    Kovan_PC_Effect_CreateAll();
    Kovan_PC_BeginFrame();
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  }
  void TearDown() override {
    Kovan_DebugBarGraph_Reset();
    RenderFixture::TearDown();
  }
};

TEST_F(DebugBarDrawTest, CellsSegmentsAndTheRemainderSitAtTheirScreenFractions) {
  // Four cells for this frame, whatever the clock measured.
  Kovan_DebugBarGraph_UpdateCellCount(Kovan_Time_GetClock().frameCount, kCell * 3.5f);
  const uint32_t cellColours[2] = {0xFF101010, 0xFF202020};
  const uint32_t segmentColour = 0xFFFF0000;
  const float times[2] = {kCell, 0.0f};
  Kovan_DebugBarGraph bar;
  bar.Init();
  bar.SetCellColours(cellColours, 2);
  bar.SetSegmentColours(&segmentColour, 1, 0xFF00FF00);
  bar.SetY(0.5f);
  bar.SetSegments(kCell * 2.0f, times, 2);
  bar.Draw();
  EXPECT_EQ(bar.m_fTotal, -1.0f);
  // Cells: 20 pixels wide from x 10, rows 100..103; segments rows 101..102.
  const struct {
    uint32_t x, y, colour;
  } pixels[] = {{15, 100, 0x101010}, {35, 100, 0x202020}, {55, 103, 0x101010}, {85, 103, 0x202020},
                {15, 101, 0xFF0000}, {29, 102, 0xFF0000}, {31, 101, 0x00FF00}, {49, 102, 0x00FF00},
                {50, 101, 0x101010}, {9, 101, 0},         {90, 101, 0},        {15, 99, 0},
                {15, 104, 0}};
  for (const auto& p : pixels) EXPECT_EQ(PixelAt(p.x, p.y), p.colour) << p.x << "," << p.y;
}

}  // namespace
