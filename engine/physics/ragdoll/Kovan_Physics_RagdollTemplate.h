#pragma once
// Ragdoll templates: how the bones of one skeleton are driven by a set of box, sphere or
// capsule parts joined by limited joints. Templates come from "RAGD" chunks, are kept by
// the name hash of their name until the physics shuts down, and are never replaced by a
// later chunk of the same name.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/core/text/Kovan_String.h"

class Kovan_Stream;

// Part indices of a bone entry that name no part.
inline constexpr uint32_t kKovanRagdollFollowParent = 0x7FFFFFFEu;
inline constexpr uint32_t kKovanRagdollUntouched = 0x7FFFFFFFu;
// Joints naming this part are skipped.
inline constexpr uint32_t kKovanRagdollNoPart = 0x7FFFFFFFu;
inline constexpr int32_t kKovanRagdollNewestVersion = 15;
// Bone indices of poses are bytes: a skeleton never has more bones.
inline constexpr uint32_t kKovanRagdollMaxBones = 255;

struct Kovan_Physics_RagdollBoneEntry {
  Kovan_Matrix33 m_xRotation;  // the bone's rotation relative to its part
  Kovan_Vector3 m_xOffset;     // the bone's position in its part's frame
  uint32_t m_uPartIndex = kKovanRagdollUntouched;
  uint32_t m_uExtraValue = kKovanRagdollUntouched;
};

struct Kovan_Physics_RagdollPartTemplate {
  Kovan_Matrix33 m_xRotation;  // the part's rotation relative to its bone
  Kovan_Vector3 m_xOffset;     // the part's centre in its bone's frame
  Kovan_Vector3 m_xHalfExtents;
  Kovan_Vector3 m_xInverseInertia;  // body-space diagonal
  uint32_t m_uBoneIndex = 0;
  int32_t m_iShapeKind = 0;  // 0 a sphere of radius hx, else a capsule along axis 2
  float m_fInverseMass = 1.0f;

  bool IsSphere() const { return m_iShapeKind == 0; }
  // The inverse inertia of a box of the half extents, or of a sphere of radius hx.
  void ComputeInverseInertia();
};

struct Kovan_Physics_RagdollJointTemplate {
  Kovan_Matrix33 m_xFrameA;
  Kovan_Matrix33 m_xFrameB;
  Kovan_Matrix33 m_xLimitFrameA;  // the joint's axes in part A's frame
  Kovan_Matrix33 m_xLimitFrameB;  // and in part B's
  Kovan_Vector3 m_xPivotA;
  Kovan_Vector3 m_xPivotB;
  uint32_t m_uPartA = kKovanRagdollNoPart;
  uint32_t m_uPartB = kKovanRagdollNoPart;
  uint32_t m_uThirdValue = 0;
  float m_fTwistLimit = 0.0f;
  float m_fSwingLimit1 = 0.0f;
  float m_fSwingLimit2 = 0.0f;
  bool m_bEnabled = true;

  bool HasBothParts() const { return m_uPartA != kKovanRagdollNoPart && m_uPartB != kKovanRagdollNoPart; }
};

class Kovan_Physics_RagdollTemplate {
 public:
  // Reads the body after the name in the layout of `version`; `bytesLeft` is what the
  // chunk holds from the stream's position. False (logged, the records emptied) when a
  // count does not fit the chunk, the body reads short or an index names nothing.
  bool Read(Kovan_Stream& stream, int32_t version, int64_t bytesLeft);

  std::vector<Kovan_Physics_RagdollBoneEntry> m_axBones;
  std::vector<Kovan_Physics_RagdollPartTemplate> m_axParts;
  std::vector<Kovan_Physics_RagdollJointTemplate> m_axJoints;
  Kovan_String m_xName;

 private:
  bool ReadRecords(Kovan_Stream& stream, int32_t version, int64_t bytesLeft);
  bool IndicesAreValid() const;
};

// A new empty template under the name's hash, or null when one of that hash exists.
Kovan_Physics_RagdollTemplate* Kovan_Physics_AddRagdollTemplate(const char* name);
// Forgets a template again (a refused chunk); nothing for an unknown hash.
void Kovan_Physics_RemoveRagdollTemplate(uint32_t nameHash);
Kovan_Physics_RagdollTemplate* Kovan_Physics_FindRagdollTemplate(uint32_t nameHash);
Kovan_Physics_RagdollTemplate* Kovan_Physics_FindRagdollTemplate(const char* name);
// Frees every template (the physics shutdown).
void Kovan_Physics_ClearRagdollTemplates();
