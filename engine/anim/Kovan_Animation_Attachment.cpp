/*
 * Fixes objects, among them whole hierarchy instances, to a marker or bone of an owning instance
 * and keeps their placement in step with its pose. Attaching links the object to the owner;
 * PlaceFromPose then stores a placement stamped with the owner's pose stamp, and the transform
 * getters refresh a stale one before converting it to world or model space. Instance attachments
 * forward updates, placing and shadows to the instance they hold and maintain its parent pointer.
 * Held content is deleted through either of two ownership marks, a flag read by Release or a
 * member read by the destructor.
 */
#include "engine/anim/Kovan_Animation_Attachment.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/Kovan_Hash.h"

// Takes the first marker with this name hash, searching the instance's own skeleton slots in order
// and then the instances held by its attachments. A false result with deleteWhenDetached set can
// mean that this object has been deleted, so the caller must not touch it afterwards.
bool Kovan_Animation_Attachment::AttachTo(Kovan_Animation_HierarchyInstance* instance, uint32_t markerHash,
                                          bool deleteWhenDetached) {
  // An attachment that is already linked is refused here, before the deletion at the end, and so
  // survives the call.
  if (m_pxOwner != nullptr || instance == nullptr) return false;
  for (int32_t slot = 0; slot < kKovanHierarchySlots; ++slot) {
    const Kovan_Animation_Hierarchy* hierarchy = instance->GetHierarchy(slot);
    if (hierarchy == nullptr) continue;
    const std::vector<Kovan_Animation_Marker>& markers = hierarchy->Skeleton().m_axMarkers;
    for (size_t i = 0; i < markers.size(); ++i) {
      if (markers[i].m_uNameHash != markerHash) continue;
      m_iMarker = static_cast<int32_t>(i);
      m_iSlot = slot;
      instance->LinkAttachment(this);
      m_uFlags = deleteWhenDetached ? m_uFlags | kKovanAttachDeleteWhenDetached : m_uFlags & ~kKovanAttachDeleteWhenDetached;
      MarkDirty();
      return true;
    }
  }
  for (Kovan_Animation_Attachment* a = instance->GetFirstAttachment(); a != nullptr; a = a->m_pxNext) {
    Kovan_Animation_HierarchyInstance* held = a->GetHeldInstance();
    // The nested search passes false for deletion, because a miss in one held instance must not
    // destroy this object while others remain to be searched. The caller's wish is set as a flag
    // only after a match.
    if (held == nullptr || held == instance || !AttachTo(held, markerHash, false)) continue;
    if (deleteWhenDetached) m_uFlags |= kKovanAttachDeleteWhenDetached;
    return true;
  }
  // What the attachment owns goes with it: the caller handed it over.
  if (deleteWhenDetached) {
    Release();
    delete this;
  }
  return false;
}

bool Kovan_Animation_Attachment::AttachToByName(Kovan_Animation_HierarchyInstance* instance, const char* markerName,
                                                bool deleteWhenDetached) {
  return AttachTo(instance, Kovan_Hash_NameNoCase(markerName), deleteWhenDetached);
}

// The object may delete itself here, so nothing may use it after the call unless the caller knows
// that the flag is clear. An attachment without an owner, or one the owner fails to unlink, is
// left as it is.
void Kovan_Animation_Attachment::Detach() {
  if (m_pxOwner == nullptr || !m_pxOwner->UnlinkAttachment(this)) return;
  if ((m_uFlags & kKovanAttachDeleteWhenDetached) != 0) delete this;
}

// Passing false does not cancel a deletion asked for earlier; the flag is only ever added here.
void Kovan_Animation_Attachment::Remove(bool deleteIt) {
  if (deleteIt) m_uFlags |= kKovanAttachDeleteWhenDetached;
  Detach();
}

