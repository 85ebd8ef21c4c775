// The soldier's navigate behaviour on a line of route nodes: a move target within 1 unit
// is arrived at without a plan, one along the line is walked to with the gait dropping
// near it and stops on arrival, and a soldier standing in a hit reaction or held by
// another behaviour neither plans nor steers.
#include "game/ai/BH_Behaviour_Navigate.h"

#include <string>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/ai/BH_AIAgent.h"
#include "game/characters/BH_Actor.h"
#include "tests/game/BH_HumanTestSupport.h"
#include "tests/game/BH_RouteLineTestSupport.h"

namespace {

// Steps one soldier's navigate behaviour frame by frame through his agent's move controller: a
// test writes a move target, gait or hold into it, runs PerFrameUpdate, and reads the result from
// the mode, the agent's route and the controller's flags. The fixture publishes the route line
// before it loads the soldier and pushes the behaviour last. WalkUntilStopped carries the soldier
// along his steering. Hit reactions go through the fixture's services, which both feed a reaction
// in and record what the behaviour allows.
constexpr uint32_t kNavigatorGuid = 100844;
constexpr float kFrame = 1.0f / 60.0f;

class NavigateTest : public BH_HumanTest {
 protected:
  void SetUp() override {
    BH_HumanTest::SetUp();
    BH_Test_PublishRouteLine(6);
    Load(BH_Test_SoldierLevel(kNavigatorGuid));
    m_pxSoldier = BH_ServerActor_Find(kNavigatorGuid);
    ASSERT_NE(m_pxSoldier, nullptr);
    m_pxAgent = dynamic_cast<BH_AIAgent*>(m_pxSoldier->GetAgent());
    ASSERT_NE(m_pxAgent, nullptr);
    // The cast is unchecked, so the behaviour pushed has to match the pointer's type; the
    // assertion below catches a null result and nothing else.
    m_pxNavigate = static_cast<BH_Behaviour_Navigate*>(m_pxAgent->PushBehaviour(kBHBehaviourNavigate, nullptr));
    ASSERT_NE(m_pxNavigate, nullptr);
  }
  void TearDown() override {
    Kovan_Entity_DestroyAll();
    BH_Test_RemoveRouteLine();
    BH_HumanTest::TearDown();
  }
  BH_AIMoveController& Controller() { return m_pxAgent->GetController(); }
  // Frames with the soldier carried along his steering, as his moves would take him;
  // the gaits he took on the way, each once, in order.
  std::vector<int32_t> WalkUntilStopped(int32_t most = 600) {
    std::vector<int32_t> gaits;
    // The default cap is 600 frames, 10 s of updates; a soldier who has not stopped by then just
    // ends the loop, so a caller that cares checks IsStopped afterwards.
    for (int32_t frame = 0; frame < most && !m_pxNavigate->IsStopped(); ++frame) {
      m_pxNavigate->PerFrameUpdate(kFrame);
      // A gait is added when it differs from the last one, so fast, medium, fast would give three
      // entries; comparing the whole list therefore also catches a gait that climbs back.
      if (gaits.empty() || gaits.back() != Controller().m_iGait) gaits.push_back(Controller().m_iGait);
      // With a steering direction of length 1 this is 0.05 units a frame, or 3 units a second, so
      // a 10 unit walk takes about 200 frames.
      m_pxSoldier->SetPosition(m_pxSoldier->GetPosition() + m_pxNavigate->GetSteerDirection() * 0.05f);
    }
    return gaits;
  }

