// The game's cutscene: the factory makes it for kind 0 only (the level's placed cutscene
// is one after the game's start-up hooks), its speech comes from the current language's
// folder, and one that takes the view lets go of the player's human's aim first.
#include "game/objects/BH_Cutscene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/locale/Kovan_Language.h"
#include "engine/cutscene/Kovan_CutsceneCamera.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_Human.h"
#include "game/objects/BH_GameHooks.h"
#include "game/persistence/BH_Profile.h"
#include "tests/cutscene/Kovan_CutsceneTestSupport.h"
#include "tests/game/BH_SampleRunSupport.h"

namespace {

struct SpeechCase {
  const char* source;
  int32_t language;
  const char* expected;
};

class SpeechFolderTest : public ::testing::TestWithParam<SpeechCase> {
 protected:
  void TearDown() override { Kovan_Language_SetCurrent(kKovanLanguageEnglish); }
};

TEST_P(SpeechFolderTest, TheSoundtrackIsPlayedFromTheLanguagesFolder) {
  ASSERT_TRUE(Kovan_Language_SetCurrent(GetParam().language));
  BH_Cutscene cutscene("Speech");
  cutscene.SetSoundtrack(GetParam().source);
  char name[kKovanSoundtrackNameBytes];
  cutscene.GetSoundtrackName(name, sizeof(name));
  EXPECT_STREQ(name, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, SpeechFolderTest,
    ::testing::Values(SpeechCase{"Speech\\en\\intro.wav", kKovanLanguageGerman, "Speech\\ge\\intro.wav"},
                      SpeechCase{"Speech\\en\\intro.wav", kKovanLanguageAmerican, "Speech\\en\\intro.wav"},
                      SpeechCase{"Speech\\en\\intro.wav", kKovanLanguageEnglish, "Speech\\en\\intro.wav"},
                      // Only the first folder named en moves; a file whose name merely
                      // begins with "en" keeps it.
                      SpeechCase{"Speech\\en\\en\\a.wav", kKovanLanguageFrench, "Speech\\fr\\en\\a.wav"},
                      SpeechCase{"Sounds\\end.wav", kKovanLanguageFrench, "Sounds\\end.wav"},
                      SpeechCase{"Speech/en/intro.wav", kKovanLanguageGerman, "Speech/en/intro.wav"},
                      SpeechCase{"\\e", kKovanLanguageGerman, "\\e"}));

TEST(BH_CutsceneFactory, KindZeroIsTheGamesCutsceneAndOtherKindsTheEngines) {
  const std::unique_ptr<Kovan_Cutscene> game(BH_Hooks_CreateCutscene(0, "Game"));
  ASSERT_NE(dynamic_cast<BH_Cutscene*>(game.get()), nullptr);
  EXPECT_STREQ(game->GetName().TextOrEmpty(), "Game");
  EXPECT_EQ(BH_Hooks_CreateCutscene(3, "Other"), nullptr);
}

TEST(BH_CutsceneSubtitles, FollowThePlayersSwitch) {
  BH_SoundSettings& sound = BH_Settings_GetLive().m_xSound;
  const uint8_t kept = sound.m_uSubtitles;
  sound.m_uSubtitles = 0;
  EXPECT_FALSE(BH_Hooks_SubtitlesEnabled());
  sound.m_uSubtitles = 1;
  EXPECT_TRUE(BH_Hooks_SubtitlesEnabled());
  sound.m_uSubtitles = kept;
}

BH_HumanClient* g_pxHuman = nullptr;
const BH_CutsceneLink kLink{[] { return g_pxHuman; }};

class CutsceneReadyingTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    m_pxHuman = std::make_unique<BH_HumanClient>(kBHTypeHuman);
    m_pxHuman->SetRequests(kBHRequestAim, true);
    g_pxHuman = m_pxHuman.get();
    BH_Cutscene_SetLink(&kLink);
  }
  void TearDown() override {
    m_xCutscene.Stop();
    BH_Cutscene_SetLink(nullptr);
    g_pxHuman = nullptr;
    Kovan_Cutscene_ResetGlobals();
  }
  std::unique_ptr<BH_HumanClient> m_pxHuman;
  BH_Cutscene m_xCutscene{"Readying"};
};

// Only a cutscene that takes the view (it has a camera) takes play from the player.
TEST_P(CutsceneReadyingTest, ACutsceneThatTakesTheViewLetsGoOfTheHumansAim) {
  const bool withCamera = GetParam();
  if (withCamera) {
    auto camera = std::make_unique<Kovan_CutsceneCamera>(&m_xCutscene);
    camera->SetName("Cam");
    camera->AddTrack(Kovan_Test_Track({0.0f, 10.0f}));
    m_xCutscene.AddActor(std::move(camera));
  }
  ASSERT_EQ(m_xCutscene.TakesCamera(), withCamera);
  m_xCutscene.Start();
  EXPECT_TRUE(m_xCutscene.IsPlaying());
  EXPECT_EQ(m_pxHuman->IsAiming(), !withCamera);
}

INSTANTIATE_TEST_SUITE_P(Cameras, CutsceneReadyingTest, ::testing::Bool());

TEST(BH_CutsceneReadying, AHumanWithNothingUnderWayNeedsNoReadying) {
  BH_HumanClient human(kBHTypeHuman);
  EXPECT_FALSE(BH_Cutscene_ReadyHuman(human));
  human.SetRequests(kBHRequestAim, true);
  EXPECT_TRUE(BH_Cutscene_ReadyHuman(human));
  EXPECT_FALSE(human.IsAiming());
}

// Through the engine's start-up and the game's hooks: the level's placed cutscene is
// the game's.
bool g_bPlacedIsTheGames = false;
bool PlacedCutsceneFrame() {
  if (BH_SampleRun_Begin() && Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc")) {
    Kovan_Cutscene* placed = Kovan_CutsceneManager_Get().Find(Kovan_Hash_NameNoCase("Sample.Placed"));
    g_bPlacedIsTheGames = dynamic_cast<BH_Cutscene*>(placed) != nullptr;
  }
  BH_SampleRun_End();
  return false;
}

TEST(BH_CutsceneSample, TheLevelsPlacedCutsceneIsTheGamesCutscene) {
  g_bPlacedIsTheGames = false;
  BH_RunSampleFrame(PlacedCutsceneFrame);
  EXPECT_TRUE(g_bPlacedIsTheGames);
}

}  // namespace
