#pragma once
// What the chains reach above the animation layer: the render camera, the level's rays
// and triangles, and the entities' ray pass. The physics installs the link (its camera
// entry asks the renderer's hooks of the physics); the entity layer installs the entity
// ray on its own, since it sits above the physics. Each null entry answers its default:
// the frame clock's times, the camera at the instance (full weight), rays that hit
// nothing and no triangle near.

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"

// One level triangle near a chain: its corners and the face's flag bits. Answer false to
// stop the walk.
using Kovan_Anim_TriangleVisit = bool (*)(void* context, const Kovan_Vector3& v0, const Kovan_Vector3& v1,
                                          const Kovan_Vector3& v2, uint32_t faceFlags);

struct Kovan_Anim_ChainWorldLink {
  // The frame time and frame counter in place of the frame clock's (tests step frames).
  void (*GetFrame)(float* frameTime, uint32_t* frameCounter, float* timeScale) = nullptr;
  // The current render camera's position; false without a camera.
  bool (*GetCameraPosition)(Kovan_Vector3* position) = nullptr;
  // The level ray test; true on a hit, which lowers the result (Kovan_Collision_RayCastEnvironment).
  bool (*CastEnvironmentRay)(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult* result) = nullptr;
  // Visits the level triangles of faces without the excluded flags around the box.
  void (*VisitTriangles)(const Kovan_Bounds& box, uint32_t excludedFaceFlags, Kovan_Anim_TriangleVisit visit,
                         void* context) = nullptr;
  // The ray-triangle test (Kovan_Physics_RayTriangle): distance along the unit
  // direction, and whether the ray met the front face.
  bool (*RayTriangle)(const Kovan_Vector3& start, const Kovan_Vector3& direction, const Kovan_Vector3& v0,
                      const Kovan_Vector3& v1, const Kovan_Vector3& v2, float* distance, bool* frontHit) = nullptr;
};

void Kovan_Animation_SetChainWorldLink(const Kovan_Anim_ChainWorldLink* link);
const Kovan_Anim_ChainWorldLink& Kovan_Animation_GetChainWorldLink();

// The entity pass of the ground probe, with the chain's exclusions; true when an entity
// was hit (the result lowered). Null (the default, and to remove it): no entity is hit.
using Kovan_Anim_ChainEntityRay = bool (*)(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult* result,
                                           const uint16_t* excludedTypes, int32_t excludedTypeCount,
                                           const uint32_t* excludedGuids, int32_t excludedGuidCount);
void Kovan_Animation_SetChainEntityRay(Kovan_Anim_ChainEntityRay cast);
Kovan_Anim_ChainEntityRay Kovan_Animation_GetChainEntityRay();
