#pragma once
// 3x3 matrices. Kovan_Matrix33 is row-major, m[row][column]; the matrix of a rotation
// maps a column vector v to M v, so its columns are the rotated x, y and z axes.
// Kovan_SimdMatrix33 holds three 16-byte rows (fourth lanes 0) for 4-lane code.

#include "engine/core/math/Kovan_Vector.h"

struct Kovan_Matrix33;

struct alignas(16) Kovan_SimdMatrix33 {
  Kovan_Vector4 rows[3];

  // Rows (m0, m3, m6), (m1, m4, m7), (m2, m5, m8) of the nine floats in storage order:
  // each row takes one column of the stored matrix.
  static Kovan_SimdMatrix33 FromMatrix33(const float (&m)[9]);
  static Kovan_SimdMatrix33 FromMatrix33(const Kovan_Matrix33& m);
  // (row0 . v, row1 . v, row2 . v), fourth lane 0: v expressed along the three rows.
  void Rotate(Kovan_Vector4& out, const Kovan_Vector4& v) const;
  // Transposes the 3x3 part in place; the fourth lanes become 0.
  void Transpose();
};

struct Kovan_Matrix33 {
  float m[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

  static Kovan_Matrix33 Identity() { return {}; }

  // out[i][j] = sum over k of this[i][k] rhs[k][j].
  Kovan_Matrix33 Multiply(const Kovan_Matrix33& rhs) const;
  // M v: the column vector v taken through this matrix.
  Kovan_Vector3 MultiplyVector(const Kovan_Vector3& v) const;
  Kovan_Matrix33 Transposed() const;
  // True when each of the nine differences is below `tolerance` in magnitude (strict).
  bool NearlyEquals(const Kovan_Matrix33& other, float tolerance) const;

  Kovan_Vector3 GetColumn(int column) const { return {m[0][column], m[1][column], m[2][column]}; }
  void SetColumn(int column, const Kovan_Vector3& v);

  // The aligned matrix whose row r is (v[r], v[r + 3], v[r + 6], 0): the nine values
  // are given column by column.
  static Kovan_SimdMatrix33 SetFromColumns(const float (&values)[9]);
  // A frame whose column 1 is -direction; the other two columns are perpendicular unit
  // vectors, column 2 built from the x axis when -direction is near the z axis.
  static Kovan_Matrix33 FromDirection(const Kovan_Vector3& direction);

  // The orientation of Euler angles (pitch x, yaw y, roll z, radians): m12 = -sin pitch,
  // m02 = sin yaw cos pitch, m10 = sin roll cos pitch, and so on.
  static Kovan_Matrix33 FromEuler(const float angles[3]);
  // The inverse of FromEuler; at the poles (-m12 at or beyond +-1) pitch is exactly
  // +-1.5707964, roll 0 and yaw taken from the remaining terms.
  void ToEuler(float angles[3]) const;
};

// A right-handed orthonormal frame whose column 2 is the normalised direction (a zero
// direction is kept as it is).
Kovan_Matrix33 Kovan_Math_OrthonormalBasis(const Kovan_Vector3& direction);
