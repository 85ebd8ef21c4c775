// The walk to a point on a soldier's agent over a line of route nodes: a point within
// the arrival radius is reached at once, a walk whose owner does not move ends stuck, a
// walk whose owner is carried along the route arrives, and the record keeps the walk.
#include "game/ai/BH_Behaviour_MoveTo.h"

#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/ai/BH_AIAgent.h"
#include "game/characters/BH_Actor.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tests/game/BH_RouteLineTestSupport.h"
#include "zell/nav/Kovan_RouteGraph.h"

namespace {

constexpr uint32_t kWalkerGuid = 100843;
constexpr float kDt = 1.0f / 60.0f;
constexpr int32_t kNodes = 6;

class MoveToTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    BH_Test_PublishRouteLine(kNodes);
    Load(BH_Test_SoldierLevel(kWalkerGuid));
    m_pxWalker = BH_ServerActor_Find(kWalkerGuid);
    ASSERT_NE(m_pxWalker, nullptr);
    m_pxAgent = dynamic_cast<BH_AIAgent*>(m_pxWalker->GetAgent());
    ASSERT_NE(m_pxAgent, nullptr);
  }
  void TearDown() override {
    Kovan_Entity_DestroyAll();
    BH_Test_RemoveRouteLine();
    BH_ObjectsTest::TearDown();
  }
  BH_Behaviour_MoveTo* Walk() {
    return static_cast<BH_Behaviour_MoveTo*>(m_pxAgent->PushBehaviour(kBHBehaviourMoveTo, nullptr));
  }

  BH_Actor* m_pxWalker = nullptr;
  BH_AIAgent* m_pxAgent = nullptr;
};

TEST_F(MoveToTest, APointWithinTheArrivalRadiusIsReachedAtOnce) {
  const Kovan_Vector3 start = m_pxWalker->GetPosition();
  BH_Behaviour_MoveTo* walk = Walk();
  ASSERT_NE(walk, nullptr);
  EXPECT_TRUE(walk->MoveTo(start + Kovan_Vector3{0.7f, 0, 0}, 1, true));
  EXPECT_EQ(walk->GetState(), BH_MoveToState::kDone);
  EXPECT_TRUE(walk->HasFlags(kZellBehaviourFinished));
  EXPECT_FALSE(walk->HasFlags(kZellBehaviourFailed));
}

TEST_F(MoveToTest, AWalkWhoseOwnerStandsStillEndsStuck) {
  BH_Behaviour_MoveTo* walk = Walk();
  ASSERT_TRUE(walk->MoveTo({10, 0, 0}, 1, true));
  EXPECT_EQ(walk->GetState(), BH_MoveToState::kFollowing);
  EXPECT_EQ(walk->GetSpeedEstimate(), 5.0f);
  int32_t frames = 0;
  while (!walk->HasFlags(kZellBehaviourFinished) && frames < 2000) {
    walk->PerFrameUpdate(kDt);
    ++frames;
  }
  EXPECT_TRUE(walk->HasFlags(kZellBehaviourFinished | kZellBehaviourFailed));
  EXPECT_LT(walk->GetSpeedEstimate(), kBHMoveToStuckSpeed);
  // The speed halves its gap to the steering point's speed each second: from 5 to 0.1.
  EXPECT_NEAR(frames, 470, 10);
  // It faced the way to go meanwhile.
  EXPECT_GT(m_pxAgent->GetChannels().Facing().m_xDesired.x, 0.99f);
}

TEST_F(MoveToTest, AnOwnerCarriedAlongTheRouteArrives) {
  BH_Behaviour_MoveTo* walk = Walk();
  ASSERT_TRUE(walk->MoveTo({10, 0, 0}, 0, true));
  bool approached = false;
  for (int32_t frame = 0; frame < 600 && !walk->HasFlags(kZellBehaviourFinished); ++frame) {
    // The owner keeps to the steering point, as its moves would take it.
    m_pxWalker->SetPosition(walk->GetSteeringPoint());
    walk->PerFrameUpdate(kDt);
    approached = approached || walk->GetState() == BH_MoveToState::kFinalApproach;
  }
  EXPECT_TRUE(approached);
  EXPECT_TRUE(walk->HasFlags(kZellBehaviourFinished));
  EXPECT_FALSE(walk->HasFlags(kZellBehaviourFailed));
  EXPECT_NEAR(m_pxWalker->GetPosition().x, 10.0f, kBHMoveToArrivalRadius);
}

TEST_F(MoveToTest, TheRecordKeepsTheWalk) {
  BH_Behaviour_MoveTo* walk = Walk();
  ASSERT_TRUE(walk->MoveTo({10, 0, 0}, 1, true));
  walk->PerFrameUpdate(kDt);
  Kovan_BufferStream out(512);
  walk->Save(out);
  BH_Behaviour_MoveTo copy(m_pxAgent);
  Kovan_BufferStream in(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()));
  copy.Load(in);
  EXPECT_EQ(in.Tell(), out.Tell());
  EXPECT_EQ(copy.GetState(), BH_MoveToState::kFollowing);
  EXPECT_EQ(copy.GetSpeedEstimate(), walk->GetSpeedEstimate());
  EXPECT_EQ(copy.GetSteeringPoint().x, walk->GetSteeringPoint().x);
}

}  // namespace
