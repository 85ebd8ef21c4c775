/*
 * Converts rotations between quaternions, matrices, axis-angle pairs, Euler angles and a packed
 * 32-bit word, and composes, applies and blends them. The matrix and vector formulas take unit
 * length for granted, while the shortest-arc setters and both blends normalise their own results.
 * A quaternion and its negation are the same rotation, and the packing and blending code relies on
 * this when it flips signs. Packing and unpacking are tied together by the constants at the top,
 * so these must change as a set. No state is kept between calls.
 */
#include "engine/core/math/Kovan_Quaternion.h"

#include <cmath>

#include "engine/core/math/Kovan_Scalar.h"

namespace {

// The stored components lie in [-1/sqrt(2), 1/sqrt(2)]: the largest component is
// dropped, so no other can exceed it in magnitude.
constexpr float kStoredLimit = 0.70710677f;
// This is 1022 / (2 x kStoredLimit), the reciprocal of kDecodeScale. With 1022 steps zero lands on
// the middle field: 0.70710677 x 722.66315 = 511, which decodes back to about 0.
constexpr float kEncodeScale = 722.66315f;
constexpr float kDecodeScale = kStoredLimit * 2.0f / 1022.0f;
constexpr long kLargestField = 1022;
constexpr uint32_t kFieldMask = 0x3FFu;
constexpr int kFieldShifts[3] = {22, 12, 2};

uint32_t EncodeComponent(float v) {
  // A quaternion that is not quite unit length could reach past the 10 bits and spill
  // into the neighbouring field; clamping keeps the word well-formed.
  const long field = std::lrintf((v + kStoredLimit) * kEncodeScale);
  return static_cast<uint32_t>(field < 0 ? 0 : (field > kLargestField ? kLargestField : field));
}

float DecodeComponent(uint32_t field) { return static_cast<float>(field) * kDecodeScale - kStoredLimit; }

// Scales the four components to unit length, keeping a zero quaternion as it is.
void NormaliseInPlace(Kovan_Quaternion* q) {
  const float length = std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w);
  if (length > 0.0f) {
    const float scale = 1.0f / length;
    *q = {q->x * scale, q->y * scale, q->z * scale, q->w * scale};
  }
}

// The half-turn used when `from` and `to` point in opposite directions: about an axis
// perpendicular to `from`.
Kovan_Quaternion OppositeArc(float fromX, float fromY, float fromZ) {
  // The general axis (z, 0, -x) shrinks to nothing as `from` nears the y axis, so the x axis
  // serves there. Neither result has unit length; the callers normalise it.
  if (std::fabs(fromY) > 0.999f) return {-fromY, 0.0f, 0.0f, 0.0f};
  return {fromZ, 0.0f, -fromX, 0.0f};
}

}  // namespace

float Kovan_Quaternion::operator[](int index) const { return const_cast<Kovan_Quaternion&>(*this)[index]; }

float& Kovan_Quaternion::operator[](int index) {
  // The mask also wraps negative indices: 4 gives x and -1 gives w.
  switch (index & 3) {
    case 0:
      return x;
    case 1:
      return y;
    case 2:
      return z;
    default:
      return w;
  }
}

Kovan_Matrix33 Kovan_Quaternion::ToMatrix33() const {
  Kovan_Matrix33 out;
  // The diagonal uses x^2 + y^2 + z^2 + w^2 = 1 to leave w out, so a quaternion of another length
  // gives a matrix that is not a rotation.
  out.m[0][0] = 1.0f - 2.0f * (y * y + z * z);
  out.m[0][1] = 2.0f * (x * y - w * z);
  out.m[0][2] = 2.0f * (x * z + w * y);
  out.m[1][0] = 2.0f * (x * y + w * z);
  out.m[1][1] = 1.0f - 2.0f * (x * x + z * z);
  out.m[1][2] = 2.0f * (y * z - w * x);
  out.m[2][0] = 2.0f * (x * z - w * y);
  out.m[2][1] = 2.0f * (y * z + w * x);
  out.m[2][2] = 1.0f - 2.0f * (x * x + y * y);
  return out;
}

