/*
 * Checks a path through nodes that can be asked for position, direction, speed and orientation, by
 * distance or by time. MakePath sets flags, points and node flags; a test then changes node times,
 * pauses or orientations and calls Build before it queries positions, lengths or speeds. Straight
 * paths give answers that can be worked out by hand, while the curved kWave is measured against
 * FineLength or against numeric derivatives. The remaining tests cover chaining, closing, copying,
 * and paths with one node or none.
 */
#include "engine/core/curves/Kovan_SplinePath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/math/Kovan_Scalar.h"
#include "tests/core/math/Kovan_MathTestSupport.h"

namespace {

// Doesn't call Build, so that callers can still adjust nodes first. A failed ASSERT here leaves
// just this helper, and the calling test carries on.
void MakePath(Kovan_SplinePath& path, const std::vector<Kovan_Vector3>& nodes, uint8_t flags,
              uint32_t nodeFlags = 0) {
  path.SetFlags(flags);
  ASSERT_TRUE(path.SetPoints(static_cast<int32_t>(nodes.size()), nodes.data()));
  // Node flags come after SetPoints, because the loop runs over the nodes that call has set up.
  for (int32_t i = 0; i < path.NodeCount(); ++i) path.SetNodeFlags(i, nodeFlags);
}

// Two legs of length 10 at a right angle, along +x and then +z, so distances and directions can be
// read off directly.
const std::vector<Kovan_Vector3> kCorner = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
const std::vector<Kovan_Vector3> kWave = {{0, 0, 0}, {10, 5, 0}, {20, -5, 10}, {30, 0, 10}};

// Length of segment s by many small chords: the reference for the measured lengths.
float FineLength(const Kovan_SplinePath& path, int32_t segment, float upTo = 1.0f) {
  constexpr int kSteps = 20000;
  float length = 0.0f;
  Kovan_Vector3 previous = path.EvaluateSegment(segment, 0.0f);
  for (int k = 1; k <= kSteps; ++k) {
    // upTo scales the parameter, not the number of steps: 0.5 measures the first half of the
    // parameter range in steps of 0.000025. Chords never exceed the arc, so any error is on the
    // short side.
    const Kovan_Vector3 point = path.EvaluateSegment(segment, upTo * static_cast<float>(k) / kSteps);
    length += (point - previous).Length();
    previous = point;
  }
  return length;
}

TEST(SplinePath, StraightCornerMeasuresAndFindsDistances) {
  Kovan_SplinePath path;
  MakePath(path, kCorner, 0, kKovanPathNodeStraight);
  ASSERT_TRUE(path.Build());
  EXPECT_FLOAT_EQ(path.GetDistances()[0], 0.0f);
  EXPECT_FLOAT_EQ(path.GetDistances()[1], 10.0f);
  EXPECT_FLOAT_EQ(path.GetDistances()[2], 20.0f);
  EXPECT_FLOAT_EQ(path.GetTotalLength(), 20.0f);
  // Distance 15 is 5 into the second leg, which starts at (10, 0, 0).
  ExpectVectorNear(path.PositionAtDistance(15.0f), {10, 0, 5}, 1e-5f);
  ExpectVectorNear(path.DirectionAtDistance(5.0f), {1, 0, 0}, 1e-5f);
  ExpectVectorNear(path.DirectionAtDistance(15.0f), {0, 0, 1}, 1e-5f);
}

TEST(SplinePath, EndsHoldTheFirstAndLastNode) {
  Kovan_SplinePath path;
  MakePath(path, kWave, 0);
  ASSERT_TRUE(path.Build());
  // Distances and times outside the path hold the nearest end. The far end gets a wider tolerance
  // than the start.
  ExpectVectorNear(path.PositionAtDistance(-3.0f), kWave.front(), 1e-5f);
  ExpectVectorNear(path.PositionAtDistance(1e6f), kWave.back(), 1e-4f);
  ExpectVectorNear(path.PositionAtTime(-1.0f, nullptr), kWave.front(), 1e-5f);
  ExpectVectorNear(path.PositionAtTime(99.0f, nullptr), kWave.back(), 1e-4f);
  EXPECT_FLOAT_EQ(path.DistanceAtTime(99.0f), path.GetTotalLength());
  // Past the end the position no longer changes, so the speed has to be exactly zero as well.
  EXPECT_EQ(path.SpeedAtTime(99.0f), 0.0f);
  // Nodes are reached at their times: 0, 1, 2, 3 by default.
  for (int32_t i = 0; i < 4; ++i)
    ExpectVectorNear(path.PositionAtTime(static_cast<float>(i), nullptr), kWave[i], 1e-4f);
}

TEST(SplinePath, MeasuredLengthsMatchAFineIntegration) {
  Kovan_SplinePath path;
  MakePath(path, kWave, kKovanPathArcLengthTable);
  ASSERT_TRUE(path.Build());
  float total = 0.0f;
  for (int32_t s = 0; s < path.GetSegmentCount(); ++s) {
    const float fine = FineLength(path, s);
    // The allowed error grows with the length: 0.2 percent, or 0.02 for a segment of length 10.
    EXPECT_NEAR(path.GetDistances()[s + 1] - path.GetDistances()[s], fine, fine * 2e-3f) << s;
    total += fine;
  }
  EXPECT_NEAR(path.GetTotalLength(), total, total * 2e-3f);
  // The table holds 20 entries per segment after its first one. Four nodes make three segments, so
  // entry 60 is the last and must equal the total.
  EXPECT_FLOAT_EQ(path.GetArcLengthTable()[20 * path.GetSegmentCount()], path.GetTotalLength());
}

TEST(SplinePath, ArcLengthTableMakesDistanceUniform) {
  Kovan_SplinePath path;
  MakePath(path, kWave, kKovanPathArcLengthTable);
  ASSERT_TRUE(path.Build());
  // The point found for distance d lies d along the curve, within the table's accuracy.
  for (float d : {3.0f, 9.5f, 14.0f, 21.0f, 30.0f}) {
    // The fraction is the curve parameter within the segment, not a share of its length. The check
    // therefore turns it back into a length before comparing it with d.
    const Kovan_PathPlace place = path.FindSegmentByDistance(d);
    const float along = path.GetDistances()[place.segment] + FineLength(path, place.segment, place.fraction);
    EXPECT_NEAR(along, d, 0.05f) << d;
  }
  // Without the table the parameter is the plain distance fraction, which is not uniform.
  Kovan_SplinePath plain;
  MakePath(plain, kWave, 0);
  ASSERT_TRUE(plain.Build());
  const Kovan_PathPlace place = plain.FindSegmentByDistance(3.0f);
  // Distance 3 must miss by more than the tolerance used above; otherwise the loop would pass even
  // if the table had no effect.
  EXPECT_GT(std::fabs(FineLength(plain, place.segment, place.fraction) - 3.0f), 0.05f);
}

TEST(SplinePath, PauseHoldsTheNodeAndStopsTheSpeed) {
  Kovan_SplinePath path;
  MakePath(path, {{0, 0, 0}, {10, 0, 0}}, 0, kKovanPathNodeStraight);
  // With a pause of 1 at node 0 and node 1 due at time 2, the 10 units are covered between times 1
  // and 2. That gives speed 10, and position 5 at time 1.5.
  path.SetNodeTime(1, 2.0f);
  ASSERT_TRUE(path.SetNodePause(0, 1.0f));
  ASSERT_TRUE(path.Build());
  ExpectVectorNear(path.PositionAtTime(0.5f, nullptr), {0, 0, 0}, 0.0f);
  EXPECT_EQ(path.SpeedAtTime(0.5f), 0.0f);
  ExpectVectorNear(path.PositionAtTime(1.5f, nullptr), {5, 0, 0}, 1e-5f);
  EXPECT_FLOAT_EQ(path.SpeedAtTime(1.5f), 10.0f);
}

struct ClampCase {
  const char* name;
  uint8_t flags;
  float t;
  float expected;
};

class SplinePathClampTime : public ::testing::TestWithParam<ClampCase> {};

TEST_P(SplinePathClampTime, MapsTimesIntoThePath) {
  Kovan_SplinePath path;
  MakePath(path, kWave, GetParam().flags);
  // No Build is needed before ClampTime, which works here from the flags and node times alone.
  path.SetNodeTime(3, 4.0f);  // times 0, 1, 2, 4
  EXPECT_FLOAT_EQ(path.ClampTime(GetParam().t), GetParam().expected);
}

// The path ends at time 4, so a looping 9 becomes 9 - 2 * 4 = 1. Wrapping applies past the end but
// not before the start: -2 holds at 0 even on a loop.
INSTANTIATE_TEST_SUITE_P(Times, SplinePathClampTime,
                         ::testing::Values(ClampCase{"LoopWraps", kKovanPathLoop, 9.0f, 1.0f},
                                           ClampCase{"LoopKeepsInside", kKovanPathLoop, 3.0f, 3.0f},
                                           ClampCase{"BeforeStart", kKovanPathLoop, -2.0f, 0.0f},
                                           ClampCase{"NoLoopHoldsTheEnd", 0, 9.0f, 4.0f}),
                         [](const auto& info) { return info.param.name; });

TEST(SplinePath, SpeedProfileEasesBetweenNodeSpeedsAndIsTheRateOfDistance) {
  Kovan_SplinePath path;
  MakePath(path, kWave, kKovanPathSpeedProfile);
  // Uneven segment durations of 1, 2 and 0.5 make the speeds at the nodes differ, so easing
  // between them has a visible effect.
  path.SetNodeTime(2, 3.0f);
  path.SetNodeTime(3, 3.5f);
  path.SetNodeFlags(0, kKovanPathNodeStopped);
  ASSERT_TRUE(path.Build());
  const float* speeds = path.GetSpeeds();
  EXPECT_EQ(speeds[0], 0.0f);
  // At a node the profile speed is the node's speed.
  EXPECT_NEAR(path.SpeedAtTime(1.0f + 1e-4f), speeds[1], 1e-2f);
  EXPECT_NEAR(path.SpeedAtTime(3.0f + 1e-4f), speeds[2], 1e-2f);
  // Between nodes the speed is the derivative of the distance reached.
  for (float t : {0.3f, 0.8f, 1.7f, 2.4f, 3.2f}) {
    const float h = 1e-3f;
    // A central difference over 0.002. The probe times keep clear of the nodes at 1, 3 and 3.5, so
    // both samples fall in the same segment.
    const float rate = (path.DistanceAtTime(t + h) - path.DistanceAtTime(t - h)) / (2 * h);
    // The tolerance is 0.05 near rest and grows with the rate, to 0.5 at a rate of 9.
    EXPECT_NEAR(path.SpeedAtTime(t), rate, 0.05f * (1.0f + rate)) << t;
  }
  // The eased distance still reaches each node at its time.
  EXPECT_NEAR(path.DistanceAtTime(3.0f), path.GetDistances()[2], 1e-3f);
}

TEST(SplinePath, TangentByTimeFollowsTheDirectionOfTravel) {
  Kovan_SplinePath path;
  MakePath(path, kCorner, 0, kKovanPathNodeStraight);
  ASSERT_TRUE(path.Build());
  ExpectVectorNear(path.DirectionAtTime(0.5f, nullptr), {1, 0, 0}, 1e-5f);
  ExpectVectorNear(path.DirectionAtTime(1.5f, nullptr), {0, 0, 1}, 1e-5f);
  // The facing frame looks along the travel direction.
  ExpectVectorNear(path.MatrixAtTime(1.5f).GetColumn(2), {0, 0, 1}, 1e-5f);
}

TEST(SplinePath, FacingDropsTheVerticalUnlessKept) {
  Kovan_SplinePath path;
  MakePath(path, {{0, 0, 0}, {10, 10, 0}}, 0, kKovanPathNodeStraight);
  ASSERT_TRUE(path.Build());
  // The path climbs at 45 degrees. Dropping y from (s, s, 0) and normalizing again leaves (1, 0,
  // 0).
  ExpectVectorNear(path.MatrixAtDistance(5.0f).GetColumn(2), {1, 0, 0}, 1e-5f);
  // This flag acts at query time, so no second Build is needed.
  path.SetFlags(kKovanPathKeepVerticalFacing);
  const float s = std::sqrt(0.5f);
  ExpectVectorNear(path.MatrixAtDistance(5.0f).GetColumn(2), {s, s, 0}, 1e-5f);
}

TEST(SplinePath, OrientationFromNodesSlerpsBetweenThem) {
  Kovan_SplinePath path;
  MakePath(path, kCorner, kKovanPathOrientationFromNodes, kKovanPathNodeStraight);
  const float s = std::sqrt(0.5f);
  path.SetNodeOrientation(1, {0, s, 0, s});
  path.SetNodeOrientation(2, {0, s, 0, s});
  ASSERT_TRUE(path.Build());
  const Kovan_Matrix33 half = path.MatrixAtTime(0.5f);
  // Quaternions hold half the angle. Node 1 is turned a quarter about y and node 0 keeps its
  // default of no turn, so halfway is an eighth turn, pi / 4, written with pi / 8.
  const Kovan_Matrix33 expected =
      Kovan_Quaternion{0, std::sin(kKovanPi / 8), 0, std::cos(kKovanPi / 8)}.ToMatrix33();
  EXPECT_TRUE(half.NearlyEquals(expected, 1e-5f));
  EXPECT_TRUE(path.GetNodeMatrix(1).NearlyEquals(Kovan_Quaternion{0, s, 0, s}.ToMatrix33(), 1e-6f));
}

TEST(SplinePath, RollComesFromTheNodesAndFacingFromThePath) {
  Kovan_SplinePath path;
  MakePath(path, kCorner, kKovanPathRollFromNodes, kKovanPathNodeStraight);
  // A roll of 0.3 about the forward axis at every node.
  const Kovan_Quaternion roll{0, 0, std::sin(0.15f), std::cos(0.15f)};
  for (int32_t i = 0; i < 3; ++i) path.SetNodeOrientation(i, roll);
  ASSERT_TRUE(path.Build());
  // On the second leg the path already faces +z, so the matrix holds nothing but the roll, and
  // atan2 of its second row recovers the angle 0.3.
  const Kovan_Matrix33 m = path.MatrixAtDistance(15.0f);
  ExpectVectorNear(m.GetColumn(2), {0, 0, 1}, 1e-5f);
  EXPECT_NEAR(std::atan2(m.m[1][0], m.m[1][1]), 0.3f, 1e-5f);
}

TEST(SplinePath, BlendsIntoTheNextPathAfterItsEnd) {
  Kovan_SplinePath first;
  MakePath(first, {{0, 0, 0}, {10, 0, 0}}, kKovanPathBlendIntoNext, kKovanPathNodeStraight);
  ASSERT_TRUE(first.Build());
  Kovan_SplinePath next;
  MakePath(next, {{10, 0, 10}, {20, 0, 10}}, 0, kKovanPathNodeStraight);
  // Leaves a gap between the first path's end at time 1 and this start at time 3. Time 2 is
  // halfway across it, so the blend lies midway between (10, 0, 0) and (10, 0, 10).
  next.SetNodeTime(0, 3.0f);
  next.SetNodeTime(1, 4.0f);
  ASSERT_TRUE(next.Build());
  ExpectVectorNear(first.PositionAtTime(2.0f, &next), {10, 0, 5}, 1e-5f);
  // Once the gap is over, the first path stays at the next path's first node and does not follow
  // it further, although that path has reached x = 20 by then.
  ExpectVectorNear(first.PositionAtTime(5.0f, &next), {10, 0, 10}, 1e-5f);
  ExpectVectorNear(first.PositionAtTime(2.0f, nullptr), {10, 0, 0}, 1e-5f);
  Kovan_Matrix33 blended;
  first.MatrixAtTimeChained(2.0f, &blended, &next);
  // Both paths run along +x, so blending their orientations must leave the forward axis unchanged.
  ExpectVectorNear(blended.GetColumn(2), first.MatrixAtTime(2.0f).GetColumn(2), 1e-5f);
}

TEST(SplinePath, ClosedPathWrapsItsEndControlPoints) {
  Kovan_SplinePath path;
  MakePath(path, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 0}}, kKovanPathClosed);
  ASSERT_TRUE(path.Build());
  const Kovan_Vector3* points = path.GetPoints();
  // Four nodes get one control point at each end, so the nodes are points 1 to 4. The last node
  // repeats the first, and the wrap skips the repeat: point 0 is the third node and point 5 the
  // second.
  ExpectVectorNear(points[0], {10, 0, 10}, 0.0f);
  ExpectVectorNear(points[5], {10, 0, 0}, 0.0f);
}

