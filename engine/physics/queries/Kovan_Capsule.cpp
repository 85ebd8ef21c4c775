/*
 * Tests segments, boxes and points against a capsule, and keeps its link list and entity-driven
 * ends current. The segment test treats the round ends as spheres and the part between them as a
 * cylinder. These tests read the world ends, which for an attached capsule come from
 * UpdateFromEntity, so that call has to come first. It gets the entity's pose through one lookup
 * function shared by all attached capsules.
 */
#include "engine/physics/queries/Kovan_Capsule.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/world/volume/Kovan_Collision_Primitives.h"

namespace {

// Axes and perpendicular parts shorter than this count as no direction.
constexpr float kShortestAxis = 1e-4f;

bool NoEntity(uint32_t, Kovan_Vector3*, Kovan_Matrix33*) { return false; }

// Holds a callable function at all times, so the callers need no null test.
Kovan_CapsuleEntityLookup g_pfnEntityLookup = NoEntity;

// Whether the ray enters the sphere within `limit`.
bool RayReachesSphere(const Kovan_Vector3& start, const Kovan_Vector3& direction, const Kovan_Vector3& centre,
                      float radius, float limit) {
  float distance = 0.0f;
  return Kovan_Collision_RaySphere(start, direction, centre, radius, &distance, false) && distance <= limit;
}

float Clamped(float value) { return std::clamp(value, -kKovanUnsetBound, kKovanUnsetBound); }

}  // namespace

void Kovan_Capsule_SetEntityLookup(Kovan_CapsuleEntityLookup lookup) {
  g_pfnEntityLookup = lookup != nullptr ? lookup : NoEntity;
}

float Kovan_Capsule::GetLength() const { return (m_xEndB - m_xEndA).Length(); }

void Kovan_Capsule::GetAxis(Kovan_Vector3& out) const {
  out = m_xEndB - m_xEndA;
  const float length = out.Length();
  if (length > 0.0f) out = out * (1.0f / length);
}

bool Kovan_Capsule::CylinderContains(const Kovan_Vector3& point, const Kovan_Vector3& axis,
                                     float length) const {
  const Kovan_Vector3 fromA = point - m_xEndA;
  // The axis must have unit length, or t is no distance and cannot be compared with `length`.
  const float t = Kovan_Dot(fromA, axis);
  if (t < 0.0f || t > length) return false;
  return (fromA - axis * t).LengthSquared() <= m_fRadius * m_fRadius;
}

bool Kovan_Capsule::TouchesSegment(const Kovan_Vector3& start, const Kovan_Vector3& direction,
                                   float length) const {
  const float axisLength = GetLength();
  if (m_fRadius <= 0.0f || axisLength < kShortestAxis) return false;
  Kovan_Vector3 axis;
  GetAxis(axis);
  // One sphere around the whole capsule rejects most segments.
  const Kovan_Vector3 middle = (m_xEndA + m_xEndB) * 0.5f;
  if (!RayReachesSphere(start, direction, middle, axisLength + m_fRadius, length)) return false;
  if (RayReachesSphere(start, direction, m_xEndA, m_fRadius, length) ||
      RayReachesSphere(start, direction, m_xEndB, m_fRadius, length)) {
    return true;
  }
  // Without its part along the axis, the direction shows where the two lines pass closest: there
  // the offset from A has no part along `across`. With A (0,0,0), B (0,0,4), radius 1, start
  // (-5,0.5,2) and direction (1,0,0), `closest` is 5 and the point (0,0.5,2) lies inside. A nearly
  // parallel segment is skipped, as the division would be by almost zero.
  Kovan_Vector3 across = direction - axis * Kovan_Dot(direction, axis);
  if (across.Length() > kShortestAxis) {
    across.Normalise();
    const float closest = Kovan_Dot(m_xEndA - start, across) / Kovan_Dot(direction, across);
    if (closest >= 0.0f && closest <= length &&
        CylinderContains(start + direction * closest, axis, axisLength)) {
      return true;
    }
  }
  // Covers a segment that starts or stops inside the cylinder before reaching the closest point.
  // One that passes through a flat end has already met that end's sphere.
  return CylinderContains(start, axis, axisLength) ||
         CylinderContains(start + direction * length, axis, axisLength);
}

