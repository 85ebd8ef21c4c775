/*
 * Tests rays, moving spheres, segments, boxes and triangles against one another. The box-box and
 * box-triangle tests share one method: candidate axes are built, those too short are dropped, and
 * both shapes are projected on the rest; one axis with a gap proves separation. Their moving forms
 * narrow a common entry and exit time axis by axis, and the axis that last raised the entry
 * becomes the normal. Times of the moving tests are fractions of the motion.
 */
#include "engine/physics/collision/Kovan_Physics_NarrowPhase.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRayDeterminant = 1e-5f;
constexpr float kSmallMotion = 1e-6f;
constexpr float kParallelSegments = 1e-5f;
// Compared with the squared length, so axes shorter than about 0.032 are dropped; for the cross
// product of two unit axes that is an angle of about 1.8 degrees.
constexpr float kDegenerateAxis = 0.001f;
constexpr float kMovingAxis = 1e-7f;
// Slightly below 0 so that shapes which touch, or overlap by a sliver, at the start can still
// raise the entry and yield an axis.
constexpr float kSweepEntryStart = -1e-4f;
constexpr float kCentroidScale = 0.33333334f;
constexpr float kOnFaceCosine = 0.999f;
constexpr float kNoOverlap = 1e30f;
constexpr float kAxisOverlapStart = 2.5e29f;
constexpr int kBoxTriangleAxes = 13;

Kovan_Vector4 Centroid(const Kovan_Physics_Triangle& t) {
  return (t.m_axCorners[0] + t.m_axCorners[1] + t.m_axCorners[2]) * kCentroidScale;
}

Kovan_Vector4 RawNormal(const Kovan_Physics_Triangle& t) {
  // Not normalised: its length is twice the triangle's area and its side follows the corner order.
  // Corners (0, 0, 0), (1, 0, 0), (0, 1, 0) give (0, 0, 1).
  return Kovan_Cross3(t.m_axCorners[1] - t.m_axCorners[0], t.m_axCorners[2] - t.m_axCorners[0]);
}

bool IsDegenerate(const Kovan_Vector4& axis) { return Kovan_Dot3(axis, axis) < kDegenerateAxis; }

// The axis pointing from the second shape toward the first, normalised.
Kovan_Vector4 TurnedTowardFirst(Kovan_Vector4 axis, const Kovan_Vector4& firstCentre,
                                const Kovan_Vector4& secondCentre) {
  if (Kovan_Dot3(axis, secondCentre - firstCentre) > 0.0f) axis = -axis;
  axis.Normalise3();
  return axis;
}

// The 13 candidate axes of a box against a triangle: box axis x triangle edge (box
// axis outer), the box axes, the triangle normal.
void BoxTriangleAxes(const Kovan_OrientedBox& box, const Kovan_Physics_Triangle& t,
                     Kovan_Vector4 (&axes)[kBoxTriangleAxes]) {
  const Kovan_Vector4 edges[3] = {t.m_axCorners[1] - t.m_axCorners[0], t.m_axCorners[2] - t.m_axCorners[1],
                                  t.m_axCorners[0] - t.m_axCorners[2]};
  for (int i = 0; i < 3; ++i) {
    // Box axis 2 with edge 1 lands at index 7. The sweep's cached axis is an index into this
    // order, so reordering changes what a stored value means.
    for (int j = 0; j < 3; ++j) axes[3 * i + j] = Kovan_Cross3(box.axes[i], edges[j]);
    axes[9 + i] = box.axes[i];
  }
  axes[12] = RawNormal(t);
}

// The box's and the triangle's intervals on a turned axis, as the separation bounds
// lower = cB - cT - rB - hT and upper = cB - cT + hT + rB.
struct AxisGap {
  float m_fLower;
  float m_fUpper;
};

