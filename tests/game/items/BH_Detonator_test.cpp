// The detonator with a scripted holder and placed charges: a press sets off every armed
// charge once, only on the flag of its animation, and comes back to rest.

#include "game/items/BH_Detonator.h"
#include "game/items/BH_PlacedCharges.h"
#include "tests/game/items/BH_ItemsTestSupport.h"

namespace {

using namespace bh_items_test;

// Steps a detonator at a fixed frame time while the test scripts the event flags its holder
// reports. The charges are not handed to the detonator: constructing one is enough for a press to
// find it. A press leaves the detonator in its starting state until a flag arrives, then either
// sets off the armed charges or simply ends, and returns it to ready.
constexpr float kPressFrame = 0.05f;

class PressHolder : public TestHolder {
 public:
  uint32_t GetUseEventFlags() const override { return m_uFlags; }
  uint32_t m_uFlags = 0;
};

// Counts its detonations instead of only noting one, so a charge set off twice by one press shows.
class ScriptedCharge : public BH_PlacedCharge {
 public:
  explicit ScriptedCharge(bool armed) : m_bArmed(armed) {}
  bool IsArmed() const override { return m_bArmed; }
  void Detonate() override { ++m_iDetonations; }
  bool m_bArmed;
  int32_t m_iDetonations = 0;
};

class BH_DetonatorTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    m_pxInventory = std::make_unique<BH_Inventory>(&m_xPresser, BH_InventorySide::Client);
    m_pxInventory->SetLocal(true);
    m_pxDetonator = new BH_Detonator(&m_pxInventory->GetPermanentGroup(), H("SampleDetonator"));
    // This update lets the permanent group finish bringing the detonator out; a press needs it
    // ready.
    m_pxInventory->Update(0.0f);
  }
  void TearDown() override {
    // Goes before the base's teardown, while the holder it points to still exists.
    m_pxInventory.reset();
    ItemsTest::TearDown();
  }
  void Run(int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) m_pxInventory->Update(kPressFrame);
  }

  // Declared before the inventory, so it is destroyed after it.
  PressHolder m_xPresser;
  std::unique_ptr<BH_Inventory> m_pxInventory;
  // Owned by the permanent group; valid only as long as the inventory.
  BH_Detonator* m_pxDetonator = nullptr;
};

TEST_F(BH_DetonatorTest, TheDetonateFlagSetsOffEveryArmedChargeOncePerPress) {
  ScriptedCharge armed(true), unarmed(false), alsoArmed(true);
  ASSERT_EQ(m_pxDetonator->GetUseState(), kBHUseReady);
  ASSERT_TRUE(m_pxDetonator->Press());
  Run(5);
  EXPECT_EQ(m_pxDetonator->GetUseState(), kBHUseStarting) << "waits for its animation's flag";
  EXPECT_EQ(armed.m_iDetonations, 0);
  m_xPresser.m_uFlags = kBHDetonateFlag;
  // The flag stays up for all five frames, yet each armed charge may count only one detonation.
  Run(5);
  EXPECT_EQ(armed.m_iDetonations, 1);
  EXPECT_EQ(alsoArmed.m_iDetonations, 1);
  EXPECT_EQ(unarmed.m_iDetonations, 0);
  EXPECT_EQ(m_pxDetonator->GetLastDetonated(), 2);
  EXPECT_EQ(m_pxDetonator->GetUseState(), kBHUseReady);
  // The next press sets them off again.
  ASSERT_TRUE(m_pxDetonator->Press());
  // The detonate flag is still set from before, so this press needs no new one.
  Run(5);
  EXPECT_EQ(armed.m_iDetonations, 2);
}

TEST_F(BH_DetonatorTest, TheDoneFlagEndsAPressWithoutADetonation) {
  ScriptedCharge armed(true);
  m_xPresser.m_uFlags = kBHUseDoneFlag;
  ASSERT_TRUE(m_pxDetonator->Press());
  Run(5);
  EXPECT_EQ(armed.m_iDetonations, 0);
  EXPECT_EQ(m_pxDetonator->GetUseState(), kBHUseReady);
}

TEST_F(BH_DetonatorTest, AWeaponNotReadyRefusesThePress) {
  auto group = std::make_unique<BH_WeaponGroup>(m_pxInventory.get());
  // Kept because the inventory takes the group over in the next call.
  BH_WeaponGroup* weapons = group.get();
  m_pxInventory->AddGroup(kBHWeaponGroupKey, std::move(group));
  Kovan_WeaponDesc rifle;
  rifle.m_sName = "Rifle";
  Load({Kovan_ItemSet_Weapon(rifle)});
  BH_Item* weapon = weapons->CreateItem(H("Rifle"), 0.0f, 0);
  weapons->Select(weapon->GetKey(), true, false);
  Run(1);
  ASSERT_EQ(weapons->GetSelectedItem(), weapon);
  // The weapon stays the selected one but is no longer ready, and that alone must block the
  // detonator. The change takes effect with the next update, as does the activation below.
  weapon->Deactivate(true, 0);
  Run(1);
  ASSERT_NE(weapon->GetUseState(), kBHUseReady);
  EXPECT_FALSE(m_pxDetonator->Press());
  weapon->Activate(true, 0);
  Run(1);
  ASSERT_EQ(weapon->GetUseState(), kBHUseReady);
  EXPECT_TRUE(m_pxDetonator->Press());
}

}  // namespace
