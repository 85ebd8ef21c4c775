// Pickups: a weapon pickup holds no more than its weapon allows; a taken pickup comes
// back at its rest place after its delay, or is gone when it does not respawn; a
// lifetime runs out, a negative one never does. In a multiplayer game a permanent one
// spins on its clients, at the speed of its console variable. A dropped item becomes a
// pickup below the drop point.
#include "game/objects/BH_Pickup.h"

#include <cmath>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "game/flow/BH_GameSetup.h"
#include "game/objects/BH_LevelEntityFactory.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

constexpr uint32_t kGuid = 280000;
constexpr uint32_t kItem = 0x17E40001, kWeapon = 0x3EA90001;

class PickupTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    BH_Test_LoadProperties({Kovan_GameProperties_Pickup(kItem, 0, kWeapon), Kovan_GameProperties_Weapon(kWeapon, 0, 90)});
  }
  static BH_Pickup* Place(int32_t amount, uint32_t flags, float respawnDelay) {
    Kovan_PickupRecordDesc record;
    record.m_xServer = BH_Test_ServerRecord(3.0f, 5.0f);
    record.m_uItemHash = kItem;
    record.m_iAmount = amount;
    record.m_uFlags = flags;
    record.m_fRespawnDelay = respawnDelay;
    Kovan_ChunkWriter chunks;
    Kovan_EntityChunk_Add(chunks, 0, kGuid, kBHTypePickup, Kovan_PickupRecord_Write(record));
    Load(chunks.Finish());
    return BH_Pickup_Find(kGuid);
  }
};

TEST_F(PickupTest, AWeaponPickupHoldsNoMoreThanItsWeaponAllows) {
  BH_Pickup* pickup = Place(500, 0, 0.0f);
  ASSERT_NE(pickup, nullptr);
  EXPECT_TRUE(pickup->HasDefinition());
  EXPECT_EQ(pickup->GetAmount(), 90);
}

TEST_F(PickupTest, ATakenPickupComesBackAtItsRestPlaceAfterItsDelay) {
  BH_Pickup* pickup = Place(1, kBHPickupRespawns, 2.0f);
  ASSERT_NE(pickup, nullptr);
  pickup->Take();
  pickup->SetPosition({9.0f, 9.0f, 9.0f});
  pickup->Step(1.5f);
  EXPECT_NE(pickup->GetPickupFlags() & kBHPickupTaken, 0u);
  pickup->Step(1.0f);
  EXPECT_EQ(pickup->GetPickupFlags() & kBHPickupTaken, 0u);
  EXPECT_FLOAT_EQ(pickup->GetPosition().x, 3.0f);
  EXPECT_FLOAT_EQ(pickup->GetPosition().y, 0.0f);
}

TEST_F(PickupTest, OneThatDoesNotRespawnIsGoneWhenTaken) {
  Place(1, 0, 0.0f)->Take();
  Frames(1);
  EXPECT_EQ(BH_Pickup_Find(kGuid), nullptr);
}

TEST_F(PickupTest, ALifetimeRunsOutAndANegativeOneNever) {
  BH_Pickup* pickup = Place(1, 0, 0.0f);
  pickup->SetLifetime(-1.0f);
  pickup->Step(1000.0f);
  EXPECT_FALSE(pickup->IsDeleted());
  pickup->SetLifetime(30.0f);
  pickup->Step(29.5f);
  EXPECT_FALSE(pickup->IsDeleted());
  pickup->Step(0.5f);
  EXPECT_TRUE(pickup->IsDeleted());
  EXPECT_FLOAT_EQ(pickup->GetLifetime(), -1.0f);
}

