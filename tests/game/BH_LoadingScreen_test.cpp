// Which loading screen and which spoken introduction a level gets.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/mixer/Kovan_MixerCategory.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/frontend/BH_LoadingScreen.h"

namespace {

// In single player a mission's number picks its row, and a level that is not a numbered mission
// falls back to row 0. Otherwise the fallback is row 9, which a null level gets too, so Demo_SPS
// gives 0 or 9 depending on the mode. The m03_a2.PC row shows that letter case in the path does
// not matter.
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
    // A null character pointer must not be streamed into the message, so the case without a level
    // gets a text of its own.
    EXPECT_EQ(choice.m_iPageRow, c.m_iRow) << (c.m_pcLevel ? c.m_pcLevel : "no level");
    EXPECT_STREQ(choice.m_pcFile, c.m_pcFile);
  }
}

// An empty path means there is no speech to play. The language code names the folder, except that
// "am" is sent to "en".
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
  // The screen is one shared object, so it is reset before and after the test to keep flags from
  // leaking between tests.
  screen.Reset();
  screen.SetFlags(true, true, false);
  EXPECT_TRUE(screen.IsWaitingForStartButton());
  screen.RequireStartButton(false);
  EXPECT_FALSE(screen.IsWaitingForStartButton());
  // Starts the wait again, so that the check after the press cannot pass merely because the button
  // was no longer required.
  screen.RequireStartButton(true);
  screen.StartButtonPressed();
  EXPECT_FALSE(screen.IsWaitingForStartButton());
  screen.Reset();
}

// The category muted under the speech comes back at the volume it had, however often
// the mute is asked for.
TEST(BH_LoadingScreen, TheMutedCategoryComesBackAtItsOwnVolume) {
  // The "mmu" case guards the saved volume: if the second mute saved the volume again it would
  // store 0, and giving back would return 0 in place of 0.7. The "mum" case shows that a category
  // given back can be lowered again.
  const struct {
    const char* m_pcSteps;  // 'm' mute, 'u' give back
    float m_fVolume;
    bool m_bLowered;
  } cases[] = {
      {"m", 0.0f, true},
      {"mu", 0.7f, false},
      {"mmu", 0.7f, false},
      {"mumu", 0.7f, false},
      {"mum", 0.0f, true},
  };
  for (const auto& c : cases) {
    Kovan_MixerCategory category;
    category.m_fVolume = category.m_fFadeTarget = 0.7f;
    category.m_fFadeProgress = 0.25f;  // a fade still running is ended either way
    // Carries the saved volume from one step to the next, so one object must serve all the steps
    // of a case.
    BH_LoweredCategory lowered;
    for (const char* step = c.m_pcSteps; *step != '\0'; ++step)
      BH_LoadingSpeech_MuteCategory(category, *step == 'm', &lowered);
    EXPECT_FLOAT_EQ(category.m_fVolume, c.m_fVolume) << c.m_pcSteps;
    // With the target equal to the volume and the progress at 1, no fade is left that could pull
    // the volume away again.
    EXPECT_FLOAT_EQ(category.m_fFadeTarget, c.m_fVolume) << c.m_pcSteps;
    EXPECT_FLOAT_EQ(category.m_fFadeProgress, 1.0f) << c.m_pcSteps;
    EXPECT_EQ(lowered.m_bLowered, c.m_bLowered) << c.m_pcSteps;
  }
}

// A mission whose introduction is not among the streamed sounds loads on in silence:
// no voice is kept and nothing is muted for it.
TEST(BH_LoadingScreen, ASpeechThatCannotStreamLeavesNoVoiceAndNothingMuted) {
  BH_Game_ResetSetup();
  BH_Game_SetSinglePlayer();
  BH_LoadingScreen& screen = BH_LoadingScreen_Get();
  screen.Reset();
  // This mission does have a speech path, as the path test shows, so the silence here comes from
  // the failed stream and not from a missing name.
  screen.LoadForLevel("Envs\\M02_Kiss.pc", true);
  screen.StartSpeech();
  EXPECT_FALSE(screen.IsSpeechPlaying());
  EXPECT_FALSE(screen.IsCategoryLowered());
  // Stepping and stopping must both cope with there being no voice, since the loading goes on
  // either way.
  screen.StepSpeech();
  screen.StopSpeech();
  EXPECT_FALSE(screen.IsSpeechPlaying());
  screen.Reset();
  BH_Game_ResetSetup();
}

}  // namespace