  BH_Actor* m_pxSoldier = nullptr;
  BH_AIAgent* m_pxAgent = nullptr;
  BH_Behaviour_Navigate* m_pxNavigate = nullptr;
};

TEST_F(NavigateTest, AMoveTargetWithinOneUnitIsArrivedAtWithoutAPlan) {
  EXPECT_EQ(Controller().m_iGait, kBHGaitMedium) << "set when it starts";
  Controller().SetMoveTarget(m_pxSoldier->GetPosition() + Kovan_Vector3{0.9f, 0.0f, 0.0f});
  m_pxNavigate->PerFrameUpdate(kFrame);
  EXPECT_TRUE(Controller().m_bArrived);
  EXPECT_FALSE(Controller().m_bBlocked);
  EXPECT_FALSE(Controller().m_bMoveTargetSet);
  EXPECT_EQ(m_pxAgent->GetRoute().m_uNodeCount, 0u) << "no route planned";
  EXPECT_TRUE(m_pxNavigate->IsStopped());
}

TEST_F(NavigateTest, ARunToTheTargetSlowsNearItAndStopsOnArrival) {
  // Arrival is measured from his own position here, which is why he ends within 0.75 of x = 10;
  // the look-ahead test leaves this unset and stops more than a unit short.
  Controller().m_bOwnPositionReference = true;
  Controller().SetMoveTarget({10.0f, 0.0f, 0.0f});
  // Starting fast leaves two lower gaits to drop through, which the list further down expects in
  // turn.
  Controller().m_iGait = kBHGaitFast;
  m_pxNavigate->PerFrameUpdate(kFrame);
  ASSERT_EQ(m_pxNavigate->GetMode(), BH_NavigateMode::kMoving);
  EXPECT_GT(m_pxAgent->GetRoute().m_uNodeCount, 0u);
  EXPECT_TRUE(Controller().m_bFollowingRoute);
  EXPECT_GT(m_pxAgent->GetChannels().Facing().m_xDesired.x, 0.99f) << "facing the way";
  const std::vector<int32_t> gaits = WalkUntilStopped();
  EXPECT_EQ(gaits, (std::vector<int32_t>{kBHGaitFast, kBHGaitMedium, kBHGaitSlow}));
  EXPECT_TRUE(m_pxNavigate->IsStopped());
  EXPECT_TRUE(Controller().m_bArrived);
  EXPECT_FALSE(Controller().m_bFollowingRoute);
  EXPECT_NEAR(m_pxSoldier->GetPosition().x, 10.0f, 0.75f);
  EXPECT_EQ(m_pxAgent->GetRoute().m_uNodeCount, 0u) << "the route given back";
}

// The walk's end is told once, with the place he walked to; a target reached without a
// plan is no walk and tells nothing.
TEST_F(NavigateTest, AWalksArrivalIsPrintedOnceWithItsPlace) {
  Controller().m_bOwnPositionReference = true;
  testing::internal::CaptureStdout();
  Controller().SetMoveTarget({10.0f, 0.0f, 0.0f});
  WalkUntilStopped();
  for (int i = 0; i < 10; ++i) m_pxNavigate->PerFrameUpdate(kFrame);
  // Half a unit away is inside the 1 unit that needs no plan, so this arrival should add no line.
  Controller().SetMoveTarget(m_pxSoldier->GetPosition() + Kovan_Vector3{0.5f, 0.0f, 0.0f});
  m_pxNavigate->PerFrameUpdate(kFrame);
  const std::string printed = testing::internal::GetCapturedStdout();
  // The number is kNavigatorGuid, and the place is the target to two decimals, not the spot where
  // he stopped, which is merely near it.
  const std::string line = "ai: 100844 arrives at 10.00 0.00 0.00\n";
  const size_t at = printed.find(line);
  ASSERT_NE(at, std::string::npos) << printed;
  EXPECT_EQ(printed.find("arrives", at + line.size()), std::string::npos) << printed;
}

TEST_F(NavigateTest, TheLookAheadPointReachingTheTargetCountsAsArrival) {
  Controller().SetMoveTarget({10.0f, 0.0f, 0.0f});
  WalkUntilStopped();
  EXPECT_TRUE(Controller().m_bArrived);
  EXPECT_LT(m_pxSoldier->GetPosition().x, 9.0f) << "the look-ahead runs ahead of him";
}

TEST_F(NavigateTest, NeitherAHitReactionNorAHoldLetsHimPlanOrSteer) {
  struct Case {
    const char* m_pcName;
    bool m_bHitReaction;
    bool m_bHold;
  };
  for (const Case& c : {Case{"hit reaction", true, false}, Case{"navigation hold", false, true}}) {
    SCOPED_TRACE(c.m_pcName);
    // Both settings are written in each pass, so a case has one cause holding him back and not the
    // other.
    m_xServices.m_bHitReaction = c.m_bHitReaction;
    Controller().m_bNavigationHold = c.m_bHold;
    Controller().SetMoveTarget({10.0f, 0.0f, 0.0f});
    for (int i = 0; i < 10; ++i) m_pxNavigate->PerFrameUpdate(kFrame);
    EXPECT_EQ(m_pxNavigate->GetMode(), BH_NavigateMode::kNotStarted);
    EXPECT_EQ(m_pxAgent->GetRoute().m_uNodeCount, 0u);
    EXPECT_EQ(m_pxNavigate->GetSteerDirection().LengthSquared(), 0.0f);
    EXPECT_TRUE(Controller().m_bMoveTargetSet) << "kept for when he is free";
    m_xServices.m_bHitReaction = false;
    Controller().m_bNavigationHold = false;
    // No new target is set here: the one kept through the block has to start the walk.
    m_pxNavigate->PerFrameUpdate(kFrame);
    EXPECT_EQ(m_pxNavigate->GetMode(), BH_NavigateMode::kMoving) << "planned once free";
    Controller().SetMoveTarget(m_pxSoldier->GetPosition());
    m_pxNavigate->PerFrameUpdate(kFrame);
    ASSERT_TRUE(m_pxNavigate->IsStopped());
    // Back to a fresh behaviour for the next case.
    m_pxAgent->DestroyBehaviours();
    m_pxNavigate = static_cast<BH_Behaviour_Navigate*>(m_pxAgent->PushBehaviour(kBHBehaviourNavigate, nullptr));
    ASSERT_NE(m_pxNavigate, nullptr);
  }
}

// Setting off holds his hit reactions off for 2 s, then lets them on; stopping lets them
// on at once.
TEST_F(NavigateTest, TheFirstTwoSecondsOfAWalkHoldHisHitReactionsOff) {
  // A reference, so the later checks see entries added by the frames in between.
  const std::vector<bool>& allowed = m_xServices.m_abHitReactionsAllowed;
  Controller().SetMoveTarget({10.0f, 0.0f, 0.0f});
  m_pxNavigate->PerFrameUpdate(kFrame);
  ASSERT_EQ(m_pxNavigate->GetMode(), BH_NavigateMode::kMoving);
  EXPECT_EQ(allowed, std::vector<bool>{false});
  EXPECT_TRUE(m_pxNavigate->IsFlinchGuardRunning());
  // With the frame that set off this makes 111 frames, 111 / 60 = 1.85 s; 20 more make 131, or
  // 2.18 s. The checks stay clear of the 2 s mark at frame 120, where rounding could decide.
  for (int i = 0; i < 110; ++i) m_pxNavigate->PerFrameUpdate(kFrame);
  EXPECT_EQ(allowed, std::vector<bool>{false}) << "1.85 s on";
  for (int i = 0; i < 20; ++i) m_pxNavigate->PerFrameUpdate(kFrame);
  EXPECT_EQ(allowed, (std::vector<bool>{false, true})) << "2.18 s on";
  EXPECT_FALSE(m_pxNavigate->IsFlinchGuardRunning());
  // A second walk, stopped within its guard.
  Controller().SetMoveTarget(m_pxSoldier->GetPosition());
  m_pxNavigate->PerFrameUpdate(kFrame);
  ASSERT_TRUE(m_pxNavigate->IsStopped());
  Controller().SetMoveTarget({10.0f, 0.0f, 0.0f});
  m_pxNavigate->PerFrameUpdate(kFrame);
  ASSERT_EQ(m_pxNavigate->GetMode(), BH_NavigateMode::kMoving);
  EXPECT_TRUE(m_pxNavigate->IsFlinchGuardRunning());
  // Stopping can add entries too, so from here the last entry is checked and not the whole list.
  EXPECT_FALSE(allowed.back()) << "off again as he sets off";
  Controller().SetMoveTarget(m_pxSoldier->GetPosition());
  m_pxNavigate->PerFrameUpdate(kFrame);
  ASSERT_TRUE(m_pxNavigate->IsStopped());
  EXPECT_FALSE(m_pxNavigate->IsFlinchGuardRunning());
  EXPECT_TRUE(allowed.back()) << "on once he stops";
}

TEST_F(NavigateTest, TheRecordIsAWordAndTheBehavioursOwn) {
  Kovan_BufferStream out(256);
  m_pxNavigate->Save(out);
  BH_Behaviour_Navigate copy(m_pxAgent);
  Kovan_BufferStream in(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()));
  copy.Load(in);
  // Load has to consume exactly the bytes Save wrote, or whatever follows in the same stream would
  // be read from the wrong place.
  EXPECT_EQ(in.Tell(), out.Tell());
  EXPECT_EQ(copy.GetType(), kBHBehaviourNavigate);
}

}  // namespace
