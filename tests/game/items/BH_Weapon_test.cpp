// Weapons on a fixed frame clock, shooting through the physics world's multi-hit ray at
// entities laid across it: rate, bursts, fire modes, the damage curve, the first shot's
// aim, hits and their damage, reloads, projectiles and the visual's tracers.

#include <cmath>

#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "game/objects/BH_DamageRecords.h"
#include "tests/game/items/BH_ItemsTestSupport.h"

namespace {

using namespace bh_items_test;

// Draws weapons out of property sets written by the fixture and steps them through an inventory
// whose clock moves as the tests call Update. A test places walls in the ray pass, starts an
// action on the weapon and updates the inventory, then reads the shot times, the last shot report,
// the damage records or the sent messages. The damage sink and the ray pass are global, so SetUp
// installs them and TearDown takes them out again.
constexpr uint32_t kCharacterType = 0x8033;
constexpr uint32_t kPropType = 7;
constexpr float kFrame = 0.05f;

// The sink is a plain function without a context, so its records go to a static list that outlives
// the fixture. SetUp empties it, or a test would count the hits of the one before.
std::vector<BH_DamageRecord>& Damage() {
  static std::vector<BH_DamageRecord> damage;
  return damage;
}

bool RecordDamage(const BH_DamageRecord& record) {
  Damage().push_back(record);
  return true;
}

class BH_WeaponTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    // The visuals' definitions are read once from the property sets; this fixture writes its own.
    BH_WeaponVisualDef_Clear();
    Damage().clear();
    BH_Weapon_SetDamageSink(RecordDamage);
    // Registered by address, so the pass has to be taken out in TearDown before this fixture and
    // its walls are destroyed.
    Kovan_Collision_SetEntityRayPass(&m_xPass);
    Kovan_WeaponDesc rifle;
    rifle.m_sName = "Rifle";
    rifle.m_fRate = 10.0f;
    rifle.m_bAutomatic = rifle.m_bSingle = true;
    // Damage stays at 40 up to 10 m, falls to 20 at 20 m, holds to 50 m and falls to nothing at
    // 100 m.
    rifle.m_afRange[0] = 10.0f;
    rifle.m_afRange[1] = 20.0f;
    rifle.m_afRange[2] = 50.0f;
    rifle.m_afRange[3] = 100.0f;
    rifle.m_afDamage[0] = 40.0f;
    rifle.m_afDamage[1] = 20.0f;
    rifle.m_fClipSize = 30.0f;
    rifle.m_sAmmoType = "RifleRounds";
    rifle.m_sBullet = "Round";
    rifle.m_sTracer = "Tracer";
    Kovan_WeaponDesc burst = rifle;
    burst.m_sName = "Burst";
    burst.m_bAutomatic = burst.m_bSingle = false;
    burst.m_bBurst = true;
    Kovan_WeaponDesc launcher = rifle;
    launcher.m_sName = "Launcher";
    launcher.m_sBullet = "Shell";
    Kovan_TracerDesc tracer;
    tracer.m_sName = "Tracer";
    Load({Kovan_ItemSet_AmmoRoot(), Kovan_ItemSet_AmmoKind({"RifleRounds", kKovanAmmoTypeSet, 40.0f, 300.0f}),
          Kovan_ItemSet_Weapon(rifle), Kovan_ItemSet_Weapon(burst), Kovan_ItemSet_Weapon(launcher),
          Kovan_ItemSet_Bullet({"Round", 4}), Kovan_ItemSet_Bullet({"Shell", 2, true, 20.0f, 1.0f}),
          Kovan_ItemSet_Tracer(tracer)});
    m_pxInventory = MakeInventory();
  }
  void TearDown() override {
    // The inventory goes first, while the sink, the ray pass and the base fixture it was built on
    // are still in place.
    m_pxInventory.reset();
    Kovan_Collision_SetEntityRayPass(nullptr);
    BH_Weapon_SetDamageSink(nullptr);
    ItemsTest::TearDown();
  }
  // The weapon of the definition, drawn and ready.
  BH_Weapon& Draw(const char* definition) {
    auto group = std::make_unique<BH_WeaponGroup>(m_pxInventory.get());
    BH_WeaponGroup* weapons = group.get();
    m_pxInventory->AddGroup(kBHWeaponGroupKey, std::move(group));
    BH_Item* item = weapons->CreateItem(H(definition), 0.0f, 0);
    weapons->Select(item->GetKey(), true, false);
    // An update of no length lets the selection take effect without using up any time, so a test's
    // first shot still falls at zero.
    m_pxInventory->Update(0.0f);
    auto& weapon = static_cast<BH_Weapon&>(*item);
    weapon.SetShotListener(
        [](const BH_Weapon&, const BH_ShotReport&, void* context) {
          auto* test = static_cast<BH_WeaponTest*>(context);
          test->m_afShotTimes.push_back(test->m_fNow);
        },
        this);
    return weapon;
  }
  // Frames of kFrame seconds.
  void Run(int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
      m_pxInventory->Update(kFrame);
      // Moved on after the update, so shots from this loop carry the time at which their frame
      // began.
      m_fNow += kFrame;
    }
  }

  WallPass m_xPass;
  std::unique_ptr<BH_Inventory> m_pxInventory;
  std::vector<float> m_afShotTimes;
  float m_fNow = 0.0f;
};