Kovan_Quaternion Kovan_Quaternion::FromMatrix33(const Kovan_Matrix33& matrix) {
  const auto& m = matrix.m;
  const float trace = m[0][0] + m[1][1] + m[2][2];
  Kovan_Quaternion q;
  if (trace > 0.0f) {
    // For a rotation matrix the trace is 4w^2 - 1, so this root is 2w. A positive trace means w is
    // above 0.5, which keeps the division below well away from zero.
    float s = std::sqrt(trace + 1.0f);
    q.w = s / 2.0f;
    s = 0.5f / s;
    q.x = (m[2][1] - m[1][2]) * s;
    q.y = (m[0][2] - m[2][0]) * s;
    q.z = (m[1][0] - m[0][1]) * s;
    return q;
  }
  // Start from the largest diagonal entry, so that the root below stays well away
  // from zero.
  int i = m[0][0] < m[1][1] ? 1 : 0;
  if (m[2][2] > m[i][i]) i = 2;
  const int j = (i + 1) % 3;
  const int k = (j + 1) % 3;
  // The root is twice component i. A half-turn about x has the diagonal (1, -1, -1): the trace is
  // -1, i is 0, the root is sqrt(1 + 2 + 1) = 2 and x becomes 1.
  float s = std::sqrt(m[i][i] - (m[j][j] + m[k][k]) + 1.0f);
  q[i] = s / 2.0f;
  s = 0.5f / s;
  q.w = (m[k][j] - m[j][k]) * s;
  q[j] = (m[j][i] + m[i][j]) * s;
  q[k] = (m[k][i] + m[i][k]) * s;
  return q;
}

Kovan_Vector3 Kovan_Quaternion::RotateVector(const Kovan_Vector3& v) const {
  const Kovan_Vector3 axis{x, y, z};
  return 2.0f * (Kovan_Cross(axis, v) * w + axis * Kovan_Dot(axis, v) + v * (w * w - 0.5f));
}

Kovan_Quaternion Kovan_Quaternion::Multiply(const Kovan_Quaternion& rhs) const {
  return {x * rhs.w + w * rhs.x + y * rhs.z - z * rhs.y, y * rhs.w + w * rhs.y + z * rhs.x - x * rhs.z,
          z * rhs.w + w * rhs.z + x * rhs.y - y * rhs.x, w * rhs.w - (x * rhs.x + y * rhs.y + z * rhs.z)};
}

void Kovan_Quaternion::SetShortestArc(const Kovan_Vector3& from, const Kovan_Vector3& to) {
  const float d = Kovan_Dot(from, to);
  if (d < -0.999f) {
    *this = OppositeArc(from.x, from.y, from.z);
  } else {
    // For unit inputs at angle A the cross product has length sin A and w is 1 + cos A, which are
    // in the ratio of sin(A/2) to cos(A/2), so normalising yields the half-angle form without
    // trigonometry. From x to y gives (0, 0, 1, 1), then (0, 0, 0.707, 0.707).
    const Kovan_Vector3 axis = Kovan_Cross(from, to);
    *this = {axis.x, axis.y, axis.z, d + 1.0f};
  }
  NormaliseInPlace(this);
}

void Kovan_Quaternion::SetShortestArc(const Kovan_Vector4& from, const Kovan_Vector4& to) {
  const float d = Kovan_Dot3(from, to);
  if (d == -1.0f) {
    *this = OppositeArc(from.x, from.y, from.z);
  } else {
    const Kovan_Vector4 axis = Kovan_Cross3(from, to);
    *this = {axis.x, axis.y, axis.z, d + 1.0f};
  }
  NormaliseInPlace(this);
}

float Kovan_Quaternion::ToAxisAngle(Kovan_Vector3* axis) const {
  *axis = {x, y, z};
  if (axis->LengthSquared() < 1e-6f) {
    axis->y = 1.0f;
    return 0.0f;
  }
  axis->Normalise();
  // Twice the arc cosine lies in [0, 2 pi], so the upper half is wrapped to a negative angle: w =
  // -0.7071 gives 3 pi / 2, returned as -pi / 2.
  const float angle = 2.0f * std::acos(w);
  return angle > kKovanPi ? angle - kKovanTwoPi : angle;
}

uint32_t Kovan_Quaternion::Compress() const {
  const float q[4] = {x, y, z, w};
  int largest = 0;
  for (int i = 1; i < 4; ++i) {
    if (std::fabs(q[i]) > std::fabs(q[largest])) largest = i;
  }
  const int first = (largest + 1) & 3;
  // Decompress rebuilds the dropped component as non-negative, so a negative one requires negating
  // all the others; the rotation stays the same.
  const float sign = q[largest] < 0.0f ? -1.0f : 1.0f;
  uint32_t word = static_cast<uint32_t>(first);
  // The walk starts just after the largest component and stops before reaching it again. Identity
  // drops w, so first is 0 and x, y and z each store 511, giving the word 0x7FDFF7FC.
  for (int n = 0; n < 3; ++n) word |= EncodeComponent(sign * q[(first + n) & 3]) << kFieldShifts[n];
  return word;
}

