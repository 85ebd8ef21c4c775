// The ambient characters' behaviours: the root runs one child by what the memory holds
// and chooses again once it ends; the threat is cowered from within 10 units and run from
// beyond, to the zone's point most opposite it; wandering never takes the last point
// again; a route whose every node is held is given up at once.
#include "game/ai/BH_Behaviour_AmbientChildren.h"

#include "engine/world/types/Kovan_FacingPointEntity.h"
#include "game/ai/BH_AIAgentKinds.h"
#include "game/ai/BH_AIBehaviourPool.h"
#include "game/ai/BH_Behaviour_AmbientRoot.h"
#include "game/objects/BH_AIZone.h"
#include "game/objects/BH_PatrolRoute.h"
#include "tests/game/BH_HumanTestSupport.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

namespace {

constexpr uint32_t kAmbient = 101400;
constexpr uint32_t kAmbientThreat = 101401;
constexpr uint32_t kAmbientZone = 101402;
constexpr uint32_t kAmbientRoute = 101410;
constexpr uint32_t kAmbientFirstPoint = 101420;
constexpr float kAmbientTick = 0.1f;

class AmbientTest : public BH_HumanTest {
 protected:
  void SetUp() override {
    BH_HumanTest::SetUp();
    ASSERT_TRUE(BH_AIBehaviourPool_Create(BH_AIFactory_GetLargestBehaviourSize()));
    m_pxThreat = Place(kAmbientThreat, Record());
    m_pxCharacter = Place(kAmbient, Record());
  }
  void TearDown() override {
    m_xAgent.DestroyBehaviours();
    Kovan_Entity_DestroyAll();
    BH_AIBehaviourPool_Destroy();
    BH_HumanTest::TearDown();
  }
  static void FacingPoint(uint32_t guid, const Kovan_Vector3& at) {
    Kovan_FacingPointRecordDesc facing;
    facing.m_xOriented.m_xNode.m_xPosition = at;
    Make<Kovan_FacingPointEntity>(guid, Kovan_FacingPointRecord_Bytes(facing));
  }
  static void Zone(float half) {
    Kovan_ShapeDesc box;
    box.m_xBox = {-half, half, -half, half, -half, half};
    Kovan_AIZoneRecordDesc desc;
    desc.m_xShapes = Kovan_ShapeList_Write({box}, 1, false);
    Make<BH_AIZone>(kAmbientZone, Kovan_AIZoneRecord_Bytes(desc))->BuildContentLists();
  }
  void Threaten(float distance) {
    m_pxThreat->SetPosition({0.0f, 0.0f, distance});
    m_xAgent.GetPerception().m_xCurrentTarget.m_uSourceId = kAmbientThreat;
  }

