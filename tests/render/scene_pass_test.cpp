// The scene pass of a frame: drawn into the deferred targets only where the full-screen
// effect chain brings them back to the screen; without the chain, into the back buffer.

#include "tests/render/render_fixture.h"

namespace {

class ScenePassTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    Kovan_PC_GetGraphicsOptions().width = 32;
    Kovan_PC_GetGraphicsOptions().height = 24;
  }
  // The frame's back buffer starts blue; the scene pass begins and clears, the scene
  // fills its target green.
  void DrawScene() {
    Kovan_PC_RenderInit();
    ASSERT_NE(Device(), nullptr);
    Kovan_PC_BeginFrame();
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    Kovan_PC_BeginDeferredPass();
    m_bRedirected = Kovan_PC_IsRedirected();
    Kovan_PC_EndDeferredPass();
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
  }
  bool m_bRedirected = false;
};

TEST_F(ScenePassTest, WithoutTheFullScreenChainTheSceneIsDrawnIntoTheBackBuffer) {
  DrawScene();
  EXPECT_FALSE(m_bRedirected);
  EXPECT_EQ(PixelAt(0, 0), 0x00FF00u);
  EXPECT_EQ(PixelAt(31, 23), 0x00FF00u);
}

TEST_F(ScenePassTest, WithTheFullScreenChainTheSceneIsDrawnIntoTheDeferredTargets) {
  // A chain that draws nothing and returns to the back buffer.
  Kovan_PC_GetRenderServices().renderFullScreenEffects = [] { Kovan_PC_SetRedirected(false); };
  DrawScene();
  EXPECT_TRUE(m_bRedirected);
  Kovan_PC_RenderFullScreenEffects();
  EXPECT_FALSE(Kovan_PC_IsRedirected());
  EXPECT_EQ(PixelAt(0, 0), 0x0000FFu);  // the scene stayed in the deferred targets
}

}  // namespace
