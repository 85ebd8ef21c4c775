/*
 * Intersects rays with spheres, triangles, boxes and capped cylinders, and finds the closest
 * points of a ray and a segment. Both box tests run in the same stages: EntryPlanes sorts the axes
 * by where the origin lies, the deciding face is picked from the plane distances, and FinishBoxHit
 * checks the remaining axes and writes the outputs. The functions keep no state between calls. A
 * miss leaves the output pointers unwritten, so callers must look at the returned value first.
 */
#include "engine/world/volume/Kovan_Collision_Primitives.h"
#include "engine/world/volume/Kovan_BoundsAxes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRayTriangleDeterminant = 1e-7f;
// The smallest direction component that counts as moving towards a box face; it keeps the division
// in EntryPlanes away from zero.
constexpr float kRayBoxDirection = 1e-30f;
// Below this a ray counts as parallel, both to a segment and to a cylinder's axis, and the
// divisions by the near-zero value are skipped.
constexpr float kParallelDenominator = 1e-6f;

template <typename T>
void Store(T* out, const T& value) {
  if (out != nullptr) *out = value;
}

// The plane distances of the axes the ray starts outside of (t = -1 where it is inside);
// false when the ray points away from such a box face. `inside` tells whether the
// origin is inside on every axis.
bool EntryPlanes(const Kovan_Vector3& origin, const Kovan_Vector3& direction, const Kovan_Bounds& box,
                 float (&t)[3], bool& inside) {
  inside = true;
  for (int i = 0; i < 3; ++i) {
    // An entry distance is never negative, so -1 loses to any axis the ray really has to enter
    // when the largest is picked.
    t[i] = -1.0f;
    const float o = Kovan_Axis(origin, i);
    const float d = Kovan_Axis(direction, i);
    float plane = 0.0f;
    if (o < Kovan_BoundsMin(box, i)) {
      // Below the box only a rising ray can reach it. The negated comparison also turns away a
      // zero or NaN component.
      if (!(d > kRayBoxDirection)) return false;
      plane = Kovan_BoundsMin(box, i);
    } else if (o > Kovan_BoundsMax(box, i)) {
      if (!(d < -kRayBoxDirection)) return false;
      plane = Kovan_BoundsMax(box, i);
    } else {
      continue;
    }
    inside = false;
    t[i] = (plane - o) / d;
  }
  return true;
}

// The exit plane distances of a ray whose origin is inside the box.
void ExitPlanes(const Kovan_Vector3& origin, const Kovan_Vector3& direction, const Kovan_Bounds& box,
                float (&t)[3]) {
  for (int i = 0; i < 3; ++i) {
    const float d = Kovan_Axis(direction, i);
    if (d > 0.0f) {
      t[i] = (Kovan_BoundsMax(box, i) - Kovan_Axis(origin, i)) / d;
    } else if (d < 0.0f) {
      t[i] = (Kovan_BoundsMin(box, i) - Kovan_Axis(origin, i)) / d;
    } else {
      // A ray that does not move on this axis never leaves through it; the huge value keeps the
      // axis from being picked as the nearest exit.
      t[i] = kKovanRayMiss;
    }
  }
}

// Completes a box hit on axis k at t[k]: the other coordinates must lie on the box.
bool FinishBoxHit(const Kovan_Vector3& origin, const Kovan_Vector3& direction, const Kovan_Bounds& box,
                  const float (&t)[3], int k, bool startedInside, float* outDistance, Kovan_Vector3* outPoint,
                  bool* outStartedInside, Kovan_Vector3* outNormal) {
  Kovan_Vector3 point = origin + direction * t[k];
  for (int j = 0; j < 3; ++j) {
    // An axis with an equal distance is met at the same point, on an edge or corner. Skipping it
    // keeps rounding in the point from rejecting such a hit.
    if (j == k || t[j] == t[k]) continue;
    const float coordinate = Kovan_Axis(point, j);
    if (coordinate < Kovan_BoundsMin(box, j) || coordinate > Kovan_BoundsMax(box, j)) return false;
  }
  const bool positive = Kovan_Axis(direction, k) > 0.0f;
  // A rising ray enters through the min face and leaves through the max face, a falling ray the
  // reverse. Writing the plane's own value removes the rounding error from this coordinate.
  Kovan_Axis(point, k) = startedInside == positive ? Kovan_BoundsMax(box, k) : Kovan_BoundsMin(box, k);
  Kovan_Vector3 normal;
  // The normal opposes the ray on axis k in both cases, so an exit hit gets a normal pointing into
  // the box.
  Kovan_Axis(normal, k) = positive ? -1.0f : 1.0f;
  Store(outDistance, t[k]);
  Store(outPoint, point);
  Store(outStartedInside, startedInside);
  Store(outNormal, normal);
  return true;
}

}  // namespace

