#pragma once
// The geometric ray tests that the level, the entity volumes and the animated models
// build on. Distances are in units of the direction vector; outputs given as null are
// not written.

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Vector.h"

// The distance a triangle test answers for a miss.
inline constexpr float kKovanRayMiss = 1e30f;

// Ray against sphere (unit direction). The entry distance on a hit; from inside the
// sphere the exit distance when `exitIfInside` is set, else 0.
bool Kovan_Collision_RaySphere(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                               const Kovan_Vector3& centre, float radius, float* outDistance,
                               bool exitIfInside);

// One-sided-aware ray against triangle: the distance along the ray (negative behind the
// origin: the caller checks the sign), or kKovanRayMiss. `outFront` is set when the ray
// travels against (b - a) x (c - a). Determinants within 1e-7 of 0 miss.
float Kovan_Collision_RayTriangle(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                                  const Kovan_Vector3& a, const Kovan_Vector3& b, const Kovan_Vector3& c,
                                  bool* outFront);
// The same test on 16-byte vectors (fourth lanes ignored).
float Kovan_Collision_RayTriangleSimd(const Kovan_Vector4& origin, const Kovan_Vector4& direction,
                                      const Kovan_Vector4& a, const Kovan_Vector4& b, const Kovan_Vector4& c,
                                      bool* outFront);

// Ray against box. From inside: distance 0, hit point = origin, started-inside set and
// normal = -direction. Otherwise the entry face's outward normal.
bool Kovan_Collision_RayBox(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                            const Kovan_Bounds& box, float* outDistance, Kovan_Vector3* outPoint,
                            bool* outStartedInside, Kovan_Vector3* outNormal);
// As Kovan_Collision_RayBox, but an origin inside the box yields the exit point.
bool Kovan_Collision_RayBoxOrInside(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                                    const Kovan_Bounds& box, float* outDistance, Kovan_Vector3* outPoint,
                                    bool* outStartedInside, Kovan_Vector3* outNormal);

// Closest points of the ray origin + s d (s >= 0, |d| = 1) and the segment start + t e
// (0 <= t <= 1): the difference (segment point minus ray point) and, when asked, the
// two points.
void Kovan_Collision_ClosestPointsRaySegment(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                                             const Kovan_Vector3& segmentStart,
                                             const Kovan_Vector3& segmentDelta, Kovan_Vector3* outDifference,
                                             Kovan_Vector3* outSegmentPoint, Kovan_Vector3* outRayPoint);
float Kovan_Collision_RaySegmentDistanceSq(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                                           const Kovan_Vector3& segmentStart,
                                           const Kovan_Vector3& segmentDelta);

// Which part of a cylinder a ray met.
enum Kovan_Collision_CylinderPart : int {
  kKovanCylinderStartCap = -1,
  kKovanCylinderSide = 0,
  kKovanCylinderEndCap = 1,
};
// Ray against the flat-capped cylinder from axisStart to axisStart + axis.
bool Kovan_Collision_RayCylinder(const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                                 const Kovan_Vector3& axisStart, const Kovan_Vector3& axis, float radius,
                                 float* outDistance, int* outPart);
