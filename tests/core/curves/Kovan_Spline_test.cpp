/*
 * Checks a spline whose segments are each straight or curved, looked up by distance along its
 * knots, and a variant that also carries orientations. MakeSpline derives the end control points
 * and knots from the interior points, and most tests use it with the same zigzag, whose knots are
 * 0, 10, 20 and 30. Geometry is checked against chords and finite differences. The stream tests
 * write a spline, read it back, and make sure that incomplete data leaves nothing behind.
 */
#include "engine/core/curves/Kovan_Spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Scalar.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "tests/core/math/Kovan_MathTestSupport.h"

namespace {

// A spline through `interior` points with end control points mirrored and knots at the
// chord distances.
void MakeSpline(Kovan_Spline& spline, const std::vector<Kovan_Vector3>& interior,
                const std::vector<uint8_t>& flags) {
  std::vector<Kovan_Vector3> points;
  // Each end is mirrored through its neighbour, so at least two interior points are needed. For
  // the zigzag the first control point is 2 * (0, 0, 0) - (10, 0, 0) = (-10, 0, 0) and the last is
  // (30, 0, 10).
  points.push_back(2.0f * interior[0] - interior[1]);
  points.insert(points.end(), interior.begin(), interior.end());
  points.push_back(2.0f * interior.back() - interior[interior.size() - 2]);
  // There is one knot per interior point, two fewer than control points. The flags are passed
  // without a length and must hold as many entries as the knots.
  std::vector<float> knots{0.0f};
  for (size_t i = 1; i < interior.size(); ++i)
    knots.push_back(knots.back() + (interior[i] - interior[i - 1]).Length());
  ASSERT_TRUE(
      spline.Set(static_cast<uint32_t>(points.size()), points.data(), knots.data(), flags.data(), 0.5f));
}

const std::vector<Kovan_Vector3> kZigZag = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {20, 0, 10}};

std::vector<uint8_t> Bytes(const Kovan_BufferStream& stream) {
  return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.Tell());
}

TEST(Spline, AllStraightSegmentsAreLinesThroughTheInteriorPoints) {
  Kovan_Spline spline;
  MakeSpline(spline, kZigZag, {1, 1, 1, 1});
  ExpectVectorNear(spline.PositionAtDistance(5.0f), {5, 0, 0}, 1e-5f);
  ExpectVectorNear(spline.PositionAtDistance(10.0f), {10, 0, 0}, 1e-5f);
  // 17.5 is 7.5 past the knot at 10, on the leg that runs along z.
  ExpectVectorNear(spline.PositionAtDistance(17.5f), {10, 0, 7.5f}, 1e-5f);
  ExpectVectorNear(spline.PositionAtDistance(29.0f), {19, 0, 10}, 1e-5f);
}

TEST(Spline, DistancesOutsideTheKnotsEvaluateAtTheEnds) {
  Kovan_Spline spline;
  MakeSpline(spline, kZigZag, {0, 0, 0, 0});
  // The place returned holds the limited distance, not the one asked for, so callers can see where
  // they landed.
  const Kovan_SplinePlace before = spline.FindSegment(-5.0f);
  EXPECT_EQ(before.distance, 0.0f);
  EXPECT_EQ(before.segment, 0u);
  ExpectVectorNear(spline.PositionAtDistance(-5.0f), kZigZag.front(), 1e-5f);
  const Kovan_SplinePlace after = spline.FindSegment(1000.0f);
  EXPECT_FLOAT_EQ(after.distance, 30.0f);
  // Four interior points make three segments, and the end belongs to the last one, segment 2,
  // rather than to a new one.
  EXPECT_EQ(after.segment, 2u);
  ExpectVectorNear(spline.PositionAtDistance(1000.0f), kZigZag.back(), 1e-4f);
}

TEST(Spline, CurvedSegmentsPassThroughEveryInteriorPoint) {
  Kovan_Spline spline;
  MakeSpline(spline, kZigZag, {0, 0, 0, 0});
  const float* knots = spline.GetKnots();
  for (size_t i = 0; i < kZigZag.size(); ++i) {
    ExpectVectorNear(spline.PositionAtDistance(knots[i]), kZigZag[i], 1e-4f);
  }
  // Off the chord between the points: the curve bends.
  EXPECT_GT(std::fabs(spline.PositionAtDistance(12.5f).x - 10.0f), 0.1f);
}

