// The navigate behaviour's steering rules: the push away from the characters ahead and
// its bend back toward the way, the gait for the distance left to the move target, the
// slow-down before a corner, and the table of neighbours gathered every 0.125 s.
#include "game/ai/BH_AINavigateSteering.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
const Kovan_Vector3 kSteerWay{0.0f, 0.0f, 1.0f};
const Kovan_Vector3 kSteerRight{1.0f, 0.0f, 0.0f};
const Kovan_Vector3 kSteerUp{0.0f, 1.0f, 0.0f};

// A neighbour `distance` away whose push points `degrees` to the right of the way (left
// when negative).
BH_AINavigateNeighbour PushingAt(float degrees, float distance, uint32_t id = 1) {
  const Kovan_Vector3 push{std::sin(degrees * kRadiansPerDegree), 0.0f, std::cos(degrees * kRadiansPerDegree)};
  return {id, push * -distance, distance * distance};
}

float DegreesOffTheWay(const Kovan_Vector3& v) { return std::acos(Kovan_Dot(v * (1.0f / v.Length()), kSteerWay)) / kRadiansPerDegree; }

TEST(AINavigateSteering, APushFurtherThan45DegreesOffIsBentToExactly45KeepingItsLength) {
  struct Case {
    float m_fDegrees;
    float m_fExpectedDegrees;
  };
  // One neighbour at 1 unit pushes with 2.0, scaled by 1.2.
  for (const Case& c : {Case{60.0f, 45.0f}, Case{-60.0f, 45.0f}, Case{170.0f, 45.0f}, Case{30.0f, 30.0f},
                        Case{-44.0f, 44.0f}}) {
    const Kovan_Vector3 push = BH_AINavigate_Avoidance(kSteerWay, {PushingAt(c.m_fDegrees, 1.0f)}, kSteerRight, kSteerUp);
    EXPECT_NEAR(push.Length(), 2.4f, 1e-4f) << c.m_fDegrees;
    EXPECT_NEAR(DegreesOffTheWay(push), c.m_fExpectedDegrees, 1e-3f) << c.m_fDegrees;
    EXPECT_EQ(push.x > 0.0f, c.m_fDegrees > 0.0f) << c.m_fDegrees << ": bent on the push's own side";
    EXPECT_NEAR(push.y, 0.0f, 1e-5f);
  }
}

TEST(AINavigateSteering, ThePushIsTheMeanOfTheNeighboursWeightedByTheirSquaredDistance) {
  EXPECT_EQ(BH_AINavigate_Avoidance(kSteerWay, {}, kSteerRight, kSteerUp).LengthSquared(), 0.0f);
  // Straight ahead of the way, so unbent: 2/1 at 1 unit, 2/4 at 2 units, a closer one
  // counting as 1 unit; the mean of the two times 1.2.
  const Kovan_Vector3 near = BH_AINavigate_Avoidance(kSteerWay, {PushingAt(0.0f, 0.5f), PushingAt(0.0f, 2.0f, 2)}, kSteerRight, kSteerUp);
  EXPECT_NEAR(near.z, (2.0f + 0.5f) / 2.0f * 1.2f, 1e-5f);
  // A neighbour above or below pushes only along the ground.
  BH_AINavigateNeighbour above = PushingAt(0.0f, 1.0f);
  above.m_xOffset.y = 3.0f;
  const Kovan_Vector3 flat = BH_AINavigate_Avoidance(kSteerWay, {above}, kSteerRight, kSteerUp);
  EXPECT_NEAR(flat.y, 0.0f, 1e-6f);
  EXPECT_GT(flat.z, 0.0f);
}

TEST(AINavigateSteering, TheGaitDropsNearTheMoveTargetAndWhenWalkingBackwards) {
  struct Case {
    BH_AIGaitInput m_xInput;
    int32_t m_iGait;
    bool m_bHitReactionsOff;
  };
  const Case cases[] = {
      {{kBHGaitFast, 16.5f, false, false, false}, kBHGaitFast, false},
      {{kBHGaitFast, 15.9f, false, false, false}, kBHGaitMedium, false},
      {{kBHGaitFast, 6.0f, false, false, false}, kBHGaitMedium, false},
      {{kBHGaitFast, 5.9f, false, false, false}, kBHGaitSlow, true},
      {{kBHGaitFast, 5.9f, true, false, false}, kBHGaitMedium, false},
      {{kBHGaitMedium, 5.9f, true, false, false}, kBHGaitMedium, false},
      {{kBHGaitMedium, 10.0f, false, false, false}, kBHGaitMedium, false},
      {{kBHGaitFast, 100.0f, false, true, false}, kBHGaitSlow, false},
      {{kBHGaitFast, 100.0f, false, true, true}, kBHGaitFast, false},
  };
  for (const Case& c : cases) {
    bool off = !c.m_bHitReactionsOff;
    EXPECT_EQ(BH_AINavigate_ChooseGait(c.m_xInput, &off), c.m_iGait)
        << c.m_xInput.m_iGait << " at " << c.m_xInput.m_fDistanceSquared;
    EXPECT_EQ(off, c.m_bHitReactionsOff) << c.m_xInput.m_iGait << " at " << c.m_xInput.m_fDistanceSquared;
  }
}

