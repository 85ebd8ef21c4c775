// Renderer start-up and shutdown: what render init hands to the layers below it.

#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "tests/render/render_fixture.h"

namespace {

// A progress screen that wants a redraw for every new fraction and counts its draws.
class CountingProgress : public Kovan_LoadProgress {
 public:
  bool SetFraction(float fraction) override {
    m_fFraction = fraction;
    return true;
  }
  void Draw() override { ++draws; }
  int draws = 0;
};

class RenderStartupTest : public RenderFixture {
 protected:
  void TearDown() override {
    Kovan_Resource_SetLoadProgress(nullptr, 0.0f, nullptr);
    Kovan_Resource_SetLoadTotal(0);
    RenderFixture::TearDown();
  }
};

TEST_F(RenderStartupTest, LoadProgressRedrawsAsAFrameFromInitUntilShutdown) {
  CountingProgress progress;
  Kovan_Resource_SetLoadProgress(&progress, 1.0f, nullptr);
  Kovan_Resource_SetLoadTotal(100);
  Kovan_PC_RenderInit();
  ASSERT_NE(Device(), nullptr);
  const uint32_t frames = Device()->FrameCount();
  EXPECT_TRUE(Kovan_Resource_UpdateLoadProgress(50));
  EXPECT_EQ(progress.draws, 1);
  EXPECT_EQ(Device()->FrameCount(), frames + 1);  // presented between the brackets
  Kovan_PC_RenderShutdown();
  // A device made without render init presents nothing for a redraw.
  ASSERT_TRUE(Kovan_PC_CreateDevice());
  const uint32_t later = Device()->FrameCount();
  EXPECT_TRUE(Kovan_Resource_UpdateLoadProgress(75));
  EXPECT_EQ(progress.draws, 2);
  EXPECT_EQ(Device()->FrameCount(), later);
}

}  // namespace
