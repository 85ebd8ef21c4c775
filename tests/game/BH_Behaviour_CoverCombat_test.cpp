// The cover combat choices: the cover search on a fixture of points each ruled out by one
// rule (too far from the soldier, too near the target, on the wrong side, visited,
// occupied, outside its own radius), the advance chance between the near and far
// distances, the fall-back's strict engage distance and the areas' minimum distances.
#include "game/ai/BH_Behaviour_CoverCombat.h"

#include <cmath>
#include <memory>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIMoveController.h"
#include "game/objects/BH_AIZone.h"
#include "game/objects/BH_ObjectivePoint.h"
#include "tests/game/BH_CoverFighterTestSupport.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

namespace {

// Checks the cover choices at two levels. The free functions for the search, the advance chance,
// the fall-back and the area distances are called directly with plain numbers or points made from
// records. The behaviour itself is then run on an agent whose port supplies the poses, so that its
// state, its cover point and the controller's visited list can be read after each update. In those
// runs Start comes first, one update chooses and reserves a point, and a later one acts on
// reaching it.
constexpr Kovan_Vector3 kSearchOwner{0, 0, 0};
constexpr Kovan_Vector3 kSearchTarget{0, 0, 20};

class CoverSearchTest : public BH_ObjectsTest {
 protected:
  // A cover point at `at` turned to face the target, of the given radius.
  BH_ObjectivePoint* Point(uint32_t guid, const Kovan_Vector3& at, float radius = 30.0f) {
    // The orientation is a turn about y by yaw, stored as x, y, z, w with half angles. A point
    // straight before the target, such as {0, 0, 5}, has yaw 0 and gets {0, 0, 0, 1}; the one at
    // {10, 0, 21} has atan2(-10, -1), about -96 degrees.
    Kovan_ObjectivePointRecordDesc desc;
    desc.m_xFacing.m_xOriented.m_xNode.m_xPosition = at;
    const float yaw = std::atan2(kSearchTarget.x - at.x, kSearchTarget.z - at.z);
    desc.m_xFacing.m_xOriented.m_xOrientation = {0.0f, std::sin(yaw / 2.0f), 0.0f, std::cos(yaw / 2.0f)};
    desc.m_fRadius = radius;
    return Make<BH_ObjectivePoint>(guid, Kovan_ObjectivePointRecord_Bytes(desc));
  }
};

TEST_F(CoverSearchTest, EachRuleRulesOutItsPointAndTheWrongSideIsOnlyAFallback) {
  constexpr uint32_t kWrongSide = 810001, kFar = 810002, kNearTarget = 810003, kVisited = 810004,
                     kOccupied = 810005, kOutsideRadius = 810006, kGood = 810007;
  // About 23.3 from the soldier and 10 from the target, so it passes the radius of 30 and the
  // minimum of 6, and only its side counts against it.
  Point(kWrongSide, {10, 0, 21});
  Point(kFar, {0, 0, -30.1f}, 40.0f);  // its own radius would let it in
  // 5 from the target, just under the minimum of 6 set below.
  Point(kNearTarget, {0, 0, 15});
  Point(kVisited, {0, 0, 5});
  Point(kOccupied, {1, 0, 5})->SetOccupied(true);
  // 10 from the soldier, outside its radius of 5, though its 10 from the target would be enough.
  Point(kOutsideRadius, {0, 0, 10}, 5.0f);
  // 8 from the soldier and 12 from the target, so it passes each rule that stops another point.
  Point(kGood, {0, 0, 8});
  BH_CoverSearch search;
  search.m_xOwner = kSearchOwner;
  search.m_xTarget = kSearchTarget;
  search.m_auVisited = {kVisited};
  search.m_fMinimumDistance = 6.0f;
  // The wrong-side point comes first: any rule that fails to rule out a later point
  // makes that point the answer.
  search.m_auCandidates = {kWrongSide, kFar, kNearTarget, kVisited, kOccupied, kOutsideRadius};
  EXPECT_EQ(BH_CoverCombat_FindCoverPoint(search), kWrongSide);
  search.m_auCandidates.push_back(kGood);
  EXPECT_EQ(BH_CoverCombat_FindCoverPoint(search), kGood);
  // With the good point avoided the search returns to the wrong-side one, which shows that this
  // point is kept as a fallback and not discarded.
  search.m_uAvoid = kGood;
  EXPECT_EQ(BH_CoverCombat_FindCoverPoint(search), kWrongSide) << "the point to avoid";
  // Without the fallback point both candidates are ruled out, and the search reports none.
  search.m_auCandidates = {kFar, kNearTarget};
  EXPECT_EQ(BH_CoverCombat_FindCoverPoint(search), kBHCoverNone);
}

TEST_F(CoverSearchTest, APreferredPointAfterTwoVisitsIsKeptOutright) {
  constexpr uint32_t kPreferred = 810011, kNearer = 810012;
  Kovan_ObjectivePointRecordDesc desc;
  // Edges ahead of the point so that its firing side covers the target.
  desc.m_xFacing.m_xOriented.m_xNode.m_xPosition = {0, 0, 12};
  desc.m_xFacing.m_uFacingFlags = 0xFFFF0000u | (1u << 1);
  desc.m_xFacing.m_axExtra = {{1, {0.5f, 0, 12.3f}, {}}};
  Make<BH_ObjectivePoint>(kPreferred, Kovan_ObjectivePointRecord_Bytes(desc));
  // Nearer to the soldier, at 5 against 12, but 15 from the target where the preferred point is 8
  // from it.
  Point(kNearer, {0, 0, 5});
  BH_CoverSearch search;
  search.m_xOwner = kSearchOwner;
  search.m_xTarget = kSearchTarget;
  search.m_uPreferred = kPreferred;
  search.m_auCandidates = {kNearer};
  EXPECT_EQ(BH_CoverCombat_FindCoverPoint(search), kPreferred)
      << "the nearer point is no nearer the target than the preferred one";
  // The ids 1 and 2 belong to neither point, so they only supply two visits. With no candidates
  // left, the answer can come only from the preferred point.
  search.m_auVisited = {1, 2};
  search.m_auCandidates = {};
  EXPECT_EQ(BH_CoverCombat_FindCoverPoint(search), kPreferred);
}

TEST(CoverCombatChoices, AdvanceChanceBetweenNearAndFar) {
  struct Case {
    float m_fD2;
    float m_fChance;
  };
  // The chance falls linearly in the squared distance, not in the distance. At 24 units it is (576
  // - 324) / (900 - 324) = 0.4375 of the way, so 100 - 0.4375 * 80 = 65; a blend over plain
  // distance would give 60. Outside the two ends the chance is clamped.
  const float nearSquared = 18.0f * 18.0f, farSquared = 30.0f * 30.0f;
  for (const Case& c : {Case{24.0f * 24.0f, 65.0f}, Case{farSquared, 20.0f}, Case{nearSquared, 100.0f},
                        Case{farSquared + 1.0f, 20.0f}, Case{0.0f, 100.0f}}) {
    EXPECT_FLOAT_EQ(BH_CoverCombat_AdvanceChance(c.m_fD2, nearSquared, farSquared, 100.0f, 20.0f), c.m_fChance)
        << "d2 " << c.m_fD2;
  }
  // Equal ends leave a range of zero width to divide by; the near chance is the expected answer.
  EXPECT_FLOAT_EQ(BH_CoverCombat_AdvanceChance(50.0f, 100.0f, 100.0f, 100.0f, 20.0f), 100.0f) << "no 0/0";
}

TEST(CoverCombatChoices, FallingBackNeedsTheTargetStrictlyWithinTheEngageDistance) {
  const float engage = 20.0f * 20.0f;
  // Both distances are squared: 400 against 400 is refused, 399 is accepted.
  EXPECT_FALSE(BH_CoverCombat_FallsBack(engage, engage, true, false));
  EXPECT_TRUE(BH_CoverCombat_FallsBack(engage - 1.0f, engage, true, false));
  EXPECT_FALSE(BH_CoverCombat_FallsBack(engage - 1.0f, engage, false, false)) << "no clear shot";
  EXPECT_FALSE(BH_CoverCombat_FallsBack(engage - 1.0f, engage, true, true)) << "already retreating";
}

TEST(CoverCombatChoices, AreaMinimumDistances) {
  const float expected[] = {6, 6, 8, 6, 8, 10};
  for (uint32_t type = 0; type < 6; ++type) EXPECT_EQ(BH_CoverCombat_AreaMinimumDistance(type), expected[type]);
  // A type beyond the six listed gets 6, the smallest of the distances.
  EXPECT_EQ(BH_CoverCombat_AreaMinimumDistance(9), 6.0f);
}

// A soldier in a large room with the cover point at the origin facing his target 20
// units ahead; he stands just in front of the point.
class CoverCombatTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    BH_CoverFighterPort_Install(&m_xPort);
    Kovan_ShapeDesc box;
    box.m_xBox = {-40, 40, -40, 40, -40, 40};
    Kovan_AIZoneRecordDesc zone;
    zone.m_xShapes = Kovan_ShapeList_Write({box}, 1, false);
    Make<BH_AIZone>(kCombatZone, Kovan_AIZoneRecord_Bytes(zone));
    m_pxPoint = Make<BH_ObjectivePoint>(kFighterPoint, BH_Test_CoverPointRecord(true));
    // He starts 19.5 from the target, just inside the engage distance of 20, so tests that must
    // not trigger the close-target fall-back move one of the two.
    m_xPort.m_xPoses[kFighterGuid] = {0, 0, 0.5f};
    m_xPort.m_xPoses[kFighterTarget] = {0, 0, 20};
    m_pxAgent = std::make_unique<BH_AIAgent_Human>(kFighterGuid);
    m_pxAgent->GetPerception().m_uPrimaryTarget = kFighterTarget;
    Controller().m_bLineOfSight = true;
    m_pxCombat = std::make_unique<BH_Behaviour_CoverCombat>(m_pxAgent.get());
    ASSERT_TRUE(m_pxCombat->Start());
  }
  void TearDown() override {
    // The behaviour was built on the agent's raw pointer, so it is destroyed first; the port is
    // uninstalled once neither remains.
    m_pxCombat.reset();
    m_pxAgent.reset();
    BH_CoverFighterPort_Install(nullptr);
    BH_ObjectsTest::TearDown();
  }
  BH_AIMoveController& Controller() { return m_pxAgent->GetController(); }
  // Sends the grenade order straight to the behaviour and returns whether it was taken. Machine 0
  // is the host, and another number stands for a client.
  bool Order(int32_t senderMachine) {
    Kovan_Message message{};
    message.m_uId = kBHMsgCombatQuery;
    message.m_iSenderMachine = senderMachine;
    return m_pxCombat->HandleMessage(&message);
  }
  static constexpr uint32_t kCombatZone = 820001;

  BH_CoverFighterRecordingPort m_xPort;
  BH_ObjectivePoint* m_pxPoint = nullptr;
  std::unique_ptr<BH_AIAgent_Human> m_pxAgent;
  std::unique_ptr<BH_Behaviour_CoverCombat> m_pxCombat;
};

