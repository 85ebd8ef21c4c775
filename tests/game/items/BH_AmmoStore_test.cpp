// The ammunition store: its records from the sets derived from "AmmoType", reload plans,
// the caps of adds and removes, untracked and unlimited kinds, pickups and its checkpoint
// record.

#include "game/items/BH_AmmoStore.h"

#include "tests/game/items/BH_ItemsTestSupport.h"

namespace {

using namespace bh_items_test;

// Checks the ammunition store against a small loaded database of kinds. A store takes its records
// from the database as it is constructed, so a test calls LoadKinds before it makes a store or an
// inventory, or leaves the call out to get one that tracks nothing. Quantities then change through
// adds, removes and reloads, where a weapon's clip and the store's record of its kind move
// together. The checkpoint test carries the records to a second store through a byte stream.
class BH_AmmoStoreTest : public ItemsTest {
 protected:
  // A rifle weapon (clip 30) whose rounds are tracked, a pistol kind in between two
  // derived kinds, and a kind with a negative (unlimited) maximum.
  void LoadKinds() {
    Kovan_WeaponDesc rifle;
    rifle.m_sName = "Rifle";
    rifle.m_fClipSize = 30.0f;
    rifle.m_sAmmoType = "RifleRounds";
    // The two numbers of a kind are its starting quantity and its maximum, so RifleRounds begins
    // at 50 of 200. Hollow derives from PistolRounds and not from the root, so a build that looks
    // only at direct children misses it.
    Load({Kovan_ItemSet_AmmoRoot(), Kovan_ItemSet_AmmoKind({"RifleRounds", kKovanAmmoTypeSet, 50.0f, 200.0f}),
          Kovan_ItemSet_AmmoKind({"PistolRounds", kKovanAmmoTypeSet, 12.0f, 60.0f}),
          Kovan_ItemSet_AmmoKind({"Hollow", "PistolRounds", 5.0f, 20.0f}),
          Kovan_ItemSet_AmmoKind({"Rockets", kKovanAmmoTypeSet, 1.0f, -1.0f}), Kovan_ItemSet_Weapon(rifle)});
  }
};

TEST_F(BH_AmmoStoreTest, BuildTakesEveryDerivedSetDepthFirstAndTheFirstRecordOfAKindWins) {
  LoadKinds();
  BH_AmmoStore store;
  // Five ammunition sets are loaded, but the root itself gives no record.
  EXPECT_EQ(store.GetRecordCount(), 4);
  EXPECT_FLOAT_EQ(store.GetQuantity(H("Hollow")), 5.0f);  // reached through the set in between
  EXPECT_FLOAT_EQ(store.GetMaximum(H("PistolRounds")), 60.0f);
  store.RemoveQuantity(10.0f, H("RifleRounds"));
  // 50 - 10 leaves 40; a build that replaced records would put the 50 back.
  store.Build(kBHAmmoTypeSet);  // a second build keeps the records there are
  EXPECT_FLOAT_EQ(store.GetQuantity(H("RifleRounds")), 40.0f);
  // Unlike Build, this starts over from the database, so the rounds removed above come back.
  store.Rebuild();
  EXPECT_FLOAT_EQ(store.GetQuantity(H("RifleRounds")), 50.0f);
}

TEST_F(BH_AmmoStoreTest, ADatabaseWithoutAmmunitionKindsTracksNothing) {
  BH_AmmoStore store;
  EXPECT_EQ(store.GetRecordCount(), 0);
  EXPECT_FLOAT_EQ(store.GetQuantity(H("RifleRounds")), kBHAmmoUntracked);
  EXPECT_FLOAT_EQ(store.GetMaximum(kBHAmmoNoKind), kBHAmmoUntracked);
}

TEST_F(BH_AmmoStoreTest, AddsAndRemovesKeepWithinZeroAndTheMaximumExceptForUnlimitedKinds) {
  LoadKinds();
  BH_AmmoStore store;
  // 50 + 500 stops at the maximum of 200, and the 999 taken next stops at 0.
  store.AddQuantity(500.0f, H("RifleRounds"));
  EXPECT_FLOAT_EQ(store.GetQuantity(H("RifleRounds")), 200.0f);
  store.RemoveQuantity(999.0f, H("RifleRounds"));
  EXPECT_FLOAT_EQ(store.GetQuantity(H("RifleRounds")), 0.0f);
  // An unlimited kind is not set to its negative maximum by an add.
  store.AddQuantity(3.0f, H("Rockets"));
  // The starting 1 plus 3; a plain cap at the maximum would have given -1.
  EXPECT_FLOAT_EQ(store.GetQuantity(H("Rockets")), 4.0f);
  store.ResetQuantity(H("Rockets"));
  EXPECT_FLOAT_EQ(store.GetQuantity(H("Rockets")), 1.0f);
}

TEST_F(BH_AmmoStoreTest, ReloadPlansAndTheirCommits) {
  LoadKinds();
  struct Row {
    const char* m_pszCase;
    float m_fHeld;
    float m_fClip;
    bool m_bInfinite;
    float m_fPlannedClip;
    float m_fPlannedDraw;
  };
  // The Rifle's clip of 30 with 10 in it needs 20. With 5 held the plan is a clip of 15 and a draw
  // of 5; with 50 held it is 30 and 20. Infinite ammunition fills the clip with none held and
  // draws nothing.
  const Row rows[] = {
      {"fewer held than needed", 5.0f, 10.0f, false, 15.0f, 5.0f},
      {"enough held", 50.0f, 10.0f, false, 30.0f, 20.0f},
      {"infinite ammunition", 0.0f, 10.0f, true, 30.0f, 0.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.m_pszCase);
    BH_GameVariables_Get().m_bInfiniteAmmo = row.m_bInfinite;
    BH_Inventory inventory(&m_xHolder, BH_InventorySide::Client);
    BH_AmmoStore& store = inventory.GetAmmo();
    // Empties the starting 50 first, so that the add leaves exactly the row's amount.
    store.RemoveQuantity(1000.0f, H("RifleRounds"));
    store.AddQuantity(row.m_fHeld, H("RifleRounds"));
    BH_WeaponGroup group(&inventory);
    BH_Weapon& weapon = *new BH_Weapon(&group, H("Rifle"));  // the group owns it
    weapon.SetQuantity(row.m_fClip);
    store.PlanReload(weapon);
    EXPECT_FLOAT_EQ(store.GetPendingClip(), row.m_fPlannedClip);
    EXPECT_FLOAT_EQ(store.GetPendingDraw(), row.m_fPlannedDraw);
    // The commit returns the new clip, takes the draw from the store and clears the plan, which
    // then reads -1.
    EXPECT_FLOAT_EQ(store.CommitReload(weapon), row.m_fPlannedClip);
    EXPECT_FLOAT_EQ(store.GetQuantity(H("RifleRounds")), row.m_fHeld - row.m_fPlannedDraw);
    EXPECT_FLOAT_EQ(store.GetPendingClip(), -1.0f);
  }
}

TEST_F(BH_AmmoStoreTest, AnUntrackedKindReloadsFullyWithoutDrawing) {
  BH_Inventory inventory(&m_xHolder, BH_InventorySide::Client);
  BH_WeaponGroup group(&inventory);
  // No set is loaded for this weapon, so its maximum of 12 comes from SetQuantities and there is
  // no record to draw from.
  auto* weapon = new BH_Weapon(&group, H("Unknown"));
  weapon->SetQuantities(0.0f, 12.0f);
  inventory.GetAmmo().CommitReload(*weapon);  // commits plan first
  EXPECT_FLOAT_EQ(weapon->GetQuantity(), 12.0f);
}

TEST_F(BH_AmmoStoreTest, PickupAmountsBySizeMode) {
  LoadKinds();
  struct Row {
    int32_t m_iMode;
    uint32_t m_uFlags;
    float m_fAmount;
  };
  // Each row carries an own amount of 4.5, which counts only with flag value 2: mode 1 gives 22
  // without it and 4.5 with it. Mode 7 is not a known size and gives 0.
  const Row rows[] = {{0, 0, 11.0f}, {1, 0, 22.0f}, {2, 0, 30.0f}, {3, 0, 30.0f}, {7, 0, 0.0f}, {1, 2, 4.5f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.m_iMode);
    const BH_AmmoPickup pickup{H("Rifle"), row.m_iMode, 4.5f, row.m_uFlags};
    EXPECT_FLOAT_EQ(BH_Pickup_GetAmmoAmount(&pickup), row.m_fAmount);
  }
  // For a weapon without a loaded set mode 3 gives 999, where the Rifle gives 30.
  const BH_AmmoPickup unknown{H("NoSuchWeapon"), 3, 0.0f, 0};
  EXPECT_FLOAT_EQ(BH_Pickup_GetAmmoAmount(&unknown), 999.0f);
  EXPECT_FLOAT_EQ(BH_Pickup_GetAmmoAmount(nullptr), 0.0f);
}

TEST_F(BH_AmmoStoreTest, TheRecordRoundTripsAndAWrongVersionOrCountLeavesTheStoreUnchanged) {
  LoadKinds();
  BH_AmmoStore store;
  store.RemoveQuantity(7.0f, H("RifleRounds"));
  Kovan_BufferStream out;
  store.Write(out);
  // With the database cleared, the next store starts empty, so the four records it ends with can
  // only come from the stream.
  Kovan_PropertyDatabase_Clear();
  BH_AmmoStore read;
  Kovan_BufferStream in(out.GetData(), static_cast<size_t>(out.Tell()));
  ASSERT_TRUE(read.Read(in));
  EXPECT_EQ(read.GetRecordCount(), 4);
  EXPECT_FLOAT_EQ(read.GetQuantity(H("RifleRounds")), 43.0f);
  EXPECT_FLOAT_EQ(read.GetMaximum(H("Rockets")), -1.0f);

  std::vector<uint8_t> bytes(out.GetData(), out.GetData() + out.Tell());
  // The record opens with its version, followed at byte 4 by the record count. Each case spoils
  // one of these words in a fresh copy of the good bytes.
  for (auto [offset, word] : {std::pair{0, 2u}, std::pair{4, 1000u}}) {
    SCOPED_TRACE(offset);
    std::vector<uint8_t> broken = bytes;
    std::memcpy(broken.data() + offset, &word, 4);
    Kovan_BufferStream brokenIn(broken.data(), broken.size());
    // The store already holds the good records, so a refused read must not have dropped or altered
    // them.
    EXPECT_FALSE(read.Read(brokenIn));
    EXPECT_EQ(read.GetRecordCount(), 4);
    EXPECT_FLOAT_EQ(read.GetQuantity(H("RifleRounds")), 43.0f);
  }
}

}  // namespace
