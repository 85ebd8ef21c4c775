// Item groups and inventories: switches through the group states, selection and cycling
// rules, notices reaching only their category, loadouts, and the checkpoint records.

#include <algorithm>

#include "tests/game/items/BH_ItemsTestSupport.h"

namespace {

using namespace bh_items_test;

// Runs an inventory filled from a soldier's loadout through switches, cycling, notices and
// checkpoints. A selection only sets the pending item; the updates that follow carry the group
// through its states until the new item is out, so tests alternate requests with updates. The
// checkpoint tests write an inventory, read the bytes into an empty server side one, copy that to
// a client side one and compare what it writes. The message tests hand notices straight to the
// inventory and look at which item moved or what was passed on.
class BH_ItemGroupsTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    Kovan_WeaponDesc rifle, pistol, shotgun;
    rifle.m_sName = "Rifle";
    rifle.m_fClipSize = 30.0f;
    rifle.m_sAmmoType = "RifleRounds";
    pistol.m_sName = "Pistol";
    pistol.m_fClipSize = 12.0f;
    shotgun.m_sName = "Shotgun";
    shotgun.m_fClipSize = 8.0f;
    Kovan_PropertySetDesc grenade;
    grenade.m_uSetHash = H("Frag");
    Kovan_PropertySetDesc soldier;
    soldier.m_uSetHash = H("Soldier");
    // The gap in the middle keeps the Rifle at slot 2, so a test can tell a slot index from a
    // count of the weapons made.
    Kovan_ItemSet_AddLoadout(soldier, "Weapon", {"Pistol", "", "Rifle"});
    Kovan_ItemSet_AddLoadout(soldier, "Explosive", {"Frag"});
    Load({Kovan_ItemSet_AmmoRoot(), Kovan_ItemSet_AmmoKind({"RifleRounds", kKovanAmmoTypeSet, 90.0f, 300.0f}),
          Kovan_ItemSet_Weapon(rifle), Kovan_ItemSet_Weapon(pistol), Kovan_ItemSet_Weapon(shotgun), grenade, soldier});
    // Made after the load, because its ammunition store takes its kinds from the database when it
    // is constructed.
    m_pxInventory = MakeInventory();
  }
  BH_WeaponGroup& Weapons() { return *m_pxInventory->GetWeaponGroup(); }
  // Dereferences the lookup directly, so the Soldier set must be loaded by then.
  void Fill() { m_pxInventory->FillFromLoadout(*Kovan_PropertySet_Find(kKovanItemsCategoryHash, H("Soldier"))); }
  // The group states seen over `frames` updates.
  std::vector<uint32_t> Run(BH_ItemGroup& group, int32_t frames) {
    std::vector<uint32_t> states;
    for (int32_t i = 0; i < frames; ++i) {
      m_pxInventory->Update(0.1f);
      // Drops only repeats in a row: 1, 1, 2, 3, 3 is returned as 1, 2, 3. The state before the
      // first update is not part of the list.
      if (states.empty() || states.back() != group.GetState()) states.push_back(group.GetState());
    }
    return states;
  }

  std::unique_ptr<BH_Inventory> m_pxInventory;
};

TEST_F(BH_ItemGroupsTest, TheLoadoutSkipsValueZeroAndSelectsItsFirstWeapon) {
  Fill();
  // Three slots make two weapons; the empty one keeps its place in the loadout table.
  EXPECT_EQ(Weapons().GetItemCount(), 2);
  EXPECT_EQ(Weapons().GetDefaultItem(), H("Pistol"));
  EXPECT_EQ(Weapons().GetLoadoutKey(0), H("Pistol"));
  EXPECT_EQ(Weapons().GetLoadoutKey(1), 0u);
  EXPECT_EQ(Weapons().GetLoadoutKey(2), H("Rifle"));
  // The order is the slot number, so the Rifle has 2 although it is the second weapon made.
  EXPECT_EQ(Weapons().FindItem(H("Rifle"))->GetOrder(), 2u);
  // The explosive group makes a thrown explosive of its loadout's definition.
  ASSERT_NE(m_pxInventory->GetExplosiveGroup(), nullptr);
  ASSERT_EQ(m_pxInventory->GetExplosiveGroup()->GetItemCount(), 1);
  EXPECT_EQ(m_pxInventory->GetExplosiveGroup()->FindItem(H("Frag"))->GetKind(), kBHItemExplosiveSingle);
  Run(Weapons(), 3);
  EXPECT_EQ(m_pxInventory->GetSelectedItemKey(kBHWeaponGroupKey), H("Pistol"));
  EXPECT_EQ(m_pxInventory->GetSelectedWeapon()->GetUseState(), kBHUseReady);
  // The holder is told once of the weapon brought out, and not of the Rifle that stayed put away.
  EXPECT_EQ(m_xHolder.m_auOut, (std::vector<uint32_t>{H("Pistol")}));
  EXPECT_FLOAT_EQ(m_pxInventory->GetSelectedWeapon()->GetQuantity(), 12.0f);
}

