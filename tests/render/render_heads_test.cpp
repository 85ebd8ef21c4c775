// Heads of an adapter-group device in full screen: one swap chain per head, the heads'
// rectangles in the shared 2D space, per-head clears and per-head quad batches.

#include "engine/app/Kovan_PlatformWindow.h"
#include "engine/render/Kovan_PC_QuadBatch.h"
#include "tests/render/render_fixture.h"
#include "tests/render/render_windows.h"

namespace {

// Two monitors side by side, 1024 x 768 each, with a full-screen window on each; heads
// of 800 x 600.
class HeadsTest : public RenderFixture {
 protected:
  // The base SetUp resets the device control, so headsInGroup has to be set after it. The windows,
  // the head count and the options must then all be in place before the device is created from
  // them.
  void SetUp() override {
    RenderFixture::SetUp();
    windows_.Open(2, true);
    Kovan_Gfx_GetControl().headsInGroup = 2;
    Kovan_PC_GetGraphicsOptions().multiMonitor = true;
    Kovan_PC_GetGraphicsOptions().width = 800;
    Kovan_PC_GetGraphicsOptions().height = 600;
    ASSERT_TRUE(Kovan_PC_CreateDevice());
  }
  // The device is shut down before the windows it presents to are closed.
  void TearDown() override {
    RenderFixture::TearDown();
    windows_.Close();
  }
  RenderWindows windows_;
};

TEST_F(HeadsTest, OneSwapChainPerHeadAndHeadsSitEdgeToEdge) {
  EXPECT_EQ(Kovan_PC_GetHeadCount(), 2u);
  EXPECT_EQ(Kovan_PC_GetSwapChainCount(), 2u);
  EXPECT_NE(Device()->BehaviourFlags() & D3DCREATE_ADAPTERGROUP_DEVICE, 0u);
  // Head 0's rectangle is its monitor's full 1024 by 768, not the 800 by 600 of the back buffer.
  // Head 1 starts where that ends, at 1024, and keeps its own size: 1024 + 800 = 1824 across,
  // centred in height with (768 - 600) / 2 = 84 above it, so it ends at 684.
  const Kovan_PC_HeadRect head0 = Kovan_PC_GetHeadRect(0);
  EXPECT_EQ(head0.left, 0.0f);
  EXPECT_EQ(head0.right, 1024.0f);
  EXPECT_EQ(head0.bottom, 768.0f);
  const Kovan_PC_HeadRect head1 = Kovan_PC_GetHeadRect(1);
  EXPECT_EQ(head1.left, 1024.0f);
  EXPECT_EQ(head1.right, 1824.0f);
  EXPECT_EQ(head1.top, 84.0f);
  EXPECT_EQ(head1.bottom, 684.0f);
  // An index past the last head gives a rectangle with a zero right edge.
  const Kovan_PC_HeadRect none = Kovan_PC_GetHeadRect(2);
  EXPECT_EQ(none.right, 0.0f);
}

TEST_F(HeadsTest, FrameClearsTheOtherHeadsColour) {
  Kovan_Gfx_GetControl().drawLog.clear();
  Kovan_PC_BeginFrame();
  const auto clears = Kovan_Gfx_Records(Kovan_GfxRecordKind::Clear);
  ASSERT_EQ(clears.size(), 2u);
  // The second clear is the other head's. It touches colour alone, with no depth surface bound.
  EXPECT_EQ(clears[1]->clearFlags, D3DCLEAR_TARGET);
  IDirect3DSurface9* head1 = nullptr;
  Device()->GetBackBuffer(1, 0, D3DBACKBUFFER_TYPE_MONO, &head1);
  EXPECT_EQ(clears[1]->renderTargets[0], head1);
  EXPECT_EQ(clears[1]->depthStencil, nullptr);
  // GetBackBuffer added a reference, which has to be given back before the device goes.
  head1->Release();
  EXPECT_EQ(Kovan_PC_GetCurrentHead(), 0);
  Kovan_PC_EndFrame();
}

TEST_F(HeadsTest, QuadsAreBatchedPerHeadAndPlacedInEachHeadsRectangle) {
  Kovan_PC_BeginFrame();
  Kovan_Gfx_GetControl().drawLog.clear();
  Kovan_Render_ScreenQuad quad;
  // In the shared space this square lies wholly on head 1, yet it is queued once for each head and
  // drawn twice.
  const float xs[4] = {1100, 1110, 1110, 1100};
  const float ys[4] = {100, 100, 110, 110};
  for (int i = 0; i < 4; ++i) quad.corners[i] = {xs[i] - 0.5f, ys[i] - 0.5f, 0, 0, 0xFF00FF00};
  Kovan_PC_DrawScreenQuad(quad);
  uint32_t count = 0;
  Kovan_PC_QuadBatch* batches = Kovan_PC_GetQuadBatches(&count);
  ASSERT_EQ(count, 16u);
  EXPECT_EQ(batches[0].m_uVertexCount, 4u);  // head 0
  EXPECT_EQ(batches[1].m_uVertexCount, 4u);  // head 1
  Kovan_PC_FlushBatches();
  const auto draws = Kovan_Gfx_Records(Kovan_GfxRecordKind::Draw);
  ASSERT_EQ(draws.size(), 2u);
  IDirect3DSurface9* head1 = nullptr;
  Device()->GetBackBuffer(1, 0, D3DBACKBUFFER_TYPE_MONO, &head1);
  EXPECT_EQ(draws[1]->renderTargets[0], head1);
  // 1100 - 1024 = 76 across, 100 - 84 = 16 down on head 1.
  EXPECT_EQ(head1->ReadPixel(76, 16) & 0xFFFFFF, 0x00FF00u);
  head1->Release();
  // Flushing visits both heads and must end on head 0, where later drawing expects to be.
  EXPECT_EQ(Kovan_PC_GetCurrentHead(), 0);
  Kovan_PC_EndFrame();
}

}  // namespace
