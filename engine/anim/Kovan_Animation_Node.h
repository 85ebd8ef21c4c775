#pragma once
// The blend tree of an animated instance: players, each playing one template, and
// blend nodes, each an ordered list of child layers. A child after the first is
// blended over the layers before it with the weight of the transition that links the
// two; transitions fade that weight in and out and drive their nodes with commands.
// Ownership runs along a child list: a blend node owns its first child, every node the
// transition after it, every transition the node after it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/Kovan_Animation_Pose.h"
#include "engine/anim/Kovan_Animation_Template.h"
#include "engine/anim/Kovan_Animation_Transition.h"

class Kovan_Animation_BlendNode;
class Kovan_Animation_HierarchyInstance;

// Node flags.
inline constexpr uint32_t kKovanNodeEnabled = 1u << 0;
inline constexpr uint32_t kKovanNodeRemoveWhenFinished = 1u << 1;
inline constexpr uint32_t kKovanNodeRemovable = 1u << 3;
inline constexpr uint32_t kKovanNodeLooped = 1u << 16;
inline constexpr uint32_t kKovanNodeReversed = 1u << 17;  // blend node: keep the pose when disabled
inline constexpr uint32_t kKovanNodeMirrored = 1u << 18;  // blend node: share the parent's pose
inline constexpr uint32_t kKovanNodeKeepLowerLayers = 1u << 19;
inline constexpr uint32_t kKovanNodeRootPositionFull = 1u << 20;
inline constexpr uint32_t kKovanNodeRootRotationFull = 1u << 21;
inline constexpr uint32_t kKovanNodeExtractVelocity = 1u << 22;
inline constexpr uint32_t kKovanNodeExtractAngular = 1u << 23;
inline constexpr uint32_t kKovanNodeExtractTransform = 1u << 24;
inline constexpr uint32_t kKovanNodeVelocityFull = 1u << 25;
inline constexpr uint32_t kKovanNodeAngularFull = 1u << 26;
inline constexpr uint32_t kKovanNodeTransformFull = 1u << 27;

// Commands.
enum Kovan_AnimationCommand : int32_t {
  kKovanCommandPlay = 0,
  kKovanCommandPause = 1,
  kKovanCommandFinish = 2,
  kKovanCommandFinishRemovable = 3,
  kKovanCommandFinishWithLower = 4,
  kKovanCommandSynchronise = 5,  // argument: the handle (uint32_t) of the player to follow
};

// Player states.
inline constexpr uint8_t kKovanPlayerStopped = 1;
inline constexpr uint8_t kKovanPlayerPlaying = 2;
inline constexpr uint8_t kKovanPlayerFinished = 3;

class Kovan_Animation_Node {
 public:
  Kovan_Animation_Node(uint32_t handle, uint32_t flags, uint32_t priority)
      : m_uHandle(handle), m_uFlags(flags), m_uPriority(priority) {}
  virtual ~Kovan_Animation_Node();
  Kovan_Animation_Node(const Kovan_Animation_Node&) = delete;
  Kovan_Animation_Node& operator=(const Kovan_Animation_Node&) = delete;

  virtual void Enable() { m_uFlags |= kKovanNodeEnabled; }
  virtual void Disable() { m_uFlags &= ~kKovanNodeEnabled; }
  virtual uint32_t GetEventFlags() const = 0;
  // The bone pass into the parent's pose; the number of contributions made.
  virtual int32_t EvaluateBones(const Kovan_Animation_Hierarchy& hierarchy, int32_t first, int32_t last, float weight,
                                bool completion, Kovan_Animation_BlendNode* parent) = 0;
  // The root-motion pass; `bounds` grows by the bounds of the templates played.
  virtual int32_t EvaluateRoot(Kovan_Bounds* bounds, const Kovan_Animation_Hierarchy& hierarchy, float weight,
                               bool completion, bool byDirection, Kovan_Animation_BlendNode* parent) = 0;
  virtual bool Command(int32_t kind, const void* argument) = 0;
  virtual void Update(float dt, bool force) = 0;
  virtual bool IsAdditive() const = 0;
  virtual bool KeepsLowerLayers() const { return (m_uFlags & kKovanNodeKeepLowerLayers) != 0; }
  virtual bool IsFinished() const = 0;
  virtual bool ShouldRemove() const = 0;
  virtual float GetRemainingTime() const = 0;
  // Rebuilds this node and what hangs below it in another instance, under its parent
  // there (found by handle; the root when absent).
  virtual Kovan_Animation_Node* Clone(Kovan_Animation_HierarchyInstance& target) const = 0;

