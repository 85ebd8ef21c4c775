// The bone, marker, root and bounds queries of the animated instance.
#include <algorithm>
#include <cfloat>

#include "engine/anim/Kovan_Animation_Attachment.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Transition.h"
#include "engine/anim/Kovan_Animation_WorldBones.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/world/volume/Kovan_BoxVolume.h"

namespace {

Kovan_Matrix33 Rotate(const Kovan_Matrix33& a, const Kovan_Matrix33& b) { return a.Multiply(b); }

}  // namespace

// Callers test this before ModelTransform, which reads slot 0 without a null check.
bool Kovan_Animation_HierarchyInstance::PoseUsable() const {
  const Kovan_Animation_Pose& pose = m_pxRoot->Pose();
  return m_apxSlots[0] != nullptr && (pose.GetFlags() & kKovanPoseValid) != 0 && pose.GetBoneCount() > 0;
}

// Composes the bone with its parents, walking up until the parent index is negative. A parent at
// (0, 1, 0) with no turn and a bone at (0, 0.5, 0) in it give (0, 1.5, 0). A world-space pose is
// returned as stored, so the result is then in world space despite the name and the caller must
// look at the flag. The bone must be in range.
Kovan_Transform Kovan_Animation_HierarchyInstance::ModelTransform(int32_t bone) const {
  const Kovan_Animation_Pose& pose = m_pxRoot->Pose();
  Kovan_Transform t = pose.Bone(bone);
  if ((pose.GetFlags() & kKovanPoseWorldSpace) != 0) return t;
  for (int32_t b = m_apxSlots[0]->GetParent(bone); b >= 0; b = m_apxSlots[0]->GetParent(b)) {
    const Kovan_Transform& a = pose.Bone(b);
    t.position = a.position + a.rotation.RotateVector(t.position);
    t.rotation = a.rotation.Multiply(t.rotation);
  }
  return t;
}

// Both outputs are optional, and on false neither is written. The bone has to lie within the
// skeleton and within the pose, since the two counts are checked separately.
bool Kovan_Animation_HierarchyInstance::GetBoneTransform(int32_t bone, Kovan_Vector3* position,
                                                         Kovan_Matrix33* rotation, bool world) const {
  if (!PoseUsable() || bone < 0 || bone >= m_apxSlots[0]->GetBoneCount() ||
      bone >= m_pxRoot->Pose().GetBoneCount()) {
    return false;
  }
  const bool worldPose = (m_pxRoot->Pose().GetFlags() & kKovanPoseWorldSpace) != 0;
  const Kovan_Transform t = ModelTransform(bone);
  Kovan_Vector3 p = t.position;
  Kovan_Matrix33 m = t.rotation.ToMatrix33();
  const Kovan_Matrix33 instance = m_xOrientation.ToMatrix33();
  // A conversion is needed only when the space asked for differs from the space of the pose. Going
  // to world space turns first and then moves; coming back undoes these in the opposite order,
  // with the conjugate and the transpose as the inverse rotations.
  if (world && !worldPose) {
    p = m_xOrientation.RotateVector(p) + m_xPosition;
    m = Rotate(instance, m);
  } else if (!world && worldPose) {
    p = m_xOrientation.Conjugate().RotateVector(p - m_xPosition);
    m = Rotate(instance.Transposed(), m);
  }
  if (position != nullptr) *position = p;
  if (rotation != nullptr) *rotation = m;
  return true;
}

