/*
 * Computes the targets that the base chain works towards. An UpdateTarget that returns true has
 * written the target position, and a rotation where one applies; on false the previous values stay
 * untouched. The ground kind refills its stored ray from the tail, casts it through Probe and
 * turns the hit into a point above the surface. The marker kind reads a transform from its
 * instance.
 */
#include "engine/anim/chains/Kovan_Animation_TargetChains.h"

#include <algorithm>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/chains/Kovan_Animation_ChainWorldLink.h"

namespace {

// Counted from the ray's start, which lies one offset before the tail: with a unit offset and a
// tail height of 0.1 the ray is 3.1 long and ends 2.1 past the tail.
constexpr float kProbeReachBelow = 3.0f;
// The steepest slope a foot is raised for: cos 60 degrees.
constexpr float kSteepestSlopeCosine = 0.5f;
constexpr uint32_t kProbeExcludedFaces = 32;

bool IsNone(const Kovan_Vector3& p) { return p.x >= kKovanChainNoneThreshold; }

}  // namespace

Kovan_Animation_GroundChain::Kovan_Animation_GroundChain(int32_t nodeCount, const Kovan_Vector3& rayOffset)
    : Kovan_Animation_DynamicChain(nodeCount), m_xRayOffset(rayOffset) {
  InitProbe();
}

Kovan_Animation_GroundChain::Kovan_Animation_GroundChain(const int32_t* bones, const int32_t* secondBones,
                                                         const Kovan_Vector3& rayOffset)
    : Kovan_Animation_DynamicChain(bones, secondBones), m_xRayOffset(rayOffset) {
  InitProbe();
}

void Kovan_Animation_GroundChain::InitProbe() {
  // Start, direction and length are placeholders; UpdateTarget fills them before the cast.
  m_xRay.InitWithMask({}, {}, kKovanRayIgnoreNone, 0.0f, 0, kProbeExcludedFaces);
  m_xResult.Init(kKovanRayUnlimited);
  SetFlag(kKovanChainRootDrop, true);
}

bool Kovan_Animation_GroundChain::Probe(const Kovan_Collision_Ray& ray) {
  const Kovan_Anim_ChainWorldLink& link = Kovan_Animation_GetChainWorldLink();
  m_xResult.Init(ray.m_fMaxLength);
  bool hit = link.CastEnvironmentRay != nullptr && link.CastEnvironmentRay(ray, &m_xResult);
  if (!hit) m_xResult.m_bHitEnvironment = 0;
  if (!m_bTestEntities) return hit;
  bool entityHit = false;
  if (m_pxRayTester != nullptr) {
    entityHit = m_pxRayTester->TestRay(ray, m_xResult);
  } else if (Kovan_Anim_ChainEntityRay cast = Kovan_Animation_GetChainEntityRay()) {
    entityHit = cast(ray, &m_xResult, m_auExcludedTypes.data(), static_cast<int32_t>(m_auExcludedTypes.size()),
                     m_auExcludedGuids.data(), static_cast<int32_t>(m_auExcludedGuids.size()));
  }
  // Both passes write to the same result, so once an entity id is set the environment flag is
  // cleared and the result stands for one kind of hit.
  if (m_xResult.m_uEntityId != 0) m_xResult.m_bHitEnvironment = 0;
  return hit || entityHit || m_xResult.m_uEntityId != 0;
}

bool Kovan_Animation_GroundChain::UpdateTarget() {
  Kovan_Animation_ChainNode* tail = GetTail();
  if (tail == nullptr) return false;
  Kovan_Vector3 p = tail->m_xPosition;
  if (IsNone(p)) p = tail->m_xAnimatedPosition;
  if (IsNone(p)) return false;
  const Kovan_Vector3 b = m_bOffsetInInstanceFrame ? m_xInstanceOrientation.RotateVector(m_xRayOffset) : m_xRayOffset;
  m_xRay.m_xStart = p - b;
  m_xRay.m_xDirection = b;
  m_xRay.m_fMaxLength = m_fTailHeight + kProbeReachBelow;
  const bool hit = Probe(m_xRay);
  m_uProbeStamp = Frame().frameCounter;
  if (!hit) return false;
  const Kovan_Vector3 normal = m_xResult.m_xNormal;
  const Kovan_Vector3 up = m_xInstanceOrientation.RotateVector({0.0f, -1.0f, 0.0f});
  m_xTargetRotation.SetShortestArc(up, normal);
  // Up is -y in the instance frame, so c is the cosine of the slope, 1 on flat ground. The floor
  // of 0.5 limits the raise to twice the tail height and keeps the divisor above zero.
  const float c = std::max(-m_xInverseOrientation.RotateVector(normal).y, kSteepestSlopeCosine);
  // The ray starts one b before p, so the hit lies at p + b * (distance - 1). With a unit b,
  // distance 1.3, tail height 0.1 and c 1, the target is p + 0.2 b, which is 0.1 short of the
  // ground.
  m_xTargetPosition = p + b * (m_xResult.m_fDistance - (m_fTailHeight / c + 1.0f));
  return true;
}

Kovan_Animation_MarkerChain::Kovan_Animation_MarkerChain(int32_t nodeCount, uint32_t markerHash,
                                                         Kovan_Animation_HierarchyInstance* instance, bool alignRotation)
    : Kovan_Animation_DynamicChain(nodeCount),
      m_uMarkerHash(markerHash),
      m_pxInstance(instance),
      m_bAlignRotation(alignRotation) {}

Kovan_Animation_MarkerChain::Kovan_Animation_MarkerChain(const int32_t* bones, const int32_t* secondBones,
                                                         uint32_t markerHash, Kovan_Animation_HierarchyInstance* instance,
                                                         bool alignRotation)
    : Kovan_Animation_DynamicChain(bones, secondBones),
      m_uMarkerHash(markerHash),
      m_pxInstance(instance),
      m_bAlignRotation(alignRotation) {}

void Kovan_Animation_MarkerChain::SetTargetOffset(const Kovan_Matrix33& offset) {
  m_xOffset = offset;
  m_bHasOffset = true;
}

bool Kovan_Animation_MarkerChain::UpdateTarget() {
  if (m_pxInstance == nullptr) return false;
  Kovan_Vector3 position;
  Kovan_Matrix33 rotation;
  if (!m_pxInstance->GetMarkerTransform(m_uMarkerHash, &position, &rotation, true, -1)) return false;
  // The offset turns the marker's rotation; the target position is taken from the marker without
  // it.
  if (m_bHasOffset) rotation = rotation.Multiply(m_xOffset);
  m_xTargetPosition = position;
  if (m_bAlignRotation && GetTail() != nullptr) {
    // Stored as the turn from the tail's animated rotation to the marker's, not as the marker's
    // rotation itself.
    m_xTargetRotation = Kovan_Quaternion::FromMatrix33(rotation).Multiply(GetTail()->m_xAnimatedRotation.Conjugate());
  }
  return true;
}