  bool IsEnabled() const { return (m_uFlags & kKovanNodeEnabled) != 0; }
  // The node before this one in its blend node's list, or null for the first.
  Kovan_Animation_Node* GetNodeBefore() const;
  Kovan_Animation_Transition* GetNextTransition() const { return m_pxNextTransition.get(); }
  Kovan_Animation_Transition* GetPreviousTransition() const { return m_pxPreviousTransition; }

  Kovan_Animation_HierarchyInstance* m_pxOwner = nullptr;
  uint32_t m_uHandle;
  uint32_t m_uParentHandle = 0;
  uint32_t m_uFlags;
  uint32_t m_uPriority;

 protected:
  friend class Kovan_Animation_BlendNode;
  std::unique_ptr<Kovan_Animation_Transition> m_pxNextTransition;
  Kovan_Animation_Transition* m_pxPreviousTransition = nullptr;
};

class Kovan_Animation_Player final : public Kovan_Animation_Node {
 public:
  Kovan_Animation_Player(uint32_t handle, uint32_t flags, uint32_t priority, uint32_t templateHash);
  ~Kovan_Animation_Player() override;

  uint32_t GetEventFlags() const override;
  int32_t EvaluateBones(const Kovan_Animation_Hierarchy& hierarchy, int32_t first, int32_t last, float weight,
                        bool completion, Kovan_Animation_BlendNode* parent) override;
  int32_t EvaluateRoot(Kovan_Bounds* bounds, const Kovan_Animation_Hierarchy& hierarchy, float weight, bool completion,
                       bool byDirection, Kovan_Animation_BlendNode* parent) override;
  bool Command(int32_t kind, const void* argument) override;
  void Update(float dt, bool force) override;
  bool IsAdditive() const override { return m_bAdditive; }
  bool IsFinished() const override { return m_uState == kKovanPlayerFinished; }
  bool ShouldRemove() const override { return m_bRemovePrevious; }
  float GetRemainingTime() const override { return m_fRemaining; }
  Kovan_Animation_Node* Clone(Kovan_Animation_HierarchyInstance& target) const override;

  bool RequestState(uint8_t state);
  bool RequestPlay() { return RequestState(kKovanPlayerPlaying); }
  bool RequestPause() { return RequestState(kKovanPlayerStopped); }
  bool Bind(uint32_t templateHash);
  void SetDuration(float seconds);
  void SetSpeed(const Kovan_Animation_Hierarchy* hierarchy, float speed);
  void SetStartFraction(float fraction) { m_fStart = fraction; }
  void SetEndFraction(float fraction) { m_fEnd = fraction; }
  void SetStopTime(float stop);
  void SetStartOffset(float seconds);
  void SetTime(float t, bool keepPrevious);
  float GetTime() const;
  bool GetRootTransformAt(Kovan_Vector3* position, Kovan_Quaternion* rotation) const;
  bool GetRootPositionAt(Kovan_Vector3* position) const;
  // Fires the instant events the time passed and sustains the range events it is in.
  void TriggerEvents();
  // The bone's transform as this player gives it; false when it does not animate it.
  bool SampleBone(const Kovan_Animation_Hierarchy& hierarchy, int32_t bone, Kovan_Transform* out);

  uint32_t GetTemplateHash() const { return m_uTemplateHash; }
  const Kovan_Animation_Template* GetTemplate() const { return m_pxTemplate; }
  uint8_t GetState() const { return m_uState; }
  uint8_t GetRequestedState() const { return m_uRequested; }
  float GetRawTime() const { return m_fRaw; }
  float GetCurrentTime() const { return m_fCurrent; }
  float GetPreviousTime() const { return m_fPrevious; }
  float GetStopTime() const { return m_fStop; }
  bool HasStopTime() const { return m_bStopTimeSet; }
  float GetDuration() const { return m_fDuration; }
  float GetStartDelay() const { return m_fDelay; }
  float GetStartFraction() const { return m_fStart; }
  float GetEndFraction() const { return m_fEnd; }

