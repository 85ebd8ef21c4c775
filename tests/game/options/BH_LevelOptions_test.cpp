// The options the program's own level start applies: the profile's gamma reaches the
// display when "Playing" begins, whatever the front end left on it.

#include <gtest/gtest.h>

#include <cstring>

#include "game/options/BH_Video.h"
#include "game/persistence/BH_Profile.h"
#include "tests/game/BH_FlowTestSupport.h"

namespace {

// Runs the program from its front end into a level with a display that keeps the last gamma ramp
// it is given, then compares that ramp with one built directly from the same gamma.
class GammaDisplay final : public BH_DisplayDevice {
 public:
  void SetGammaRamp(const D3DGAMMARAMP& r) override {
    ramp = r;
    ++set;
  }
  D3DGAMMARAMP ramp{};
  int32_t set = 0;
};

class BH_LevelOptionsTest : public BH_FlowTest {
 protected:
  void SetUp() override {
    BH_FlowTest::SetUp();
    BH_Video_SetDisplayDevice(&m_xDisplay);
    RunToFrontEnd();
  }
  void TearDown() override {
    // The flow ends first, while the display it may still use is attached.
    BH_FlowTest::TearDown();
    BH_Video_SetDisplayDevice(nullptr);
    BH_Settings_GetLive().Construct();
  }
  GammaDisplay m_xDisplay;
};

TEST_F(BH_LevelOptionsTest, TheLevelStartSetsTheLiveGammaOnTheDisplay) {
  BH_Settings_GetLive().m_xRender.m_fGamma = 0.5f;
  // Wipes what the front end set, so a match must come from the level start.
  m_xDisplay.ramp = D3DGAMMARAMP{};
  StartLevel();
  m_xPlatform.RunPendingThreads();
  for (int32_t i = 0; i < 8 && Connection().GetCurrentIndex() != kBHConnectionPlaying; ++i) Frame();
  ASSERT_EQ(Connection().GetCurrentIndex(), kBHConnectionPlaying);
  D3DGAMMARAMP expected;
  BH_Video_BuildGammaRamp(0.5f, &expected);
  EXPECT_EQ(std::memcmp(&m_xDisplay.ramp, &expected, sizeof(expected)), 0);
  // Entry 128 of an identity ramp is 128 * 256 = 32768.
  EXPECT_NE(m_xDisplay.ramp.red[128], 32768) << "not the identity ramp";
}

}  // namespace
