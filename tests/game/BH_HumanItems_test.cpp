// What a human carries from its resource: the torch, detonator and goggles each resource
// key gives, the torch found by the resource's key, the selected weapon's item set, the
// weapon swap's order, the weapons' rounds (clip, store, firing, reloading), and the run's
// description of it all.
#include "game/characters/BH_HumanItems.h"

#include <string>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_WeaponAnimWriter.h"

namespace {

// The weapon constants serve as item id, pickup key and item-set hash at once. No item set is ever
// loaded for the pistol, and several tests rely on that.
constexpr uint32_t kResourceCategory = 0x766161D2, kResource = 0x4401, kRifle = 0x5151, kPistol = 0x5152;

uint32_t H(const char* text) { return Kovan_Hash_NameNoCase(text); }

struct Key {
  uint32_t key;
  int32_t value;
};

class HumanItemsTest : public ::testing::Test {
 protected:
  // The property database is global, so the sets of one test would otherwise be found by the next.
  void TearDown() override { Kovan_PropertyDatabase_Clear(); }
  // The resource with those integer keys and a rifle item set that fires 8 rounds a second.
  static const Kovan_PropertySet& LoadResource(const std::vector<Key>& keys) {
    Kovan_PropertySetDesc resource;
    resource.m_uSetHash = kResource;
    for (const Key& key : keys)
      resource.m_axEntries.push_back(Kovan_PropertyEntry_Make(key.key, Kovan_PropertyVariant::FromInt(key.value)));
    Kovan_PropertySetDesc rifle;
    rifle.m_uSetHash = kRifle;
    rifle.m_axEntries.push_back(Kovan_PropertyEntry_Make(H("ShotsPerSecond"), Kovan_PropertyVariant::FromFloat(8.0f)));
    // A clip of 3 and a reserve of 4 give seven shots in all, and the reserve cannot fill the clip
    // twice. The firing table below depends on both numbers.
    rifle.m_axEntries.push_back(Kovan_PropertyEntry_Make(H("ClipSize"), Kovan_PropertyVariant::FromInt(3)));
    rifle.m_axEntries.push_back(Kovan_PropertyEntry_Make(H("Ammo"), Kovan_PropertyVariant::FromInt(4)));
    std::vector<Kovan_PropertyCategoryDesc> categories;
    Kovan_PropertyCategories_Add(categories, kResourceCategory, resource);
    Kovan_PropertyCategories_Add(categories, kKovanItemsCategory, rifle);
    BH_Test_LoadProperties(categories);
    // The result refers to the set held in the database, so callers must finish with it before
    // clearing or loading again.
    return *Kovan_PropertySet_Find(kResourceCategory, kResource);
  }
};

TEST_F(HumanItemsTest, EachResourceKeyGivesItsItemAndTheGogglesNeedBothKeys) {
  const uint32_t goggleA = kBHGoggleKeys[0], goggleB = kBHGoggleKeys[1];
  // Having the key is enough, whatever its value: a detonator of 0 is still carried. The goggles
  // appear only when both of their keys are there.
  struct Case {
    std::vector<Key> keys;
    std::string carried;
  } cases[] = {
      {{}, "nothing"},
      {{{H("Torch"), 7}}, "torch"},
      {{{H("Detonator"), 0}}, "detonator"},
      {{{goggleA, 1}}, "nothing"},
      {{{goggleB, 2}}, "nothing"},
      {{{goggleA, 1}, {goggleB, 2}}, "night vision"},
      {{{H("Torch"), 7}, {H("Detonator"), 3}, {goggleA, 1}, {goggleB, 2}}, "torch, detonator, night vision"},
  };
  for (const Case& c : cases) {
    BH_ActorInventory inventory;
    BH_HumanItems_Create(inventory, LoadResource(c.keys));
    EXPECT_EQ(BH_HumanItems_Describe(inventory), c.carried) << c.keys.size() << " keys";
    // The next row loads a resource under the same hash, so the one just used is removed first.
    Kovan_PropertyDatabase_Clear();
  }
}

TEST_F(HumanItemsTest, TheItemsKeepTheResourcesValuesAndASecondMakingReplacesTheFirst) {
  BH_ActorInventory inventory;
  BH_HumanItems_Create(inventory, LoadResource({{H("Torch"), 7}, {kBHGoggleKeys[0], 1}, {kBHGoggleKeys[1], 2}}));
  // The second resource has a torch but no goggle keys. The torch is replaced by kind, its value
  // going from 7 to 9, while the goggles made earlier stay, which gives two items and not three.
  BH_HumanItems_Create(inventory, LoadResource({{H("Torch"), 9}}));
  ASSERT_EQ(inventory.GetEquipment().size(), 2u);
  const BH_EquipmentItem* torch = inventory.FindEquipment(BH_HumanItems_TorchKind());
  const BH_EquipmentItem* goggles = inventory.FindEquipment(BH_HumanItems_NightVisionKind());
  ASSERT_NE(torch, nullptr);
  ASSERT_NE(goggles, nullptr);
  EXPECT_EQ(torch->m_aiValues[0], 9);
  EXPECT_EQ(goggles->m_aiValues[0], 1);
  EXPECT_EQ(goggles->m_aiValues[1], 2);
}

TEST_F(HumanItemsTest, TheTorchIsTheOneWhoseKeyTheResourceNames) {
  const Kovan_PropertySet& resource = LoadResource({{H("Torch"), 7}});
  BH_ActorInventory carrying, other, none;
  // The first value of a carried torch is compared with the number under the resource's "Torch"
  // key: 7 matches, 8 does not, even though both are torches.
  carrying.AddEquipment({BH_HumanItems_TorchKind(), {7, 0}});
  other.AddEquipment({BH_HumanItems_TorchKind(), {8, 0}});
  EXPECT_EQ(BH_HumanItems_GetTorch(&carrying, &resource), carrying.FindEquipment(BH_HumanItems_TorchKind()));
  EXPECT_EQ(BH_HumanItems_GetTorch(&other, &resource), nullptr);
  EXPECT_EQ(BH_HumanItems_GetTorch(&none, &resource), nullptr);
  EXPECT_EQ(BH_HumanItems_GetTorch(nullptr, &resource), nullptr);
  EXPECT_EQ(BH_HumanItems_GetTorch(&carrying, nullptr), nullptr);
  // This loads the same hash a second time, so the earlier resource reference is not used from
  // here on.
  const Kovan_PropertySet& without = LoadResource({{H("Detonator"), 7}});
  EXPECT_EQ(BH_HumanItems_GetTorch(&carrying, &without), nullptr);
}

TEST_F(HumanItemsTest, TheWeaponsPropertiesAreTheSelectedWeaponsItemSet) {
  LoadResource({});
  BH_ActorInventory inventory;
  EXPECT_EQ(BH_HumanItems_GetWeaponProperties(nullptr), nullptr);
  EXPECT_EQ(BH_HumanItems_GetWeaponProperties(&inventory), nullptr) << "no weapon";
  // The properties are looked up by the pickup key, which is filled in here by hand through the
  // reference Add returns.
  inventory.Weapons().Add(kRifle).m_uPickupKey = kRifle;
  inventory.Weapons().Add(kPistol).m_uPickupKey = kPistol;
  // Adding a weapon does not select it, so two weapons carried still give no properties.
  EXPECT_EQ(BH_HumanItems_GetWeaponProperties(&inventory), nullptr) << "none selected";
  inventory.Weapons().Select(kRifle, true, 0);
  const Kovan_PropertySet* rifle = BH_HumanItems_GetWeaponProperties(&inventory);
  ASSERT_NE(rifle, nullptr);
  EXPECT_FLOAT_EQ(rifle->GetFloat(H("ShotsPerSecond"), 0.0f), 8.0f);
  inventory.Weapons().Select(kPistol, false, 0);
  EXPECT_EQ(BH_HumanItems_GetWeaponProperties(&inventory), nullptr) << "a weapon without an item set";
}

TEST_F(HumanItemsTest, TheSwapTakesTheNextWeaponRoundTheGroup) {
  // With nothing selected the swap takes the first weapon; after the last it goes round to the
  // first. It answers false when the selection would not change, as with no weapons or a single
  // one already in hand.
  struct Case {
    std::vector<uint32_t> weapons;
    uint32_t current;
    bool swapped;
    uint32_t after;
  } cases[] = {
      {{}, kBHNoItem, false, kBHNoItem},
      {{kRifle}, kRifle, false, kRifle},
      {{kRifle}, kBHNoItem, true, kRifle},
      {{kRifle, kPistol}, kBHNoItem, true, kRifle},
      {{kRifle, kPistol}, kRifle, true, kPistol},
      {{kRifle, kPistol}, kPistol, true, kRifle},
  };
  for (const Case& c : cases) {
    BH_ActorInventory inventory;
    BH_ActorItemGroup& weapons = inventory.Weapons();
    for (const uint32_t weapon : c.weapons) weapons.Add(weapon);
    // Rows that start with nothing in hand pass kBHNoItem here, which leaves the group without a
    // current weapon.
    weapons.Select(c.current, true, 0);
    EXPECT_EQ(BH_HumanItems_SelectNextWeapon(weapons), c.swapped) << c.weapons.size() << " " << c.current;
    EXPECT_EQ(weapons.GetCurrentId(), c.after) << c.weapons.size() << " " << c.current;
  }
}

// A rifle of 3 rounds with 4 in reserve beside a pistol without an item set (which counts
// no rounds); the rifle selected.
class WeaponRoundsTest : public HumanItemsTest {
 protected:
  void SetUp() override {
    // The item sets must be loaded before LoadAmmo, which takes the clip size and the reserve from
    // them.
    LoadResource({});
    m_xInventory.Weapons().Add(kRifle).m_uPickupKey = kRifle;
    m_xInventory.Weapons().Add(kPistol).m_uPickupKey = kPistol;
    // Nothing is selected yet, so the rounds are given to the carried weapons and not just to the
    // one in hand.
    BH_HumanItems_LoadAmmo(m_xInventory);
    m_xInventory.Weapons().Select(kRifle, true, 0);
  }
  // Looks the rifle up anew at each call, so the checks see its state after the latest shot or
  // reload.
  const BH_ActorItem& Rifle() { return *m_xInventory.Weapons().FindItem(kRifle); }
  BH_ActorInventory m_xInventory;
};

TEST_F(WeaponRoundsTest, AWeaponStartsWithAFullClipAndItsReserveOfItsOwnKind) {
  EXPECT_EQ(Rifle().GetClip(), 3);
  EXPECT_EQ(Rifle().GetClipSize(), 3);
  EXPECT_EQ(Rifle().GetAmmoKind(), kRifle) << "without an ammunition type its rounds are its own";
  EXPECT_FLOAT_EQ(m_xInventory.GetAmmo(kRifle), 4.0f);
  // One shot takes the clip to 2, so a second loading that refilled it would show as 3, and a
  // reserve added twice as 8.
  BH_HumanItems_Fire(&m_xInventory);
  BH_HumanItems_LoadAmmo(m_xInventory);
  EXPECT_EQ(Rifle().GetClip(), 2) << "a weapon loaded before keeps its rounds";
  EXPECT_FLOAT_EQ(m_xInventory.GetAmmo(kRifle), 4.0f) << "and its reserve is not added twice";
}

TEST_F(WeaponRoundsTest, FiringSpendsTheClipAndReloadingFillsItFromTheStoreUntilBothAreEmpty) {
  // Each step: fire (true) or reload (false); what it answered; clip and store after it.
  struct Step {
    bool fire;
    // For a shot 1 means fired and 0 a dry clip; for a reload it is the number of rounds moved.
    // With 1 in the clip and 4 in store, a reload moves 2 and leaves 3 and 2. Later an empty clip
    // gets just the 2 that remain.
    int32_t answer;
    int32_t clip;
    float store;
    // Reloading needs both room in the clip and rounds in the store, so it is false at a full clip
    // of 3 and again once the store reaches 0.
    bool canReload;
    // Out of ammunition means clip and store are both empty: 0 in the clip with 2 in store is not
    // enough.
    bool outOfAmmo;
  } steps[] = {
      {true, 1, 2, 4.0f, true, false},   {true, 1, 1, 4.0f, true, false},  {false, 2, 3, 2.0f, false, false},
      {true, 1, 2, 2.0f, true, false},   {true, 1, 1, 2.0f, true, false},  {true, 1, 0, 2.0f, true, false},
      {true, 0, 0, 2.0f, true, false},   {false, 2, 2, 0.0f, false, false}, {false, 0, 2, 0.0f, false, false},
      {true, 1, 1, 0.0f, false, false},  {true, 1, 0, 0.0f, false, true},  {true, 0, 0, 0.0f, false, true},
  };
  // The steps share one inventory and each starts from the state the last one left, so their order
  // matters. The index names the step that failed.
  int32_t index = 0;
  for (const Step& step : steps) {
    const int32_t answer = step.fire ? (BH_HumanItems_Fire(&m_xInventory) ? 1 : 0) : BH_HumanItems_Reload(&m_xInventory);
    EXPECT_EQ(answer, step.answer) << "step " << index;
    EXPECT_EQ(Rifle().GetClip(), step.clip) << "step " << index;
    EXPECT_FLOAT_EQ(m_xInventory.GetAmmo(kRifle), step.store) << "step " << index;
    EXPECT_EQ(BH_HumanItems_CanReload(&m_xInventory), step.canReload) << "step " << index;
    EXPECT_EQ(BH_HumanItems_IsOutOfAmmo(&m_xInventory), step.outOfAmmo) << "step " << index;
    ++index;
  }
}

TEST_F(WeaponRoundsTest, AWeaponThatCountsNoRoundsNeverRunsDryAndNoWeaponNeverFires) {
  // Without an item set there is no clip size to count against, so each of the five shots
  // succeeds, and there is nothing to reload or to run out of.
  m_xInventory.Weapons().Select(kPistol, false, 0);
  for (int32_t shot = 0; shot < 5; ++shot) EXPECT_TRUE(BH_HumanItems_Fire(&m_xInventory));
  EXPECT_FALSE(BH_HumanItems_CanReload(&m_xInventory));
  EXPECT_FALSE(BH_HumanItems_IsOutOfAmmo(&m_xInventory));
  EXPECT_EQ(BH_HumanItems_Reload(&m_xInventory), 0);
  // An inventory without weapons and a null inventory are both accepted and simply do not fire. A
  // null one also reloads 0 rounds and does not count as out of ammunition.
  BH_ActorInventory empty;
  EXPECT_FALSE(BH_HumanItems_Fire(&empty));
  EXPECT_FALSE(BH_HumanItems_Fire(nullptr));
  EXPECT_EQ(BH_HumanItems_Reload(nullptr), 0);
  EXPECT_FALSE(BH_HumanItems_IsOutOfAmmo(nullptr));
}

}  // namespace
