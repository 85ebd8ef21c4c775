#pragma once
// Kovan_Animation_HierarchyInstance: an animated model at run time. Up to three bound
// skeleton resources sharing one set of bones, a blend tree that produces the pose, a
// world placement, and the once-per-frame advance and once-per-advance evaluation that
// every cache of the instance keys on (the advance stamp).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/Kovan_Animation_AnimInterface.h"
#include "engine/anim/Kovan_Animation_Node.h"
#include "engine/anim/Kovan_Animation_UvAnimations.h"
#include "engine/core/containers/Kovan_TreeMap.h"

class Kovan_Animation_Attachment;
class Kovan_Animation_InstanceListener;
class Kovan_Animation_Transition;
struct Kovan_Animation_AnimEventNode;
struct Kovan_Collision_Ray;
struct Kovan_Collision_RayResult;
class Kovan_ShadowCasterContext;

// The root blend node's handle: the name hash of "root".
inline constexpr uint32_t kKovanRootNodeHandle = 0x3580E2u;
inline constexpr int32_t kKovanHierarchySlots = 3;
inline constexpr int32_t kKovanMaxSwitches = 32;

// Update flags.
inline constexpr uint32_t kKovanUpdateEvaluate = 0x01000000u;
inline constexpr uint32_t kKovanUpdateEvaluateOnly = 0x02000000u;
inline constexpr uint32_t kKovanUpdateWorldSpace = 0x08000000u;
inline constexpr uint32_t kKovanUpdatePotentiallyVisible = 0x10000000u;
inline constexpr uint32_t kKovanUpdateNoShadow = 0x40000000u;
inline constexpr uint32_t kKovanUpdateSkipEvents = 0x80000000u;

// Instance flags.
inline constexpr uint32_t kKovanInstanceGroundValid = 0x1u;
inline constexpr uint32_t kKovanInstanceNoShadow = 0x2u;
inline constexpr uint32_t kKovanInstancePotentiallyVisible = 0x4u;
inline constexpr uint32_t kKovanInstanceFixedLighting = 0x8u;
inline constexpr uint32_t kKovanInstanceBoneSphere = 0x10u;

// Flag of AddBlendNode and StartPlayer: take the first free handle from the one given.
inline constexpr uint32_t kKovanNodeFindFreeHandle = 1u << 2;

// What the instance reaches above it in the game: the mesh-switch defaults. Without the
// hook every switch reads 1.
struct Kovan_Anim_GameLink {
  // Writes the defaults into `switches` (room for `capacity`) and returns the count.
  int32_t (*CreateInstanceSwitches)(uint8_t* switches, int32_t capacity) = nullptr;
};
void Kovan_Animation_SetGameLink(const Kovan_Anim_GameLink* link);
const Kovan_Anim_GameLink* Kovan_Animation_GetGameLink();

// What the instance reaches in the model layer above it (sounds of animation events, the
// skinned draw submission, the lighting sample). Null entries do nothing, but for the
// submission, whose absence leaves the evaluation-only stand-in in its place.
struct Kovan_Anim_PresentationLink {
  void (*TriggerAnimEvent)(Kovan_Animation_HierarchyInstance& instance, uint32_t eventId,
                           const Kovan_Animation_Template& animation, const Kovan_Vector3& position,
                           uint32_t options) = nullptr;
  void (*SustainSoundEvent)(Kovan_Animation_HierarchyInstance& instance, uint32_t eventId,
                            const Kovan_Animation_Template& animation) = nullptr;
  // The once-a-frame event update; it raises the players' events itself.
  void (*UpdateAnimEvents)(Kovan_Animation_HierarchyInstance& instance) = nullptr;
  void (*SubmitInstance)(Kovan_Animation_HierarchyInstance& instance, const Kovan_Vector3& position,
                         const Kovan_Matrix33& orientation, uint32_t flags) = nullptr;
  // The destructor's: tracked events stopped, the lighting sample freed.
  void (*ReleaseInstance)(Kovan_Animation_HierarchyInstance& instance) = nullptr;
  // A held instance's shadows: its casters requested, or drawn into the caster's buffer.
  void (*RequestShadows)(Kovan_Animation_HierarchyInstance& instance, uint32_t flags) = nullptr;
  void (*RenderShadow)(Kovan_Animation_HierarchyInstance& instance, Kovan_ShadowCasterContext* context,
                       const Kovan_Vector3& position, const Kovan_Matrix33& orientation, uint32_t flags) = nullptr;
};
void Kovan_Animation_SetPresentationLink(const Kovan_Anim_PresentationLink* link);
const Kovan_Anim_PresentationLink* Kovan_Animation_GetPresentationLink();