TEST_F(BH_ItemGroupsTest, ASwitchPassesTheGroupStatesAndStraightToBringingOutWithNothingOut) {
  Fill();
  // State 3 brings an item out and 4 is out. With nothing to put away 1 and 2 are skipped; the
  // switch from Pistol to Rifle below passes all four.
  EXPECT_EQ(Run(Weapons(), 4), (std::vector<uint32_t>{3, 4}));  // nothing was out
  EXPECT_TRUE(Weapons().Select(H("Rifle"), false, false));
  EXPECT_EQ(Run(Weapons(), 8), (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(Weapons().GetSelected(), H("Rifle"));
  EXPECT_EQ(Weapons().FindItem(H("Pistol"))->GetUseState(), kBHUseInactive);
  EXPECT_EQ(Weapons().GetSelectedItem()->GetUseState(), kBHUseReady);
  // Follows the selection to the Rifle's slot, 2, and not to its place among the two weapons.
  EXPECT_EQ(Weapons().GetLoadoutIndex(), 2);
}

TEST_F(BH_ItemGroupsTest, SelectingTheSelectedItemChangesNothingAndASecondSwitchWaits) {
  Fill();
  Run(Weapons(), 3);
  // Reports success without starting a switch, so no pending item is left behind.
  EXPECT_TRUE(Weapons().Select(H("Pistol"), false, false));
  EXPECT_EQ(Weapons().GetPending(), 0u);
  ASSERT_TRUE(Weapons().Select(H("Rifle"), false, false));
  EXPECT_TRUE(Weapons().Select(H("Rifle"), false, false));  // the running switch's own item
  EXPECT_FALSE(Weapons().Select(H("Pistol"), false, false));
  // Asking for an immediate switch does not break into the one already running either.
  EXPECT_FALSE(Weapons().Select(H("Pistol"), true, false));
  EXPECT_EQ(Weapons().GetPending(), H("Rifle"));
}

TEST_F(BH_ItemGroupsTest, AnImmediateSwitchPutsTheOldItemAwayAndTheNewOneOutAtOnce) {
  Fill();
  Run(Weapons(), 3);
  ASSERT_TRUE(Weapons().Select(H("Rifle"), true, false));
  // An update of no time at all is enough: an immediate switch does not wait for the stages in
  // between.
  m_pxInventory->Update(0.0f);
  EXPECT_EQ(Weapons().GetState(), kBHGroupOut);
  // The group remembers the item it left; an emptied weapon can later give way to it.
  EXPECT_EQ(Weapons().GetPrevious(), H("Pistol"));
  EXPECT_EQ(Weapons().FindItem(H("Pistol"))->GetUseState(), kBHUseInactive);
  EXPECT_EQ(Weapons().GetSelectedItem()->GetUseState(), kBHUseReady);
}

TEST_F(BH_ItemGroupsTest, CyclingWrapsToTheFirstSelectableItemAndStopsBeforeTheSelectedOne) {
  Fill();
  auto* shotgun = Weapons().CreateItem(H("Shotgun"), 0.0f, 1);
  // Puts the Shotgun between Pistol (0) and Rifle (2), so the cycle runs Pistol, Shotgun, Rifle.
  shotgun->SetOrder(1);
  // Makes empty items unselectable, which the last row and the checks after the loop depend on.
  Weapons().SetKeepEmptySelectable(false);
  Run(Weapons(), 3);
  struct Row {
    const char* m_pszCase;
    uint32_t m_uFrom;
    bool m_bWrap;
    bool m_bEmptyShotgun;
    uint32_t m_uNext;
    uint32_t m_uPrevious;
  };
  // Going back from the Pistol wraps to the Rifle. Without wrapping there is nothing after the
  // Rifle, and the answer is key 0. With the Shotgun empty both directions from the Pistol end at
  // the Rifle.
  const Row rows[] = {
      {"from the first", H("Pistol"), true, false, H("Shotgun"), H("Rifle")},
      {"from the last, wrapping", H("Rifle"), true, false, H("Pistol"), H("Shotgun")},
      {"from the last, not wrapping", H("Rifle"), false, false, 0, H("Shotgun")},
      {"an empty item is passed over", H("Pistol"), true, true, H("Rifle"), H("Rifle")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.m_pszCase);
    // The row's start also has to be the selected item, since a wrapping search ends before that
    // one.
    Weapons().Select(row.m_uFrom, true, true);
    m_pxInventory->Update(0.0f);
    shotgun->SetQuantity(row.m_bEmptyShotgun ? 0.0f : 8.0f);
    EXPECT_EQ(Weapons().Next(row.m_uFrom, row.m_bWrap, false), row.m_uNext);
    EXPECT_EQ(Weapons().Previous(row.m_uFrom, row.m_bWrap, false), row.m_uPrevious);
  }
  // With every other item empty the wrap ends before the selected item: nothing to change to.
  Weapons().FindItem(H("Rifle"))->SetQuantity(0.0f);
  // The last row left the Pistol selected and the Shotgun empty, so emptying the Rifle leaves no
  // other candidate.
  EXPECT_EQ(Weapons().Next(H("Pistol"), true, false), 0u);
  EXPECT_FALSE(Weapons().SelectNext(true));
  EXPECT_EQ(Weapons().GetPending(), 0u);
}

TEST_F(BH_ItemGroupsTest, AnEmptyWeaponThatSwitchesBackGivesWayToThePreviousOne) {
  Fill();
  Weapons().SetKeepEmptySelectable(false);
  Run(Weapons(), 3);
  // Leaving the Pistol here is what makes it the previous item the group falls back to.
  Weapons().Select(H("Rifle"), true, false);
  m_pxInventory->Update(0.0f);
  BH_Item* rifle = Weapons().GetSelectedItem();
  // With this flag value the weapon gives way once it is empty. No Select call follows: the
  // updates start the switch by themselves.
  rifle->SetSwitchFlags(1);
  rifle->SetQuantity(0.0f);
  Run(Weapons(), 8);
  EXPECT_EQ(Weapons().GetSelected(), H("Pistol"));
}

TEST_F(BH_ItemGroupsTest, StartNoticesForOneCategoryNeverReachAnother) {
  Fill();
  // The notices stand for a player controlled elsewhere, so this machine must not count as the one
  // in control.
  m_pxInventory->SetLocal(false);
  m_pxInventory->Update(0.0f);
  // A "Weapon" item keyed like an item of the explosive group.
  auto* decoy = new BH_Weapon(m_pxInventory->GetExplosiveGroup(), H("Rifle"));
  ASSERT_EQ(decoy->GetKey(), H("Rifle"));
  uint8_t payload[16];
  Kovan_Message message = MakeNotice(kBHMsgItemStartNotice, {kBHWeaponGroupKey, H("Rifle"), 0, 0, 30}, 1.0f, payload);
  EXPECT_TRUE(m_pxInventory->HandleMessage(message));
  m_pxInventory->Update(0.0f);
  EXPECT_NE(Weapons().FindItem(H("Rifle"))->GetUseState(), kBHUseInactive);
  EXPECT_EQ(decoy->GetUseState(), kBHUseInactive);
  // No group has the key 0x5555, so the notice finds no taker and is reported as not handled.
  Kovan_Message elsewhere = MakeNotice(kBHMsgItemStartNotice, {0x5555, H("Rifle"), 0, 0, 30}, 2.0f, payload);
  EXPECT_FALSE(m_pxInventory->HandleMessage(elsewhere));
}

TEST_F(BH_ItemGroupsTest, TheCheckpointIsWrittenReadOnTheServerSideAndCopiedToTheClientByteForByte) {
  Fill();
  m_pxInventory->Update(0.0f);
  Weapons().FindItem(H("Rifle"))->SetQuantity(9.0f);
  // 90 - 40 leaves 50, which differs from the starting amount and so shows whether the record was
  // really read.
  m_pxInventory->GetAmmo().RemoveQuantity(40.0f, H("RifleRounds"));
  BH_GameFlow_GetOutcome().m_bCheckpointSaving = true;
  BH_GameFlow_GetOutcome().m_bRestoreCheckpoint = true;
  Kovan_BufferStream written;
  m_pxInventory->Write(written);
  const std::vector<uint8_t> bytes(written.GetData(), written.GetData() + written.Tell());

  // Starts without a fill, so the groups, items and amounts found below come from the record.
  BH_Inventory server(&m_xHolder, BH_InventorySide::Server);
  Kovan_BufferStream in(bytes.data(), bytes.size());
  ASSERT_TRUE(server.Read(in));
  // The read must end exactly at the last byte; stopping short would mean a part of the record was
  // passed over.
  EXPECT_EQ(in.Tell(), static_cast<int64_t>(bytes.size()));
  EXPECT_FLOAT_EQ(server.FindItem(H("Rifle"))->GetQuantity(), 9.0f);
  EXPECT_FLOAT_EQ(server.GetAmmo().GetQuantity(H("RifleRounds")), 50.0f);
  BH_Inventory client(&m_xHolder, BH_InventorySide::Client);
  server.CopyTo(client);
  Kovan_BufferStream copied;
  client.Write(copied);
  // Comparing bytes also covers fields no check above names: one lost in the read or the copy
  // changes the output.
  EXPECT_EQ(std::vector<uint8_t>(copied.GetData(), copied.GetData() + copied.Tell()), bytes);

  // Without the session's saving flag only the version goes out.
  BH_GameFlow_GetOutcome().m_bCheckpointSaving = false;
  Kovan_BufferStream versionOnly;
  client.Write(versionOnly);
  EXPECT_EQ(versionOnly.Tell(), 4);
}

TEST_F(BH_ItemGroupsTest, CutRecordsStopTheReadWithoutReadingPastTheirEnd) {
  Fill();
  BH_GameFlow_GetOutcome().m_bCheckpointSaving = true;
  BH_GameFlow_GetOutcome().m_bRestoreCheckpoint = true;
  Kovan_BufferStream written;
  m_pxInventory->Write(written);
  const std::vector<uint8_t> bytes(written.GetData(), written.GetData() + written.Tell());
  // Tries every length from 0 to one byte short of the whole. Each cut gets a new inventory, so
  // nothing taken from an earlier partial read can help a later one.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    BH_Inventory server(&m_xHolder, BH_InventorySide::Server);
    Kovan_BufferStream in(bytes.data(), cut);
    EXPECT_FALSE(server.Read(in));
  }
}

TEST_F(BH_ItemGroupsTest, AnOlderWeaponGroupRecordKeepsThreeOfItsFourPairs) {
  Fill();
  BH_GameFlow_GetOutcome().m_bCheckpointSaving = true;
  // The base record of the filled group, then version 1's tail.
  Kovan_BufferStream base;
  // A second weapon group on the same inventory; it supplies the bytes for the base record and is
  // not the one read into.
  BH_WeaponGroup source(m_pxInventory.get());
  source.CreateItem(H("Pistol"), 0.0f, 0);
  source.CreateItem(H("Rifle"), 0.0f, 2);
  source.Write(base);  // version 2 first, then the base record
  Kovan_ByteWriter record;
  record.U32(1);
  // Leaves out the 4-byte version in front and the last 28 bytes, which are version 2's tail: a
  // 4-byte index and three pairs of 8 bytes. What stays is the base record with the two items.
  record.Raw(Kovan_Bytes(base.GetData() + 4, base.GetData() + base.Tell() - 4 - 24));
  // The index 3 is past a table of three slots; it reads back as 2, the last one.
  record.U32(3);
  // The fourth pair names slot 0 again with another key. If it were taken, it would replace the
  // Rifle there, and the check on slot 0 would fail.
  for (auto [index, key] : {std::pair{0u, H("Rifle")}, std::pair{1u, H("Pistol")}, std::pair{2u, 0u},
                            std::pair{0u, H("Shotgun")}})
    record.U32(index).U32(key);
  BH_WeaponGroup read(m_pxInventory.get());
  Kovan_BufferStream in(record.Bytes().data(), record.Size());
  ASSERT_TRUE(read.Read(in));
  EXPECT_EQ(read.GetLoadoutIndex(), 2);
  EXPECT_EQ(read.GetLoadoutKey(0), H("Rifle"));  // the fourth pair is not part of the table
  EXPECT_EQ(read.GetLoadoutKey(1), H("Pistol"));
  EXPECT_EQ(read.GetLoadoutKey(2), 0u);
  // The Rifle was created with 2, but the table pairs it with slot 0, and the weapon follows the
  // table.
  EXPECT_EQ(static_cast<BH_Weapon*>(read.FindItem(H("Rifle")))->GetLoadoutIndex(), 0);
  // The Shotgun appears only in the table, and a table entry does not make an item.
  EXPECT_EQ(read.GetItemCount(), 2);
}

}  // namespace

