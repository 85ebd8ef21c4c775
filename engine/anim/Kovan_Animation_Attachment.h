#pragma once
// Attachments: things that follow a marker or a bone of an animated instance, a held
// weapon or prop model first of all. The owner keeps them in a list (newest first),
// updates them as it advances, places them as it is placed, and re-binds their markers
// by name when it changes skeletons. Attachments are heap objects: one marked
// delete-when-detached deletes itself when it leaves its owner's list.

#include <cstdint>

#include "engine/core/math/Kovan_Quaternion.h"

class Kovan_Animation_Hierarchy;
class Kovan_Animation_HierarchyInstance;
struct Kovan_Collision_Ray;
struct Kovan_Collision_RayResult;
// The shadow pass's handle on the buffer being drawn; only the lighting layer reads it.
class Kovan_ShadowCasterContext;

inline constexpr uint32_t kKovanAttachDeleteWhenDetached = 1u << 0;
inline constexpr uint32_t kKovanAttachOwnsContent = 1u << 1;
inline constexpr uint32_t kKovanAttachRayTestable = 1u << 2;
inline constexpr uint32_t kKovanAttachRotationOverride = 1u << 3;
inline constexpr uint32_t kKovanAttachPositionOverride = 1u << 4;
inline constexpr uint32_t kKovanAttachLocalOffset = 1u << 5;
inline constexpr uint32_t kKovanAttachWorldPlacement = 1u << 6;

inline constexpr int32_t kKovanAttachmentDirty = -2;

class Kovan_Animation_Attachment {
 public:
  Kovan_Animation_Attachment() = default;
  virtual ~Kovan_Animation_Attachment() = default;
  Kovan_Animation_Attachment(const Kovan_Animation_Attachment&) = delete;
  Kovan_Animation_Attachment& operator=(const Kovan_Animation_Attachment&) = delete;

  // Links the attachment to the first marker of that hash in the instance's slots, else
  // into an instance held by one of its attachments. A failed attach with
  // `deleteWhenDetached` deletes the attachment.
  virtual bool AttachTo(Kovan_Animation_HierarchyInstance* instance, uint32_t markerHash, bool deleteWhenDetached);
  bool AttachToByName(Kovan_Animation_HierarchyInstance* instance, const char* markerName, bool deleteWhenDetached);
  virtual void Detach();
  virtual bool AttachAtTransform(Kovan_Animation_HierarchyInstance*, const Kovan_Vector3&, const Kovan_Quaternion&,
                                 int32_t, bool) {
    return false;
  }
  virtual bool IsFinished() const { return false; }
  virtual void SetOption(bool) {}
  // At the attachment's world placement; true when the result was improved.
  virtual bool RayCast(const Kovan_Vector3&, const Kovan_Matrix33&, const Kovan_Collision_Ray&,
                       Kovan_Collision_RayResult&) {
    return false;
  }
  virtual void RenderShadow(Kovan_ShadowCasterContext*, const Kovan_Vector3&, const Kovan_Matrix33&, uint32_t) {}
  virtual void RequestShadows(const Kovan_Vector3&, const Kovan_Matrix33&, uint32_t) {}
  virtual Kovan_Animation_HierarchyInstance* GetHeldInstance() const { return nullptr; }
  virtual void Update(float, bool) {}
  virtual void Place(const Kovan_Vector3&, const Kovan_Matrix33&, uint32_t) {}
  virtual int32_t GetBone() const;
  // The placement from the model-space bone table of the owner's pose.
  virtual bool PlaceFromPose(const Kovan_Transform* bones, const Kovan_Animation_Hierarchy& hierarchy, bool world);
  virtual void Release() {}
  virtual void SetAlpha(float, bool) {}
  virtual void SetColour(float, float, float, bool) {}
  // The spheres a kind contributes to its owner's: the bone-accurate one, the bounds and
  // the visibility reach; false when it has none.
  virtual bool GetBoneSphere(Kovan_Vector3*, float*) { return false; }
  virtual bool GetBoundsSphere(Kovan_Vector3*, float*) { return false; }
  virtual bool GetVisibilitySphere(Kovan_Vector3*, float*) { return false; }
  // Grow the owner's sphere (centre and radii in place) to hold this attachment's.
  void GrowBoneSphere(Kovan_Vector3* centre, float* radius);
  void GrowBounds(Kovan_Vector3* centre, float* radius, float* visibilityRadius);
  // A detached copy of the same kind for another owner (null for kinds that cannot be
  // copied); the caller links it.
  virtual Kovan_Animation_Attachment* Clone() const { return nullptr; }

