// The level's line segments: what is refused when added, finding by id, the walk around
// a point (exact against a scan of every segment, once per segment however many cells it
// crosses, in the order added, stopped by the visitor), unit directions, nearest points
// and the closest points of a half-line and a segment.
#include "engine/physics/queries/Kovan_LineRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// Fills the id, the ends and a fixed normal; the other fields, the link count among them, keep the
// struct's defaults. The tests here compare ids, positions and distances, so one normal serves for
// all directions.
Kovan_LineSegment Segment(uint32_t id, Kovan_Vector3 start, Kovan_Vector3 end) {
  Kovan_LineSegment segment;
  segment.m_uId = id;
  segment.m_xStart = start;
  segment.m_xEnd = end;
  segment.m_xNormal = {0.0f, 0.0f, 1.0f};
  return segment;
}

// The context must point to a std::vector<uint32_t>, as Within passes it. Returning true lets the
// walk go on.
bool Collect(void* context, const Kovan_LineSegment& segment) {
  static_cast<std::vector<uint32_t>*>(context)->push_back(segment.m_uId);
  return true;
}

// The id is stored before false is returned, so the segment that ends the walk is still in the
// list.
bool StopAtFirst(void* context, const Kovan_LineSegment& segment) {
  static_cast<std::vector<uint32_t>*>(context)->push_back(segment.m_uId);
  return false;
}

// Keeps the ids in the order visited and removes no repeats, so comparing the whole list checks
// order and uniqueness too.
std::vector<uint32_t> Within(const Kovan_LineRegistry& registry, Kovan_Vector3 point, float radius) {
  std::vector<uint32_t> ids;
  registry.VisitWithin(point, radius, Collect, &ids);
  return ids;
}

// Id 5 is stored first so that a later case can collide with it. The lookups after the loop show
// that a refusal neither stores the new segment nor alters the old one.
TEST(LineRegistryTest, RefusesWhatItCannotKeepAndChangesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Kovan_LineRegistry registry;
  ASSERT_EQ(registry.Add(Segment(5, {0, 0, 0}, {1, 0, 0})), Kovan_LineAddResult::Added);
  // The ends and the id are valid, so one link above the limit is the sole reason to refuse it.
  Kovan_LineSegment manyLinks = Segment(6, {0, 0, 0}, {1, 0, 0});
  manyLinks.m_uLinkCount = kKovanLineMaxLinks + 1;
  const struct {
    Kovan_LineSegment segment;
    Kovan_LineAddResult expected;
  } cases[] = {
      {Segment(0, {0, 0, 0}, {1, 0, 0}), Kovan_LineAddResult::ZeroId},
      {Segment(5, {3, 0, 0}, {4, 0, 0}), Kovan_LineAddResult::DuplicateId},
      {manyLinks, Kovan_LineAddResult::TooManyLinks},
      {Segment(7, {nan, 0, 0}, {1, 0, 0}), Kovan_LineAddResult::NotFinite},
      {Segment(8, {0, 0, 0}, {std::numeric_limits<float>::infinity(), 0, 0}), Kovan_LineAddResult::NotFinite},
  };
  // Each case has a single fault, so the expected reason does not depend on the order in which Add
  // makes its checks.
  for (const auto& c : cases) EXPECT_EQ(registry.Add(c.segment), c.expected) << c.segment.m_uId;
  EXPECT_EQ(registry.GetCount(), 1);
  ASSERT_NE(registry.Find(5), nullptr);
  // The refused duplicate started at x = 3, so reading 0 here shows that the first segment with id
  // 5 was kept.
  EXPECT_EQ(registry.Find(5)->m_xStart.x, 0.0f);
  EXPECT_EQ(registry.Find(6), nullptr);
  EXPECT_EQ(registry.Find(0), nullptr);
}

TEST(LineRegistryTest, WalkMatchesAScanOfEverySegment) {
  // A fixed seed, so a failing query number comes up again on the next run of the same build.
  std::mt19937 random(2718);
  std::uniform_real_distribution<float> place(-60.0f, 60.0f), length(-9.0f, 9.0f);
  Kovan_LineRegistry registry;
  std::vector<Kovan_LineSegment> all;
  for (uint32_t id = 1; id <= 400; ++id) {
    const Kovan_Vector3 start{place(random), 0.0f, place(random)};
    // Each axis reaches up to 9 either way, so a segment can be about 12.7 long. Start and offset
    // have y = 0, which keeps the whole set in one plane.
    all.push_back(Segment(id, start, start + Kovan_Vector3{length(random), 0.0f, length(random)}));
    ASSERT_EQ(registry.Add(all.back()), Kovan_LineAddResult::Added);
  }
  // One that crosses the whole level and is therefore read by every query.
  all.push_back(Segment(401, {-5000, 0, 1}, {5000, 0, 1}));
  ASSERT_EQ(registry.Add(all.back()), Kovan_LineAddResult::Added);
  for (int32_t query = 0; query < 200; ++query) {
    const Kovan_Vector3 point{place(random), 0.0f, place(random)};
    // Query 0 has a radius beyond the whole level and must return all 401 ids. The others run from
    // 0.5 to 11.5: query 13 gives 0.5 + 1 = 1.5.
    const float radius = query == 0 ? 1e6f : 0.5f + static_cast<float>(query % 12);
    std::vector<uint32_t> expected;
    for (const Kovan_LineSegment& segment : all) {
      // The limit is inclusive: a segment exactly a radius away is expected in the walk.
      if ((Kovan_LineSegment_ClosestPoint(segment, point) - point).Length() <= radius)
        expected.push_back(segment.m_uId);
    }
    EXPECT_EQ(Within(registry, point, radius), expected) << query;
  }
}

