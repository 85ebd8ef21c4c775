#pragma once
// The exact geometric tests between pairs of primitive shapes that run after the broad
// phase: ray and moving-sphere tests against triangles, edges and points, closest-point
// routines, sphere against triangle and box, and the separating-axis family for
// oriented boxes against boxes and triangles, static and moving.
//
// Every test is pure: shapes in, results through references, a bool or small code
// returned; outputs a test does not reach are left untouched. Vectors are 4-lane with
// the fourth lane ignored. In the box-triangle tests and the box sweep every axis is
// turned to point toward the first (moving or primary) shape, so a reported normal
// points from the second shape to the first. Ties between axes go to the earlier axis.

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Vector.h"

struct Kovan_Physics_Triangle {
  Kovan_Vector4 m_axCorners[3];
};

// Results of Kovan_Physics_SweepBoxTriangle other than a time of impact.
inline constexpr float kKovanSweepNoHit = 2.0f;
inline constexpr float kKovanSweepStartsOverlapping = -1.0f;

// Two-sided ray against triangle (determinants within 1e-5 of 0 miss). t is in units of
// the direction's length with no sign test; front = the ray runs against the normal.
bool Kovan_Physics_RayTriangle(const Kovan_Vector4& origin, const Kovan_Vector4& direction,
                               const Kovan_Physics_Triangle& triangle, bool& front, float& t);

// A sphere moving by `motion` against a point; `t` (a fraction of the motion) is the
// best time so far and is lowered on a hit.
bool Kovan_Physics_SweptSpherePoint(float radius, const Kovan_Vector4& centre, const Kovan_Vector4& motion,
                                    const Kovan_Vector4& point, Kovan_Vector4& contact, float& t);
// Against the inside of an edge (motion parallel to the edge misses).
bool Kovan_Physics_SweptSphereEdge(float radius, const Kovan_Vector4& centre, const Kovan_Vector4& motion,
                                   const Kovan_Vector4& edgeStart, const Kovan_Vector4& edgeEnd,
                                   Kovan_Vector4& contact, float& t);
// The edge, then its two end points, each only lowering the best time (from 1).
bool Kovan_Physics_SweptSphereEdgeAndEnds(float radius, const Kovan_Vector4& centre,
                                          const Kovan_Vector4& motion, const Kovan_Vector4& edgeStart,
                                          const Kovan_Vector4& edgeEnd, Kovan_Vector4& contact, float& t);

// Whether the closest points of the two lines lie strictly inside both segments.
bool Kovan_Physics_SegmentsCross(const Kovan_Vector4& p0, const Kovan_Vector4& p1, const Kovan_Vector4& q0,
                                 const Kovan_Vector4& q1, float& s, float& u);
float Kovan_Physics_SegmentSegmentDistanceSq(const Kovan_Vector4& p0, const Kovan_Vector4& p1,
                                             const Kovan_Vector4& q0, const Kovan_Vector4& q1);
void Kovan_Physics_ClosestPointOnSegment(const Kovan_Vector4& point, const Kovan_Vector4& start,
                                         const Kovan_Vector4& end, Kovan_Vector4& closest);
// Parallel segments give the first segment's start point.
void Kovan_Physics_ClosestPointsOfSegments(const Kovan_Vector4& a0, const Kovan_Vector4& a1,
                                           const Kovan_Vector4& b0, const Kovan_Vector4& b1,
                                           Kovan_Vector4& onA, Kovan_Vector4& onB);
void Kovan_Physics_ClosestPointOnTriangle(const Kovan_Vector4& point, const Kovan_Physics_Triangle& triangle,
                                          Kovan_Vector4& closest);
void Kovan_Physics_ProjectOntoTrianglePlane(const Kovan_Vector4& point,
                                            const Kovan_Physics_Triangle& triangle, Kovan_Vector4& projected);
// Unguarded: a triangle without area gives values that are not numbers.
void Kovan_Physics_TriangleNormal(const Kovan_Physics_Triangle& triangle, Kovan_Vector4& normal);
// The corner with the smallest projection on the direction (the first of equals).
void Kovan_Physics_TriangleSupport(const Kovan_Physics_Triangle& triangle, const Kovan_Vector4& direction,
                                   Kovan_Vector4& support);
void Kovan_Physics_ProjectTriangle(const Kovan_Physics_Triangle& triangle, const Kovan_Vector4& axis,
                                   float& centre, float& halfLength);

// Sphere against the front of a triangle: unit direction from the closest point to the
// centre (written before the distance test), depth and contact point.
bool Kovan_Physics_SphereTriangle(const Kovan_Physics_Triangle& triangle, const Kovan_Vector4& centre,
                                  float radius, Kovan_Vector4& direction, float& depth,
                                  Kovan_Vector4& contact);
// Sphere against box: depth and the world normal from the sphere centre toward the box.
bool Kovan_Physics_SphereBox(const Kovan_OrientedBox& box, const Kovan_Vector4& centre, float radius,
                             float& depth, Kovan_Vector4& normal);
bool Kovan_Physics_BoxBoxPenetration(const Kovan_OrientedBox& a, const Kovan_OrientedBox& b, float& depth,
                                     Kovan_Vector4& normal);
// Box a moving by `motion` against the fixed box b: a time below the best `t` lowers it.
// Boxes that already overlap report time 0 against the motion unless
// `ignoreStartOverlap` is set.
bool Kovan_Physics_SweepBoxBox(const Kovan_OrientedBox& a, const Kovan_OrientedBox& b,
                               const Kovan_Vector4& motion, float& t, bool ignoreStartOverlap,
                               Kovan_Vector4& normal);
// kKovanSweepNoHit, kKovanSweepStartsOverlapping, or the time of impact in [0, 1).
// `cachedAxis` (0 to 12) is tried first and receives the separating axis of a miss.
float Kovan_Physics_SweepBoxTriangle(const Kovan_OrientedBox& box, const Kovan_Vector4& motion,
                                     const Kovan_Physics_Triangle& triangle, int& cachedAxis, bool oneSided,
                                     Kovan_Vector4& normal, bool& offFace);
bool Kovan_Physics_BoxTrianglePenetration(const Kovan_OrientedBox& box,
                                          const Kovan_Physics_Triangle& triangle, float& depth,
                                          Kovan_Vector4& normal);
bool Kovan_Physics_BoxTriangleOverlap(const Kovan_OrientedBox& box, const Kovan_Physics_Triangle& triangle);

// The capsule that approximates a box of these half extents: the axis along the
// longest half extent (its length that half extent) and the radius of the other two.
void Kovan_Physics_ShapeCapsuleAxis(const Kovan_Vector4& halfExtents, Kovan_Vector4& axis, float& radius);
// The same for an oriented box, with the axis in world space.
void Kovan_Physics_BoxCapsuleAxis(const Kovan_OrientedBox& box, Kovan_Vector4& axis, float& radius);
