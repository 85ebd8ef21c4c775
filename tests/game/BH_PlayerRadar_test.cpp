// The player HUD's displays fed from the world: a hit on the local player's character
// points an arrow at its attacker (other characters' hits point none), and the radar
// places the characters around it from their client actors.
#include <gtest/gtest.h>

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

constexpr uint32_t kRadarOwner = 300001;
constexpr uint32_t kRadarAttacker = 300002;
constexpr uint32_t kRadarBystander = 300003;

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
  void SetUp() override {
    BH_PopulationObjectsTest::SetUp();
    BH_Seams seams{};
    seams.m_pxLocalPlayer = &m_xPlayer;
    BH_Seams_Install(seams);
    BH_Game_StartSession(false);
    m_xLink.camera = RadarCamera;
    BH_PlayerSight_Install(&m_xLink);
    BH_PlayerRadar_Install();
  }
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
  Hit(kRadarBystander, kRadarAttacker);
  const BH_HudRadar& radar = BH_PlayerRadar_Get();
  EXPECT_FALSE(radar.GetDamageTimeLeft(0) > 0.0f) << "another character's hit points nowhere";
  Hit(kRadarOwner, kRadarAttacker);
  EXPECT_FLOAT_EQ(radar.GetDamageTimeLeft(0), kBHDamageDirectionSeconds);
  BH_PlayerRadar_Update(kRadarOwner);
  const BH_ScreenMark& arrow = radar.GetDamageMarks()[0];
  ASSERT_TRUE(arrow.m_bOn);
  EXPECT_NEAR(arrow.m_fRotation, -1.5707964f, 1e-4f) << "the attacker stands to the left";
  ASSERT_EQ(radar.GetBlips().size(), 2u) << "the two others, not the player's own";
  EXPECT_LT(radar.GetBlips()[0].m_fOffsetX, 0.0f);
  EXPECT_GT(radar.GetBlips()[1].m_fOffsetX, 0.0f);
  EXPECT_FLOAT_EQ(radar.GetBlips()[1].m_fOffsetX, -2.0f * radar.GetBlips()[0].m_fOffsetX)
      << "20 m against 10 m, within the radar's range";
}

}  // namespace
