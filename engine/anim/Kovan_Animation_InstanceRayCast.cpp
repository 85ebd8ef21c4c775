// The precise ray test of an animated instance: the bounding sphere first, then every
// bone's collision object or box in the bone's own frame, then the ray-testable
// attachments at their world placement.
#include <cmath>

#include "engine/anim/Kovan_Animation_Attachment.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_WorldBones.h"
#include "engine/world/volume/Kovan_BoxVolume.h"
#include "engine/world/volume/Kovan_Collision_Primitives.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"

namespace {

// Scales about the bone's origin, not the box's centre: -1 to 3 times 2 becomes -2 to 6. Factors
// must not be negative, or minimum and maximum trade places.
Kovan_Bounds Scaled(const Kovan_Bounds& box, const Kovan_Vector3& scale) {
  return {box.minX * scale.x, box.maxX * scale.x, box.minY * scale.y,
          box.maxY * scale.y, box.minZ * scale.z, box.maxZ * scale.z};
}

// Fills everything a hit reports except m_bStartedInside, which is left to the caller. Tag -1
// means no tag yet.
void SetPartHit(Kovan_Collision_RayResult& result, float distance, int32_t part,
                const Kovan_Vector3& normal) {
  result.m_fDistance = distance;
  result.m_iPartIndex = part;
  result.m_iPartTag = -1;
  result.m_xNormal = normal;
  result.m_uFaceFlags = 0;
  result.m_uSurfaceHash = 0;
  result.m_iMaterialId = -1;
}

// One bone of one slot: its collision object, else its valid box in the bone's frame.
bool RayCastBone(const Kovan_Animation_Hierarchy& slot, int32_t bone, const Kovan_Collision_Ray& ray,
                 Kovan_Collision_RayResult& result) {
  // These placements must have been computed for the current skeleton before the call.
  const Kovan_Vector3& at = Kovan_Animation_WorldBonePosition(bone);
  const Kovan_Matrix33& turn = Kovan_Animation_WorldBoneRotation(bone);
  const auto& meshes = slot.Skeleton().m_axBoneMeshes;
  if (static_cast<size_t>(bone) < meshes.size() && meshes[static_cast<size_t>(bone)] != nullptr) {
    // A collision object replaces the box entirely: when the ray misses it, the box is not tried.
    if (!meshes[static_cast<size_t>(bone)]->RayTest(at, &turn, ray, result)) return false;
    result.m_iPartIndex = bone;
    result.m_iPartTag = -1;
    return true;
  }
  const auto& boxes = slot.m_axBoneBoxes;
  if (static_cast<size_t>(bone) >= boxes.size() ||
      (boxes[static_cast<size_t>(bone)].m_uFlags & kKovanBoneBoxValid) == 0) {
    return false;
  }
  // The transpose of a rotation is its inverse. Turning the ray keeps its length, so the distance
  // found in the bone's frame can be compared with world distances directly.
  const Kovan_Matrix33 inverse = turn.Transposed();
  const Kovan_Vector3 start = inverse.MultiplyVector(ray.m_xStart - at);
  const Kovan_Vector3 direction = inverse.MultiplyVector(ray.m_xDirection);
  const Kovan_Bounds& stored = boxes[static_cast<size_t>(bone)].m_xBounds;
  const Kovan_Bounds box =
      (ray.m_uFlags & kKovanRayScaleBoneBoxes) != 0 ? Scaled(stored, ray.m_xBoxScale) : stored;
  float distance = 0.0f;
  bool inside = false;
  Kovan_Vector3 normal;
  // On entry m_fDistance is the limit, and a hit must be strictly nearer; a tie keeps the earlier
  // hit.
  if (!Kovan_Collision_RayBox(start, direction, box, &distance, nullptr, &inside, &normal) ||
      !(distance < result.m_fDistance)) {
    return false;
  }
  SetPartHit(result, distance, bone, turn.MultiplyVector(normal));
  result.m_bStartedInside = inside ? 1 : 0;
  return true;
}

}  // namespace