Kovan_Quaternion Kovan_Quaternion::Decompress(uint32_t word) {
  const int first = static_cast<int>(word & 3u);
  float q[4];
  float sumOfSquares = 0.0f;
  for (int n = 0; n < 3; ++n) {
    const float v = DecodeComponent((word >> kFieldShifts[n]) & kFieldMask);
    q[(first + n) & 3] = v;
    sumOfSquares += v * v;
  }
  // Rounding, or an arbitrary word, can bring the three squares to 1 or more; three zero fields
  // sum to about 1.5. The test keeps the root from becoming not-a-number.
  q[(first + 3) & 3] = sumOfSquares < 1.0f ? std::sqrt(1.0f - sumOfSquares) : 0.0f;
  return {q[0], q[1], q[2], q[3]};
}

void Kovan_Quaternion::SetAxisAngle(float angle, const Kovan_Vector3& axis) {
  const float half = 0.5f * angle;
  const float sine = std::sin(half);
  *this = {axis.x * sine, axis.y * sine, axis.z * sine, std::cos(half)};
}

Kovan_Vector4 Kovan_Quaternion::RotateVector3A(const Kovan_Vector4& v) const {
  const Kovan_Vector3 turned = RotateVector(v.XYZ());
  return {turned.x, turned.y, turned.z, 0.0f};
}

namespace {

constexpr float kSlerpLinearCosine = 0.99945068f;

Kovan_Quaternion WeightedNormalisedSum(const Kovan_Quaternion& a, float weightA, const Kovan_Quaternion& b,
                                       float weightB) {
  Kovan_Quaternion sum{weightA * a.x + weightB * b.x, weightA * a.y + weightB * b.y,
                       weightA * a.z + weightB * b.z, weightA * a.w + weightB * b.w};
  const float length = std::sqrt(sum.Dot(sum));
  if (length > 0.0f) {
    const float inverse = 1.0f / length;
    sum = {sum.x * inverse, sum.y * inverse, sum.z * inverse, sum.w * inverse};
  }
  return sum;
}

}  // namespace

Kovan_Quaternion Kovan_Quaternion::Slerp(const Kovan_Quaternion& a, const Kovan_Quaternion& b, float t) {
  float cosine = a.Dot(b);
  float signB = 1.0f;
  // After the flip the cosine is not negative, so the angle is at most a quarter turn and its sine
  // can only vanish near 0, where the linear weights take over.
  if (cosine <= 0.0f) {
    cosine = -cosine;
    signB = -1.0f;
  }
  float weightA = 1.0f - t;
  float weightB = t;
  if (cosine < kSlerpLinearCosine) {
    const float angle = std::acos(cosine);
    const float inverseSine = 1.0f / std::sin(angle);
    weightA = std::sin((1.0f - t) * angle) * inverseSine;
    weightB = std::sin(t * angle) * inverseSine;
  }
  return WeightedNormalisedSum(a, weightA, b, weightB * signB);
}

Kovan_Quaternion Kovan_Quaternion::Nlerp(const Kovan_Quaternion& a, const Kovan_Quaternion& b, float t) {
  const float weightB = a.Dot(b) < 0.0f ? -t : t;
  return WeightedNormalisedSum(a, 1.0f - t, b, weightB);
}

void Kovan_Quaternion::ToEuler(float angles[3]) const {
  Kovan_Matrix33 matrix;
  // These are the same nine entries as in ToMatrix33; a change of convention must be made in both
  // places, or the angles and the matrix will disagree.
  matrix.m[0][0] = 1.0f - 2.0f * (y * y + z * z);
  matrix.m[0][1] = 2.0f * (x * y - w * z);
  matrix.m[0][2] = 2.0f * (x * z + w * y);
  matrix.m[1][0] = 2.0f * (x * y + w * z);
  matrix.m[1][1] = 1.0f - 2.0f * (x * x + z * z);
  matrix.m[1][2] = 2.0f * (y * z - w * x);
  matrix.m[2][0] = 2.0f * (x * z - w * y);
  matrix.m[2][1] = 2.0f * (y * z + w * x);
  matrix.m[2][2] = 1.0f - 2.0f * (x * x + y * y);
  matrix.ToEuler(angles);
}