TEST_F(CoverCombatTest, APointReachedFromItsFrontIsListedAndLetGo) {
  m_xPort.m_xPoses[kFighterTarget] = {0, 0, 25};  // beyond the engage distance
  m_pxCombat->PerFrameUpdate(0.02f);
  ASSERT_EQ(m_pxCombat->GetState(), BH_CoverCombatState::kMoveToCover);
  EXPECT_EQ(m_pxCombat->GetCoverPoint(), kFighterPoint);
  EXPECT_TRUE(m_pxPoint->IsOccupied()) << "reserved";
  EXPECT_EQ(m_pxPoint->GetOccupant(), kFighterGuid);
  // Nobody has moved: he already stands 0.5 in front of the point, so the second update counts it
  // as reached, lists it as visited and gives up the reservation.
  m_pxCombat->PerFrameUpdate(0.02f);
  EXPECT_TRUE(Controller().IsVisited(kFighterPoint)) << "k at most -0.2 within 1 unit";
  EXPECT_FALSE(m_pxPoint->IsOccupied());
  EXPECT_EQ(m_pxCombat->GetCoverPoint(), kBHCoverNone);
}

TEST_F(CoverCombatTest, ABlockedWayWithTwoPointsListedFallsBackAndEmptiesTheList) {
  Controller().AddVisited(1);
  Controller().AddVisited(2);
  // The state is set directly, so no search runs and no cover point is reserved before the blocked
  // update.
  m_pxCombat->SwitchToState(BH_CoverCombatState::kMoveToCover);
  // The distance is now exactly 20, and the close-target rule needs strictly less, so only the
  // blocked way can cause the fall-back expected below.
  m_xPort.m_xPoses[kFighterGuid] = {0, 0, 0};  // the target exactly at the engage distance
  Controller().m_bBlocked = true;
  m_pxCombat->PerFrameUpdate(0.02f);
  EXPECT_EQ(m_pxCombat->GetState(), BH_CoverCombatState::kFallBack) << "blocked, not the close target";
  EXPECT_EQ(Controller().m_iVisitedCount, 0);
  EXPECT_NE(Controller().m_uFlags & kBHControllerHoldingPosition, 0u);
}

