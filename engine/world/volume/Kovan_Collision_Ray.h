#pragma once
// The ray query of the whole engine: the query record a caller fills and the hit record
// that every ray test (level faces, entity volumes, animated models) lowers as it finds
// nearer hits. Distances along a ray are in units of its direction vector, which callers
// keep at unit length.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

// The entity id that ignores nothing.
inline constexpr uint32_t kKovanRayIgnoreNone = 999;
// The length of an unlimited ray.
inline constexpr float kKovanRayUnlimited = 1e30f;
// Faces with flag bit 3 stay out of ordinary rays.
inline constexpr uint32_t kKovanRayDefaultExclude = 8;
// A required mask with every bit set asks for no face flag.
inline constexpr uint32_t kKovanRayRequireNothing = 0xFFFFFFFFu;

// Query flag bits of Kovan_Collision_Ray::m_uFlags.
enum Kovan_Collision_RayFlag : uint32_t {
  kKovanRayBoxOnly = 1,         // shapes and meshes answer with their box, not their faces
  kKovanRaySphereOnly = 2,      // shapes, meshes and models answer with their bounding sphere
  kKovanRayScaleBoneBoxes = 4,  // models scale each bone box by m_xBoxScale
  kKovanRayTwoSided = 8,        // level faces are hit from both sides
};

struct Kovan_Collision_Ray {
  Kovan_Collision_Ray() = default;
  Kovan_Collision_Ray(const Kovan_Vector3& start, const Kovan_Vector3& direction, uint32_t ignoreId,
                      float length);
  Kovan_Collision_Ray(const Kovan_Vector3& start, const Kovan_Vector3& direction, uint32_t ignoreId,
                      float length, uint32_t flag, uint32_t exclude);

  void Init(const Kovan_Vector3& start, const Kovan_Vector3& direction, uint32_t ignoreId);
  void InitWithLength(const Kovan_Vector3& start, const Kovan_Vector3& direction, uint32_t ignoreId,
                      float length);
  // Only the flag argument's lowest bit (box only) is kept.
  void InitWithFlags(const Kovan_Vector3& start, const Kovan_Vector3& direction, uint32_t ignoreId,
                     uint32_t flag);
  void InitWithLengthAndFlags(const Kovan_Vector3& start, const Kovan_Vector3& direction, uint32_t ignoreId,
                              float length, uint32_t flag);
  void InitWithMask(const Kovan_Vector3& start, const Kovan_Vector3& direction, uint32_t ignoreId,
                    float length, uint32_t flag, uint32_t exclude);
  void InitWithMasks(const Kovan_Vector3& start, const Kovan_Vector3& direction, uint32_t ignoreId,
                     float length, uint32_t flag, uint32_t exclude, uint32_t require);
  void Copy(const Kovan_Collision_Ray& other) { *this = other; }

  // Whether a face with these 16 flag bits takes part: the flags are widened with sign
  // extension (bit 15 also matches mask bits 16 to 31), must meet the required mask
  // unless it asks for nothing, and must share no bit with the excluded mask.
  static bool FaceFlagsPass(uint16_t faceFlags, uint32_t exclude, uint32_t require);

  Kovan_Vector3 m_xStart;
  Kovan_Vector3 m_xDirection;
  // Per-axis bone-box scale, used with kKovanRayScaleBoneBoxes; no Init writes it.
  Kovan_Vector3 m_xBoxScale;
  uint32_t m_uIgnoreEntityId = kKovanRayIgnoreNone;
  float m_fMaxLength = kKovanRayUnlimited;
  uint32_t m_uFlags = 0;
  uint32_t m_uExcludeFlags = kKovanRayDefaultExclude;
  uint32_t m_uRequireFlags = kKovanRayRequireNothing;
};

struct Kovan_Collision_RayResult {
  // The reset values: every test then accepts only hits nearer than `distance`.
  void Init(float distance);

  float m_fDistance = kKovanRayUnlimited;
  uint32_t m_uEntityId = 0;  // 0 = no entity hit
  int32_t m_iPartIndex = -1;
  int32_t m_iPartTag = -1;
  uint16_t m_uFaceFlags = 0;
  uint32_t m_uSurfaceHash = 0;  // render-material name hash, 0 = none
  int16_t m_iMaterialId = -1;   // 1000 to 1999, -1 = none
  Kovan_Vector3 m_xNormal;
  uint8_t m_bHitEnvironment = 0;
  uint8_t m_bStartedInside = 0;
  // Level hits: (mesh index << 16) + 2 x face index.
  uint32_t m_uFaceKey = 0;
};