bool Kovan_Collision_RaySphere(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                               const Kovan_Vector3& centre, float radius, float* outDistance,
                               bool exitIfInside) {
  // c is how far along the ray the centre's nearest point lies, and b - c * c is the squared
  // distance between the two. For a ray from the origin along +x, centre (5, 3, 0) and radius 5: c
  // = 5, b = 34, h = sqrt(25 - 9) = 4, so the entry is at 1.
  const Kovan_Vector3 w = centre - origin;
  const float c = Kovan_Dot(direction, w);
  const float b = w.LengthSquared();
  const float r2 = radius * radius;
  // The first test drops a sphere behind an outside origin, the second a line that passes wide of
  // it. What remains keeps the square root's argument from going negative.
  if ((c < 0.0f && b > r2) || b - c * c > r2) return false;
  const float h = std::sqrt(r2 - (b - c * c));
  float distance = 0.0f;
  // An origin exactly on the surface counts as inside.
  if (b > r2) {
    distance = c - h;
  } else if (exitIfInside) {
    distance = c + h;
  }
  Store(outDistance, distance);
  return true;
}

float Kovan_Collision_RayTriangle(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                                  const Kovan_Vector3& a, const Kovan_Vector3& b, const Kovan_Vector3& c,
                                  bool* outFront) {
  // This is the Möller–Trumbore test: u and v are the hit point's weights along e1 and e2. With a
  // = (0, 0, 0), b = (1, 0, 0), c = (0, 1, 0) and a ray from (0.25, 0.25, 1) along -z, det = 1, u
  // = v = 0.25 and the distance is 1.
  const Kovan_Vector3 e1 = b - a;
  const Kovan_Vector3 e2 = c - a;
  const Kovan_Vector3 p = Kovan_Cross(direction, e2);
  const float det = Kovan_Dot(p, e1);
  if (det > -kRayTriangleDeterminant && det < kRayTriangleDeterminant) return kKovanRayMiss;
  const float inverse = 1.0f / det;
  const Kovan_Vector3 s = origin - a;
  const float u = Kovan_Dot(s, p) * inverse;
  if (u < 0.0f || u > 1.0f) return kKovanRayMiss;
  const Kovan_Vector3 q = Kovan_Cross(s, e1);
  const float v = Kovan_Dot(direction, q) * inverse;
  if (v < 0.0f || u + v > 1.0f) return kKovanRayMiss;
  // Neither side is culled; the sign of det only tells which one was met.
  Store(outFront, det > 0.0f);
  return Kovan_Dot(e2, q) * inverse;
}

float Kovan_Collision_RayTriangleSimd(const Kovan_Vector4& origin, const Kovan_Vector4& direction,
                                      const Kovan_Vector4& a, const Kovan_Vector4& b, const Kovan_Vector4& c,
                                      bool* outFront) {
  return Kovan_Collision_RayTriangle(origin.XYZ(), direction.XYZ(), a.XYZ(), b.XYZ(), c.XYZ(), outFront);
}