TEST_F(CoverCombatTest, AnOrderedPointThatIsNotFreeIsDropped) {
  constexpr uint32_t kTaken = 820002;
  // Occupied with no soldier of this test in it, so the order names a real point that is simply
  // not free.
  Make<BH_ObjectivePoint>(kTaken, BH_Test_CoverPointRecord(false))->SetOccupied(true);
  Controller().m_uExternalCoverPoint = kTaken;
  m_pxCombat->PerFrameUpdate(0.02f);
  EXPECT_EQ(Controller().m_uExternalCoverPoint, kBHControllerNone);
  EXPECT_EQ(m_pxCombat->GetState(), BH_CoverCombatState::kChoose);
  EXPECT_EQ(m_pxCombat->GetCoverPoint(), kBHCoverNone) << "the current point stays";
}

TEST_F(CoverCombatTest, TheOrderedGrenadeSendsHimBackUnlessHeSitsInCoverOrItCameFromAClient) {
  // The count belongs to the class and carries over between tests, so it is compared with a
  // reading taken here and not with zero.
  const uint32_t refused = BH_Behaviour_CoverCombat::GetRefusedOrders();
  EXPECT_FALSE(Order(2));
  EXPECT_EQ(BH_Behaviour_CoverCombat::GetRefusedOrders(), refused + 1);
  m_xPort.m_bInCover = true;
  EXPECT_FALSE(Order(0)) << "posture flag 0x40";
  EXPECT_EQ(m_pxCombat->GetState(), BH_CoverCombatState::kChoose);
  // The same host order is taken once he is out of cover, so the refusal before it came from the
  // posture alone.
  m_xPort.m_bInCover = false;
  EXPECT_TRUE(Order(0));
  EXPECT_EQ(m_pxCombat->GetState(), BH_CoverCombatState::kFallBack);
}