TEST(AINavigateSteering, EightNeighboursAreGatheredEvery125MillisecondsAndFollowedInBetween) {
  BH_AINavigateNeighbours neighbours;
  int gathered = 0;
  float neighbourX = 1.0f;
  const auto gather = [&](std::vector<BH_AINavigateNeighbour>* out) {
    ++gathered;
    for (uint32_t id = 0; id < 10; ++id) out->push_back({id, {neighbourX, 0.0f, 1.0f}, neighbourX * neighbourX + 1.0f});
  };
  const auto locate = [&](uint32_t id, Kovan_Vector3* at) {
    *at = {neighbourX, 0.0f, 1.0f};
    return id != 3;  // one of them is gone
  };
  std::vector<int> gatheredAt;
  for (int step = 1; step <= 12; ++step) {
    neighbourX = static_cast<float>(step);
    // Steps of 1/32 s, exact in binary: a scan on the first step and every fourth after.
    if (neighbours.Update(1.0f / 32.0f, {}, gather, locate)) gatheredAt.push_back(step);
    ASSERT_EQ(neighbours.Get().size(), 8u);
  }
  EXPECT_EQ(gatheredAt, (std::vector<int>{1, 4, 8, 12}));
  EXPECT_EQ(gathered, 4);
  // The step after a scan follows the kept neighbours to where they stand now.
  neighbourX = 20.0f;
  neighbours.Update(1.0f / 32.0f, {}, gather, locate);
  EXPECT_FLOAT_EQ(neighbours.Get()[0].m_xOffset.x, 20.0f);
  EXPECT_FLOAT_EQ(neighbours.Get()[0].m_fDistanceSquared, 401.0f);
  EXPECT_FLOAT_EQ(neighbours.Get()[3].m_xOffset.x, 12.0f) << "a neighbour gone keeps its last place";
  neighbours.Clear();
  EXPECT_TRUE(neighbours.Get().empty());
}

// A run along x toward a node at (10, 0, 0): the probe 5 ahead and the look-ahead point
// either both see the node straight ahead, or the probe has turned the corner past it.
TEST(AINavigateSteering, ARunSlowsBeforeACornerAndRunsAgainOnceTheWayIsStraight) {
  struct Case {
    const char* m_pcName;
    Kovan_Vector3 m_xProbe;
    bool m_bProbeAtEnd;
    bool m_bRunning;
    bool m_bSlowing;
    int32_t m_iGait;
    bool m_bSlowingAfter;
  };
  const Kovan_Vector3 straightProbe{7.0f, 0.0f, 0.0f}, pastTheCorner{9.5f, 0.0f, 4.0f};
  for (const Case& c : {
           Case{"corner ahead while running", pastTheCorner, false, true, false, kBHGaitMedium, true},
           Case{"corner ahead, not yet in the run", pastTheCorner, false, false, false, -1, true},
           Case{"straight on while slowed", straightProbe, false, false, true, kBHGaitFast, true},
           Case{"straight on in the run", straightProbe, false, true, false, -1, false},
           Case{"past the end while slowed", straightProbe, true, false, true, kBHGaitFast, false},
           Case{"past the end, never slowed", straightProbe, true, true, false, -1, false},
       }) {
    BH_AICornerInput input;
    input.m_xLookAhead = {3.0f, 0.0f, 0.0f};
    input.m_xRoutePosition = {1.0f, 0.0f, 0.0f};
    input.m_xNextNode = {10.0f, 0.0f, 0.0f};
    input.m_xProbe = c.m_xProbe;
    input.m_bProbeAtEnd = c.m_bProbeAtEnd;
    input.m_bRunning = c.m_bRunning;
    bool slowing = c.m_bSlowing;
    EXPECT_EQ(BH_AINavigate_CornerGait(input, &slowing), c.m_iGait) << c.m_pcName;
    EXPECT_EQ(slowing, c.m_bSlowingAfter) << c.m_pcName;
  }
}

// The probe seeing the node behind it (dot below 0) is not a corner: the run goes on.
TEST(AINavigateSteering, ANodeBehindTheProbeIsNoCorner) {
  BH_AICornerInput input;
  input.m_xLookAhead = {3.0f, 0.0f, 0.0f};
  input.m_xRoutePosition = {1.0f, 0.0f, 0.0f};
  input.m_xNextNode = {10.0f, 0.0f, 0.0f};
  input.m_xProbe = {14.0f, 0.0f, 0.5f};
  input.m_bRunning = true;
  bool slowing = false;
  EXPECT_EQ(BH_AINavigate_CornerGait(input, &slowing), -1);
  EXPECT_FALSE(slowing);
}

}  // namespace