TEST_F(BH_WeaponTest, RateTenFiresAtOnceAndThenEveryTenthOfASecondWhileTheInputIsHeld) {
  BH_Weapon& rifle = Draw("Rifle");
  ASSERT_EQ(rifle.GetFireMode(), kBHFireAutomatic);
  m_xPass.m_axWalls = {Wall(5000, 30.0f, kPropType)};
  rifle.DoLocalAction(kBHActionFire, 0);
  // The first shot leaves in an update of zero seconds, at time 0. Nine frames then reach 0.45 s
  // and add the shots at 0.1, 0.2, 0.3 and 0.4, so 5 of the 30 rounds are gone.
  m_pxInventory->Update(0.0f);
  for (int32_t frame = 1; frame <= 9; ++frame) {
    // Set before the update, unlike in Run, so a shot carries the time its frame ends; taking it
    // from the frame number keeps rounding from adding up.
    m_fNow = static_cast<float>(frame) * kFrame;
    m_pxInventory->Update(kFrame);
  }
  ASSERT_EQ(m_afShotTimes.size(), 5u);
  for (size_t i = 0; i < m_afShotTimes.size(); ++i) EXPECT_NEAR(m_afShotTimes[i], 0.1f * static_cast<float>(i), 1e-4f);
  EXPECT_FLOAT_EQ(rifle.GetQuantity(), 25.0f);
  // Letting go of the input ends the use at the next shot, which takes no round.
  m_xHolder.m_bFireHeld = false;
  Run(4);
  EXPECT_EQ(m_afShotTimes.size(), 5u);
  EXPECT_FLOAT_EQ(rifle.GetQuantity(), 25.0f);
  EXPECT_EQ(rifle.GetUseState(), kBHUseReady);
}

TEST_F(BH_WeaponTest, ABurstFiresExactlyThreeAndASingleShotOne) {
  for (auto [definition, cycle, shots] : {std::tuple{"Burst", false, 3u}, std::tuple{"Rifle", true, 1u}}) {
    SCOPED_TRACE(definition);
    // A new inventory for each row, since Draw adds its group under the same key again and the old
    // weapon goes with the old inventory.
    m_pxInventory = MakeInventory();
    m_afShotTimes.clear();
    BH_Weapon& weapon = Draw(definition);
    if (cycle) weapon.CycleFireMode();
    ASSERT_EQ(weapon.GetUseState(), kBHUseReady);
    weapon.DoLocalAction(kBHActionFire, 0);
    // Twenty frames are a whole second, in which an automatic weapon of this rate would go on to
    // about ten shots; the input stays held, so the weapon stops by itself.
    Run(20);
    EXPECT_EQ(m_afShotTimes.size(), shots);
    EXPECT_EQ(weapon.GetUseState(), kBHUseReady);
    EXPECT_EQ(weapon.GetBurstLeft(), 0);
  }
}

TEST_F(BH_WeaponTest, FireModesCycleThroughTheAvailableOnes) {
  BH_Weapon& rifle = Draw("Rifle");
  std::vector<uint32_t> modes = {rifle.GetFireMode()};
  for (int32_t i = 0; i < 2; ++i) {
    rifle.CycleFireMode();
    modes.push_back(rifle.GetFireMode());
  }
  EXPECT_EQ(modes, (std::vector<uint32_t>{kBHFireAutomatic, kBHFireSingle, kBHFireAutomatic}));
}

