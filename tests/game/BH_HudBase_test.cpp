// The HUD base on a fake clock: the health segments and warning bands the pages read, the
// low-health effect weighed by the top band, the flashes of healing and damage (not for a
// small heal, not in a cutscene), the objective notices that clear after five seconds of
// game time and stand still in a pause, and the breathing of an exhausted character that
// starts after its delay of real time, paused or not.
#include "game/frontend/BH_HudBase.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "game/flow/BH_Seams.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/frontend/BH_TuningVariables.h"
#include "game/world/BH_WorldServices.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

// Both property sets in SetUp are filed under this hash and the test owner carries it as its
// resource, which ties the owner to the players and health layout values.
constexpr uint32_t kResource = 0x00C0FFEEu;
// The HUD under test gets the effect and breathing sound ids from the properties that SetUp loads,
// so finding one in the recorded outputs shows that its property was read and used.
constexpr uint32_t kLowHealthEffect = 0x10u;
constexpr uint32_t kHealingEffect = 0x11u;
constexpr uint32_t kDamageEffect = 0x12u;
constexpr uint32_t kBreathingStart = 0x20u;
constexpr uint32_t kBreathingLoop = 0x21u;
constexpr uint32_t kBreathingRecovered = 0x22u;
constexpr float kBreathingDelay = 2.0f;

// Real and game frame time are set apart, so a test can stand game time still (a pause) while real
// time runs on.
class FakeClock : public BH_PlatformSeam {
 public:
  float GetRealFrameTime() override { return m_fReal; }
  float GetGameFrameTime() override { return m_fGame; }
  float m_fReal = 0.1f;
  float m_fGame = 0.1f;
};

// The cutscene switch is read through the installed world services, so a test can flip it between
// two updates of the same HUD.
class FakeWorld : public BH_WorldServices {
 public:
  bool IsCutscenePlaying() override { return m_bCutscene; }
  bool m_bCutscene = false;
};

// What the HUD played and which effects it set, last weight first.
class RecordingOutputs : public BH_HudOutputs {
 public:
  // Handles count up from 1, so a handle given out never equals -1, the value that StopSound
  // writes back for no sound.
  bool PlaySound(uint32_t sound, int32_t* handle) override {
    m_auPlayed.push_back(sound);
    *handle = m_iNextHandle++;
    return true;
  }
  void StopSound(int32_t* handle, float) override { *handle = -1; }
  // One switch covers every started sound: clearing m_bPlaying makes all of them look finished,
  // without a StopSound call.
  bool IsSoundPlaying(int32_t handle) override { return handle != -1 && m_bPlaying; }
  void SetEffect(uint32_t effect, float weight, float) override { m_axEffects.push_back({effect, weight}); }
  // Searches from the newest entry back. An effect that was never set gives -1, which keeps it
  // apart from one set to weight 0.
  float LastWeight(uint32_t effect) const {
    for (auto it = m_axEffects.rbegin(); it != m_axEffects.rend(); ++it)
      if (it->first == effect) return it->second;
    return -1.0f;
  }
  std::vector<uint32_t> m_auPlayed;
  std::vector<std::pair<uint32_t, float>> m_axEffects;
  int32_t m_iNextHandle = 1;
  bool m_bPlaying = true;
};

Kovan_PropertyEntryDesc Float(uint32_t key, float value) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromFloat(value));
}
Kovan_PropertyEntryDesc Hash(uint32_t key, uint32_t value) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromHash(value));
}

