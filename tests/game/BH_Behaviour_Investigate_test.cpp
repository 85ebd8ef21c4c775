// The investigation on a room with two investigation points: two soldiers hearing one
// sound (the second takes the nearest point), the point limit sending the third rescan to
// the finish, the unfruitful line at rolls 19 and 20, the local player within 5 m raising
// the alarm, and the record.
#include "game/ai/BH_Behaviour_Investigate.h"

#include <memory>
#include <string>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIBehaviourPool.h"
#include "game/ai/BH_AIFactory.h"
#include "game/ai/BH_AIMoveController.h"
#include "game/characters/BH_Human.h"
#include "game/objects/BH_AIZone.h"
#include "game/objects/BH_InvestigationPoint.h"
#include "tests/game/BH_CoverFighterTestSupport.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

namespace {

// Sets two soldiers at the origin of a zone with investigation points at x = 4, 12 and 20, and
// drives each one's investigation by hand. A sound is written straight into an agent's perception,
// while the player's pose and the random roll come from the port. Results are read from the
// behaviour and the agent's move controller. The points are world objects found through one table,
// so both soldiers choose among the same ones.
constexpr uint32_t kLookerA = 850001, kLookerB = 850002, kLookPlayer = 850003;
constexpr uint32_t kLookNear = 850010, kLookFar = 850011, kLookThird = 850012, kLookZone = 850020;

class InvestigateTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    if (!BH_AIBehaviourPool_Exists()) {
      ASSERT_TRUE(BH_AIBehaviourPool_Create(BH_AIFactory_GetLargestBehaviourSize(), 16));
      m_bOwnPool = true;
    }
    BH_CoverFighterPort_Install(&m_xPort);
    Kovan_ShapeDesc box;
    // The box reaches 50 m to each side of the origin, so the soldiers and all the points lie
    // inside it.
    box.m_xBox = {-50, 50, -50, 50, -50, 50};
    Kovan_AIZoneRecordDesc zone;
    zone.m_xShapes = Kovan_ShapeList_Write({box}, 1, false);
    BH_AIZone* room = Make<BH_AIZone>(kLookZone, Kovan_AIZoneRecord_Bytes(zone));
    Kovan_InvestigationPointRecordDesc point;
    const std::pair<uint32_t, float> points[] = {{kLookNear, 4.0f}, {kLookFar, 12.0f}, {kLookThird, 20.0f}};
    for (const auto& [guid, x] : points) {
      point.m_xPosition = {x, 0, 0};
      Make<BH_InvestigationPoint>(guid, Kovan_InvestigationPointRecord_Bytes(point));
    }
    // The lists are built after the points are made, so that the points exist to be listed.
    room->BuildContentLists();
    // Agents and behaviours are stored under the same index. The behaviours are not started here,
    // because a test first arranges what the soldier hears.
    for (uint32_t guid : {kLookerA, kLookerB}) {
      m_xPort.m_xPoses[guid] = {0, 0, 0};
      m_apxAgents.push_back(std::make_unique<BH_AIAgent_Human>(guid));
      m_apxLooks.push_back(std::make_unique<BH_Behaviour_Investigate>(m_apxAgents.back().get()));
    }
  }
  void TearDown() override {
    // Each behaviour points at its agent, so the behaviours are stopped and freed before the
    // agents, and the port goes after both.
    for (auto& look : m_apxLooks) look->Stop();
    m_apxLooks.clear();
    m_apxAgents.clear();
    BH_CoverFighterPort_Install(nullptr);
    if (m_bOwnPool) BH_AIBehaviourPool_Destroy();
    BH_ObjectsTest::TearDown();
  }
  // The sound lies on the z axis and the points on the x axis, so a move target's z shows that he
  // goes to the sound and its x that he goes to a point.
  void Hear(size_t soldier, float distance) {
    Zell_Stimulus& focus = m_apxAgents[soldier]->GetPerception().m_xFocus;
    focus.m_uSourceId = 851000;
    focus.m_iKind = 1;
    focus.m_iValue = 1;
    focus.m_xSourcePosition = {0, 0, distance};
    focus.m_fDistance = distance;
  }
  BH_Behaviour_Investigate& Look(size_t soldier) { return *m_apxLooks[soldier]; }

  BH_CoverFighterRecordingPort m_xPort;
  std::vector<std::unique_ptr<BH_AIAgent_Human>> m_apxAgents;
  std::vector<std::unique_ptr<BH_Behaviour_Investigate>> m_apxLooks;
  bool m_bOwnPool = false;
};

TEST_F(InvestigateTest, TheSecondOfTwoSoldiersHearingOneSoundTakesTheNearestPoint) {
  Hear(0, 10.0f);
  Hear(1, 10.0f);
  // The order matters: the first soldier must already be on his way to the sound when the second
  // one starts, or the second would have no reason to take a point.
  ASSERT_TRUE(Look(0).Start());
  Look(0).PerFrameUpdate(0.02f);
  EXPECT_EQ(Look(0).GetState(), BH_InvestigateState::kGo);
  EXPECT_EQ(m_apxAgents[0]->GetController().m_xMoveTarget.z, 10.0f);
  ASSERT_TRUE(Look(1).Start());
  Look(1).PerFrameUpdate(0.02f);
  EXPECT_EQ(Look(1).GetState(), BH_InvestigateState::kGo);
  EXPECT_EQ(Look(1).GetReactionCode(), 2);
  EXPECT_EQ(Look(1).GetPointId(), kLookNear) << "the nearest point";
  EXPECT_EQ(m_apxAgents[1]->GetController().m_xMoveTarget.x, 4.0f);
}