AxisGap BoxTriangleGap(const Kovan_OrientedBox& box, const Kovan_Physics_Triangle& t,
                       const Kovan_Vector4& axis) {
  // A positive lower or a negative upper bound is a gap. Box centre 3, radius 1 against triangle
  // centre 0, half length 0.5 gives 1.5 and 4.5.
  float boxCentre = 0.0f, boxRadius = 0.0f, triangleCentre = 0.0f, triangleHalf = 0.0f;
  box.Project(axis, boxCentre, boxRadius);
  Kovan_Physics_ProjectTriangle(t, axis, triangleCentre, triangleHalf);
  return {boxCentre - triangleCentre - boxRadius - triangleHalf,
          boxCentre - triangleCentre + triangleHalf + boxRadius};
}

// One axis of a moving separation test: false when the shapes stay apart along it;
// otherwise the entry and exit times are narrowed (raising `entry` records the axis).
bool SweepAxis(const AxisGap& gap, float along, float& entry, float& exit, bool& raised) {
  raised = false;
  // With bounds 1.5 and 4.5, a motion of -1 along the axis leaves a gap of 0.5 and the test fails;
  // a motion of -3 meets at 1.5 / 3 = 0.5 and would part at 1.5, beyond the end of the sweep.
  if (std::min(along, 0.0f) + gap.m_fLower > 0.0f || std::max(along, 0.0f) + gap.m_fUpper < 0.0f)
    return false;
  // With almost no motion along the axis the intervals overlap for the whole sweep, so the axis
  // limits neither time and the division is avoided.
  if (std::fabs(along) > kMovingAxis) {
    const float t1 = -gap.m_fLower / along;
    const float t2 = -gap.m_fUpper / along;
    if (std::min(t1, t2) > entry) {
      entry = std::min(t1, t2);
      raised = true;
    }
    exit = std::min(exit, std::max(t1, t2));
  }
  return true;
}

}  // namespace

bool Kovan_Physics_RayTriangle(const Kovan_Vector4& origin, const Kovan_Vector4& direction,
                               const Kovan_Physics_Triangle& triangle, bool& front, float& t) {
  const Kovan_Vector4 d1 = triangle.m_axCorners[1] - triangle.m_axCorners[0];
  const Kovan_Vector4 d2 = triangle.m_axCorners[2] - triangle.m_axCorners[0];
  const Kovan_Vector4 p = Kovan_Cross3(direction, d2);
  const float det = Kovan_Dot3(d1, p);
  // The determinant is the negated dot product of the direction and the unnormalised normal: near
  // 0 for a ray along the plane, positive for one running against the normal, which is what
  // `front` reports.
  if (det > -kRayDeterminant && det < kRayDeterminant) return false;
  const Kovan_Vector4 q = origin - triangle.m_axCorners[0];
  const float u = Kovan_Dot3(q, p) / det;
  if (u < 0.0f || u > 1.0f) return false;
  const Kovan_Vector4 r = Kovan_Cross3(q, d1);
  const float v = Kovan_Dot3(direction, r) / det;
  if (v < 0.0f || u + v > 1.0f) return false;
  // In multiples of the direction, and not limited: a triangle behind the origin gives a negative
  // t. From (0.25, 0.25, 2) along (0, 0, -1), the triangle (0, 0, 0), (1, 0, 0), (0, 1, 0) gives u
  // = v = 0.25, t = 2 and front true.
  t = Kovan_Dot3(d2, r) / det;
  front = det > 0.0f;
  return true;
}

bool Kovan_Physics_SweptSpherePoint(float radius, const Kovan_Vector4& centre, const Kovan_Vector4& motion,
                                    const Kovan_Vector4& point, Kovan_Vector4& contact, float& t) {
  const float a = Kovan_Dot3(motion, motion);
  if (std::fabs(a) < kSmallMotion) return false;
  const Kovan_Vector4 d = centre - point;
  const float b = 2.0f * Kovan_Dot3(motion, d);
  const float discriminant = b * b - 4.0f * a * (Kovan_Dot3(d, d) - radius * radius);
  if (discriminant < 0.0f) return false;
  // The smaller root is the first touch. Radius 1, a point 5 ahead and a motion of 8 toward it
  // give a = 64, b = -80 and a discriminant of 256, so the time is (80 - 16) / 128 = 0.5.
  const float time = (-b - std::sqrt(discriminant)) / (2.0f * a);
  // On entry t is the latest time accepted. A sphere that already holds the point inside has a
  // negative first root and does not hit; the negated form also refuses NaN.
  if (!(time >= 0.0f && time <= t)) return false;
  t = time;
  contact = point;
  return true;
}

