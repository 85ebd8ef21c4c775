// A panicking soldier: where a blind shot is aimed, cowering and fighting back as the
// threat's record ages, the end when the panic request is withdrawn, and the record.
#include "game/ai/BH_Behaviour_Panic.h"

#include "tests/game/BH_SoldierBehaviourTestSupport.h"

namespace {

// Tests the aim point as a plain function over a table, then steps a panic behaviour on an agent
// whose perception and controller are written by hand. The fixture raises the controller's special
// flag, the request that keeps the panic going, and Threaten plants a threat record of a chosen
// age. An update then picks between cowering and fighting back from that age, or finishes once the
// flag is gone or the soldier is silenced.
struct AimCase {
  const char* m_pszName;
  Kovan_Vector3 m_xOrigin;
  Kovan_Vector3 m_xThreat;
  float m_fSecondRange;
  Kovan_Vector3 m_xAim;
};

// In the third case the direction is normalised with its height included: the distance is sqrt(1 +
// 9) = 3.162, so z becomes 3 / 3.162 * 15 = 14.2302, and the height is then put back to 1.5.
const AimCase kAimCases[] = {
    {"a threat 3 m away is pushed out to 15 m", {0, 1.5f, 0}, {0, 1.5f, 3}, 20.0f, {0, 1.5f, 15}},
    {"a threat beyond the reach stays where it is", {0, 0, 0}, {30, 0, 0}, 20.0f, {30, 0, 0}},
    {"the aim keeps the origin's height", {0, 1.5f, 0}, {0, 0.5f, 3}, 20.0f, {0, 1.5f, 14.2302f}},
    {"a short range adds nothing", {0, 0, 0}, {0, 0, 3}, 4.0f, {0, 0, 3}},
};

TEST(PanicAimPoint, TheBlindShotReachesTheWeaponsRangeAtAimHeight) {
  for (const AimCase& c : kAimCases) {
    const Kovan_Vector3 aim = BH_Panic_AimPoint(c.m_xOrigin, c.m_xThreat, c.m_fSecondRange);
    EXPECT_NEAR(aim.x, c.m_xAim.x, 1e-3f) << c.m_pszName;
    EXPECT_NEAR(aim.y, c.m_xAim.y, 1e-3f) << c.m_pszName;
    EXPECT_NEAR(aim.z, c.m_xAim.z, 1e-3f) << c.m_pszName;
  }
}

class PanicTest : public BH_SoldierBehaviourTest {
 protected:
  void SetUp() override {
    BH_SoldierBehaviourTest::SetUp();
    m_pxAgent->GetController().m_uFlags |= kBHControllerSpecial;
    // Set beforehand so that Start clearing it and Stop restoring it both show.
    m_pxAgent->GetController().m_bBodyInterest = true;
  }
  void Threaten(float age, const Kovan_Vector3& where) {
    BH_AIPerceptionMemory& memory = m_pxAgent->GetPerception();
    memory.m_uPrimaryTarget = kEnemy;
    memory.m_xCurrentTarget.m_uSourceId = kEnemy;
    memory.m_xCurrentTarget.m_fAge = age;
    memory.m_xCurrentTarget.m_xSourcePosition = where;
  }
};

TEST_F(PanicTest, HeCowersFightsBackAtFreshThreatsAndCowersAgainWhenTheyAge) {
  BH_Behaviour_Panic panic(m_pxAgent.get());
  ASSERT_TRUE(panic.Start());
  EXPECT_EQ(panic.GetState(), BH_PanicState::kCower);
  EXPECT_FALSE(m_pxAgent->GetController().m_bBodyInterest);
  EXPECT_TRUE(m_pxAgent->GetController().m_bHoldFire);
  panic.PerFrameUpdate(0.1f);
  EXPECT_EQ(panic.GetState(), BH_PanicState::kCower);

  Threaten(0.5f, {4, 0, 0});
  panic.PerFrameUpdate(0.1f);
  EXPECT_EQ(panic.GetState(), BH_PanicState::kFightBack);
  EXPECT_FALSE(m_pxAgent->GetController().m_bHoldFire);
  EXPECT_TRUE(m_pxHuman->IsAlert());
  panic.PerFrameUpdate(0.1f);
  EXPECT_EQ(panic.GetAimPoint().x, 4.0f) << "a record 0.5 s old moves the aim point";
  EXPECT_TRUE(panic.IsFiringAtPosition());

  // The threat also moves from x = 4 to 9, so an aim point still at 4 shows the position was not
  // followed. With 0.5 s followed, 2 s kept and 3.5 s cowering, both age limits are bracketed, not
  // pinned.
  Threaten(2.0f, {9, 0, 0});
  panic.PerFrameUpdate(0.1f);
  EXPECT_EQ(panic.GetAimPoint().x, 4.0f) << "one 2 s old keeps the aim point";
  EXPECT_TRUE(panic.IsFiringAtPosition());

  Threaten(3.5f, {9, 0, 0});
  panic.PerFrameUpdate(0.1f);
  EXPECT_EQ(panic.GetState(), BH_PanicState::kCower);
  EXPECT_FALSE(panic.IsFiringAtPosition());
  EXPECT_EQ(m_pxAgent->GetPerception().m_xCurrentTarget.m_uSourceId, kZellNoEntity) << "the perception is wiped";
  EXPECT_FALSE(panic.HasFlags(kZellBehaviourFinished));

  panic.Stop();
  EXPECT_TRUE(m_pxAgent->GetController().m_bBodyInterest);
}

TEST_F(PanicTest, WithdrawingTheRequestEndsItWhateverTheState) {
  // The old record leaves him cowering and the fresh one fighting back, so the end is checked from
  // both states.
  for (const float age : {10.0f, 0.5f}) {
    BH_Behaviour_Panic panic(m_pxAgent.get());
    m_pxAgent->GetController().m_uFlags |= kBHControllerSpecial;
    ASSERT_TRUE(panic.Start());
    Threaten(age, {4, 0, 0});
    panic.PerFrameUpdate(0.1f);
    m_pxAgent->GetController().m_uFlags &= ~kBHControllerSpecial;
    panic.PerFrameUpdate(0.1f);
    EXPECT_TRUE(panic.HasFlags(kZellBehaviourFinished)) << "threat age " << age;
  }
}

TEST_F(PanicTest, ASilencedSoldierStopsPanicking) {
  BH_Behaviour_Panic panic(m_pxAgent.get());
  ASSERT_TRUE(panic.Start());
  // The panic request stays raised, so the silence alone has to end it.
  m_pxHuman->SetSilenced(true);
  panic.PerFrameUpdate(0.1f);
  EXPECT_TRUE(panic.HasFlags(kZellBehaviourFinished));
}

TEST_F(PanicTest, TheRecordKeepsStateAndSavedBodyInterestAndAShortOneIsRefused) {
  BH_Behaviour_Panic panic(m_pxAgent.get());
  ASSERT_TRUE(panic.Start());
  Threaten(0.5f, {4, 0, 0});
  panic.PerFrameUpdate(0.1f);
  auto copy = RoundTrip(panic);
  EXPECT_EQ(copy->GetState(), BH_PanicState::kFightBack);
  // The copy was not started, so the true it gives back has to come from the record.
  copy->Stop();
  EXPECT_TRUE(m_pxAgent->GetController().m_bBodyInterest);
  EXPECT_TRUE(RefusesShortRecord(panic));
}

}  // namespace