TEST_F(BH_WeaponTest, TheDamageCurveByDistance) {
  BH_WeaponTuning tuning;
  tuning.m_afRange[0] = 10.0f;
  tuning.m_afRange[1] = 20.0f;
  tuning.m_afRange[2] = 50.0f;
  tuning.m_afRange[3] = 100.0f;
  tuning.m_afDamage[0] = 40.0f;
  tuning.m_afDamage[1] = 20.0f;
  // Middle and close range coincide here, which leaves the first slope no width: 9.99 m still
  // gives 40 and 10 m already 20. The flat tuning below does the same to the last slope.
  BH_WeaponTuning noMid = tuning;
  noMid.m_afRange[1] = noMid.m_afRange[0];
  BH_WeaponTuning flat = tuning;
  flat.m_afRange[3] = flat.m_afRange[2];
  struct Row {
    const BH_WeaponTuning* m_pxTuning;
    float m_fDistance;
    float m_fDamage;
  };
  // Halfway down the first slope, 15 m, gives 30, the middle of 40 and 20; 75 m lies halfway
  // between 50 and 100 and gives 10.
  const Row rows[] = {{&tuning, 0.0f, 40.0f},  {&tuning, 10.0f, 40.0f}, {&tuning, 15.0f, 30.0f},
                      {&tuning, 20.0f, 20.0f}, {&tuning, 35.0f, 20.0f}, {&tuning, 75.0f, 10.0f},
                      {&tuning, 100.0f, 0.0f}, {&tuning, 500.0f, 0.0f}, {&noMid, 10.0f, 20.0f},
                      {&noMid, 9.99f, 40.0f},  {&flat, 50.0f, 0.0f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.m_fDistance);
    const float damage = row.m_pxTuning->DamageFactor(row.m_fDistance);
    // A slope of no width would divide zero by zero if it were interpolated.
    EXPECT_TRUE(std::isfinite(damage));
    EXPECT_FLOAT_EQ(damage, row.m_fDamage);
  }
  // A set without "Range.MidRange" takes the close range for it.
  EXPECT_FLOAT_EQ(Draw("Rifle").GetTuning().m_afRange[1], 20.0f);
  Kovan_WeaponDesc plain;
  plain.m_sName = "Plain";
  Load({Kovan_ItemSet_Weapon(plain)});
  BH_WeaponTuning loaded;
  loaded.Load(Kovan_PropertySet_Find(kKovanItemsCategoryHash, H("Plain")));
  EXPECT_FLOAT_EQ(loaded.m_afRange[1], loaded.m_afRange[0]);
}

TEST_F(BH_WeaponTest, ThePlayersFirstShotWithoutSpreadGoesAlongTheAimRayAndDamagesWhatItHits) {
  BH_Weapon& rifle = Draw("Rifle");
  m_xPass.m_axWalls = {Wall(5001, 15.0f, kCharacterType), Wall(5000, 30.0f, kPropType)};
  rifle.DoLocalAction(kBHActionFire, 0);
  m_pxInventory->Update(0.0f);
  ASSERT_EQ(rifle.GetShotCount(), 1);
  const BH_ShotReport& shot = rifle.GetLastShot();
  // The camera's ray meets the soldier at 15 m; the shot leaves the muzzle towards there.
  const Kovan_Vector3 aim{0.0f, 1.6f, 15.0f};
  Kovan_Vector3 expected{aim.x - m_xHolder.m_xMuzzle.x, aim.y - m_xHolder.m_xMuzzle.y, aim.z - m_xHolder.m_xMuzzle.z};
  expected.Normalise();
  EXPECT_FLOAT_EQ(shot.m_xDirection.x, expected.x);
  EXPECT_FLOAT_EQ(shot.m_xDirection.y, expected.y);
  EXPECT_FLOAT_EQ(shot.m_xDirection.z, expected.z);
  // The soldier takes the curve's value at its distance; the wall behind it, half what is left.
  ASSERT_EQ(shot.m_iEntityHits, 2);
  ASSERT_EQ(Damage().size(), 2u);
  EXPECT_EQ(Damage()[0].m_uTarget, 5001u);
  EXPECT_EQ(Damage()[0].m_uAttacker, m_xHolder.m_uGuid);
  // The muzzle sits at z 0.5, so the soldier is 14.5 m ahead of it in z; dividing by the
  // direction's z gives the length along the slanted ray. Straight ahead that would be 14.5 m, and
  // 40 - 20 * 0.45 = 31 on the curve.
  const float distance = 14.5f / expected.z;
  EXPECT_NEAR(Damage()[0].m_fAmount, rifle.DamageFactor(distance), 1e-3f);
  EXPECT_NEAR(Damage()[1].m_fAmount, rifle.DamageFactor(29.5f / expected.z) * 0.5f, 1e-3f);
}

TEST_F(BH_WeaponTest, ARayKeepsTwelveHitsAtMost) {
  BH_Weapon& rifle = Draw("Rifle");
  // Walls stand a metre apart from 2 to 16 m, three more than a ray keeps; the cap holds for the
  // damage as well.
  for (uint32_t i = 0; i < 15; ++i) m_xPass.m_axWalls.push_back(Wall(6000 + i, 2.0f + static_cast<float>(i), kPropType));
  rifle.DoLocalAction(kBHActionFire, 0);
  m_pxInventory->Update(0.0f);
  EXPECT_EQ(rifle.GetLastShot().m_iHits, 12);
  EXPECT_EQ(Damage().size(), 12u);
}