namespace {

using namespace bh_items_test;

TEST_F(BH_ItemGroupsTest, TheToolsRecordReadsAsTheGameWroteIt) {
  Kovan_InventoryRecordDesc desc;
  Kovan_ItemGroupRecordDesc weapons;
  weapons.m_uSelected = H("Rifle");
  // The quantities, 6 of 12 and 21 of 30, are below their maximum, so a weapon refilled on reading
  // would not pass for one read correctly.
  weapons.m_axItems = {{H("Pistol"), 0, H("Pistol"), "Weapon", 999, 0, 0, 6.0f, 12.0f},
                       {H("Rifle"), 0, H("Rifle"), "Weapon", 999, 2, H("RifleRounds"), 21.0f, 30.0f}};
  // The game writes a group's items in key order.
  std::sort(weapons.m_axItems.begin(), weapons.m_axItems.end(),
            [](const Kovan_ItemRecordDesc& a, const Kovan_ItemRecordDesc& b) { return a.m_uKey < b.m_uKey; });
  weapons.m_uLoadoutIndex = 2;
  weapons.m_axLoadout = {{0, H("Pistol")}, {1, 0}, {2, H("Rifle")}};
  Kovan_ItemGroupRecordDesc explosives;
  explosives.m_uKey = kKovanExplosiveGroupKey;
  // The explosive group goes first because the bytes are compared in place at the end, so the
  // groups must stand in the order the inventory writes them.
  desc.m_axGroups = {explosives, weapons};
  // 33 differs from the 90 the database starts this kind with, so the check below shows the record
  // winning.
  desc.m_axAmmo = {{H("RifleRounds"), 33.0f, 300.0f}};
  const Kovan_Bytes bytes = Kovan_InventoryRecord_Write(desc);
  BH_GameFlow_GetOutcome().m_bRestoreCheckpoint = true;
  BH_GameFlow_GetOutcome().m_bCheckpointSaving = true;
  BH_Inventory server(&m_xHolder, BH_InventorySide::Server);
  Kovan_BufferStream in(bytes.data(), bytes.size());
  ASSERT_TRUE(server.Read(in));
  EXPECT_EQ(server.GetSelectedItemKey(kBHWeaponGroupKey), H("Rifle"));
  EXPECT_FLOAT_EQ(server.FindItem(H("Rifle"))->GetQuantity(), 21.0f);
  EXPECT_EQ(server.GetWeaponGroup()->GetLoadoutIndex(), 2);
  EXPECT_FLOAT_EQ(server.GetAmmo().GetQuantity(H("RifleRounds")), 33.0f);
  BH_Inventory client(&m_xHolder, BH_InventorySide::Client);
  server.CopyTo(client);
  Kovan_BufferStream out;
  client.Write(out);
  const Kovan_Bytes copied(out.GetData(), out.GetData() + out.Tell());
  // Stops on a size difference, so the loop cannot index past the shorter buffer; the loop itself
  // names the offset of each byte that differs.
  ASSERT_EQ(copied.size(), bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(copied[i], bytes[i]) << "at " << i;
}

}  // namespace

namespace {

using namespace bh_items_test;

// On a networked host: notices only from the controlling player's machine, passed on to
// the other machines after the check; requests never from a client.
TEST_F(BH_ItemGroupsTest, TheHostTakesNoticesOnlyFromTheControllingMachineAndPassesThemOn) {
  Kovan_NetSessionSettings settings;
  settings.m_bNetworked = true;
  settings.m_pfnServerHandler = [](Kovan_Message*) { return false; };
  ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  ASSERT_TRUE(Kovan_Net_IsHost());
  // Only machine 2 passes as the one controlling player 1000; this is what separates the first two
  // rows.
  BH_ItemMessages_SetPlayerQuery([](int32_t machine, uint32_t player) { return machine == 2 && player == 1000; });
  BH_Inventory server(&m_xHolder, BH_InventorySide::Server);
  server.FillFromLoadout(*Kovan_PropertySet_Find(kKovanItemsCategoryHash, H("Soldier")));
  server.Update(0.0f);
  // Drops what the fill and the first update may have sent, so the counts below cover the rows
  // alone.
  Sent().clear();
  struct Row {
    const char* m_pszCase;
    uint16_t m_uId;
    int32_t m_iMachine;
    bool m_bHandled;
    size_t m_uRelayed;
  };
  // The request is refused even from machine 2: being the controlling client lets it give notices,
  // not make requests.
  const Row rows[] = {
      {"a start from another client", kBHMsgItemStartNotice, 3, false, 0},
      {"a start from the controlling client", kBHMsgItemStartNotice, 2, true, 1},
      {"a request from the controlling client", kBHMsgItemActionRequest, 2, false, 0},
  };
  float time = 1.0f;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.m_pszCase);
    Sent().clear();
    const uint32_t refused = BH_ItemMessages_RefusedCount();
    uint8_t payload[16];
    // The time grows with each row, so a notice is not passed over as older than the one before
    // it.
    Kovan_Message message = MakeNotice(row.m_uId, {kBHWeaponGroupKey, H("Pistol"), 0, 0, 5}, time += 1.0f, payload);
    message.m_iSenderMachine = row.m_iMachine;
    EXPECT_EQ(server.HandleMessage(message), row.m_bHandled);
    // A message that is not handled must also raise the refused count by one, and a handled one
    // must leave it alone.
    EXPECT_EQ(BH_ItemMessages_RefusedCount(), refused + (row.m_bHandled ? 0 : 1));
    // Has to hold before the last sent message is looked at, since the list may be empty.
    ASSERT_EQ(Sent().size(), row.m_uRelayed);
    if (row.m_uRelayed != 0) {
      // The copy goes out under the holder's own id, routed to the other machines.
      EXPECT_EQ(Sent().back().m_uDestination, kKovanRouteSourceClient);
      EXPECT_EQ(Sent().back().m_uSource, m_xHolder.m_uGuid);
    }
  }
  Kovan_Net_SessionEnd();
}

}  // namespace

