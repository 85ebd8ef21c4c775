// The item's use-state machine, its notices to the holder's other copies, what it takes
// from them, and its checkpoint record.

#include "tests/game/items/BH_ItemsTestSupport.h"

namespace {

using namespace bh_items_test;

// An item that moves through every stage it allows, one a frame.
class StageItem : public BH_Item {
 public:
  // Bit n of the capabilities allows use state n: 9 is bits 0 and 3, inactive and ready only.
  StageItem(BH_ItemGroup* group, uint32_t key, uint32_t capabilities) : BH_Item(group, key, key, "Stage") {
    SetCapabilities(capabilities);
  }
  // Every state entered, in order.
  std::vector<uint32_t> m_auEntered;

 protected:
  void OnStateChanged(uint32_t from, uint32_t to) override {
    BH_Item::OnStateChanged(from, to);
    // The base handles the change first. If that leaves a further change pending, the state is
    // only passed through and is not recorded.
    if (!IsChangePending()) m_auEntered.push_back(to);
  }
  void UpdateClient(BH_ItemHolder&, float) override { Step(); }
  void UpdateServer(BH_ItemHolder&, float) override { Step(); }

 private:
  // Moves the item on by one stage for each update. Inactive, ready and in use fall to the default
  // and stay until the test asks for something.
  void Step() {
    switch (GetUseState()) {
      case kBHUseActivating:
      case kBHUseActivating2:
      case kBHUseReturning:
        AdvanceActivation();
        break;
      case kBHUseLeaving:
        // Leaving ready serves two paths, and the goal tells them apart: toward inactive the item
        // goes on being put away, otherwise it goes on into the use.
        GetGoal() == kBHUseInactive ? AdvanceDeactivation() : AdvanceUse();
        break;
      case kBHUseStarting:
        AdvanceUse();
        break;
      case kBHUseDeactivating:
        AdvanceDeactivation();
        break;
      default:
        break;
    }
  }
};

// Nine bits, one for each of the states 0 to 8.
constexpr uint32_t kAllStates = 0x1FF;
constexpr uint32_t kItemKey = 0x1234;

class BH_ItemUseStatesTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    m_pxInventory = MakeInventory();
    auto group = std::make_unique<BH_ItemGroup>(m_pxInventory.get(), "Weapon");
    m_pxGroup = group.get();
    // Registered under the weapon group's key, so notices carrying that key reach the items made
    // here.
    m_pxInventory->AddGroup(kBHWeaponGroupKey, std::move(group));
  }
  // The item joins the group as it is constructed and the group owns it; the reference ends when
  // the group drops its items.
  StageItem& Make(uint32_t capabilities) { return *new StageItem(m_pxGroup, kItemKey, capabilities); }
  // The use states the item enters while updated `frames` times.
  static std::vector<uint32_t> Run(StageItem& item, int32_t frames) {
    // Each call reports only the states entered during its own updates.
    item.m_auEntered.clear();
    for (int32_t i = 0; i < frames; ++i) item.Update(0.1f);
    return item.m_auEntered;
  }

  std::unique_ptr<BH_Inventory> m_pxInventory;
  BH_ItemGroup* m_pxGroup = nullptr;
};