// Returns -1 when there is no owner, no skeleton in the slot or no such marker in it. The index is
// checked against the current skeleton on each call, since it was found in whichever one was bound
// at attach time.
int32_t Kovan_Animation_Attachment::GetBone() const {
  const Kovan_Animation_Hierarchy* hierarchy = m_pxOwner != nullptr ? m_pxOwner->GetHierarchy(m_iSlot) : nullptr;
  if (hierarchy == nullptr || m_iMarker < 0 ||
      static_cast<size_t>(m_iMarker) >= hierarchy->Skeleton().m_axMarkers.size()) {
    return -1;
  }
  return hierarchy->Skeleton().m_axMarkers[static_cast<size_t>(m_iMarker)].m_iBone;
}

void Kovan_Animation_Attachment::SetLocalOffset(const Kovan_Vector3& position, const Kovan_Quaternion& rotation) {
  m_xOffsetPosition = position;
  m_xOffsetRotation = rotation;
  m_uFlags |= kKovanAttachLocalOffset;
  MarkDirty();
}

void Kovan_Animation_Attachment::ClearLocalOffset() {
  m_uFlags &= ~kKovanAttachLocalOffset;
  MarkDirty();
}

// The override is written into the placement itself, and the flag keeps SetPlacement from
// overwriting it. Clearing the flag leaves the old value in place until the next placement, which
// is why the clear methods mark the attachment dirty.
void Kovan_Animation_Attachment::SetRotationOverride(const Kovan_Quaternion& rotation) {
  m_xPlacementRotation = rotation;
  m_uFlags |= kKovanAttachRotationOverride;
  MarkDirty();
}

void Kovan_Animation_Attachment::SetRotationOverride(const Kovan_Matrix33& rotation) {
  SetRotationOverride(Kovan_Quaternion::FromMatrix33(rotation));
}

void Kovan_Animation_Attachment::SetPositionOverride(const Kovan_Vector3& position) {
  m_xPlacementPosition = position;
  m_uFlags |= kKovanAttachPositionOverride;
  MarkDirty();
}

void Kovan_Animation_Attachment::ClearRotationOverride() {
  m_uFlags &= ~kKovanAttachRotationOverride;
  MarkDirty();
}

void Kovan_Animation_Attachment::ClearPositionOverride() {
  m_uFlags &= ~kKovanAttachPositionOverride;
  MarkDirty();
}

// The placement is current only while its stamp equals the owner's pose stamp; without an owner it
// counts as dirty.
bool Kovan_Animation_Attachment::IsDirty() const {
  return m_pxOwner == nullptr || m_iPoseStamp != static_cast<int32_t>(m_pxOwner->GetPoseStamp());
}

// Stores a placement and marks it as matching the owner's present pose. A part under an override
// keeps its value, and the world flag records which space the stored values are in for the
// transform getters.
void Kovan_Animation_Attachment::SetPlacement(const Kovan_Vector3& position, const Kovan_Quaternion& rotation,
                                              bool world) {
  if ((m_uFlags & kKovanAttachPositionOverride) == 0) m_xPlacementPosition = position;
  if ((m_uFlags & kKovanAttachRotationOverride) == 0) m_xPlacementRotation = rotation;
  m_iPoseStamp = m_pxOwner != nullptr ? static_cast<int32_t>(m_pxOwner->GetPoseStamp()) : kKovanAttachmentDirty;
  m_uFlags = world ? m_uFlags | kKovanAttachWorldPlacement : m_uFlags & ~kKovanAttachWorldPlacement;
}

