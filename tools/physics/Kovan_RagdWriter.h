#pragma once
// Writes ragdoll templates, the "RAGD" chunk, in the layout of any version from 9 (a
// name only) to 15; fields a version lacks are left out.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr int32_t kKovanRagdWriterNewestVersion = 15;

struct Kovan_ToolRagdollBone {
  Kovan_Matrix33 m_xRotation;
  Kovan_Vector3 m_xOffset;
  uint32_t m_uPartIndex = 0x7FFFFFFFu;
  uint32_t m_uExtraValue = 0x7FFFFFFFu;  // version 15
};

struct Kovan_ToolRagdollPart {
  Kovan_Matrix33 m_xRotation;
  Kovan_Vector3 m_xOffset;
  Kovan_Vector3 m_xHalfExtents{0.1f, 0.1f, 0.1f};
  uint32_t m_uBoneIndex = 0;
  int32_t m_iShapeKind = 1;
  float m_fInverseMass = 1.0f;  // versions 14 and 15
};

struct Kovan_ToolRagdollJoint {
  Kovan_Matrix33 m_xFrameA;  // versions 12 to 15
  Kovan_Matrix33 m_xFrameB;  // versions 13 to 15
  Kovan_Vector3 m_xPivotA;
  Kovan_Vector3 m_xPivotB;
  uint32_t m_uPartA = 0;
  uint32_t m_uPartB = 1;
  uint32_t m_uThirdValue = 0;
  // Versions 11 to 15.
  Kovan_Matrix33 m_xLimitFrameA;
  Kovan_Matrix33 m_xLimitFrameB;
  bool m_bEnabled = true;
  float m_fTwistLimit = 0.5f;
  float m_fSwingLimit1 = 0.5f;
  float m_fSwingLimit2 = 0.5f;
};

struct Kovan_ToolRagdoll {
  int32_t m_iVersion = kKovanRagdWriterNewestVersion;
  std::string m_xName = "Ragdoll";
  std::vector<Kovan_ToolRagdollBone> m_axBones;
  std::vector<Kovan_ToolRagdollPart> m_axParts;
  std::vector<Kovan_ToolRagdollJoint> m_axJoints;
};

Kovan_Bytes Kovan_RagdWriter_Body(const Kovan_ToolRagdoll& ragdoll);
// The whole chunk, with the 16-byte header of the template's version.
void Kovan_RagdWriter_Add(Kovan_ChunkWriter& chunks, const Kovan_ToolRagdoll& ragdoll);

// A chain of `boneCount` bones one unit apart along x, one box part per bone and a joint
// between each neighbouring pair: the fixtures' and benchmarks' ragdoll.
Kovan_ToolRagdoll Kovan_RagdWriter_Chain(int32_t boneCount, int32_t version = kKovanRagdWriterNewestVersion);
