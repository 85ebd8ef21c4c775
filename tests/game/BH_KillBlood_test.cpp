// The finishing move's blood spurt: the "KillBlood" model plays the move's spurt at the
// move's place and its "blood" marker is where the spray comes from, spraying only while
// the animation's spray event lasts; a move without a spurt shows nothing, one without an
// effect still plays its model, and the model goes with the move.
#include "game/characters/BH_KillBlood.h"

#include <gtest/gtest.h>

#include "engine/core/math/Kovan_Quaternion.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tests/game/BH_KillRigTestSupport.h"

namespace {

constexpr uint32_t kAttacker = 105840;
const Kovan_Vector3 kMarker{0.0f, -1.5f, 1.0f};
const Kovan_Vector3 kSpurtBone{0.25f, 0.0f, 0.0f};
const Kovan_Vector3 kAt{3.0f, 0.0f, 2.0f};

class KillBloodTest : public Kovan_AnimRegistryTest {
 protected:
  void SetUp() override {
    Kovan_AnimRegistryTest::SetUp();
    Kovan_Animation_Template spurt = Kovan_Test_Still("Spurt", 2, Kovan_Quaternion{}, kSpurtBone);
    // Off the frames' ends, so that only the frames inside it spray.
    spurt.m_axFlagRanges = {{kBHKillBloodSprayEvent, 0.42f, 0.58f}};
    BH_Test_LoadOneMarkerRig("KillBlood", "blood", kMarker, spurt);
    m_xTurn = BH_Test_QuarterTurn();
  }
  bool Step(uint32_t animation, float dt) {
    return m_xBlood.Update(animation, 0, kAt, m_xTurn, dt, kAttacker);
  }

  Kovan_Matrix33 m_xTurn;
  BH_KillBlood m_xBlood;
};

TEST_F(KillBloodTest, TheSpurtPlaysAtTheMovesPlaceAndSpraysOnlyWhileItsEventLasts) {
  EXPECT_FALSE(Step(0, 0.1f)) << "a move without a spurt shows nothing";
  EXPECT_FALSE(m_xBlood.HasModel());
  ASSERT_TRUE(Step(Kovan_Hash_NameNoCase("Spurt"), 0.0f));
  EXPECT_TRUE(m_xBlood.HasModel());
  EXPECT_EQ(m_xBlood.GetEffect(), 0u) << "no effect is spawned without one";
  const Kovan_Vector3 expected = kAt + m_xTurn.MultiplyVector(kSpurtBone + kMarker);
  EXPECT_NEAR(m_xBlood.GetPoint().x, expected.x, 1e-4f);
  EXPECT_NEAR(m_xBlood.GetPoint().y, expected.y, 1e-4f);
  EXPECT_NEAR(m_xBlood.GetPoint().z, expected.z, 1e-4f);
  // A frame is a tenth of the animation: the spray event covers two of them.
  int32_t spraying = 0;
  for (int32_t frame = 0; frame < 10; ++frame) {
    ASSERT_TRUE(Step(Kovan_Hash_NameNoCase("Spurt"), 0.1f));
    if (m_xBlood.IsSpraying()) ++spraying;
  }
  EXPECT_GE(spraying, 2);
  EXPECT_LE(spraying, 3);
  m_xBlood.Stop();
  EXPECT_FALSE(m_xBlood.HasModel()) << "the model goes with the move";
  EXPECT_FALSE(m_xBlood.IsSpraying());
}

}  // namespace