bool Kovan_Physics_SweptSphereEdge(float radius, const Kovan_Vector4& centre, const Kovan_Vector4& motion,
                                   const Kovan_Vector4& edgeStart, const Kovan_Vector4& edgeEnd,
                                   Kovan_Vector4& contact, float& t) {
  const Kovan_Vector4 d = edgeEnd - edgeStart;
  const Kovan_Vector4 a = centre - edgeStart;
  const float dd = Kovan_Dot3(d, d);
  const float dm = Kovan_Dot3(d, motion);
  const float da = Kovan_Dot3(d, a);
  // The sphere against the infinite line, as a quadratic with the motion along the edge removed
  // and multiplied through by dd to avoid dividing. k is the squared length of motion x edge, so
  // it vanishes for a motion parallel to the edge or an edge without length.
  const float k = Kovan_Dot3(motion, motion) * dd - dm * dm;
  if (std::fabs(k) < kSmallMotion) return false;
  const float b = 2.0f * (Kovan_Dot3(motion, a) * dd - da * dm);
  const float discriminant = b * b - 4.0f * k * ((Kovan_Dot3(a, a) - radius * radius) * dd - da * da);
  if (discriminant < 0.0f) return false;
  const float root = std::sqrt(discriminant);
  auto alongEdge = [&](float u) { return Kovan_Dot3(a + motion * u, d) / dd; };
  auto inUnit = [](float value) { return value >= 0.0f && value <= 1.0f; };
  // The earlier root is preferred; the later one is tried when the earlier lies outside 0 to 1 or
  // touches the line beyond the edge's ends.
  float u = (-b - root) / (2.0f * k);
  float w = inUnit(u) ? alongEdge(u) : -1.0f;
  if (!inUnit(u) || !inUnit(w)) {
    u = (root - b) / (2.0f * k);
    if (!inUnit(u)) return false;
    w = alongEdge(u);
    if (!inUnit(w)) return false;
  }
  const Kovan_Vector4 point = edgeStart + d * w;
  if (u == 0.0f && Kovan_Dot3(centre - point, motion) > 0.0f) return false;
  contact = point;
  t = u;
  return true;
}

bool Kovan_Physics_SweptSphereEdgeAndEnds(float radius, const Kovan_Vector4& centre,
                                          const Kovan_Vector4& motion, const Kovan_Vector4& edgeStart,
                                          const Kovan_Vector4& edgeEnd, Kovan_Vector4& contact, float& t) {
  // The edge test must come first because it overwrites t without reading it. The end tests then
  // accept only times up to that t, so the contact left is the earliest; `|=` makes all three run.
  t = 1.0f;
  bool hit = Kovan_Physics_SweptSphereEdge(radius, centre, motion, edgeStart, edgeEnd, contact, t);
  hit |= Kovan_Physics_SweptSpherePoint(radius, centre, motion, edgeStart, contact, t);
  hit |= Kovan_Physics_SweptSpherePoint(radius, centre, motion, edgeEnd, contact, t);
  return hit;
}

namespace {

// The dot products of two segments P0 P1 and Q0 Q1 that their closest points need.
struct SegmentPair {
  SegmentPair(const Kovan_Vector4& p0, const Kovan_Vector4& p1, const Kovan_Vector4& q0,
              const Kovan_Vector4& q1)
      : m_xP0(p0), m_xQ0(q0), m_xD1(p1 - p0), m_xD2(q1 - q0) {
    const Kovan_Vector4 r = p0 - q0;
    m_fD11 = Kovan_Dot3(m_xD1, m_xD1);
    m_fD22 = Kovan_Dot3(m_xD2, m_xD2);
    m_fD12 = Kovan_Dot3(m_xD1, m_xD2);
    m_fD1R = Kovan_Dot3(m_xD1, r);
    m_fD2R = Kovan_Dot3(m_xD2, r);
    // Zero for parallel segments or one without length, and the divisor of LineS, so users must
    // check it first.
    m_fDenominator = m_fD11 * m_fD22 - m_fD12 * m_fD12;
  }
  // The parameter on P of the closest points of the two infinite lines.
  float LineS() const { return (m_fD12 * m_fD2R - m_fD1R * m_fD22) / m_fDenominator; }

