// The hold-cover behaviour on the low cover point facing +z: giving up on a target too
// close or too far while settling (and not at exactly 3 m or 50 m), the fight child it
// runs once the point faces the target, the leave request when the target walks out of
// the cone, the left-cover flag ending it, and its record.
#include "game/ai/BH_Behaviour_HoldCover.h"

#include <memory>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIBehaviourPool.h"
#include "game/ai/BH_AIFactory.h"
#include "game/ai/BH_AIMoveController.h"
#include "tests/game/BH_CoverFighterTestSupport.h"

namespace {

// Drives one hold-cover behaviour by hand against a port that supplies the poses. Each test moves
// the target by rewriting its pose, calls TimedUpdate, then reads the outcome from the behaviour
// or from the agent's move controller. The fixture starts one behaviour; several tests build
// further ones on the same agent, so all of them share its controller, its perception and the
// port.
class HoldCoverTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    // The pool is process-wide and another test may have made it already; m_bOwnPool records
    // whether TearDown has to destroy it.
    if (!BH_AIBehaviourPool_Exists()) {
      ASSERT_TRUE(BH_AIBehaviourPool_Create(BH_AIFactory_GetLargestBehaviourSize(), 8));
      m_bOwnPool = true;
    }
    // The port and both poses are in place before the behaviour starts, so it finds the target 10
    // m down +z, inside the band from 3 m to 50 m.
    BH_CoverFighterPort_Install(&m_xPort);
    m_xPort.m_xPoses[kFighterGuid] = {0, 0, 0};
    m_xPort.m_xPoses[kFighterTarget] = {0, 0, 10};
    Make<BH_ObjectivePoint>(kFighterPoint, BH_Test_CoverPointRecord(true));
    m_pxAgent = std::make_unique<BH_AIAgent_Human>(kFighterGuid);
    m_pxAgent->GetPerception().m_uPrimaryTarget = kFighterTarget;
    Controller().m_uOrderedCoverPoint = kFighterPoint;
    m_pxHold = std::make_unique<BH_Behaviour_HoldCover>(m_pxAgent.get());
    ASSERT_TRUE(m_pxHold->Start());
  }
  void TearDown() override {
    // The behaviour holds a plain pointer to the agent, so it is stopped and freed first. The port
    // is a member of this fixture and has to be uninstalled before the fixture goes.
    m_pxHold->Stop();
    m_pxHold.reset();
    m_pxAgent.reset();
    BH_CoverFighterPort_Install(nullptr);
    if (m_bOwnPool) BH_AIBehaviourPool_Destroy();
    BH_ObjectsTest::TearDown();
  }
  BH_AIMoveController& Controller() { return m_pxAgent->GetController(); }

  BH_CoverFighterRecordingPort m_xPort;
  std::unique_ptr<BH_AIAgent_Human> m_pxAgent;
  std::unique_ptr<BH_Behaviour_HoldCover> m_pxHold;
  bool m_bOwnPool = false;
};

TEST_F(HoldCoverTest, ATargetTooCloseOrTooFarWhileSettlingMakesHimGiveUp) {
  struct Case {
    float m_fDistance;
    bool m_bGivesUp;
  };
  for (const Case& c : {Case{2.9f, true}, Case{3.0f, false}, Case{50.0f, false}, Case{50.1f, true}}) {
    SCOPED_TRACE(c.m_fDistance);
    m_xPort.m_xPoses[kFighterTarget] = {0, 0, c.m_fDistance};
    // A fresh behaviour for each case, since giving up would otherwise carry over from the case
    // before.
    BH_Behaviour_HoldCover hold(m_pxAgent.get());
    ASSERT_TRUE(hold.Start());
    hold.TimedUpdate(kFighterTick);
    EXPECT_EQ(hold.IsGivingUp(), c.m_bGivesUp);
    EXPECT_EQ(hold.GetState(), BH_HoldCoverState::kFight) << "the point faces him either way";
    hold.Stop();
  }
}

TEST_F(HoldCoverTest, GivingUpAsksHimOutOfCoverTenSecondsLater) {
  m_xPort.m_xPoses[kFighterTarget] = {0, 0, 2.9f};
  m_pxHold->TimedUpdate(kFighterTick);
  ASSERT_TRUE(m_pxHold->IsGivingUp());
  // 0.5 is exact in binary, so twenty steps add up to 10 s with no rounding that could take the
  // timer below 0 early. The step after them, at 10.5 s, raises the request.
  for (int i = 0; i < 20; ++i) m_pxHold->TimedUpdate(0.5f);
  EXPECT_EQ(Controller().m_uFlags & kBHControllerLeaveCover, 0u) << "10 s in, not yet below 0";
  m_pxHold->TimedUpdate(0.5f);
  EXPECT_NE(Controller().m_uFlags & kBHControllerLeaveCover, 0u);
}

