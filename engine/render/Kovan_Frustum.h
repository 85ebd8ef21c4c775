#pragma once
// Small geometric records of the shadow, projector and game code: a view volume in its
// own frame (looking along +z, x right, y up) given by near and far distances and two
// slopes (tangents of the half angles), a colour of four unit floats, and a box overlap
// test with an offset. Orientations are 3 x 3 matrices by rows (world = position +
// M x local) or unit quaternions.

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"

struct Kovan_Frustum {
  float m_fNear = 0.0f;
  float m_fFar = 0.0f;
  float m_fSlopeX = 0.0f;
  float m_fSlopeY = 0.0f;

  void Set(float nearDistance, float farDistance, float slopeX, float slopeY);
  // A rectangle of width x height at `distance`.
  void SetFromExtents(float nearDistance, float farDistance, float distance, float width, float height);
  // The cone that touches a sphere of `radius` at `distance`.
  void SetFromCone(float nearDistance, float farDistance, float distance, float radius);

  // Near corners 0..3 at (+,+), (-,+), (+,-), (-,-), far corners 4..7 likewise.
  void GetCorners(Kovan_Vector3 out[8]) const;
  void GetWorldCorners(Kovan_Vector3 out[8], const Kovan_Vector3& position, const float orientation[3][3]) const;
  void GetWorldCornersQ(Kovan_Vector3 out[8], const Kovan_Vector3& position, const Kovan_Quaternion& rotation) const;
  void GetWorldBounds(Kovan_Bounds* out, const float orientation[3][3], const Kovan_Vector3& position) const;
  void GetWorldBoundsQ(Kovan_Bounds* out, const Kovan_Quaternion& rotation, const Kovan_Vector3& position) const;

  // The smallest sphere through the far corners whose centre lies on the axis, or the
  // far face's when that would lie past the far plane; the radius.
  float GetBoundingSphere(Kovan_Vector3* centre) const;
  float GetWorldBoundingSphere(Kovan_Vector3* centre, const float orientation[3][3],
                               const Kovan_Vector3& position) const;
  float GetWorldBoundingSphereQ(Kovan_Vector3* centre, const Kovan_Quaternion& rotation,
                                const Kovan_Vector3& position) const;

  bool ContainsPoint(const Kovan_Vector3& point) const;
  bool ContainsSphere(const Kovan_Vector3& centre, float radius) const;
  // Whether this volume holds the other's bounding sphere, the other placed in this
  // volume's frame at `position`, turned by `rotation`.
  bool ContainsFrustum(const Kovan_Frustum& other, const Kovan_Vector3& position,
                       const Kovan_Quaternion& rotation) const;
  // The corner nearest the point (ties keep the earlier corner).
  void NearestCorner(const Kovan_Vector3& point, Kovan_Vector3* corner) const;
};

// Field of view in degrees of a slope: 2 x atan(slope) in degrees.
float Kovan_Frustum_SlopeToDegrees(float slope);
float Kovan_RadiansToDegrees(float radians);

struct Kovan_Colour4 {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
  static Kovan_Colour4 FromARGB(uint32_t colour);
};

// a overlaps b moved by the offset, inclusive on every axis.
bool Kovan_Bounds_OverlapWithOffset(const Kovan_Bounds& a, const Kovan_Bounds& b, const Kovan_Vector3& offset);
