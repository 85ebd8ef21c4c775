// The search on a room with two investigation points: two soldiers hearing one sound (the
// second takes the nearest point), a sound too far away sending him to the points, a
// higher code replacing the one followed and a lower one not, the unfruitful-search line
// at rolls 19 and 20, and the record.
#include "game/ai/BH_Behaviour_Search.h"

#include <memory>
#include <string>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIMoveController.h"
#include "game/characters/BH_Human.h"
#include "game/objects/BH_AIZone.h"
#include "game/objects/BH_InvestigationPoint.h"
#include "tests/game/BH_CoverFighterTestSupport.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

namespace {

// Sets up one zone with two investigation points and two agents at the origin, with a recording
// port standing in for the rest of the game. Hear writes a sound into an agent's focus, Evaluate
// turns it into a search code and a place to go, and the tests read these back along with the
// controller's move target, the point's claim and what the port recorded. Claims on sounds and
// points are shared between the agents, so the order in which the searches are evaluated matters.
constexpr uint32_t kSearcherA = 830001, kSearcherB = 830002;
constexpr uint32_t kNearPoint = 830010, kFarPoint = 830011, kSearchZone = 830020;

int32_t Category(const char* name) {
  // The lookup by name keeps the test clear of the category numbering; -1 means no such name,
  // which the caller asserts against.
  for (int32_t c = 0; c < kBHSpeechCategories; ++c)
    if (std::string(BH_Human_SpeechCategoryName(c)) == name) return c;
  return -1;
}

class SearchTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    BH_CoverFighterPort_Install(&m_xPort);
    Kovan_ShapeDesc box;
    // The box holds both points and also the sound 30 units away, so in that test the distance
    // sends him to the points, not the zone's edge.
    box.m_xBox = {-50, 50, -50, 50, -50, 50};
    Kovan_AIZoneRecordDesc zone;
    zone.m_xShapes = Kovan_ShapeList_Write({box}, 1, false);
    BH_AIZone* room = Make<BH_AIZone>(kSearchZone, Kovan_AIZoneRecord_Bytes(zone));
    Kovan_InvestigationPointRecordDesc point;
    point.m_xPosition = {4, 0, 0};
    m_pxNear = Make<BH_InvestigationPoint>(kNearPoint, Kovan_InvestigationPointRecord_Bytes(point));
    point.m_xPosition = {12, 0, 0};
    Make<BH_InvestigationPoint>(kFarPoint, Kovan_InvestigationPointRecord_Bytes(point));
    // Built after both points are made, so that the lists can hold them.
    room->BuildContentLists();
    for (uint32_t guid : {kSearcherA, kSearcherB}) {
      m_xPort.m_xPoses[guid] = {0, 0, 0};
      m_apxAgents.push_back(std::make_unique<BH_AIAgent_Human>(guid));
      m_apxSearches.push_back(std::make_unique<BH_Behaviour_Search>(m_apxAgents.back().get()));
    }
  }
  void TearDown() override {
    // The searches keep pointers to the agents, so they go first; the port is uninstalled once
    // both are gone and before the fixture that owns it is.
    m_apxSearches.clear();
    m_apxAgents.clear();
    BH_CoverFighterPort_Install(nullptr);
    BH_ObjectsTest::TearDown();
  }
  // A sound heard of the kind (1: a plain noise, code 3; 3: code 4) at the distance ahead.
  void Hear(size_t soldier, int32_t kind, float distance) {
    Zell_Stimulus& focus = m_apxAgents[soldier]->GetPerception().m_xFocus;
    focus.m_uSourceId = 831000;
    focus.m_iKind = 1;
    focus.m_iValue = kind;
    focus.m_xSourcePosition = {0, 0, distance};
    focus.m_fDistance = distance;
  }
  BH_Behaviour_Search& Search(size_t soldier) { return *m_apxSearches[soldier]; }

  BH_CoverFighterRecordingPort m_xPort;
  BH_InvestigationPoint* m_pxNear = nullptr;
  std::vector<std::unique_ptr<BH_AIAgent_Human>> m_apxAgents;
  std::vector<std::unique_ptr<BH_Behaviour_Search>> m_apxSearches;
};

TEST_F(SearchTest, TwoSoldiersHearingOneSoundSplitTheSecondTakesTheNearestPoint) {
  Hear(0, 1, 10.0f);
  Hear(1, 1, 10.0f);
  EXPECT_EQ(Search(0).Evaluate(false, true, false), 3);
  EXPECT_EQ(Search(0).GetState(), BH_SearchState::kGoTo);
  EXPECT_EQ(m_apxAgents[0]->GetController().m_xMoveTarget.z, 10.0f) << "the first walks to the sound";
  Search(1).Evaluate(false, true, false);
  EXPECT_EQ(Search(1).GetState(), BH_SearchState::kGoTo);
  // Same sound, same distance, yet another code: the first soldier has taken the sound, so the
  // second gets the point at x = 4 rather than the one at 12.
  EXPECT_EQ(Search(1).GetSearchCode(), kBHSearchCodePoint);
  EXPECT_EQ(Search(1).GetPointId(), kNearPoint);
  EXPECT_FALSE(m_pxNear->IsFree()) << "claimed";
  EXPECT_EQ(m_apxAgents[1]->GetController().m_xMoveTarget.x, 4.0f);
  m_apxSearches[1]->Stop();
  EXPECT_TRUE(m_pxNear->IsFree()) << "released on stopping";
}

