// The flow's hand-overs across real threads (the boot thread, the front-end loader and
// the level loader), each through its atomic flag; run under ThreadSanitizer by
// tests/tsan/run. Each loop below waits for a thread that has been started, however
// long it takes; none decides the result by time.
#include <gtest/gtest.h>

#include "tests/game/BH_FlowTestSupport.h"

namespace {

class BH_FlowThreads : public BH_FlowTest {
 protected:
  void SetUp() override {
    BH_FlowTest::SetUp();
    m_xPlatform.m_eThreads = BH_TestThreads::kReal;
  }
  // Frames until the machine's state is reached (the loader threads run meanwhile).
  template <typename Reached>
  void FramesUntil(Reached reached) {
    while (!reached()) {
      Frame();
      Kovan_Thread_Yield();
    }
  }
};

TEST_F(BH_FlowThreads, BootThreadHandsTheScreenBackBeforeInitReturns) {
  for (int32_t run = 0; run < 20; ++run) {
    BH_Game_Boot();
    BH_Game_Init();
    EXPECT_FALSE(BH_Game_IsBootThreadRunning());
    EXPECT_FLOAT_EQ(m_xPlatform.m_fPacedRate, 0.0f) << "restored by the thread before it let go";
  }
  EXPECT_GE(m_xPlatform.m_iBusy.load(), 20);
}

TEST_F(BH_FlowThreads, LoadersHandOverTheFrontEndAndTheLevel) {
  BH_Game_Boot();
  BH_Game_Init();
  FramesUntil([&] { return Core().GetCurrentIndex() == kBHCoreFrontend; });
  EXPECT_EQ(BH_Seams_Count("FrontEnd.LoadMenus"), 1);
  BH_FrontEnd_PlayLevel(kBHDefaultLevelPath);
  FramesUntil([&] {
    return Core().GetCurrentIndex() == kBHCoreGame && Connection().GetCurrentIndex() == kBHConnectionPlaying;
  });
  EXPECT_EQ(BH_TestLoadedLevels(), (std::vector<std::string>{kBHDefaultLevelPath}));
  BH_GameFlow_QuitToFrontEnd();
  FramesUntil([&] { return Core().GetCurrentIndex() == kBHCoreFrontend; });
  EXPECT_EQ(BH_Seams_Count("FrontEnd.LoadMenus"), 2);
}

}  // namespace
