#pragma once
// Rotations as unit quaternions (x, y, z, w); (0, 0, 0, 1) is no rotation. The
// compressed form is one 32-bit word, sent over the network and stored in animations:
//   bits 0-1   c = (index of the largest-magnitude component + 1) mod 4 (x 0 .. w 3)
//   bits 22-31 the component at index c
//   bits 12-21 the component at index (c + 1) mod 4
//   bits 2-11  the component at index (c + 2) mod 4
// each stored as the nearest integer to (v + 0.70710677) x 722.66315 (0..1022), all
// negated first when the largest component is negative. The dropped component, at
// index (c + 3) mod 4, is rebuilt as the non-negative root of the unit length.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

struct Kovan_Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  static Kovan_Quaternion Identity() { return {}; }

  // Components by index, x 0, y 1, z 2, w 3, taken modulo 4 (the packed form counts
  // cyclically).
  float operator[](int index) const;
  float& operator[](int index);

  Kovan_Quaternion Conjugate() const { return {-x, -y, -z, w}; }
  Kovan_Matrix33 ToMatrix33() const;
  static Kovan_Quaternion FromMatrix33(const Kovan_Matrix33& m);
  // v' = 2 ((q x v) w + (q . v) q + v (w^2 - 0.5)) with q = (x, y, z): the same as
  // ToMatrix33 applied to v.
  Kovan_Vector3 RotateVector(const Kovan_Vector3& v) const;
  // The Hamilton product this x rhs (rhs is applied first).
  Kovan_Quaternion Multiply(const Kovan_Quaternion& rhs) const;

  // The shortest rotation taking unit vector `from` to unit vector `to`. This form
  // treats from . to < -0.999 as opposite directions.
  void SetShortestArc(const Kovan_Vector3& from, const Kovan_Vector3& to);
  // The 4-lane form: only from . to = -1 exactly counts as opposite.
  void SetShortestArc(const Kovan_Vector4& from, const Kovan_Vector4& to);

  // The rotation's axis and its angle in (-pi, pi]. A near-zero axis (squared length
  // below 1e-6) gets y = 1 and the angle 0.
  float ToAxisAngle(Kovan_Vector3* axis) const;
  // The rotation by `angle` radians about the unit `axis`.
  void SetAxisAngle(float angle, const Kovan_Vector3& axis);
  // The 16-byte form of RotateVector (w of the result is 0).
  Kovan_Vector4 RotateVector3A(const Kovan_Vector4& v) const;
  float Dot(const Kovan_Quaternion& rhs) const { return x * rhs.x + y * rhs.y + z * rhs.z + w * rhs.w; }

  // A fraction t of the way from a to b along the shorter arc (b's weight negated when
  // a . b <= 0), the plain blend once |a . b| reaches 0.99945068, where the arc's sine
  // loses precision; normalised (left as it is when its length is 0).
  static Kovan_Quaternion Slerp(const Kovan_Quaternion& a, const Kovan_Quaternion& b, float t);
  // The normalised weighted sum (1 - t) a + t b, b's weight negated when a . b < 0.
  static Kovan_Quaternion Nlerp(const Kovan_Quaternion& a, const Kovan_Quaternion& b, float t);

  // Pitch, yaw and roll of the unit quaternion's matrix (Kovan_Matrix33::ToEuler).
  void ToEuler(float angles[3]) const;

  uint32_t Compress() const;
  static Kovan_Quaternion Decompress(uint32_t word);
};

// A placement: 28 bytes in files (position, then rotation x, y, z, w).
struct Kovan_Transform {
  Kovan_Vector3 position;
  Kovan_Quaternion rotation;

  Kovan_Matrix33 ToMatrix33() const { return rotation.ToMatrix33(); }
};