// The cached probe of the ground under the top-most instance of a parent chain.
struct Kovan_Animation_GroundProbe {
  float m_fHeight = 10000.0f;
  uint32_t m_uSurfaceHash = 0;
  int16_t m_iMaterialId = -1;
  Kovan_Vector3 m_xNormal{0.0f, -1.0f, 0.0f};
  uint32_t m_uRequiredMask = 0xFFFFFFFFu;
  uint32_t m_uExcludedMask = 8;
};

class Kovan_Animation_HierarchyInstance {
 public:
  explicit Kovan_Animation_HierarchyInstance(uint32_t hierarchyHash);
  explicit Kovan_Animation_HierarchyInstance(const char* hierarchyName);
  // A copy: the same three hierarchies, then CopyFrom with attachments.
  Kovan_Animation_HierarchyInstance(const Kovan_Animation_HierarchyInstance& source);
  virtual ~Kovan_Animation_HierarchyInstance();
  Kovan_Animation_HierarchyInstance& operator=(const Kovan_Animation_HierarchyInstance&) = delete;

  // Takes the source's animation state (its blend tree rebuilt here), placement, stamps,
  // switches and bone shader values; with `rebind` its hierarchies, with
  // `copyAttachments` copies of its attachments. Own attachments are deleted first.
  virtual void CopyFrom(const Kovan_Animation_HierarchyInstance& source, bool rebind, bool copyAttachments);

  void SetHierarchy(uint32_t nameHash, int32_t slot);
  void SetHierarchyByName(const char* name, int32_t slot);
  const Kovan_Animation_Hierarchy* GetHierarchy(int32_t slot = 0) const;
  int32_t GetBoundSlotCount() const { return m_iBoundSlots; }

  // The owner's one call per frame (dt -1: the frame clock's time).
  void Update(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, float dt, uint32_t flags);
  bool Advance(float dt, bool forced);
  void EvaluatePose(int32_t first, int32_t last);
  void SetPosition(const Kovan_Vector3& position);
  void InvalidatePose();
  // The part box, once per advance: the bound parts' boxes moved by the animated root,
  // grown by the templates played, and the root-motion channels of the pose.
  void UpdatePartBounds();
  const Kovan_Bounds& GetPartBounds() const { return m_xPartBounds; }