 private:
  bool IsLooped() const { return (m_uFlags & kKovanNodeLooped) != 0; }
  bool IsReversed() const { return (m_uFlags & kKovanNodeReversed) != 0; }
  bool IsMirrored() const { return (m_uFlags & kKovanNodeMirrored) != 0; }
  // Wraps a raw time past the end back into the range, counting the passes off the
  // stop time; true when the stop time was reached (raw and stop time then stand at it).
  bool WrapAndCountStop(float stopAtStart);
  void UpdateTimes();
  float ComputeRemaining() const;

  uint32_t m_uTemplateHash = 0;
  const Kovan_Animation_Template* m_pxTemplate = nullptr;
  float m_fDuration = 0.0f;
  float m_fRate = 0.0f;
  float m_fDelay = 0.0f;
  float m_fStart = 0.0f;
  float m_fEnd = 1.0f;
  float m_fRaw = 0.0f;
  float m_fStop = 0.0f;
  float m_fCurrent = 0.0f;
  float m_fPrevious = 0.0f;
  float m_fRemaining = 0.0f;
  std::vector<Kovan_Animation_SampleCache> m_axCache;
  uint8_t m_uState = kKovanPlayerStopped;
  uint8_t m_uRequested = 0;
  bool m_bStopTimeSet = false;
  bool m_bAdditive = false;
  bool m_bRemoveNow = false;       // finished and marked for removal as of this update
  bool m_bRemovePrevious = false;  // the same as of the update before
};

class Kovan_Animation_BlendNode final : public Kovan_Animation_Node {
 public:
  Kovan_Animation_BlendNode(uint32_t handle, uint32_t flags, uint32_t priority, Kovan_Animation_BlendNode* parent);
  ~Kovan_Animation_BlendNode() override;

  uint32_t GetEventFlags() const override;
  int32_t EvaluateBones(const Kovan_Animation_Hierarchy& hierarchy, int32_t first, int32_t last, float weight,
                        bool completion, Kovan_Animation_BlendNode* parent) override;
  int32_t EvaluateRoot(Kovan_Bounds* bounds, const Kovan_Animation_Hierarchy& hierarchy, float weight, bool completion,
                       bool byDirection, Kovan_Animation_BlendNode* parent) override;
  bool Command(int32_t kind, const void* argument) override;
  void Update(float dt, bool force) override;
  bool IsAdditive() const override;
  bool KeepsLowerLayers() const override;
  bool IsFinished() const override;
  bool ShouldRemove() const override;
  float GetRemainingTime() const override;
  Kovan_Animation_Node* Clone(Kovan_Animation_HierarchyInstance& target) const override;
  // Takes the pose record, frame and children of `source` (the instance copy's root).
  void CloneContentFrom(const Kovan_Animation_BlendNode& source, Kovan_Animation_HierarchyInstance& target);

  // Links the node into the list by priority (Algorithms of the blend tree); without a
  // transition it becomes the only child. False when the node is linked already.
  bool AddChild(std::unique_ptr<Kovan_Animation_Node> node, std::unique_ptr<Kovan_Animation_Transition> transition);
  bool RemoveChild(Kovan_Animation_Node* node);
  Kovan_Animation_Node* GetFirstChild() const { return m_pxFirst.get(); }
  int32_t GetChildCount() const { return m_iChildCount; }

  Kovan_Animation_Pose& Pose() { return m_pxSharedPose != nullptr ? *m_pxSharedPose : m_xPose; }
  const Kovan_Animation_Pose& Pose() const { return m_pxSharedPose != nullptr ? *m_pxSharedPose : m_xPose; }
  bool GetRootLinearMotion(Kovan_Vector3* velocity) const;
  bool GetRootAngularMotion(Kovan_Vector3* axis, float* speed) const;
  bool GetRootTransform(Kovan_Vector3* position, Kovan_Quaternion* orientation) const;

 private:
  // Each child with its weight and completion flag, in list order.
  template <typename Visit>
  int32_t ForEachLayer(Visit&& visit);
  // Unlinks every child (deleting them through the list) and forgets the frame.
  void RemoveAllChildren();

  std::unique_ptr<Kovan_Animation_Node> m_pxFirst;
  Kovan_Animation_Node* m_pxLast = nullptr;
  int32_t m_iChildCount = 0;
  bool m_bAllKeepLowerLayers = false;
  Kovan_Animation_Pose m_xPose;
  Kovan_Animation_Pose* m_pxSharedPose = nullptr;
  uint32_t m_uLastFrame = 0xFFFFFFFFu;
};
