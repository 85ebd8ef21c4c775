// The scene code's view volumes: corners and their order, the bounding sphere through
// the corners (on the far plane for a wide volume), point and sphere containment, and
// the colour and overlap helpers.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Kovan_Frustum.h"

namespace {

float Distance(const Kovan_Vector3& a, const Kovan_Vector3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST(FrustumTest, CornersInTheirOrder) {
  Kovan_Frustum frustum;
  frustum.Set(1.0f, 4.0f, 0.5f, 0.25f);
  Kovan_Vector3 corners[kKovanFrustumCorners];
  frustum.GetCorners(corners);
  const Kovan_Vector3 expected[] = {{0.5f, 0.25f, 1},  {-0.5f, 0.25f, 1},  {0.5f, -0.25f, 1},  {-0.5f, -0.25f, 1},
                                    {2.0f, 1.0f, 4},   {-2.0f, 1.0f, 4},   {2.0f, -1.0f, 4},   {-2.0f, -1.0f, 4}};
  for (int32_t i = 0; i < kKovanFrustumCorners; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(corners[i].x, expected[i].x);
    EXPECT_FLOAT_EQ(corners[i].y, expected[i].y);
    EXPECT_FLOAT_EQ(corners[i].z, expected[i].z);
  }
  // Turned half a circle about y and moved: the box of the world corners.
  Kovan_Quaternion turn;
  turn.SetAxisAngle(3.14159265f, {0, 1, 0});
  Kovan_Bounds bounds;
  frustum.GetWorldBoundsQ(bounds, turn, {10, 0, 0});
  EXPECT_NEAR(bounds.minZ, -4.0f, 1e-5f);
  EXPECT_NEAR(bounds.maxZ, -1.0f, 1e-5f);
  EXPECT_NEAR(bounds.minX, 8.0f, 1e-5f);
  EXPECT_NEAR(bounds.maxY, 1.0f, 1e-5f);
}

TEST(FrustumTest, BoundingSpheres) {
  struct Case {
    const char* what;
    float nearDistance, farDistance, slope;
    bool onFarPlane;
  } cases[] = {
      {"a deep, narrow volume: through every corner", 1.0f, 10.0f, 0.1f, false},
      {"a wide, shallow volume: on the far plane", 1.0f, 2.0f, 1.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_Frustum frustum;
    frustum.Set(c.nearDistance, c.farDistance, c.slope, c.slope);
    Kovan_Vector3 centre, corners[kKovanFrustumCorners];
    const float radius = frustum.GetBoundingSphere(centre);
    frustum.GetCorners(corners);
    EXPECT_EQ(centre.x, 0.0f);
    EXPECT_EQ(centre.y, 0.0f);
    if (c.onFarPlane) {
      EXPECT_FLOAT_EQ(centre.z, c.farDistance);
      EXPECT_FLOAT_EQ(radius, std::sqrt(2.0f) * c.farDistance * c.slope);  // half the far diagonal
    } else {
      EXPECT_FLOAT_EQ(Distance(centre, corners[0]), radius);
      EXPECT_FLOAT_EQ(Distance(centre, corners[4]), radius);
    }
    for (const Kovan_Vector3& corner : corners) EXPECT_LE(Distance(centre, corner), radius * 1.0001f);
  }
  Kovan_Frustum frustum;
  frustum.Set(1.0f, 2.0f, 1.0f, 1.0f);
  Kovan_Vector3 world;
  frustum.GetWorldBoundingSphere(world, Kovan_Matrix33::Identity(), {0, 5, 0});
  EXPECT_FLOAT_EQ(world.y, 5.0f);
  EXPECT_FLOAT_EQ(world.z, 2.0f);
}

TEST(FrustumTest, Containment) {
  Kovan_Frustum frustum;
  frustum.Set(1.0f, 10.0f, 1.0f, 0.5f);
  struct Point {
    Kovan_Vector3 p;
    bool inside;
  } points[] = {{{0, 0, 5}, true},      {{5, 2.5f, 5}, true},  {{5.1f, 0, 5}, false}, {{0, 2.6f, 5}, false},
                {{0, 0, 0.5f}, false},  {{0, 0, 10.5f}, false}, {{0, 0, 0}, false}};
  for (const Point& point : points) {
    SCOPED_TRACE(point.p.x + point.p.y * 10 + point.p.z * 100);
    EXPECT_EQ(frustum.ContainsPoint(point.p), point.inside);
  }
  struct Sphere {
    Kovan_Vector3 c;
    float r;
    bool inside;
  } spheres[] = {{{0, 0, 5}, 1, true},   {{6, 0, 5}, 0.5f, false}, {{6, 0, 5}, 1.0f, true},
                 {{0, 0, 11.5f}, 1, false}, {{0, 0, 0.5f}, 1, true}, {{0, 3.5f, 5}, 0.5f, false}};
  for (const Sphere& sphere : spheres) {
    SCOPED_TRACE(sphere.c.x + sphere.c.y * 10 + sphere.c.z * 100 + sphere.r * 1000);
    EXPECT_EQ(frustum.ContainsSphere(sphere.c, sphere.r), sphere.inside);
  }
  Kovan_Frustum small;
  small.Set(0.1f, 0.5f, 0.2f, 0.2f);
  EXPECT_TRUE(frustum.ContainsFrustum(small, {0, 0, 4}, Kovan_Quaternion{}));
  EXPECT_FALSE(frustum.ContainsFrustum(small, {0, 0, 12}, Kovan_Quaternion{}));
  Kovan_Vector3 corner;
  frustum.NearestCorner({-2, -1, 0}, corner);
  EXPECT_FLOAT_EQ(corner.x, -1.0f);
  EXPECT_FLOAT_EQ(corner.y, -0.5f);
  EXPECT_FLOAT_EQ(corner.z, 1.0f);
  frustum.NearestCorner({0, 0, 0}, corner);  // four near corners tie: the first stays
  EXPECT_FLOAT_EQ(corner.x, 1.0f);
  EXPECT_FLOAT_EQ(corner.y, 0.5f);
}

TEST(FrustumTest, SetUpsAndAngles) {
  Kovan_Frustum frustum;
  frustum.SetFromExtents(1, 100, 10, 20, 10);
  EXPECT_FLOAT_EQ(frustum.m_fSlopeX, 1.0f);
  EXPECT_FLOAT_EQ(frustum.m_fSlopeY, 0.5f);
  EXPECT_NEAR(frustum.FieldOfViewXDegrees(), 90.0f, 1e-4f);
  // The cone touching a sphere of radius 3 at distance 5: slope 3 / 4.
  frustum.SetFromCone(1, 100, 5, 3);
  EXPECT_FLOAT_EQ(frustum.m_fSlopeX, 0.75f);
  EXPECT_FLOAT_EQ(frustum.m_fSlopeY, 0.75f);
}

TEST(FrustumTest, ColoursAndOffsetOverlaps) {
  const Kovan_Colour4 colour = Kovan_Colour4::FromARGB(0x80FF0033);
  EXPECT_FLOAT_EQ(colour.r, 1.0f * 255 * 0.003921569f);
  EXPECT_EQ(colour.g, 0.0f);
  EXPECT_FLOAT_EQ(colour.b, 51 * 0.003921569f);
  EXPECT_FLOAT_EQ(colour.a, 128 * 0.003921569f);
  const Kovan_Bounds a = Kovan_Bounds::FromMinMax({0, 0, 0}, {1, 1, 1});
  const Kovan_Bounds b = Kovan_Bounds::FromMinMax({-1, 0, 0}, {0, 1, 1});
  EXPECT_TRUE(Kovan_Bounds_OverlapWithOffset(a, b, {0, 0, 0}));     // touching faces
  EXPECT_TRUE(Kovan_Bounds_OverlapWithOffset(a, b, {2, 0, 0}));     // b moved to 1..2
  EXPECT_FALSE(Kovan_Bounds_OverlapWithOffset(a, b, {2.5f, 0, 0}));
  EXPECT_FALSE(Kovan_Bounds_OverlapWithOffset(a, b, {0, 0, -1.5f}));
}

}  // namespace
