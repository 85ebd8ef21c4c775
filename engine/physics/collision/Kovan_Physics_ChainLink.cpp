#include "engine/physics/collision/Kovan_Physics_ChainLink.h"

#include "engine/anim/chains/Kovan_Animation_ChainWorldLink.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/physics/collision/Kovan_Physics_NarrowPhase.h"

namespace {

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

const Kovan_Anim_ChainWorldLink kLink = [] {
  Kovan_Anim_ChainWorldLink link;
  link.CastEnvironmentRay = CastEnvironmentRay;
  link.RayTriangle = RayTriangle;
  return link;
}();

}  // namespace

void Kovan_Physics_InstallChainLink() { Kovan_Animation_SetChainWorldLink(&kLink); }

void Kovan_Physics_RemoveChainLink() { Kovan_Animation_SetChainWorldLink(nullptr); }
