// The device and the main window's activation: a full-screen device is lost while the
// program is in the background and reset by a frame once it is back; a windowed device
// keeps working.

#include "engine/app/Kovan_PlatformWindow.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/window/Kovan_WindowConstants.h"
#include "tests/render/render_fixture.h"
#include "tests/render/render_windows.h"

namespace {

struct FocusCase {
  const char* name;
  bool fullScreen;
  HRESULT levelInBackground;  // what the device reports after the deactivation
};

// One main window in the given mode with a device on it.
class FocusLossTest : public RenderFixture, public ::testing::WithParamInterface<FocusCase> {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    windows_.Open(1, GetParam().fullScreen);
    ASSERT_TRUE(Kovan_PC_CreateDevice());
  }
  void TearDown() override {
    RenderFixture::TearDown();
    windows_.Close();
  }
  void Activate(bool active) {
    Kovan_Platform_WindowProc(windows_.Window(0), win::WM_ACTIVATEAPP, active ? 1 : 0, 0);
  }
  static void Frame() {
    Kovan_PC_BeginFrame();
    Kovan_PC_EndFrame();
  }

  RenderWindows windows_;
};

TEST_P(FocusLossTest, DeviceIsLostOnlyInFullScreenAndResetOnceActiveAgain) {
  const FocusCase& c = GetParam();
  Frame();
  Activate(false);
  EXPECT_EQ(Device()->TestCooperativeLevel(), c.levelInBackground);
  for (int frame = 0; frame < 3; ++frame) Frame();  // frames in the background never reset
  EXPECT_EQ(Kovan_PC_IsDeviceLostFlagSet(), c.fullScreen);
  EXPECT_EQ(Kovan_Gfx_GetControl().resetCalls, 0u);

  Activate(true);
  Frame();
  EXPECT_FALSE(Kovan_PC_IsDeviceLostFlagSet());
  EXPECT_EQ(Device()->State(), Kovan_GfxDeviceState::Operational);
  EXPECT_EQ(Device()->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(Kovan_Gfx_GetControl().resetCalls, c.fullScreen ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, FocusLossTest,
                         ::testing::Values(FocusCase{"FullScreen", true, D3DERR_DEVICELOST},
                                           FocusCase{"Windowed", false, D3D_OK}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