TEST_F(BH_WeaponTest, AReloadFillsTheClipFromTheStore) {
  BH_Weapon& rifle = Draw("Rifle");
  rifle.SetQuantity(4.0f);
  EXPECT_TRUE(rifle.CanReload());
  ASSERT_TRUE(rifle.BeginUse(kBHUseReady, kBHActionReload, 0));
  Run(4);
  // The clip takes the 26 rounds it lacks, 30 - 4, and the store falls from 40 to 14.
  EXPECT_FLOAT_EQ(rifle.GetQuantity(), 30.0f);
  EXPECT_FLOAT_EQ(m_pxInventory->GetAmmo().GetQuantity(H("RifleRounds")), 14.0f);
  EXPECT_EQ(rifle.GetUseState(), kBHUseReady);
  EXPECT_FALSE(rifle.CanReload());  // full
  rifle.SetQuantity(0.0f);
  EXPECT_TRUE(rifle.NeedsAutoReload());
}

TEST_F(BH_WeaponTest, AProjectileIsLaunchedWithItsArcPitchedAtMostFifteenDegrees) {
  struct Row {
    float m_fDistance, m_fSpeed, m_fRange, m_fPitch;
  };
  // No distance needs no arc. At 10 m half of asin(0.25) is about 7.2 degrees and stays under the
  // limit; 1000 m and a speed of zero both end at the limit.
  const Row rows[] = {{0.0f, 20.0f, 1.0f, 0.0f},
                      {10.0f, 20.0f, 1.0f, 0.5f * std::asin(0.25f)},
                      {1000.0f, 20.0f, 1.0f, kBHMaxArcPitch},
                      {10.0f, 0.0f, 1.0f, kBHMaxArcPitch}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.m_fDistance);
    EXPECT_FLOAT_EQ(BH_Weapon_ArcPitch(row.m_fDistance, row.m_fSpeed, row.m_fRange), row.m_fPitch);
  }
  // With the muzzle at the eye the aim adds no tilt of its own, so the pitch measured below is the
  // arc's alone.
  m_xHolder.m_xMuzzle = m_xHolder.m_xEye;
  BH_Weapon& launcher = Draw("Launcher");
  launcher.DoLocalAction(kBHActionFire, 0);
  m_pxInventory->Update(0.0f);
  ASSERT_EQ(CountSent(kBHMsgProjectileRequest), 1u);
  const SentMessage& sent = Sent().back();
  ASSERT_EQ(sent.m_auPayload.size(), 72u);
  EXPECT_EQ(sent.m_uDestination, m_xHolder.m_uGuid);
  uint32_t key = 0;
  std::memcpy(&key, sent.m_auPayload.data() + 60, 4);
  EXPECT_EQ(key, H("Shell"));
  EXPECT_EQ(sent.m_auPayload[64], 1);
  EXPECT_EQ(sent.m_auPayload[68], 1);
  EXPECT_TRUE(Damage().empty());
  Kovan_Quaternion orientation;
  std::memcpy(&orientation, sent.m_auPayload.data() + 12, 16);
  const Kovan_Vector3 facing = orientation.RotateVector({0.0f, 0.0f, 1.0f});
  EXPECT_NEAR(std::asin(facing.y), kBHMaxArcPitch, 1e-4f);  // nothing in the way: the full range
}

TEST_F(BH_WeaponTest, EveryFourthShotOfAUseIsDueATracerAndNearHitsTravelAtTheFarSpeed) {
  BH_WeaponVisual visual(H("Rifle"), m_xHolder.m_uGuid);
  ASSERT_NE(visual.GetDefinition(), nullptr);
  EXPECT_EQ(BH_WeaponVisualDef_Get(H("Rifle")), visual.GetDefinition());  // shared
  visual.StartFire(m_xHolder);
  std::vector<int32_t> tracers;
  for (int32_t shot = 1; shot <= 10; ++shot)
    if (visual.ShowShot(m_xHolder, m_xHolder.m_xMuzzle, {0.0f, 0.0f, 1.0f}, 30.0f, kBHFireAutomatic))
      tracers.push_back(shot);
  EXPECT_EQ(tracers, (std::vector<int32_t>{1, 5, 9}));
  // Up to 2 m the 400 passed in comes back unchanged; at 12 m a tenth of it is expected.
  for (auto [distance, travel] : {std::pair{1.0f, 400.0f}, std::pair{2.0f, 400.0f}, std::pair{12.0f, 40.0f}})
    EXPECT_FLOAT_EQ(BH_WeaponVisual_TracerTravel(400.0f, distance), travel);
}

}  // namespace
