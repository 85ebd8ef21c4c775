#pragma once
// Sphere sets: a box or capsule approximated by up to four equal spheres along its long
// axis. Sweeping a set through an environment cache gives the free distance of a
// moving body and what blocks it (the integrator's continuous check, the character
// sweep).

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Vector.h"

struct Kovan_Physics_RigidBody;
class Kovan_Physics_EnvironmentCache;

// One surface touched by a sweep pass.
struct alignas(16) Kovan_Physics_SweepHit {
  Kovan_Vector4 normal;  // from the obstacle toward the swept shape
  uint32_t faceFlags;    // 0 for a bare edge
  int32_t faceKey;       // environment triangle id; -1 for a body or a bare edge
  uint8_t offFace;       // the hit came from an edge or corner, not a face
};

// Gap kept before a hit.
inline constexpr float kKovanSweepGap = 0.005f;

struct alignas(16) Kovan_Physics_SphereSet {
  uint32_t count = 0;
  float radius = 0.0f;
  Kovan_Vector4 centres[4];

  void FromBox(const Kovan_OrientedBox& box, bool severalSpheres);
  void FromBody(const Kovan_Physics_RigidBody& body);
  void Translate(const Kovan_Vector4& offset);
  // Free distance along the unit direction, at most `distance` (0.005 short of a hit,
  // never negative). Outputs are written only on a hit.
  float SweepEnvironment(const Kovan_Vector4& direction, float distance,
                         const Kovan_Physics_EnvironmentCache& cache, Kovan_Vector4* normal,
                         int32_t* triangleId, bool* edge) const;
  // The same, recording up to `capacity` hits of the earliest time.
  float SweepEnvironmentWithHits(const Kovan_Vector4& direction, float distance,
                                 const Kovan_Physics_EnvironmentCache& cache, Kovan_Physics_SweepHit* hits,
                                 int* hitCount, int capacity) const;
};