TEST(SplinePath, SingleNodeAnswersWithItsPoint) {
  Kovan_SplinePath path;
  const Kovan_Vector3 node{1, 2, 3};
  // Asks for the speed profile and the arc length table although there is no segment to build them
  // from.
  path.SetFlags(kKovanPathSpeedProfile | kKovanPathArcLengthTable);
  ASSERT_TRUE(path.SetPoints(1, &node));
  path.SetNodeOrientation(0, {0, 1, 0, 0});
  ASSERT_TRUE(path.Build());
  ExpectVectorNear(path.PositionAtTime(5.0f, nullptr), node, 0.0f);
  ExpectVectorNear(path.PositionAtDistance(5.0f), node, 0.0f);
  EXPECT_EQ(path.DistanceAtTime(1.0f), 0.0f);
  EXPECT_EQ(path.SpeedAtTime(1.0f), 0.0f);
  // With no segment to give a direction, the node's orientation supplies it: (0, 1, 0, 0) is a
  // half turn about y, which takes +z to -z.
  ExpectVectorNear(path.DirectionAtTime(0.0f, nullptr), {0, 0, -1}, 1e-6f);
  EXPECT_TRUE(path.MatrixAtTime(0.0f).NearlyEquals(Kovan_Quaternion{0, 1, 0, 0}.ToMatrix33(), 1e-6f));
}

