#include "engine/core/math/Kovan_Matrix.h"

#include <cmath>

namespace {

// Normalise in place and return the result: the frame builders chain it.
Kovan_Vector3 Normalised(Kovan_Vector3 v) {
  v.Normalise();
  return v;
}

}  // namespace

Kovan_Matrix33 Kovan_Matrix33::Multiply(const Kovan_Matrix33& rhs) const {
  Kovan_Matrix33 out;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      out.m[i][j] = m[i][0] * rhs.m[0][j] + m[i][1] * rhs.m[1][j] + m[i][2] * rhs.m[2][j];
    }
  }
  return out;
}

Kovan_Vector3 Kovan_Matrix33::MultiplyVector(const Kovan_Vector3& v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Kovan_Matrix33 Kovan_Matrix33::Transposed() const {
  Kovan_Matrix33 out;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out.m[i][j] = m[j][i];
  }
  return out;
}

bool Kovan_Matrix33::NearlyEquals(const Kovan_Matrix33& other, float tolerance) const {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const float difference = m[i][j] - other.m[i][j];
      if (!(difference < tolerance && -difference < tolerance)) return false;
    }
  }
  return true;
}

void Kovan_Matrix33::SetColumn(int column, const Kovan_Vector3& v) {
  m[0][column] = v.x;
  m[1][column] = v.y;
  m[2][column] = v.z;
}

Kovan_SimdMatrix33 Kovan_Matrix33::SetFromColumns(const float (&values)[9]) {
  Kovan_SimdMatrix33 out;
  for (int r = 0; r < 3; ++r) out.rows[r] = {values[r], values[r + 3], values[r + 6], 0.0f};
  return out;
}

Kovan_Matrix33 Kovan_Matrix33::FromDirection(const Kovan_Vector3& direction) {
  const Kovan_Vector3 u = -direction;
  Kovan_Matrix33 out;
  out.SetColumn(1, u);
  if (std::fabs(u.z) > 0.707f) {
    const Kovan_Vector3 column2 = Normalised(Kovan_Cross({1.0f, 0.0f, 0.0f}, u));
    out.SetColumn(2, column2);
    out.SetColumn(0, Kovan_Cross(u, column2));
  } else {
    const Kovan_Vector3 column0 = Normalised(Kovan_Cross(u, {0.0f, 0.0f, 1.0f}));
    out.SetColumn(0, column0);
    out.SetColumn(2, Kovan_Cross(column0, u));
  }
  return out;
}

Kovan_Matrix33 Kovan_Math_OrthonormalBasis(const Kovan_Vector3& direction) {
  const Kovan_Vector3 d = Normalised(direction);
  const Kovan_Vector3 side =
      (d.z != 0.0f || d.x != 0.0f) ? Kovan_Vector3{d.z, 0.0f, -d.x} : Kovan_Vector3{-d.y, d.x, 0.0f};
  const Kovan_Vector3 column0 = Normalised(side);
  Kovan_Matrix33 out;
  out.SetColumn(0, column0);
  out.SetColumn(1, Kovan_Cross(d, column0));
  out.SetColumn(2, d);
  return out;
}

Kovan_SimdMatrix33 Kovan_SimdMatrix33::FromMatrix33(const float (&m)[9]) {
  return Kovan_Matrix33::SetFromColumns(m);
}

Kovan_SimdMatrix33 Kovan_SimdMatrix33::FromMatrix33(const Kovan_Matrix33& m) {
  const float stored[9] = {m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1],
                           m.m[1][2], m.m[2][0], m.m[2][1], m.m[2][2]};
  return FromMatrix33(stored);
}

void Kovan_SimdMatrix33::Rotate(Kovan_Vector4& out, const Kovan_Vector4& v) const {
  out = {Kovan_Dot3(rows[0], v), Kovan_Dot3(rows[1], v), Kovan_Dot3(rows[2], v), 0.0f};
}

void Kovan_SimdMatrix33::Transpose() {
  const Kovan_SimdMatrix33 old = *this;
  rows[0] = {old.rows[0].x, old.rows[1].x, old.rows[2].x, 0.0f};
  rows[1] = {old.rows[0].y, old.rows[1].y, old.rows[2].y, 0.0f};
  rows[2] = {old.rows[0].z, old.rows[1].z, old.rows[2].z, 0.0f};
}

Kovan_Matrix33 Kovan_Matrix33::FromEuler(const float angles[3]) {
  const float sp = std::sin(angles[0]), cp = std::cos(angles[0]);
  const float sy = std::sin(angles[1]), cy = std::cos(angles[1]);
  const float sr = std::sin(angles[2]), cr = std::cos(angles[2]);
  Kovan_Matrix33 out;
  out.m[0][0] = sr * sy * sp + cr * cy;
  out.m[0][1] = cr * sy * sp - sr * cy;
  out.m[0][2] = sy * cp;
  out.m[1][0] = sr * cp;
  out.m[1][1] = cr * cp;
  out.m[1][2] = -sp;
  out.m[2][0] = sr * cy * sp - cr * sy;
  out.m[2][1] = cr * cy * sp + sr * sy;
  out.m[2][2] = cy * cp;
  return out;
}

void Kovan_Matrix33::ToEuler(float angles[3]) const {
  constexpr float kHalfPi = 1.5707964f;
  const float s = -m[1][2];
  if (s >= 1.0f) {
    angles[0] = kHalfPi;
    angles[1] = std::atan2(m[0][1], m[2][1]);
    angles[2] = 0.0f;
  } else if (s <= -1.0f) {
    angles[0] = -kHalfPi;
    angles[1] = std::atan2(-m[2][0], m[0][0]);
    angles[2] = 0.0f;
  } else {
    angles[0] = std::asin(s);
    angles[1] = std::atan2(m[0][2], m[2][2]);
    angles[2] = std::atan2(m[1][0], m[1][1]);
  }
}
