// Frustum records, the colour record and the offset box overlap.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Kovan_Frustum.h"

namespace {

// Checks the frustum functions on small shapes worked out by hand. A frustum is a near and a far
// depth along +z and two slopes, the half-width and half-height gained per unit of depth. Corners,
// bounds, sphere and containment tests follow from those four numbers, first in the frustum's own
// space and then turned and moved into the world. Distance serves to compare corner positions and
// to measure sphere radii. The colour and box overlap tests stand on their own.
float Distance(const Kovan_Vector3& a, const Kovan_Vector3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST(Frustum, SetUpFromExtentsAndFromACone) {
  Kovan_Frustum f;
  // The slopes are half the extent over the distance: 4 / 2 / 2 = 1 and 2 / 2 / 2 = 0.5.
  f.SetFromExtents(1.0f, 10.0f, 2.0f, 4.0f, 2.0f);
  EXPECT_FLOAT_EQ(f.m_fSlopeX, 1.0f);
  EXPECT_FLOAT_EQ(f.m_fSlopeY, 0.5f);
  f.SetFromCone(1.0f, 10.0f, 2.0f, 1.0f);  // the cone touching the sphere: tan(asin(r / d))
  EXPECT_NEAR(f.m_fSlopeX, std::tan(std::asin(0.5f)), 1e-6f);
  EXPECT_EQ(f.m_fSlopeX, f.m_fSlopeY);
  // A slope of 1 is 45 degrees to each side, and the whole angle is given.
  EXPECT_NEAR(Kovan_Frustum_SlopeToDegrees(1.0f), 90.0f, 1e-4f);
  EXPECT_NEAR(Kovan_RadiansToDegrees(3.14159265f), 180.0f, 1e-4f);
}

TEST(Frustum, CornersInTheirOrderAndPlacedInTheWorld) {
  Kovan_Frustum f;
  f.Set(1.0f, 4.0f, 0.5f, 0.25f);
  Kovan_Vector3 corners[8];
  f.GetCorners(corners);
  // The near four come first, then the far four, each in the order +x+y, -x+y, +x-y, -x-y. Corner
  // 4 is (4 x 0.5, 4 x 0.25, 4).
  const float expected[8][3] = {{0.5f, 0.25f, 1}, {-0.5f, 0.25f, 1}, {0.5f, -0.25f, 1}, {-0.5f, -0.25f, 1},
                                {2, 1, 4},        {-2, 1, 4},        {2, -1, 4},        {-2, -1, 4}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(corners[i].x, expected[i][0]) << i;
    EXPECT_FLOAT_EQ(corners[i].y, expected[i][1]) << i;
    EXPECT_FLOAT_EQ(corners[i].z, expected[i][2]) << i;
  }
  // A quarter turn about y as a quaternion and as its matrix, the same corners.
  const float s = std::sqrt(0.5f);
  // Both parts are the sine and cosine of 45 degrees, half of the turn.
  const Kovan_Quaternion turn{0.0f, s, 0.0f, s};
  const Kovan_Matrix33 m = turn.ToMatrix33();
  const Kovan_Vector3 position{10.0f, 0.0f, -5.0f};
  Kovan_Vector3 byMatrix[8], byQuaternion[8];
  f.GetWorldCorners(byMatrix, position, m.m);
  f.GetWorldCornersQ(byQuaternion, position, turn);
  for (int i = 0; i < 8; ++i) EXPECT_LT(Distance(byMatrix[i], byQuaternion[i]), 1e-5f) << i;
  // Looking along +z turned a quarter about y looks along +x: the far face at x = 14.
  EXPECT_NEAR(byMatrix[4].x, 14.0f, 1e-5f);
  Kovan_Bounds box;
  f.GetWorldBoundsQ(&box, turn, position);
  // The near plane lands at 10 + 1 and the far one at 10 + 4; the far width of 4 now lies along z.
  EXPECT_NEAR(box.minX, 11.0f, 1e-5f);
  EXPECT_NEAR(box.maxX, 14.0f, 1e-5f);
  EXPECT_NEAR(box.maxY, 1.0f, 1e-5f);
  EXPECT_NEAR(box.maxZ - box.minZ, 4.0f, 1e-5f);
}

TEST(Frustum, BoundingSphereThroughTheCornersOrOnTheFarFace) {
  Kovan_Frustum narrow;
  narrow.Set(1.0f, 10.0f, 0.1f, 0.1f);
  Kovan_Vector3 centre;
  const float radius = narrow.GetBoundingSphere(&centre);
  Kovan_Vector3 corners[8];
  narrow.GetCorners(corners);
  EXPECT_GT(centre.z, 1.0f);
  EXPECT_LT(centre.z, 10.0f);
  // Corners 0 and 7 are one near and one far, and by symmetry they stand for the other six.
  EXPECT_NEAR(Distance(centre, corners[0]), radius, 1e-4f);
  EXPECT_NEAR(Distance(centre, corners[7]), radius, 1e-4f);

  Kovan_Frustum wide;  // far <= near + e: centred on the far plane, half the far diagonal
  wide.Set(1.0f, 10.0f, 1.0f, 1.0f);
  const float wideRadius = wide.GetBoundingSphere(&centre);
  // A centre as far from the near corners as from the far ones would lie at z = 16.5, beyond the
  // far plane, so it is held at 10. The radius is then the root of 10 x 10 + 10 x 10.
  EXPECT_EQ(centre.z, 10.0f);
  EXPECT_NEAR(wideRadius, std::sqrt(200.0f), 1e-4f);

  const float noTurn[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Kovan_Vector3 world;
  EXPECT_EQ(wide.GetWorldBoundingSphere(&world, noTurn, {1, 2, 3}), wideRadius);
  EXPECT_FLOAT_EQ(world.z, 13.0f);
}

TEST(Frustum, PointsAndSpheresInside) {
  Kovan_Frustum f;
  f.Set(1.0f, 10.0f, 0.5f, 0.5f);
  // At depth 5 the side is at 5 x 0.5 = 2.5, and a point on the boundary counts as inside.
  const struct {
    Kovan_Vector3 point;
    bool inside;
  } points[] = {{{0, 0, 5}, true}, {{2.5f, 0, 5}, true}, {{2.6f, 0, 5}, false}, {{0, 0, 0.5f}, false},
                {{0, 0, 10.5f}, false}, {{0, -4.9f, 10}, true}};
  for (const auto& c : points) EXPECT_EQ(f.ContainsPoint(c.point), c.inside) << c.point.x << " " << c.point.z;
  // Here inside means touching. At (3.5, 0, 5) the centre is about 0.89 from the slanted side,
  // less than the radius of 1; at x = 4 it is 1.34 away with a radius of 0.5.
  const struct {
    Kovan_Vector3 centre;
    float radius;
    bool inside;
  } spheres[] = {
      {{0, 0, 5}, 1.0f, true},    {{0, 0, 0}, 0.9f, false},  {{0, 0, 0}, 1.1f, true},  // reaching past near
      {{0, 0, 11}, 0.9f, false},  {{3.5f, 0, 5}, 1.0f, true},                         // crossing the side
      {{4.0f, 0, 5}, 0.5f, false}, {{0, 3.0f, 5}, 1.0f, true}, {{0, 5.0f, 5}, 1.0f, false},
  };
  for (const auto& c : spheres)
    EXPECT_EQ(f.ContainsSphere(c.centre, c.radius), c.inside) << c.centre.x << " " << c.centre.y << " " << c.centre.z;
  Kovan_Frustum small;
  small.Set(0.1f, 1.0f, 0.1f, 0.1f);
  const Kovan_Quaternion none{0, 0, 0, 1};
  // Moved to z = 4 the small frustum spans 4.1 to 5; at 20 it starts beyond the far plane.
  EXPECT_TRUE(f.ContainsFrustum(small, {0, 0, 4}, none));
  EXPECT_FALSE(f.ContainsFrustum(small, {0, 0, 20}, none));
}

TEST(Frustum, NearestCornerKeepsTheEarlierOnATie) {
  Kovan_Frustum f;
  f.Set(1.0f, 2.0f, 1.0f, 1.0f);
  Kovan_Vector3 corner;
  f.NearestCorner({0.0f, 1.0f, 0.0f}, &corner);  // corners 0 and 1 are as near
  EXPECT_EQ(corner.x, 1.0f);
  EXPECT_EQ(corner.y, 1.0f);
  // The nearest is corner 7, (-2, -2, 2), on the far plane.
  f.NearestCorner({-3.0f, -3.0f, 2.0f}, &corner);
  EXPECT_EQ(corner.x, -2.0f);
  EXPECT_EQ(corner.z, 2.0f);
}

TEST(Colour4, FromARGBTakesTheBytesAsUnits) {
  // The bytes are alpha, red, green, blue from the top: 128, 255, 64 and 0.
  const Kovan_Colour4 c = Kovan_Colour4::FromARGB(0x80FF4000);
  EXPECT_FLOAT_EQ(c.r, 255 * 0.003921569f);
  EXPECT_FLOAT_EQ(c.g, 64 * 0.003921569f);
  EXPECT_EQ(c.b, 0.0f);
  EXPECT_FLOAT_EQ(c.a, 128 * 0.003921569f);
}

TEST(BoundsOverlap, InclusiveAfterTheOffset) {
  const Kovan_Bounds a{0, 1, 0, 1, 0, 1};
  const Kovan_Bounds b{-1, 0, 0, 1, 0, 1};
  EXPECT_TRUE(Kovan_Bounds_OverlapWithOffset(a, b, {0, 0, 0}));   // touching faces
  // The offset moves the second box: -0.5 takes it to x from -1.5 to -0.5, clear of the first, and
  // 1.5 takes it to 0.5 to 1.5, inside. A gap on one axis is enough to part them, as the z offset
  // of 2.5 shows.
  EXPECT_FALSE(Kovan_Bounds_OverlapWithOffset(a, b, {-0.5f, 0, 0}));
  EXPECT_TRUE(Kovan_Bounds_OverlapWithOffset(a, b, {1.5f, 0, 0}));
  EXPECT_FALSE(Kovan_Bounds_OverlapWithOffset(a, b, {1.5f, 0, 2.5f}));
}

}  // namespace