  Kovan_Vector4 m_xP0, m_xQ0, m_xD1, m_xD2;
  float m_fD11, m_fD22, m_fD12, m_fD1R, m_fD2R, m_fDenominator;
};

}  // namespace

bool Kovan_Physics_SegmentsCross(const Kovan_Vector4& p0, const Kovan_Vector4& p1, const Kovan_Vector4& q0,
                                 const Kovan_Vector4& q1, float& s, float& u) {
  const SegmentPair pair(p0, p1, q0, q1);
  // The distance is not looked at: (0, 0, 0) to (2, 0, 0) and (1, -1, 3) to (1, 1, 3) give s = u =
  // 0.5 and true, though they pass 3 apart. Parameters of exactly 0 or 1 are refused.
  if (pair.m_fDenominator <= kParallelSegments) return false;
  s = pair.LineS();
  u = (pair.m_fD11 * pair.m_fD2R - pair.m_fD12 * pair.m_fD1R) / pair.m_fDenominator;
  return s > 0.0f && s < 1.0f && u > 0.0f && u < 1.0f;
}

float Kovan_Physics_SegmentSegmentDistanceSq(const Kovan_Vector4& p0, const Kovan_Vector4& p1,
                                             const Kovan_Vector4& q0, const Kovan_Vector4& q1) {
  const SegmentPair pair(p0, p1, q0, q1);
  float s = pair.m_fDenominator >= kParallelSegments ? std::clamp(pair.LineS(), 0.0f, 1.0f) : 0.0f;
  const float u =
      pair.m_fD22 > 0.0f ? std::clamp((pair.m_fD2R + s * pair.m_fD12) / pair.m_fD22, 0.0f, 1.0f) : 0.0f;
  // s is solved again for the clamped u. For 0 to 1 and 3 to 5 on one line, s starts at 0, u
  // clamps to 0 and s becomes 1, giving a squared distance of 4 rather than 9.
  if (pair.m_fD11 > 0.0f) s = std::clamp((u * pair.m_fD12 - pair.m_fD1R) / pair.m_fD11, 0.0f, 1.0f);
  const Kovan_Vector4 difference = (pair.m_xP0 + pair.m_xD1 * s) - (pair.m_xQ0 + pair.m_xD2 * u);
  return Kovan_Dot3(difference, difference);
}

void Kovan_Physics_ClosestPointOnSegment(const Kovan_Vector4& point, const Kovan_Vector4& start,
                                         const Kovan_Vector4& end, Kovan_Vector4& closest) {
  const Kovan_Vector4 d = end - start;
  const float dd = Kovan_Dot3(d, d);
  if (!(dd > 0.0f)) {
    closest = start;
    return;
  }
  closest = start + d * std::clamp(Kovan_Dot3(point - start, d) / dd, 0.0f, 1.0f);
}

void Kovan_Physics_ClosestPointsOfSegments(const Kovan_Vector4& a0, const Kovan_Vector4& a1,
                                           const Kovan_Vector4& b0, const Kovan_Vector4& b1,
                                           Kovan_Vector4& onA, Kovan_Vector4& onB) {
  const Kovan_Vector4 dA = a1 - a0;
  const Kovan_Vector4 dB = b1 - b0;
  // k is square to dB and to the shortest line between the two lines, so projecting on it leaves
  // one equation in t.
  const Kovan_Vector4 k = Kovan_Cross3(Kovan_Cross3(dA, dB), dB);
  float t = Kovan_Dot3(b0 - a0, k) / Kovan_Dot3(dA, k);
  // Parallel segments divide 0 by 0, and the start of A is taken.
  t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
  onA = a0 + dA * t;
  Kovan_Physics_ClosestPointOnSegment(onA, b0, b1, onB);
}