// Composes bone, marker and local offset, in that order. With a bone at (0,1,0) whose rotation
// turns x into y, a marker at (1,0,0) lands at (0,2,0). Returns false and leaves the placement
// alone if the marker index does not fit this skeleton.
bool Kovan_Animation_Attachment::PlaceFromPose(const Kovan_Transform* bones, const Kovan_Animation_Hierarchy& hierarchy,
                                               bool world) {
  const std::vector<Kovan_Animation_Marker>& markers = hierarchy.Skeleton().m_axMarkers;
  if (m_iMarker < 0 || static_cast<size_t>(m_iMarker) >= markers.size()) return false;
  const Kovan_Animation_Marker& marker = markers[static_cast<size_t>(m_iMarker)];
  const bool onBone = marker.m_iBone >= 0 && marker.m_iBone < hierarchy.GetBoneCount();
  Kovan_Vector3 p = marker.m_xPosition;
  // Starts from the stored rotation so that, under a rotation override, the local offset below is
  // still turned by the override.
  Kovan_Quaternion q = m_xPlacementRotation;
  if (onBone) {
    const Kovan_Transform& bone = bones[marker.m_iBone];
    p = bone.position + bone.rotation.RotateVector(p);
  } else {
    // Without a bone the marker position is used as it stands, relative to the model, so the
    // result must not be flagged as world space even if the pose is.
    world = false;
  }
  if ((m_uFlags & kKovanAttachRotationOverride) == 0) {
    q = Kovan_Quaternion::FromMatrix33(marker.m_xRotation);
    if (onBone) q = bones[marker.m_iBone].rotation.Multiply(q);
  }
  if ((m_uFlags & kKovanAttachLocalOffset) != 0) {
    // The offset position is turned by the rotation as it was before the offset rotation is
    // applied; swapping these two lines would move the object.
    p = p + q.RotateVector(m_xOffsetPosition);
    q = q.Multiply(m_xOffsetRotation);
  }
  SetPlacement(p, q, world);
  return true;
}

// Brings a stale placement up to date through the owner, then compares again, because the owner's
// pass may leave this attachment without a new stamp, for example when its marker index no longer
// fits. The getters then report failure.
bool Kovan_Animation_Attachment::Current() {
  if (m_pxOwner == nullptr) return false;
  const int32_t stamp = static_cast<int32_t>(m_pxOwner->GetPoseStamp());
  if (m_iPoseStamp != stamp) m_pxOwner->PlaceAttachmentsFromPose();
  return m_iPoseStamp == stamp;
}

// Placements in model space go through the owner's position and orientation, those already in
// world space are returned unchanged. With an unrotated owner at (10,0,0), a stored (1,0,0) gives
// (11,0,0) in model space and stays (1,0,0) when flagged as world. Either output may be null.
bool Kovan_Animation_Attachment::GetWorldTransform(Kovan_Vector3* position, Kovan_Matrix33* rotation) {
  if (!Current()) return false;
  const bool worldPosition = (m_uFlags & (kKovanAttachPositionOverride | kKovanAttachWorldPlacement)) != 0;
  const bool worldRotation =
      (m_uFlags & (kKovanAttachRotationOverride | kKovanAttachPositionOverride | kKovanAttachWorldPlacement)) != 0;
  const Kovan_Quaternion& orientation = m_pxOwner->m_xOrientation;
  if (position != nullptr) {
    *position = worldPosition ? m_xPlacementPosition
                              : m_pxOwner->m_xPosition + orientation.RotateVector(m_xPlacementPosition);
  }
  if (rotation != nullptr) {
    *rotation = (worldRotation ? m_xPlacementRotation : orientation.Multiply(m_xPlacementRotation)).ToMatrix33();
  }
  return true;
}

bool Kovan_Animation_Attachment::GetModelTransform(Kovan_Vector3* position, Kovan_Matrix33* rotation) {
  if (!Current()) return false;
  const bool worldPosition = (m_uFlags & (kKovanAttachPositionOverride | kKovanAttachWorldPlacement)) != 0;
  const bool worldRotation =
      (m_uFlags & (kKovanAttachRotationOverride | kKovanAttachPositionOverride | kKovanAttachWorldPlacement)) != 0;
  // The conjugate undoes the owner's rotation as long as the orientation is a unit quaternion. A
  // world position of (11,0,0) under an unrotated owner at (10,0,0) comes back as (1,0,0).
  const Kovan_Quaternion inverse = m_pxOwner->m_xOrientation.Conjugate();
  if (position != nullptr) {
    *position = worldPosition ? inverse.RotateVector(m_xPlacementPosition - m_pxOwner->m_xPosition)
                              : m_xPlacementPosition;
  }
  if (rotation != nullptr) {
    *rotation = (worldRotation ? inverse.Multiply(m_xPlacementRotation) : m_xPlacementRotation).ToMatrix33();
  }
  return true;
}

