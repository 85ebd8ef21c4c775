/*
 * Turns a ragdoll description into the bytes of a versioned chunk body, and can build a simple
 * chain to feed that writer. The body is a name followed by three counted arrays: bones, parts and
 * joints, in that order. One version number decides which fields a record has. It is not stored in
 * the body but goes into the chunk header, so header and body have to come from the same ragdoll.
 */
#include "tools/physics/Kovan_RagdWriter.h"

namespace {

// Each constant is the lowest version that carries its fields, so a version above 15 comes out
// laid out as 15.
constexpr int32_t kFirstVersionWithRecords = 10;
constexpr int32_t kFirstVersionWithLimits = 11;
constexpr int32_t kFirstVersionWithFrameA = 12;
constexpr int32_t kFirstVersionWithFrameB = 13;
constexpr int32_t kFirstVersionWithInverseMass = 14;
constexpr int32_t kFirstVersionWithExtraValue = 15;

void WriteVector(Kovan_ByteWriter& out, const Kovan_Vector3& v) { out.F32(v.x).F32(v.y).F32(v.z); }

void WriteMatrix(Kovan_ByteWriter& out, const Kovan_Matrix33& m) {
  for (const auto& row : m.m) out.F32(row[0]).F32(row[1]).F32(row[2]);
}

// A bone takes 52 bytes, and 56 from version 15 on, where the extra word comes last.
void WriteBone(Kovan_ByteWriter& out, const Kovan_ToolRagdollBone& bone, int32_t version) {
  WriteMatrix(out, bone.m_xRotation);
  WriteVector(out, bone.m_xOffset);
  out.U32(bone.m_uPartIndex);
  if (version >= kFirstVersionWithExtraValue) out.U32(bone.m_uExtraValue);
}

void WritePart(Kovan_ByteWriter& out, const Kovan_ToolRagdollPart& part, int32_t version) {
  WriteMatrix(out, part.m_xRotation);
  WriteVector(out, part.m_xOffset);
  WriteVector(out, part.m_xHalfExtents);
  out.U32(part.m_uBoneIndex).I32(part.m_iShapeKind);
  if (version >= kFirstVersionWithInverseMass) out.F32(part.m_fInverseMass);
}

// The frames of versions 12 and 13 go in front of the pivots instead of at the end, so the version
// moves the offset of all that follows: the pivots start at byte 0 of the joint in version 11, at
// 36 in version 12 and at 72 in version 13.
void WriteJoint(Kovan_ByteWriter& out, const Kovan_ToolRagdollJoint& joint, int32_t version) {
  if (version >= kFirstVersionWithFrameA) WriteMatrix(out, joint.m_xFrameA);
  if (version >= kFirstVersionWithFrameB) WriteMatrix(out, joint.m_xFrameB);
  WriteVector(out, joint.m_xPivotA);
  WriteVector(out, joint.m_xPivotB);
  out.U32(joint.m_uPartA).U32(joint.m_uPartB).U32(joint.m_uThirdValue);
  // A version 10 joint ends here, after 36 bytes: two pivots and three words.
  if (version < kFirstVersionWithLimits) return;
  WriteMatrix(out, joint.m_xLimitFrameA);
  WriteMatrix(out, joint.m_xLimitFrameB);
  out.U8(joint.m_bEnabled ? 1 : 0).F32(joint.m_fTwistLimit).F32(joint.m_fSwingLimit1).F32(joint.m_fSwingLimit2);
}

}  // namespace

Kovan_Bytes Kovan_RagdWriter_Body(const Kovan_ToolRagdoll& ragdoll) {
  Kovan_ByteWriter out;
  out.PaddedText(ragdoll.m_xName);
  const int32_t version = ragdoll.m_iVersion;
  // Below version 10 even the three counts are absent, so records held by the ragdoll are left
  // out.
  if (version < kFirstVersionWithRecords) return out.Bytes();
  out.U32(static_cast<uint32_t>(ragdoll.m_axBones.size()));
  for (const Kovan_ToolRagdollBone& bone : ragdoll.m_axBones) WriteBone(out, bone, version);
  out.U32(static_cast<uint32_t>(ragdoll.m_axParts.size()));
  for (const Kovan_ToolRagdollPart& part : ragdoll.m_axParts) WritePart(out, part, version);
  out.U32(static_cast<uint32_t>(ragdoll.m_axJoints.size()));
  for (const Kovan_ToolRagdollJoint& joint : ragdoll.m_axJoints) WriteJoint(out, joint, version);
  return out.Bytes();
}

void Kovan_RagdWriter_Add(Kovan_ChunkWriter& chunks, const Kovan_ToolRagdoll& ragdoll) {
  chunks.Add("RAGD", ragdoll.m_iVersion, {0u}, Kovan_RagdWriter_Body(ragdoll));
}

// Bone i and part i name each other, and joint i - 1 links parts i - 1 and i. A boneCount of 3
// gives three bones, three parts and the joints 0-1 and 1-2; a count of zero or less gives empty
// arrays.
Kovan_ToolRagdoll Kovan_RagdWriter_Chain(int32_t boneCount, int32_t version) {
  Kovan_ToolRagdoll ragdoll;
  ragdoll.m_iVersion = version;
  for (int32_t i = 0; i < boneCount; ++i) {
    Kovan_ToolRagdollBone bone;
    bone.m_uPartIndex = static_cast<uint32_t>(i);
    bone.m_xOffset = {-0.5f, 0.0f, 0.0f};
    ragdoll.m_axBones.push_back(bone);
    Kovan_ToolRagdollPart part;
    part.m_xOffset = {0.5f, 0.0f, 0.0f};
    part.m_xHalfExtents = {0.5f, 0.1f, 0.1f};
    part.m_uBoneIndex = static_cast<uint32_t>(i);
    ragdoll.m_axParts.push_back(part);
    if (i == 0) continue;
    Kovan_ToolRagdollJoint joint;
    joint.m_uPartA = static_cast<uint32_t>(i - 1);
    joint.m_uPartB = static_cast<uint32_t>(i);
    // A box is 1 long in x, so the pivots sit at its two ends and coincide when unrotated
    // neighbours have their centres 1 apart.
    joint.m_xPivotA = {0.5f, 0.0f, 0.0f};
    joint.m_xPivotB = {-0.5f, 0.0f, 0.0f};
    ragdoll.m_axJoints.push_back(joint);
  }
  return ragdoll;
}
