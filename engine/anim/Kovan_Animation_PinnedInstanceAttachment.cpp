/*
 * Keeps a point of a held instance on a marker of its owner. The work runs in two stages: Update
 * turns the world-space pivot into the pivot bone's frame and records the held rotation relative
 * to the owner, setting a state bit for each; PlaceFromPose then carries the pivot through the
 * bone's current pose and places the held model from it. Until both bits are set, placement is
 * left to the base class.
 */
#include "engine/anim/Kovan_Animation_PinnedInstanceAttachment.h"

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"

// The low 16 bits of m_uPin hold the bone and the bits above hold state, so the mask stops a
// negative index from setting state bits: -1 is stored as 0xFFFF.
Kovan_Animation_PinnedInstanceAttachment::Kovan_Animation_PinnedInstanceAttachment(
    Kovan_Animation_HierarchyInstance* held, bool owned, int32_t pivotBone, const Kovan_Vector3& pivotPoint)
    : Kovan_Animation_InstanceAttachment(held, owned),
      m_uPin(static_cast<uint32_t>(pivotBone) & kKovanPinnedBoneMask),
      m_xPivotPoint(pivotPoint) {}

void Kovan_Animation_PinnedInstanceAttachment::Update(float dt, bool forced) {
  Kovan_Vector3 at;
  Kovan_Matrix33 turn;
  if ((m_uPin & kKovanPinnedPivotLocal) == 0 && m_pxHeld != nullptr &&
      m_pxHeld->GetBoneTransform(PivotBone(), &at, &turn, true)) {
    // Applies the inverse of the bone transform: with the bone at (2,0,0) and unturned, a world
    // pivot of (3,0,0) becomes (1,0,0).
    m_xPivotPoint = turn.Transposed().MultiplyVector(m_xPivotPoint - at);
    m_uPin |= kKovanPinnedPivotLocal;
  }
  Kovan_Animation_InstanceAttachment::Update(dt, forced);
  if ((m_uPin & kKovanPinnedRotationCaptured) == 0 && m_pxHeld != nullptr && m_pxOwner != nullptr) {
    m_xCapturedRotation = m_pxOwner->m_xOrientation.Conjugate().Multiply(m_pxHeld->m_xOrientation);
    m_uPin |= kKovanPinnedRotationCaptured;
  }
}

bool Kovan_Animation_PinnedInstanceAttachment::PlacedPivot(bool world, Kovan_Vector3* pivot) const {
  Kovan_Vector3 at;
  Kovan_Matrix33 turn;
  if (m_pxHeld == nullptr || !m_pxHeld->GetBoneTransform(PivotBone(), &at, &turn, world)) return false;
  *pivot = at + turn.MultiplyVector(m_xPivotPoint);
  return true;
}

void Kovan_Animation_PinnedInstanceAttachment::PlaceAtMarker(bool world, const Kovan_Vector3& pivot) {
  Kovan_Vector3 marker = m_pxOwner->m_xPosition;
  Kovan_Matrix33 markerTurn = m_pxOwner->m_xOrientation.ToMatrix33();
  const bool found = m_pxOwner->GetMarkerTransformByIndex(m_iMarker, m_iSlot, &marker, &markerTurn, world);
  if (world) {
    // Without the marker the owner's own place and turn stand in for it.
    if (!found) {
      marker = m_pxOwner->m_xPosition;
      markerTurn = m_pxOwner->m_xOrientation.ToMatrix33();
    }
    // This is marker + (marker - pivot): for a held model standing at marker 10 whose pivot lies
    // at 12, the new position is 8.
    SetPlacement(marker * 2.0f - pivot, Kovan_Quaternion::FromMatrix33(markerTurn), true);
    return;
  }
  const Kovan_Vector3 turned = m_xCapturedRotation.RotateVector(pivot);
  SetPlacement((found ? marker : Kovan_Vector3{}) - turned, m_xCapturedRotation, false);
}

bool Kovan_Animation_PinnedInstanceAttachment::PlaceFromPose(const Kovan_Transform* bones,
                                                             const Kovan_Animation_Hierarchy& hierarchy, bool world) {
  world = world || (m_pxOwner->GetPose().GetFlags() & kKovanPoseWorldSpace) != 0;
  constexpr uint32_t ready = kKovanPinnedRotationCaptured | kKovanPinnedPivotLocal;
  Kovan_Vector3 pivot;
  if ((m_uPin & ready) != ready || !PlacedPivot(world, &pivot)) {
    return Kovan_Animation_InstanceAttachment::PlaceFromPose(bones, hierarchy, world);
  }
  PlaceAtMarker(world, pivot);
  return true;
}

Kovan_Animation_Attachment* Kovan_Animation_PinnedInstanceAttachment::Clone() const {
  auto* held = m_pxHeld != nullptr ? new Kovan_Animation_HierarchyInstance(*m_pxHeld) : nullptr;
  auto* copy = new Kovan_Animation_PinnedInstanceAttachment(held, true, PivotBone(), m_xPivotPoint);
  copy->CopyInstanceFieldsFrom(*this);
  // Copied after construction because the constructor stores the bone alone; without the state
  // bits the copy would convert the already local pivot again.
  copy->m_uPin = m_uPin;
  copy->m_xCapturedRotation = m_xCapturedRotation;
  return copy;
}
