/*
 * Checks box volumes, ray primitives and oriented boxes against numbers that can be worked out by
 * hand, with no physics world started. The volume tests pass a position and an optional rotation
 * with each query. A ray result carries over from call to call, so its stored distance decides
 * whether a later hit counts until Init resets it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/world/volume/Kovan_BoxVolume.h"
#include "engine/world/volume/Kovan_Collision_Primitives.h"
#include "engine/world/volume/Kovan_OrientedBoxTriangles.h"

namespace {

Kovan_Matrix33 QuarterTurnAboutY() {
  // Only four of the x and z entries are written; the others must already be those of the identity
  // for this to be a pure turn.
  Kovan_Matrix33 m;
  m.m[0][0] = 0;
  m.m[0][2] = 1;
  m.m[2][0] = -1;
  m.m[2][2] = 0;
  return m;
}

TEST(Kovan_BoxVolumeTest, EmptyAxesAreWidenedAndTheRadiusFollows) {
  const Kovan_BoxVolume box(1, 1, 0, 2, 0, 2);
  EXPECT_FLOAT_EQ(box.GetBounds().maxX, 1.001f);
  EXPECT_FLOAT_EQ(box.GetRadius(), std::sqrt(0.0005f * 0.0005f + 2.0f));
  const Kovan_BoxVolume panel = Kovan_BoxVolume::Kovan_BoxVolumePanel(2, 1);
  EXPECT_FLOAT_EQ(panel.GetBounds().minZ, -0.025f);
  EXPECT_EQ(panel.m_iDefaultMaterialId, -1);
}

TEST(Kovan_BoxVolumeTest, TrianglesStopAtTheRoomGivenAndFaceOutwards) {
  const Kovan_BoxVolume box(0, 1, 0, 1, 0, 1);
  Kovan_WorldTriangle records[20];
  Kovan_WorldTriangle* cursor = records;
  EXPECT_EQ(box.GetWorldTriangles(5, &cursor, {}, nullptr), 5);
  EXPECT_EQ(cursor, records + 5);
  // The first call left the cursor five records on. Reset, it receives all 12, two per face, which
  // puts the second face at record 2.
  cursor = records;
  EXPECT_EQ(box.GetWorldTriangles(20, &cursor, {}, nullptr), 12);
  EXPECT_FLOAT_EQ(records[0].m_xNormal.y, -1.0f);  // the min-y face
  EXPECT_FLOAT_EQ(records[2].m_xNormal.x, 1.0f);   // the max-x face
}

TEST(Kovan_BoxVolumeTest, RayTestsRespectMasksNearerHitsAndRotation) {
  Kovan_BoxVolume box(-1, 1, -1, 1, -4, 4);
  box.m_uShapeFlags = 0x20;
  box.m_iDefaultMaterialId = 1100;
  const Kovan_Matrix33 turn = QuarterTurnAboutY();
  // Turned a quarter about y the long z extent lies along x: a ray along -x meets it at 6.
  Kovan_Collision_Ray ray({10, 0, 0}, {-1, 0, 0}, 999, 100.0f);
  Kovan_Collision_RayResult result;
  result.Init(100.0f);
  // The turned box reaches x = 4, so the hit is at 10 - 4 = 6. The result keeps that 6: the box
  // moved to -3 begins at x = 1, 9 away, and loses.
  ASSERT_TRUE(box.RayTest({}, &turn, ray, result));
  EXPECT_FLOAT_EQ(result.m_fDistance, 6.0f);
  EXPECT_NEAR(result.m_xNormal.x, 1.0f, 1e-6f);
  EXPECT_EQ(result.m_iMaterialId, 1100);
  EXPECT_EQ(result.m_uFaceFlags, 0x20);
  // A farther box does not replace the hit; an excluded one is ignored.
  EXPECT_FALSE(box.RayTest({-3, 0, 0}, &turn, ray, result));
  Kovan_Collision_Ray masked({10, 0, 0}, {-1, 0, 0}, 999, 100.0f, 0, 0x20);
  // Without this reset the stored 6 would still be there and could refuse the equally distant hit,
  // mask or no mask.
  result.Init(100.0f);
  EXPECT_FALSE(box.RayTest({}, &turn, masked, result));
  // Through the sphere but past the unturned box's corner: false, result untouched.
  Kovan_Collision_Ray corner({10, 3.5f, 3.5f}, {-1, 0, 0}, 999, 100.0f);
  EXPECT_FALSE(box.RayTest({}, nullptr, corner, result));
  // Still the value from Init: neither the masked ray nor the missing one wrote to the result.
  EXPECT_FLOAT_EQ(result.m_fDistance, 100.0f);
}

TEST(Kovan_BoxVolumeTest, BoundingSphereTestGivesTheSphereNormal) {
  const Kovan_BoxVolume box(-1, 1, -1, 1, -1, 1);
  Kovan_Collision_Ray ray({0, 0, -10}, {0, 0, 1}, 999, 100.0f);
  Kovan_Collision_RayResult result;
  result.Init(100.0f);
  ASSERT_TRUE(box.TestBoundingSphere({}, ray, result));
  // A half extent of 1 on each axis gives a radius of sqrt(3), so the sphere is met at about 8.27,
  // before the box face at 9.
  EXPECT_FLOAT_EQ(result.m_fDistance, 10.0f - std::sqrt(3.0f));
  EXPECT_FLOAT_EQ(result.m_xNormal.z, -1.0f);
}

TEST(Kovan_PrimitivesTest, InsideStartsAndPlaneRays) {
  float distance = -1.0f;
  EXPECT_TRUE(Kovan_Collision_RaySphere({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 2, &distance, false));
  EXPECT_FLOAT_EQ(distance, 0.0f);
  // The last argument picks the answer for a start inside: false gives 0, true gives the exit at
  // 2.
  EXPECT_TRUE(Kovan_Collision_RaySphere({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 2, &distance, true));
  EXPECT_FLOAT_EQ(distance, 2.0f);
  EXPECT_FALSE(Kovan_Collision_RaySphere({0, 0, -5}, {1, 0, 0}, {0, 0, 0}, 2, &distance, false));
  bool inside = false;
  Kovan_Vector3 normal;
  EXPECT_TRUE(Kovan_Collision_RayBox({0, 0, 0}, {0, 1, 0}, {-1, 1, -1, 1, -1, 1}, &distance, nullptr, &inside,
                                     &normal));
  EXPECT_FLOAT_EQ(distance, 0.0f);
  EXPECT_TRUE(inside);
  EXPECT_FLOAT_EQ(normal.y, -1.0f);
  // From inside, RayBox reported 0 with a normal against the ray; this one reports the way out, 1
  // along y.
  EXPECT_TRUE(Kovan_Collision_RayBoxOrInside({0, 0, 0}, {0, 1, 0}, {-1, 1, -1, 1, -1, 1}, &distance, nullptr,
                                             &inside, &normal));
  EXPECT_FLOAT_EQ(distance, 1.0f);
  bool front = false;
  EXPECT_EQ(Kovan_Collision_RayTriangle({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, &front),
            kKovanRayMiss);
  int part = 5;
  EXPECT_TRUE(Kovan_Collision_RayCylinder({0, -5, 0}, {0, 1, 0}, {0, 0, 0}, {0, 2, 0}, 1, &distance, &part));
  EXPECT_FLOAT_EQ(distance, 5.0f);
  EXPECT_EQ(part, kKovanCylinderStartCap);
  EXPECT_TRUE(Kovan_Collision_RayCylinder({-5, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 2, 0}, 1, &distance, &part));
  EXPECT_FLOAT_EQ(distance, 4.0f);
  EXPECT_EQ(part, kKovanCylinderSide);
  // The last argument is the segment's extent, not its end: it runs from (2, 3, -1) to (2, 3, 1)
  // and is nearest at (2, 3, 0), 3 from the ray.
  EXPECT_FLOAT_EQ(Kovan_Collision_RaySegmentDistanceSq({0, 0, 0}, {1, 0, 0}, {2, 3, -1}, {0, 0, 2}), 9.0f);
}

TEST(Kovan_OrientedBoxTest, OverlapBoundsAndProjection) {
  Kovan_SimdMatrix33 identity = Kovan_SimdMatrix33::FromMatrix33(Kovan_Matrix33::Identity());
  Kovan_OrientedBox a;
  Kovan_OrientedBox::FromBounds(a, {0, 2, 0, 2, 0, 2}, {1, 0, 0, 0}, identity);
  Kovan_Bounds bounds;
  a.GetBounds(bounds);
  EXPECT_FLOAT_EQ(bounds.minX, 1.0f);
  EXPECT_FLOAT_EQ(bounds.maxX, 3.0f);
  Kovan_OrientedBox touching;
  Kovan_OrientedBox::FromBoundsAt(touching, {3, 4, 0, 2, 0, 2}, {});
  EXPECT_TRUE(a.Overlaps(touching));
  Kovan_OrientedBox apart;
  Kovan_OrientedBox::FromBoundsAt(apart, {3.01f, 4, 0, 2, 0, 2}, {});
  EXPECT_FALSE(a.Overlaps(apart));
  float centre = 0.0f;
  float radius = 0.0f;
  // The axis is not normalised, so both results scale with its length of 2: centre 2 * 2, radius 2
  // * 1.
  a.Project({2, 0, 0, 0}, centre, radius);
  EXPECT_FLOAT_EQ(centre, 4.0f);
  EXPECT_FLOAT_EQ(radius, 2.0f);
  const float stored[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  Kovan_SimdMatrix33 m = Kovan_SimdMatrix33::FromMatrix33(stored);
  Kovan_Vector4 out;
  m.Rotate(out, {1, 0, 0, 0});
  EXPECT_FLOAT_EQ(out.y, 1.0f);  // m0 x + m3 y + m6 z, m1 x + ...
  m.Transpose();
  EXPECT_FLOAT_EQ(m.rows[0].y, 1.0f);
}

TEST(Kovan_OrientedBoxTest, TriangleIteratorGivesTwelveTriangles) {
  Kovan_OrientedBox box;
  Kovan_OrientedBox::FromBoundsAt(box, {-1, 1, -1, 1, -1, 1}, {});
  Kovan_OrientedBox::TriangleIterator it;
  it.Begin(box);
  Kovan_Vector4 corners[3];
  // Begin stands before the first triangle, so Get fails until Next has run; the loop therefore
  // opens with Next.
  EXPECT_FALSE(it.Get(corners));
  int count = 0;
  for (it.Next(); it.Get(corners); it.Next()) {
    // The cross product's length is twice the triangle's area: half of a 2 x 2 face is 2, hence 4.
    const Kovan_Vector4 normal = Kovan_Cross3(corners[1] - corners[0], corners[2] - corners[0]);
    EXPECT_NEAR(normal.Length3(), 4.0f, 1e-5f);
    ++count;
  }
  EXPECT_EQ(count, 12);
  EXPECT_EQ(it.GetIndex(), 12);
}

}  // namespace