bool Kovan_Collision_RayBox(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                            const Kovan_Bounds& box, float* outDistance, Kovan_Vector3* outPoint,
                            bool* outStartedInside, Kovan_Vector3* outNormal) {
  float t[3];
  bool inside = false;
  if (!EntryPlanes(origin, direction, box, t, inside)) return false;
  if (inside) {
    Store(outDistance, 0.0f);
    Store(outPoint, origin);
    Store(outStartedInside, true);
    Store(outNormal, -direction);
    return true;
  }
  // The ray is in the box only once it has passed every entry plane, so the largest distance
  // decides. For the box 0 to 1, origin (-1, -1, 0.5) and direction (0.8, 0.6, 0), t is (1.25,
  // 1.67, -1): y wins, and x = 0.33 there lies on the box.
  int k = t[0] < t[1] ? 1 : 0;
  if (t[k] < t[2]) k = 2;
  return FinishBoxHit(origin, direction, box, t, k, false, outDistance, outPoint, outStartedInside,
                      outNormal);
}

bool Kovan_Collision_RayBoxOrInside(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                                    const Kovan_Bounds& box, float* outDistance, Kovan_Vector3* outPoint,
                                    bool* outStartedInside, Kovan_Vector3* outNormal) {
  float t[3];
  bool inside = false;
  if (!EntryPlanes(origin, direction, box, t, inside)) return false;
  if (!inside)
    return Kovan_Collision_RayBox(origin, direction, box, outDistance, outPoint, outStartedInside, outNormal);
  ExitPlanes(origin, direction, box, t);
  // From inside, the first plane reached is the way out, so the smallest distance decides. From
  // the middle of a unit box along (0.6, 0.8, 0), x leaves at 0.83 and y at 0.625, so the max y
  // face is hit.
  int k = t[1] < t[0] ? 1 : 0;
  if (t[2] < t[k]) k = 2;
  if (t[k] == kKovanRayMiss) return false;  // a zero direction never leaves the box
  return FinishBoxHit(origin, direction, box, t, k, true, outDistance, outPoint, outStartedInside, outNormal);
}

void Kovan_Collision_ClosestPointsRaySegment(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                                             const Kovan_Vector3& segmentStart,
                                             const Kovan_Vector3& segmentDelta, Kovan_Vector3* outDifference,
                                             Kovan_Vector3* outSegmentPoint, Kovan_Vector3* outRayPoint) {
  const Kovan_Vector3 w = segmentStart - origin;
  const float c = Kovan_Dot(segmentDelta, segmentDelta);
  const float b = Kovan_Dot(direction, segmentDelta);
  const float g = Kovan_Dot(segmentDelta, w);
  const float f = Kovan_Dot(direction, w);
  // This is zero when the segment is parallel to the ray or has no length. Both cases keep t = 0
  // and s = f, the segment start projected onto the ray.
  const float denominator = c - b * b;
  float s = f;
  float t = 0.0f;
  if (std::fabs(denominator) >= kParallelDenominator) {
    // tn / denominator is the unclamped t. It is compared before dividing, and when t is held at
    // an end, s is projected again from that end: f for t = 0, f + b for t = 1.
    const float tn = f * b - g;
    if (tn > denominator) {
      t = 1.0f;
      s = f + b;
    } else if (tn >= 0.0f) {
      t = tn / denominator;
      s = (f * c - g * b) / denominator;
    }
  }
  // Behind the origin the nearest ray point is the origin itself, and t must be found again for
  // it. With origin 0, direction +x, start (-1, 1, 0) and delta (-2, -2, 0), the lines cross at t
  // = 0.5, s = -2, yet the segment point nearest the origin is at t = 0. The test on c avoids
  // dividing by a zero length.
  if (s < 0.0f) {
    s = 0.0f;
    t = c > 0.0f ? std::clamp(-g / c, 0.0f, 1.0f) : 0.0f;
  }
  const Kovan_Vector3 segmentPoint = segmentStart + segmentDelta * t;
  const Kovan_Vector3 rayPoint = origin + direction * s;
  Store(outDifference, segmentPoint - rayPoint);
  Store(outSegmentPoint, segmentPoint);
  Store(outRayPoint, rayPoint);
}

float Kovan_Collision_RaySegmentDistanceSq(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                                           const Kovan_Vector3& segmentStart,
                                           const Kovan_Vector3& segmentDelta) {
  Kovan_Vector3 difference;
  Kovan_Collision_ClosestPointsRaySegment(origin, direction, segmentStart, segmentDelta, &difference, nullptr,
                                          nullptr);
  return difference.LengthSquared();
}

