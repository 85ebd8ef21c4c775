// The game's cutscene: the factory makes it for kind 0 only (the level's placed cutscene
// is one after the game's start-up hooks), its speech comes from the current language's
// folder, and one that takes the view lets go of the player's human's aim first.
#include "game/objects/BH_Cutscene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/locale/Kovan_Language.h"
#include "engine/cutscene/Kovan_CutsceneCamera.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorHealth.h"
#include "game/characters/BH_ActorPickups.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/moves/BH_ReactionMoves.h"
#include "game/flow/BH_SessionPlayer.h"
#include "game/objects/BH_GameHooks.h"
#include "game/persistence/BH_Profile.h"
#include "game/player/BH_LocalPlayer.h"
#include "game/player/BH_PlayerController.h"
#include "game/player/BH_PlayerControllerHuman.h"
#include "game/player/BH_PlayerServices.h"
#include "tests/cutscene/Kovan_CutsceneTestSupport.h"
#include "tests/game/BH_CoverTestSupport.h"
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

BH_CutscenePlayer g_xPlayer;
const BH_CutsceneLink kLink{[] { return g_xPlayer; }};

void GiveCamera(BH_Cutscene& cutscene) {
  auto camera = std::make_unique<Kovan_CutsceneCamera>(&cutscene);
  camera->SetName("Cam");
  camera->AddTrack(Kovan_Test_Track({0.0f, 10.0f}));
  cutscene.AddActor(std::move(camera));
}

class CutsceneReadyingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pxHuman = std::make_unique<BH_HumanClient>(kBHTypeHuman);
    m_pxHuman->SetRequests(kBHRequestAim, true);
    g_xPlayer = {103400, m_pxHuman.get()};
    BH_Cutscene_SetLink(&kLink);
  }
  void TearDown() override {
    m_xCutscene.Stop();
    BH_Cutscene_SetLink(nullptr);
    g_xPlayer = {};
    Kovan_Cutscene_ResetGlobals();
  }
  std::unique_ptr<BH_HumanClient> m_pxHuman;
  BH_Cutscene m_xCutscene{"Readying"};
};
class CutsceneReadyingTest : public CutsceneReadyingFixture, public ::testing::WithParamInterface<bool> {};

// Only a cutscene that takes the view (it has a camera) takes play from the player.
TEST_P(CutsceneReadyingTest, ACutsceneThatTakesTheViewLetsGoOfTheHumansAim) {
  const bool withCamera = GetParam();
  if (withCamera) GiveCamera(m_xCutscene);
  ASSERT_EQ(m_xCutscene.TakesCamera(), withCamera);
  m_xCutscene.Start();
  EXPECT_TRUE(m_xCutscene.IsPlaying());
  EXPECT_EQ(m_pxHuman->IsAiming(), !withCamera);
}

INSTANTIATE_TEST_SUITE_P(Cameras, CutsceneReadyingTest, ::testing::Bool());