  void Remove(bool deleteIt);
  void SetTag(int32_t tag) { m_iTag = tag; }
  int32_t GetTag() const { return m_iTag; }
  void SetLocalOffset(const Kovan_Vector3& position, const Kovan_Quaternion& rotation);
  void ClearLocalOffset();
  // A placement fixed in world space, whatever the pose does, until cleared.
  void SetRotationOverride(const Kovan_Quaternion& rotation);
  void SetRotationOverride(const Kovan_Matrix33& rotation);
  void SetPositionOverride(const Kovan_Vector3& position);
  void ClearRotationOverride();
  void ClearPositionOverride();
  void MarkDirty() { m_iPoseStamp = kKovanAttachmentDirty; }
  bool IsDirty() const;
  void SetPlacement(const Kovan_Vector3& position, const Kovan_Quaternion& rotation, bool world);
  bool GetModelTransform(Kovan_Vector3* position, Kovan_Matrix33* rotation);
  bool GetWorldTransform(Kovan_Vector3* position, Kovan_Matrix33* rotation);
  void PlaceWithFlags(uint32_t updateFlags);
  void RequestShadowsWithFlags(uint32_t updateFlags);
  void RenderShadowWithFlags(Kovan_ShadowCasterContext* context, uint32_t updateFlags);
  uint32_t AdjustFlags(uint32_t updateFlags) const {
    return (updateFlags & ~m_uRemovedUpdateFlags) | m_uAddedUpdateFlags;
  }

  int32_t GetMarkerIndex() const { return m_iMarker; }
  int32_t GetSlot() const { return m_iSlot; }
  Kovan_Animation_HierarchyInstance* GetOwner() const { return m_pxOwner; }

  Kovan_Animation_HierarchyInstance* m_pxOwner = nullptr;
  Kovan_Animation_Attachment* m_pxNext = nullptr;
  int32_t m_iMarker = -1;
  int32_t m_iSlot = 0;
  uint32_t m_uFlags = 0;
  uint32_t m_uAddedUpdateFlags = 0;
  uint32_t m_uRemovedUpdateFlags = 0;

 protected:
  // The held root's motion carried into the placement.
  void FollowHeldRoot(Kovan_Animation_HierarchyInstance& held);
  // Brings the placement up to date; false when the owner has no valid pose.
  bool Current();
  // The fields a copy keeps: marker, slot, offsets, tag, placement, flags (bit 2 clear).
  void CopyFieldsFrom(const Kovan_Animation_Attachment& other);

  Kovan_Vector3 m_xOffsetPosition;
  Kovan_Quaternion m_xOffsetRotation;
  int32_t m_iTag = 0;
  Kovan_Vector3 m_xPlacementPosition;
  Kovan_Quaternion m_xPlacementRotation;
  int32_t m_iPoseStamp = kKovanAttachmentDirty;
};

// Another instance on a marker of the owner.
class Kovan_Animation_InstanceAttachment : public Kovan_Animation_Attachment {
 public:
  Kovan_Animation_InstanceAttachment(Kovan_Animation_HierarchyInstance* held, bool owned);
  ~Kovan_Animation_InstanceAttachment() override;

