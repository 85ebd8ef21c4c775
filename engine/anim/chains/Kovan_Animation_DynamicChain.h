#pragma once
// Dynamic chains: a short run of bones (a leg, an arm, a strap) post-processed after the
// pose is evaluated. The chain copies the animated bones into world-space nodes, bends
// three-node chains towards a target with a two-bone solve, keeps the nodes out of the
// level, limits how fast they drift from the animation and blends the resulting
// rotations back into the pose. Kinds with a target of their own derive from it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Animation_HierarchyInstance;

inline constexpr float kKovanChainNoPosition = 1e30f;
// Positions at or beyond this x are "none".
inline constexpr float kKovanChainNoneThreshold = 1e20f;

// Chain flag bits.
inline constexpr uint32_t kKovanChainRootDrop = 1u << 0;
inline constexpr uint32_t kKovanChainConstraints = 1u << 1;
inline constexpr uint32_t kKovanChainCollide = 1u << 2;
inline constexpr uint32_t kKovanChainDisabled = 1u << 3;
inline constexpr uint32_t kKovanChainTargetValid = 1u << 4;
inline constexpr uint32_t kKovanChainNoSpeedLimit = 1u << 5;
inline constexpr uint32_t kKovanChainNoTurnLimit = 1u << 6;
inline constexpr uint32_t kKovanChainOwned = 1u << 7;

// The frame facts a chain reads: the frame time and counter from the frame clock, and
// the camera from the world link.
struct Kovan_Animation_ChainFrame {
  float frameTime = 0.0f;
  uint32_t frameCounter = 0;
  float timeScale = 1.0f;  // 0 while paused
  Kovan_Vector3 camera;
  bool hasCamera = false;
};
Kovan_Animation_ChainFrame Kovan_Animation_GetChainFrame();

class Kovan_Animation_ChainNode {
 public:
  void SetPosition(const Kovan_Vector3& point, bool propagate);
  void RotateBy(const Kovan_Quaternion& delta, bool propagate);
  void SetRotation(const Kovan_Quaternion& rotation, bool propagate);
  bool ClampAngles();

  Kovan_Vector3 m_xPosition{kKovanChainNoPosition, kKovanChainNoPosition, kKovanChainNoPosition};
  Kovan_Vector3 m_xAnimatedPosition{kKovanChainNoPosition, kKovanChainNoPosition, kKovanChainNoPosition};
  Kovan_Vector3 m_xPreviousPosition{kKovanChainNoPosition, kKovanChainNoPosition, kKovanChainNoPosition};
  Kovan_Vector3 m_xPreviousAnimatedPosition{kKovanChainNoPosition, kKovanChainNoPosition, kKovanChainNoPosition};
  Kovan_Vector3 m_xBendAxis{0.0f, 1.0f, 0.0f};
  Kovan_Vector3 m_xBoneDirection{1.0f, 0.0f, 0.0f};
  Kovan_Quaternion m_xRotation;
  Kovan_Quaternion m_xAnimatedRotation;
  Kovan_Quaternion m_xPreviousRotation;
  Kovan_Quaternion m_xPreviousAnimatedRotation;
  int32_t m_iBone = -1;
  int32_t m_iSecondBone = -1;
  float m_fSegmentLength = 0.0f;
  float m_afAngleMin[3] = {-1e30f, -1e30f, -1e30f};
  float m_afAngleMax[3] = {1e30f, 1e30f, 1e30f};
  Kovan_Animation_ChainNode* m_pxPrevious = nullptr;
  Kovan_Animation_ChainNode* m_pxNext = nullptr;
};

class Kovan_Animation_DynamicChain {
 public:
  explicit Kovan_Animation_DynamicChain(int32_t nodeCount);
  // Lists end with -1; the second list may be null.
  Kovan_Animation_DynamicChain(const int32_t* bones, const int32_t* secondBones);
  virtual ~Kovan_Animation_DynamicChain();
  Kovan_Animation_DynamicChain(const Kovan_Animation_DynamicChain&) = delete;
  Kovan_Animation_DynamicChain& operator=(const Kovan_Animation_DynamicChain&) = delete;

