// A server human takes pickups: the one it asks for (0x80B8) while it is in reach, and
// each frame the ammunition at its feet. Taking tells its twin (0x80B7), marks the pickup
// taken and fills the human's own inventory.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "game/characters/BH_ActorPickups.h"
#include "game/objects/BH_Pickup.h"
#include "game/player/BH_UseTargets.h"
#include "tests/game/BH_HumanTestSupport.h"
#include "tools/chunks/Kovan_GamePropertyWriter.h"
#include "tools/chunks/Kovan_GameRecordWriter.h"

namespace {

// Pickups are laid about a human, a request is sent or a frame run, and three results must agree:
// the pickup's taken mark, the amount in the inventory and the messages its twin got. A pickup
// carries only an item hash; the sets loaded in SetUp tie that hash to the radius and to the kind
// or weapon the inventory is asked for. They have to be loaded before a test lays anything, and
// kUndefinedItem has no set on purpose.
constexpr uint32_t kHuman = 104920, kPickup = 104921, kOtherPickup = 104922;
constexpr uint32_t kAmmoItem = 0x5A0E0001, kAmmoKind = 0x5A0E0002;
constexpr uint32_t kWeaponItem = 0x5A0E0003, kWeapon = 0x5A0E0004, kUndefinedItem = 0x5A0E0005;
constexpr float kRadius = 1.2f;

class ActorCollectTest : public BH_HumanTest {
 protected:
  void SetUp() override {
    BH_HumanTest::SetUp();
    // Both items' sets in the one pickup category.
    Kovan_PropertyCategoryDesc items = Kovan_GameProperties_ReachablePickup(kAmmoItem, 2, kAmmoKind, kRadius);
    items.m_axSets.push_back(Kovan_GameProperties_ReachablePickup(kWeaponItem, 0, kWeapon, kRadius).m_axSets[0]);
    BH_Test_LoadProperties({items});
  }
  // A respawning pickup of 30 lying at `at`.
  static BH_Pickup* Lay(uint32_t guid, uint32_t item, const Kovan_Vector3& at) {
    Kovan_PickupRecordDesc record;
    record.m_xServer.m_xPhysics.m_xPosition = at;
    record.m_uItemHash = item;
    record.m_iAmount = 30;
    record.m_fRespawnDelay = 20.0f;
    record.m_uFlags = kBHPickupRespawns;
    BH_Pickup* pickup = Make<BH_Pickup>(guid, Kovan_PickupRecord_Write(record));
    pickup->StoreRestTransform();
    return pickup;
  }
  // The body of a request is the pickup's guid as four little-endian bytes.
  static Kovan_Bytes Guid(uint32_t guid) {
    Kovan_Bytes bytes(4);
    Kovan_StoreLittleEndian32(guid, bytes.data());
    return bytes;
  }
};

TEST_F(ActorCollectTest, ARequestTakesThePickupOnlyWhileItIsInReach) {
  struct Case {
    const char* name;
    Kovan_Vector3 at;
    uint32_t item;
    Kovan_Bytes request;
    bool taken;
  };
  // Each refused row changes one thing from a row that is taken. The pickup 2 above is farther
  // than the 1.2 radius yet is taken, so the radius does not apply to height, which has its own
  // limit of 2. The other guid belongs to no pickup laid in this test.
  const Case cases[] = {
      {"at its feet", {0.5f, 0.0f, 0.0f}, kAmmoItem, Guid(kPickup), true},
      // The radius is a distance: 1.1 away is inside 1.2 even though 1.1 squared is over 1.2.
      {"just inside the radius", {1.1f, 0.0f, 0.0f}, kAmmoItem, Guid(kPickup), true},
      {"beyond the radius", {1.3f, 0.0f, 0.0f}, kAmmoItem, Guid(kPickup), false},
      {"2 above (the height limit holds it)", {0.0f, -2.0f, 0.0f}, kAmmoItem, Guid(kPickup), true},
      {"2.01 above", {0.0f, -2.01f, 0.0f}, kAmmoItem, Guid(kPickup), false},
      {"an item without a definition", {0.5f, 0.0f, 0.0f}, kUndefinedItem, Guid(kPickup), false},
      {"another guid than the pickup's", {0.5f, 0.0f, 0.0f}, kAmmoItem, Guid(kOtherPickup), false},
      {"a request of 3 bytes", {0.5f, 0.0f, 0.0f}, kAmmoItem, Kovan_Bytes(3, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BH_TestHuman* human = Place(kHuman, Record());
    BH_Pickup* pickup = Lay(kPickup, c.item, c.at);
    // Delivery is asserted for the refused rows too: a request may arrive and still take nothing.
    ASSERT_TRUE(Send(kBHMsgCollectPickup, kHuman, kHuman, 0x8033, c.request));
    EXPECT_EQ(pickup->IsTaken(), c.taken);
    EXPECT_EQ(human->GetInventory()->GetAmmo(kAmmoKind), c.taken ? 30.0f : 0.0f);
    const std::vector<std::vector<uint8_t>> told = TwinGot(kBHMsgPickupCollected);
    ASSERT_EQ(told.size(), c.taken ? 1u : 0u);
    if (c.taken) {
      BH_PickupCollected collected;
      ASSERT_TRUE(BH_PickupCollected::Decode(told[0].data(), static_cast<uint32_t>(told[0].size()), &collected));
      EXPECT_EQ(collected.m_uPickup, kPickup);
      EXPECT_EQ(collected.m_uItemHash, kAmmoItem);
      EXPECT_EQ(collected.m_iAmount, 30);
      EXPECT_FALSE(collected.m_bDropped);
      // A taken pickup is out of reach until it respawns.
      ASSERT_TRUE(Send(kBHMsgCollectPickup, kHuman, kHuman, 0x8033, c.request));
      // The count covers all messages since the row began, so staying at 1 means the second
      // request sent none.
      EXPECT_EQ(TwinGot(kBHMsgPickupCollected).size(), 1u);
    }
    // The next row uses the same guids again, so this row's human and pickup have to go first.
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(ActorCollectTest, EachFrameAHumanTakesTheAmmunitionAtItsFeetButLeavesWeaponsToBeAskedFor) {
  BH_TestHuman* human = Place(kHuman, Record());
  // The weapon lies nearer than the ammunition, 0.2 against 0.4, so distance cannot be why the
  // frame leaves it.
  BH_Pickup* weapon = Lay(kOtherPickup, kWeaponItem, {0.2f, 0.0f, 0.0f});
  BH_Pickup* ammunition = Lay(kPickup, kAmmoItem, {0.4f, 0.0f, 0.0f});
  Frames(1);
  EXPECT_TRUE(ammunition->IsTaken());
  EXPECT_FALSE(weapon->IsTaken());
  EXPECT_EQ(human->GetInventory()->GetAmmo(kAmmoKind), 30.0f);
  // Asked for, the weapon joins the human's weapons, selected in place of the one it held.
  BH_ActorItemGroup& weapons = human->GetInventory()->Weapons();
  // A weapon has to be held first, or there would be nothing for the new one to replace.
  weapons.Add(7);
  weapons.Select(7, false, 0);
  ASSERT_TRUE(Send(kBHMsgCollectPickup, kHuman, kHuman, 0x8033, Guid(kOtherPickup)));
  EXPECT_TRUE(weapon->IsTaken());
  // The replaced weapon stays in the group, marked dropped, and can still be found by its id.
  EXPECT_TRUE(weapons.FindItem(7)->m_bDropped);
  EXPECT_EQ(weapons.GetCurrentId(), kWeapon);
  EXPECT_EQ(weapons.FindItem(kWeapon)->m_fAmount, 30.0f);
  // One message for the ammunition taken by the frame and one for the weapon asked for.
  EXPECT_EQ(TwinGot(kBHMsgPickupCollected).size(), 2u);
}

TEST(PickupCollectedRecord, ReadsBackWhatItWritesAndRefusesAShortOne) {
  // A negative amount shows that the sign survives the trip through unsigned bytes.
  BH_PickupCollected written{104921, 0x5A0E0001, -4, true};
  uint8_t bytes[kBHPickupCollectedBytes];
  written.Encode(bytes);
  // The amount fills bytes 8 to 11 after the two four-byte ids, and the dropped mark follows at
  // byte 12.
  EXPECT_EQ(Kovan_LoadLittleEndian32(bytes + 8), static_cast<uint32_t>(-4));
  EXPECT_EQ(bytes[12], 1);
  BH_PickupCollected read;
  ASSERT_TRUE(BH_PickupCollected::Decode(bytes, kBHPickupCollectedBytes, &read));
  EXPECT_EQ(read.m_uPickup, written.m_uPickup);
  EXPECT_EQ(read.m_uItemHash, written.m_uItemHash);
  EXPECT_EQ(read.m_iAmount, -4);
  EXPECT_TRUE(read.m_bDropped);
  BH_PickupCollected untouched;
  EXPECT_FALSE(BH_PickupCollected::Decode(bytes, kBHPickupCollectedBytes - 1, &untouched));
  // A refused decode must leave its output alone, so the pickup id is still the 999 of a record
  // nobody has filled.
  EXPECT_EQ(untouched.m_uPickup, 999u);
}

}  // namespace
