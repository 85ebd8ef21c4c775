#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/world/entity/Kovan_ClientEntity.h"
#include "game/world/BH_AreaChange.h"
#include "game/world/BH_World.h"
#include "tests/gameworld/BH_WorldTestSupport.h"

namespace {

using Step = BH_WorldStep;
using world_test::FakeClock;
using world_test::Flow;
using world_test::H;

constexpr uint32_t kHero = 5000;

std::vector<Step>& Steps() {
  static std::vector<Step> steps;
  return steps;
}

bool Ran(Step step) { return std::find(Steps().begin(), Steps().end(), step) != Steps().end(); }

class Ticker : public Kovan_ClientEntity {
 public:
  explicit Ticker(uint32_t guid) : Kovan_Entity(guid), Kovan_ClientEntity(guid) {
    SetType(42);
    StartUpdating();
  }
  void FrameUpdate() override { ++ticks; }
  int ticks = 0;
};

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
  void Frame() {
    Steps().clear();
    FakeClock::Advance(100);
    BH_World_Update();
    BH_World_Render();
  }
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

TEST_F(WorldFrameTest, DeathSwitchesToVisionModeOnceAndKeepsTheEffectOn) {
  world_test::LoadProperties({world_test::Category(kBHAreaCategory, {world_test::Set(H("VisionMode"), {})})});
  HeroPlayer();
  players.Character(kHero)->m_fHealth = 0.0f;
  Frame();
  const std::string death = "fsfx " + std::to_string(0x1808A1CCu) + " 0.000000 0.000000";
  EXPECT_EQ(counting.calls, (std::vector<std::string>{"lighting 0", "lighting 1", death}));
  counting.calls.clear();
  Frame();
  EXPECT_EQ(counting.calls, (std::vector<std::string>{death})) << "the area is current already";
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
  EXPECT_EQ(counting.rebuilt, std::vector<uint32_t>{kHero});
}

TEST_F(WorldFrameTest, GammaIsAppliedOnlyWhenTheSettingMoves) {
  Frame();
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
  EXPECT_TRUE(Ran(Step::CharacterOverlay));
}

}  // namespace