// Does nothing when no current placement can be had, so an attachment without an owner is not
// placed; the two shadow methods follow the same rule.
void Kovan_Animation_Attachment::PlaceWithFlags(uint32_t updateFlags) {
  Kovan_Vector3 position;
  Kovan_Matrix33 rotation;
  if (!GetWorldTransform(&position, &rotation)) return;
  Place(position, rotation, AdjustFlags(updateFlags));
}

void Kovan_Animation_Attachment::RequestShadowsWithFlags(uint32_t updateFlags) {
  Kovan_Vector3 position;
  Kovan_Matrix33 rotation;
  if (GetWorldTransform(&position, &rotation)) RequestShadows(position, rotation, AdjustFlags(updateFlags));
}

void Kovan_Animation_Attachment::RenderShadowWithFlags(Kovan_ShadowCasterContext* context, uint32_t updateFlags) {
  Kovan_Vector3 position;
  Kovan_Matrix33 rotation;
  if (GetWorldTransform(&position, &rotation)) RenderShadow(context, position, rotation, AdjustFlags(updateFlags));
}

// Adds the held instance's root transform on top of the placement, so it must run once after each
// fresh placement, or the root would be added again. A part under an override stays fixed.
void Kovan_Animation_Attachment::FollowHeldRoot(Kovan_Animation_HierarchyInstance& held) {
  held.UpdatePartBounds();
  Kovan_Vector3 position;
  Kovan_Quaternion rotation;
  if (!held.Root().GetRootTransform(&position, &rotation)) return;
  if ((m_uFlags & kKovanAttachPositionOverride) == 0) {
    // The position step needs the rotation from before the root is multiplied in, so it comes
    // first. From (5,0,0) with a rotation turning x into y, a root at (2,0,0) gives (5,2,0).
    m_xPlacementPosition = m_xPlacementPosition + m_xPlacementRotation.RotateVector(position);
  }
  if ((m_uFlags & kKovanAttachRotationOverride) == 0) m_xPlacementRotation = m_xPlacementRotation.Multiply(rotation);
}

Kovan_Animation_InstanceAttachment::Kovan_Animation_InstanceAttachment(Kovan_Animation_HierarchyInstance* held,
                                                                       bool owned)
    : m_pxHeld(held) {
  m_uFlags = kKovanAttachRayTestable | (owned ? kKovanAttachOwnsContent : 0u);
}

// Deletes the held instance only under m_bOwnedByAttachment; content marked by
// kKovanAttachOwnsContent is left to Release. Release nulls the pointer, so the two cannot delete
// the same instance twice.
Kovan_Animation_InstanceAttachment::~Kovan_Animation_InstanceAttachment() {
  if (m_bOwnedByAttachment && m_pxHeld != nullptr) {
    m_pxHeld->m_pxParent = nullptr;
    delete m_pxHeld;
  }
}

bool Kovan_Animation_InstanceAttachment::AttachTo(Kovan_Animation_HierarchyInstance* instance, uint32_t markerHash,
                                                  bool deleteWhenDetached) {
  Kovan_Animation_HierarchyInstance* held = m_pxHeld;
  // On failure the base may have deleted this object, so no member is read on that path.
  if (!Kovan_Animation_Attachment::AttachTo(instance, markerHash, deleteWhenDetached)) return false;
  // The parent is m_pxOwner and not the argument, because the search may have settled on an
  // instance held further down.
  if (held != nullptr) held->m_pxParent = m_pxOwner;
  return true;
}

void Kovan_Animation_InstanceAttachment::Detach() {
  // The parent link is cleared first, since the base call may delete this object.
  if (m_pxHeld != nullptr) m_pxHeld->m_pxParent = nullptr;
  Kovan_Animation_Attachment::Detach();
}

