// A frame held and shown again: the render target's picture comes back after it was
// cleared over, none is shown before one was held or after the device was reset to
// another size, and releasing lets it go.

#include "engine/render/Kovan_PC_Device.h"
#include "tests/render/render_fixture.h"

namespace {

class HeldFrameTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    Kovan_PC_GetGraphicsOptions().width = 64;
    Kovan_PC_GetGraphicsOptions().height = 48;
    ASSERT_TRUE(Kovan_PC_CreateDevice());
  }
  void Clear(uint32_t colour) { Device()->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0); }
};

TEST_F(HeldFrameTest, TheHeldPictureComesBackOverWhatWasDrawnSince) {
  EXPECT_FALSE(Kovan_PC_HasHeldFrame());
  EXPECT_FALSE(Kovan_PC_ShowHeldFrame()) << "nothing held yet";
  Clear(0x00336699);
  ASSERT_TRUE(Kovan_PC_HoldFrame());
  Clear(0x00FF0000);
  ASSERT_EQ(PixelAt(10, 10), 0x00FF0000u);
  ASSERT_TRUE(Kovan_PC_ShowHeldFrame());
  EXPECT_EQ(PixelAt(10, 10), 0x00336699u);
  EXPECT_EQ(PixelAt(63, 47), 0x00336699u);
  Kovan_PC_ReleaseHeldFrame();
  EXPECT_FALSE(Kovan_PC_HasHeldFrame());
}

TEST_F(HeldFrameTest, ADeviceResetToAnotherSizeLeavesNoneToShow) {
  Clear(0x00336699);
  ASSERT_TRUE(Kovan_PC_HoldFrame());
  Kovan_PC_GetGraphicsOptions().width = 80;
  Kovan_PC_GetGraphicsOptions().height = 60;
  ASSERT_TRUE(Kovan_PC_ResetDevice(true, false));
  EXPECT_FALSE(Kovan_PC_HasHeldFrame());
  EXPECT_FALSE(Kovan_PC_ShowHeldFrame());
}

}  // namespace
