/*
 * Reads versioned ragdoll records from a stream and keeps templates in one map keyed by the
 * case-insensitive hash of their name. Read runs ReadRecords first, which bounds a count before
 * sizing a vector by it, and then IndicesAreValid, so code that uses an accepted template can
 * index its parts and bones directly once it has handled the special part values. The map owns the
 * templates; the add and find functions hand out plain pointers that end with removal or clearing.
 */
#include "engine/physics/ragdoll/Kovan_Physics_RagdollTemplate.h"

#include <algorithm>
#include <memory>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/containers/Kovan_TreeMap.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"

namespace {

constexpr int32_t kFirstVersionWithRecords = 10;
constexpr int32_t kFirstVersionWithLimits = 11;
constexpr int32_t kFirstVersionWithFrameA = 12;
constexpr int32_t kFirstVersionWithFrameB = 13;
constexpr int32_t kFirstVersionWithInverseMass = 14;
constexpr int32_t kFirstVersionWithExtraValue = 15;
constexpr float kSmallestHalfExtent = 0.01f;

Kovan_TreeMap<std::unique_ptr<Kovan_Physics_RagdollTemplate>>& Templates() {
  static Kovan_TreeMap<std::unique_ptr<Kovan_Physics_RagdollTemplate>> templates;
  return templates;
}

// These are packed stream sizes, not sizeof: 36 bytes of rotation, 12 of offset and a 4-byte index
// make 52, and the extra value makes 56. They must change together with the record readers below,
// because ReadCount relies on them.
int64_t BoneEntryBytes(int32_t version) { return version >= kFirstVersionWithExtraValue ? 56 : 52; }
int64_t PartBytes(int32_t version) { return version >= kFirstVersionWithInverseMass ? 72 : 68; }
// The oldest layout has two 12-byte pivots and three 4-byte words, 36 in all. Limits add two
// matrices, one byte and three floats (72 + 1 + 12, giving 121), and each joint frame adds another
// 36, giving 157 and then 193.
int64_t JointBytes(int32_t version) {
  if (version >= kFirstVersionWithFrameB) return 193;
  if (version >= kFirstVersionWithFrameA) return 157;
  if (version >= kFirstVersionWithLimits) return 121;
  return 36;
}

// Reads a count of records of `recordBytes` and checks that they fit what is left.
bool ReadCount(Kovan_Stream& stream, int64_t& left, int64_t recordBytes, const char* what, uint32_t& count) {
  stream.ReadUInt32(count);
  left -= 4;
  if (stream.IsInError() || left < 0) {
    Kovan_Physics_LoadLog("RAGD", "refused: the chunk ends before the %s count", what);
    return false;
  }
  // Dividing what is left avoids a product of an unchecked count, and the test bounds the resize
  // that follows. With 100 bytes left and 52-byte records one record fits, so a count of 2 is
  // refused.
  if (static_cast<int64_t>(count) > left / recordBytes) {
    Kovan_Physics_LoadLog("RAGD", "refused: %u %s do not fit the chunk", count, what);
    return false;
  }
  left -= static_cast<int64_t>(count) * recordBytes;
  return true;
}

void ReadBoneEntry(Kovan_Stream& stream, int32_t version, Kovan_Physics_RagdollBoneEntry& bone) {
  stream.ReadMatrix33(bone.m_xRotation).ReadVector3(bone.m_xOffset).ReadUInt32(bone.m_uPartIndex);
  if (version >= kFirstVersionWithExtraValue) stream.ReadUInt32(bone.m_uExtraValue);
}

void ReadPart(Kovan_Stream& stream, int32_t version, Kovan_Physics_RagdollPartTemplate& part) {
  stream.ReadMatrix33(part.m_xRotation).ReadVector3(part.m_xOffset).ReadVector3(part.m_xHalfExtents);
  stream.ReadUInt32(part.m_uBoneIndex).ReadInt32(part.m_iShapeKind);
  if (version >= kFirstVersionWithInverseMass) stream.ReadFloat(part.m_fInverseMass);
  // This comes last because it uses the inverse mass, which before version 14 is still the default
  // of 1.
  part.ComputeInverseInertia();
}

void ReadJoint(Kovan_Stream& stream, int32_t version, Kovan_Physics_RagdollJointTemplate& joint) {
  if (version >= kFirstVersionWithFrameA) stream.ReadMatrix33(joint.m_xFrameA);
  if (version >= kFirstVersionWithFrameB) {
    stream.ReadMatrix33(joint.m_xFrameB);
  } else {
    // Version 12 stores one frame, which then serves both sides; older versions store neither, so
    // B takes A's default.
    joint.m_xFrameB = joint.m_xFrameA;
  }
  stream.ReadVector3(joint.m_xPivotA).ReadVector3(joint.m_xPivotB);
  stream.ReadUInt32(joint.m_uPartA).ReadUInt32(joint.m_uPartB).ReadUInt32(joint.m_uThirdValue);
  // A version 10 joint ends here and keeps its zero limits and the enabled default of true.
  if (version < kFirstVersionWithLimits) return;
  stream.ReadMatrix33(joint.m_xLimitFrameA).ReadMatrix33(joint.m_xLimitFrameB);
  uint8_t enabled = 1;
  stream.ReadUInt8(enabled);
  joint.m_bEnabled = enabled != 0;
  stream.ReadFloat(joint.m_fTwistLimit).ReadFloat(joint.m_fSwingLimit1).ReadFloat(joint.m_fSwingLimit2);
}

}  // namespace

