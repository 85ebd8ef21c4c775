/*
 * Computes lengths, unit vectors, closest points on segments and a linear colour sample for the
 * packed and 4-lane vector types. Both segment functions go through one clamped parameter, so they
 * treat the ends and a zero length alike. The 4-lane lengths and dot products ignore w, while
 * scaling and interpolation carry it along.
 */
#include "engine/core/math/Kovan_Vector.h"

#include <cmath>

#include "engine/core/math/Kovan_Scalar.h"

namespace {

// The segment parameter of p's projection onto a..b, clamped to [0, 1]; 0 when the
// segment has no length, so that it never divides by zero.
float SegmentParameter(float projection, float lengthSquared) {
  if (!(lengthSquared > 0.0f)) return 0.0f;
  return Kovan_Math_Clamp(projection / lengthSquared, 0.0f, 1.0f);
}

float EvaluateLinearChannel(const Kovan_Vector4& c, const Kovan_Vector3& point) {
  return Kovan_Math_Max(0.0f, c.x + c.y * point.x + c.z * point.y + c.w * point.z);
}

}  // namespace

float Kovan_Vector3::Length() const { return std::sqrt(LengthSquared()); }

float Kovan_Vector3::Normalise() {
  const float length = Length();
  if (length != 0.0f) *this = *this * (1.0f / length);
  return length;
}

bool Kovan_Vector3::IsWithinSquaredDistance(const Kovan_Vector3& other, float r2) const {
  // Points exactly at the radius are outside: a distance of 5 fails with r2 = 25, and r2 = 0
  // rejects even the same point.
  return r2 > (*this - other).LengthSquared();
}

float Kovan_Vector4::Length3() const { return std::sqrt(Kovan_Dot3(*this, *this)); }

float Kovan_Vector4::Normalise3() {
  const float length = Length3();
  if (length != 0.0f && !std::isnan(length)) {
    x /= length;
    y /= length;
    z /= length;
    w /= length;
  }
  return length;
}

Kovan_Vector4 Kovan_Vector4::RotateByRows(const Kovan_Vector4 (&rows)[3]) const {
  // The components weight the rows instead of being dotted with them, so for orthonormal rows this
  // undoes a projection onto those rows.
  return rows[0] * x + rows[1] * y + rows[2] * z;
}

Kovan_Vector4 Kovan_Vector4::Abs() const { return {std::fabs(x), std::fabs(y), std::fabs(z), std::fabs(w)}; }

Kovan_Vector3 Kovan_Math_ClosestPointOnSegment(const Kovan_Vector3& a, const Kovan_Vector3& b,
                                               const Kovan_Vector3& p) {
  const Kovan_Vector3 ab = b - a;
  // The dot product still carries the squared length of ab, which the helper divides out. With a
  // at 0, b at x = 4 and p at x = 6, 24 / 16 = 1.5 clamps to 1 and gives b.
  return a + ab * SegmentParameter(Kovan_Dot(p - a, ab), ab.LengthSquared());
}

Kovan_Vector4 Kovan_Math_ClosestPointOnSegment(const Kovan_Vector4& a, const Kovan_Vector4& b,
                                               const Kovan_Vector4& p) {
  const Kovan_Vector4 ab = b - a;
  return a + ab * SegmentParameter(Kovan_Dot3(p - a, ab), Kovan_Dot3(ab, ab));
}

Kovan_Vector4 Kovan_Math_EvaluateLinearRgb(const Kovan_Vector4 (&coefficients)[3],
                                           const Kovan_Vector3& point) {
  return {EvaluateLinearChannel(coefficients[0], point), EvaluateLinearChannel(coefficients[1], point),
          EvaluateLinearChannel(coefficients[2], point), 1.0f};
}
