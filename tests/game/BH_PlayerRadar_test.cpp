// The player HUD's displays fed from the world: a hit on the local player's character
// points an arrow at its attacker (other characters' hits point none), and the radar
// places the characters around it from their client actors; the HUD pages' indicator
// variables follow the arrows with time left and the warnings used.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "game/frontend/BH_TuningVariables.h"

#include "game/characters/BH_Actor.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/hud/BH_HudRadar.h"
#include "game/hud/BH_PlayerRadar.h"
#include "game/objects/BH_DamageRecords.h"
#include "game/objects/BH_PlayerSight.h"
#include "tests/game/BH_PopulationTestSupport.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"
#include "tools/chunks/Kovan_GameRecordWriter.h"

namespace {

// Checks the HUD radar at two levels. The fixture builds a small world around a fixed camera and a
// fake local player, so the first test can send a damage message to a character and follow it
// through to an arrow, the radar blips and a console variable. The second test bypasses the world:
// it feeds hits and explosives to a radar of its own, publishes it and reads back which variables
// are on. Both tests share the console's variables, so what one publish turns on stays visible
// until another publish or the radar's removal changes it.
constexpr uint32_t kRadarOwner = 300001;
constexpr uint32_t kRadarAttacker = 300002;
constexpr uint32_t kRadarBystander = 300003;

// The character id is what ties the world to the player: it equals kRadarOwner, so a hit counts as
// the player's when its victim has that guid. The player's own id, 1000, is a separate number.
class RadarOwnerSeam : public BH_LocalPlayerSeam {
 public:
  bool Create() override { return true; }
  void Destroy() override {}
  uint32_t GetId() override { return 1000; }
  uint32_t GetCharacterId() override { return kRadarOwner; }
};

// The camera at the origin, looking along z.
bool RadarCamera(Kovan_Vector3* eye, Kovan_Vector3* forward) {
  *eye = {0.0f, 0.0f, 0.0f};
  *forward = {0.0f, 0.0f, 1.0f};
  return true;
}

class BH_PlayerRadarTest : public BH_PopulationObjectsTest {
 protected:
  // The order matters: the variables need the running console, and the seams and the camera are in
  // place before the radar is installed.
  void SetUp() override {
    BH_PopulationObjectsTest::SetUp();  // the console started
    BH_TuningVars_RegisterPermanent();
    BH_Seams seams{};
    seams.m_pxLocalPlayer = &m_xPlayer;
    BH_Seams_Install(seams);
    BH_Game_StartSession(false);
    m_xLink.camera = RadarCamera;
    BH_PlayerSight_Install(&m_xLink);
    BH_PlayerRadar_Install();
  }
  // Undoes SetUp roughly in reverse while m_xPlayer and m_xLink still exist, since both were
  // handed over by address. The first test has already removed the radar by then, so the removal
  // here is a repeated one.
  void TearDown() override {
    BH_PlayerRadar_Remove();
    BH_PlayerSight_Install(nullptr);
    BH_Game_CloseSession(false);
    BH_Game_ResetSetup();
    BH_Seams_Reset();
    BH_PopulationObjectsTest::TearDown();
  }
  // A living character at x along the view's right.
  static void PlaceAt(uint32_t guid, float x) {
    Kovan_ActorRecordDesc record;
    record.m_xServer = BH_Test_ServerRecord(x, 100.0f);
    Kovan_ChunkWriter chunks;
    Kovan_EntityChunk_Add(chunks, 0, guid, 0x802C, Kovan_CombatHumanRecord_Write(Kovan_HumanRecord_OnActor(record)));
    Load(chunks.Finish());
  }
  // The message is addressed to the victim, and the attacker travels only in the payload. With 20
  // taken and 80 left, the victim survives the hit.
  static void Hit(uint32_t victim, uint32_t attacker) {
    Kovan_DamageEventPayloadDesc outcome;
    outcome.m_uAttacker = attacker;
    outcome.m_uVictim = victim;
    outcome.m_fHealth = 80.0f;
    outcome.m_fAmount = 20.0f;
    Send(kBHMsgDamageEvent, kKovanRouteSourceClient, victim, 0x802C, Kovan_DamageEventPayload_Write(outcome));
  }

