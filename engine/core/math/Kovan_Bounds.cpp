#include "engine/core/math/Kovan_Bounds.h"

#include <cmath>

#include "engine/core/math/Kovan_Scalar.h"

namespace {

// Distance from p to [low, high] along one axis; 0 inside.
float AxisGap(float p, float low, float high) {
  if (p < low) return low - p;
  if (p > high) return p - high;
  return 0.0f;
}

// Offset from p to the nearest point of [low, high] along one axis; 0 inside.
float AxisOffset(float p, float low, float high) {
  if (p < low) return low - p;
  if (p > high) return high - p;
  return 0.0f;
}

// Gap between [low, high] and [otherLow, otherHigh]; 0 when they overlap.
float IntervalGap(float low, float high, float otherLow, float otherHigh) {
  if (otherHigh < low) return otherHigh - low;
  if (otherLow > high) return otherLow - high;
  return 0.0f;
}

// Separating-axis test of the axis-aligned box (centre offset by -t, half extents a)
// against a box with half extents b whose axes are the columns of `axes` and whose
// centre is offset by t from the first box's.
bool OrientedBoxesOverlap(const float (&a)[3], const float (&b)[3], const Kovan_Matrix33& axes,
                          const float (&t)[3]) {
  // The small term keeps the cross-product axes of nearly parallel edges from
  // separating boxes through rounding alone.
  constexpr float kParallelSlack = 1e-6f;
  const auto& R = axes.m;
  float absR[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) absR[i][j] = std::fabs(R[i][j]) + kParallelSlack;
  }
  for (int i = 0; i < 3; ++i) {
    const float rb = b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2];
    if (std::fabs(t[i]) > a[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j];
    const float distance = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
    if (std::fabs(distance) > ra + b[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      const float ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
      const float rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
      const float distance = t[i2] * R[i1][j] - t[i1] * R[i2][j];
      if (std::fabs(distance) > ra + rb) return false;
    }
  }
  return true;
}

}  // namespace

Kovan_Bounds Kovan_Bounds::FromMinMax(const Kovan_Vector3& minimum, const Kovan_Vector3& maximum) {
  return {minimum.x, maximum.x, minimum.y, maximum.y, minimum.z, maximum.z};
}

Kovan_Vector3 Kovan_Bounds::Centre() const {
  return {0.5f * (minX + maxX), 0.5f * (minY + maxY), 0.5f * (minZ + maxZ)};
}

const Kovan_Vector3& Kovan_Bounds::Extend(const Kovan_Vector3& point) {
  Merge(FromMinMax(point, point));
  return point;
}

void Kovan_Bounds::Merge(const Kovan_Bounds& other) {
  maxX = Kovan_Math_Max(maxX, other.maxX);
  maxY = Kovan_Math_Max(maxY, other.maxY);
  maxZ = Kovan_Math_Max(maxZ, other.maxZ);
  minX = Kovan_Math_Min(minX, other.minX);
  minY = Kovan_Math_Min(minY, other.minY);
  minZ = Kovan_Math_Min(minZ, other.minZ);
}

float Kovan_Bounds::GetRadius() const { return 0.5f * Size().Length(); }

bool Kovan_Bounds::Overlaps(const Kovan_Bounds& other) const {
  return maxX >= other.minX && other.maxX >= minX && maxY >= other.minY && other.maxY >= minY &&
         maxZ >= other.minZ && other.maxZ >= minZ;
}

bool Kovan_Bounds::ContainsPoint(const Kovan_Vector3& p) const {
  return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY && p.z >= minZ && p.z <= maxZ;
}

float Kovan_Bounds::SquaredDistanceToPoint(const Kovan_Vector3& p) const {
  const Kovan_Vector3 gap{AxisGap(p.x, minX, maxX), AxisGap(p.y, minY, maxY), AxisGap(p.z, minZ, maxZ)};
  return gap.LengthSquared();
}

void Kovan_Bounds::OffsetToPoint(const Kovan_Vector3& p, Kovan_Vector3* out) const {
  *out = {AxisOffset(p.x, minX, maxX), AxisOffset(p.y, minY, maxY), AxisOffset(p.z, minZ, maxZ)};
}