// A curved segment that meets a straight one leaves along the straight one's direction.
struct TangentCase {
  const char* name;
  std::vector<uint8_t> flags;
  uint32_t curvedSegment;
  float parameter;  // where the curved segment meets the straight one
  Kovan_Vector3 straightDirection;
};

class SplineTangent : public ::testing::TestWithParam<TangentCase> {};

TEST_P(SplineTangent, ContinuesTheStraightNeighbour) {
  Kovan_Spline spline;
  MakeSpline(spline, kZigZag, GetParam().flags);
  const float t = GetParam().parameter;
  const float h = 1e-3f;
  // Steps back from the end so that both samples stay in [0, 1]: t = 1 compares 0.999 with 1, and
  // t = 0 compares 0 with 0.001.
  const float from = t > 0.5f ? t - h : t;
  const Kovan_Vector3 tangent = spline.EvaluateSegment(GetParam().curvedSegment, from + h) -
                                spline.EvaluateSegment(GetParam().curvedSegment, from);
  // Normalized, because this test is about direction and not about how fast the parameter moves.
  const Kovan_Vector3 unit = tangent * (1.0f / tangent.Length());
  ExpectVectorNear(unit, GetParam().straightDirection, 2e-2f);
}

// Segment 1 runs along z, while its neighbours 0 and 2 run along +x. A curve that ignored its
// straight neighbour would meet it at an angle and miss (1, 0, 0).
INSTANTIATE_TEST_SUITE_P(Neighbours, SplineTangent,
                         ::testing::Values(TangentCase{"PreviousStraight", {1, 0, 0, 0}, 1, 0.0f, {1, 0, 0}},
                                           TangentCase{"NextStraight", {0, 0, 1, 0}, 1, 1.0f, {1, 0, 0}},
                                           TangentCase{"BothStraight", {1, 0, 1, 0}, 1, 1.0f, {1, 0, 0}}),
                         [](const auto& info) { return info.param.name; });

// The tangent is the derivative of the position by the segment's parameter, for every
// combination of straight neighbours, and a straight segment's is its chord.
TEST(Spline, TangentsAreTheDerivativesOfTheSegments) {
  // For segment 1 these stand for no straight neighbour, the previous one, the next one, and both.
  const std::vector<std::vector<uint8_t>> flagSets = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 1, 0}};
  for (const std::vector<uint8_t>& flags : flagSets) {
    Kovan_Spline spline;
    MakeSpline(spline, kZigZag, flags);
    for (const float t : {0.0f, 0.3f, 0.5f, 0.9f, 1.0f}) {
      const float h = 1e-3f;
      const float from = std::fmax(t - h, 0.0f);
      const float to = std::fmin(t + h, 1.0f);
      // At the ends the interval is cut to one side, so the difference is divided by its real
      // width: 0.001 there and 0.002 inside.
      const Kovan_Vector3 difference =
          (spline.EvaluateSegment(1, to) - spline.EvaluateSegment(1, from)) * (1.0f / (to - from));
      ExpectVectorNear(spline.EvaluateTangent(1, t), difference, 0.05f);
    }
  }
  Kovan_Spline straight;
  MakeSpline(straight, kZigZag, {1, 1, 1, 1});
  // A tangent is taken by the segment's parameter, so its length is that of the chord, 10, and not
  // 1.
  ExpectVectorNear(straight.EvaluateTangent(1, 0.25f), {0, 0, 10}, 1e-5f);
  ExpectVectorNear(straight.TangentAtDistance(25.0f), {10, 0, 0}, 1e-5f);
  // There are just three segments; an index beyond them answers with zero.
  ExpectVectorNear(straight.EvaluateTangent(7, 0.5f), {0, 0, 0}, 0.0f);
}