// Whether a cutscene that takes the view starts, by what the local player controls: no
// character yet (the level's opening cutscene) starts it, a character without a human
// to ready keeps play and the cutscene does not start. One beside play always starts.
struct StartCase {
  const char* name;
  uint32_t character;
  bool human;
  bool camera;
  bool starts;
};
class CutsceneStartTest : public CutsceneReadyingFixture, public ::testing::WithParamInterface<StartCase> {};
TEST_P(CutsceneStartTest, StartsUnlessThePlayersCharacterHasNoHuman) {
  const StartCase& c = GetParam();
  g_xPlayer = {c.character, c.human ? m_pxHuman.get() : nullptr};
  if (c.camera) GiveCamera(m_xCutscene);
  m_xCutscene.Start();
  EXPECT_EQ(m_xCutscene.IsPlaying(), c.starts);
  EXPECT_EQ(m_pxHuman->IsAiming(), !(c.human && c.camera));
}
INSTANTIATE_TEST_SUITE_P(Players, CutsceneStartTest,
                         ::testing::Values(StartCase{"NoCharacterYet", kKovanGuidNone, false, true, true},
                                           StartCase{"CharacterWithHuman", 103400, true, true, true},
                                           StartCase{"CharacterWithoutHuman", 103400, false, true, false},
                                           StartCase{"BesidePlayWithoutHuman", 103400, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pending action is dropped with the move when the human has the skin and moves to end
// it; without them nothing can end it and the human is left as it is.
class CutscenePendingActionTest : public BH_CoverTest {
 protected:
  CutscenePendingActionTest() : BH_CoverTest(103401, 103402) {}
};
TEST_F(CutscenePendingActionTest, IsDroppedWithTheMoveWhenTheHumanHasItsSkinAndMoves) {
  ASSERT_NE(m_pxHuman->GetSkin(), nullptr);
  m_pxHuman->SetStateFlags(m_pxHuman->GetStateFlags() | kBHClientPendingAction);
  m_pxHuman->SetRequests(kBHRequestAim, true);
  EXPECT_TRUE(BH_Cutscene_ReadyHuman(*m_pxHuman));
  EXPECT_EQ(m_pxHuman->GetStateFlags() & kBHClientPendingAction, 0u);
  EXPECT_FALSE(m_pxHuman->IsAiming());
}
// What the human is doing decides whether it is readied: one with nothing under way is
// left as it is (the cutscene starts over it); anything else is settled by one frame,
// which ends the move and drops the weapon requests and a pending swap, and its aim is let
// go. The human has its skin and moves.
struct StateCase {
  const char* name;
  void (*set)(BH_HumanClient& human);
  bool readied;
};
class CutsceneReadyingStateTest : public BH_CoverTest, public ::testing::WithParamInterface<StateCase> {
 protected:
  CutsceneReadyingStateTest() : BH_CoverTest(103403, 103404) {}
};
TEST_P(CutsceneReadyingStateTest, WhatTheHumanIsDoingIsEndedBeforePlayIsTaken) {
  const StateCase& c = GetParam();
  m_pxHuman->SetRequests(kBHRequestFire, true);
  c.set(*m_pxHuman);
  EXPECT_EQ(BH_Cutscene_ReadyHuman(*m_pxHuman), c.readied);
  EXPECT_EQ(m_pxHuman->GetPendingMove(), kBHPendingMoveNone);
  EXPECT_FALSE(m_pxHuman->IsAiming());
  EXPECT_EQ((m_pxHuman->GetRequests() & kBHRequestFire) != 0, !c.readied)
      << "a settled human does not fire on";
  if (c.readied) {
    EXPECT_EQ(m_pxHuman->GetSwapPending(), 0u);
  }
}
INSTANTIATE_TEST_SUITE_P(
    HumanStates, CutsceneReadyingStateTest,
    ::testing::Values(
        StateCase{"NothingUnderWay", [](BH_HumanClient&) {}, false},
        StateCase{"Aiming", [](BH_HumanClient& h) { h.SetRequests(kBHRequestAim, true); }, true},
        StateCase{"SwapPending", [](BH_HumanClient& h) { h.SetSwapPending(1); }, true},
        StateCase{"PendingMove", [](BH_HumanClient& h) { h.SetPendingMove(kBHPendingMoveSettle); }, true},
        StateCase{"EnteringCover", [](BH_HumanClient& h) { h.SetCoverPhase(1); }, true},
        // In cover (phase 3) the human is settled, not on its way.
        StateCase{"SettledInCover", [](BH_HumanClient& h) { h.SetCoverPhase(3); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A move that holds the human (it blocks actions) keeps it busy; the settling frame ends
// it, forced, and the player's controller over that human is reset with it.
class CutsceneSettleTest : public BH_CoverTest {
 protected:
  CutsceneSettleTest() : BH_CoverTest(103405, 103406) {}
  void StartHoldingMove() {
    auto* move = dynamic_cast<BH_Move_Human*>(Controller().FindMove(kBHMoveInvestigateCorpse));
    ASSERT_NE(move, nullptr);
    move->SetMoveFlags(move->GetMoveFlags() | kBHMoveBlocksActions);
    Kovan_ReceivedMessage message;
    message.m_uId = kKovanMsgStartMove;
    message.m_uSource = message.m_uDestination = 103405;
    ASSERT_TRUE(Controller().StartMove(move, &message));
  }
};
TEST_F(CutsceneSettleTest, AMoveThatHoldsTheHumanIsEndedAndItsControlsReset) {
  StartHoldingMove();
  ASSERT_EQ(Current(), kBHMoveInvestigateCorpse);
  ASSERT_TRUE(m_pxHuman->IsBusy());
  BH_PlayerControl_Take(103405);
  BH_PlayerController* controller = BH_PlayerControl_GetController();
  ASSERT_NE(controller, nullptr);
  controller->SetInputDisabled(true);
  EXPECT_TRUE(BH_Cutscene_ReadyHuman(*m_pxHuman));
  EXPECT_NE(Current(), kBHMoveInvestigateCorpse);
  EXPECT_FALSE(controller->IsInputDisabled()) << "the controller was reset";
  BH_PlayerControl_Release(103405);
}
TEST_F(CutsceneSettleTest, TheControllerOfAnotherCharacterIsLeftAsItIs) {
  BH_PlayerControl_Take(103405);
  BH_PlayerController* controller = BH_PlayerControl_GetController();
  ASSERT_NE(controller, nullptr);
  controller->SetInputDisabled(true);
  BH_PlayerControl_Reset(103406);
  EXPECT_TRUE(controller->IsInputDisabled());
  BH_PlayerControl_Reset(103405);
  EXPECT_FALSE(controller->IsInputDisabled());
  BH_PlayerControl_Release(103405);
}

TEST(BH_CutsceneReadying, APendingActionWithoutSkinIsLeftAsItIs) {
  BH_HumanClient human(kBHTypeHuman);
  human.SetSkin(nullptr);
  human.SetStateFlags(human.GetStateFlags() | kBHClientPendingAction);
  human.SetRequests(kBHRequestAim, true);
  EXPECT_FALSE(BH_Cutscene_ReadyHuman(human));
  EXPECT_NE(human.GetStateFlags() & kBHClientPendingAction, 0u);
  EXPECT_TRUE(human.IsAiming());
}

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

// Through the program's start-up with the game's hooks: once the local player controls
// the sample's soldier, the level's intro (it takes the view) readies the soldier when it
// starts. An aiming soldier lets go of its aim and the player's controls are reset; a
// soldier on the level's sentry gun leaves it on both halves.
constexpr uint32_t kPlayersSoldier = 101000;
constexpr uint32_t kSentryGun = 101250;
struct ReadyingRun {
  // What the server does to the soldier a few frames before the intro starts, and whether
  // the soldier has its sights up as it starts (the player's controls would take them
  // down in a frame without the aim key).
  void (*prepare)() = nullptr;
  bool aimAtStart = false;
  bool controlled = false;
  bool gamesCutscene = false;
  uint32_t mountedBefore = 0;
  bool playing = false;
  bool aiming = true;
  bool inputDisabled = true;
  uint32_t serverGun = 0;
  uint32_t clientGun = 0;
  uint32_t lastMountMove = 0;
  std::string printed;
};
ReadyingRun g_xReadying;

void StepLevel(BH_LocalPlayer& player) {
  BH_SampleRun_AdvanceClock(0.05);
  Kovan_Entity_FrameStep();
  Kovan_Entity_ServerPass(true);
  player.Update();
}

void StartIntro(BH_Cutscene& intro, BH_HumanClient& soldier) {
  ReadyingRun& run = g_xReadying;
  BH_PlayerControl_GetController()->SetInputDisabled(true);
  ::testing::internal::CaptureStdout();
  intro.Start();
  run.printed = ::testing::internal::GetCapturedStdout();
  run.playing = intro.IsPlaying();
  run.aiming = soldier.IsAiming();
  run.inputDisabled = BH_PlayerControl_GetController()->IsInputDisabled();
  if (const BH_Actor* server = BH_ServerActor_Find(kPlayersSoldier)) run.serverGun = server->GetLinkedActor();
  run.clientGun = soldier.GetMountedObject();
  run.lastMountMove = soldier.GetLastMountMove();
  intro.Stop();
}

bool IntroReadiesThePlayersSoldierFrame() {
  ReadyingRun& run = g_xReadying;
  BH_LocalPlayer* player = nullptr;
  if (BH_SampleRun_Begin()) {
    BH_GameFlow_LinkWorld();
    if (Kovan_Level_ResetAndLoadFile("Envs\\Demo_SPS.pc")) player = BH_LocalPlayer_Create();
  }
  for (int frame = 0; player != nullptr && frame < 40 && !run.controlled; ++frame) {
    StepLevel(*player);
    if (BH_ClientHuman_Find(kPlayersSoldier) == nullptr) continue;
    player->SetControlledCharacter(kPlayersSoldier);
    run.controlled = BH_PlayerControl_GetController() != nullptr;
  }
  BH_HumanClient* soldier = BH_ClientHuman_Find(kPlayersSoldier);
  auto* intro =
      dynamic_cast<BH_Cutscene*>(Kovan_CutsceneManager_Get().Find(Kovan_Hash_NameNoCase("Sample.Intro")));
  run.gamesCutscene = intro != nullptr;
  if (run.controlled && soldier != nullptr && intro != nullptr) {
    if (run.prepare != nullptr) run.prepare();
    // The server's record reaches the client in the frames after.
    for (int frame = 0; frame < 5; ++frame) StepLevel(*player);
    run.mountedBefore = soldier->GetMountedObject();
    soldier->SetRequests(kBHRequestAim, run.aimAtStart);
    StartIntro(*intro, *soldier);
  }
  if (player != nullptr) BH_PlayerServices_Get().ReleaseControl(kPlayersSoldier);
  delete player;
  Kovan_Level_Reset();
  BH_GameFlow_UnlinkWorld();
  BH_SampleRun_End();
  return false;
}

const ReadyingRun& RunIntroAfter(void (*prepare)(), bool aimAtStart) {
  g_xReadying = ReadyingRun{};
  g_xReadying.prepare = prepare;
  g_xReadying.aimAtStart = aimAtStart;
  BH_RunSampleFrame(IntroReadiesThePlayersSoldierFrame);
  return g_xReadying;
}

TEST(BH_CutsceneSample, TheIntroReadiesTheAimingSoldierThePlayerControls) {
  const ReadyingRun& run = RunIntroAfter(nullptr, true);
  ASSERT_TRUE(run.controlled);
  ASSERT_TRUE(run.gamesCutscene);
  EXPECT_TRUE(run.playing);
  EXPECT_FALSE(run.aiming);
  EXPECT_FALSE(run.inputDisabled);
  EXPECT_NE(run.printed.find("cutscene: Sample.Intro starts; the player's human is readied"),
            std::string::npos)
      << run.printed;
}

TEST(BH_CutsceneSample, TheIntroTakesTheSoldierOffTheSentryGunOnBothHalves) {
  const ReadyingRun& run = RunIntroAfter(
      [] {
        if (BH_Actor* server = BH_ServerActor_Find(kPlayersSoldier)) server->UseSentryGun(kSentryGun);
      },
      false);
  ASSERT_TRUE(run.controlled);
  ASSERT_EQ(run.mountedBefore, kSentryGun);
  EXPECT_TRUE(run.playing);
  EXPECT_EQ(run.serverGun, kBHNoPlayer);
  EXPECT_EQ(run.clientGun, kBHNotMounted);
  EXPECT_EQ(run.lastMountMove, BH_ActorPickups_DismountMove());
  EXPECT_FALSE(run.inputDisabled);
  EXPECT_NE(run.printed.find("humans: 101000 leaves sentry gun 101250"), std::string::npos) << run.printed;
}

}  // namespace