namespace {

// A ray meeting a cap plane through `capCentre` with unit normal `axis`: a hit within
// the radius of the centre.
bool CapHit(const Kovan_Vector3& origin, const Kovan_Vector3& direction, const Kovan_Vector3& capCentre,
            const Kovan_Vector3& axis, float radius, float* outDistance) {
  const float along = Kovan_Dot(axis, direction);
  // A ray running parallel to the cap plane never counts as meeting it, even when it lies in the
  // plane.
  if (along == 0.0f) return false;
  const float t = Kovan_Dot(axis, capCentre - origin) / along;
  const Kovan_Vector3 offset = origin + direction * t - capCentre;
  if (offset.LengthSquared() > radius * radius) return false;
  Store(outDistance, t);
  return true;
}

}  // namespace

bool Kovan_Collision_RayCylinder(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                                 const Kovan_Vector3& axisStart, const Kovan_Vector3& axis, float radius,
                                 float* outDistance, int* outPart) {
  const float length = axis.Length();
  // An axis without length has no direction to normalise.
  if (!(length > 0.0f)) return false;
  const Kovan_Vector3 unitAxis = axis * (1.0f / length);
  const float startSide = Kovan_Dot(unitAxis, axisStart - origin);
  // The origin lies before the start plane. A ray heading away is dropped first, so the distance
  // CapHit finds is positive.
  if (startSide > 0.0f) {
    if (Kovan_Dot(unitAxis, direction) < 0.0f) return false;
    if (!CapHit(origin, direction, axisStart, unitAxis, radius, outDistance)) return false;
    Store(outPart, static_cast<int>(kKovanCylinderStartCap));
    return true;
  }
  const Kovan_Vector3 axisEnd = axisStart + axis;
  if (Kovan_Dot(unitAxis, axisEnd - origin) < 0.0f) {
    if (Kovan_Dot(unitAxis, direction) > 0.0f) return false;
    if (!CapHit(origin, direction, axisEnd, unitAxis, radius, outDistance)) return false;
    Store(outPart, static_cast<int>(kKovanCylinderEndCap));
    return true;
  }
  // Between the caps: the side, as an infinite cylinder in the plane across the axis.
  const Kovan_Vector3 relative = origin - axisStart;
  // Removing the parts along the axis leaves a ray against a circle, with a, b and c as the terms
  // of a t² + 2 b t + c = 0. A negative c means the origin is within the radius.
  const Kovan_Vector3 across = relative - unitAxis * Kovan_Dot(relative, unitAxis);
  const Kovan_Vector3 directionAcross = direction - unitAxis * Kovan_Dot(direction, unitAxis);
  const float a = directionAcross.LengthSquared();
  const float c = across.LengthSquared() - radius * radius;
  float t = 0.0f;
  if (a < kParallelDenominator) {
    // Running along the axis, the ray never changes its distance from it, so it is either outside
    // for good or already inside.
    if (c > 0.0f) return false;
  } else {
    const float b = Kovan_Dot(across, directionAcross);
    const float discriminant = b * b - a * c;
    if (discriminant < 0.0f) return false;
    const float root = std::sqrt(discriminant);
    // For radius 1, an axis from 0 to (0, 0, 2) and a ray from (-3, 0, 1) along +x: a = 1, b = -3,
    // c = 8, root = 1, so the entry is at 2 and its height of 1 is within the length.
    const float entry = (-b - root) / a;
    const float exit = (-b + root) / a;
    if (entry >= 0.0f) {
      // The quadratic knows nothing of the caps, so the entry point must also lie between them.
      const float height = Kovan_Dot(relative + direction * entry, unitAxis);
      if (height < 0.0f || height > length) return false;
      t = entry;
    } else if (exit < 0.0f) {
      return false;
    }
  }
  // t is still 0 when the origin is already inside the cylinder; that is reported as a side hit at
  // distance 0.
  Store(outDistance, t);
  Store(outPart, static_cast<int>(kKovanCylinderSide));
  return true;
}