TEST(LineRegistryTest, WalkStopsWhenTheVisitorSaysSoAndRefusesBadQueries) {
  Kovan_LineRegistry registry;
  registry.Add(Segment(1, {0, 0, 0}, {20, 0, 0}));  // crosses several cells
  registry.Add(Segment(2, {0, 0, 1}, {20, 0, 1}));
  std::vector<uint32_t> ids;
  // Both segments are in reach, at distances 0 and 1, so a count of 1 comes from the visitor's
  // false and includes the segment it stopped at.
  EXPECT_EQ(registry.VisitWithin({10, 0, 0}, 2.0f, StopAtFirst, &ids), 1);
  EXPECT_EQ(ids, std::vector<uint32_t>{1});
  EXPECT_EQ(Within(registry, {10, 0, 0}, 2.0f), (std::vector<uint32_t>{1, 2}));
  // A negative or NaN radius, a NaN point and a null visitor all yield a count of 0, not a crash
  // or a full walk.
  EXPECT_EQ(registry.VisitWithin({10, 0, 0}, -1.0f, Collect, &ids), 0);
  EXPECT_EQ(registry.VisitWithin({10, 0, 0}, std::nanf(""), Collect, &ids), 0);
  EXPECT_EQ(registry.VisitWithin({std::nanf(""), 0, 0}, 1.0f, Collect, &ids), 0);
  EXPECT_EQ(registry.VisitWithin({10, 0, 0}, 1.0f, nullptr, nullptr), 0);
  // Height counts: y is part of the distance though the cells lie on the ground.
  EXPECT_TRUE(Within(registry, {10, -3, 0}, 2.0f).empty());
  // Clear has to empty both ways of reaching a segment: the walk around a point and the lookup by
  // id.
  registry.Clear();
  EXPECT_TRUE(Within(registry, {10, 0, 0}, 2.0f).empty());
  EXPECT_EQ(registry.Find(1), nullptr);
}

TEST(LineRegistryTest, DirectionAndClosestPoint) {
  const Kovan_LineSegment s = Segment(1, {1, 0, 1}, {1, 0, 5});
  const Kovan_Vector3 d = Kovan_LineSegment_Direction(s);
  EXPECT_FLOAT_EQ(d.z, 1.0f);
  EXPECT_FLOAT_EQ(d.x, 0.0f);
  // With equal ends there is no length to divide by; the result is the zero vector, not NaN.
  const Kovan_Vector3 zero = Kovan_LineSegment_Direction(Segment(2, {3, 0, 3}, {3, 0, 3}));
  EXPECT_EQ(zero.LengthSquared(), 0.0f);
  // The points lie before, beside and beyond a segment running from z = 1 to z = 5. The middle one
  // is 2 of 4 along, giving z = 3; the outer two are clamped to the ends.
  const struct {
    Kovan_Vector3 point;
    float expectedZ;
  } cases[] = {{{0, 0, -4}, 1.0f}, {{4, 0, 3}, 3.0f}, {{1, 0, 9}, 5.0f}};
  for (const auto& c : cases) {
    const Kovan_Vector3 p = Kovan_LineSegment_ClosestPoint(s, c.point);
    EXPECT_FLOAT_EQ(p.z, c.expectedZ);
    EXPECT_FLOAT_EQ(p.x, 1.0f);
  }
}

TEST(LineRegistryTest, ClosestPointsOfAHalfLineAndASegment) {
  // The vector field is the offset from the segment's start to its end, and direction need not
  // have unit length. In the first case the ray meets the segment half way along (0, 0, 4), at z =
  // 2.
  const struct {
    const char* name;
    Kovan_Vector3 origin, direction, start, vector;
    Kovan_Vector3 onSegment, onRay;
  } cases[] = {
      {"crossing", {0, 0, 0}, {0, 0, 4}, {-1, 0, 2}, {2, 0, 0}, {0, 0, 2}, {0, 0, 2}},
      {"segment behind the origin", {0, 0, 0}, {0, 0, 4}, {-1, 0, -2}, {2, 0, 0}, {0, 0, -2}, {0, 0, 0}},
      {"beyond the segment's end", {5, 0, 0}, {0, 0, 4}, {-1, 0, 2}, {2, 0, 0}, {1, 0, 2}, {5, 0, 2}},
      {"parallel takes the start", {0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {3, 0, 0}, {2, 0, 1}, {2, 0, 0}},
      {"no direction", {0, 0, 0}, {0, 0, 0}, {-1, 0, 2}, {2, 0, 0}, {0, 0, 2}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    Kovan_Vector3 difference, onSegment, onRay;
    Kovan_Collision_ClosestPointsSegments(c.origin, c.direction, c.start, c.vector, &difference, &onSegment,
                                          &onRay);
    EXPECT_NEAR((onSegment - c.onSegment).Length(), 0.0f, 1e-5f) << c.name;
    EXPECT_NEAR((onRay - c.onRay).Length(), 0.0f, 1e-5f) << c.name;
    // The difference points from the ray to the segment. Beyond the segment's end it is (1, 0, 2)
    // - (5, 0, 2) = (-4, 0, 0).
    EXPECT_NEAR((difference - (onSegment - onRay)).Length(), 0.0f, 1e-6f) << c.name;
  }
}

}  // namespace
