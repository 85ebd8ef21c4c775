/*
 * Drives whole frames of the world, one update followed by one render, and checks which steps ran,
 * in what order and with what effect. A step observer appends each reported step to a shared list,
 * which is emptied at the start of every frame, so a check sees the latest frame alone. Recording
 * services stand behind the world: tests set the values it reads and inspect the calls it makes.
 * Installing the services, starting the session and setting the observer come before the first
 * frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Kovan_RenderCamera.h"
#include "engine/world/entity/Kovan_ClientEntity.h"
#include "game/player/BH_CameraShake.h"
#include "game/world/BH_AreaChange.h"
#include "game/world/BH_World.h"
#include "tests/gameworld/BH_WorldTestSupport.h"
#include "tools/sample/Kovan_SampleCamera.h"

namespace {

using Step = BH_WorldStep;
using world_test::FakeClock;
using world_test::Flow;
using world_test::H;

constexpr uint32_t kHero = 5000;

// The observer is a lambda that captures nothing, so it reaches the list through this static
// instead of through the fixture.
std::vector<Step>& Steps() {
  static std::vector<Step> steps;
  return steps;
}

bool Ran(Step step) { return std::find(Steps().begin(), Steps().end(), step) != Steps().end(); }

class Ticker : public Kovan_ClientEntity {
 public:
  // Kovan_Entity is a virtual base, so the most derived class must construct it itself; the guid
  // passed on by Kovan_ClientEntity would not reach it.
  explicit Ticker(uint32_t guid) : Kovan_Entity(guid), Kovan_ClientEntity(guid) {
    SetType(42);
    StartUpdating();
  }
  void FrameUpdate() override { ++ticks; }
  int ticks = 0;
};

// The four overrides do not forward to the recording base, so control and gamma traffic stays out
// of its list of calls. The death test relies on this when it compares that list exactly.
class CountingWorld : public world_test::RecordingWorldServices {
 public:
  int32_t scheme = 0;
  float gamma = 1.0f;
  int gammaApplied = 0;
  std::vector<uint32_t> rebuilt;
  int32_t ControlScheme() override { return scheme; }
  void RebuildCharacterControls(uint32_t id) override { rebuilt.push_back(id); }
  float GammaSetting() override { return gamma; }
  void ApplyGamma(float) override { ++gammaApplied; }
};

class WorldFrameTest : public world_test::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    BH_WorldServices_Install(&counting);
    BH_World_StartSession();
    Steps().clear();
    BH_World_SetStepObserver([](Step step) { Steps().push_back(step); });
  }
  void TearDown() override {
    Kovan_PropertyDatabase_Clear();
    WorldFixture::TearDown();
  }
  // The clock moves before the update, so every frame has time to pass on to what it steps.
  void Frame() {
    Steps().clear();
    FakeClock::Advance(100);
    BH_World_Update();
    BH_World_Render();
  }
  // The character is added before the player takes control of it, and both use the same id. Its
  // health starts above zero, so a test has to lower it to cause a death.
  BH_LocalPlayer& HeroPlayer() {
    BH_CharacterView hero;
    hero.m_uId = kHero;
    hero.m_fHealth = 100.0f;
    players.characters.push_back(hero);
    BH_LocalPlayer& player = MakePlayer();
    player.SetControlledCharacter(kHero);
    return player;
  }
  CountingWorld counting;
};

TEST_F(WorldFrameTest, FrameRunsEveryStepInItsFixedOrder) {
  HeroPlayer();
  Frame();
  // The whole list is compared, so an extra, missing or swapped step fails. Multiplayer and
  // NameTags are absent because this is a single player frame.
  const std::vector<Step> expected = {
      Step::Network,     Step::Sequencers,  Step::Entities,        Step::MotionControllers,
      Step::Physics,     Step::ExplosionFoliage, Step::LocalPlayer, Step::SpecialEffects,
      Step::FrameEnd,    Step::Audio,       Step::Camera,          Step::Controls,
      Step::Speech,      Step::UpdateEnd,   Step::MovieOverlays,   Step::Gamma,
      Step::SceneTargets, Step::Scene,      Step::SceneStencil,    Step::Lighting,
      Step::CharacterOverlay, Step::GraphicNovelEnd, Step::EffectsPasses, Step::Hud,
      Step::Overlays,    Step::DebugText,   Step::Final,           Step::RenderEnd};
  EXPECT_EQ(Steps(), expected);
  EXPECT_TRUE(players.Called("camera 5000"));
}

TEST_F(WorldFrameTest, PausedByMenuHoldsEntitiesAndTheHudButStepsTheRest) {
  HeroPlayer();
  Ticker ticker(2000000);
  Frame();
  // Proves that the ticker is updated at all; otherwise an unchanged count after the pause would
  // mean nothing.
  ASSERT_EQ(ticker.ticks, 1);
  Flow::paused = true;
  Frame();
  EXPECT_EQ(ticker.ticks, 1);
  for (Step step : {Step::Network, Step::Sequencers, Step::Physics, Step::Audio, Step::FrameEnd, Step::Camera}) {
    EXPECT_TRUE(Ran(step)) << static_cast<int>(step);
  }
  EXPECT_FALSE(Ran(Step::Entities));
  EXPECT_FALSE(Ran(Step::Hud));
  EXPECT_FALSE(Ran(Step::DebugText));
}

TEST_F(WorldFrameTest, MultiplayerAddsTheRulesAndTheNameTags) {
  Flow::singlePlayer = false;
  Frame();
  EXPECT_FALSE(Ran(Step::Multiplayer)) << "the rules step needs a local player";
  EXPECT_TRUE(Ran(Step::NameTags));
  HeroPlayer();
  Frame();
  EXPECT_TRUE(Ran(Step::Multiplayer));
}

TEST_F(WorldFrameTest, WithoutALocalPlayerThePlayerStepsAreLeftOut) {
  Frame();
  for (Step step : {Step::LocalPlayer, Step::Camera, Step::CharacterOverlay, Step::Hud}) EXPECT_FALSE(Ran(step));
}

// The camera step advances the shakes on the game's time and turns the placed view by
// them; without a local player there is no camera step and the shakes wait.
TEST_F(WorldFrameTest, TheCameraStepAdvancesTheShakesAndTurnsTheView) {
  Kovan_CameraShakeDesc shake;
  shake.m_uNameHash = H("World.Shake");
  shake.m_afAmplitude[0] = 0.1f;
  shake.m_afFrequency[0] = 2.0f;
  world_test::LoadProperties({world_test::Category(H("Players"), {Kovan_SampleCamera_ShakeSet(shake)})});
  // Clearing the shakes first makes the new one the only active shake, which the later reads of
  // slot 0 depend on.
  BH_CameraShake_StopAll();
  BH_CameraShake_Start(shake.m_uNameHash, kBHCameraShakeNoOwner);
  ASSERT_EQ(BH_CameraShake_CountActive(), 1);
  Kovan_RenderCamera_SelectViewport(0);
  const float upright[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Kovan_RenderCamera_SetOrientation(upright);
  Frame();
  EXPECT_FLOAT_EQ(BH_CameraShake_GetSlot(0).m_fElapsed, 0.0f);
  EXPECT_FLOAT_EQ(Kovan_RenderCamera_GetCurrent()->m_afOrientation[1][2], 0.0f);
  HeroPlayer();
  Frame();
  const float elapsed = BH_CameraShake_GetSlot(0).m_fElapsed;
  // Exactly one frame's time: the earlier frame without a player is not caught up afterwards. With
  // an elapsed time of 0.1, for example, the pitch would be 0.1 * sin(0.2), about 0.0199, and m12
  // about -0.0199.
  EXPECT_FLOAT_EQ(elapsed, Kovan_Time_GetClock().gameDelta);
  EXPECT_GT(elapsed, 0.0f);
  // The view's forward axis pitched by the shake: m12 = -sin(pitch).
  EXPECT_NEAR(Kovan_RenderCamera_GetCurrent()->m_afOrientation[1][2], -std::sin(0.1f * std::sin(2.0f * elapsed)),
              1e-6f);
  // The shakes and the camera are reached through free functions and not owned by the fixture, so
  // the test puts them back itself.
  BH_CameraShake_StopAll();
  Kovan_RenderCamera_SetOrientation(upright);
}

TEST_F(WorldFrameTest, DeathSwitchesToVisionModeOnceAndKeepsTheEffectOn) {
  world_test::LoadProperties({world_test::Category(kBHAreaCategory, {world_test::Set(H("VisionMode"), {})})});
  HeroPlayer();
  players.Character(kHero)->m_fHealth = 0.0f;
  Frame();
  // The id is written in decimal and the floats with six places because the recorded calls are
  // compared as text.
  const std::string death = "fsfx " + std::to_string(0x1808A1CCu) + " 0.000000 0.000000";
  EXPECT_EQ(counting.calls, (std::vector<std::string>{"lighting 0", "lighting 1", death}));
  counting.calls.clear();
  Frame();
  EXPECT_EQ(counting.calls, (std::vector<std::string>{death})) << "the area is current already";
  // One frame alive arms the switch again. The calls are cleared after that frame, so the count of
  // three covers the second death alone: two lighting calls and the effect. Health below zero
  // counts as death just as zero does.
  players.Character(kHero)->m_fHealth = 50.0f;
  Frame();
  players.Character(kHero)->m_fHealth = -1.0f;
  counting.calls.clear();
  Frame();
  EXPECT_EQ(counting.calls.size(), 3u) << "a second death switches again";
}

TEST_F(WorldFrameTest, ControlSchemeChangeRebuildsTheControlsOnce) {
  HeroPlayer();
  Frame();
  counting.scheme = 1;
  Frame();
  Frame();
  // The list is never cleared, so the single entry also shows that the first frame, with the
  // scheme still 0, rebuilt nothing.
  EXPECT_EQ(counting.rebuilt, std::vector<uint32_t>{kHero});
}

TEST_F(WorldFrameTest, GammaIsAppliedOnlyWhenTheSettingMoves) {
  Frame();
  // Counted from here because the first frame may or may not apply the initial setting; only later
  // changes matter.
  const int first = counting.gammaApplied;
  Frame();
  EXPECT_EQ(counting.gammaApplied, first);
  counting.gamma = 1.4f;
  Frame();
  Frame();
  EXPECT_EQ(counting.gammaApplied, first + 1);
}

TEST_F(WorldFrameTest, CutscenesTakeTheCameraAndTheHud) {
  class Cutscene : public CountingWorld {
   public:
    bool IsCutscenePlaying() override { return true; }
  } cutscene;
  BH_WorldServices_Install(&cutscene);
  HeroPlayer();
  Frame();
  EXPECT_FALSE(Ran(Step::Camera));
  EXPECT_FALSE(Ran(Step::Hud));
  // The overlay needs a local player, so its running shows that the cutscene, not a missing
  // player, removed the camera and the HUD.
  EXPECT_TRUE(Ran(Step::CharacterOverlay));
}

}  // namespace