// Only a permanent pickup of a multiplayer game, and only once it sleeps, is put to rest:
// its body off and its orientation levelled, keeping its turn about the upright axis.
TEST_F(PickupTest, APermanentPickupOfAMultiplayerGameComesToRestLevel) {
  struct Case {
    const char* what;
    bool networked;
    float lifetime;
    bool asleep;
    bool settles;
  };
  const Case cases[] = {{"permanent, asleep, multiplayer", true, -1.0f, true, true},
                        {"still moving", true, -1.0f, false, false},
                        {"single player", false, -1.0f, true, false},
                        {"with a lifetime", true, 30.0f, true, false}};
  const float heading = 0.7f, tilt = 0.3f;
  Kovan_Matrix33 turn, tilted;
  turn.m[0][0] = turn.m[2][2] = std::cos(heading);
  turn.m[0][2] = std::sin(heading);
  turn.m[2][0] = -std::sin(heading);
  tilted.m[1][1] = tilted.m[2][2] = std::cos(tilt);
  tilted.m[1][2] = -std::sin(tilt);
  tilted.m[2][1] = std::sin(tilt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_Pickup* pickup = Place(1, 0, 0.0f);
    ASSERT_NE(pickup, nullptr);
    ASSERT_NE(pickup->GetBody(), nullptr);
    pickup->SetLifetime(c.lifetime);
    pickup->SetOrientation(turn.Multiply(tilted));
    if (c.asleep) {
      pickup->GetBody()->Sleep();
    } else {
      pickup->GetBody()->Wake();
    }
    BH_Game_GetSetup().m_bNetworked = c.networked;
    pickup->Step(0.1f);
    BH_Game_SetSinglePlayer();
    EXPECT_EQ(pickup->GetBody()->IsDisabled(), c.settles);
    const Kovan_Matrix33 now = pickup->GetOrientation();
    EXPECT_EQ(std::fabs(now.m[1][1] - 1.0f) < 1e-5f, c.settles) << now.m[1][1];
    if (c.settles) {
      for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) EXPECT_NEAR(now.m[row][column], turn.m[row][column], 1e-5f);
    }
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(PickupTest, BulletsAndBlastsDoNotHurtAPickup) {
  BH_Pickup* pickup = Place(1, 0, 0.0f);
  EXPECT_FALSE(pickup->AcceptsDamageType(kBHDamageBullet));
  EXPECT_FALSE(pickup->AcceptsDamageType(kBHDamageExplosive));
  EXPECT_TRUE(pickup->AcceptsDamageType(kBHDamageMelee));
}

TEST_F(PickupTest, ItsClientIsMadeFromTheAnnouncementAndHiddenWhileTaken) {
  BH_Pickup* pickup = Place(1, kBHPickupRespawns, 5.0f);
  Frames(1);
  BH_PickupClient* client = BH_PickupClient_Find(kGuid);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->GetItemHash(), kItem);
  EXPECT_TRUE(client->IsPermanent());
  pickup->Take();
  pickup->Update();
  EXPECT_TRUE(client->IsTaken());
}

// A character's dropped weapon: made in play, lying 1.4 above the drop point (y grows
// downwards) with the item's definition, moving as thrown, kept (lifetime -1) and shown on
// the clients.
TEST_F(PickupTest, ADroppedItemLiesAboveTheDropPointAndItsClientShowsIt) {
  const Kovan_Vector3 from{2.0f, 6.0f, -1.0f}, throwVelocity{0.0f, 0.0f, 3.0f};
  BH_Pickup* pickup = BH_SpawnPickup(kGuid, from, Kovan_Matrix33{}, throwVelocity, kItem, -1.0f);
  ASSERT_NE(pickup, nullptr);
  EXPECT_TRUE(pickup->HasDefinition());
  EXPECT_EQ(pickup->GetItemHash(), kItem);
  EXPECT_FLOAT_EQ(pickup->GetPosition().x, 2.0f);
  EXPECT_FLOAT_EQ(pickup->GetPosition().y, 4.6f);
  EXPECT_FLOAT_EQ(pickup->GetPosition().z, -1.0f);
  EXPECT_FLOAT_EQ(pickup->GetVelocity().z, 3.0f);
  pickup->Step(1000.0f);
  EXPECT_FALSE(pickup->IsDeleted());
  Frames(1);
  BH_PickupClient* client = BH_PickupClient_Find(kGuid);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->GetItemHash(), kItem);
}

TEST_F(PickupTest, NoItemDropsNothing) {
  EXPECT_EQ(BH_SpawnPickup(kGuid, {}, Kovan_Matrix33{}, {}, 0, -1.0f), nullptr);
  EXPECT_EQ(BH_Pickup_Find(kGuid), nullptr);
}

}  // namespace