float Kovan_Bounds::SquaredDistanceToBounds(const Kovan_Bounds& other) const {
  const Kovan_Vector3 gap{IntervalGap(minX, maxX, other.minX, other.maxX),
                          IntervalGap(minY, maxY, other.minY, other.maxY),
                          IntervalGap(minZ, maxZ, other.minZ, other.maxZ)};
  return gap.LengthSquared();
}

void Kovan_Bounds::SetRotated(const Kovan_Bounds& box, const Kovan_Matrix33& M, bool keepCentre) {
  const Kovan_Vector3 e = box.Size();
  const Kovan_Vector3 centre = keepCentre ? box.Centre() : M.MultiplyVector(box.Centre());
  float half[3];
  for (int i = 0; i < 3; ++i) {
    half[i] = 0.5f * (std::fabs(M.m[i][0] * e.x) + std::fabs(M.m[i][1] * e.y) + std::fabs(M.m[i][2] * e.z));
  }
  *this = {centre.x - half[0], centre.x + half[0], centre.y - half[1],
           centre.y + half[1], centre.z - half[2], centre.z + half[2]};
}

Kovan_Vector3 Kovan_OrientedBounds::ToBoxFrame(const Kovan_Vector3& p) const {
  const Kovan_Vector3 centre = bounds.Centre();
  return orientation.Conjugate().RotateVector(p - centre) + centre;
}

bool Kovan_OrientedBounds::ContainsPoint(const Kovan_Vector3& p) const {
  if (orientation.w == 1.0f) return bounds.ContainsPoint(p);
  return bounds.ContainsPoint(ToBoxFrame(p));
}

float Kovan_OrientedBounds::SquaredDistanceToPoint(const Kovan_Vector3& p) const {
  return bounds.SquaredDistanceToPoint(ToBoxFrame(p));
}

void Kovan_OrientedBounds::OffsetToPoint(const Kovan_Vector3& p, Kovan_Vector3* out) const {
  if (orientation.w == 1.0f) {
    bounds.OffsetToPoint(p, out);
    return;
  }
  Kovan_Vector3 local;
  bounds.OffsetToPoint(ToBoxFrame(p), &local);
  *out = orientation.RotateVector(local);
}

bool Kovan_OrientedBounds::OverlapsBounds(const Kovan_Quaternion& orientation, const Kovan_Bounds& extents,
                                          const Kovan_Bounds& other) {
  if (orientation.w == 1.0f) return extents.Overlaps(other);
  const Kovan_Vector3 halfA = other.Size() * 0.5f;
  const Kovan_Vector3 halfB = extents.Size() * 0.5f;
  const Kovan_Vector3 offset = extents.Centre() - other.Centre();
  return OrientedBoxesOverlap({halfA.x, halfA.y, halfA.z}, {halfB.x, halfB.y, halfB.z},
                              orientation.ToMatrix33(), {offset.x, offset.y, offset.z});
}

int Kovan_OrientedBox::GetSupportFeature(const Kovan_Vector4& direction, Kovan_Vector4 (&points)[4]) const {
  constexpr float kFaceCosine = 0.9999f;
  constexpr float kEdgeCosine = 0.0026f;
  const float half[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
  Kovan_Vector4 halfAxis[3];
  Kovan_Vector4 signedHalfAxis[3];
  float along[3];
  for (int i = 0; i < 3; ++i) {
    along[i] = -Kovan_Dot3(axes[i], direction);
    halfAxis[i] = axes[i] * half[i];
    signedHalfAxis[i] = halfAxis[i] * Kovan_Math_Sign(along[i]);
  }
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(along[i]) > kFaceCosine) {
      const Kovan_Vector4 face = centre + signedHalfAxis[i];
      const Kovan_Vector4& u = halfAxis[i == 0 ? 1 : 0];
      const Kovan_Vector4& w = halfAxis[i == 2 ? 1 : 2];
      points[0] = face + u + w;
      points[1] = face + u - w;
      points[2] = face - u - w;
      points[3] = face - u + w;
      return 4;
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(along[i]) < kEdgeCosine) {
      const Kovan_Vector4 edge = centre + signedHalfAxis[(i + 1) % 3] + signedHalfAxis[(i + 2) % 3];
      points[0] = edge - halfAxis[i];
      points[1] = edge + halfAxis[i];
      return 2;
    }
  }
  points[0] = centre + signedHalfAxis[0] + signedHalfAxis[1] + signedHalfAxis[2];
  return 1;
}

