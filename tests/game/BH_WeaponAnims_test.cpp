// Weapon animation records: locomotion by stance and speed, the cover and turret tables
// with their fallback to the bare name, the cover moves' choices, and the records' life.
#include "game/characters/BH_WeaponAnims.h"

#include <functional>
#include <string>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_CharacterRegionAnimSet.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_WeaponAnimWriter.h"

namespace {

// The rifle's weapon key, then the hashes of the sets its item record points to.
constexpr uint32_t kRifle = 0x5151, kLocomotion = 0x6001, kOthers = 0x6002, kCover = 0x6003, kTurret = 0x6004;

bool Multiplayer() { return true; }
bool Never() { return false; }
int32_t NoTeam(uint32_t) { return kBHNoTeam; }
// Only the multiplayer rule answers true, so a case that installs these rules changes nothing else
// about the actors except that they have no team.
constexpr BH_ActorRules kMultiplayer = {Multiplayer, Never, Never, Never, NoTeam};

uint32_t Hash(const std::string& text) { return Kovan_Hash_NameNoCase(text.c_str()); }

class WeaponAnimsTest : public ::testing::Test {
 protected:
  // Records, properties and rules all outlive a case. The records in particular are built once and
  // kept, so one left here would answer the next case from this case's properties.
  void TearDown() override {
    BH_WeaponAnims_FreeAll();
    Kovan_PropertyDatabase_Clear();
    BH_ActorRules_Set(nullptr);
  }
  // The rifle with both locomotion tables, the full cover set and the turret set; the
  // others' sets are told apart by their animations' prefix.
  static void LoadRifle(Kovan_AnimSetDesc cover) {
    std::vector<Kovan_PropertyCategoryDesc> categories;
    Kovan_WeaponItemDesc item;
    item.m_uWeaponKey = kRifle;
    item.m_uLocomotion = kLocomotion;
    item.m_uOthersLocomotion = kOthers;
    item.m_uCover = kCover;
    item.m_uTurret = kTurret;
    Kovan_PropertyCategories_Add(categories, kKovanItemsCategory, Kovan_WeaponAnims_ItemSet(item));
    // The two locomotion sets hold the same names and differ only in the prefix Rifle_ or Other_,
    // so the hash found shows which set was read.
    for (const Kovan_AnimSetDesc& set : {Kovan_WeaponAnims_LocomotionSet(kLocomotion, "Rifle_"),
                                         Kovan_WeaponAnims_LocomotionSet(kOthers, "Other_"), cover,
                                         Kovan_WeaponAnims_TurretSet(kTurret, "Rifle_")}) {
      Kovan_PropertyCategories_Add(categories, kKovanAnimationCategory, Kovan_AnimSet_Write(set));
    }
    BH_Test_LoadProperties(categories);
  }
  static void LoadRifle() { LoadRifle(Kovan_WeaponAnims_CoverSet(kCover, "Rifle_")); }
  // A missing set gives 0, so a comparison with an expected hash fails cleanly instead of reading
  // through null.
  static uint32_t Posture(const BH_CharacterAnimSet* set) {
    return set != nullptr ? set->Get(kBHAnimPosture) : 0;
  }
};

TEST_F(WeaponAnimsTest, LocomotionTakesTheSlowSetWhenCrouchingAimingOrFalling) {
  LoadRifle();
  struct Case {
    bool aiming, crouching, falling;
    int32_t speed;
    const char* set;
  };
  // Falling wins over aiming, and aiming over crouching, though aiming keeps the crouch in its
  // idle name. Any of the three reduces every moving speed to Slow: crouching at speed 3 gives
  // Crouch.Move.Slow, and all three together give Fall.Move.Slow.
  const Case cases[] = {
      {false, false, false, 0, "Idle"},
      {false, false, false, 2, "Move.Medium"},
      {false, false, false, 3, "Move.Fast"},
      {false, true, false, 3, "Crouch.Move.Slow"},
      {false, true, false, 0, "Crouch.Idle"},
      {true, true, false, 0, "Ironsights.Crouch.Idle"},
      {true, false, false, 2, "Ironsights.Move.Slow"},
      {true, true, true, 3, "Fall.Move.Slow"},
      {false, false, true, 0, "Fall.Idle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    const BH_CharacterAnimSet* set =
        BH_WeaponAnims_GetLocomotion(kRifle, true, c.aiming, c.crouching, c.falling, c.speed);
    EXPECT_EQ(Posture(set), Hash(std::string("Rifle_") + c.set));
    // Speed 0 must give a plain set and any other speed a region set. A null set also casts to
    // null, so it is the posture check above that catches a missing one.
    EXPECT_EQ(dynamic_cast<const BH_CharacterRegionAnimSet*>(set) != nullptr, c.speed != 0)
        << "moving sets are region sets";
  }
  // Speeds run from 0 to 3; one step outside at either end gives null, not a neighbouring entry.
  EXPECT_EQ(BH_WeaponAnims_GetLocomotion(kRifle, true, false, false, false, 4), nullptr);
  EXPECT_EQ(BH_WeaponAnims_GetLocomotion(kRifle, true, false, false, false, -1), nullptr);
}

TEST_F(WeaponAnimsTest, OtherCharactersHaveLocomotionOnlyInMultiplayer) {
  LoadRifle();
  EXPECT_EQ(BH_WeaponAnims_GetLocomotion(kRifle, false, false, false, false, 0), nullptr);
  // The query above has already built the rifle's record without multiplayer, and records are
  // kept. Freeing it makes the next query build one under the new rules.
  BH_WeaponAnims_FreeAll();
  BH_ActorRules_Set(&kMultiplayer);
  EXPECT_EQ(Posture(BH_WeaponAnims_GetLocomotion(kRifle, false, false, true, false, 2)),
            Hash("Other_Crouch.Move.Slow"));
  // The main character still gets the Rifle_ set in multiplayer, so the others' table is an
  // addition and does not replace it.
  EXPECT_EQ(Posture(BH_WeaponAnims_GetLocomotion(kRifle, true, false, true, false, 2)),
            Hash("Rifle_Crouch.Move.Slow"));
}

TEST_F(WeaponAnimsTest, ACoverEntryFallsBackToItsBareName) {
  Kovan_AnimSetDesc cover;
  cover.m_uSetHash = kCover;
  // The full key is the prefix Cover followed by the entry's name. Standing aim has only its bare
  // name and gives 11; crouching aim has both and gives 12, not 13. The key that is just the
  // prefix, 14, must not stand in for a missing entry.
  cover.m_axKeys = {{"Stand: Aim", 11}, {"CoverCrouch: Aim", 12}, {"Crouch: Aim", 13}, {"Cover", 14}};
  LoadRifle(cover);
  const BH_CoverAnimTable* table = BH_WeaponAnims_GetCover(kRifle);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Count(), kBHCoverEntryCount);
  EXPECT_EQ(table->GetAim(true), 11u) << "by the fallback";
  EXPECT_EQ(table->GetAim(false), 12u) << "the prefixed key first";
  EXPECT_EQ(table->GetIdle(true, false, false, false), 0u) << "a missing entry stays 0";
}

TEST_F(WeaponAnimsTest, TheWritersNamesAreTheTablesNames) {
  // The writer and the game keep separate name lists matched by index. If one gains, loses or
  // reorders an entry, the generated sets no longer describe the entry the game reads, and the
  // cases here would test the wrong names.
  for (int32_t i = 0; i < kBHCoverEntryCount; ++i)
    EXPECT_STREQ(BH_CoverAnimTable::GetEntryName(i), kKovanCoverAnimNames[i]);
  for (int32_t i = 0; i < kBHTurretEntryCount; ++i)
    EXPECT_STREQ(BH_TurretAnimTable::GetEntryName(i), kKovanTurretAnimNames[i]);
  for (int32_t i = 0; i < kKovanLocomotionSetCount; ++i) {
    // The flat index splits into a row of the table and a speed: the quotient picks the row and
    // the remainder the speed.
    EXPECT_EQ(BH_WeaponAnims_LocomotionName(i / kBHLocomotionSpeeds, i % kBHLocomotionSpeeds),
              kKovanLocomotionSetNames[i]);
  }
  // The index one past the end gives null.
  EXPECT_EQ(BH_CoverAnimTable::GetEntryName(kBHCoverEntryCount), nullptr);
}

TEST_F(WeaponAnimsTest, TheCoverMovesChooseTheirEntryByPostureSideAndTop) {
  LoadRifle();
  const BH_CoverAnimTable* t = BH_WeaponAnims_GetCover(kRifle);
  ASSERT_NE(t, nullptr);
  struct Case {
    // The pick is stored as a function so that it runs inside the loop, under the trace that names
    // its entry.
    std::function<uint32_t()> pick;
    const char* entry;  // null: 0
  };
  // Top peeks exist only crouched, so GetEnterPeek(true, true, true) gives the crouched top entry
  // although standing was asked for. Blind fire goes the other way: standing ignores the top and
  // gives Enter BlindFire Left. A weapon swap wins over the side in the idle choice, and the head
  // moves have no entry at all when their second argument is true.
  const Case cases[] = {
      {[t] { return t->GetIdle(false, true, true, false); }, "Crouch: Idle Left"},
      {[t] { return t->GetIdle(true, true, true, true); }, "Stand: Swap Weapon Idle"},
      {[t] { return t->GetIdle(true, true, false, false); }, "Stand: Idle Pose"},
      {[t] { return t->GetStepIn(true, false); }, "Stand: StepInToCrouched"},
      {[t] { return t->GetStepIn(false, true); }, "Crouch: Step Into Cover"},
      {[t] { return t->GetMove(true, false, 1); }, "Stand: Move Right: Walk"},
      {[t] { return t->GetMove(false, true, 7); }, "Crouch: Move Left: Jog"},
      {[t] { return t->GetEnterPeek(true, true, true); }, "Crouch: Enter Peek Top Left"},
      {[t] { return t->GetPeekPose(true, false, true); }, "Crouch: Peek Top Pose"},
      {[t] { return t->GetExitPeek(false, false, false); }, "Crouch: Exit Peek Right"},
      {[t] { return t->GetEnterBlindFire(true, true, true); }, "Stand: Enter BlindFire Left"},
      {[t] { return t->GetExitBlindFire(false, true, true); }, "Crouch: Exit BlindFire Top"},
      {[t] { return t->GetBlindFirePose(false, false, false); }, "Crouch: BlindFire Right Pose"},
      {[t] { return t->GetAimTilt(true, true); }, "Crouch: Peek Top Tilt"},
      {[t] { return t->GetAimTurn(true, false); }, "Stand: Aim Turn"},
      {[t] { return t->GetPeekTurn(false, true); }, "Crouch: Peek Left Turn"},
      {[t] { return t->GetHeadTilt(true, false); }, "Idle Head Tilt"},
      {[t] { return t->GetHeadTurn(false, false); }, "Crouch: Idle Head Turn"},
      {[t] { return t->GetHeadTilt(true, true); }, nullptr},
      {[t] { return t->GetHeadTurn(false, true); }, nullptr},
      {[t] { return t->GetGrenadeBlind(false, true, true, true); }, "Crouch: Grenade Blind Top"},
      {[t] { return t->GetGrenadeBlind(true, true, true, false); }, "Stand: Grenade Blind Left"},
      {[t] { return t->GetGrenadeBlind(false, true, false, true); }, "Crouch: Grenade Back To Cover"},
      {[t] { return t->GetGrenade(true, true, true); }, "Crouch: Grenade Top"},
      {[t] { return t->GetDetonatorIdle(true); }, "Stand: Use Detonator Idle"},
      {[t] { return t->GetDetonator(false, false, true); }, "Crouch: Use Detonator Top"},
      {[t] { return t->GetBlindFireTurn(true, false, true); }, "Stand: BlindFire Right Turn"},
      {[t] { return t->GetBlindFireTilt(false, true, false); }, "Crouch: BlindFire Left Tilt"},
      {[t] { return t->GetReloadIdle(false, true); }, "Crouch: Reload Short Idle"},
      {[t] { return t->GetReloadWeaponIdle(true, false); }, "Stand: Reload Weapon Idle"},
      {[t] { return t->GetNightVision(false); }, "Crouch: NightVision"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry != nullptr ? c.entry : "none");
    // The expected name joins the set's Rifle_, the table's prefix Cover and the entry, as in
    // Rifle_CoverStand: Aim Turn. A null entry expects 0.
    EXPECT_EQ(c.pick(), c.entry != nullptr ? Hash(std::string("Rifle_Cover") + c.entry) : 0u);
  }
  const BH_TurretAnimTable* turret = BH_WeaponAnims_GetTurret(kRifle);
  ASSERT_NE(turret, nullptr);
  // The turret table prefixes its names the same way, hence the doubled Turret.
  EXPECT_EQ(turret->Get(kBHTurretPistolMount), Hash("Rifle_TurretTurret: Pistol Mount"));
}

TEST_F(WeaponAnimsTest, RecordsAreBuiltOncePerWeaponUntilTheLevelEnds) {
  LoadRifle();
  EXPECT_EQ(BH_WeaponAnims_Get(0), nullptr);
  EXPECT_EQ(BH_WeaponAnims_GetCover(0), nullptr);
  EXPECT_EQ(BH_WeaponAnims_Count(), 0) << "key 0 builds nothing";
  const BH_WeaponAnimRecord* record = BH_WeaponAnims_Get(kRifle);
  ASSERT_NE(record, nullptr);
  // The same pointer shows that the second call found the kept record and did not build another.
  EXPECT_EQ(BH_WeaponAnims_Get(kRifle), record);
  const BH_WeaponAnimRecord* unknown = BH_WeaponAnims_Get(0x7777);
  ASSERT_NE(unknown, nullptr) << "a weapon without an item set has an empty record";
  EXPECT_EQ(unknown->m_pxCover, nullptr);
  EXPECT_EQ(unknown->m_axLocomotion[0][0][0], nullptr);
  // The empty record of the unknown weapon is kept and counted like the rifle's, so asking for it
  // again builds nothing new.
  EXPECT_EQ(BH_WeaponAnims_Count(), 2);
  BH_WeaponAnims_FreeAll();
  EXPECT_EQ(BH_WeaponAnims_Count(), 0);
  // With the records freed and the properties gone, the next query builds an empty record. A cover
  // table here would mean that something of the old record survived.
  Kovan_PropertyDatabase_Clear();
  EXPECT_EQ(BH_WeaponAnims_GetCover(kRifle), nullptr) << "rebuilt from what is loaded now";
}

TEST_F(WeaponAnimsTest, AMovingSetReadsItsRegionsFromTheSetItsNameKeyNames) {
  constexpr uint32_t kRegions = 0x6010;
  std::vector<Kovan_PropertyCategoryDesc> categories;
  Kovan_WeaponItemDesc item;
  item.m_uWeaponKey = kRifle;
  item.m_uLocomotion = kLocomotion;
  Kovan_PropertyCategories_Add(categories, kKovanItemsCategory, Kovan_WeaponAnims_ItemSet(item));
  Kovan_PropertyCategories_Add(categories, kKovanAnimationCategory,
                               Kovan_AnimSet_Write({kLocomotion, {{"Move.Slow", kRegions}}}));
  Kovan_PropertyCategories_Add(
      categories, kKovanAnimationCategory,
      Kovan_AnimSet_Write(
          {kRegions, {{"Region.01.Anim.01", 21}, {"Region.01.Anim.02", 22}, {"Region.02.Anim.01", 23}}}));
  BH_Test_LoadProperties(categories);
  const auto* slow = dynamic_cast<const BH_CharacterRegionAnimSet*>(
      BH_WeaponAnims_GetLocomotion(kRifle, true, false, false, false, 1));
  ASSERT_NE(slow, nullptr);
  EXPECT_TRUE(slow->IsMirrored());
  EXPECT_EQ(slow->GetRegionSetHash(), kRegions);
  // Region names count from 01 while the getter counts from 0, so GetAnimSet(0, 1) is
  // Region.01.Anim.02, value 22. Region.02 has a single animation, so (1, 1) is null, and region
  // index 2 is past the end.
  ASSERT_EQ(slow->GetRegionCount(), 2);
  ASSERT_NE(slow->GetAnimSet(0, 1), nullptr);
  EXPECT_EQ(slow->GetAnimSet(0, 1)->GetLocomotion(), std::vector<uint32_t>{22});
  EXPECT_EQ(slow->GetAnimSet(1, 1), nullptr);
  EXPECT_EQ(slow->GetAnimSet(2, 0), nullptr);
  const auto* medium = dynamic_cast<const BH_CharacterRegionAnimSet*>(
      BH_WeaponAnims_GetLocomotion(kRifle, true, false, false, false, 2));
  // A moving set without its key still exists as a region set with no regions, so callers must
  // expect a count of 0 as well as a null set.
  ASSERT_NE(medium, nullptr);
  EXPECT_EQ(medium->GetRegionCount(), 0) << "no key names its regions";
}

}  // namespace
