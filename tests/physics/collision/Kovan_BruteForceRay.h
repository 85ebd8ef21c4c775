#pragma once
// The nearest level hit found by a loop over every face of every mesh, with the rules of
// the environment pass but none of its trees: the reference that the tree walk is
// checked and measured against.

#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/world/volume/Kovan_Collision_Primitives.h"

inline bool Kovan_Test_BruteForceRay(const Kovan_Physics_Environment& env, const Kovan_Collision_Ray& ray,
                                     Kovan_Collision_RayResult& result) {
  int64_t hitMesh = -1;
  uint32_t hitFace = 0;
  for (uint32_t m = 0; m < env.GetMeshCount(); ++m) {
    for (uint32_t f = 0; f < env.GetMesh(m).GetFaceCount(); ++f) {
      if (!env.IsFaceUsable(m, f)) continue;
      const uint16_t flags = env.GetFaceFlags(m, f);
      if (!Kovan_Collision_Ray::FaceFlagsPass(flags, ray.m_uExcludeFlags, ray.m_uRequireFlags)) continue;
      const bool twoSided = (flags & 1) != 0 || (ray.m_uFlags & kKovanRayTwoSided) != 0;
      const Kovan_Physics_EnvFace& face = env.GetFace(m, f);
      auto corner = [&](int i) { return env.GetVertex(m, face.m_auCorners[i]).XYZ(); };
      const int halves = face.IsTriangle() ? 1 : 2;
      for (int half = 0; half < halves; ++half) {
        bool front = false;
        const float t = half == 0 ? Kovan_Collision_RayTriangle(ray.m_xStart, ray.m_xDirection, corner(0),
                                                                corner(1), corner(2), &front)
                                  : Kovan_Collision_RayTriangle(ray.m_xStart, ray.m_xDirection, corner(2),
                                                                corner(3), corner(0), &front);
        if (t == kKovanRayMiss || t < 0.0f || !(t < result.m_fDistance)) continue;
        if (front || twoSided) {
          result.m_fDistance = t;
          hitMesh = m;
          hitFace = f;
        }
        break;  // a half-0 hit, taken or met from behind, ends the face
      }
    }
  }
  if (hitMesh < 0) return false;
  const uint32_t m = static_cast<uint32_t>(hitMesh);
  const Kovan_Physics_EnvFace& face = env.GetFace(m, hitFace);
  const Kovan_Vector3 c0 = env.GetVertex(m, face.m_auCorners[0]).XYZ();
  result.m_xNormal = Kovan_Cross(env.GetVertex(m, face.m_auCorners[1]).XYZ() - c0,
                                 env.GetVertex(m, face.m_auCorners[2]).XYZ() - c0);
  result.m_xNormal.Normalise();
  result.m_uFaceFlags = env.GetFaceFlags(m, hitFace);
  result.m_uFaceKey = Kovan_Physics_MakeTriangleId(m, hitFace, 0);
  return true;
}