TEST(SplineStream, RoundTripsTheStoredForm) {
  Kovan_Spline spline;
  MakeSpline(spline, kZigZag, {0, 1, 0, 1});
  Kovan_BufferStream writer(64);
  ASSERT_TRUE(spline.Write(writer));
  // version, count, 6 points, 4 knots, 4 flag bytes, trailing value
  EXPECT_EQ(writer.Tell(), 4 + 4 + 6 * 12 + 4 * 4 + 4 + 4);
  const std::vector<uint8_t> bytes = Bytes(writer);
  Kovan_BufferStream reader(bytes.data(), bytes.size());
  Kovan_Spline back;
  ASSERT_TRUE(back.Read(reader));
  EXPECT_EQ(back.GetPointCount(), 6u);
  // The fourth flag belongs to no segment, as there are only three, but it is stored and must
  // survive all the same.
  EXPECT_EQ(back.GetStraightFlags()[3], 1);
  EXPECT_FLOAT_EQ(back.GetTrailingValue(), 0.5f);
  for (float d : {0.0f, 7.0f, 12.5f, 29.0f})
    ExpectVectorNear(back.PositionAtDistance(d), spline.PositionAtDistance(d), 1e-5f);
}

TEST(SplineStream, OrientedFormRoundTripsAndSlerps) {
  Kovan_OrientedSpline spline;
  MakeSpline(spline, kZigZag, {1, 1, 1, 1});
  const float s = std::sqrt(0.5f);
  const Kovan_Quaternion orientations[4] = {{0, 0, 0, 1}, {0, s, 0, s}, {0, 1, 0, 0}, {0, 1, 0, 0}};
  // Takes one orientation per interior point and no count, so the points have to be set first.
  ASSERT_TRUE(spline.SetOrientations(orientations));
  Kovan_BufferStream writer(64);
  ASSERT_TRUE(spline.Write(writer));
  const std::vector<uint8_t> bytes = Bytes(writer);
  Kovan_BufferStream reader(bytes.data(), bytes.size());
  Kovan_OrientedSpline back;
  ASSERT_TRUE(back.Read(reader));
  // The reader must end where the writer did, which shows that the orientations were consumed too.
  EXPECT_EQ(reader.Tell(), writer.Tell());
  Kovan_Vector3 position;
  Kovan_Quaternion orientation;
  // The return value is the distance evaluated. 5 is the middle of the first segment, so both the
  // position and the orientation lie halfway between their first two entries.
  EXPECT_FLOAT_EQ(back.Evaluate(5.0f, &position, &orientation), 5.0f);
  ExpectVectorNear(position, {5, 0, 0}, 1e-5f);
  // Half way between no turn and a quarter turn about y: an eighth turn.
  ExpectQuaternionNear(orientation, {0, std::sin(kKovanPi / 8), 0, std::cos(kKovanPi / 8)}, 1e-5f);
  Kovan_OrientedSpline copy;
  ASSERT_TRUE(copy.Assign(back));
  ExpectQuaternionNear(copy.GetOrientations()[1], orientations[1], 0.0f);
}

struct BrokenSpline {
  const char* name;
  std::vector<uint32_t> words;
};

class SplineBrokenStream : public ::testing::TestWithParam<BrokenSpline> {};

TEST_P(SplineBrokenStream, IsRefusedAndLeavesTheSplineEmpty) {
  Kovan_BufferStream writer(64);
  for (uint32_t word : GetParam().words) writer.WriteUInt32(word);
  const std::vector<uint8_t> bytes = Bytes(writer);
  Kovan_BufferStream reader(bytes.data(), bytes.size());
  Kovan_OrientedSpline spline;
  EXPECT_FALSE(spline.Read(reader));
  // A refused read must not leave a count without points, or a later lookup would index a null
  // array.
  EXPECT_EQ(spline.GetPointCount(), 0u);
  EXPECT_EQ(spline.GetPoints(), nullptr);
}

// The oriented form has its point count in the third word. A count of 1 is below the two end
// points, and count - 2 would wrap in unsigned arithmetic. In NoOrientations, 64 bytes follow the
// count of 4: the points take 48, two knots 8, two flags 2 and the trailing value 4, which leaves
// 2 bytes, too few for any orientation.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SplineBrokenStream,
    ::testing::Values(BrokenSpline{"Empty", {}}, BrokenSpline{"OnePoint", {0, 0, 1, 0, 0, 0, 0}},
                      BrokenSpline{"HugeCount", {0, 0, 0xFFFFFFFFu, 0, 0, 0}},
                      BrokenSpline{"NoOrientations",
                                   {0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                      // Two points and the trailing value, but no orientations: fine
                      // for n = 2, so cut the trailing value instead.
                      BrokenSpline{"NoTrailingValue", {0, 0, 2, 0, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