// Unlike the const bone query, this one brings an invalid pose up to date itself, so it can change
// the instance.
bool Kovan_Animation_HierarchyInstance::GetMarkerTransformByIndex(int32_t index, int32_t slot, Kovan_Vector3* position,
                                                                  Kovan_Matrix33* rotation, bool world) {
  const Kovan_Animation_Hierarchy* hierarchy = GetHierarchy(slot);
  if (hierarchy == nullptr || index < 0 || index >= static_cast<int32_t>(hierarchy->Skeleton().m_axMarkers.size())) {
    return false;
  }
  Kovan_Animation_Pose& pose = m_pxRoot->Pose();
  if ((pose.GetFlags() & kKovanPoseValid) == 0 && m_apxSlots[0] != nullptr) {
    // A stamp of 0 is taken as not yet advanced; a forced step of zero time prepares the tree
    // before its bones are evaluated.
    if (m_uAdvanceStamp == 0) Advance(0.0f, true);
    EvaluatePose(0, m_apxSlots[0]->GetBoneCount() - 1);
    // The flags are set by hand after the evaluation: the pose now holds parent-relative
    // transforms, and a leftover world flag would make the loop below stop after one bone.
    pose.SetFlag(kKovanPoseValid, true);
    pose.SetFlag(kKovanPoseWorldSpace, false);
  }
  const Kovan_Animation_Marker& marker = hierarchy->Skeleton().m_axMarkers[static_cast<size_t>(index)];
  Kovan_Vector3 p = marker.m_xPosition;
  Kovan_Quaternion q = Kovan_Quaternion::FromMatrix33(marker.m_xRotation);
  const bool worldPose = (pose.GetFlags() & kKovanPoseWorldSpace) != 0;
  // A marker without a bone, or on a bone past the pose, keeps its stored transform, which is then
  // treated as model space even if the pose is in world space. The conversions below test onBone
  // for that reason.
  const bool onBone = marker.m_iBone != -1 && marker.m_iBone < pose.GetBoneCount();
  if (onBone) {
    // In a world-space pose the bone already includes its parents, so one step is enough;
    // otherwise the walk follows the parents of the marker's own hierarchy up to the root.
    for (int32_t b = marker.m_iBone; b >= 0; b = worldPose ? -1 : hierarchy->GetParent(b)) {
      const Kovan_Transform& t = pose.Bone(b);
      p = t.position + t.rotation.RotateVector(p);
      q = t.rotation.Multiply(q);
    }
  }
  if (world && (!worldPose || !onBone)) {
    p = m_xOrientation.RotateVector(p) + m_xPosition;
    q = m_xOrientation.Multiply(q);
  } else if (!world && worldPose && onBone) {
    p = m_xOrientation.Conjugate().RotateVector(p - m_xPosition);
    q = m_xOrientation.Conjugate().Multiply(q);
  }
  if (position != nullptr) *position = p;
  if (rotation != nullptr) *rotation = q.ToMatrix33();
  return true;
}

// With tag -1 the instance's own slots are searched first, in slot order, and then the
// attachments. Any other tag skips the slots and considers just the attachments that carry it. The
// first usable match wins, so duplicate names resolve by slot and list order.
bool Kovan_Animation_HierarchyInstance::GetMarkerTransform(uint32_t nameHash, Kovan_Vector3* position,
                                                           Kovan_Matrix33* rotation, bool world, int32_t tag) {
  if (m_apxSlots[0] == nullptr) return false;
  for (int32_t slot = 0; tag == -1 && slot < kKovanHierarchySlots; ++slot) {
    const Kovan_Animation_Hierarchy* hierarchy = m_apxSlots[static_cast<size_t>(slot)];
    if (hierarchy == nullptr) continue;
    const std::vector<Kovan_Animation_Marker>& markers = hierarchy->Skeleton().m_axMarkers;
    for (size_t i = 0; i < markers.size(); ++i) {
      if (markers[i].m_uNameHash == nameHash) {
        return GetMarkerTransformByIndex(static_cast<int32_t>(i), slot, position, rotation, world);
      }
    }
  }
  for (Kovan_Animation_Attachment* a = m_pxAttachments; a != nullptr; a = a->m_pxNext) {
    Kovan_Animation_HierarchyInstance* held = a->GetHeldInstance();
    if (held == nullptr || (tag != -1 && a->GetTag() != tag)) continue;
    Kovan_Vector3 markerPosition;
    Kovan_Matrix33 markerRotation;
    Kovan_Vector3 at;
    Kovan_Matrix33 turn;
    // The held instance is asked for its own model space, because its placement here comes from
    // the attachment. If either query fails, the search goes on with the next attachment.
    if (!held->GetMarkerTransform(nameHash, &markerPosition, &markerRotation, false) ||
        !a->GetModelTransform(&at, &turn)) {
      continue;
    }
    // Marker to attachment to this instance's model space: an unturned attachment at (1, 0, 0)
    // with a marker at (0, 0, 2) gives (1, 0, 2). The world step follows once, after this.
    Kovan_Vector3 p = at + turn.MultiplyVector(markerPosition);
    Kovan_Matrix33 m = turn.Multiply(markerRotation);
    if (world) {
      p = m_xOrientation.RotateVector(p) + m_xPosition;
      m = m_xOrientation.ToMatrix33().Multiply(m);
    }
    if (position != nullptr) *position = p;
    if (rotation != nullptr) *rotation = m;
    return true;
  }
  return false;
}

