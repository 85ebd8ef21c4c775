/*
 * Derives corners, bounding boxes and bounding spheres from a view volume's near and far distances
 * and two slopes, and tests points, spheres and other volumes against it. Those four floats are
 * the whole state, so results are computed anew on each call and nothing has to be refreshed after
 * a setter. The world variants build the local result first and then place it by a matrix or a
 * quaternion, while the tests expect positions already in the volume's own frame. Helpers for
 * angles, colours and offset boxes complete it.
 */
#include "engine/render/Kovan_Frustum.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegreesPerRadian = 57.295776f;
constexpr float kUnitOfByte = 0.003921569f;

// Multiplies by rows: a transposed rotation matrix would turn the point the opposite way.
Kovan_Vector3 Place(const Kovan_Vector3& local, const Kovan_Vector3& position, const float m[3][3]) {
  return {position.x + m[0][0] * local.x + m[0][1] * local.y + m[0][2] * local.z,
          position.y + m[1][0] * local.x + m[1][1] * local.y + m[1][2] * local.z,
          position.z + m[2][0] * local.x + m[2][1] * local.y + m[2][2] * local.z};
}

Kovan_Vector3 PlaceQ(const Kovan_Vector3& local, const Kovan_Vector3& position, const Kovan_Quaternion& q) {
  const Kovan_Vector3 turned = q.RotateVector(local);
  return {position.x + turned.x, position.y + turned.y, position.z + turned.z};
}

// Widens a default Kovan_Bounds by the eight corners, so the result is tight only if that default
// is an inverted, empty box.
void BoundsOf(const Kovan_Vector3 corners[8], Kovan_Bounds* out) {
  *out = Kovan_Bounds();
  for (int i = 0; i < 8; ++i) {
    out->minX = std::min(out->minX, corners[i].x);
    out->maxX = std::max(out->maxX, corners[i].x);
    out->minY = std::min(out->minY, corners[i].y);
    out->maxY = std::max(out->maxY, corners[i].y);
    out->minZ = std::min(out->minZ, corners[i].z);
    out->maxZ = std::max(out->maxZ, corners[i].z);
  }
}

// One axis of the sphere test: the centre's direction inside the slope, or the sphere
// reaching into the volume past the side plane.
bool PassesSide(float offset, float depth, float slope, float radius) {
  if (std::fabs(offset) / depth <= slope) return true;
  // Moves the centre by the radius at right angles to the side plane, towards the volume, and
  // tests that point instead. With slope 1, offset 3, depth 2 and radius 1.414, reduced is 1 and
  // the point has offset 2 at depth 3; 2 / 3 is within the slope, so the sphere reaches in.
  const float reduced = radius / std::sqrt(slope * slope + 1.0f);
  return slope >= (std::fabs(offset) - reduced) / (slope * reduced + depth);
}