  BH_AIAgent_Basic m_xAgent{kAmbient};
  BH_TestHuman* m_pxCharacter = nullptr;
  BH_TestHuman* m_pxThreat = nullptr;
};

// Points away from (0, 0, -5), aside (5, 0, 0) and toward (0, 0, 5) the threat.
TEST_F(AmbientTest, WithinTenUnitsItCowersAndBeyondItRunsToThePointMostOpposite) {
  struct Case {
    const char* name;
    float distance;
    bool zone;
    int32_t state;
    uint32_t refuge;
  };
  const Case cases[] = {
      {"9.9 units: cowers", 9.9f, true, 2, kBHNoAmbientPoint},
      {"10.1 units: runs away", 10.1f, true, 4, kAmbientFirstPoint},
      {"10.1 units without a zone: cowers", 10.1f, false, 2, kBHNoAmbientPoint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FacingPoint(kAmbientFirstPoint, {0.0f, 0.0f, -5.0f});
    FacingPoint(kAmbientFirstPoint + 1, {5.0f, 0.0f, 0.0f});
    FacingPoint(kAmbientFirstPoint + 2, {0.0f, 0.0f, 5.0f});
    if (c.zone) Zone(30.0f);
    Threaten(c.distance);
    BH_Behaviour_AvoidThreat avoid(&m_xAgent);
    avoid.Start();
    avoid.PerFrameUpdate(kAmbientTick);
    avoid.PerFrameUpdate(kAmbientTick);
    EXPECT_EQ(avoid.GetState(), c.state);
    EXPECT_EQ(avoid.GetRefuge(), c.refuge);
    avoid.Stop();
    if (BH_AIZone* zone = BH_AIZone_FindContaining({}, kKovanGuidNone)) zone->Delete();
    for (uint32_t i = 0; i < 3; ++i) Kovan_FacingPointTable().Find(kAmbientFirstPoint + i)->Delete();
    Kovan_Entity_DeleteSweep();
  }
}

// Following its route, a target ends the path child at once; the root's next tick
// removes it and the one after keeps clear of the target.
TEST_F(AmbientTest, ATargetSeenOnThePathEndsItAndTheRootAvoidsTheThreatNext) {
  m_pxCharacter->SetAssignedPath(kAmbientRoute);
  auto* root = static_cast<BH_Behaviour_AmbientRoot*>(m_xAgent.PushBehaviour(kBHBehaviourAmbientRoot, nullptr));
  ASSERT_NE(root, nullptr);
  root->TimedUpdate(kAmbientTick);
  ASSERT_EQ(root->GetState(), BH_AmbientRootState::kFollow);
  Zell_Behaviour* follow = root->FindChildByType(kBHBehaviourFollowPath, false);
  ASSERT_NE(follow, nullptr);
  Threaten(20.0f);
  follow->PerFrameUpdate(kAmbientTick);
  EXPECT_TRUE(follow->HasFlags(kZellBehaviourFinished));
  root->TimedUpdate(kAmbientTick);
  EXPECT_EQ(root->GetState(), BH_AmbientRootState::kChoose);
  EXPECT_EQ(root->FindChildByType(kBHBehaviourFollowPath, false), nullptr);
  root->TimedUpdate(kAmbientTick);
  EXPECT_EQ(root->GetState(), BH_AmbientRootState::kAvoid);
  EXPECT_NE(root->FindChildByType(kBHBehaviourAvoidThreat, false), nullptr);
}

// Its only point within 20 units is the one it has just reached: it stays choosing.
TEST_F(AmbientTest, WanderingNeverTakesTheLastPointAgain) {
  FacingPoint(kAmbientFirstPoint, {5.0f, 0.0f, 0.0f});
  FacingPoint(kAmbientFirstPoint + 1, {25.0f, 0.0f, 0.0f});
  Kovan_Entity_PostLoadAll();
  BH_Behaviour_Wander wander(&m_xAgent);
  wander.Start();
  wander.PerFrameUpdate(kAmbientTick);
  ASSERT_EQ(wander.GetState(), 2);
  EXPECT_EQ(wander.GetCurrentPoint(), kAmbientFirstPoint) << "the one within 20 units";
  EXPECT_TRUE(Kovan_FacingPointTable().Find(kAmbientFirstPoint)->IsOccupied());
  // No route graph: the walk ends at once, as if arrived.
  for (int i = 0; i < 5; ++i) wander.PerFrameUpdate(kAmbientTick);
  EXPECT_EQ(m_pxCharacter->GetLastVisitedPoint(), kAmbientFirstPoint);
  EXPECT_EQ(wander.GetState(), 1);
  EXPECT_FALSE(Kovan_FacingPointTable().Find(kAmbientFirstPoint)->IsOccupied()) << "freed for others";
}

// Mode 2 over a route whose every node another holds: the random tries run out and the
// character waits, holding nothing.
TEST_F(AmbientTest, ARandomRouteWithEveryNodeHeldIsGivenUp) {
  Kovan_PatrolRouteRecordDesc route;
  route.m_uValueE = 2;
  for (uint32_t i = 1; i <= 3; ++i) {
    Make<BH_PatrolNode>(kAmbientRoute + i, Kovan_PatrolNodeRecord_Bytes({}))->SetOccupied(true);
    route.m_xSelector.m_auCandidates.push_back(kAmbientRoute + i);
  }
  Make<BH_PatrolRoute>(kAmbientRoute, Kovan_PatrolRouteRecord_Bytes(route));
  m_pxCharacter->SetAssignedPath(kAmbientRoute);
  BH_Behaviour_FollowPath follow(&m_xAgent);
  follow.Start();
  follow.PerFrameUpdate(kAmbientTick);
  follow.PerFrameUpdate(kAmbientTick);
  EXPECT_EQ(follow.GetState(), 4);
  EXPECT_EQ(follow.GetCurrentPoint(), kBHNoAmbientPoint);
  EXPECT_FALSE(follow.HasFlags(kZellBehaviourFinished));
}

}  // namespace