TEST_F(BH_ItemUseStatesTest, PathsSkipTheStatesAnItemDoesNotAllow) {
  struct Row {
    const char* m_pszCase;
    uint32_t m_uCapabilities;
    std::vector<uint32_t> m_auActivation;
    std::vector<uint32_t> m_auUse;
    std::vector<uint32_t> m_auDeactivation;
  };
  // With 9 the item jumps from 0 to 3 and back, and a use is refused because state 6 is not
  // allowed. With every state the use runs 4, 5, 6 and the way out 4, 8, 0.
  const Row rows[] = {
      {"capabilities 9", 9, {3}, {}, {0}},
      {"every state", kAllStates, {1, 2, 3}, {4, 5, 6}, {4, 8, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.m_pszCase);
    // Each row makes its item under the same key, so the last row's item has to go first.
    m_pxGroup->ClearItems();
    StageItem& item = Make(row.m_uCapabilities);
    ASSERT_TRUE(item.Activate(false, 0));
    EXPECT_EQ(Run(item, 4), row.m_auActivation);
    EXPECT_EQ(item.BeginUse(kBHUseReady, kBHActionFire, 0), !row.m_auUse.empty());
    if (!row.m_auUse.empty()) {
      EXPECT_EQ(Run(item, 4), row.m_auUse);
      EXPECT_EQ(item.GetAction(), kBHActionFire);
      // Called while in use, this sends the item back to ready through 7, 2 and 3, and its action
      // is cleared on the way.
      ASSERT_TRUE(item.Start(kBHUseInUse, false, 0));
      EXPECT_EQ(Run(item, 4), (std::vector<uint32_t>{7, 2, 3}));
      EXPECT_EQ(item.GetAction(), 0u);
    }
    ASSERT_TRUE(item.Deactivate(false, 0));
    EXPECT_EQ(Run(item, 4), row.m_auDeactivation);
  }
}

TEST_F(BH_ItemUseStatesTest, AUseAskedDuringTheActivationIsQueuedAndStartsOnReachingReady) {
  // Inactive, ready and in use: the activation goes straight to ready, with no stage between.
  StageItem& item = Make(1u << 0 | 1u << 3 | 1u << 6);
  ASSERT_TRUE(item.Activate(false, 0));
  ASSERT_TRUE(item.BeginUse(item.GetUseState(), kBHActionReload, 0));
  EXPECT_EQ(item.GetQueuedAction(), kBHActionReload);
  // One update reaches ready and goes straight on into the queued use, so ready is not seen from
  // outside.
  item.Update(0.1f);
  EXPECT_EQ(item.GetUseState(), kBHUseInUse);
  EXPECT_EQ(item.GetAction(), kBHActionReload);
  // Without an activation on its way the same call is refused.
  StageItem& idle = *new StageItem(m_pxGroup, kItemKey + 1, 9);
  EXPECT_FALSE(idle.BeginUse(kBHUseInactive, kBHActionReload, 0));
}

TEST_F(BH_ItemUseStatesTest, RefusedRequestsChangeNothing) {
  StageItem& item = Make(9);
  // State 1 is not among the capabilities 9.
  EXPECT_FALSE(item.RequestState(kBHUseActivating));
  EXPECT_FALSE(item.Stop(kBHUseInactive, false, 0));
  EXPECT_FALSE(item.BeginUse(kBHUseReady, kBHActionFire, 0));
  // A refused call must not leave a goal or a pending change behind in the state word.
  EXPECT_EQ(item.GetStateWord(), 0u);
  EXPECT_TRUE(item.Deactivate(false, 0));  // inactive already
}

TEST_F(BH_ItemUseStatesTest, QuantitiesNeverLeaveZeroToMaximum) {
  StageItem& item = Make(9);
  item.SetQuantities(3.0f, 10.0f);
  // 3 - 5 stops at 0; then 0 + 4 gives 4, and 4 + 20 stops at the maximum of 10. Both calls return
  // the new quantity.
  EXPECT_FLOAT_EQ(item.Consume(5.0f), 0.0f);
  EXPECT_FLOAT_EQ(item.Add(4.0f), 4.0f);
  EXPECT_FLOAT_EQ(item.Add(20.0f), 10.0f);
  EXPECT_TRUE(item.IsFull());
  EXPECT_EQ(item.GetDebugText(), "\"Stage\" - ST 0 UT 0");
}

TEST_F(BH_ItemUseStatesTest, AUseNoticeIsRepeatedWithItsFirstTimeStampUntilTheItemIsInactive) {
  StageItem& item = Make(kAllStates);
  item.Activate(true, 0);
  item.Update(0.0f);
  // The notice carries whole rounds: 17.4 goes out as 17.
  item.SetQuantities(17.4f, 30.0f);
  ASSERT_TRUE(item.BeginUse(kBHUseReady, kBHActionFire, 2));
  ASSERT_EQ(CountSent(kBHMsgItemUseNotice), 1u);
  // Taken as a copy, because later sends add to the list while this one is still compared.
  const SentMessage first = Sent().back();
  EXPECT_EQ(first.m_uDestination, m_xHolder.m_uGuid);
  EXPECT_EQ(first.m_uSource, m_xHolder.m_uGuid);
  BH_ItemNotice notice;
  ASSERT_TRUE(BH_ItemNotice::Decode(first.m_auPayload.data(), 16, &notice));
  EXPECT_EQ(notice, (BH_ItemNotice{kBHWeaponGroupKey, kItemKey, 2, kBHActionFire, 17}));
  EXPECT_GT(item.GetResendTimer(), 0.5f);
  EXPECT_LE(item.GetResendTimer(), 1.0f);
  // Every frame of 0.25 s: the copy goes again once the timer runs out, then each second.
  std::vector<int32_t> resentAt;
  for (int32_t frame = 1; frame <= 12; ++frame) {
    const size_t before = Sent().size();
    item.Update(0.25f);
    if (Sent().size() > before) {
      resentAt.push_back(frame);
      EXPECT_EQ(Sent().back().m_auPayload, first.m_auPayload);
      // The repeat keeps its first time, so a receiver that already took the notice can tell it is
      // not a new one.
      EXPECT_EQ(Sent().back().m_fTime, first.m_fTime);
    }
    // Asked for after the update of frame 6, at 1.5 s, so the item turns inactive in frame 7 and
    // no repeat may come from then on.
    if (frame == 6) item.Deactivate(true, 0);
  }
  ASSERT_FALSE(resentAt.empty());
  // The timer starts at no more than 1 s, which four frames of 0.25 s use up.
  EXPECT_LE(resentAt.front(), 4);
  for (int32_t frame : resentAt) EXPECT_LE(frame, 6);  // nothing once the item is inactive
  EXPECT_EQ(item.GetPendingNotice(), 0u);
}

TEST_F(BH_ItemUseStatesTest, RemoteNoticesDriveTheCopyOfAHolderThisMachineDoesNotControl) {
  m_pxInventory->SetLocal(false);
  StageItem& item = Make(9 | 1u << 6);
  item.Activate(true, 0);
  item.Update(0.0f);
  uint8_t payload[16];
  const BH_ItemNotice use{kBHWeaponGroupKey, kItemKey, 0, kBHActionFire, 12};
  Kovan_Message fresh = MakeNotice(kBHMsgItemUseNotice, use, 5.0f, payload);
  EXPECT_TRUE(m_pxInventory->HandleMessage(fresh));
  // The notice is accepted by the call above, but the item changes state only with its update.
  item.Update(0.0f);
  EXPECT_EQ(item.GetUseState(), kBHUseInUse);
  EXPECT_FLOAT_EQ(item.GetQuantity(), 12.0f);
  // An older copy is handled and changes nothing.
  item.Start(kBHUseInUse, false, 0);
  item.Update(0.0f);
  // Time 4 is older than the 5 already taken. Its quantity of 3 differs from 12, so a notice
  // applied in part would show as well.
  Kovan_Message stale = MakeNotice(kBHMsgItemUseNotice, {kBHWeaponGroupKey, kItemKey, 0, kBHActionFire, 3}, 4.0f,
                                   payload);
  EXPECT_TRUE(m_pxInventory->HandleMessage(stale));
  item.Update(0.0f);
  EXPECT_EQ(item.GetUseState(), kBHUseReady);
  EXPECT_FLOAT_EQ(item.GetQuantity(), 12.0f);
  // A payload under 16 bytes is refused before anything is read.
  const uint32_t refused = BH_ItemMessages_RefusedCount();
  Kovan_Message shortMessage = MakeNotice(kBHMsgItemActionRequest, use, 6.0f, payload);
  // The buffer still has 16 bytes; only the stated length is short, and that is what has to be
  // checked.
  shortMessage.m_uLength = 15;
  EXPECT_FALSE(item.HandleMessage(shortMessage));
  EXPECT_EQ(BH_ItemMessages_RefusedCount(), refused + 1);
}

TEST_F(BH_ItemUseStatesTest, AMachineThatDoesNotControlTheHolderAsksForTheStartWithARequest) {
  // Replacing the inventory destroys the old group with it, so m_pxGroup has to be pointed at a
  // new one before an item is made.
  m_pxInventory = std::make_unique<BH_Inventory>(&m_xHolder, BH_InventorySide::Server);
  auto group = std::make_unique<BH_ItemGroup>(m_pxInventory.get(), "Weapon");
  m_pxGroup = group.get();
  m_pxInventory->AddGroup(kBHWeaponGroupKey, std::move(group));
  StageItem& item = Make(9);
  item.RequestAction(3);
  ASSERT_EQ(CountSent(kBHMsgItemActionRequest), 1u);
  EXPECT_EQ(Sent().back().m_uDestination, kKovanRouteSourceClient);
  // Byte 12 of the payload carries the action asked for.
  EXPECT_EQ(Sent().back().m_auPayload[12], 3);
  // Asking starts nothing here; the item stays as it is after the request goes out.
  EXPECT_EQ(item.GetUseState(), kBHUseInactive);
}

TEST_F(BH_ItemUseStatesTest, TheItemRecordRoundTripsAndAnotherVersionIsNotRead) {
  StageItem& item = Make(9);
  item.SetQuantities(7.0f, 30.0f);
  item.SetOrder(2);
  item.SetAmmoKind(H("RifleRounds"));
  Kovan_BufferStream out;
  item.Write(out);
  EXPECT_EQ(out.Tell(), 28);
  // A key of its own keeps it apart from the first item, which is still in the group.
  StageItem& copy = *new StageItem(m_pxGroup, kItemKey + 1, 9);
  Kovan_BufferStream in(out.GetData(), 28);
  ASSERT_TRUE(copy.Read(in));
  EXPECT_FLOAT_EQ(copy.GetQuantity(), 7.0f);
  EXPECT_EQ(copy.GetOrder(), 2u);
  EXPECT_EQ(copy.GetAmmoKind(), H("RifleRounds"));
  std::vector<uint8_t> other(out.GetData(), out.GetData() + 28);
  // The record opens with its version, so changing the first byte makes it another version.
  other[0] = 1;
  Kovan_BufferStream otherIn(other.data(), other.size());
  StageItem& untouched = *new StageItem(m_pxGroup, kItemKey + 2, 9);
  EXPECT_FALSE(untouched.Read(otherIn));
  // 1 is the quantity a new item starts with, so nothing of the refused record was taken.
  EXPECT_FLOAT_EQ(untouched.GetQuantity(), 1.0f);
}

}  // namespace