void Kovan_Animation_InstanceAttachment::Update(float dt, bool forced) {
  // A pending step of 0 or more replaces dt for one update and is then reset to -1, meaning none.
  // With 0.5 pending and a dt of 0.016, the held instance advances by 0.5 once; a pending 0
  // advances it by nothing.
  if (m_fPendingStep >= 0.0f) {
    dt = m_fPendingStep;
    m_fPendingStep = -1.0f;
  }
  if (m_pxHeld != nullptr) m_pxHeld->Advance(dt, forced);
}

void Kovan_Animation_InstanceAttachment::Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                                               uint32_t flags) {
  if (m_pxHeld != nullptr) m_pxHeld->PlaceAt(position, orientation, flags);
}

// Shadow work goes through an optional table of function pointers. The table and each entry are
// tested apart, so without them the request is silently skipped.
void Kovan_Animation_RequestHeldShadows(Kovan_Animation_HierarchyInstance* held, uint32_t flags) {
  const Kovan_Anim_PresentationLink* link = Kovan_Animation_GetPresentationLink();
  if (held != nullptr && link != nullptr && link->RequestShadows != nullptr) link->RequestShadows(*held, flags);
}

void Kovan_Animation_RenderHeldShadow(Kovan_Animation_HierarchyInstance* held, Kovan_ShadowCasterContext* context,
                                      const Kovan_Vector3& position, const Kovan_Matrix33& orientation, uint32_t flags) {
  const Kovan_Anim_PresentationLink* link = Kovan_Animation_GetPresentationLink();
  if (held != nullptr && link != nullptr && link->RenderShadow != nullptr) {
    link->RenderShadow(*held, context, position, orientation, flags);
  }
}

void Kovan_Animation_InstanceAttachment::RenderShadow(Kovan_ShadowCasterContext* context, const Kovan_Vector3& position,
                                                      const Kovan_Matrix33& orientation, uint32_t flags) {
  Kovan_Animation_RenderHeldShadow(m_pxHeld, context, position, orientation, flags);
}

void Kovan_Animation_InstanceAttachment::RequestShadows(const Kovan_Vector3&, const Kovan_Matrix33&, uint32_t flags) {
  Kovan_Animation_RequestHeldShadows(m_pxHeld, flags);
}

void Kovan_Animation_InstanceBoneAttachment::RenderShadow(Kovan_ShadowCasterContext* context,
                                                          const Kovan_Vector3& position,
                                                          const Kovan_Matrix33& orientation, uint32_t flags) {
  Kovan_Animation_RenderHeldShadow(m_pxHeld, context, position, orientation, flags);
}

void Kovan_Animation_InstanceBoneAttachment::RequestShadows(const Kovan_Vector3&, const Kovan_Matrix33&,
                                                            uint32_t flags) {
  Kovan_Animation_RequestHeldShadows(m_pxHeld, flags);
}

// The option goes to the attachments of the held instance, not to that instance itself.
void Kovan_Animation_InstanceAttachment::SetOption(bool on) {
  if (m_pxHeld == nullptr) return;
  for (Kovan_Animation_Attachment* a = m_pxHeld->GetFirstAttachment(); a != nullptr; a = a->m_pxNext) a->SetOption(on);
}

bool Kovan_Animation_InstanceAttachment::RayCast(const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                                                 const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) {
  return m_pxHeld != nullptr && m_pxHeld->RayCast(position, orientation, ray, result);
}

// The root is followed only after a successful base placement, because FollowHeldRoot builds on
// the values just stored. The result is false even when the placement worked, so it does not
// report success.
bool Kovan_Animation_InstanceAttachment::PlaceFromPose(const Kovan_Transform* bones,
                                                       const Kovan_Animation_Hierarchy& hierarchy, bool world) {
  if (Kovan_Animation_Attachment::PlaceFromPose(bones, hierarchy, world) && m_bFollowRoot && m_pxHeld != nullptr) {
    FollowHeldRoot(*m_pxHeld);
  }
  return false;
}