void Kovan_Physics_ClosestPointOnTriangle(const Kovan_Vector4& p, const Kovan_Physics_Triangle& triangle,
                                          Kovan_Vector4& closest) {
  const Kovan_Vector4& t0 = triangle.m_axCorners[0];
  const Kovan_Vector4& t1 = triangle.m_axCorners[1];
  const Kovan_Vector4& t2 = triangle.m_axCorners[2];
  const Kovan_Vector4 ab = t1 - t0;
  const Kovan_Vector4 ac = t2 - t0;
  const float d1 = Kovan_Dot3(ab, p - t0);
  const float d2 = Kovan_Dot3(ac, p - t0);
  const float d3 = Kovan_Dot3(ab, p - t1);
  const float d4 = Kovan_Dot3(ac, p - t1);
  const float d5 = Kovan_Dot3(ab, p - t2);
  const float d6 = Kovan_Dot3(ac, p - t2);
  const float vc = d1 * d4 - d3 * d2;
  const float vb = d5 * d2 - d1 * d6;
  const float va = d3 * d6 - d5 * d4;
  // Each edge is tested after both its corners, and the face comes last, when the point projects
  // inside all three edges.
  if (d1 <= 0.0f && d2 <= 0.0f) {
    closest = t0;
  } else if (d3 >= 0.0f && d4 <= d3) {
    closest = t1;
  } else if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
    closest = t0 + ab * (d1 / (d1 - d3));
  } else if (d6 >= 0.0f && d5 <= d6) {
    closest = t2;
  } else if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
    closest = t0 + ac * (d2 / (d2 - d6));
  } else if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f) {
    closest = t1 + (t2 - t1) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  } else {
    const float sum = va + vb + vc;
    closest = t0 + ab * (vb / sum) + ac * (vc / sum);
  }
}

void Kovan_Physics_TriangleNormal(const Kovan_Physics_Triangle& triangle, Kovan_Vector4& normal) {
  const Kovan_Vector4 raw = RawNormal(triangle);
  normal = raw * (1.0f / raw.Length3());
}

void Kovan_Physics_ProjectOntoTrianglePlane(const Kovan_Vector4& point,
                                            const Kovan_Physics_Triangle& triangle,
                                            Kovan_Vector4& projected) {
  Kovan_Vector4 n;
  Kovan_Physics_TriangleNormal(triangle, n);
  projected = point - n * Kovan_Dot3(point - triangle.m_axCorners[0], n);
}

void Kovan_Physics_TriangleSupport(const Kovan_Physics_Triangle& triangle, const Kovan_Vector4& direction,
                                   Kovan_Vector4& support) {
  int best = 0;
  for (int i = 1; i < 3; ++i) {
    // Takes the smallest dot product, so the result is the corner farthest against the direction;
    // ties keep the lower index.
    if (Kovan_Dot3(triangle.m_axCorners[i], direction) < Kovan_Dot3(triangle.m_axCorners[best], direction))
      best = i;
  }
  support = triangle.m_axCorners[best];
}

void Kovan_Physics_ProjectTriangle(const Kovan_Physics_Triangle& triangle, const Kovan_Vector4& axis,
                                   float& centre, float& halfLength) {
  const float p0 = Kovan_Dot3(triangle.m_axCorners[0], axis);
  const float p1 = Kovan_Dot3(triangle.m_axCorners[1], axis);
  const float p2 = Kovan_Dot3(triangle.m_axCorners[2], axis);
  const float low = std::min({p0, p1, p2});
  const float high = std::max({p0, p1, p2});
  centre = (low + high) * 0.5f;
  halfLength = high - centre;
}