// result is both input and output: its distance limits the search and shrinks with each accepted
// hit, so the nearest one remains whatever the order of slots, bones and attachments.
bool Kovan_Animation_HierarchyInstance::RayCast(const Kovan_Vector3& position,
                                                const Kovan_Matrix33& orientation,
                                                const Kovan_Collision_Ray& ray,
                                                Kovan_Collision_RayResult& result) {
  const Kovan_Animation_Hierarchy* skeleton = m_apxSlots[0];
  if (skeleton == nullptr || skeleton->m_axBoneBoxes.empty()) return false;
  // An invalid pose is evaluated on demand; if it is still not valid afterwards, there is nothing
  // to test.
  if ((GetPose().GetFlags() & kKovanPoseValid) == 0) {
    Update(position, orientation, -1.0f, kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly);
    if ((GetPose().GetFlags() & kKovanPoseValid) == 0) return false;
  }
  if (m_fRadius < 0.0f) ComputeBoundingSphere(position, orientation);
  bool hit = false;
  float t = 0.0f;
  // A miss here skips the bones but not the attachments, which are tested on their own below.
  if (Kovan_Collision_RaySphere(ray.m_xStart, ray.m_xDirection, m_xSphereCentre, m_fRadius, &t, false)) {
    if ((ray.m_uFlags & kKovanRaySphereOnly) != 0) {
      if (result.m_fDistance > t) {
        // The normal points from the sphere's centre to the hit point; part -1 says that no bone
        // was tested.
        Kovan_Vector3 normal = ray.m_xStart + ray.m_xDirection * t - m_xSphereCentre;
        normal.Normalise();
        SetPartHit(result, t, -1, normal);
        hit = true;
      }
    } else {
      Kovan_Animation_ComputeWorldBones(*skeleton, GetPose(), position, orientation);
      const int32_t bones = skeleton->GetBoneCount();
      // The bones of every slot are placed by slot 0's skeleton, which also sets the bone count.
      for (const Kovan_Animation_Hierarchy* slot : m_apxSlots) {
        if (slot == nullptr) continue;
        for (int32_t bone = 0; bone < bones; ++bone) {
          if (!IsRayExcluded(bone) && RayCastBone(*slot, bone, ray, result)) hit = true;
        }
      }
    }
  }
  for (Kovan_Animation_Attachment* a = m_pxAttachments; a != nullptr; a = a->m_pxNext) {
    Kovan_Vector3 at;
    Kovan_Matrix33 turn;
    if ((a->m_uFlags & kKovanAttachRayTestable) == 0 || !a->GetModelTransform(&at, &turn)) continue;
    if (!a->RayCast(position + orientation.MultiplyVector(at), orientation.Multiply(turn), ray, result))
      continue;
    // The part becomes the bone the attachment hangs on, while a tag already set by a deeper hit
    // is kept.
    result.m_iPartIndex = a->GetBone();
    if (result.m_iPartTag == -1) result.m_iPartTag = a->GetTag();
    hit = true;
  }
  return hit;
}

// One bit per bone, 32 to a word: bone 37 is bit 5 of word 1. Indices outside the range are
// ignored.
void Kovan_Animation_HierarchyInstance::SetRayExcluded(int32_t bone, bool excluded) {
  if (bone < 0 || bone >= kKovanAnimationMaxBones) return;
  const uint32_t bit = 1u << (bone & 31);
  m_auRayExcluded[bone >> 5] =
      excluded ? m_auRayExcluded[bone >> 5] | bit : m_auRayExcluded[bone >> 5] & ~bit;
}

// Widens the radius until it covers a sphere of size reach about point: 3 away with reach 1 needs
// 4. It never shrinks here; ComputeBoundingSphere uses the value and resets it.
void Kovan_Animation_HierarchyInstance::GrowShadowRadius(float reach, const Kovan_Vector3& point) {
  const float needed = (point - m_xSphereCentre).Length() + reach;
  if (needed > m_fShadowRadius) m_fShadowRadius = needed;
}