TEST_F(InvestigateTest, WithAPointLimitOfTwoTheThirdRescanFinishesAndReleasesThePoint) {
  ASSERT_TRUE(Look(0).Start());
  Look(0).PerFrameUpdate(0.02f);
  ASSERT_EQ(Look(0).GetPointsVisited(), 1u) << "nothing heard: a point at once";
  // The first update took one point and this call takes the second. The next call finds the limit
  // reached although the room holds a third point, so it is the limit that ends the search and not
  // a lack of points.
  Look(0).Evaluate(false, true, true);
  ASSERT_EQ(Look(0).GetPointsVisited(), 2u);
  // The id is kept now because the finish overwrites it, and the test must still look up the point
  // that was released.
  const uint32_t held = Look(0).GetPointId();
  Look(0).Evaluate(false, true, true);
  EXPECT_EQ(Look(0).GetState(), BH_InvestigateState::kFinish);
  EXPECT_EQ(Look(0).GetPointId(), 999u);
  EXPECT_TRUE(BH_InvestigationPoint_Table().Find(held)->IsFree()) << "released";
}

TEST_F(InvestigateTest, APointIsUnfruitfulOnARollBelow20) {
  int32_t unfruitful = -1;
  // The category is looked up by its name, so the test does not depend on its number; a missing
  // name leaves -1 and stops the test.
  for (int32_t c = 0; c < kBHSpeechCategories; ++c)
    if (std::string(BH_Human_SpeechCategoryName(c)) == "UNFRUITFUL_SEARCH") unfruitful = c;
  ASSERT_GE(unfruitful, 0);
  struct Case {
    float m_fUnit;
    bool m_bSays;
  };
  // A unit value of 0.185 makes a roll of 19 and 0.195 a roll of 20, the two sides of the limit.
  for (const Case& c : {Case{0.185f, true}, Case{0.195f, false}}) {
    // The port gathers lines across cases, so the list is emptied before each one.
    m_xPort.m_aiSaid.clear();
    m_xPort.m_fUnit = c.m_fUnit;
    BH_Behaviour_Investigate look(m_apxAgents[0].get());
    ASSERT_TRUE(look.Start());
    look.PerFrameUpdate(0.02f);
    EXPECT_EQ(look.GetReactionCode(), 2);
    // The whole list is compared, so in the first case this line must be the only one said.
    EXPECT_EQ(m_xPort.m_aiSaid == std::vector<int32_t>{unfruitful}, c.m_bSays) << "unit " << c.m_fUnit;
    look.Stop();
  }
}

TEST_F(InvestigateTest, TheLocalPlayerWithinFiveMetresRaisesTheAlarm) {
  m_xPort.m_uPlayer = kLookPlayer;
  m_xPort.m_xPoses[kLookPlayer] = {0, 0, 5.0f};
  Hear(0, 10.0f);
  ASSERT_TRUE(Look(0).Start());
  Look(0).PerFrameUpdate(0.02f);
  EXPECT_NE(Look(0).GetState(), BH_InvestigateState::kAlarm) << "exactly 5 m";
  // At exactly 5 m there was no alarm, so the limit is exclusive. Coming to 4.9 m raises it in the
  // same behaviour, already under way, and both the target and the tracked id become the player.
  m_xPort.m_xPoses[kLookPlayer] = {0, 0, 4.9f};
  Look(0).PerFrameUpdate(0.02f);
  EXPECT_EQ(Look(0).GetState(), BH_InvestigateState::kAlarm);
  EXPECT_EQ(m_apxAgents[0]->GetController().m_uTarget, kLookPlayer);
  EXPECT_EQ(m_apxAgents[0]->GetController().m_uTrackId, kLookPlayer);
}

TEST_F(InvestigateTest, TheRecordRoundTripsAndAShortOneIsRefused) {
  Hear(0, 10.0f);
  ASSERT_TRUE(Look(0).Start());
  Look(0).PerFrameUpdate(0.02f);
  Kovan_BufferStream out(256);
  Look(0).Save(out);
  // The copy belongs to the other soldier, who heard nothing, so the position it ends up with can
  // only come from the record.
  BH_Behaviour_Investigate copy(m_apxAgents[1].get());
  Kovan_BufferStream in(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()));
  copy.Load(in);
  EXPECT_EQ(in.Tell(), out.Tell());
  EXPECT_EQ(copy.GetState(), BH_InvestigateState::kGo);
  EXPECT_EQ(copy.GetPosition().z, 10.0f);
  BH_Behaviour_Investigate shortened(m_apxAgents[1].get());
  Kovan_BufferStream cut(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()) - 1);
  shortened.Load(cut);
  EXPECT_EQ(shortened.GetState(), BH_InvestigateState::kNone) << "refused";
}

}  // namespace
