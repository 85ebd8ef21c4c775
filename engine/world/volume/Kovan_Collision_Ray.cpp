/*
 * Fills ray query records, decides which faces a query accepts and resets hit records. Both
 * constructors and the shorter Init forms only supply defaults and end in InitWithMasks, the one
 * place that writes the fields. The face test is static and takes its masks as arguments, so it
 * needs no query object.
 */
#include "engine/world/volume/Kovan_Collision_Ray.h"

Kovan_Collision_Ray::Kovan_Collision_Ray(const Kovan_Vector3& start, const Kovan_Vector3& direction,
                                         uint32_t ignoreId, float length) {
  InitWithLength(start, direction, ignoreId, length);
}

Kovan_Collision_Ray::Kovan_Collision_Ray(const Kovan_Vector3& start, const Kovan_Vector3& direction,
                                         uint32_t ignoreId, float length, uint32_t flag, uint32_t exclude) {
  InitWithMask(start, direction, ignoreId, length, flag, exclude);
}

void Kovan_Collision_Ray::Init(const Kovan_Vector3& start, const Kovan_Vector3& direction,
                               uint32_t ignoreId) {
  InitWithMasks(start, direction, ignoreId, kKovanRayUnlimited, 0, kKovanRayDefaultExclude,
                kKovanRayRequireNothing);
}

void Kovan_Collision_Ray::InitWithLength(const Kovan_Vector3& start, const Kovan_Vector3& direction,
                                         uint32_t ignoreId, float length) {
  InitWithMasks(start, direction, ignoreId, length, 0, kKovanRayDefaultExclude, kKovanRayRequireNothing);
}

void Kovan_Collision_Ray::InitWithFlags(const Kovan_Vector3& start, const Kovan_Vector3& direction,
                                        uint32_t ignoreId, uint32_t flag) {
  InitWithMasks(start, direction, ignoreId, kKovanRayUnlimited, flag, kKovanRayDefaultExclude,
                kKovanRayRequireNothing);
}

void Kovan_Collision_Ray::InitWithLengthAndFlags(const Kovan_Vector3& start, const Kovan_Vector3& direction,
                                                 uint32_t ignoreId, float length, uint32_t flag) {
  InitWithMasks(start, direction, ignoreId, length, flag, kKovanRayDefaultExclude, kKovanRayRequireNothing);
}

void Kovan_Collision_Ray::InitWithMask(const Kovan_Vector3& start, const Kovan_Vector3& direction,
                                       uint32_t ignoreId, float length, uint32_t flag, uint32_t exclude) {
  InitWithMasks(start, direction, ignoreId, length, flag, exclude, kKovanRayRequireNothing);
}

void Kovan_Collision_Ray::InitWithMasks(const Kovan_Vector3& start, const Kovan_Vector3& direction,
                                        uint32_t ignoreId, float length, uint32_t flag, uint32_t exclude,
                                        uint32_t require) {
  m_xStart = start;
  m_xDirection = direction;
  m_uIgnoreEntityId = ignoreId;
  m_fMaxLength = length;
  // Bits above the lowest are dropped: a flag of 9 is stored as 1. A caller that wants sphere,
  // bone-box or two-sided behaviour has to set m_uFlags after Init, and again after each later
  // Init.
  m_uFlags = flag & kKovanRayBoxOnly;
  m_uExcludeFlags = exclude;
  m_uRequireFlags = require;
}

bool Kovan_Collision_Ray::FaceFlagsPass(uint16_t faceFlags, uint32_t exclude, uint32_t require) {
  // 0x8000 becomes 0xFFFF8000 here, so it meets a required mask of 0x10000.
  const uint32_t widened = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(faceFlags)));
  // One shared bit is enough to meet the required mask. A mask of 0 shares no bit with anything
  // and so rejects every face; all bits set is the value that skips this test.
  if (require != kKovanRayRequireNothing && (widened & require) == 0) return false;
  return (widened & exclude) == 0;
}

void Kovan_Collision_RayResult::Init(float distance) {
  *this = Kovan_Collision_RayResult();
  // Set after the reset, which would otherwise put the unlimited length back.
  m_fDistance = distance;
}