TEST_F(CoverCombatTest, NoTargetFinishesItAndClearsTheControllersTarget) {
  m_pxAgent->GetPerception().m_uPrimaryTarget = kBHNoTarget;
  m_pxCombat->PerFrameUpdate(0.02f);
  EXPECT_TRUE(m_pxCombat->HasFlags(kZellBehaviourFinished));
  EXPECT_EQ(Controller().m_uTarget, kBHControllerNone);
}

TEST_F(CoverCombatTest, TheRecordRoundTripsAndAShortOneIsRefused) {
  // One update gives the record a state and a cover point that differ from a new behaviour's
  // defaults, so the comparisons below can tell a loaded copy from an untouched one.
  m_pxCombat->PerFrameUpdate(0.02f);
  Kovan_BufferStream out(128);
  m_pxCombat->Save(out);
  BH_Behaviour_CoverCombat copy(m_pxAgent.get());
  // The stream covers exactly the bytes written, so the equal Tell values show that Load reads as
  // much as Save wrote.
  Kovan_BufferStream in(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()));
  copy.Load(in);
  EXPECT_EQ(in.Tell(), out.Tell());
  EXPECT_EQ(copy.GetState(), BH_CoverCombatState::kMoveToCover);
  EXPECT_EQ(copy.GetCoverPoint(), kFighterPoint);
  BH_Behaviour_CoverCombat shortened(m_pxAgent.get());
  // Four bytes short. Load must leave the whole object at its defaults and not keep the fields
  // that came before the cut.
  Kovan_BufferStream cut(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()) - 4);
  shortened.Load(cut);
  EXPECT_EQ(shortened.GetState(), BH_CoverCombatState::kChoose) << "refused: the defaults stay";
  EXPECT_EQ(shortened.GetCoverPoint(), kBHCoverNone);
}

}  // namespace
