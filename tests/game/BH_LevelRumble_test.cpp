// The level's start shakes the pad through the program's own flow: the session starts
// force feedback, "Playing" starts the pads' built-in double pulse and the world's frame
// sends its levels to the pad.

#include <gtest/gtest.h>

#include "engine/gui/feedback/Kovan_ForceFeedback.h"
#include "engine/gui/feedback/Kovan_Tween.h"
#include "platform/input/Kovan_PlatformXInput.h"
#include "tests/game/BH_FlowTestSupport.h"

namespace {

class BH_LevelRumbleTest : public BH_FlowTest {
 protected:
  void SetUp() override {
    Kovan_XInput_TestReset();
    m_iUser = static_cast<uint32_t>(Kovan_XInput_TestConnect(true));
    Kovan_Tween_InstallInputService();  // the GUI's start, which these lists leave out
    BH_FlowTest::SetUp();
    RunToFrontEnd();
  }
  void TearDown() override {
    BH_FlowTest::TearDown();
    Kovan_XInput_TestReset();
  }
  uint16_t LeftMotor() const { return Kovan_XInput_TestGetUser(m_iUser).motors.leftMotorSpeed; }

  uint32_t m_iUser = 0;
};

TEST_F(BH_LevelRumbleTest, PlayingStartsTheDoublePulseAndLeavingTheLevelStopsIt) {
  StartLevel();
  m_xPlatform.RunPendingThreads();
  for (int32_t i = 0; i < 8 && Connection().GetCurrentIndex() != kBHConnectionPlaying; ++i) Frame();
  ASSERT_EQ(Connection().GetCurrentIndex(), kBHConnectionPlaying);
  EXPECT_TRUE(Kovan_ForceFeedback_IsInitialised());
  Frame();
  Frame();
  EXPECT_EQ(LeftMotor(), 65535) << "the pulse's first segment holds both motors at full strength";
  BH_GameFlow_QuitToFrontEnd();
  for (int32_t i = 0; i < 8 && Connection().GetCurrentIndex() == kBHConnectionPlaying; ++i) Frame();
  EXPECT_EQ(LeftMotor(), 0) << "leaving the level stops the pad";
}

}  // namespace