bool Kovan_Physics_SphereTriangle(const Kovan_Physics_Triangle& triangle, const Kovan_Vector4& centre,
                                  float radius, Kovan_Vector4& direction, float& depth,
                                  Kovan_Vector4& contact) {
  Kovan_Vector4 closest;
  Kovan_Physics_ClosestPointOnTriangle(centre, triangle, closest);
  direction = centre - closest;
  if (Kovan_Dot3(direction, direction) > radius * radius) return false;
  // Faces are one-sided here: a sphere centred behind the plane is refused however deep it
  // overlaps.
  if (Kovan_Dot3(RawNormal(triangle), direction) < 0.0f) return false;
  contact = closest;
  depth = radius - direction.Normalise3();
  return true;
}

bool Kovan_Physics_SphereBox(const Kovan_OrientedBox& box, const Kovan_Vector4& centre, float radius,
                             float& depth, Kovan_Vector4& normal) {
  const Kovan_Vector4 offset = centre - box.centre;
  const float local[3] = {Kovan_Dot3(offset, box.axes[0]), Kovan_Dot3(offset, box.axes[1]),
                          Kovan_Dot3(offset, box.axes[2])};
  const float half[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
  Kovan_Vector4 delta;
  float* deltaAxes[3] = {&delta.x, &delta.y, &delta.z};
  for (int i = 0; i < 3; ++i) *deltaAxes[i] = std::clamp(local[i], -half[i], half[i]) - local[i];
  const float distanceSq = Kovan_Dot3(delta, delta);
  if (distanceSq > radius * radius) return false;
  Kovan_Vector4 localNormal;
  if (distanceSq > 0.0f) {
    localNormal = delta;
    depth = radius - localNormal.Normalise3();
  } else {
    // Inside, the nearest face gives the way out. Half extents 1, 2, 3 and a local centre of (0.5,
    // 0, 0) leave room 0.5, 2, 3, so axis 0 is taken with depth 0.5 + radius; ties go to the later
    // axis.
    const float room[3] = {half[0] - std::fabs(local[0]), half[1] - std::fabs(local[1]),
                           half[2] - std::fabs(local[2])};
    int axis = 0;
    if (room[0] >= room[1]) {
      axis = room[1] < room[2] ? 1 : 2;
    } else {
      axis = room[0] < room[2] ? 0 : 2;
    }
    // Points back into the box, as the outside case does: the normal runs from the sphere toward
    // the box.
    const float sign = local[axis] > 0.0f ? -1.0f : (local[axis] < 0.0f ? 1.0f : 0.0f);
    float* normalAxes[3] = {&localNormal.x, &localNormal.y, &localNormal.z};
    *normalAxes[axis] = sign;
    depth = room[axis] + radius;
  }
  normal = box.axes[0] * localNormal.x + box.axes[1] * localNormal.y + box.axes[2] * localNormal.z;
  normal.w = 0.0f;
  return true;
}

bool Kovan_Physics_BoxBoxPenetration(const Kovan_OrientedBox& a, const Kovan_OrientedBox& b, float& depth,
                                     Kovan_Vector4& normal) {
  Kovan_Vector4 axes[15];
  for (int i = 0; i < 3; ++i) {
    axes[i] = a.axes[i];
    axes[3 + i] = b.axes[i];
    for (int j = 0; j < 3; ++j) axes[6 + 3 * i + j] = Kovan_Cross3(a.axes[i], b.axes[j]);
  }
  float smallest = kNoOverlap;
  Kovan_Vector4 best;
  bool any = false;
  for (Kovan_Vector4 axis : axes) {
    if (IsDegenerate(axis)) continue;
    axis.Normalise3();
    float centreA = 0.0f, radiusA = 0.0f, centreB = 0.0f, radiusB = 0.0f;
    a.Project(axis, centreA, radiusA);
    b.Project(axis, centreB, radiusB);
    // The shorter way out along the axis: intervals -1 to 1 and 0.5 to 2.5 give min(3.5, 0.5) =
    // 0.5. Touching, at 0, still counts as overlap.
    const float overlap =
        std::min((centreB + radiusB) - (centreA - radiusA), (centreA + radiusA) - (centreB - radiusB));
    if (overlap < 0.0f) return false;
    any = true;
    if (overlap < smallest) {
      smallest = overlap;
      best = axis;
    }
  }
  if (!any) return false;
  depth = smallest;
  normal = Kovan_Dot3(best, b.centre - a.centre) > 0.0f ? -best : best;
  return true;
}

bool Kovan_Physics_SweepBoxBox(const Kovan_OrientedBox& a, const Kovan_OrientedBox& b,
                               const Kovan_Vector4& motion, float& t, bool ignoreStartOverlap,
                               Kovan_Vector4& normal) {
  Kovan_Vector4 axes[15];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) axes[3 * i + j] = Kovan_Cross3(a.axes[i], b.axes[j]);
    axes[9 + i] = a.axes[i];
    axes[12 + i] = b.axes[i];
  }
  float entry = kSweepEntryStart;
  float exit = 1.0f;
  bool hasEntryAxis = false;
  Kovan_Vector4 entryAxis;
  for (const Kovan_Vector4& raw : axes) {
    if (IsDegenerate(raw)) continue;
    const Kovan_Vector4 axis = TurnedTowardFirst(raw, a.centre, b.centre);
    float centreA = 0.0f, radiusA = 0.0f, centreB = 0.0f, radiusB = 0.0f;
    a.Project(axis, centreA, radiusA);
    b.Project(axis, centreB, radiusB);
    const float difference = centreA - centreB;
    const AxisGap gap{difference - radiusA - radiusB, difference + radiusA + radiusB};
    bool raised = false;
    if (!SweepAxis(gap, Kovan_Dot3(motion, axis), entry, exit, raised)) return false;
    if (raised) {
      hasEntryAxis = true;
      entryAxis = axis;
    }
    if (entry > exit) return false;
  }
  if (hasEntryAxis) {
    // The caller's t is an upper limit, so several boxes can be swept in turn and the nearest hit
    // is kept.
    if (!(entry < t)) return false;
    t = entry;
    normal = entryAxis;
    return true;
  }
  // No axis raised the entry: the boxes overlapped from the start, which gives no contact
  // direction, hence the reversed motion as the normal.
  if (ignoreStartOverlap) return false;
  t = 0.0f;
  normal = -motion;
  normal.Normalise3();
  return true;
}

