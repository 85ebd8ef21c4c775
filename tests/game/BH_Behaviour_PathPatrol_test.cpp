// A soldier walking his assigned patrol route: he heads for the nearest node, waits its
// wait time there facing along it, and goes on by the route's mode, never to a node
// another holds; a target ends the patrol, even while he searches.
#include "game/ai/BH_Behaviour_PathPatrol.h"

#include <cmath>

#include "game/ai/BH_AIAgentHuman.h"
#include "game/objects/BH_PatrolRoute.h"
#include "tests/game/BH_HumanTestSupport.h"
#include "tests/game/BH_RouteLineTestSupport.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"

namespace {

// Puts a patrol behaviour on a loaded soldier and steps it by hand. Route builds the nodes and the
// route and assigns it to him, so it has to run before Patrol pushes the behaviour. From there the
// patrol chooses a free node, marks it occupied, walks, waits and chooses again. The tests stand
// in for the walking by raising the controller's arrived flag, and read progress from the patrol's
// state and the nodes' occupied marks.
constexpr uint32_t kPatroller = 101300;
constexpr uint32_t kRoute = 101310;
constexpr float kPatrolTick = 0.1f;

class PathPatrolTest : public BH_HumanTest {
 protected:
  void SetUp() override {
    BH_HumanTest::SetUp();
    BH_Test_PublishRouteLine(6);
    Load(BH_Test_SoldierLevel(kPatroller));
    m_pxSoldier = BH_ServerActor_Find(kPatroller);
    ASSERT_NE(m_pxSoldier, nullptr);
    m_pxAgent = dynamic_cast<BH_AIAgent_Human*>(m_pxSoldier->GetAgent());
    ASSERT_NE(m_pxAgent, nullptr);
  }
  void TearDown() override {
    // The patrol goes first, while the nodes it may hold still exist.
    m_pxAgent->DestroyBehaviours();
    Kovan_Entity_DestroyAll();
    BH_Test_RemoveRouteLine();
    BH_HumanTest::TearDown();
  }
  // Nodes of orders 1.. along x, 2 m apart, the first at the soldier, each waiting 2 + 3 s
  // and facing +x.
  void Route(int32_t nodes, uint32_t mode) {
    Kovan_PatrolRouteRecordDesc route;
    route.m_uValueE = mode;
    for (int32_t i = 0; i < nodes; ++i) {
      Kovan_PatrolNodeRecordDesc node;
      node.m_uOrder = static_cast<uint32_t>(i + 1);
      node.m_fValueB = 2.0f;
      node.m_fValueC = 3.0f;
      node.m_xOriented.m_xNode.m_xPosition = {2.0f * static_cast<float>(i), 0.0f, 0.0f};
      // A quarter turn about y: the third column becomes (1, 0, 0), so a forward of +z turns to
      // +x.
      Kovan_Matrix33 alongX;
      alongX.m[0][0] = 0.0f;
      alongX.m[0][2] = 1.0f;
      alongX.m[2][0] = -1.0f;
      alongX.m[2][2] = 0.0f;
      node.m_xOriented.m_xOrientation = Kovan_Quaternion::FromMatrix33(alongX);
      // Ids run on from the route's, so kRoute + 1 is the node of order 1, which lets Visit
      // subtract kRoute to get the order back.
      Make<BH_PatrolNode>(kRoute + 1 + static_cast<uint32_t>(i), Kovan_PatrolNodeRecord_Bytes(node));
      route.m_xSelector.m_auCandidates.push_back(kRoute + 1 + static_cast<uint32_t>(i));
    }
    Make<BH_PatrolRoute>(kRoute, Kovan_PatrolRouteRecord_Bytes(route));
    m_pxSoldier->SetAssignedPath(kRoute);
  }
  BH_Behaviour_PathPatrol* Patrol() {
    return static_cast<BH_Behaviour_PathPatrol*>(m_pxAgent->PushBehaviour(kBHBehaviourPathPatrol, nullptr));
  }
  // Ticks until he is headed for a node again after arriving; the points he headed for.
  std::vector<uint32_t> Visit(BH_Behaviour_PathPatrol& patrol, int32_t visits) {
    std::vector<uint32_t> points;
    // A visit after the first costs a 5 s wait, about 50 ticks, so four fit well within 1000; a
    // patrol that stalls returns a short list and fails the comparison.
    for (int32_t tick = 0; tick < 1000 && static_cast<int32_t>(points.size()) < visits; ++tick) {
      const BH_PathPatrolState before = patrol.GetState();
      patrol.PerFrameUpdate(kPatrolTick);
      // A point counts on the tick that enters the walk, so a walk lasting several ticks adds it
      // once.
      if (before != BH_PathPatrolState::kWalk && patrol.GetState() == BH_PathPatrolState::kWalk)
        points.push_back(patrol.GetCurrentPoint() - kRoute);
      // Nothing moves him here, so arrival is declared; the patrol sees it on the next tick.
      if (patrol.GetState() == BH_PathPatrolState::kWalk) m_pxAgent->GetController().m_bArrived = true;
    }
    return points;
  }