TEST(SplinePath, AssignCopiesEverythingAndRebuilds) {
  Kovan_SplinePath path;
  MakePath(path, kWave, kKovanPathArcLengthTable | kKovanPathSpeedProfile);
  path.SetNodeTime(3, 5.0f);
  ASSERT_TRUE(path.SetNodePause(1, 0.5f));
  path.SetName("camera_track");
  ASSERT_TRUE(path.Build());
  Kovan_SplinePath copy;
  // The test never calls Build on the copy, so Assign has to leave it ready for queries. The zero
  // tolerance below demands identical results.
  ASSERT_TRUE(copy.Assign(path));
  EXPECT_STREQ(copy.GetName().Text(), "camera_track");
  // The times cover the pause at node 1, from 1 to 1.5, and the moved end at 5, so losing either
  // in the copy would show.
  for (float t : {0.2f, 1.2f, 3.3f, 4.9f}) {
    ExpectVectorNear(copy.PositionAtTime(t, nullptr), path.PositionAtTime(t, nullptr), 0.0f);
    EXPECT_EQ(copy.SpeedAtTime(t), path.SpeedAtTime(t));
  }
}

TEST(SplinePath, AnEmptyPathAnswersWithZeros) {
  Kovan_SplinePath path;
  // Building without any points succeeds, and the queries below must cope with having no node to
  // fall back on.
  ASSERT_TRUE(path.Build());
  ExpectVectorNear(path.PositionAtTime(1.0f, nullptr), {0, 0, 0}, 0.0f);
  EXPECT_EQ(path.SpeedAtDistance(1.0f), 0.0f);
  EXPECT_TRUE(path.MatrixAtDistance(1.0f).NearlyEquals(Kovan_Matrix33::Identity(), 0.0f + 1e-9f));
}

}  // namespace
