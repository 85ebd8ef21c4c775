// The squad fight routines over a squad view of their own: which place in the squad each
// routine finishes on at once, a dead leader freezing a member, fighting and searching by
// the target, a leader finishing his search first, and a loaded fight restarting its
// cover combat child.
#include "game/ai/BH_Behaviour_SquadFight.h"

#include <memory>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIBehaviourPool.h"
#include "game/ai/BH_AIFactory.h"
#include "tests/game/BH_CoverFighterTestSupport.h"
#include "tests/game/BH_SquadViewTestSupport.h"

namespace {

// Drives the member and leader routines by hand against a fake squad view and a recording cover
// port, so each test decides what the soldier knows about his squad and his target. The fixture
// installs both fakes by address before it makes the agent. A test builds a routine on that agent,
// starts it, ticks it and reads back its mode, its finished flag and its child behaviours. The
// member is ticked through TimedUpdate and the leader through PerFrameUpdate.
constexpr uint32_t kSquadSoldier = 840001, kSquadLeader = 840002, kSquadGuid = 840010, kSquadFoe = 840003;

class SquadFightTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    // The pool is shared beyond this fixture: it is made only when none exists, and m_bOwnPool
    // keeps the teardown from destroying one that was already there.
    if (!BH_AIBehaviourPool_Exists()) {
      ASSERT_TRUE(BH_AIBehaviourPool_Create(BH_AIFactory_GetLargestBehaviourSize(), 16));
      m_bOwnPool = true;
    }
    BH_CoverFighterPort_Install(&m_xPort);
    BH_SquadFightView_Install(&m_xView);
    m_xPort.m_xPoses[kSquadSoldier] = {0, 0, 0};
    m_xPort.m_xPoses[kSquadFoe] = {0, 0, 10};
    m_pxAgent = std::make_unique<BH_AIAgent_Human>(kSquadSoldier);
  }
  void TearDown() override {
    // The agent goes first, while the view, the port and the pool it was used with are all still
    // in place.
    m_pxAgent.reset();
    BH_SquadFightView_Install(nullptr);
    BH_CoverFighterPort_Install(nullptr);
    if (m_bOwnPool) BH_AIBehaviourPool_Destroy();
    BH_ObjectsTest::TearDown();
  }
  void SeeFoe(bool on) { m_pxAgent->GetPerception().m_uPrimaryTarget = on ? kSquadFoe : kBHNoTarget; }
  static bool Has(const Zell_Behaviour& routine, int32_t type) { return routine.FindChildByType(type, false) != nullptr; }

  BH_CoverFighterRecordingPort m_xPort;
  BH_FakeSquadView m_xView{kSquadGuid, kSquadLeader, kSquadFoe};
  std::unique_ptr<BH_AIAgent_Human> m_pxAgent;
  bool m_bOwnPool = false;
};

TEST_F(SquadFightTest, EachRoutineFinishesAtOnceOnAPlaceInTheSquadThatIsNotItsOwn) {
  struct Case {
    const char* m_pcName;
    uint32_t m_uSquad;
    uint32_t m_uLeader;
    bool m_bMemberFinishes;
    bool m_bLeaderFinishes;
  };
  // In each row exactly one routine finishes. The member routine needs a squad led by somebody
  // else; the leader routine gives up only when somebody else leads, so a soldier without a squad
  // (999) keeps running it.
  for (const Case& c : {Case{"no squad", 999, kSquadLeader, true, false},
                        Case{"leads his squad", kSquadGuid, kSquadSoldier, true, false},
                        Case{"another leads", kSquadGuid, kSquadLeader, false, true}}) {
    SCOPED_TRACE(c.m_pcName);
    m_xView.m_uSquad = c.m_uSquad;
    m_xView.m_xSquad.m_uLeader = c.m_uLeader;
    BH_Behaviour_SquadMember member(m_pxAgent.get());
    BH_Behaviour_SquadLeader leader(m_pxAgent.get());
    ASSERT_TRUE(member.Start());
    ASSERT_TRUE(leader.Start());
    member.TimedUpdate(kFighterTick);
    leader.PerFrameUpdate(kFighterTick);
    EXPECT_EQ(member.HasFlags(kZellBehaviourFinished), c.m_bMemberFinishes);
    EXPECT_EQ(leader.HasFlags(kZellBehaviourFinished), c.m_bLeaderFinishes);
    member.Stop();
    leader.Stop();
  }
}

