// The squads' goals as the game answers them from the level's order zones: the event
// points of each kind from the goal's lists or its AI zone, the goal's shapes, the level's
// word that finishes it, and the events a squad's start and close of it fire.
#include "game/objects/BH_SquadGoals.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/objects/BH_AIMarkers.h"
#include "game/objects/BH_AIZone.h"
#include "game/objects/BH_GameHooks.h"
#include "tests/game/BH_PopulationTestSupport.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

namespace {

constexpr uint32_t kPoint = 330100;
constexpr uint32_t kZoneA = 330200;
constexpr uint32_t kZoneB = 330201;
constexpr uint32_t kListed = 330300;
constexpr uint32_t kLinked = 330301;
constexpr uint32_t kContained = 330302;

// A box from x0 to x1, ten units deep and high about the origin.
Kovan_Bytes Box(float x0, float x1) {
  Kovan_ShapeDesc box;
  box.m_xBox = {x0, x1, -5.0f, 5.0f, -5.0f, 5.0f};
  return Kovan_ShapeList_Write({box}, 1, false);
}

class BH_SquadGoalsTest : public BH_PopulationTest {
 protected:
  void SetUp() override {
    BH_PopulationTest::SetUp();
    static const BH_PopulationLink kLink = [] {
      BH_PopulationLink link = kBHTestPopulationLink;
      BH_SquadGoals_AddPopulationEntries(&link);
      return link;
    }();
    BH_PopulationLink_Install(&kLink);
  }

  static BH_EventPoint* Point(uint32_t guid, int32_t kind, float x) {
    Kovan_EventPointRecordDesc desc;
    desc.m_xNode.m_iSettingA = kind;
    desc.m_xNode.m_xOriented.m_xNode.m_xPosition = {x, 0.0f, 0.0f};
    return Create<BH_EventPoint>(&BH_EventPoint_CreateFromLevel, guid, Kovan_EventPointRecord_Bytes(desc));
  }
  // Its points are those inside it when it is made.
  static void Zone(uint32_t guid, float x0, float x1) {
    Kovan_AIZoneRecordDesc desc;
    desc.m_xShapes = Box(x0, x1);
    Create<BH_AIZone>(&BH_AIZone_CreateFromLevel, guid, Kovan_AIZoneRecord_Bytes(desc))->PostLoad();
  }
  static BH_OrderZone* Goal(uint32_t guid, float x, uint32_t linked = 999, std::vector<uint32_t> listA = {},
                            std::vector<uint32_t> listB = {}) {
    Kovan_OrderZoneRecordDesc desc;
    desc.m_xNode.m_xPosition = {x, 0.0f, 0.0f};
    desc.m_xNode.m_xServer.m_axLinks = {{kBHConditionZoneReached, Event(kBHConditionZoneReached)},
                                        {kBHConditionZoneLeft, Event(kBHConditionZoneLeft)}};
    desc.m_uLinked = linked;
    desc.m_xShapes = Box(x - 2.0f, x + 2.0f);
    desc.m_auListA = std::move(listA);
    desc.m_auListB = std::move(listB);
    return Create<BH_OrderZone>(&BH_OrderZone_CreateFromLevel, guid, Kovan_OrderZoneRecord_Bytes(desc));
  }
};

// A goal's lists name its points, the first kind's and the second's (what it names that
// is no event point is passed over); a goal with empty lists takes the event points of
// the kind inside the AI zone it links to, else inside the zone it stands in. Only active
// points count when asked.
TEST_F(BH_SquadGoalsTest, AGoalsPointsComeFromItsListsElseFromItsAIZone) {
  Point(kPoint, 1002, 1.0f);
  Point(kPoint + 1, 1003, 1.0f);
  Point(kPoint + 2, 1002, 1.0f)->SetEnabled(false);
  Point(kPoint + 3, 0, 25.0f);
  Point(kPoint + 4, 1002, 25.0f);
  Point(kPoint + 5, 1003, 45.0f);
  Zone(kZoneA, 20.0f, 30.0f);
  Zone(kZoneB, 40.0f, 50.0f);
  Goal(kListed, 0.0f, kZoneA, {kPoint, kPoint + 2, 424242}, {kPoint + 1});
  Goal(kLinked, 45.0f, kZoneA);
  Goal(kContained, 45.0f);

  const struct {
    const char* what;
    uint32_t goal;
    int32_t kind;
    bool activeOnly;
    std::vector<uint32_t> points;
  } rows[] = {{"listed, first kind", kListed, 1002, false, {kPoint, kPoint + 2}},
              {"listed, first kind, active", kListed, 1002, true, {kPoint}},
              {"listed, second kind", kListed, 1003, false, {kPoint + 1}},
              {"the linked zone's", kLinked, 1002, false, {kPoint + 4}},
              {"the zone it stands in", kContained, 1003, false, {kPoint + 5}},
              {"no such kind there", kContained, 1002, false, {}},
              {"no such goal", 777, 1002, false, {}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(BH_Population_GoalEntities(row.goal, row.kind, row.activeOnly), row.points);
  }
}

// A goal holds the points of its shapes; the level's 0x8029 finishes it. A squad's start
// fires its reached events, its close the left events, and readies it for another order.
TEST_F(BH_SquadGoalsTest, TheLevelFinishesAGoalAndASquadsStartAndCloseFireItsEvents) {
  Goal(kListed, 0.0f);
  EXPECT_TRUE(BH_Population_GoalExists(kListed));
  EXPECT_FALSE(BH_Population_GoalExists(kListed + 9));
  EXPECT_TRUE(BH_Population_GoalContains(kListed, {1.5f, 0.0f, 0.0f}));
  EXPECT_FALSE(BH_Population_GoalContains(kListed, {2.5f, 0.0f, 0.0f}));
  EXPECT_FALSE(BH_Population_GoalFinished(kListed));
  Send(kListed, kBHMsgOrderZoneReached);
  EXPECT_TRUE(BH_Population_GoalFinished(kListed));

  BH_Population_StartGoal(kListed);
  EXPECT_EQ(Fired(), (std::vector<uint16_t>{kBHConditionZoneReached}));
  BH_Population_CloseGoal(kListed);
  EXPECT_EQ(Fired(), (std::vector<uint16_t>{kBHConditionZoneLeft}));
  EXPECT_FALSE(BH_Population_GoalFinished(kListed));
}

// The game's own hooks give the squads these answers.
TEST_F(BH_SquadGoalsTest, TheGamesHooksAnswerTheSquadsGoalsFromTheOrderZones) {
  BH_Hooks_Install();
  Point(kPoint, 1002, 1.0f);
  Goal(kListed, 0.0f, 999, {kPoint});
  EXPECT_TRUE(BH_Population_GoalExists(kListed));
  EXPECT_EQ(BH_Population_GoalEntities(kListed, 1002, true), std::vector<uint32_t>{kPoint});
  BH_Hooks_Remove();
}

}  // namespace