float Kovan_Physics_SweepBoxTriangle(const Kovan_OrientedBox& box, const Kovan_Vector4& motion,
                                     const Kovan_Physics_Triangle& triangle, int& cachedAxis, bool oneSided,
                                     Kovan_Vector4& normal, bool& offFace) {
  offFace = false;
  // A box moving along the face normal or parallel to the plane is not heading into a one-sided
  // face; the cached axis is left alone.
  if (oneSided && Kovan_Dot3(RawNormal(triangle), motion) >= 0.0f) return kKovanSweepNoHit;
  Kovan_Vector4 axes[kBoxTriangleAxes];
  BoxTriangleAxes(box, triangle, axes);
  const Kovan_Vector4 centroid = Centroid(triangle);
  float entry = kSweepEntryStart;
  float exit = 1.0f;
  bool hasEntryAxis = false;
  Kovan_Vector4 entryAxis;
  // The axis that separated the pair last time is tried first, since it may do so again and end
  // the loop at once. The clamp keeps the index inside the table; a start of 11 visits 11, 12, 0
  // and on to 10.
  const int start = std::clamp(cachedAxis, 0, kBoxTriangleAxes - 1);
  for (int step = 0; step < kBoxTriangleAxes; ++step) {
    const int index = (start + step) % kBoxTriangleAxes;
    if (IsDegenerate(axes[index])) continue;
    const Kovan_Vector4 axis = TurnedTowardFirst(axes[index], box.centre, centroid);
    bool raised = false;
    if (!SweepAxis(BoxTriangleGap(box, triangle, axis), Kovan_Dot3(motion, axis), entry, exit, raised) ||
        entry > exit || exit <= 0.0f) {
      cachedAxis = index;
      return kKovanSweepNoHit;
    }
    if (raised) {
      hasEntryAxis = true;
      entryAxis = axis;
    }
  }
  // No axis came into contact during the motion, so the shapes overlapped at the start; `normal`
  // is left unset.
  if (!hasEntryAxis) return kKovanSweepStartsOverlapping;
  normal = entryAxis;
  if (entry >= 1.0f) return kKovanSweepNoHit;
  if (entry < 0.0f) return 0.0f;
  const Kovan_Vector4 faceNormal = TurnedTowardFirst(RawNormal(triangle), box.centre, centroid);
  // A contact normal more than about 2.6 degrees from the face normal sets the flag.
  offFace = Kovan_Dot3(normal, faceNormal) < kOnFaceCosine;
  return entry;
}