TEST_F(SquadFightTest, AMemberFightsAHostileTargetSearchesOtherwiseAndFreezesWhileTheLeaderIsDead) {
  BH_Behaviour_SquadMember member(m_pxAgent.get());
  ASSERT_TRUE(member.Start());
  member.TimedUpdate(kFighterTick);
  EXPECT_EQ(member.GetMode(), BH_SquadFightMode::kSearch);
  EXPECT_TRUE(Has(member, kBHBehaviourSearch));
  SeeFoe(true);
  // The foe comes into view as the leader dies, so the dead leader is the one thing holding the
  // member in his search; five ticks show that the hold does not wear off.
  m_xView.m_xSquad.m_bLeaderAlive = false;
  for (int i = 0; i < 5; ++i) member.TimedUpdate(kFighterTick);
  EXPECT_EQ(member.GetMode(), BH_SquadFightMode::kSearch) << "frozen while the leader is dead";
  m_xView.m_xSquad.m_bLeaderAlive = true;
  member.TimedUpdate(kFighterTick);
  EXPECT_EQ(member.GetMode(), BH_SquadFightMode::kFight);
  EXPECT_TRUE(Has(member, kBHBehaviourCoverCombat));
  EXPECT_FALSE(Has(member, kBHBehaviourSearch));
  member.Stop();
}

TEST_F(SquadFightTest, ALeaderFinishesHisSearchBeforeHeFights) {
  // Without a squad the leader routine keeps running, as the table in the first test shows; the
  // default view names another leader and would finish it.
  m_xView.m_uSquad = 999;
  BH_Behaviour_SquadLeader leader(m_pxAgent.get());
  ASSERT_TRUE(leader.Start());
  leader.PerFrameUpdate(kFighterTick);
  ASSERT_EQ(leader.GetMode(), BH_SquadFightMode::kSearch);
  SeeFoe(true);
  leader.PerFrameUpdate(kFighterTick);
  EXPECT_EQ(leader.GetMode(), BH_SquadFightMode::kSearch) << "the search goes on";
  Zell_Behaviour* search = leader.FindChildByType(kBHBehaviourSearch, false);
  ASSERT_NE(search, nullptr);
  // The search is ended by hand, with its other flags kept. The leader then gets two updates to
  // reach the fight, and the test does not fix which of them makes the change. A member, by
  // contrast, drops his search on the first tick that he may fight.
  search->SetFlags(search->GetFlags() | kZellBehaviourFinished);
  leader.PerFrameUpdate(kFighterTick);
  leader.PerFrameUpdate(kFighterTick);
  EXPECT_EQ(leader.GetMode(), BH_SquadFightMode::kFight);
  leader.Stop();
}

TEST_F(SquadFightTest, AFightLoadedInModeTwoRestartsItsCoverCombatChild) {
  SeeFoe(true);
  BH_Behaviour_SquadMember member(m_pxAgent.get());
  ASSERT_TRUE(member.Start());
  member.TimedUpdate(kFighterTick);
  ASSERT_EQ(member.GetMode(), BH_SquadFightMode::kFight);
  const Zell_Behaviour* before = member.FindChildByType(kBHBehaviourCoverCombat, false);
  ASSERT_NE(before, nullptr);
  // The serial is copied out now because Load replaces this child, after which the pointer must
  // not be read. Comparing addresses would prove little, since a new child may be given the old
  // one's memory.
  const uint32_t serial = before->GetSerial();
  Kovan_BufferStream out(64);
  member.Save(out);
  Kovan_BufferStream in(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()));
  member.Load(in);
  // Load has to consume exactly the bytes Save wrote, or whatever follows in a longer stream would
  // be read from the wrong place.
  EXPECT_EQ(in.Tell(), out.Tell());
  EXPECT_EQ(member.GetMode(), BH_SquadFightMode::kFight);
  const Zell_Behaviour* after = member.FindChildByType(kBHBehaviourCoverCombat, false);
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after->GetSerial(), serial) << "a new child";
  EXPECT_TRUE(after->HasFlags(kZellBehaviourActive));
  BH_Behaviour_SquadMember shortened(m_pxAgent.get());
  // Two bytes short of a full record: the mode stays at kChoose instead of taking the saved
  // kFight.
  Kovan_BufferStream cut(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()) - 2);
  shortened.Load(cut);
  EXPECT_EQ(shortened.GetMode(), BH_SquadFightMode::kChoose) << "refused";
  member.Stop();
}

}  // namespace
