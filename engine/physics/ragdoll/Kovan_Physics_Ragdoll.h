#pragma once
// Ragdolls: a model instance driven by physical parts joined by limited joints. Creating
// one stops the instance's animation and places one part at each part's bone from the
// current pose; the owner pushes it with impulses, reads its bounds and root bone, and
// writes the parts back into the pose whenever the model shows the ragdoll. Ragdolls are
// records of a fixed pool addressed by integer handles, not physics objects.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/physics/collision/Kovan_Physics_EnvironmentCache.h"

class Kovan_Animation_HierarchyInstance;
struct Kovan_Physics_CarrierFrame;
class Kovan_Physics_RagdollTemplate;
struct Kovan_Physics_RagdollPartTemplate;
struct Kovan_Physics_RagdollJointTemplate;

inline constexpr int32_t kKovanMaxRagdolls = 64;
inline constexpr float kKovanRagdollSubStep = 0.005f;

// Flag bits of a ragdoll.
inline constexpr uint32_t kKovanRagdollAsleep = 1u << 0;
inline constexpr uint32_t kKovanRagdollReportImpacts = 1u << 1;
inline constexpr uint32_t kKovanRagdollNoStaticContacts = 1u << 2;
inline constexpr uint32_t kKovanRagdollNoKinematicContacts = 1u << 3;
inline constexpr uint32_t kKovanRagdollWakeByKinematic = 1u << 4;

// A part's contacts of one sub-step: fixed room, so that a sub-step allocates nothing.
inline constexpr uint32_t kKovanRagdollPartContacts = 8;

// One level contact of a part: the point on the level, the level's normal toward the
// part and how deep the part sits in it.
struct Kovan_Physics_RagdollContact {
  Kovan_Vector3 m_xPoint;
  Kovan_Vector3 m_xNormal;
  float m_fDepth = 0.0f;
};

// One part: rows are the part's axes in world space; velocities are per sub-step.
struct Kovan_Physics_RagdollPart {
  Kovan_Matrix33 m_xWorldInverseInertia;
  Kovan_Matrix33 m_xRows;
  Kovan_Vector3 m_xCentre;
  Kovan_Vector3 m_xPreviousCentre;
  Kovan_Vector3 m_xLinearVelocity;
  Kovan_Vector3 m_xAngularVelocity;
  float m_afWorldBox[6] = {};
  const Kovan_Physics_RagdollPartTemplate* m_pxTemplate = nullptr;
  Kovan_Physics_RagdollContact m_axContacts[kKovanRagdollPartContacts];
  uint32_t m_uContactCount = 0;

  // The world inverse inertia from the rows and the template's body diagonal.
  void UpdateWorldInertia();
  // Per axis from the smaller to the larger of centre and previous centre, grown by the
  // reach of the half extents along the rows.
  void UpdateWorldBox();
};

struct Kovan_Physics_RagdollImpact {
  Kovan_Vector3 m_xVelocity;
  Kovan_Vector3 m_xPoint;
  Kovan_Vector3 m_xNormal;
  uint32_t m_uTriangleId = 0;
  float m_fStrength = 0.0f;
};

class Kovan_Physics_Ragdoll {
 public:
  void WritePose();
  void Sleep();
  void Wake();
  void StopParts();
  void AddImpulse(const Kovan_Vector3& impulse);
  void ApplyImpulseAtPoint(const Kovan_Vector3& point, const Kovan_Vector3& impulse);
  const float* GetWorldBox() const { return m_afWorldBox; }
  void GetRootPosition(float out[3]) const;
  void GetRootOrientation(Kovan_Matrix33* out) const;
  void SetExcludeFaceFlags(uint16_t mask) { m_uExcludeFaceFlags = mask; }
  bool IsAsleep() const { return (m_uFlags & kKovanRagdollAsleep) != 0; }
  // Rides the frame (releasing one held before); a null frame or the one held does
  // nothing.
  void AttachToCarrierFrame(Kovan_Physics_CarrierFrame* frame);
  void ReleaseCarrierFrame();
  // The carrier's motion since its frame's last update, applied to every part; a
  // frame whose carrier is gone is let go without moving anything.
  void RideCarrierFrame();

  Kovan_Animation_HierarchyInstance* m_pxInstance = nullptr;
  const Kovan_Physics_RagdollTemplate* m_pxTemplate = nullptr;
  float m_afWorldBox[6] = {};
  std::vector<Kovan_Physics_RagdollPart> m_axParts;
  // Rows are each bone's axes in world space.
  std::vector<Kovan_Matrix33> m_axBoneRotations;
  std::vector<Kovan_Vector3> m_axBonePositions;
  uint32_t m_uFlags = kKovanRagdollWakeByKinematic;
  uint32_t m_uOwnerEntity = 999;
  float m_fStillTime = 0.0f;
  float m_fContactTime = 0.0f;
  Kovan_Physics_RagdollImpact m_xImpact;
  Kovan_Physics_CarrierFrame* m_pxCarrierFrame = nullptr;
  uint16_t m_uExcludeFaceFlags = 4;
  bool m_bInUse = false;
  // The level around the parts, shared by all of them; made at creation so that the
  // sub-steps allocate no cache.
  std::unique_ptr<Kovan_Physics_EnvironmentCache> m_pxLevelCache;

  // Creation's placing steps: the bones' world transforms from the pose, then the parts
  // at their bones at rest.
  void PlaceBones(const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
  void PlaceParts();

 private:
  void UpdateWorldBox();
};

// A handle, or -1 when the instance or its skeleton is missing, the skeleton's bone
// count differs from the template's bone entries, or every handle is taken.
int32_t Kovan_Physics_CreateRagdoll(const Kovan_Physics_RagdollTemplate* ragdollTemplate,
                                    Kovan_Animation_HierarchyInstance* instance, const Kovan_Vector3& position,
                                    const Kovan_Matrix33& orientation);
void Kovan_Physics_DestroyRagdoll(int32_t handle);
// The record of a handle in use, or null.
Kovan_Physics_Ragdoll* Kovan_Physics_GetRagdoll(int32_t handle);
int32_t Kovan_Physics_CountAwakeRagdolls();
// Places the parts of an existing ragdoll at their bones' current transforms again, the
// velocities zeroed (owners that take over a pose).
void Kovan_Physics_MatchRagdollPose(int32_t handle);
// World reset: every ragdoll destroyed. Shutdown: the same, and every template freed.
void Kovan_Physics_ResetRagdolls();
void Kovan_Physics_ShutdownRagdolls();

// The joint limits of one sub-step between two parts (rows as in the parts): which of
// swing 1, swing 2 and twist are on (bits 0 to 2), their targets, axes and effective
// masses, and the position error's bias. An axis with nothing to normalise leaves its
// limit off, so that no NaN reaches the solver.
struct Kovan_Physics_JointLimits {
  uint32_t m_uLimitFlags = 0;
  float m_afTarget[3] = {};
  Kovan_Vector3 m_axAxis[3];
  float m_afEffectiveMass[3] = {};
  Kovan_Vector3 m_xPositionBias;
};
Kovan_Physics_JointLimits Kovan_Physics_ComputeJointLimits(const Kovan_Physics_RagdollJointTemplate& joint,
                                                           const Kovan_Physics_RagdollPart& a,
                                                           const Kovan_Physics_RagdollPart& b);
