// Which loading screen and which spoken introduction a level gets.

#include <gtest/gtest.h>

#include <string>

#include "game/flow/BH_Seams.h"
#include "game/frontend/BH_LoadingScreen.h"

namespace {

TEST(BH_LoadingScreen, EachLevelGetsTheScreenOfItsMissionOrMap) {
  const struct {
    const char* m_pcLevel;
    bool m_bSinglePlayer;
    int32_t m_iRow;
    const char* m_pcFile;
  } cases[] = {
      {"Envs\\M01_Snafu.pc", true, 1, "GUIMenu\\Loading01.gui"},
      {"Envs\\M08_Doy.pc", true, 8, "GUIMenu\\Loading08.gui"},
      {"Envs\\Demo_SPS.pc", true, 0, "GUIMenu\\Loading.gui"},
      {"Envs\\Weapon_Preview.pc", true, 0, "GUIMenu\\Loading.gui"},
      {"envs\\m03_a2.PC", false, 11, "GUIMenu\\Loading_M03_A2.gui"},
      {"Envs\\Demo_SPS.pc", false, 9, "GUIMenu\\Loading_M01_A1.gui"},
      {nullptr, false, 9, "GUIMenu\\Loading_M01_A1.gui"},
  };
  for (const auto& c : cases) {
    const BH_LoadingChoice choice = BH_LoadingScreen_Choose(c.m_pcLevel, c.m_bSinglePlayer);
    EXPECT_EQ(choice.m_iPageRow, c.m_iRow) << (c.m_pcLevel ? c.m_pcLevel : "no level");
    EXPECT_STREQ(choice.m_pcFile, c.m_pcFile);
  }
}

TEST(BH_LoadingScreen, TheFirstMissionHasNoSpeechAndAmericanSpeaksEnglish) {
  EXPECT_EQ(BH_LoadingSpeech_Path("Envs\\M01_Snafu.pc", "en"), "");
  EXPECT_EQ(BH_LoadingSpeech_Path("Envs\\Demo_SPS.pc", "en"), "");
  EXPECT_EQ(BH_LoadingSpeech_Path("Envs\\M02_Kiss.pc", "am"),
            "Sounds\\Speech\\en\\Loading_Screens\\M02_load.wav");
  EXPECT_EQ(BH_LoadingSpeech_Path("Envs\\M05_Fubar.pc", "ge"),
            "Sounds\\Speech\\ge\\Loading_Screens\\M05_load.wav");
}

TEST(BH_LoadingScreen, TheStartButtonWaitEndsWhenPressedOrNoLongerRequired) {
  BH_LoadingScreen& screen = BH_LoadingScreen_Get();
  screen.Reset();
  screen.SetFlags(true, true, false);
  EXPECT_TRUE(screen.IsWaitingForStartButton());
  screen.RequireStartButton(false);
  EXPECT_FALSE(screen.IsWaitingForStartButton());
  screen.RequireStartButton(true);
  screen.StartButtonPressed();
  EXPECT_FALSE(screen.IsWaitingForStartButton());
  screen.Reset();
}

}  // namespace
