/*
 * Hands the animation chains a table of four plain functions through which they reach the physics.
 * Installing the link publishes the address of one constant table, and removing it sets the
 * chains' pointer back to null. The level ray goes through the shared single-hit cast, the
 * triangle walk reads the global environment through a cache of its own, and the camera comes from
 * the render hooks. Between calls this code keeps no state apart from the constant table.
 */
#include "engine/physics/collision/Kovan_Physics_ChainLink.h"

#include "engine/anim/chains/Kovan_Animation_ChainWorldLink.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/physics/collision/Kovan_Physics_EnvironmentCache.h"
#include "engine/physics/collision/Kovan_Physics_NarrowPhase.h"
#include "engine/physics/dynamics/Kovan_Physics_RenderHooks.h"

namespace {

// The caller's result->m_fDistance is the limit on entry: a hit at 5 replaces a result at 8, while
// one at 8 or beyond leaves it untouched. The record is copied because the next cast overwrites
// the shared one.
bool CastEnvironmentRay(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult* result) {
  const Kovan_Collision_RayResult* shared = Kovan_Collision_RayCastEnvironment(ray);
  if (shared->m_bHitEnvironment == 0 || !(shared->m_fDistance < result->m_fDistance)) return false;
  *result = *shared;
  return true;
}

Kovan_Vector4 Lanes(const Kovan_Vector3& v) { return {v.x, v.y, v.z, 0.0f}; }

bool RayTriangle(const Kovan_Vector3& start, const Kovan_Vector3& direction, const Kovan_Vector3& v0,
                 const Kovan_Vector3& v1, const Kovan_Vector3& v2, float* distance, bool* frontHit) {
  const Kovan_Physics_Triangle triangle{{Lanes(v0), Lanes(v1), Lanes(v2)}};
  return Kovan_Physics_RayTriangle(Lanes(start), Lanes(direction), triangle, *frontHit, *distance);
}

constexpr float kChainCacheGrowth = 0.1f;

// A temporary cache per walk, as the volume queries keep theirs: the chain's box is
// small and its triangles are few.
void VisitTriangles(const Kovan_Bounds& box, uint32_t excludedFaceFlags, Kovan_Anim_TriangleVisit visit,
                    void* context) {
  const Kovan_Physics_Environment& environment = Kovan_Physics_GetEnvironment();
  Kovan_Physics_EnvironmentCache cache;
  // The cache's mask has 16 bits, so bits 16 and up of excludedFaceFlags have no effect.
  cache.m_uExcludeFaceFlags = static_cast<uint16_t>(excludedFaceFlags);
  cache.m_uCacheFlags = kKovanEnvCacheTrianglesOnly;
  cache.Update(box, kChainCacheGrowth, environment);
  for (const Kovan_Physics_CachedTriangle* t = cache.GetTriangles(); t != nullptr; t = t->m_pxNext) {
    Kovan_Vector4 corners[3];
    if (!environment.GetTriangleVertices(t->m_uTriangleId, corners)) continue;
    // Bits 16 and up of the id are the mesh, bits 1 to 15 the face, bit 0 the half: 0x00030005 is
    // mesh 3, face 2, second half.
    const uint16_t flags = environment.GetFaceFlags(t->m_uTriangleId >> 16, (t->m_uTriangleId & 0xFFFF) >> 1);
    if (!visit(context, corners[0].XYZ(), corners[1].XYZ(), corners[2].XYZ(), flags)) return;
  }
}

// The renderer's current camera, through the hooks it installs into the physics; no
// camera while it has installed none.
bool CameraPosition(Kovan_Vector3* position) {
  void (*getCamera)(float[3]) = Kovan_Physics_GetRenderHooks().getCameraPosition;
  if (getCamera == nullptr) return false;
  float p[3];
  getCamera(p);
  *position = {p[0], p[1], p[2]};
  return true;
}

// Only the address is handed over, so the table has to outlive its use by the chains, which static
// storage gives it.
const Kovan_Anim_ChainWorldLink kLink = [] {
  Kovan_Anim_ChainWorldLink link;
  link.GetCameraPosition = CameraPosition;
  link.CastEnvironmentRay = CastEnvironmentRay;
  link.RayTriangle = RayTriangle;
  link.VisitTriangles = VisitTriangles;
  return link;
}();

}  // namespace

void Kovan_Physics_InstallChainLink() { Kovan_Animation_SetChainWorldLink(&kLink); }

void Kovan_Physics_RemoveChainLink() { Kovan_Animation_SetChainWorldLink(nullptr); }