class BH_HudBaseTest : public ::testing::Test {
 protected:
  // The tests build their BH_HUD in the test body, after this has run, so the console variables,
  // clock, world and properties are in place before the HUD is made.
  void SetUp() override {
    Kovan_Console_Init();
    BH_ConsoleVars_RegisterPermanent();
    BH_TuningVars_RegisterPermanent();
    BH_Seams seams{};
    seams.m_pxPlatform = &m_xClock;
    BH_Seams_Install(seams);
    BH_WorldServices_Install(&m_xWorld);
    Kovan_PropertySetDesc players;
    players.m_uSetHash = kResource;
    players.m_axEntries = {Hash(0xD3472ADDu, kLowHealthEffect), Float(0x40564E1Eu, 0.8f),
                           Hash(0x3815CF2Fu, kHealingEffect),   Hash(0x2E52957Eu, kDamageEffect),
                           Float(0xFBA43C7Bu, kBreathingDelay), Float(0x5DC3D345u, 1.0f),
                           Hash(0x9B034936u, kBreathingStart),  Hash(0x36913077u, kBreathingLoop),
                           Hash(0x4C1518A8u, kBreathingRecovered)};
    Kovan_PropertySetDesc layout;
    layout.m_uSetHash = kResource;
    // Five segments over a total of 100 make 20 health per segment, the size that the expected
    // segment fills are worked out from.
    layout.m_axEntries = {Kovan_PropertyEntry_Make(kBHHudHealthSegmentsKey, Kovan_PropertyVariant::FromInt(5)),
                          Float(kBHHudHealthTotalKey, 100.0f)};
    BH_Test_LoadProperties({{kBHPlayersCategory, "Players", {players}}, {kBHHudHealthCategory, "", {layout}}});
    m_xOwner.m_uResource = kResource;
    m_xOwner.m_fHealth = 100.0f;
    m_xOwner.m_fMaxHealth = 100.0f;
    m_xOwner.m_iTeam = 0;
  }
  // The clock and world are fixture members installed by address, so they must be taken out here,
  // before the fixture is destroyed. Properties and game variables are global and would otherwise
  // carry over into the next test.
  void TearDown() override {
    Kovan_PropertyDatabase_Clear();
    BH_WorldServices_Install(nullptr);
    BH_Seams_Reset();
    BH_GameVariables_Get() = BH_GameVariables{};
    Kovan_Console_Shutdown();
  }
  static float F(const char* name) { return Kovan_Console_GetVarFloatA(name); }
  static bool B(const char* name) { return Kovan_Console_GetVarBoolA(name); }

  FakeClock m_xClock;
  FakeWorld m_xWorld;
  RecordingOutputs m_xOutputs;
  BH_HudOwner m_xOwner;
};

// A segment holds its own 20 health as a fraction: 35 fills the first and leaves 15 / 20 = 0.75 in
// the second. A band rises from 0 at its upper end to 1 at its lower end: at 35 the 25-50 band is
// (50 - 35) / 25 = 0.6, and at 15 the 10-25 band is (25 - 15) / 15 = 2/3.
TEST_F(BH_HudBaseTest, HealthSegmentsAndWarningBandsFollowTheOwnersHealth) {
  const struct {
    float health;
    float maxHealth;
    bool caution;
    float segments[5];
    float bands[4];  // 0-10, 10-25, 25-50, 50-100
    float parametric;
  } cases[] = {
      {35.0f, 100.0f, false, {1, 0.75f, 0, 0, 0}, {0, 0, 0.6f, 1}, 0.35f},
      {100.0f, 100.0f, false, {1, 1, 1, 1, 1}, {0, 0, 0, 0}, 1.0f},
      {15.0f, 100.0f, true, {0.75f, 0, 0, 0, 0}, {0, 2.0f / 3.0f, 1, 1}, 0.15f},
      {0.0f, 100.0f, true, {0, 0, 0, 0, 0}, {1, 1, 1, 1}, 0.0f},
      {40.0f, 0.0f, false, {1, 1, 0, 0, 0}, {0, 0, 0, 0}, 1.0f},  // no maximum: no bands
  };
  // One HUD goes through all the rows, so each row also checks that the values of the row before
  // are replaced. Full health after 35 must bring the bands back to 0.
  BH_HUD hud(m_xOwner, m_xOutputs);
  ASSERT_EQ(hud.GetHealthSegments(), 5);
  ASSERT_FLOAT_EQ(hud.GetHealthPerSegment(), 20.0f);
  const char* bandNames[] = {"BH.HUD.Health.Warning.0-10", "BH.HUD.Health.Warning.10-25",
                             "BH.HUD.Health.Warning.25-50", "BH.HUD.Health.Warning.50-100"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.health);
    m_xOwner.m_fHealth = c.health;
    m_xOwner.m_fMaxHealth = c.maxHealth;
    hud.UpdateEffects(m_xOwner);
    EXPECT_EQ(B("BH.HUD.Caution"), c.caution);
    for (int k = 0; k < 5; ++k) {
      // Show stays true for an empty segment too; only its parametric value falls to 0.
      EXPECT_TRUE(B(("BH.HUD.Health.Show_" + std::to_string(k + 1)).c_str()));
      EXPECT_NEAR(F(("BH.HUD.Health.Parametric_" + std::to_string(k + 1)).c_str()), c.segments[k], 1e-5f) << k;
    }
    for (int band = 0; band < 4; ++band) EXPECT_NEAR(F(bandNames[band]), c.bands[band], 1e-5f) << bandNames[band];
    EXPECT_NEAR(F("BH.HUD.Health.Parametric"), c.parametric, 1e-5f);
    // The low-health effect is weighed by the top band and stops (weight 0) without it.
    EXPECT_NEAR(m_xOutputs.LastWeight(kLowHealthEffect), 0.8f * c.bands[3], 1e-5f);
  }
}