// Left squared because it only ranks distances, and a root would not change their order.
float SquaredDistance(const Kovan_Vector3& a, const Kovan_Vector3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

void Kovan_Frustum::Set(float nearDistance, float farDistance, float slopeX, float slopeY) {
  m_fNear = nearDistance;
  m_fFar = farDistance;
  m_fSlopeX = slopeX;
  m_fSlopeY = slopeY;
}

// Half the size over the distance is the tangent of the half angle: 4 wide at distance 2 gives
// slope 1. The distance must not be 0.
void Kovan_Frustum::SetFromExtents(float nearDistance, float farDistance, float distance, float width, float height) {
  Set(nearDistance, farDistance, width * 0.5f / distance, height * 0.5f / distance);
}

// The radius must be smaller than the distance, or no cone touches the sphere and the division
// breaks down. Radius 3 at distance 5 gives 0.8 * 3 / (5 - 1.8) = 0.75, the tangent of the angle
// whose sine is 3 / 5.
void Kovan_Frustum::SetFromCone(float nearDistance, float farDistance, float distance, float radius) {
  const float slope = std::cos(std::asin(radius / distance)) * radius / (distance - radius * radius / distance);
  Set(nearDistance, farDistance, slope, slope);
}

void Kovan_Frustum::GetCorners(Kovan_Vector3 out[8]) const {
  static constexpr float kSigns[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  for (int face = 0; face < 2; ++face) {
    const float depth = face == 0 ? m_fNear : m_fFar;
    for (int i = 0; i < 4; ++i)
      out[face * 4 + i] = {kSigns[i][0] * depth * m_fSlopeX, kSigns[i][1] * depth * m_fSlopeY, depth};
  }
}

void Kovan_Frustum::GetWorldCorners(Kovan_Vector3 out[8], const Kovan_Vector3& position,
                                    const float orientation[3][3]) const {
  GetCorners(out);
  // Placed in the same array: the new corner is complete before it replaces the local one it was
  // made from.
  for (int i = 0; i < 8; ++i) out[i] = Place(out[i], position, orientation);
}

void Kovan_Frustum::GetWorldCornersQ(Kovan_Vector3 out[8], const Kovan_Vector3& position,
                                     const Kovan_Quaternion& rotation) const {
  GetCorners(out);
  for (int i = 0; i < 8; ++i) out[i] = PlaceQ(out[i], position, rotation);
}

void Kovan_Frustum::GetWorldBounds(Kovan_Bounds* out, const float orientation[3][3],
                                   const Kovan_Vector3& position) const {
  Kovan_Vector3 corners[8];
  GetWorldCorners(corners, position, orientation);
  BoundsOf(corners, out);
}

void Kovan_Frustum::GetWorldBoundsQ(Kovan_Bounds* out, const Kovan_Quaternion& rotation,
                                    const Kovan_Vector3& position) const {
  Kovan_Vector3 corners[8];
  GetWorldCornersQ(corners, position, rotation);
  BoundsOf(corners, out);
}

float Kovan_Frustum::GetBoundingSphere(Kovan_Vector3* centre) const {
  const float n = m_fNear, f = m_fFar;
  const float nx = n * m_fSlopeX, ny = n * m_fSlopeY, fx = f * m_fSlopeX, fy = f * m_fSlopeY;
  const float depth = f - n;
  // The distance e past the near plane at which an axis point is equally far from near and far
  // corners. With near 1, far 3 and both slopes 0.25, e is (1.125 + 4 - 0.125) / 4 = 1.25, so the
  // centre lies at z = 2.25 and the radius is about 1.3. A volume of no depth takes e = 0 and ends
  // at the far face.
  const float e = depth != 0.0f ? (fx * fx + fy * fy + depth * depth - nx * nx - ny * ny) / (2.0f * depth) : 0.0f;
  if (f > n + e) {
    *centre = {0.0f, 0.0f, n + e};
    const float dz = f - (n + e);
    return std::sqrt(fx * fx + fy * fy + dz * dz);
  }
  *centre = {0.0f, 0.0f, f};
  return std::sqrt(fx * fx + fy * fy);
}

float Kovan_Frustum::GetWorldBoundingSphere(Kovan_Vector3* centre, const float orientation[3][3],
                                            const Kovan_Vector3& position) const {
  Kovan_Vector3 local;
  const float radius = GetBoundingSphere(&local);
  *centre = Place(local, position, orientation);
  return radius;
}

float Kovan_Frustum::GetWorldBoundingSphereQ(Kovan_Vector3* centre, const Kovan_Quaternion& rotation,
                                             const Kovan_Vector3& position) const {
  Kovan_Vector3 local;
  const float radius = GetBoundingSphere(&local);
  *centre = PlaceQ(local, position, rotation);
  return radius;
}

bool Kovan_Frustum::ContainsPoint(const Kovan_Vector3& p) const {
  if (p.z < m_fNear || p.z > m_fFar) return false;
  return std::fabs(p.x) / p.z <= m_fSlopeX && std::fabs(p.y) / p.z <= m_fSlopeY;
}

// True as soon as the sphere reaches into the depth range and past both side tests; it need not
// lie wholly inside. The negated comparisons also turn down a depth that is not a number.
bool Kovan_Frustum::ContainsSphere(const Kovan_Vector3& c, float radius) const {
  if (!(m_fNear <= c.z + radius) || !(m_fFar >= c.z - radius)) return false;
  return PassesSide(c.x, c.z, m_fSlopeX, radius) && PassesSide(c.y, c.z, m_fSlopeY, radius);
}

bool Kovan_Frustum::ContainsFrustum(const Kovan_Frustum& other, const Kovan_Vector3& position,
                                    const Kovan_Quaternion& rotation) const {
  Kovan_Vector3 centre;
  // The test sees the other volume's sphere, not its corners, so it can answer true where just the
  // sphere reaches in.
  const float radius = other.GetWorldBoundingSphereQ(&centre, rotation, position);
  return ContainsSphere(centre, radius);
}

void Kovan_Frustum::NearestCorner(const Kovan_Vector3& point, Kovan_Vector3* corner) const {
  Kovan_Vector3 corners[8];
  GetCorners(corners);
  int best = 0;
  for (int i = 1; i < 8; ++i)
    if (SquaredDistance(corners[i], point) < SquaredDistance(corners[best], point)) best = i;
  *corner = corners[best];
}

// Slope 1 gives 2 * 45 = 90 degrees, the full angle and not the half.
float Kovan_Frustum_SlopeToDegrees(float slope) { return 2.0f * std::atan(slope) * kDegreesPerRadian; }
float Kovan_RadiansToDegrees(float radians) { return radians * kDegreesPerRadian; }

// Alpha sits in the top byte but goes last in the record: 0x80FF0000 becomes r 1, g 0, b 0 and a
// about 0.502.
Kovan_Colour4 Kovan_Colour4::FromARGB(uint32_t colour) {
  return {static_cast<float>((colour >> 16) & 0xFF) * kUnitOfByte, static_cast<float>((colour >> 8) & 0xFF) * kUnitOfByte,
          static_cast<float>(colour & 0xFF) * kUnitOfByte, static_cast<float>(colour >> 24) * kUnitOfByte};
}

// Two boxes from 0 to 1 still overlap with an offset of 1, where they touch, but not with 1.5.
bool Kovan_Bounds_OverlapWithOffset(const Kovan_Bounds& a, const Kovan_Bounds& b, const Kovan_Vector3& offset) {
  return a.minX <= b.maxX + offset.x && a.maxX >= b.minX + offset.x && a.minY <= b.maxY + offset.y &&
         a.maxY >= b.minY + offset.y && a.minZ <= b.maxZ + offset.z && a.maxZ >= b.minZ + offset.z;
}
