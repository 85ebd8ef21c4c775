// The angular regions of a region-set move animation: arcs through zero, the later pair
// on a boundary, and regions of one animation that never match.
#include "game/characters/moves/BH_MoveRegionSet.h"

#include <numbers>
#include <string>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "game/maths/BH_Math.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

// Multiplying by this turns degrees into the radians the arc and region calls take, so the cases
// can be read in degrees.
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

// The arc runs from 300 up to 60 degrees, a span of 120. 330 lies 30 into it, giving 30/120 =
// 0.25, and 30 lies 90 into it, giving 0.75. Both ends count as inside, and -30 must answer
// exactly as 330 does.
TEST(MoveRegionArcs, AnArcThroughZeroHoldsTheAnglesOnEitherSide) {
  struct Case {
    float m_fAngle;
    bool m_bInside;
    float m_fFraction;
  };
  const Case cases[] = {{330.0f, true, 0.25f}, {30.0f, true, 0.75f}, {300.0f, true, 0.0f},
                        {60.0f, true, 1.0f},   {90.0f, false, 0.0f}, {-30.0f, true, 0.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_fAngle);
    // Starting at -1, a value no case expects, shows up a call that reports a hit without writing
    // the fraction.
    float fraction = -1.0f;
    EXPECT_EQ(BH_Math_AngleInArc(c.m_fAngle * kDegree, 300.0f * kDegree, 60.0f * kDegree, &fraction), c.m_bInside);
    // The fraction is compared for hits alone, so the 0.0f in the row for 90 degrees is a filler.
    if (c.m_bInside) {
      EXPECT_NEAR(fraction, c.m_fFraction, 1e-5f);
    }
  }
}

class MoveRegionTableTest : public ::testing::Test {
 protected:
  // The property database is global, so the set loaded by Read would otherwise still be there for
  // the next test.
  void TearDown() override { Kovan_PropertyDatabase_Clear(); }
  static Kovan_PropertyEntryDesc Float(const std::string& key, float value) {
    return Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase(key.c_str()), Kovan_PropertyVariant::FromFloat(value));
  }
  static Kovan_PropertyEntryDesc Hash(const std::string& key, uint32_t value) {
    return Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase(key.c_str()), Kovan_PropertyVariant::FromHash(value));
  }
  // Loads one set under category 5 and hash 1, then finds it by the same two numbers. Angles go in
  // as degrees and come out of the table as radians.
  BH_MoveRegionTable Read() {
    Kovan_PropertySetDesc set;
    set.m_uSetHash = 1;
    set.m_axEntries = {Hash("Region.01.Anim.01", 0xa1), Float("Region.01.Angle.01", 0.0f),
                       Hash("Region.01.Anim.02", 0xa2), Float("Region.01.Angle.02", 90.0f),
                       Hash("Region.01.Anim.03", 0xa3), Float("Region.01.Angle.03", 180.0f),
                       Float("Region.01.TweenAngle.ACW", 45.0f), Float("Region.01.TweenAngle.CW", 135.0f),
                       Hash("Region.02.Anim.01", 0xb1), Float("Region.02.Angle.01", 200.0f)};
    Kovan_PropertyCategoryDesc category;
    category.m_uHash = 5;
    category.m_axSets.push_back(set);
    BH_Test_LoadProperties({category});
    BH_MoveRegionTable table;
    table.Read(*Kovan_PropertySet_Find(5, 1));
    return table;
  }
};

TEST_F(MoveRegionTableTest, ABoundaryAngleChoosesTheLaterPairAndOneAnimationNeverMatches) {
  const BH_MoveRegionTable table = Read();
  ASSERT_EQ(table.GetRegionCount(), 2);
  EXPECT_EQ(table.GetRegion(0).m_iCount, 3);
  EXPECT_NEAR(table.GetRegion(0).m_fTweenClockwise, 135.0f * kDegree, 1e-5f);
  BH_MoveRegionMatch matches[2];
  // 90 degrees both ends the pair 0 to 90 and starts the pair 90 to 180. The later pair wins, so
  // the fraction is 0 and not 1.
  ASSERT_EQ(table.FindMatches(90.0f * kDegree, matches), 1);
  EXPECT_EQ(matches[0].m_iRegion, 0);
  EXPECT_EQ(matches[0].m_iPair, 1) << "the pair that starts at the boundary";
  EXPECT_NEAR(matches[0].m_fFraction, 0.0f, 1e-5f);
  EXPECT_TRUE(matches[0].m_bOnTween);
  ASSERT_EQ(table.FindMatches(45.0f * kDegree, matches), 1);
  EXPECT_EQ(matches[0].m_iPair, 0);
  EXPECT_NEAR(matches[0].m_fFraction, 0.5f, 1e-5f);
  // 200 is exactly the angle of the second region's lone animation and lies past the first
  // region's last angle of 180, so neither region can answer.
  EXPECT_EQ(table.FindMatches(200.0f * kDegree, matches), 0) << "a region of one animation";
}

}  // namespace
