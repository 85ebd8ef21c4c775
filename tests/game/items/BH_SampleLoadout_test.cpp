// The sample's rifle as its sets describe it: the loadout makes it, it fires a held burst
// at a soldier in front of a wall, every shot hitting through the multi-hit ray, and
// reloads from its rounds in the store.

#include "game/objects/BH_DamageRecords.h"
#include "tests/game/items/BH_ItemsTestSupport.h"
#include "tools/sample/Kovan_SampleHumanTables.h"
#include "tools/sample/Kovan_SampleItems.h"

namespace {

using namespace bh_items_test;

constexpr uint32_t kSoldier = 4100, kWall = 4101;

std::vector<BH_DamageRecord>& Taken() {
  static std::vector<BH_DamageRecord> taken;
  return taken;
}

class BH_SampleLoadoutTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    Taken().clear();
    BH_Weapon_SetDamageSink([](const BH_DamageRecord& record) {
      Taken().push_back(record);
      return true;
    });
    Kovan_Collision_SetEntityRayPass(&m_xRange);
    std::vector<Kovan_PropertyCategoryDesc> categories;
    Kovan_SampleHumanTables_AddProperties(categories);
    Kovan_SampleItems_AddProperties(categories);
    for (Kovan_PropertyCategoryDesc& category : categories)
      if (category.m_uHash == kKovanItemsCategoryHash) {
        Kovan_PropertySetDesc player;
        player.m_uSetHash = H("Sample.Player");
        Kovan_ItemSet_AddLoadout(player, "Weapon", {kKovanSampleWeapon});
        category.m_axSets.push_back(player);
        Load(category.m_axSets);
      }
  }
  void TearDown() override {
    Kovan_Collision_SetEntityRayPass(nullptr);
    BH_Weapon_SetDamageSink(nullptr);
    ItemsTest::TearDown();
  }
  // The soldier (a character) 10 m down the line of fire, the wall at 25 m.
  WallPass m_xRange{{Wall(kSoldier, 10.0f, 0x8033), Wall(kWall, 25.0f, 7)}};
};

TEST_F(BH_SampleLoadoutTest, TheRifleFiresAHeldBurstIntoTheSoldierAndReloads) {
  auto inventory = MakeInventory();
  inventory->FillFromLoadout(*Kovan_PropertySet_Find(kKovanItemsCategoryHash, H("Sample.Player")));
  inventory->Update(0.0f);
  BH_Weapon* rifle = inventory->GetSelectedWeapon();
  ASSERT_NE(rifle, nullptr);
  ASSERT_EQ(rifle->GetUseState(), kBHUseReady);
  EXPECT_FLOAT_EQ(rifle->GetQuantity(), 30.0f);
  EXPECT_FLOAT_EQ(rifle->GetZoomFraction(), 0.6f);
  // Half a second of held fire at 8 rounds a second: a shot at once, then every 0.125 s.
  rifle->DoLocalAction(kBHActionFire, 0);
  inventory->Update(0.0f);
  for (int32_t frame = 0; frame < 16; ++frame) inventory->Update(0.03125f);
  m_xHolder.m_bFireHeld = false;
  for (int32_t frame = 0; frame < 8; ++frame) inventory->Update(0.03125f);
  EXPECT_EQ(rifle->GetShotCount(), 5);
  EXPECT_FLOAT_EQ(rifle->GetQuantity(), 25.0f);
  // The first shot lies on the aim ray; each takes the soldier and then the wall behind.
  ASSERT_EQ(Taken().size(), 10u);
  EXPECT_EQ(Taken()[0].m_uTarget, kSoldier);
  EXPECT_EQ(Taken()[1].m_uTarget, kWall);
  EXPECT_NEAR(Taken()[0].m_fAmount, rifle->DamageFactor(Taken()[0].m_xPosition.z - m_xHolder.m_xMuzzle.z), 1.0f);
  float toSoldier = 0.0f;
  for (const BH_DamageRecord& record : Taken()) toSoldier += record.m_uTarget == kSoldier ? record.m_fAmount : 0.0f;
  EXPECT_GT(toSoldier, 100.0f);
  // The reload tops the clip up from the rifle's kind of rounds in the store.
  ASSERT_EQ(rifle->GetAmmoKind(), H(kKovanSampleRifleRounds));
  ASSERT_TRUE(rifle->CanReload());
  rifle->DoLocalAction(kBHActionReload, 0);
  for (int32_t frame = 0; frame < 4; ++frame) inventory->Update(0.03125f);
  EXPECT_FLOAT_EQ(rifle->GetQuantity(), 30.0f);
  EXPECT_FLOAT_EQ(inventory->GetAmmo().GetQuantity(H(kKovanSampleRifleRounds)), kKovanSampleRifleRoundsCarried - 5.0f);
}

}  // namespace
