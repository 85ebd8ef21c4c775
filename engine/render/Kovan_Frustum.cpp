#include "engine/render/Kovan_Frustum.h"

#include <cmath>

namespace {

constexpr float kDegreesPerRadian = 57.295776f;
constexpr float kByteToUnit = 0.003921569f;

Kovan_Vector3 Add(const Kovan_Vector3& a, const Kovan_Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

float DistanceSquared(const Kovan_Vector3& a, const Kovan_Vector3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

Kovan_Bounds BoundsOf(const Kovan_Vector3 corners[kKovanFrustumCorners]) {
  Kovan_Bounds bounds;
  for (int32_t i = 0; i < kKovanFrustumCorners; ++i) bounds.Extend(corners[i]);
  return bounds;
}

// One axis of the sphere test: the centre inside the slope, or the sphere reaching into it.
bool SphereWithinSlope(float offset, float depth, float radius, float slope) {
  const float distance = std::fabs(offset);
  if (distance / depth <= slope) return true;
  const float reach = radius / std::sqrt(slope * slope + 1.0f);
  return slope >= (distance - reach) / (slope * reach + depth);
}

}  // namespace

void Kovan_Frustum::Set(float nearDistance, float farDistance, float slopeX, float slopeY) {
  m_fNear = nearDistance;
  m_fFar = farDistance;
  m_fSlopeX = slopeX;
  m_fSlopeY = slopeY;
}

void Kovan_Frustum::SetFromExtents(float nearDistance, float farDistance, float distance, float width, float height) {
  Set(nearDistance, farDistance, width * 0.5f / distance, height * 0.5f / distance);
}

void Kovan_Frustum::SetFromCone(float nearDistance, float farDistance, float distance, float radius) {
  const float slope = std::cos(std::asin(radius / distance)) * radius / (distance - radius * radius / distance);
  Set(nearDistance, farDistance, slope, slope);
}

void Kovan_Frustum::GetCorners(Kovan_Vector3 corners[kKovanFrustumCorners]) const {
  const float depths[2] = {m_fNear, m_fFar};
  for (int32_t face = 0; face < 2; ++face) {
    const float z = depths[face];
    for (int32_t i = 0; i < 4; ++i) {
      const float sx = (i & 1) == 0 ? 1.0f : -1.0f;
      const float sy = (i & 2) == 0 ? 1.0f : -1.0f;
      corners[face * 4 + i] = {sx * z * m_fSlopeX, sy * z * m_fSlopeY, z};
    }
  }
}

void Kovan_Frustum::GetWorldCorners(Kovan_Vector3 corners[kKovanFrustumCorners], const Kovan_Vector3& position,
                                    const Kovan_Matrix33& orientation) const {
  GetCorners(corners);
  for (int32_t i = 0; i < kKovanFrustumCorners; ++i) corners[i] = Add(orientation.MultiplyVector(corners[i]), position);
}

void Kovan_Frustum::GetWorldCornersQ(Kovan_Vector3 corners[kKovanFrustumCorners], const Kovan_Vector3& position,
                                     const Kovan_Quaternion& orientation) const {
  GetWorldCorners(corners, position, orientation.ToMatrix33());
}

void Kovan_Frustum::GetWorldBounds(Kovan_Bounds& bounds, const Kovan_Matrix33& orientation,
                                   const Kovan_Vector3& position) const {
  Kovan_Vector3 corners[kKovanFrustumCorners];
  GetWorldCorners(corners, position, orientation);
  bounds = BoundsOf(corners);
}

void Kovan_Frustum::GetWorldBoundsQ(Kovan_Bounds& bounds, const Kovan_Quaternion& orientation,
                                    const Kovan_Vector3& position) const {
  GetWorldBounds(bounds, orientation.ToMatrix33(), position);
}

float Kovan_Frustum::GetBoundingSphere(Kovan_Vector3& centre) const {
  const float nearX = m_fNear * m_fSlopeX, nearY = m_fNear * m_fSlopeY;
  const float farX = m_fFar * m_fSlopeX, farY = m_fFar * m_fSlopeY;
  const float depth = m_fFar - m_fNear;
  // The point on the axis as far from a near corner as from a far one.
  const float e = (farX * farX + farY * farY + depth * depth - nearX * nearX - nearY * nearY) / (2.0f * depth);
  if (m_fFar > m_fNear + e) {
    centre = {0.0f, 0.0f, m_fNear + e};
    const float rest = depth - e;
    return std::sqrt(farX * farX + farY * farY + rest * rest);
  }
  centre = {0.0f, 0.0f, m_fFar};
  return std::sqrt(farX * farX + farY * farY);
}

float Kovan_Frustum::GetWorldBoundingSphere(Kovan_Vector3& centre, const Kovan_Matrix33& orientation,
                                            const Kovan_Vector3& position) const {
  Kovan_Vector3 local;
  const float radius = GetBoundingSphere(local);
  centre = Add(orientation.MultiplyVector(local), position);
  return radius;
}

float Kovan_Frustum::GetWorldBoundingSphereQ(Kovan_Vector3& centre, const Kovan_Quaternion& orientation,
                                             const Kovan_Vector3& position) const {
  return GetWorldBoundingSphere(centre, orientation.ToMatrix33(), position);
}

bool Kovan_Frustum::ContainsPoint(const Kovan_Vector3& point) const {
  // |x| / z <= slope, kept as a product so that a point at z = 0 needs no division.
  return point.z >= m_fNear && point.z <= m_fFar && std::fabs(point.x) <= m_fSlopeX * point.z &&
         std::fabs(point.y) <= m_fSlopeY * point.z;
}

bool Kovan_Frustum::ContainsSphere(const Kovan_Vector3& centre, float radius) const {
  if (!(m_fNear <= centre.z + radius && m_fFar >= centre.z - radius)) return false;
  return SphereWithinSlope(centre.x, centre.z, radius, m_fSlopeX) &&
         SphereWithinSlope(centre.y, centre.z, radius, m_fSlopeY);
}

bool Kovan_Frustum::ContainsFrustum(const Kovan_Frustum& other, const Kovan_Vector3& position,
                                    const Kovan_Quaternion& orientation) const {
  Kovan_Vector3 centre;
  const float radius = other.GetWorldBoundingSphereQ(centre, orientation, position);
  return ContainsSphere(centre, radius);
}

void Kovan_Frustum::NearestCorner(const Kovan_Vector3& point, Kovan_Vector3& corner) const {
  Kovan_Vector3 corners[kKovanFrustumCorners];
  GetCorners(corners);
  int32_t nearest = 0;
  for (int32_t i = 1; i < kKovanFrustumCorners; ++i)
    if (DistanceSquared(point, corners[i]) < DistanceSquared(point, corners[nearest])) nearest = i;
  corner = corners[nearest];
}

float Kovan_Frustum::FieldOfViewXDegrees() const { return 2.0f * std::atan(m_fSlopeX) * kDegreesPerRadian; }
float Kovan_Frustum::FieldOfViewYDegrees() const { return 2.0f * std::atan(m_fSlopeY) * kDegreesPerRadian; }

Kovan_Colour4 Kovan_Colour4::FromARGB(uint32_t colour) {
  return {static_cast<float>(colour >> 16 & 0xff) * kByteToUnit, static_cast<float>(colour >> 8 & 0xff) * kByteToUnit,
          static_cast<float>(colour & 0xff) * kByteToUnit, static_cast<float>(colour >> 24 & 0xff) * kByteToUnit};
}

bool Kovan_Bounds_OverlapWithOffset(const Kovan_Bounds& a, const Kovan_Bounds& b, const Kovan_Vector3& offset) {
  return a.maxX >= b.minX + offset.x && a.minX <= b.maxX + offset.x && a.maxY >= b.minY + offset.y &&
         a.minY <= b.maxY + offset.y && a.maxZ >= b.minZ + offset.z && a.minZ <= b.maxZ + offset.z;
}