bool Kovan_Animation_HierarchyInstance::GetMarkerTransformByName(const char* name, Kovan_Vector3* position,
                                                                 Kovan_Matrix33* rotation, bool world, int32_t tag) {
  return name != nullptr && GetMarkerTransform(Kovan_Hash_NameNoCase(name), position, rotation, world, tag);
}

// Looks names up without touching the pose, in the slots and then recursively in held instances.
bool Kovan_Animation_HierarchyInstance::HasMarker(uint32_t nameHash) const {
  for (const Kovan_Animation_Hierarchy* hierarchy : m_apxSlots) {
    if (hierarchy != nullptr && hierarchy->FindMarker(nameHash) != nullptr) return true;
  }
  for (const Kovan_Animation_Attachment* a = m_pxAttachments; a != nullptr; a = a->m_pxNext) {
    const Kovan_Animation_HierarchyInstance* held = a->GetHeldInstance();
    // The comparison with this stops endless recursion when an attachment holds the instance
    // itself.
    if (held != nullptr && held != this && held->HasMarker(nameHash)) return true;
  }
  return false;
}

bool Kovan_Animation_HierarchyInstance::HasMarkerByName(const char* name) const {
  return name != nullptr && HasMarker(Kovan_Hash_NameNoCase(name));
}

// Gives bone 0 as stored, in whichever space the pose is in; position must not be null.
bool Kovan_Animation_HierarchyInstance::GetPoseRootPosition(Kovan_Vector3* position) const {
  const Kovan_Animation_Pose& pose = m_pxRoot->Pose();
  if ((pose.GetFlags() & kKovanPoseValid) == 0 || pose.GetBoneCount() == 0) return false;
  *position = pose.Bone(0).position;
  return true;
}

// The point is in world space. Returns -1 without a skeleton or with an empty pose. Every
// candidate walks its own parent chain, so the cost grows with the depth of the skeleton.
int32_t Kovan_Animation_HierarchyInstance::FindNearestBone(const Kovan_Vector3& point) const {
  const Kovan_Animation_Pose& pose = m_pxRoot->Pose();
  if (m_apxSlots[0] == nullptr || pose.GetBoneCount() == 0) return -1;
  const int32_t count = std::min(m_apxSlots[0]->GetBoneCount(), pose.GetBoneCount());
  int32_t nearest = -1;
  float best = FLT_MAX;
  for (int32_t bone = 0; bone < count; ++bone) {
    Kovan_Vector3 p = ModelTransform(bone).position;
    if ((pose.GetFlags() & kKovanPoseWorldSpace) == 0) p = m_xOrientation.RotateVector(p) + m_xPosition;
    // Squared lengths order the same as lengths and save the root. The strict comparison keeps the
    // lower index on a tie: squared distances 4, 1, 1 give bone 1.
    const float d = (p - point).LengthSquared();
    if (d < best) {
      best = d;
      nearest = bone;
    }
  }
  return nearest;
}

// Takes a placement in model space and gives the offset that, applied after the bone's transform,
// leads back to it. With the bone at (0, 1, 0) under a half turn about Z, the position (0, 3, 0)
// differs by (0, 2, 0) and becomes the offset (0, -2, 0). Both outputs are required, and neither
// is written on false.
bool Kovan_Animation_HierarchyInstance::ToBoneSpace(const Kovan_Vector3& position, const Kovan_Quaternion& rotation,
                                                    int32_t bone, Kovan_Vector3* offsetPosition,
                                                    Kovan_Quaternion* offsetRotation) const {
  if (!PoseUsable() || bone < 0 || bone >= m_apxSlots[0]->GetBoneCount() ||
      bone >= m_pxRoot->Pose().GetBoneCount()) {
    return false;
  }
  Kovan_Transform t = ModelTransform(bone);
  // The input is in model space, so a world-space bone has to be brought there before the two are
  // compared.
  if ((m_pxRoot->Pose().GetFlags() & kKovanPoseWorldSpace) != 0) {
    t.position = m_xOrientation.Conjugate().RotateVector(t.position - m_xPosition);
    t.rotation = m_xOrientation.Conjugate().Multiply(t.rotation);
  }
  const Kovan_Quaternion inverse = t.rotation.Conjugate();
  *offsetRotation = inverse.Multiply(rotation);
  *offsetPosition = inverse.RotateVector(position - t.position);
  return true;
}