namespace {

using namespace bh_items_test;

// An item that counts the frames it is stepped.
class CountingItem : public BH_Item {
 public:
  CountingItem(BH_ItemGroup* group, uint32_t key) : BH_Item(group, key, key, "Explosive") {}
  // Both update hooks add to this one count, so an item stepped on both sides in a frame would
  // reach 20 in ten frames.
  int32_t m_iSteps = 0;

 protected:
  void UpdateClient(BH_ItemHolder&, float) override { ++m_iSteps; }
  void UpdateServer(BH_ItemHolder&, float) override { ++m_iSteps; }
};

TEST_F(BH_ItemGroupsTest, EveryGroupStepsItsItemsOnceAFrame) {
  Fill();
  auto* grenade = new CountingItem(m_pxInventory->GetExplosiveGroup(), H("Smoke"));
  // Never selected: the permanent group keeps its items out and steps them without a switch.
  auto* torch = new CountingItem(&m_pxInventory->GetPermanentGroup(), H("Torch"));
  for (int32_t frame = 0; frame < 10; ++frame) m_pxInventory->Update(0.1f);
  // Exactly 10 rules out both a skipped frame and a second step within one.
  EXPECT_EQ(grenade->m_iSteps, 10);
  EXPECT_EQ(torch->m_iSteps, 10);
  // The permanently active group brought its item out as it took it.
  EXPECT_EQ(torch->GetUseState(), kBHUseReady);
  // The group stays in its own state and does not pass through those of a switch.
  EXPECT_EQ(m_pxInventory->GetPermanentGroup().GetState(), kBHGroupPermanent);
}

}  // namespace