  virtual void Reset();
  virtual bool Capture(Kovan_Animation_HierarchyInstance& instance);
  virtual bool Apply(Kovan_Animation_HierarchyInstance& instance, float weight);
  // The derived kinds' target: position and rotation, true when valid.
  virtual bool UpdateTarget() = 0;
  virtual bool ResetToAnimated();
  // A hook for derived kinds, run in every solve pass; true when it changed something.
  virtual bool Constrain() { return false; }
  virtual bool Smooth();
  virtual bool CollideEnvironment();
  virtual bool SolveTwoBone();

  void SetBones(const int32_t* bones, const int32_t* secondBones);
  // From the bind pose of slot 0's hierarchy (position, then rotation per bone).
  void ComputeBendAxes(const Kovan_Animation_HierarchyInstance& instance);
  void AddSubChain(Kovan_Animation_DynamicChain* chain);
  void RemoveSubChain(Kovan_Animation_DynamicChain* chain);
  int32_t GetHeadBoneIndex() const { return m_pxHead != nullptr ? m_pxHead->m_iBone : -1; }
  Kovan_Vector3 GetHeadPosition() const { return m_pxHead != nullptr ? m_pxHead->m_xPosition : Kovan_Vector3{}; }
  Kovan_Animation_ChainNode* GetHead() const { return m_pxHead; }
  Kovan_Animation_ChainNode* GetTail() const { return m_pxTail; }
  int32_t GetNodeCount() const { return static_cast<int32_t>(m_axNodes.size()); }

  void UpdateWeight();
  void SetTargetWeight(float weight, bool atOnce);
  bool UpdateTargetAndFade(Kovan_Vector3* position, Kovan_Quaternion* rotation, bool force);
  void Translate(const Kovan_Vector3& delta, const Kovan_Quaternion& rotation, const Kovan_Vector3& pivot);
  bool EnforceLengths();
  bool EnforceAngleLimits();
  bool FollowSubChains();
  bool Solve();
  // Whether the chain is skipped: disabled, or faded out with no target weight.
  bool IsIdle();

  bool HasFlag(uint32_t flag) const { return (m_uFlags & flag) != 0; }
  void SetFlag(uint32_t flag, bool on) { m_uFlags = on ? m_uFlags | flag : m_uFlags & ~flag; }

  Kovan_Vector3 m_xPoleVector;
  Kovan_Vector3 m_xTargetPosition{kKovanChainNoPosition, kKovanChainNoPosition, kKovanChainNoPosition};
  Kovan_Vector3 m_xOrigin;
  Kovan_Quaternion m_xTargetRotation;
  Kovan_Quaternion m_xRootRotation;
  Kovan_Quaternion m_xInstanceOrientation;
  Kovan_Quaternion m_xInverseOrientation;
  uint32_t m_uTargetStamp = 0;
  uint32_t m_uWeightStamp = 0;
  uint32_t m_uFlags = 0;
  float m_fTotalLength = 0.0f;
  float m_fWeight = 1.0f;
  float m_fTargetWeight = 1.0f;
  float m_fDistanceFade = 0.0f;
  float m_fFadeNear = 200.0f;
  float m_fFadeFar = 250.0f;
  float m_fTailHeight = 0.0f;
  float m_fTailHeightMin = -1e30f;
  float m_fTailHeightMax = 1e30f;
  float m_fReachSlack = 0.05f;
  float m_fTargetStepLimit = 0.5f;
  float m_fSpeedLimit = 2.0f;
  float m_fTurnRateLimit = 3.14159265f;
  float m_fCollisionMargin = 0.05f;
  bool m_bWorldSpacePose = false;
  Kovan_Animation_DynamicChain* m_pxNextChain = nullptr;

 protected:
  void CreateNodes(int32_t count);
  void LinkNodes();
  void MarkPositionsNone();
  // Frame facts of this update (tests inject them through the clock and the link).
  const Kovan_Animation_ChainFrame& Frame() const { return m_xFrame; }
  void RefreshFrame();

 private:
  void CaptureNode(Kovan_Animation_HierarchyInstance& instance, Kovan_Animation_ChainNode& node);
  Kovan_Vector3 BendDirection(const Kovan_Vector3& direction) const;

  std::vector<std::unique_ptr<Kovan_Animation_ChainNode>> m_axNodes;
  Kovan_Animation_ChainNode* m_pxHead = nullptr;
  Kovan_Animation_ChainNode* m_pxTail = nullptr;
  std::vector<Kovan_Animation_DynamicChain*> m_apxSubChains;
  Kovan_Animation_ChainFrame m_xFrame;
};