const Kovan_Bounds* Kovan_Animation_HierarchyInstance::GetBoneBox(int32_t bone) const {
  const Kovan_Animation_Hierarchy* hierarchy = m_apxSlots[0];
  if (hierarchy == nullptr || bone < 0 || bone >= hierarchy->GetBoneCount()) return nullptr;
  // Once merged boxes exist they replace those of slot 0, and the array must then have an entry
  // for each bone of the skeleton. A merged box with no extent along X counts as absent.
  if (m_axMergedBoxes.empty()) return SlotBoneBox(*hierarchy, bone);
  const Kovan_Bounds& merged = m_axMergedBoxes[static_cast<size_t>(bone)];
  return merged.maxX > merged.minX ? &merged : nullptr;
}

const Kovan_Bounds* Kovan_Animation_HierarchyInstance::GetMergedBoneBox(int32_t bone) const {
  const Kovan_Animation_Hierarchy* hierarchy = m_apxSlots[0];
  if (hierarchy == nullptr || bone < 0 || bone >= hierarchy->GetBoneCount()) return nullptr;
  if (m_iBoundSlots == 1) return ValidBoneBox(*hierarchy, bone);
  // One box answers every call: read it before the next.
  static Kovan_Bounds merged;
  // The static still holds the previous call's box, which Merge would otherwise extend.
  merged = Kovan_Bounds{};
  for (const Kovan_Animation_Hierarchy* slot : m_apxSlots) {
    const Kovan_Bounds* box = slot != nullptr ? ValidBoneBox(*slot, bone) : nullptr;
    if (box != nullptr) merged.Merge(*box);
  }
  return merged.maxX > merged.minX ? &merged : nullptr;
}

// Does its work once per advance stamp, except that stamp 0 never counts as done. Without a
// skeleton or with the root disabled, the previous bounds stay.
void Kovan_Animation_HierarchyInstance::UpdatePartBounds() {
  const Kovan_Animation_Hierarchy* skeleton = m_apxSlots[0];
  if (skeleton == nullptr || !m_pxRoot->IsEnabled() || (m_uRootStamp == m_uAdvanceStamp && m_uAdvanceStamp != 0)) {
    return;
  }
  m_uRootStamp = m_uAdvanceStamp;
  Kovan_Animation_Pose& pose = m_pxRoot->Pose();
  // The offset below needs bone 0, so that bone alone is evaluated if the pose does not have it
  // yet.
  if (pose.GetBoneCount() == 0 || !pose.IsWritten(0)) m_pxRoot->EvaluateBones(*skeleton, 0, 0, 1.0f, false, nullptr);
  const Kovan_Vector3 bindRoot = skeleton->GetBoneCount() > 0 ? skeleton->GetBindTransform(0).position : Kovan_Vector3{};
  // Moves the slots' boxes by how far the root has left its bind position: bind height 1 and posed
  // height 0.4 turn a Y range of 0 to 2 into -0.6 to 1.4.
  const Kovan_Vector3 offset = pose.GetBoneCount() > 0 ? pose.Bone(0).position - bindRoot : Kovan_Vector3{};
  m_xPartBounds = Kovan_Bounds{};
  // Stops at the first empty slot, so bounded slots must be filled without gaps.
  for (int32_t slot = 0; slot < m_iBoundSlots && m_apxSlots[static_cast<size_t>(slot)] != nullptr; ++slot) {
    const Kovan_Bounds& part = m_apxSlots[static_cast<size_t>(slot)]->m_xBounds;
    m_xPartBounds.Merge({part.minX + offset.x, part.maxX + offset.x, part.minY + offset.y, part.maxY + offset.y,
                         part.minZ + offset.z, part.maxZ + offset.z});
  }
  m_pxRoot->EvaluateRoot(&m_xPartBounds, *skeleton, 1.0f, false, false, nullptr);
}