// The pointer is nulled and the parent cleared before the deletion, so the attachment no longer
// refers to the instance while it is destroyed, and a second call does nothing.
void Kovan_Animation_InstanceAttachment::Release() {
  if ((m_uFlags & kKovanAttachOwnsContent) == 0 || m_pxHeld == nullptr) return;
  Kovan_Animation_HierarchyInstance* held = m_pxHeld;
  m_pxHeld = nullptr;
  held->m_pxParent = nullptr;
  delete held;
}

// Turning this on moves ownership from Release to the destructor, so only one of them deletes the
// instance. Turning it off does not bring the content flag back.
void Kovan_Animation_InstanceAttachment::SetOwnedByAttachment(bool on) {
  m_bOwnedByAttachment = on;
  if (on) m_uFlags &= ~kKovanAttachOwnsContent;
}

// Copies settings but neither the owner nor the list link, so the copy starts out unattached. The
// stamp is made dirty because the source's stamp refers to its own owner's pose. The ray flag is
// dropped, and a copy that supports rays sets it again.
void Kovan_Animation_Attachment::CopyFieldsFrom(const Kovan_Animation_Attachment& other) {
  m_iMarker = other.m_iMarker;
  m_iSlot = other.m_iSlot;
  m_xOffsetPosition = other.m_xOffsetPosition;
  m_xOffsetRotation = other.m_xOffsetRotation;
  m_iTag = other.m_iTag;
  m_xPlacementPosition = other.m_xPlacementPosition;
  m_xPlacementRotation = other.m_xPlacementRotation;
  m_uFlags = other.m_uFlags & ~kKovanAttachRayTestable;
  m_uAddedUpdateFlags = other.m_uAddedUpdateFlags;
  m_uRemovedUpdateFlags = other.m_uRemovedUpdateFlags;
  m_iPoseStamp = kKovanAttachmentDirty;
}

void Kovan_Animation_InstanceAttachment::CopyInstanceFieldsFrom(const Kovan_Animation_InstanceAttachment& other) {
  CopyFieldsFrom(other);
  m_uFlags |= kKovanAttachRayTestable;
  m_bOwnedByAttachment = true;
  m_bFollowRoot = other.m_bFollowRoot;
  m_fPendingStep = other.m_fPendingStep;
}

// The held instance is copied too, so the clone shares nothing with the source through it.
// CopyInstanceFieldsFrom replaces the constructor's flags and sets m_bOwnedByAttachment, which
// makes the clone's destructor delete its copy.
Kovan_Animation_Attachment* Kovan_Animation_InstanceAttachment::Clone() const {
  auto* held = m_pxHeld != nullptr ? new Kovan_Animation_HierarchyInstance(*m_pxHeld) : nullptr;
  auto* copy = new Kovan_Animation_InstanceAttachment(held, true);
  copy->CopyInstanceFieldsFrom(*this);
  return copy;
}

void Kovan_Animation_InstanceAttachment::SetHeldHierarchy(uint32_t nameHash) {
  if (m_pxHeld != nullptr) m_pxHeld->SetHierarchy(nameHash, 0);
}

uint32_t Kovan_Animation_InstanceAttachment::GetHeldHierarchyHash() const {
  const Kovan_Animation_Hierarchy* bound = m_pxHeld != nullptr ? m_pxHeld->GetHierarchy(0) : nullptr;
  return bound != nullptr ? bound->m_uNameHash : 0;
}

