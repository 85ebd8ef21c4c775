// The soldier's shooting behaviour: the burst and pause lengths against the distance, the
// cease-fire count stopping even a blind-firing soldier, and the behaviour finishing
// when its soldier dies.
#include "game/ai/BH_Behaviour_Shoot.h"

#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_AICeaseFire.h"
#include "game/characters/BH_Actor.h"
#include "tests/game/BH_HumanTestSupport.h"
#include "tests/game/BH_RouteLineTestSupport.h"

namespace {

// Checks the timing curve as a plain function first, then a soldier's shooting behaviour pushed
// onto the agent he got from a loaded level. The fixture's tests change the state that behaviour
// answers to: the blind-fire flag on the agent's controller, the cease-fire count, an ordered
// position and the soldier's health. The count is set through a free function rather than on the
// agent, so the teardown puts it back to 0 for the next test.
TEST(BH_ShootTimingTest, TheBaseAndBoundFollowTheSquaredDistanceBetweenNearAndFar) {
  BH_ShootTimingSet set;
  set.m_fBaseNear = 2.0f;
  set.m_fBaseFar = 1.0f;
  set.m_fNearSquared = 100.0f;
  set.m_fFarSquared = 300.0f;
  set.m_fRandomNear = 3.0f;
  set.m_fRandomFar = 1.0f;
  struct Case {
    float squared, base, bound;
  } const cases[] = {
      {0.0f, 2.0f, 3.0f},      // nearer than near: the near ends
      {100.0f, 2.0f, 3.0f},    // at near
      {200.0f, 1.5f, 2.0f},    // half way
      {300.0f, 1.0f, 1.0f},    // at far
      {10000.0f, 1.0f, 1.0f},  // beyond far: the far ends
  };
  for (const Case& c : cases) {
    float base = -1.0f, bound = -1.0f;
    // The blend runs over squared distance: at 200 the share is (200 - 100) / (300 - 100) = 0.5,
    // giving a base of 2 - 0.5 * 1 = 1.5 and a bound of 3 - 0.5 * 2 = 2.
    BH_ShootTiming_At(set, c.squared, &base, &bound);
    EXPECT_FLOAT_EQ(base, c.base) << c.squared;
    EXPECT_FLOAT_EQ(bound, c.bound) << c.squared;
  }
  // Equal distances leave no span: the near values hold everywhere.
  set.m_fFarSquared = set.m_fNearSquared;
  float base = -1.0f, bound = -1.0f;
  // A span of 0 cannot be divided by; 5000 lies beyond both limits and must still give the near
  // pair.
  BH_ShootTiming_At(set, 5000.0f, &base, &bound);
  EXPECT_FLOAT_EQ(base, 2.0f);
  EXPECT_FLOAT_EQ(bound, 3.0f);
}

constexpr uint32_t kShooterGuid = 100845;

class ShootTest : public BH_HumanTest {
 protected:
  void SetUp() override {
    BH_HumanTest::SetUp();
    BH_Test_PublishRouteLine(2);
    Load(BH_Test_SoldierLevel(kShooterGuid));
    m_pxSoldier = BH_ServerActor_Find(kShooterGuid);
    ASSERT_NE(m_pxSoldier, nullptr);
    m_pxAgent = dynamic_cast<BH_AIAgent*>(m_pxSoldier->GetAgent());
    ASSERT_NE(m_pxAgent, nullptr);
    m_pxShoot = static_cast<BH_Behaviour_Shoot*>(m_pxAgent->PushBehaviour(kBHBehaviourShoot, nullptr));
    ASSERT_NE(m_pxShoot, nullptr);
  }
  void TearDown() override {
    BH_AI_SetSpecialAttackGate(0);
    BH_HumanTest::TearDown();
  }
  BH_Actor* m_pxSoldier = nullptr;
  BH_AIAgent* m_pxAgent = nullptr;
  BH_Behaviour_Shoot* m_pxShoot = nullptr;
};

TEST_F(ShootTest, ABlindFiringSoldierFiresOnlyWhileNoCeaseFireIsCounted) {
  m_pxAgent->GetController().m_bBlindFire = true;
  EXPECT_TRUE(m_pxShoot->CanFireAtPosition());
  BH_AI_SetSpecialAttackGate(1);
  EXPECT_FALSE(m_pxShoot->CanFireAtPosition());
  EXPECT_FALSE(m_pxShoot->CanFireAtTarget(0.1f));
  // Only the count goes back; the blind-fire flag is still set, so a cease-fire suspends blind
  // fire without clearing it.
  BH_AI_SetSpecialAttackGate(0);
  EXPECT_TRUE(m_pxShoot->CanFireAtPosition());
}

TEST_F(ShootTest, WithoutAWeaponNothingIsFiredAtAnOrderedPosition) {
  m_pxShoot->OrderFireAt({0.0f, -1.0f, 5.0f});
  EXPECT_FALSE(m_pxShoot->CanFireAtPosition());
  EXPECT_EQ(m_pxShoot->GetTargetId(), 999u);
  EXPECT_FALSE(m_pxShoot->IsFiring());
}

TEST_F(ShootTest, TheBehaviourFinishesWhenItsSoldierDies) {
  // Updating the living soldier first shows that the finish below comes from his death.
  m_pxShoot->Update(0.1f);
  EXPECT_FALSE(m_pxShoot->HasFlags(kZellBehaviourFinished));
  m_pxSoldier->SetHealth(0.0f);
  m_pxShoot->Update(0.1f);
  EXPECT_TRUE(m_pxShoot->HasFlags(kZellBehaviourFinished));
  EXPECT_FALSE(m_pxAgent->GetController().m_bBurstInProgress);
}

}  // namespace