void Kovan_OrientedBox::FromBounds(Kovan_OrientedBox& out, const Kovan_Bounds& local,
                                   const Kovan_Vector4& position, const Kovan_SimdMatrix33& axes) {
  const Kovan_Vector3 size = local.Size();
  const Kovan_Vector3 middle = local.Centre();
  out.halfExtents = {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f, 0.0f};
  out.centre = axes.rows[0] * middle.x + axes.rows[1] * middle.y + axes.rows[2] * middle.z + position;
  out.centre.w = 0.0f;
  for (int i = 0; i < 3; ++i) out.axes[i] = axes.rows[i];
}

void Kovan_OrientedBox::FromBoundsAt(Kovan_OrientedBox& out, const Kovan_Bounds& bounds,
                                     const Kovan_Vector4& position) {
  Kovan_SimdMatrix33 identity;
  identity.rows[0] = {1.0f, 0.0f, 0.0f, 0.0f};
  identity.rows[1] = {0.0f, 1.0f, 0.0f, 0.0f};
  identity.rows[2] = {0.0f, 0.0f, 1.0f, 0.0f};
  FromBounds(out, bounds, position, identity);
}

void Kovan_OrientedBox::Set(const Kovan_Vector4& half, const Kovan_Vector4& middle,
                            const Kovan_Vector4& axis0, const Kovan_Vector4& axis1,
                            const Kovan_Vector4& axis2) {
  halfExtents = half;
  centre = middle;
  axes[0] = axis0;
  axes[1] = axis1;
  axes[2] = axis2;
}

void Kovan_OrientedBox::GetBounds(Kovan_Bounds& out) const {
  const Kovan_Vector4 reach =
      (axes[0] * halfExtents.x).Abs() + (axes[1] * halfExtents.y).Abs() + (axes[2] * halfExtents.z).Abs();
  out.minX = centre.x - reach.x;
  out.maxX = centre.x + reach.x;
  out.minY = centre.y - reach.y;
  out.maxY = centre.y + reach.y;
  out.minZ = centre.z - reach.z;
  out.maxZ = centre.z + reach.z;
}

void Kovan_OrientedBox::Project(const Kovan_Vector4& direction, float& outCentre, float& outRadius) const {
  outCentre = Kovan_Dot3(direction, centre);
  outRadius = std::fabs(Kovan_Dot3(direction, axes[0])) * halfExtents.x +
              std::fabs(Kovan_Dot3(direction, axes[1])) * halfExtents.y +
              std::fabs(Kovan_Dot3(direction, axes[2])) * halfExtents.z;
}

bool Kovan_OrientedBox::Overlaps(const Kovan_OrientedBox& other) const {
  constexpr float kDegenerateAxisSquared = 0.01f;
  Kovan_Vector4 directions[15];
  for (int i = 0; i < 3; ++i) {
    directions[i] = axes[i];
    directions[3 + i] = other.axes[i];
    for (int j = 0; j < 3; ++j) directions[6 + 3 * i + j] = Kovan_Cross3(axes[i], other.axes[j]);
  }
  for (const Kovan_Vector4& direction : directions) {
    if (Kovan_Dot3(direction, direction) < kDegenerateAxisSquared) continue;
    float centreA = 0.0f, radiusA = 0.0f, centreB = 0.0f, radiusB = 0.0f;
    Project(direction, centreA, radiusA);
    other.Project(direction, centreB, radiusB);
    if (centreB - radiusB > centreA + radiusA || centreA - radiusA > centreB + radiusB) return false;
  }
  return true;
}
