#pragma once
// Small geometric records of the scene code that the shadow, projector and game code
// share: a view volume given by its near and far distances and two slopes (looking along
// +z, x right, y up), a colour of four floats, and a box overlap with an offset.

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"

inline constexpr int32_t kKovanFrustumCorners = 8;

struct Kovan_Frustum {
  float m_fNear = 0.0f;
  float m_fFar = 0.0f;
  float m_fSlopeX = 0.0f;  // tangent of the horizontal half angle
  float m_fSlopeY = 0.0f;  // tangent of the vertical half angle

  void Set(float nearDistance, float farDistance, float slopeX, float slopeY);
  // Slopes of a rectangle `width` x `height` seen at `distance`.
  void SetFromExtents(float nearDistance, float farDistance, float distance, float width, float height);
  // Both slopes of the cone that touches a sphere of `radius` at `distance`.
  void SetFromCone(float nearDistance, float farDistance, float distance, float radius);

  // Near corners 0..3, far corners 4..7, each face in the order (+,+), (-,+), (+,-), (-,-).
  void GetCorners(Kovan_Vector3 corners[kKovanFrustumCorners]) const;
  void GetWorldCorners(Kovan_Vector3 corners[kKovanFrustumCorners], const Kovan_Vector3& position,
                       const Kovan_Matrix33& orientation) const;
  void GetWorldCornersQ(Kovan_Vector3 corners[kKovanFrustumCorners], const Kovan_Vector3& position,
                        const Kovan_Quaternion& orientation) const;
  void GetWorldBounds(Kovan_Bounds& bounds, const Kovan_Matrix33& orientation, const Kovan_Vector3& position) const;
  void GetWorldBoundsQ(Kovan_Bounds& bounds, const Kovan_Quaternion& orientation, const Kovan_Vector3& position) const;

  // The sphere through the near and far corners (centred on the far plane when the
  // volume is wider than it is deep); returns the radius.
  float GetBoundingSphere(Kovan_Vector3& centre) const;
  float GetWorldBoundingSphere(Kovan_Vector3& centre, const Kovan_Matrix33& orientation,
                               const Kovan_Vector3& position) const;
  float GetWorldBoundingSphereQ(Kovan_Vector3& centre, const Kovan_Quaternion& orientation,
                                const Kovan_Vector3& position) const;

  bool ContainsPoint(const Kovan_Vector3& point) const;
  bool ContainsSphere(const Kovan_Vector3& centre, float radius) const;
  // Whether this volume holds the bounding sphere of `other` placed at its position and
  // orientation in this volume's frame.
  bool ContainsFrustum(const Kovan_Frustum& other, const Kovan_Vector3& position,
                       const Kovan_Quaternion& orientation) const;
  // The corner nearest to the point (ties keep the earlier corner).
  void NearestCorner(const Kovan_Vector3& point, Kovan_Vector3& corner) const;

  float FieldOfViewXDegrees() const;
  float FieldOfViewYDegrees() const;
};

struct Kovan_Colour4 {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

  static Kovan_Colour4 FromARGB(uint32_t colour);
};

// Whether `a` overlaps `b` moved by `offset`, inclusive on every axis.
bool Kovan_Bounds_OverlapWithOffset(const Kovan_Bounds& a, const Kovan_Bounds& b, const Kovan_Vector3& offset);