// Binds to a bone of the skeleton in slot 0 at a fixed offset, without a marker. With
// deleteWhenDetached set, a refusal releases the content and deletes this object, so the caller
// must not use it after false.
bool Kovan_Animation_BoneAttachment::AttachAtTransform(Kovan_Animation_HierarchyInstance* instance,
                                                       const Kovan_Vector3& position, const Kovan_Quaternion& rotation,
                                                       int32_t bone, bool deleteWhenDetached) {
  const Kovan_Animation_Hierarchy* skeleton = instance != nullptr ? instance->GetHierarchy(0) : nullptr;
  if (m_pxOwner != nullptr || skeleton == nullptr || bone < 0 || bone >= skeleton->GetBoneCount()) {
    if (deleteWhenDetached) {
      Release();
      delete this;
    }
    return false;
  }
  m_iBone = bone;
  m_xBoneOffsetPosition = position;
  m_xBoneOffsetRotation = rotation;
  instance->LinkAttachment(this);
  m_uFlags = deleteWhenDetached ? m_uFlags | kKovanAttachDeleteWhenDetached : m_uFlags & ~kKovanAttachDeleteWhenDetached;
  MarkDirty();
  return true;
}

bool Kovan_Animation_BoneAttachment::PlaceFromPose(const Kovan_Transform* bones, const Kovan_Animation_Hierarchy&,
                                                   bool world) {
  // Indexes the pose directly and relies on the range check made in AttachAtTransform.
  const Kovan_Transform& bone = bones[m_iBone];
  SetPlacement(bone.position + bone.rotation.RotateVector(m_xBoneOffsetPosition),
               bone.rotation.Multiply(m_xBoneOffsetRotation), world);
  return true;
}

Kovan_Animation_InstanceBoneAttachment::Kovan_Animation_InstanceBoneAttachment(Kovan_Animation_HierarchyInstance* held,
                                                                               bool owned, bool rayTestable)
    : m_pxHeld(held) {
  m_uFlags = (owned ? kKovanAttachOwnsContent : 0u) | (rayTestable ? kKovanAttachRayTestable : 0u);
}

Kovan_Animation_InstanceBoneAttachment::~Kovan_Animation_InstanceBoneAttachment() {
  if (m_bOwnedByAttachment && m_pxHeld != nullptr) {
    m_pxHeld->m_pxParent = nullptr;
    delete m_pxHeld;
  }
}

bool Kovan_Animation_InstanceBoneAttachment::AttachAtTransform(Kovan_Animation_HierarchyInstance* instance,
                                                               const Kovan_Vector3& position,
                                                               const Kovan_Quaternion& rotation, int32_t bone,
                                                               bool deleteWhenDetached) {
  Kovan_Animation_HierarchyInstance* held = m_pxHeld;
  // As with the marker version, a failed base call may have deleted this object, so the method
  // returns without reading a member.
  if (!Kovan_Animation_BoneAttachment::AttachAtTransform(instance, position, rotation, bone, deleteWhenDetached)) {
    return false;
  }
  // No search through held instances takes place here, so the argument itself is the parent.
  if (held != nullptr) held->m_pxParent = instance;
  return true;
}

void Kovan_Animation_InstanceBoneAttachment::Detach() {
  if (m_pxHeld != nullptr) m_pxHeld->m_pxParent = nullptr;
  Kovan_Animation_Attachment::Detach();
}

void Kovan_Animation_InstanceBoneAttachment::Update(float dt, bool forced) {
  if (m_pxHeld != nullptr) m_pxHeld->Advance(dt, forced);
}

void Kovan_Animation_InstanceBoneAttachment::Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                                                   uint32_t flags) {
  if (m_pxHeld != nullptr) m_pxHeld->PlaceAt(position, orientation, flags);
}

bool Kovan_Animation_InstanceBoneAttachment::PlaceFromPose(const Kovan_Transform* bones,
                                                           const Kovan_Animation_Hierarchy& hierarchy, bool world) {
  // The base version stores a placement in every case, so its result needs no test before the root
  // is added on top.
  Kovan_Animation_BoneAttachment::PlaceFromPose(bones, hierarchy, world);
  if (m_pxHeld != nullptr) FollowHeldRoot(*m_pxHeld);
  return false;
}

