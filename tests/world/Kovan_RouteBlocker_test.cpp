/*
 * Checks that route blockers hold graph links blocked while they are enabled and let go when
 * disabled or destroyed. A callback keeps a counter for each node and link pair, adding one per
 * block and taking one off per release, so a link shared by two blockers reads 2. Place creates
 * the entity from a written record and finishes its loading.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "engine/world/types/Kovan_RouteBlockerEntity.h"
#include "tests/world/Kovan_LevelLogicTestSupport.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"

namespace {

// The route graph's block counter of each link.
std::map<std::pair<uint16_t, uint16_t>, int>& Blocks() {
  static std::map<std::pair<uint16_t, uint16_t>, int> blocks;
  return blocks;
}

class Kovan_RouteBlockerTest : public Kovan_LevelLogicTest {
 protected:
  void SetUp() override {
    Kovan_LevelLogicTest::SetUp();
    Blocks().clear();
    Kovan_RouteBlocker_SetLinkBlocker([](uint16_t node, uint16_t link, bool on) {
      Blocks()[{node, link}] += on ? 1 : -1;
    });
  }
  void TearDown() override {
    // Blockers release their links when destroyed, so the callback is removed after the base
    // teardown, not before.
    Kovan_LevelLogicTest::TearDown();
    Kovan_RouteBlocker_SetLinkBlocker(nullptr);
  }
  static Kovan_RouteBlockerEntity* Place(uint32_t guid, int32_t version, bool started,
                                         std::vector<std::pair<uint16_t, uint16_t>> links) {
    Kovan_RouteBlockerRecordDesc desc;
    desc.m_iVersion = version;
    desc.m_xStartable.m_bStarted = started;
    desc.m_iBoxes = 1;
    desc.m_axLinks = std::move(links);
    auto* blocker = Create<Kovan_RouteBlockerEntity>(&Kovan_RouteBlockerEntity_Create, guid,
                                                     Kovan_RouteBlockerRecord_Write(desc));
    if (blocker != nullptr) blocker->PostLoad();
    return blocker;
  }
  // A link that no blocker touched reads 0, since the map's operator[] inserts a zero.
  static int BlocksOf(uint16_t node, uint16_t link) { return Blocks()[{node, link}]; }
};

TEST_F(Kovan_RouteBlockerTest, SharedLinksStayBlockedUntilEveryBlockerLetsGo) {
  Kovan_RouteBlockerEntity* first = Place(200001, 2, true, {{3, 1}, {4, 0}});
  Place(200002, 1, true, {{3, 1}});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(BlocksOf(3, 1), 2);
  EXPECT_FALSE(first->IsInTypeList()) << "a blocker needs no frame updates";
  Send(200001, kKovanMsgDisable);
  EXPECT_EQ(BlocksOf(3, 1), 1) << "the other blocker still holds it";
  EXPECT_EQ(BlocksOf(4, 0), 0);
  Send(200001, kKovanMsgEnable);
  EXPECT_FALSE(first->IsInTypeList());
  EXPECT_EQ(BlocksOf(4, 0), 1);
  Send(200002, kKovanMsgDelete);
  // The delete message does not destroy the entity by itself; the sweep does, and its block goes
  // with it.
  Kovan_Entity_DeleteSweep();
  EXPECT_EQ(BlocksOf(3, 1), 1) << "the deleted one let go when it was destroyed";
  Kovan_Entity_DestroyAll();
  EXPECT_EQ(BlocksOf(3, 1), 0) << "the teardown releases every block";
  EXPECT_EQ(BlocksOf(4, 0), 0);
}

TEST_F(Kovan_RouteBlockerTest, StoppedRecordBlocksNothingAndLaterVersionsHaveNoLinks) {
  Place(200001, 2, false, {{5, 5}});
  // A version 3 record brings no links, so even this started blocker blocks nothing.
  Place(200002, 3, true, {{6, 6}});
  EXPECT_EQ(BlocksOf(5, 5), 0);
  EXPECT_EQ(BlocksOf(6, 6), 0);
  // The stopped blocker kept its links, so enabling it blocks them.
  Send(200001, kKovanMsgEnable);
  EXPECT_EQ(BlocksOf(5, 5), 1);
}

}  // namespace
