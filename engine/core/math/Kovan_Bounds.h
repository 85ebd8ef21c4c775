#pragma once
// Boxes: the axis-aligned Kovan_Bounds, the Kovan_OrientedBounds (a box rotated about
// its own centre) and the Kovan_OrientedBox of camera collision. Visibility, collision
// queries and cameras rely on the exact inclusive and strict rules noted below.

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"

// The value of an unset bound or position.
constexpr float kKovanUnsetBound = 1e30f;

// Axis-aligned box, stored as min x, max x, min y, max y, min z, max z. The empty box
// has every min at +1e30 and every max at -1e30, so that the first Extend makes it the
// point's zero-size box.
struct Kovan_Bounds {
  float minX = kKovanUnsetBound;
  float maxX = -kKovanUnsetBound;
  float minY = kKovanUnsetBound;
  float maxY = -kKovanUnsetBound;
  float minZ = kKovanUnsetBound;
  float maxZ = -kKovanUnsetBound;

  static Kovan_Bounds Empty() { return {}; }
  static Kovan_Bounds FromMinMax(const Kovan_Vector3& minimum, const Kovan_Vector3& maximum);

  Kovan_Vector3 Min() const { return {minX, minY, minZ}; }
  Kovan_Vector3 Max() const { return {maxX, maxY, maxZ}; }
  Kovan_Vector3 Centre() const;
  Kovan_Vector3 Size() const { return {maxX - minX, maxY - minY, maxZ - minZ}; }

  // Raises each max to the point and lowers each min to it; returns the point.
  const Kovan_Vector3& Extend(const Kovan_Vector3& point);
  void Merge(const Kovan_Bounds& other);
  // Half the length of the diagonal.
  float GetRadius() const;
  // True when on every axis this max >= other min and other max >= this min: boxes
  // that touch overlap.
  bool Overlaps(const Kovan_Bounds& other) const;
  // Inclusive: a point on a face is inside.
  bool ContainsPoint(const Kovan_Vector3& p) const;
  // Squared distance from p to the box; 0 inside.
  float SquaredDistanceToPoint(const Kovan_Vector3& p) const;
  // The vector from p to the nearest point of the box (zero inside).
  void OffsetToPoint(const Kovan_Vector3& p, Kovan_Vector3* out) const;
  float SquaredDistanceToBounds(const Kovan_Bounds& other) const;
  // This box becomes the axis-aligned box around `box` turned by M: the half sizes are
  // 0.5 (|M[i][0] e_x| + |M[i][1] e_y| + |M[i][2] e_z|) of the extents e, about the
  // box's centre when `keepCentre` is set, else about M times that centre.
  void SetRotated(const Kovan_Bounds& box, const Kovan_Matrix33& M, bool keepCentre);
};

// A box rotated about its own centre. An orientation with w exactly 1 means the box is
// axis-aligned and takes the plain tests.
struct Kovan_OrientedBounds {
  Kovan_Bounds bounds;
  Kovan_Quaternion orientation;

  // p taken into the box frame: rotated about the centre by the conjugate orientation.
  Kovan_Vector3 ToBoxFrame(const Kovan_Vector3& p) const;
  // Inclusive on every face.
  bool ContainsPoint(const Kovan_Vector3& p) const;
  float SquaredDistanceToPoint(const Kovan_Vector3& p) const;
  // The vector from p to the nearest point of the box, in world space.
  void OffsetToPoint(const Kovan_Vector3& p, Kovan_Vector3* out) const;
  // Whether the box `extents` turned by `orientation` about its centre overlaps the
  // axis-aligned `other`: the inclusive box test when w = 1, else the separating-axis
  // test over the fifteen axes of the two boxes.
  static bool OverlapsBounds(const Kovan_Quaternion& orientation, const Kovan_Bounds& extents,
                             const Kovan_Bounds& other);
};

// A box with its own axes: half extents (hx, hy, hz, 0), centre, and three axis rows.
struct alignas(16) Kovan_OrientedBox {
  Kovan_Vector4 halfExtents;
  Kovan_Vector4 centre;
  Kovan_Vector4 axes[3];

  // The twelve triangles of the box's faces, one at a time (declared with the
  // collision volumes that walk them).
  class TriangleIterator;

  // Half extents (max - min) / 2; centre = the local middle c turned as
  // c.x V0 + c.y V1 + c.z V2, plus the position; axis i = Vi.
  static void FromBounds(Kovan_OrientedBox& out, const Kovan_Bounds& local, const Kovan_Vector4& position,
                         const Kovan_SimdMatrix33& axes);
  // The box of the bounds moved by the position, with the world axes.
  static void FromBoundsAt(Kovan_OrientedBox& out, const Kovan_Bounds& bounds, const Kovan_Vector4& position);
  void Set(const Kovan_Vector4& half, const Kovan_Vector4& middle, const Kovan_Vector4& axis0,
           const Kovan_Vector4& axis1, const Kovan_Vector4& axis2);
  // World axis-aligned bounds: centre +- (|hx axis0| + |hy axis1| + |hz axis2|) per world axis.
  void GetBounds(Kovan_Bounds& out) const;
  // centre = direction . centre; radius = sum of |direction . axis i| h_i. The direction
  // need not be of unit length: both results scale with it.
  void Project(const Kovan_Vector4& direction, float& outCentre, float& outRadius) const;
  // Separating-axis test over the two boxes' axes and their nine cross products (cross
  // products with a squared length below 0.01 are skipped); touching boxes overlap.
  bool Overlaps(const Kovan_OrientedBox& other) const;

  // The part of the box farthest along -direction, written to `points`: a face (4
  // points) when the direction is within 0.9999 of an axis, else an edge (2 points)
  // when it is nearly perpendicular to an axis, else one vertex. Returns the count.
  int GetSupportFeature(const Kovan_Vector4& direction, Kovan_Vector4 (&points)[4]) const;
};
