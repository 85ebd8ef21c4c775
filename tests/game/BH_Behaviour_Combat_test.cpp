// The soldier's combat controller over a squad view of its own: its movement and shooting
// children from the start, the routine each place in a squad gets from the decision, a
// missing squad keeping it undecided, and a finished routine sending it back to choosing.
#include "game/ai/BH_Behaviour_Combat.h"

#include <memory>

#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIBehaviourPool.h"
#include "game/ai/BH_AIFactory.h"
#include "game/ai/BH_Behaviour_SquadFight.h"
#include "tests/game/BH_CoverFighterTestSupport.h"
#include "tests/game/BH_SquadViewTestSupport.h"

namespace {

// Drives one BH_Behaviour_Combat on a human agent through Start, PerFrameUpdate and Stop, and
// judges it by its mode and the child behaviours it holds. The fixture owns a recording port and a
// fake squad view and installs both for the length of a test, so a test changes the squad by
// writing to the view. Start leaves the mode undecided; the first update after it settles the mode
// and adds a matching routine child. Squad and target must therefore be set before that update.
constexpr uint32_t kSoldier = 850001, kLeader = 850002, kSquad = 850010, kFoe = 850003;

class CombatControllerTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    // A pool may exist already, so only one created here is marked as owned, and TearDown destroys
    // only that one.
    if (!BH_AIBehaviourPool_Exists()) {
      ASSERT_TRUE(BH_AIBehaviourPool_Create(BH_AIFactory_GetLargestBehaviourSize(), 32));
      m_bOwnPool = true;
    }
    BH_CoverFighterPort_Install(&m_xPort);
    BH_SquadFightView_Install(&m_xView);
    m_xPort.m_xPoses[kSoldier] = {0, 0, 0};
    m_xPort.m_xPoses[kFoe] = {0, 0, 10};
    m_pxAgent = std::make_unique<BH_AIAgent_Human>(kSoldier);
    m_pxCombat = std::make_unique<BH_Behaviour_Combat>(m_pxAgent.get());
  }
  void TearDown() override {
    // Some tests end with the controller still running, so it is stopped first. It holds a raw
    // pointer to the agent and is destroyed before it, while the view and port are still
    // installed.
    if (m_pxCombat->HasFlags(kZellBehaviourActive)) m_pxCombat->Stop();
    m_pxCombat.reset();
    m_pxAgent.reset();
    BH_SquadFightView_Install(nullptr);
    BH_CoverFighterPort_Install(nullptr);
    if (m_bOwnPool) BH_AIBehaviourPool_Destroy();
    BH_ObjectsTest::TearDown();
  }
  void SeeFoe() { m_pxAgent->GetPerception().m_uPrimaryTarget = kFoe; }
  bool Has(int32_t type) const { return m_pxCombat->FindChildByType(type, false) != nullptr; }

  BH_CoverFighterRecordingPort m_xPort;
  BH_FakeSquadView m_xView{kSquad, kLeader, kFoe};
  std::unique_ptr<BH_AIAgent_Human> m_pxAgent;
  std::unique_ptr<BH_Behaviour_Combat> m_pxCombat;
  bool m_bOwnPool = false;
};

TEST_F(CombatControllerTest, StartsWithItsMovementAndShootingChildrenAndNoRoutine) {
  ASSERT_TRUE(m_pxCombat->Start());
  EXPECT_TRUE(Has(kBHBehaviourNavigate));
  EXPECT_TRUE(Has(kBHBehaviourShoot));
  EXPECT_EQ(m_pxCombat->GetMode(), kBHCombatDecide);
  m_pxCombat->Stop();
  EXPECT_EQ(m_pxCombat->GetFirstChild(), nullptr) << "stopping takes every child away";
}

TEST_F(CombatControllerTest, EachPlaceInASquadGetsItsRoutineOnTheFirstUpdate) {
  struct Case {
    const char* m_pcName;
    uint32_t m_uSquad;
    bool m_bExists;
    uint32_t m_uLeader;
    int32_t m_iMode;
    int32_t m_iRoutine;  // -1: none
  };
  // The first and last rows both have m_bExists false and the same leader, and differ only in the
  // squad id: 999 makes him a leader on his own, while kSquad leaves him undecided with no
  // routine.
  for (const Case& c : {Case{"no squad", 999, false, kLeader, kBHCombatSquadLeader, kBHBehaviourSquadLeader},
                        Case{"leads his squad", kSquad, true, kSoldier, kBHCombatSquadLeader, kBHBehaviourSquadLeader},
                        Case{"another leads", kSquad, true, kLeader, kBHCombatSquadMember, kBHBehaviourSquadMember},
                        Case{"squad gone", kSquad, false, kLeader, kBHCombatDecide, -1}}) {
    SCOPED_TRACE(c.m_pcName);
    m_xView.m_uSquad = c.m_uSquad;
    m_xView.m_xSquad.m_bExists = c.m_bExists;
    m_xView.m_xSquad.m_uLeader = c.m_uLeader;
    SeeFoe();
    ASSERT_TRUE(m_pxCombat->Start());
    m_pxCombat->PerFrameUpdate(kFighterTick);
    EXPECT_EQ(m_pxCombat->GetMode(), c.m_iMode);
    // -1 equals neither routine type, so the last row requires both to be absent.
    for (int32_t routine : {kBHBehaviourSquadLeader, kBHBehaviourSquadMember})
      EXPECT_EQ(Has(routine), routine == c.m_iRoutine) << routine;
    EXPECT_TRUE(Has(kBHBehaviourShoot)) << "the routine runs beside the shooting child";
    // One controller serves every row, so the stop clears the routine that would otherwise still
    // be a child in the next row.
    m_pxCombat->Stop();
  }
}

TEST_F(CombatControllerTest, AFinishedRoutineSendsItBackToChoosing) {
  m_xView.m_xSquad.m_uLeader = kSoldier;
  SeeFoe();
  ASSERT_TRUE(m_pxCombat->Start());
  m_pxCombat->PerFrameUpdate(kFighterTick);
  Zell_Behaviour* routine = m_pxCombat->FindChildByType(kBHBehaviourSquadLeader, false);
  ASSERT_NE(routine, nullptr);
  // The finished flag is added to the flags already set. The next update removes this child, so
  // the pointer must not be used after it.
  routine->SetFlags(routine->GetFlags() | kZellBehaviourFinished);
  m_pxCombat->PerFrameUpdate(kFighterTick);
  EXPECT_EQ(m_pxCombat->GetMode(), kBHCombatDecide);
  EXPECT_FALSE(Has(kBHBehaviourSquadLeader));
  // Dropping a finished routine and choosing a new one take separate updates.
  m_pxCombat->PerFrameUpdate(kFighterTick);
  EXPECT_EQ(m_pxCombat->GetMode(), kBHCombatSquadLeader) << "and it chooses again";
}

}  // namespace