  RadarOwnerSeam m_xPlayer;
  BH_PlayerSightLink m_xLink;
};

TEST_F(BH_PlayerRadarTest, AHitOnThePlayersCharacterPointsAtItsAttackerAndTheRadarShowsBoth) {
  PlaceAt(kRadarOwner, 0.0f);
  PlaceAt(kRadarAttacker, -10.0f);
  PlaceAt(kRadarBystander, 20.0f);
  Frames(2);
  // The bystander is hit first, while arrow 0 is still unused, so a hit wrongly taken for the
  // player's would show up there.
  Hit(kRadarBystander, kRadarAttacker);
  const BH_HudRadar& radar = BH_PlayerRadar_Get();
  EXPECT_FALSE(radar.GetDamageTimeLeft(0) > 0.0f) << "another character's hit points nowhere";
  Hit(kRadarOwner, kRadarAttacker);
  EXPECT_FLOAT_EQ(radar.GetDamageTimeLeft(0), kBHDamageDirectionSeconds);
  // The hit alone starts the arrow's time; the marks and blips read below are taken after this
  // update.
  BH_PlayerRadar_Update(kRadarOwner);
  const BH_ScreenMark& arrow = radar.GetDamageMarks()[0];
  ASSERT_TRUE(arrow.m_bOn);
  EXPECT_NEAR(arrow.m_fRotation, -1.5707964f, 1e-4f) << "the attacker stands to the left";
  ASSERT_EQ(radar.GetBlips().size(), 2u) << "the two others, not the player's own";
  EXPECT_LT(radar.GetBlips()[0].m_fOffsetX, 0.0f);
  EXPECT_GT(radar.GetBlips()[1].m_fOffsetX, 0.0f);
  // Offsets grow in proportion to distance, so 20 against -10 gives a ratio of -2. A blip held at
  // the radar's edge would break it.
  EXPECT_FLOAT_EQ(radar.GetBlips()[1].m_fOffsetX, -2.0f * radar.GetBlips()[0].m_fOffsetX)
      << "20 m against 10 m, within the radar's range";
  EXPECT_TRUE(Kovan_Console_GetVarBoolA("BH.HUD.Damage.Hit_1")) << "the arrow's variable is on with it";
  EXPECT_FALSE(Kovan_Console_GetVarBoolA("BH.HUD.Damage.Hit_2"));
  BH_PlayerRadar_Remove();
  EXPECT_FALSE(Kovan_Console_GetVarBoolA("BH.HUD.Damage.Hit_1")) << "leaving play turns it off";
}

std::string IndicatorVar(const char* format, int32_t number) {
  char name[48];
  std::snprintf(name, sizeof(name), format, number);
  return name;
}

// The variables that are on, numbered from 1, of the format's `count`.
std::vector<int32_t> VariablesOn(const char* format, int32_t count) {
  // Filled in ascending order, so the result compares directly with the lists in the cases.
  std::vector<int32_t> on;
  for (int32_t i = 1; i <= count; ++i)
    if (Kovan_Console_GetVarBoolA(IndicatorVar(format, i).c_str())) on.push_back(i);
  return on;
}

TEST_F(BH_PlayerRadarTest, TheIndicatorVariablesAreOnForTheArrowsWithTimeLeftAndTheWarningsUsed) {
  // Existence is checked separately because VariablesOn lists only names that read true and cannot
  // tell a missing variable from one that is off.
  for (int32_t i = 1; i <= kBHGrenadeWarnings; ++i)
    ASSERT_NE(Kovan_Console_FindVarA(IndicatorVar("BH.HUD.Grenade.Indicator_%d", i).c_str()), nullptr)
        << "the radar's start-up registers warning " << i;
  const struct {
    const char* m_pName;
    int32_t m_iHits;
    float m_fSeconds;  // since the hits
    std::vector<float> m_afExplosives;  // their distances; a reach of 7.5 m
    std::vector<int32_t> m_aiArrowsOn;
    std::vector<int32_t> m_aiWarningsOn;
  } cases[] = {
      {"nothing", 0, 0.1f, {}, {}, {}},
      {"two hits, one explosive in reach of two", 2, 0.1f, {3.0f, 9.0f}, {1, 2}, {1}},
      {"nine hits and six explosives in reach", 9, 0.1f, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f},
       {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5}},
      {"the hits' time run out", 3, 3.0f, {}, {}, {}},
  };
  for (const auto& c : cases) {
    // The radar is new for each case but the variables are not: the nine-hit case leaves eight
    // arrows on, and the last case passes only if publishing also turns them off.
    BH_HudRadar radar;
    // Every hit comes from the same place, yet each takes its own arrow: two hits light 1 and 2,
    // and a ninth adds no variable beyond the eighth.
    for (int32_t hit = 0; hit < c.m_iHits; ++hit) radar.StartDamageDirection({}, {1.0f, 0.0f, 1.0f});
    std::vector<BH_RadarExplosive> explosives;
    for (const float distance : c.m_afExplosives)
      explosives.push_back({0x1CAC5928, {distance, 0.0f, 0.0f}, 2.0f, 6.0f, true});
    radar.UpdateDamageDirections(BH_RadarView{}, BH_RadarLayout{}, c.m_fSeconds);
    radar.UpdateGrenadeWarnings(BH_RadarView{}, BH_RadarLayout{}, explosives, 8.0f, 4.0f);
    BH_PlayerRadar_PublishIndicators(radar);
    EXPECT_EQ(VariablesOn("BH.HUD.Damage.Hit_%d", kBHDamageDirections), c.m_aiArrowsOn) << c.m_pName;
    EXPECT_EQ(VariablesOn("BH.HUD.Grenade.Indicator_%d", kBHGrenadeWarnings), c.m_aiWarningsOn) << c.m_pName;
  }
}

}  // namespace