bool Kovan_Physics_BoxTrianglePenetration(const Kovan_OrientedBox& box,
                                          const Kovan_Physics_Triangle& triangle, float& depth,
                                          Kovan_Vector4& normal) {
  Kovan_Vector4 axes[kBoxTriangleAxes];
  BoxTriangleAxes(box, triangle, axes);
  const Kovan_Vector4 centroid = Centroid(triangle);
  float smallest = kNoOverlap;
  bool found = false;
  for (const Kovan_Vector4& raw : axes) {
    if (IsDegenerate(raw)) continue;
    const Kovan_Vector4 axis = TurnedTowardFirst(raw, box.centre, centroid);
    const AxisGap gap = BoxTriangleGap(box, triangle, axis);
    if (gap.m_fLower > 0.0f || gap.m_fUpper < 0.0f) return false;
    const float overlap = std::min({kAxisOverlapStart, gap.m_fUpper, -gap.m_fLower});
    if (overlap >= 0.0f && overlap < smallest) {
      smallest = overlap;
      normal = axis;
      found = true;
    }
  }
  if (!found) return false;
  depth = smallest;
  // A normal pointing to the back of the face is refused, though depth and normal are already
  // written.
  return Kovan_Dot3(RawNormal(triangle), normal) >= 0.0f;
}

bool Kovan_Physics_BoxTriangleOverlap(const Kovan_OrientedBox& box, const Kovan_Physics_Triangle& triangle) {
  Kovan_Vector4 axes[kBoxTriangleAxes];
  BoxTriangleAxes(box, triangle, axes);
  const Kovan_Vector4 centroid = Centroid(triangle);
  bool any = false;
  for (const Kovan_Vector4& raw : axes) {
    if (IsDegenerate(raw)) continue;
    const AxisGap gap = BoxTriangleGap(box, triangle, TurnedTowardFirst(raw, box.centre, centroid));
    // Bounds of exactly 0 count as overlapping; unlike in the penetration test, the face's side
    // does not matter.
    if (gap.m_fLower > 0.0f || gap.m_fUpper < 0.0f) return false;
    any = true;
  }
  return any;
}

void Kovan_Physics_ShapeCapsuleAxis(const Kovan_Vector4& halfExtents, Kovan_Vector4& axis, float& radius) {
  const float hx = halfExtents.x;
  const float hy = halfExtents.y;
  const float hz = halfExtents.z;
  // The longest half extent becomes the axis at its full length and the larger of the other two
  // the radius: (1, 3, 2) gives axis (0, 3, 0) and radius 2. Equal lengths favour the later axis,
  // so a cube yields z.
  axis = Kovan_Vector4{};
  if (hx > hy) {
    if (hx > hz) {
      axis.x = hx;
      radius = std::max(hy, hz);
    } else {
      axis.z = hz;
      radius = std::max(hx, hy);
    }
  } else if (hy > hz) {
    axis.y = hy;
    radius = std::max(hx, hz);
  } else {
    axis.z = hz;
    radius = std::max(hx, hy);
  }
}

void Kovan_Physics_BoxCapsuleAxis(const Kovan_OrientedBox& box, Kovan_Vector4& axis, float& radius) {
  Kovan_Vector4 local;
  Kovan_Physics_ShapeCapsuleAxis(box.halfExtents, local, radius);
  // The box's rows turn the box-space axis into the space the box is placed in.
  axis = local.RotateByRows(box.axes);
  axis.w = 0.0f;
}