TEST_F(BH_HudBaseTest, TheLowHealthEffectStopsInACutscene) {
  BH_HUD hud(m_xOwner, m_xOutputs);
  m_xOwner.m_fHealth = 35.0f;
  hud.UpdateEffects(m_xOwner);
  EXPECT_FLOAT_EQ(m_xOutputs.LastWeight(kLowHealthEffect), 0.8f);
  // Health stays at 35, where the top band alone would keep the weight at 0.8, so the drop to 0
  // can only come from the cutscene.
  m_xWorld.m_bCutscene = true;
  hud.UpdateEffects(m_xOwner);
  EXPECT_FLOAT_EQ(m_xOutputs.LastWeight(kLowHealthEffect), 0.0f);
}

// A heal above 10 flashes for 1.1 s of game time; damage flashes unless a cutscene plays
// or the owner is in a kill move.
TEST_F(BH_HudBaseTest, FlashesOfHealingAndDamage) {
  // The heal limit is exclusive: exactly 10 gives no flash and 10.5 does. Damage has no such
  // limit, but an amount of 0 gives none.
  const struct {
    bool healing;
    float amount;
    bool cutscene;
    uint32_t stateFlags;
    bool flash;
  } cases[] = {
      {true, 10.0f, false, 0, false},  {true, 10.5f, false, 0, true},
      {false, 5.0f, false, 0, true},   {false, 5.0f, true, 0, false},
      {false, 0.0f, false, 0, false},  {false, 5.0f, false, kBHHudKillMoveVictim, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.healing ? "heal " : "damage ") << c.amount << (c.cutscene ? " in a cutscene" : ""));
    // A new HUD for each row keeps a flash timer from running on into the next one. The recorded
    // effects are cleared as well, so the weight check below sees this row's calls alone.
    BH_HUD hud(m_xOwner, m_xOutputs);
    m_xOutputs.m_axEffects.clear();
    m_xWorld.m_bCutscene = c.cutscene;
    m_xOwner.m_uStateFlags = c.stateFlags;
    if (c.healing) {
      hud.OnHealed(c.amount);
    } else {
      hud.OnDamaged(m_xOwner, c.amount);
    }
    const char* shown = c.healing ? "BH.HUD.Health.ShowEffect" : "BH.HUD.Damage.ShowEffect";
    m_xClock.m_fGame = 1.0f;
    hud.UpdateEffects(m_xOwner);
    EXPECT_EQ(B(shown), c.flash) << "after 1.0 s";
    EXPECT_EQ(m_xOutputs.LastWeight(c.healing ? kHealingEffect : kDamageEffect) >= 0.0f, c.flash);
    // 1.0 + 0.11 = 1.11 s, just past the 1.1 s that a flash lasts.
    m_xClock.m_fGame = 0.11f;
    hud.UpdateEffects(m_xOwner);
    EXPECT_FALSE(B(shown)) << "over after 1.1 s";
    m_xClock.m_fGame = 0.1f;
  }
}

// Type 3 and the completed objective's id at once; the id back to none the next frame,
// since a completed objective raises no flag to keep it shown.
TEST_F(BH_HudBaseTest, ACompletedObjectiveShowsItsTypeAndIsForgottenTheNextFrame) {
  BH_HUD hud(m_xOwner, m_xOutputs);
  // The second value is the team, 0 like the owner's, and the last marks the objective as
  // completed. That mark gives type 3, although the third value is 2.
  hud.OnObjectiveActivated(m_xOwner, {42, 0, 2, 0, true});
  EXPECT_EQ(Kovan_Console_GetVarIntA("BH.HUD.Objectives.Type"), 3);
  EXPECT_FALSE(B("BH.HUD.Objectives.Show"));
  EXPECT_EQ(BH_HUD_GetCurrentObjectiveId(), 42u);
  hud.Update(m_xOwner);
  // 999 is the id that stands for no objective.
  EXPECT_EQ(BH_HUD_GetCurrentObjectiveId(), 999u);
  // Team 1 is not the owner's. The id is already 999 here, so a notice wrongly accepted would show
  // up as 43.
  hud.OnObjectiveActivated(m_xOwner, {43, 1, 1, 0, false});
  EXPECT_EQ(BH_HUD_GetCurrentObjectiveId(), 999u) << "another team's objective";
}