  // Bone, marker and root queries (model space, or world space with `world`); false
  // when slot 0 is unbound, the index is out of range or the pose is not valid.
  bool GetBoneTransform(int32_t bone, Kovan_Vector3* position, Kovan_Matrix33* rotation, bool world) const;
  bool GetMarkerTransformByIndex(int32_t index, int32_t slot, Kovan_Vector3* position, Kovan_Matrix33* rotation,
                                 bool world);
  // With `tag` other than -1 only the markers of instances held by attachments of that
  // tag answer; with -1 the own slots first, then every attachment's held instance.
  bool GetMarkerTransform(uint32_t nameHash, Kovan_Vector3* position, Kovan_Matrix33* rotation, bool world,
                          int32_t tag = -1);
  bool GetMarkerTransformByName(const char* name, Kovan_Vector3* position, Kovan_Matrix33* rotation, bool world,
                                int32_t tag = -1);
  // In a bound slot's markers or, further down, in an instance an attachment holds.
  bool HasMarker(uint32_t nameHash) const;
  bool HasMarkerByName(const char* name) const;
  bool GetPoseRootPosition(Kovan_Vector3* position) const;
  // The bone nearest to a world point (the lower index on ties), -1 without a pose.
  int32_t FindNearestBone(const Kovan_Vector3& point) const;
  // The offset from the bone's current model transform that gives the model transform.
  bool ToBoneSpace(const Kovan_Vector3& position, const Kovan_Quaternion& rotation, int32_t bone,
                   Kovan_Vector3* offsetPosition, Kovan_Quaternion* offsetRotation) const;
  // The box of a bone: with one slot its collision object's, else its valid bone box;
  // with more, the box merged over the slots (when it is not empty).
  const Kovan_Bounds* GetBoneBox(int32_t bone) const;
  // The bone's own boxes alone (no collision object): slot 0's with one slot, else the
  // union over the slots; null when there is none.
  const Kovan_Bounds* GetMergedBoneBox(int32_t bone) const;
  bool IsBoneBoxed(int32_t bone) const { return (m_auBoxedBones[bone >> 5] >> (bone & 31) & 1u) != 0; }
  // The precise ray test against the bones' boxes and collision objects and the
  // ray-testable attachments; the result is only ever improved.
  bool RayCast(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, const Kovan_Collision_Ray& ray,
               Kovan_Collision_RayResult& result);
  void SetRayExcluded(int32_t bone, bool excluded);
  bool IsRayExcluded(int32_t bone) const { return (m_auRayExcluded[bone >> 5] >> (bone & 31) & 1u) != 0; }
  // The shadow radius grows to reach `reach` past `point`.
  void GrowShadowRadius(float reach, const Kovan_Vector3& point);
  float GetShadowRadius() const { return m_fShadowRadius; }
  // The sphere about the part box; returns the visibility radius.
  float ComputeBoundingSphere(const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
  // The part radius made to hold every posed bone box (and the attachments' spheres)
  // about the sphere centre; once per advance, with the bone-sphere flag and bone boxes.
  void UpdateBoneSphere(const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
  Kovan_Bounds GetBounds(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, bool force);
  float GetRadius() const { return m_fRadius; }
  float GetPartRadius() const { return m_fPartRadius; }
  float GetVisibilityRadius() const { return m_fVisibilityRadius; }
  // Appearance: stored, and with `propagate` passed to every attachment.
  void SetAlpha(float alpha, bool propagate);
  void SetColour(float r, float g, float b, bool propagate);
  float GetAlpha() const { return m_fAlpha; }
  const float* GetColour() const { return m_afColour; }
  const Kovan_Vector3& GetSphereCentre() const { return m_xSphereCentre; }

  Kovan_Animation_BlendNode* AddBlendNode(uint32_t handle, uint32_t flags, uint32_t priority,
                                          std::unique_ptr<Kovan_Animation_Transition> transition,
                                          Kovan_Animation_BlendNode* parent);
  Kovan_Animation_Player* StartPlayer(uint32_t handle, uint32_t flags, uint32_t priority, uint32_t templateHash,
                                      std::unique_ptr<Kovan_Animation_Transition> transition,
                                      Kovan_Animation_BlendNode* parent);
  // The by-name forms use the name's hash as the handle; a null name makes nothing.
  Kovan_Animation_BlendNode* AddBlendNodeByName(const char* name, uint32_t flags, uint32_t priority,
                                                std::unique_ptr<Kovan_Animation_Transition> transition,
                                                Kovan_Animation_BlendNode* parent);
  Kovan_Animation_Player* StartPlayerByName(const char* name, uint32_t flags, uint32_t priority,
                                            uint32_t templateHash,
                                            std::unique_ptr<Kovan_Animation_Transition> transition,
                                            Kovan_Animation_BlendNode* parent);
  bool ChangePlayerHandle(uint32_t oldHandle, uint32_t newHandle);
  bool RemoveAnimation(uint32_t handle);
  bool RemoveAnimationByName(const char* name);
  Kovan_Animation_Player* FindPlayer(uint32_t handle);
  Kovan_Animation_BlendNode* FindBlendNode(uint32_t handle);
  uint32_t GetEventFlags();
  // Every player of the given priority removed (the layered plays use 0).
  void RemovePlayersOfPriority(uint32_t priority);
  // Forgets a player that is being deleted.
  void ForgetPlayer(uint32_t handle) { m_xPlayers.Erase(handle); }
  void ForgetBlendNode(uint32_t handle) { m_xNodes.Erase(handle); }

  uint8_t GetSwitch(int32_t n) const;
  void SetSwitch(int32_t n, uint8_t value);
  float GetBoneShaderValue(int32_t bone) const;
  void SetBoneShaderValue(int32_t bone, float value);
  void ClearBoneShaderValues();

  // Listeners in ascending priority; a new one goes before those of equal priority.
  void AddAdvanceListener(Kovan_Animation_InstanceListener* listener);
  void AddPoseListener(Kovan_Animation_InstanceListener* listener);
  void RemoveAdvanceListener(Kovan_Animation_InstanceListener* listener);
  void RemovePoseListener(Kovan_Animation_InstanceListener* listener);
  bool HasPoseHooks() const { return m_bPoseHooks; }

  // Attachments (newest first).
  bool AttachInstance(Kovan_Animation_HierarchyInstance* other, uint32_t markerHash, bool owned, int32_t tag);
  bool AttachInstanceByName(Kovan_Animation_HierarchyInstance* other, const char* markerName, bool owned, int32_t tag);
  bool DetachInstance(Kovan_Animation_HierarchyInstance* other);
  // Another instance at a bone, with an offset from the bone; or at a model-space
  // transform, turned into the offset from the bone's current transform.
  bool AttachInstanceAtBone(Kovan_Animation_HierarchyInstance* other, const Kovan_Vector3& offsetPosition,
                            const Kovan_Quaternion& offsetRotation, int32_t bone, bool owned, int32_t tag);
  bool AttachInstanceAtModelTransform(Kovan_Animation_HierarchyInstance* other, const Kovan_Vector3& position,
                                      const Kovan_Quaternion& rotation, int32_t bone, bool owned, int32_t tag);
  Kovan_Animation_Attachment* FindAttachmentByMarker(int32_t markerIndex) const;
  Kovan_Animation_Attachment* FindAttachmentByTag(int32_t tag) const;
  void RemoveAllAttachments(bool deleteThem);
  void DeleteAllAttachments();
  Kovan_Animation_Attachment* GetFirstAttachment() const { return m_pxAttachments; }
  void LinkAttachment(Kovan_Animation_Attachment* attachment);
  bool UnlinkAttachment(Kovan_Animation_Attachment* attachment);
  // Places every attachment from the model-space bones of the pose; the last one's answer.
  int32_t PlaceAttachmentsFromPose();
  // The Place step at a transform (the owner's Update, or an attachment holding this).
  void PlaceAt(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, uint32_t flags);
  Kovan_Animation_HierarchyInstance* m_pxParent = nullptr;

  Kovan_Animation_BlendNode& Root() { return *m_pxRoot; }
  const Kovan_Animation_Pose& GetPose() const { return m_pxRoot->Pose(); }
  bool IsRootEnabled() const { return m_pxRoot->IsEnabled(); }
  Kovan_Animation_AnimInterface& Play() { return m_xPlay; }
  uint32_t GetAdvanceStamp() const { return m_uAdvanceStamp; }
  uint32_t GetPoseStamp() const { return m_uPoseStamp; }
  // The world position of the evaluated bone 0, or the instance position.
  Kovan_Vector3 GetEventPosition() const;
  // Every enabled player raises its events (with slot 0 bound and the root enabled).
  void RaisePlayerEvents();
  // The top of the parent chain.
  Kovan_Animation_HierarchyInstance& TopMost();

  Kovan_Animation_AnimEventNode* m_pxAnimEvents = nullptr;
  Kovan_Animation_GroundProbe m_xGround;
  void* m_pLightingSample = nullptr;
  uint32_t m_uVisibilityCell = 0;

  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xOrientation;
  uint32_t m_uOwnerEntity = 999;
  uint32_t m_uFlags = 0x10;
  bool m_bAdvanceBeforePlace = false;
  void* m_pUserPointer = nullptr;
  Kovan_Animation_InstanceShaderState m_xShaderState;

 protected:
  // With the pose hooks on, around every evaluation: before it, and after the last bone.
  virtual void PrepareEvaluation() {}
  virtual void PostProcessPose() {}
  Kovan_Animation_Pose& MutablePose() { return m_pxRoot->Pose(); }
  bool m_bPoseHooks = false;

 private:
  void Initialise();
  template <typename Node, typename Map>
  Node* Insert(Map& map, uint32_t handle, uint32_t flags, std::unique_ptr<Node> node,
               std::unique_ptr<Kovan_Animation_Transition> transition, Kovan_Animation_BlendNode* parent);
  // The stand-in for the skinned draw submission: sphere, views, evaluation, pose valid;
  // then the attachments are placed.
  void Place(uint32_t flags);
  // A replaced hierarchy in `slot`: attachments on its markers move to the marker of the
  // same name in it or a later slot.
  void RebindAttachments(int32_t slot, const Kovan_Animation_Hierarchy* outgoing);
  void UpdateAttachments(float dt, bool forced);
  void RebuildMergedBoxes();
  // The box of a bone in one slot: its collision object's, else its valid bone box.
  static const Kovan_Bounds* SlotBoneBox(const Kovan_Animation_Hierarchy& hierarchy, int32_t bone);
  // Its valid bone box alone.
  static const Kovan_Bounds* ValidBoneBox(const Kovan_Animation_Hierarchy& hierarchy, int32_t bone);

  Kovan_Animation_AnimInterface m_xPlay;
  Kovan_Animation_Attachment* m_pxAttachments = nullptr;
  std::vector<Kovan_Animation_InstanceListener*> m_apxAdvanceListeners;
  std::vector<Kovan_Animation_InstanceListener*> m_apxPoseListeners;
  std::array<const Kovan_Animation_Hierarchy*, kKovanHierarchySlots> m_apxSlots{};
  int32_t m_iBoundSlots = 0;
  // With two or more bound slots, one box per bone of slot 0 over every slot.
  std::vector<Kovan_Bounds> m_axMergedBoxes;
  uint32_t m_auBoxedBones[8] = {};
  uint32_t m_auRayExcluded[8] = {};
  Kovan_TreeMap<Kovan_Animation_BlendNode*> m_xNodes;
  Kovan_TreeMap<Kovan_Animation_Player*> m_xPlayers;
  std::unique_ptr<Kovan_Animation_BlendNode> m_pxRoot;
  uint32_t m_uLastAdvanceFrame = 0xFFFFFFFFu;
  uint32_t m_uLastEventFrame = 0;
  uint32_t m_uAdvanceStamp = 0;
  uint32_t m_uPoseStamp = 0;
  uint32_t m_uRootStamp = 0;
  uint32_t m_uBoneSphereStamp = 0;
  Kovan_Bounds m_xPartBounds;
  Kovan_Vector3 m_xSphereCentre;
  float m_fRadius = -1.0f;
  float m_fPartRadius = -1.0f;
  float m_fVisibilityRadius = -1.0f;
  float m_fShadowRadius = -1.0f;
  float m_fAlpha = 1.0f;
  float m_afColour[3] = {0.0f, 0.0f, 0.0f};

  // The model transform of a bone of a local pose: its pose transform carried up the
  // parent chain to bone 0.
  Kovan_Transform ModelTransform(int32_t bone) const;
  bool PoseUsable() const;
  std::array<uint8_t, kKovanMaxSwitches> m_auSwitches{};
  int32_t m_iSwitchCount = 0;
  std::array<float, kKovanAnimationMaxBones> m_afBoneShaderValues{};
  int32_t m_iBoneShaderCount = 0;
  bool m_bHasBoneShaderValues = false;
};