float Kovan_Animation_HierarchyInstance::ComputeBoundingSphere(const Kovan_Vector3& position,
                                                               const Kovan_Matrix33& orientation) {
  if (m_uAdvanceStamp == 0) Advance(0.0f, true);
  UpdatePartBounds();
  m_fRadius = m_xPartBounds.GetRadius();
  m_xSphereCentre = position + orientation.MultiplyVector(m_xPartBounds.Centre());
  // Takes over the shadow radius gathered by GrowShadowRadius before the next line resets it; the
  // order matters. Gathered 5 with an own radius of 2 gives visibility 5 and leaves the shadow
  // radius at 2. A negative value means none was gathered.
  m_fVisibilityRadius = m_fShadowRadius >= 0.0f ? m_fShadowRadius : m_fRadius;
  m_fPartRadius = m_fShadowRadius = m_fRadius;
  for (Kovan_Animation_Attachment* a = m_pxAttachments; a != nullptr; a = a->m_pxNext) {
    // Attachments receive the centre and both radii by address, so each one works on what those
    // before it left.
    a->GrowBounds(&m_xSphereCentre, &m_fRadius, &m_fVisibilityRadius);
  }
  return m_fVisibilityRadius;
}

void Kovan_Animation_HierarchyInstance::UpdateBoneSphere(const Kovan_Vector3& position,
                                                         const Kovan_Matrix33& orientation) {
  const Kovan_Animation_Hierarchy* skeleton = m_apxSlots[0];
  if (m_uBoneSphereStamp == m_uAdvanceStamp) return;
  // Stamped before the flag test, so switching the bone sphere on takes effect at the next
  // advance, not within the current one.
  m_uBoneSphereStamp = m_uAdvanceStamp;
  if ((m_uFlags & kKovanInstanceBoneSphere) == 0 || skeleton == nullptr || skeleton->m_axBoneBoxes.empty()) return;
  // Has to come before the loop, which reads the bone placements this call computes.
  Kovan_Animation_ComputeWorldBones(*skeleton, GetPose(), position, orientation);
  Kovan_Bounds world;
  for (int32_t bone = 0; bone < skeleton->GetBoneCount(); ++bone) {
    const Kovan_Bounds* box = GetBoneBox(bone);
    if (box == nullptr) continue;
    Kovan_Bounds turned;
    turned.SetRotated(*box, Kovan_Animation_WorldBoneRotation(bone), false);
    const Kovan_Vector3& at = Kovan_Animation_WorldBonePosition(bone);
    world.Merge({turned.minX + at.x, turned.maxX + at.x, turned.minY + at.y, turned.maxY + at.y,
                 turned.minZ + at.z, turned.maxZ + at.z});
  }
  Kovan_Vector3 centre;
  if (world.maxX >= world.minX) {
    m_fPartRadius = world.GetRadius();
    centre = world.Centre();
  } else {
    UpdatePartBounds();
    m_fPartRadius = m_xPartBounds.GetRadius();
    centre = position + orientation.MultiplyVector(m_xPartBounds.Centre());
  }
  for (Kovan_Animation_Attachment* a = m_pxAttachments; a != nullptr; a = a->m_pxNext) {
    a->GrowBoneSphere(&centre, &m_fPartRadius);
  }
  // The radius was measured about centre but is kept for use about m_xSphereCentre; adding the
  // distance between them keeps the sphere enclosing: 1.5 with centres 0.5 apart gives 2.
  m_fPartRadius += (centre - m_xSphereCentre).Length();
}

Kovan_Bounds Kovan_Animation_HierarchyInstance::GetBounds(const Kovan_Vector3& position,
                                                          const Kovan_Matrix33& orientation, bool force) {
  // Without force, a sphere computed earlier is reused and the position and orientation passed in
  // are ignored.
  if (force || m_fRadius < 0.0f) ComputeBoundingSphere(position, orientation);
  // A negative radius would swap minimum and maximum; at 0 the box shrinks to the centre point.
  const float r = m_fRadius > 0.0f ? m_fRadius : 0.0f;
  const Kovan_Vector3& c = m_xSphereCentre;
  return {c.x - r, c.x + r, c.y - r, c.y + r, c.z - r, c.z + r};
}

void Kovan_Animation_HierarchyInstance::SetAlpha(float alpha, bool propagate) {
  m_fAlpha = alpha;
  // propagate sits in the loop condition, so false leaves the attachments as they are.
  for (Kovan_Animation_Attachment* a = m_pxAttachments; propagate && a != nullptr; a = a->m_pxNext) {
    a->SetAlpha(alpha, propagate);
  }
}

void Kovan_Animation_HierarchyInstance::SetColour(float r, float g, float b, bool propagate) {
  m_afColour[0] = r;
  m_afColour[1] = g;
  m_afColour[2] = b;
  for (Kovan_Animation_Attachment* a = m_pxAttachments; propagate && a != nullptr; a = a->m_pxNext) {
    a->SetColour(r, g, b, propagate);
  }
}