void Kovan_Physics_RagdollPartTemplate::ComputeInverseInertia() {
  const float m = m_fInverseMass;
  if (IsSphere()) {
    const float r = std::max(m_xHalfExtents.x, kSmallestHalfExtent);
    // A solid sphere's inertia is 2/5 of its mass times r squared, and this is the inverse: an
    // inverse mass of 1 and a radius of 0.5 give 10. The clamp above keeps a zero radius from
    // dividing by zero.
    const float value = 2.5f * m / (r * r);
    m_xInverseInertia = {value, value, value};
    return;
  }
  const float hx = std::max(m_xHalfExtents.x, kSmallestHalfExtent);
  const float hy = std::max(m_xHalfExtents.y, kSmallestHalfExtent);
  const float hz = std::max(m_xHalfExtents.z, kSmallestHalfExtent);
  // A solid box's inertia about an axis is a third of its mass times the sum of the other two
  // squared half extents. Capsules take this branch too. An inverse mass of 0 gives zeros, so no
  // torque turns the part.
  m_xInverseInertia = {3.0f * m / (hz * hz + hy * hy), 3.0f * m / (hz * hz + hx * hx),
                       3.0f * m / (hy * hy + hx * hx)};
}

bool Kovan_Physics_RagdollTemplate::Read(Kovan_Stream& stream, int32_t version, int64_t bytesLeft) {
  // Older bodies are accepted without reading anything, and the vectors stay as they were.
  if (version < kFirstVersionWithRecords) return true;
  if (ReadRecords(stream, version, bytesLeft) && IndicesAreValid()) return true;
  // ReadRecords may have sized a vector and then failed before filling it, so none of the three is
  // kept.
  m_axBones.clear();
  m_axParts.clear();
  m_axJoints.clear();
  return false;
}

bool Kovan_Physics_RagdollTemplate::ReadRecords(Kovan_Stream& stream, int32_t version, int64_t bytesLeft) {
  int64_t left = bytesLeft;
  uint32_t count = 0;
  if (!ReadCount(stream, left, BoneEntryBytes(version), "bone entries", count)) return false;
  if (count > kKovanRagdollMaxBones) {
    Kovan_Physics_LoadLog("RAGD", "refused: %u bone entries, at most %u", count, kKovanRagdollMaxBones);
    return false;
  }
  m_axBones.resize(count);
  for (Kovan_Physics_RagdollBoneEntry& bone : m_axBones) ReadBoneEntry(stream, version, bone);
  if (!ReadCount(stream, left, PartBytes(version), "parts", count)) return false;
  m_axParts.resize(count);
  for (Kovan_Physics_RagdollPartTemplate& part : m_axParts) ReadPart(stream, version, part);
  if (!ReadCount(stream, left, JointBytes(version), "joints", count)) return false;
  m_axJoints.resize(count);
  for (Kovan_Physics_RagdollJointTemplate& joint : m_axJoints) ReadJoint(stream, version, joint);
  // The counts were checked against the caller's byte figure; this catches a stream that itself
  // ends sooner.
  if (stream.IsInError()) {
    Kovan_Physics_LoadLog("RAGD", "refused: the file ends inside the template");
    return false;
  }
  return true;
}

bool Kovan_Physics_RagdollTemplate::IndicesAreValid() const {
  const uint32_t partCount = static_cast<uint32_t>(m_axParts.size());
  const uint32_t boneCount = static_cast<uint32_t>(m_axBones.size());
  for (uint32_t i = 0; i < boneCount; ++i) {
    const uint32_t part = m_axBones[i].m_uPartIndex;
    // Bone 0 may not follow a parent, since it has none before it.
    const bool names = part < partCount || part == kKovanRagdollUntouched || (part == kKovanRagdollFollowParent && i != 0);
    if (!names) {
      Kovan_Physics_LoadLog("RAGD", "refused: bone %u names part %u of %u", i, part, partCount);
      return false;
    }
  }
  for (uint32_t i = 0; i < partCount; ++i) {
    // There is no special value for a part's bone, so a template with parts but no bones is
    // refused.
    if (m_axParts[i].m_uBoneIndex >= boneCount) {
      Kovan_Physics_LoadLog("RAGD", "refused: part %u names bone %u of %u", i, m_axParts[i].m_uBoneIndex, boneCount);
      return false;
    }
  }
  for (const Kovan_Physics_RagdollJointTemplate& joint : m_axJoints) {
    for (uint32_t part : {joint.m_uPartA, joint.m_uPartB}) {
      if (part >= partCount && part != kKovanRagdollNoPart) {
        Kovan_Physics_LoadLog("RAGD", "refused: a joint names part %u of %u", part, partCount);
        return false;
      }
    }
  }
  return true;
}

Kovan_Physics_RagdollTemplate* Kovan_Physics_AddRagdollTemplate(const char* name) {
  auto ragdoll = std::make_unique<Kovan_Physics_RagdollTemplate>();
  ragdoll->m_xName.Init(name);
  // The map holds a pointer to the template rather than the template itself, so the returned
  // address does not depend on where the map keeps its slots.
  std::unique_ptr<Kovan_Physics_RagdollTemplate>* slot = Templates().Insert(Kovan_Hash_NameNoCase(name), std::move(ragdoll));
  return slot == nullptr ? nullptr : slot->get();
}

void Kovan_Physics_RemoveRagdollTemplate(uint32_t nameHash) { Templates().Erase(nameHash); }

Kovan_Physics_RagdollTemplate* Kovan_Physics_FindRagdollTemplate(uint32_t nameHash) {
  std::unique_ptr<Kovan_Physics_RagdollTemplate>* slot = Templates().Find(nameHash, true);
  return slot == nullptr ? nullptr : slot->get();
}

Kovan_Physics_RagdollTemplate* Kovan_Physics_FindRagdollTemplate(const char* name) {
  return Kovan_Physics_FindRagdollTemplate(Kovan_Hash_NameNoCase(name));
}

void Kovan_Physics_ClearRagdollTemplates() { Templates().Clear(); }