TEST_F(BH_HudBaseTest, NoticesClearAfterFiveSecondsOfGameTimeAndStandStillInAPause) {
  BH_HUD hud(m_xOwner, m_xOutputs);
  hud.OnObjectiveActivated(m_xOwner, {42, 0, 1, 0, false});
  hud.ShowHelperText();
  EXPECT_TRUE(B("BH.HUD.Objectives.ShowAdded"));
  EXPECT_EQ(Kovan_Console_GetVarIntA("BH.HUD.Objectives.Type"), 1);
  m_xClock.m_fGame = 2.5f;
  hud.Update(m_xOwner);
  // Both calls come 2.5 s into the first notice and must neither change its type nor restart its
  // time. A restart would leave 2.5 s to run at the end of the test, and the final checks would
  // fail.
  hud.ShowObjectiveReminder(m_xOwner, nullptr);
  hud.ShowObjectiveUpdated();
  EXPECT_EQ(Kovan_Console_GetVarIntA("BH.HUD.Objectives.Type"), 1) << "a notice is still showing";
  m_xClock.m_fGame = 0.0f;  // paused
  // The real frame time is still 0.1 s, so these 100 frames pass 10 s of real time. Notices timed
  // by the real clock would be gone by now.
  for (int frame = 0; frame < 100; ++frame) hud.Update(m_xOwner);
  EXPECT_TRUE(B("BH.HUD.Objectives.Show"));
  EXPECT_TRUE(B("BH.HUD.HelperText.Show"));
  m_xClock.m_fGame = 2.4f;
  hud.Update(m_xOwner);
  EXPECT_TRUE(B("BH.HUD.Objectives.Show")) << "4.9 s";
  // 2.5 + 2.4 + 0.1 makes the full 5 s, with the paused frames adding nothing.
  m_xClock.m_fGame = 0.1f;
  hud.Update(m_xOwner);
  EXPECT_FALSE(B("BH.HUD.Objectives.Show"));
  EXPECT_FALSE(B("BH.HUD.Objectives.ShowAdded"));
  EXPECT_FALSE(B("BH.HUD.HelperText.Show"));
  EXPECT_EQ(Kovan_Console_GetVarIntA("BH.HUD.Objectives.Type"), 0);
  EXPECT_EQ(BH_HUD_GetCurrentObjectiveId(), 999u);
}

TEST_F(BH_HudBaseTest, BreathingStartsAfterItsDelayOfRealTimeAlsoWhilePaused) {
  BH_HUD hud(m_xOwner, m_xOutputs);
  m_xClock.m_fGame = 0.0f;
  // Steps of 0.5 s are exact in binary, so the fourth update lands on the 2.0 s delay without
  // rounding.
  m_xClock.m_fReal = 0.5f;
  hud.StartExhaustion();
  for (int frame = 0; frame < 3; ++frame) hud.UpdateEffects(m_xOwner);
  EXPECT_TRUE(m_xOutputs.m_auPlayed.empty()) << "1.5 s of the 2.0 s delay";
  hud.UpdateEffects(m_xOwner);
  // Comparing the whole list also shows that nothing else was played before or along with the
  // first breath.
  EXPECT_EQ(m_xOutputs.m_auPlayed, std::vector<uint32_t>{kBreathingStart});
  m_xOutputs.m_bPlaying = false;
  hud.UpdateEffects(m_xOwner);
  EXPECT_EQ(m_xOutputs.m_auPlayed.back(), kBreathingLoop) << "a finished breath is followed by the loop";
  // With the sound playing again, the loop counts as still running during the next update.
  m_xOutputs.m_bPlaying = true;
  hud.UpdateEffects(m_xOwner);  // 3.0 s: the recovery threshold reached
  hud.StopExhaustion();
  hud.UpdateEffects(m_xOwner);
  EXPECT_EQ(m_xOutputs.m_auPlayed.back(), kBreathingRecovered);
}

// Needs no fixture, as the cues take their outputs as an argument. The exact list checks the order
// and that each cue plays one sound.
TEST(SoundCueTest, CuesPlayTheirSoundsOnce) {
  RecordingOutputs outputs;
  EXPECT_TRUE(BH_SoundCue_Play(BH_SoundCue::Kill, outputs));
  EXPECT_TRUE(BH_SoundCue_Play(BH_SoundCue::WeaponPickup, outputs));
  EXPECT_EQ(outputs.m_auPlayed, (std::vector<uint32_t>{Kovan_Hash_NameNoCase("MP_KILL"), 0xB221B463u}));
}

}  // namespace
