// Facing point sets and value markers: a set's count of 20 keeps 16, starting and
// stopping pass enable and disable to the members in order without touching the started
// flag, and a value marker takes its second position and stops at a later version.
#include <gtest/gtest.h>

#include "engine/world/entity/Kovan_EntityTables.h"
#include "game/objects/BH_FacingPointSet.h"
#include "tests/game/BH_PopulationTestSupport.h"

namespace {

class BH_FacingPointSetTest : public BH_PopulationTest {
 protected:
  // A server entity that reports each message it takes by its guid and id.
  class Member : public Kovan_ServerEntity {
   public:
    explicit Member(uint32_t guid) : Kovan_ServerEntity(guid) {}
    bool HandleMessage(Kovan_Message* message) override {
      if (message != nullptr) Log().push_back({GetGuid(), message->m_uId});
      return Kovan_ServerEntity::HandleMessage(message);
    }
  };
  static std::vector<std::pair<uint32_t, uint16_t>>& Log() {
    static std::vector<std::pair<uint32_t, uint16_t>> log;
    return log;
  }
  void SetUp() override {
    BH_PopulationTest::SetUp();
    Log().clear();
  }
};

TEST_F(BH_FacingPointSetTest, ACountOfTwentyKeepsSixteenAndReadsOn) {
  Kovan_FacingPointSetRecordDesc desc;
  for (uint32_t i = 0; i < 20; ++i) desc.m_auMembers.push_back(300000 + i);
  Kovan_Bytes bytes = Kovan_FacingPointSetRecord_Write(desc);
  bytes.push_back(0x5A);  // the next record's first byte stays unread
  auto* set = Create<BH_FacingPointSet>(&BH_FacingPointSet_CreateFromLevel, 200001, bytes);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetMemberCount(), 16u);
  EXPECT_EQ(set->GetMember(15), 300015u);
  EXPECT_EQ(set->GetMember(16), 999u);
  EXPECT_FALSE(set->Contains(300016));
  desc.m_auMembers.resize(16);
  EXPECT_EQ(BH_Test_Written(*set), Kovan_FacingPointSetRecord_Write(desc));
}

TEST_F(BH_FacingPointSetTest, StartAndStopReachTheMembersInOrderAndLeaveTheStartedFlag) {
  new Member(300001);
  new Member(300002);
  Kovan_FacingPointSetRecordDesc desc;
  desc.m_xStartable.m_bStarted = false;
  desc.m_auMembers = {300001, 300002};
  auto* set = Create<BH_FacingPointSet>(&BH_FacingPointSet_CreateFromLevel, 200001,
                                        Kovan_FacingPointSetRecord_Write(desc));
  set->SetEnabled(false);
  Send(200001, kKovanMsgEnable);
  EXPECT_EQ(Log(), (std::vector<std::pair<uint32_t, uint16_t>>{{300001, 3}, {300002, 3}}));
  EXPECT_TRUE(set->IsEnabled());
  EXPECT_FALSE(set->IsStarted()) << "a set the record left unstarted stays so for the AI";
  Log().clear();
  Send(200001, kKovanMsgDisable);
  EXPECT_EQ(Log(), (std::vector<std::pair<uint32_t, uint16_t>>{{300001, 4}, {300002, 4}}));
  EXPECT_FALSE(set->IsEnabled());
}

TEST_F(BH_FacingPointSetTest, AValueMarkerTakesItsSecondPositionOrStopsAtALaterVersion) {
  Kovan_ValueMarkerRecordDesc desc;
  desc.m_afPlacedPosition[0] = 1.0f;
  desc.m_afPosition[0] = 7.0f;
  desc.m_iValue = -3;
  auto* marker =
      Create<BH_ValueMarker>(&BH_ValueMarker_CreateFromLevel, 200001, Kovan_ValueMarkerRecord_Write(desc));
  EXPECT_EQ(marker->GetValue(), -3);
  EXPECT_EQ(marker->GetMarkedPosition().x, 7.0f);
  EXPECT_EQ(BH_Test_Written(*marker), Kovan_ValueMarkerRecord_Write(desc));
  desc.m_uVersion = 1;
  auto* later =
      Create<BH_ValueMarker>(&BH_ValueMarker_CreateFromLevel, 200002, Kovan_ValueMarkerRecord_Write(desc));
  EXPECT_EQ(later->GetValue(), 0);
  EXPECT_FALSE(later->IsStarted());
}

}  // namespace