TEST_F(HoldCoverTest, FightsFromThePointWhileItFacesTheTargetAndAsksOutWhenItNoLongerDoes) {
  m_pxHold->TimedUpdate(kFighterTick);
  ASSERT_EQ(m_pxHold->GetState(), BH_HoldCoverState::kFight);
  const Zell_Behaviour* child = m_pxHold->FindChildByType(kBHBehaviourFightFromCover, false);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->HasFlags(kZellBehaviourActive));
  EXPECT_TRUE(Controller().m_bInCover);
  m_pxHold->TimedUpdate(kFighterTick);
  EXPECT_EQ(Controller().m_uFlags & kBHControllerLeaveCover, 0u);
  // The behaviour is already fighting, so a target behind the point makes it ask to leave; while
  // settling, the same place finishes it outright.
  m_xPort.m_xPoses[kFighterTarget] = {0, 0, -10};
  m_pxHold->TimedUpdate(kFighterTick);
  EXPECT_NE(Controller().m_uFlags & kBHControllerLeaveCover, 0u) << "the target behind the point";
}

TEST_F(HoldCoverTest, LeftCoverEndsItWhateverItsStateAndIsCleared) {
  // The first pass raises the flag while the behaviour still settles, the second after one update
  // has brought it to the fight. The flag sits on the shared controller, so it has to be cleared
  // for the next pass to start clean.
  for (int settled = 0; settled < 2; ++settled) {
    BH_Behaviour_HoldCover hold(m_pxAgent.get());
    ASSERT_TRUE(hold.Start());
    if (settled == 1) hold.TimedUpdate(kFighterTick);
    Controller().m_bLeftCover = true;
    hold.TimedUpdate(kFighterTick);
    EXPECT_TRUE(hold.HasFlags(kZellBehaviourFinished)) << "settled " << settled;
    EXPECT_FALSE(Controller().m_bLeftCover);
    hold.Stop();
  }
}

TEST_F(HoldCoverTest, ThePointFacingAwayOrNoTargetEndsTheSettling) {
  m_xPort.m_xPoses[kFighterTarget] = {0, 0, -10};
  m_pxHold->TimedUpdate(kFighterTick);
  EXPECT_TRUE(m_pxHold->HasFlags(kZellBehaviourFinished));
  BH_Behaviour_HoldCover lost(m_pxAgent.get());
  ASSERT_TRUE(lost.Start());
  m_pxAgent->GetPerception().m_uPrimaryTarget = kBHNoTarget;
  lost.TimedUpdate(kFighterTick);
  EXPECT_TRUE(lost.HasFlags(kZellBehaviourFinished));
  lost.Stop();
}

TEST_F(HoldCoverTest, TheRecordRoundTripsAndAShortOneIsRefused) {
  // A target at 2.9 m makes the record hold a fight and a give-up under way, neither of which a
  // fresh behaviour has.
  m_xPort.m_xPoses[kFighterTarget] = {0, 0, 2.9f};
  m_pxHold->TimedUpdate(kFighterTick);
  m_pxHold->TimedUpdate(kFighterTick);
  Kovan_BufferStream out(64);
  m_pxHold->Save(out);
  BH_Behaviour_HoldCover copy(m_pxAgent.get());
  // The stream covers just the bytes written, so equal positions afterwards show that Load reads
  // all that Save wrote.
  Kovan_BufferStream in(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()));
  copy.Load(in);
  EXPECT_EQ(in.Tell(), out.Tell());
  EXPECT_EQ(copy.GetState(), BH_HoldCoverState::kFight);
  EXPECT_TRUE(copy.IsGivingUp());
  EXPECT_FLOAT_EQ(copy.GetGiveUpTimer(), m_pxHold->GetGiveUpTimer());
  BH_Behaviour_HoldCover shortened(m_pxAgent.get());
  // One missing byte is enough to refuse the record, and neither the state nor the give-up is
  // taken from the part that was there.
  Kovan_BufferStream cut(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()) - 1);
  shortened.Load(cut);
  EXPECT_FALSE(shortened.IsGivingUp()) << "refused: the defaults stay";
  EXPECT_EQ(shortened.GetState(), BH_HoldCoverState::kSettle);
}

}  // namespace