namespace {

// The client's display: in a multiplayer game a permanent pickup turns at the spin speed
// and sits 0.15 below where it lies; in single player it stays as the record places it.
TEST_F(PickupTest, APermanentPickupSpinsOnlyInAMultiplayerGame) {
  Place(1, kBHPickupRespawns, 5.0f);
  Frames(1);
  BH_PickupClient* client = BH_PickupClient_Find(kGuid);
  ASSERT_NE(client, nullptr);
  client->StepDisplay(0.5f, 0.0f);
  EXPECT_FLOAT_EQ(client->GetSpinAngle(), 0.0f);
  BH_Game_GetSetup().m_bNetworked = true;
  client->StepDisplay(0.5f, 0.0f);
  BH_Game_SetSinglePlayer();
  EXPECT_FLOAT_EQ(client->GetSpinAngle(), 0.5f * BH_Pickups_GetSpinSpeed());
  EXPECT_FLOAT_EQ(client->GetPositionRef().y, -0.15f);
  EXPECT_NEAR(client->GetOrientationRef().m[0][0], std::cos(1.0f), 1e-5f);
}

// A model with a "spin" marker half a unit off the pickup's origin: the pickup turns about
// the marker, so half a turn carries its origin to the marker's other side, the marker
// itself staying put.
TEST_F(PickupTest, APermanentPickupTurnsAboutItsModelsSpinMarker) {
  Kovan_ModelRender_Install(&kKovanTestModelLink);
  Place(1, kBHPickupRespawns, 5.0f);
  Frames(1);
  BH_PickupClient* client = BH_PickupClient_Find(kGuid);
  ASSERT_NE(client, nullptr);
  const Kovan_Vector3 rest = client->GetPositionRef();
  client->SetAnimationTimed(0x77, 0, 0, 0.0f, 1e6f);
  auto* model = dynamic_cast<Kovan_TestModelInstance*>(client->GetModelInstance());
  ASSERT_NE(model, nullptr);
  // The test model's markers stand a unit above (y down: -1) the instance.
  model->m_xPosition = rest + Kovan_Vector3{0.5f, -1.0f, 0.0f};
  BH_Game_GetSetup().m_bNetworked = true;
  const float halfTurn = 3.14159265f / BH_Pickups_GetSpinSpeed();
  client->StepDisplay(halfTurn * 0.5f, 0.0f);
  client->StepDisplay(halfTurn * 0.5f, 0.0f);
  BH_Game_SetSinglePlayer();
  EXPECT_FLOAT_EQ(client->GetPivot().x, rest.x + 0.5f);
  EXPECT_NEAR(client->GetPositionRef().x, rest.x + 1.0f, 1e-4f);
  EXPECT_NEAR(client->GetPositionRef().z, rest.z, 1e-4f);
  EXPECT_FLOAT_EQ(client->GetPositionRef().y, rest.y - 0.15f);
}

// The glow pulses once each 2 pi / 6.6 s: dark at the start of a cycle, 4 at the pulse's
// peak, dark for the cycle's last 30 percent; the one faint item glows at a fifth.
TEST(BH_PickupGlow, PulsesOncePerCycleAndDarkBetween) {
  constexpr float kCycle = 6.2831855f / 6.6f;
  constexpr float kPeak = 3.14159265f / 6.6f / 1.4285715f;
  constexpr uint32_t kFaintItem = 0xCDCA69D5;
  struct Case {
    const char* what;
    float time;
    uint32_t item;
    float glow;
  };
  for (const Case& c : {Case{"the cycle's start", 0.0f, kItem, 0.0f}, Case{"the peak", kPeak, kItem, 4.0f},
                        Case{"the next cycle's peak", kCycle + kPeak, kItem, 4.0f},
                        Case{"the faint item's peak", kPeak, kFaintItem, 0.8f},
                        Case{"a quarter pulse on", kPeak * 0.5f, kItem, 1.0f},
                        Case{"the dark part of the cycle", kCycle * 0.85f, kItem, 0.0f}}) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(BH_Pickup_GlowAt(c.time, c.item), c.glow, 1e-3f);
  }
}

// In single player too the client's glow follows the game time, though it neither spins
// nor bobs.
TEST_F(PickupTest, TheClientGlowsInSinglePlayer) {
  Place(1, kBHPickupRespawns, 5.0f);
  Frames(1);
  BH_PickupClient* client = BH_PickupClient_Find(kGuid);
  ASSERT_NE(client, nullptr);
  constexpr float kPeak = 3.14159265f / 6.6f / 1.4285715f;
  client->StepDisplay(0.1f, kPeak);
  EXPECT_NEAR(client->GetGlow(), 4.0f, 1e-3f);
  EXPECT_FLOAT_EQ(client->GetSpinAngle(), 0.0f);
}

TEST(BH_PickupVariables, AreRegisteredWithTheirDefaultsAndRange) {
  Kovan_Console_Init();
  BH_Pickups_RegisterVariables();
  EXPECT_FLOAT_EQ(Kovan_Console_GetVarFloatA("BH.Pickups.SpinSpeed"), 2.0f);
  EXPECT_FLOAT_EQ(Kovan_Console_GetVarFloatA("BH.Pickups.BobHeight"), 0.0f);
  EXPECT_FLOAT_EQ(Kovan_Console_GetVarFloatA("BH.Pickups.BobSpeed"), 0.0f);
  EXPECT_FALSE(Kovan_Console_SetVarFloat("BH.Pickups.SpinSpeed", 101.0f));
  EXPECT_TRUE(Kovan_Console_SetVarFloat("BH.Pickups.SpinSpeed", 4.0f));
  EXPECT_FLOAT_EQ(BH_Pickups_GetSpinSpeed(), 4.0f);
  EXPECT_TRUE(Kovan_Console_SetVarFloat("BH.Pickups.SpinSpeed", 2.0f));
  Kovan_Console_Shutdown();
}

}  // namespace