TEST_F(SearchTest, ASoundThirtyUnitsAwayIsSearchedAtTheInvestigationPoints) {
  Hear(0, 1, 30.0f);
  EXPECT_EQ(Search(0).Evaluate(false, true, false), kBHSearchCodePoint);
  EXPECT_EQ(Search(0).GetPointId(), kNearPoint);
  EXPECT_EQ(Search(0).GetSearchPosition().x, 4.0f);
}

TEST_F(SearchTest, AHigherCodeReplacesTheOneFollowedAndAnEqualOneDoesNot) {
  Hear(0, 1, 10.0f);
  Search(0).Evaluate(false, true, false);
  ASSERT_EQ(Search(0).GetSearchCode(), 3);
  // Nearer but of the same code 3, so z has to stay 10; the same 6 units with code 4 below does
  // replace it.
  Hear(0, 1, 6.0f);
  Search(0).Evaluate(false, false, false);
  EXPECT_EQ(Search(0).GetSearchPosition().z, 10.0f) << "an equal code keeps the first";
  Hear(0, 3, 6.0f);
  Search(0).Evaluate(false, false, false);
  EXPECT_EQ(Search(0).GetSearchCode(), 4);
  EXPECT_EQ(Search(0).GetSearchPosition().z, 6.0f);
}

TEST_F(SearchTest, APointIsUnfruitfulOnRollsUpTo19) {
  struct Case {
    float m_fUnit;
    bool m_bSays;
  };
  const int32_t unfruitful = Category("UNFRUITFUL_SEARCH");
  ASSERT_GE(unfruitful, 0);
  // 0.185 comes out as roll 19, the last that speaks, and 0.195 as roll 20.
  for (const Case& c : {Case{0.185f, true}, Case{0.195f, false}}) {
    m_xPort.m_aiSaid.clear();
    m_xPort.m_fUnit = c.m_fUnit;
    BH_Behaviour_Search search(m_apxAgents[0].get());
    EXPECT_EQ(search.Evaluate(false, true, true), kBHSearchCodePoint);
    EXPECT_EQ(m_xPort.m_aiSaid == std::vector<int32_t>{unfruitful}, c.m_bSays) << "unit " << c.m_fUnit;
    // Stopping releases the point, so the next case starts with both free.
    search.Stop();
  }
}

TEST_F(SearchTest, WithNoFreePointHeIdlesAndTriesAgain) {
  // Two searches claim the two points, which leaves none for the third.
  Search(0).Evaluate(false, true, true);
  Search(1).Evaluate(false, true, true);
  BH_Behaviour_Search third(m_apxAgents[0].get());
  third.Evaluate(false, true, true);
  EXPECT_EQ(third.GetState(), BH_SearchState::kNothingFound);
  ASSERT_FALSE(m_xPort.m_axMoves.empty());
  EXPECT_EQ(m_xPort.m_axMoves.back().m_uSize, kKovanMovePayloadBytes) << "the idle asked for";
  third.Stop();
}

TEST_F(SearchTest, TheRecordRoundTripsAndAShortOneIsRefused) {
  Hear(0, 1, 10.0f);
  Search(0).Evaluate(false, true, false);
  Kovan_BufferStream out(128);
  Search(0).Save(out);
  // The copy sits on the second soldier, who has not been sent anywhere, so the move target
  // checked below was set by Load.
  BH_Behaviour_Search copy(m_apxAgents[1].get());
  Kovan_BufferStream in(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()));
  copy.Load(in);
  EXPECT_EQ(in.Tell(), out.Tell());
  EXPECT_EQ(copy.GetState(), BH_SearchState::kGoTo);
  EXPECT_EQ(copy.GetSearchCode(), 3);
  EXPECT_EQ(m_apxAgents[1]->GetController().m_xMoveTarget.z, 10.0f) << "walking there again";
  BH_Behaviour_Search shortened(m_apxAgents[1].get());
  // One byte short: the record is refused as a whole, and the search keeps its starting state and
  // code 0.
  Kovan_BufferStream cut(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()) - 1);
  shortened.Load(cut);
  EXPECT_EQ(shortened.GetState(), BH_SearchState::kEvaluate);
  EXPECT_EQ(shortened.GetSearchCode(), 0);
}

}  // namespace