  BH_Actor* m_pxSoldier = nullptr;
  BH_AIAgent_Human* m_pxAgent = nullptr;
};

TEST_F(PathPatrolTest, AtANodeWithWaitValuesTwoAndThreeHeWaitsFiveSecondsFacingAlongIt) {
  Route(3, 0);
  BH_Behaviour_PathPatrol* patrol = Patrol();
  ASSERT_NE(patrol, nullptr);
  patrol->PerFrameUpdate(kPatrolTick);
  patrol->PerFrameUpdate(kPatrolTick);
  ASSERT_EQ(patrol->GetState(), BH_PathPatrolState::kWalk);
  EXPECT_EQ(patrol->GetCurrentPoint(), kRoute + 1) << "the nearest first";
  EXPECT_TRUE(BH_PatrolNode_Table().Find(kRoute + 1)->IsOccupied());
  EXPECT_TRUE(m_pxAgent->GetController().m_bWalk);
  m_pxAgent->GetController().m_bArrived = true;
  patrol->PerFrameUpdate(kPatrolTick);
  ASSERT_EQ(patrol->GetState(), BH_PathPatrolState::kWait);
  // The arriving tick takes nothing off the timer, which starts at the full 2 + 3 s.
  EXPECT_FLOAT_EQ(patrol->GetWaitTimer(), 5.0f);
  int32_t ticks = 0;
  while (patrol->GetState() == BH_PathPatrolState::kWait && ticks < 100) {
    patrol->PerFrameUpdate(kPatrolTick);
    ++ticks;
  }
  // 5 s at 0.1 s a tick is 50 ticks; counting in steps of 0.1f can leave a small remainder that
  // needs one more.
  EXPECT_GE(ticks, 50);
  EXPECT_LE(ticks, 51);
  EXPECT_NEAR(m_pxAgent->GetChannels().Aim().m_xDesired.x, 1.0f, 1e-2f) << "along the node's forward axis";
  EXPECT_FALSE(m_pxAgent->GetController().m_bWalk);
}

// Mode 1 over a route whose every other node another holds goes only to
// the free ones in order; with none free he waits choosing.
TEST_F(PathPatrolTest, TheModeOrdersTheNodesAndHeldOnesAreSkipped) {
  Route(4, 1);
  BH_PatrolNode_Table().Find(kRoute + 2)->SetOccupied(true);
  BH_PatrolNode_Table().Find(kRoute + 4)->SetOccupied(true);
  BH_Behaviour_PathPatrol* patrol = Patrol();
  ASSERT_NE(patrol, nullptr);
  // He starts at 1, the nearest, passes over 2 to 3, then over 4 back round to 1.
  EXPECT_EQ(Visit(*patrol, 4), (std::vector<uint32_t>{1, 3, 1, 3}));
  m_pxAgent->DestroyBehaviours();
  for (uint32_t i = 1; i <= 4; ++i) BH_PatrolNode_Table().Find(kRoute + i)->SetOccupied(true);
  BH_Behaviour_PathPatrol* stuck = Patrol();
  ASSERT_NE(stuck, nullptr);
  for (int i = 0; i < 5; ++i) stuck->PerFrameUpdate(kPatrolTick);
  EXPECT_EQ(stuck->GetState(), BH_PathPatrolState::kChoosePoint);
  EXPECT_FALSE(stuck->HasFlags(kZellBehaviourFinished));
}

TEST_F(PathPatrolTest, ATargetEndsThePatrolEvenWhileHeSearches) {
  Route(3, 0);
  BH_Behaviour_PathPatrol* patrol = Patrol();
  ASSERT_NE(patrol, nullptr);
  patrol->PerFrameUpdate(kPatrolTick);
  // The route's id merely serves as a source that is not empty; a focus sends him searching, while
  // the current target set below ends the patrol.
  m_pxAgent->GetPerception().m_xFocus.m_uSourceId = kRoute;
  patrol->PerFrameUpdate(kPatrolTick);
  patrol->PerFrameUpdate(kPatrolTick);
  EXPECT_EQ(patrol->GetState(), BH_PathPatrolState::kSearch);
  m_pxAgent->GetPerception().m_xCurrentTarget.m_uSourceId = kRoute;
  patrol->PerFrameUpdate(kPatrolTick);
  EXPECT_TRUE(patrol->HasFlags(kZellBehaviourFinished));
  patrol->Stop();
  for (uint32_t i = 1; i <= 3; ++i) EXPECT_FALSE(BH_PatrolNode_Table().Find(kRoute + i)->IsOccupied()) << i;
}

TEST_F(PathPatrolTest, WithoutAnAssignedRouteThePatrolEndsAtOnce) {
  BH_Behaviour_PathPatrol* patrol = Patrol();
  ASSERT_NE(patrol, nullptr);
  patrol->PerFrameUpdate(kPatrolTick);
  EXPECT_TRUE(patrol->HasFlags(kZellBehaviourFinished));
}

}  // namespace