void Kovan_Animation_InstanceBoneAttachment::Release() {
  if ((m_uFlags & kKovanAttachOwnsContent) == 0 || m_pxHeld == nullptr) return;
  Kovan_Animation_HierarchyInstance* held = m_pxHeld;
  m_pxHeld = nullptr;
  held->m_pxParent = nullptr;
  delete held;
}

namespace {

// Grows and moves the owner's sphere (centre, radius) to hold (c, r); returns the growth
// and, in `distance`, how far c lay from the centre before it moved.
float GrowTowards(Kovan_Vector3* centre, float* radius, const Kovan_Vector3& c, float r, float* distance) {
  const Kovan_Vector3 towards = c - *centre;
  const float squared = towards.LengthSquared();
  // Distances below 0.001 count as 0, which keeps the division by d away from tiny values.
  const float d = squared < 1e-6f ? 0.0f : std::sqrt(squared);
  *distance = d;
  // Written as a negated less-than so that a comparison with a NaN also ends here, with no growth.
  if (!(*radius < d + r)) return 0.0f;
  // Half the missing reach goes into the radius and half into moving the centre. A sphere of
  // radius 1 and another of radius 1 at distance 3 give (3 + 1 - 1) / 2 = 1.5: the radius becomes
  // 2.5 and the centre moves 1.5, spanning -1 to 4.
  const float grow = (d + r - *radius) * 0.5f;
  if (d != 0.0f) *centre = *centre + towards * (grow / d);
  *radius += grow;
  return grow;
}

}  // namespace

void Kovan_Animation_Attachment::GrowBoneSphere(Kovan_Vector3* centre, float* radius) {
  Kovan_Vector3 c;
  float r = 0.0f;
  float d = 0.0f;
  if (GetBoneSphere(&c, &r)) GrowTowards(centre, radius, c, r, &d);
}

// The visibility radius shares the centre with the bounds, so when the centre shifts it grows by
// the same amount and still covers what it did. Continuing with bounds of radius 1 and a sphere of
// radius 1 at distance 3, a visibility radius of 1 first becomes 2.5 and is then raised to 3 + 1 =
// 4.
void Kovan_Animation_Attachment::GrowBounds(Kovan_Vector3* centre, float* radius, float* visibilityRadius) {
  Kovan_Vector3 c;
  float r = 0.0f;
  if (GetBoundsSphere(&c, &r)) {
    float d = 0.0f;
    *visibilityRadius += GrowTowards(centre, radius, c, r, &d);
    *visibilityRadius = std::max(*visibilityRadius, d + r);
  }
  // Measured from the centre after any move above, and it widens only the visibility radius, never
  // the bounds.
  if (GetVisibilitySphere(&c, &r)) *visibilityRadius = std::max(*visibilityRadius, (c - *centre).Length() + r);
}

void Kovan_Animation_InstanceAttachment::SetAlpha(float alpha, bool propagate) {
  if (m_pxHeld != nullptr) m_pxHeld->SetAlpha(alpha, propagate);
}

void Kovan_Animation_InstanceAttachment::SetColour(float r, float g, float b, bool propagate) {
  if (m_pxHeld != nullptr) m_pxHeld->SetColour(r, g, b, propagate);
}

bool Kovan_Animation_InstanceAttachment::GetBoneSphere(Kovan_Vector3* centre, float* radius) {
  // A held model whose sphere was never computed has none to give.
  if (m_pxHeld == nullptr || m_pxHeld->GetPartRadius() < 0.0f) return false;
  *centre = m_pxHeld->GetSphereCentre();
  *radius = m_pxHeld->GetPartRadius();
  return true;
}

// A negative radius means that no sphere is available; the outputs are then left untouched, and
// GrowBounds skips the held instance.
bool Kovan_Animation_InstanceAttachment::GetBoundsSphere(Kovan_Vector3* centre, float* radius) {
  if (m_pxHeld == nullptr || m_pxHeld->GetRadius() < 0.0f) return false;
  *centre = m_pxHeld->GetSphereCentre();
  *radius = m_pxHeld->GetRadius();
  return true;
}
