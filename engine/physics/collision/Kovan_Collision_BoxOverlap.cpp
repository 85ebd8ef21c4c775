/*
 * The tests look for an axis on which the two shapes' projections lie apart and report overlap
 * when they find none. Positions are first taken relative to the box centre, so half extents alone
 * describe the box. The comparisons that reject are strict, which is why touching shapes overlap.
 * The triangle test ends with the plane test, and the bounds version converts its box and forwards
 * to it.
 */
#include "engine/physics/collision/Kovan_Collision_BoxOverlap.h"
#include "engine/world/volume/Kovan_BoundsAxes.h"

#include <algorithm>
#include <cmath>

namespace {

// The projections of the three corners on an axis against the box's radius on it.
bool SeparatedOnAxis(const Kovan_Vector3& axis, const Kovan_Vector3& v0, const Kovan_Vector3& v1,
                     const Kovan_Vector3& v2, const Kovan_Vector3& half) {
  const float p0 = Kovan_Dot(axis, v0);
  const float p1 = Kovan_Dot(axis, v1);
  const float p2 = Kovan_Dot(axis, v2);
  // The box's reach along the axis. The axis need not have unit length, since both sides scale
  // with it. A zero axis, from an edge parallel to a box axis, compares 0 with 0 and separates
  // nothing.
  const float radius = half.x * std::fabs(axis.x) + half.y * std::fabs(axis.y) + half.z * std::fabs(axis.z);
  return std::min({p0, p1, p2}) > radius || std::max({p0, p1, p2}) < -radius;
}

}  // namespace

// Tests the box corners lying lowest and highest along the normal. With a normal of +y and a half
// height of 1, a vertex at 0.5 gives -1.5 and 0.5, so the plane cuts the box; at 2 it gives -3 and
// -1, a miss. A zero normal counts as overlap, which leaves degenerate triangles to the other
// axes.
bool Kovan_Collision_PlaneBoxOverlap(const Kovan_Vector3& normal, const Kovan_Vector3& vertex,
                                     const Kovan_Vector3& halfExtents) {
  Kovan_Vector3 nearest;
  Kovan_Vector3 farthest;
  const float n[3] = {normal.x, normal.y, normal.z};
  float* nearestAxes[3] = {&nearest.x, &nearest.y, &nearest.z};
  float* farthestAxes[3] = {&farthest.x, &farthest.y, &farthest.z};
  for (int i = 0; i < 3; ++i) {
    const float v = Kovan_Axis(vertex, i);
    const float h = Kovan_Axis(halfExtents, i);
    *nearestAxes[i] = n[i] > 0.0f ? -h - v : h - v;
    *farthestAxes[i] = n[i] > 0.0f ? h - v : -h - v;
  }
  if (Kovan_Dot(normal, nearest) > 0.0f) return false;
  return Kovan_Dot(normal, farthest) >= 0.0f;
}

bool Kovan_Collision_TriangleBoxOverlap(const Kovan_Vector3& centre, const Kovan_Vector3& halfExtents,
                                        const Kovan_Vector3& a, const Kovan_Vector3& b,
                                        const Kovan_Vector3& c) {
  const Kovan_Vector3 v0 = a - centre;
  const Kovan_Vector3 v1 = b - centre;
  const Kovan_Vector3 v2 = c - centre;
  const Kovan_Vector3 edges[3] = {v1 - v0, v2 - v1, v0 - v2};
  const Kovan_Vector3 boxAxes[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  for (const Kovan_Vector3& edge : edges) {
    for (const Kovan_Vector3& boxAxis : boxAxes) {
      if (SeparatedOnAxis(Kovan_Cross(edge, boxAxis), v0, v1, v2, halfExtents)) return false;
    }
  }
  for (const Kovan_Vector3& boxAxis : boxAxes) {
    if (SeparatedOnAxis(boxAxis, v0, v1, v2, halfExtents)) return false;
  }
  return Kovan_Collision_PlaneBoxOverlap(Kovan_Cross(edges[0], edges[1]), v0, halfExtents);
}

bool Kovan_Collision_TriangleBoundsOverlap(const Kovan_Vector3& a, const Kovan_Vector3& b,
                                           const Kovan_Vector3& c, const Kovan_Bounds& bounds) {
  return Kovan_Collision_TriangleBoxOverlap(bounds.Centre(), bounds.Size() * 0.5f, a, b, c);
}

bool Kovan_Collision_SegmentBoxOverlap(const Kovan_Vector3& p, const Kovan_Vector3& q,
                                       const Kovan_Bounds& bounds) {
  const Kovan_Vector3 e = bounds.Size() * 0.5f;
  const Kovan_Vector3 h = (q - p) * 0.5f;
  const Kovan_Vector3 m = p + h - bounds.Centre();
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(Kovan_Axis(m, i)) > std::fabs(Kovan_Axis(h, i)) + Kovan_Axis(e, i)) return false;
  }
  // Cross products of the segment with the box axes. For half extents of 1 at the origin, the
  // segment from (3, 0, 0) to (0, 3, 0) passes the first loop with 1.5 against 2.5, but here 4.5
  // exceeds 3. A segment of zero length compares 0 with 0, so the first loop alone decides it.
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const float cross = Kovan_Axis(m, i) * Kovan_Axis(h, j) - Kovan_Axis(m, j) * Kovan_Axis(h, i);
    if (std::fabs(cross) >
        Kovan_Axis(e, i) * std::fabs(Kovan_Axis(h, j)) + Kovan_Axis(e, j) * std::fabs(Kovan_Axis(h, i)))
      return false;
  }
  return true;
}