bool Kovan_Capsule::TouchesBox(const Kovan_Bounds& box) const {
  Kovan_Bounds bounds;
  bounds.Extend({Clamped(m_xEndA.x), Clamped(m_xEndA.y), Clamped(m_xEndA.z)});
  bounds.Extend({Clamped(m_xEndB.x), Clamped(m_xEndB.y), Clamped(m_xEndB.z)});
  const Kovan_Vector3 grow{m_fRadius, m_fRadius, m_fRadius};
  // Compares axis-aligned boxes, so a slanted capsule can report a box that lies near a corner of
  // its bounds but beyond its radius.
  return Kovan_Bounds::FromMinMax(bounds.Min() - grow, bounds.Max() + grow).Overlaps(box);
}

void Kovan_Capsule::ClosestAxisPoint(const Kovan_Vector3& point, float margin, float* outT,
                                     Kovan_Vector3* outAxisPoint, float* outDistance,
                                     Kovan_Vector3* outOffset, bool clamp) const {
  Kovan_Vector3 axis;
  GetAxis(axis);
  float t = Kovan_Dot(point - m_xEndA, axis);
  // std::clamp needs ordered limits, so a negative margin may not exceed half the length in size.
  // Once t is limited, the offset need no longer be perpendicular to the axis.
  if (clamp) t = std::clamp(t, -margin, GetLength() + margin);
  const Kovan_Vector3 axisPoint = m_xEndA + axis * t;
  const Kovan_Vector3 offset = point - axisPoint;
  if (outT != nullptr) *outT = t;
  if (outAxisPoint != nullptr) *outAxisPoint = axisPoint;
  if (outOffset != nullptr) *outOffset = offset;
  if (outDistance != nullptr) *outDistance = offset.Length();
}

bool Kovan_Capsule::ContainsPoint(const Kovan_Vector3& point, float margin, float radius) const {
  float t = 0.0f;
  float distance = 0.0f;
  // Left unclamped so that t can fail the range test below: with length 4 and margin 0.5, a t of
  // 4.6 is outside even on the axis.
  ClosestAxisPoint(point, margin, &t, nullptr, &distance, nullptr, false);
  const float limit = radius > 0.0f ? radius : m_fRadius;
  return t >= -margin && t <= GetLength() + margin && distance <= limit;
}

void Kovan_Capsule::AdoptLinks(std::unique_ptr<uint32_t[]> values, uint32_t count) {
  m_puOwnedLinks = count != 0 ? std::move(values) : nullptr;
  m_puLinks = m_puOwnedLinks.get();
  m_uLinkCount = m_puLinks != nullptr ? count : 0;
}

void Kovan_Capsule::SetPooledLinks(const uint32_t* values, uint32_t count) {
  // Borrows the storage, which must stay in place for as long as the capsule points to it.
  m_puOwnedLinks.reset();
  m_puLinks = count != 0 ? values : nullptr;
  m_uLinkCount = count;
}

void Kovan_AttachedCapsule::GetDirection(Kovan_Vector3& out) const {
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation;
  out = g_pfnEntityLookup(m_uEntityId, &position, &orientation)
            ? orientation.MultiplyVector(m_xLocalDirection)
            : m_xLocalDirection;
}

bool Kovan_AttachedCapsule::UpdateFromEntity() {
  const int32_t frame = static_cast<int32_t>(Kovan_Time_GetClock().frameCount);
  if (m_iFrameStamp == frame) return m_bValid;
  // Stamped before the lookup, so a failure also holds for the rest of the frame. The world ends
  // then keep their old values, and the false result tells callers not to use them.
  m_iFrameStamp = frame;
  m_bValid = false;
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation;
  if (!g_pfnEntityLookup(m_uEntityId, &position, &orientation)) return false;
  m_xEndA = position + orientation.MultiplyVector(m_xLocalEndA);
  m_xEndB = position + orientation.MultiplyVector(m_xLocalEndB);
  m_bValid = true;
  return true;
}