  bool AttachTo(Kovan_Animation_HierarchyInstance* instance, uint32_t markerHash, bool deleteWhenDetached) override;
  void Detach() override;
  Kovan_Animation_HierarchyInstance* GetHeldInstance() const override { return m_pxHeld; }
  void Update(float dt, bool forced) override;
  void Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, uint32_t flags) override;
  void SetOption(bool on) override;
  bool RayCast(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, const Kovan_Collision_Ray& ray,
               Kovan_Collision_RayResult& result) override;
  void RenderShadow(Kovan_ShadowCasterContext* context, const Kovan_Vector3& position,
                    const Kovan_Matrix33& orientation, uint32_t flags) override;
  void RequestShadows(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, uint32_t flags) override;
  bool PlaceFromPose(const Kovan_Transform* bones, const Kovan_Animation_Hierarchy& hierarchy, bool world) override;
  void Release() override;
  Kovan_Animation_Attachment* Clone() const override;
  void SetAlpha(float alpha, bool propagate) override;
  void SetColour(float r, float g, float b, bool propagate) override;
  bool GetBoneSphere(Kovan_Vector3* centre, float* radius) override;
  bool GetBoundsSphere(Kovan_Vector3* centre, float* radius) override;

  void SetOwnedByAttachment(bool on);
  void SetFollowRoot(bool on) { m_bFollowRoot = on; }
  void SetNextTimeStep(float dt) { m_fPendingStep = dt; }
  // Binds slot 0 of the held instance; the hash of what is bound there, 0 for nothing.
  void SetHeldHierarchy(uint32_t nameHash);
  uint32_t GetHeldHierarchyHash() const;

 protected:
  // The copy's instance-attachment fields, its held instance a copy it owns.
  void CopyInstanceFieldsFrom(const Kovan_Animation_InstanceAttachment& other);

  Kovan_Animation_HierarchyInstance* m_pxHeld;
  bool m_bOwnedByAttachment = false;
  bool m_bFollowRoot = true;
  float m_fPendingStep = -1.0f;
};

// The held instance's shadows through the model layer (nothing without it).
void Kovan_Animation_RequestHeldShadows(Kovan_Animation_HierarchyInstance* held, uint32_t flags);
void Kovan_Animation_RenderHeldShadow(Kovan_Animation_HierarchyInstance* held, Kovan_ShadowCasterContext* context,
                                      const Kovan_Vector3& position, const Kovan_Matrix33& orientation, uint32_t flags);

// Kinds placed at a bone of the owner's skeleton with an offset.
class Kovan_Animation_BoneAttachment : public Kovan_Animation_Attachment {
 public:
  bool AttachAtTransform(Kovan_Animation_HierarchyInstance* instance, const Kovan_Vector3& position,
                         const Kovan_Quaternion& rotation, int32_t bone, bool deleteWhenDetached) override;
  int32_t GetBone() const override { return m_iBone; }
  bool PlaceFromPose(const Kovan_Transform* bones, const Kovan_Animation_Hierarchy& hierarchy, bool world) override;
  const Kovan_Vector3* GetOffsetPosition() const { return &m_xBoneOffsetPosition; }
  const Kovan_Quaternion* GetOffsetRotation() const { return &m_xBoneOffsetRotation; }
  void SetOffsetPosition(const Kovan_Vector3& position) { m_xBoneOffsetPosition = position; }
  void SetOffsetRotation(const Kovan_Quaternion& rotation) { m_xBoneOffsetRotation = rotation; }

 protected:
  int32_t m_iBone = 0;
  Kovan_Vector3 m_xBoneOffsetPosition;
  Kovan_Quaternion m_xBoneOffsetRotation;
};

// Another instance at a bone of the owner (not ray-testable unless asked).
class Kovan_Animation_InstanceBoneAttachment : public Kovan_Animation_BoneAttachment {
 public:
  Kovan_Animation_InstanceBoneAttachment(Kovan_Animation_HierarchyInstance* held, bool owned, bool rayTestable);
  ~Kovan_Animation_InstanceBoneAttachment() override;

  bool AttachAtTransform(Kovan_Animation_HierarchyInstance* instance, const Kovan_Vector3& position,
                         const Kovan_Quaternion& rotation, int32_t bone, bool deleteWhenDetached) override;
  void Detach() override;
  Kovan_Animation_HierarchyInstance* GetHeldInstance() const override { return m_pxHeld; }
  void Update(float dt, bool forced) override;
  void Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, uint32_t flags) override;
  void RenderShadow(Kovan_ShadowCasterContext* context, const Kovan_Vector3& position,
                    const Kovan_Matrix33& orientation, uint32_t flags) override;
  void RequestShadows(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, uint32_t flags) override;
  bool PlaceFromPose(const Kovan_Transform* bones, const Kovan_Animation_Hierarchy& hierarchy, bool world) override;
  void Release() override;

 private:
  Kovan_Animation_HierarchyInstance* m_pxHeld;
  bool m_bOwnedByAttachment = false;
};
