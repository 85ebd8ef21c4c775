#pragma once
// Kovan_Animation_Pose: the pose record a blend node builds, layer by layer, during one
// evaluation: a local transform per bone, which bones were written, which received only
// additive contributions, and the root-motion channels. The write and merge rules make
// additive layers, partial weights and layers with nothing below them behave alike
// everywhere: a partial non-additive weight over an unwritten bone writes nothing and
// marks the pose incomplete, and the root's bind fill covers it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Quaternion.h"

class Kovan_Animation_Hierarchy;

inline constexpr uint32_t kKovanPoseValid = 1u << 24;
inline constexpr uint32_t kKovanPoseWorldSpace = 1u << 25;
inline constexpr uint32_t kKovanPoseRootVelocity = 1u << 27;
inline constexpr uint32_t kKovanPoseRootRotation = 1u << 28;
inline constexpr uint32_t kKovanPoseRootTransform = 1u << 29;
inline constexpr uint32_t kKovanPoseIncomplete = 1u << 30;

class Kovan_Animation_Pose {
 public:
  static constexpr int32_t kMaskWords = 8;

  // Sizes the record for `boneCount` bones; nothing happens when the count is the same.
  void Begin(int32_t boneCount);
  void Clear();
  void CopyFrom(const Kovan_Animation_Pose& other);
  // Written and additive-only masks, counters and the root channels back to "nothing
  // this update" (the transforms are kept).
  void ResetForUpdate();

  int32_t GetBoneCount() const { return static_cast<int32_t>(m_uFlags & 0xFFu); }
  int32_t GetWrittenCount() const { return static_cast<int32_t>((m_uFlags >> 8) & 0xFFu); }
  int32_t GetAdditiveCount() const { return static_cast<int32_t>((m_uFlags >> 16) & 0xFFu); }
  bool IsWritten(int32_t bone) const { return Bit(m_auWritten, bone); }
  bool IsAdditiveOnly(int32_t bone) const { return Bit(m_auAdditiveOnly, bone); }
  bool IsIncomplete() const { return (m_uFlags & kKovanPoseIncomplete) != 0; }
  void SetIncomplete() { m_uFlags |= kKovanPoseIncomplete; }
  uint32_t GetFlags() const { return m_uFlags; }
  void SetFlag(uint32_t flag, bool on) { m_uFlags = on ? m_uFlags | flag : m_uFlags & ~flag; }

  Kovan_Transform& Bone(int32_t bone) { return m_axBones[static_cast<size_t>(bone)]; }
  const Kovan_Transform& Bone(int32_t bone) const { return m_axBones[static_cast<size_t>(bone)]; }

  // Layer writes (non-additive with the template's additive flag; additive).
  void SetRotation(int32_t bone, const Kovan_Quaternion& q, bool additive, float weight);
  void SetPosition(int32_t bone, const Kovan_Vector3& p, bool additive, float weight);
  void AddRotation(int32_t bone, const Kovan_Quaternion& q, float weight);
  void AddPosition(int32_t bone, const Kovan_Vector3& p, float weight);
  void SetBoneFromBind(int32_t bone, const Kovan_Animation_Hierarchy& hierarchy);
  // Every unwritten bone of [first, last] takes its bind transform.
  void FillFromBind(int32_t first, int32_t last, const Kovan_Animation_Hierarchy& hierarchy);
  // Merges of a child blend node's record, for the bones it wrote.
  void MergeBlend(const Kovan_Animation_Pose& child, int32_t bone, float weight);
  void MergeAdditive(const Kovan_Animation_Pose& child, int32_t bone, float weight,
                     const Kovan_Animation_Hierarchy& hierarchy);

  // Root channels.
  void AddRootVelocity(const Kovan_Vector3& v, float weight);
  void BlendRootVelocity(const Kovan_Vector3& v, float weight, bool additive, bool byDirection);
  void FadeRootVelocity(float weight);
  void AddRootRotation(const Kovan_Vector3& axis, float speed, float weight);
  void BlendRootRotation(const Kovan_Vector3& axis, float speed, float weight, bool additive);
  void FadeRootRotation(float weight);
  void AddRootTransform(const Kovan_Vector3& position, const Kovan_Quaternion& orientation, float weight);
  void BlendRootTransform(const Kovan_Vector3& position, const Kovan_Quaternion& orientation, float weight,
                          bool additive);
  void FadeRootTransform(float weight);

  Kovan_Vector3 m_xRootVelocity;
  Kovan_Vector3 m_xRootAxis{0.0f, 0.0f, 1.0f};
  float m_fRootSpeed = 0.0f;
  Kovan_Vector3 m_xRootPosition;
  Kovan_Quaternion m_xRootOrientation;

 private:
  static bool Bit(const uint32_t (&mask)[kMaskWords], int32_t bone) {
    return (mask[bone >> 5] >> (bone & 31) & 1u) != 0;
  }
  static void SetBit(uint32_t (&mask)[kMaskWords], int32_t bone, bool on) {
    const uint32_t bit = 1u << (bone & 31);
    mask[bone >> 5] = on ? mask[bone >> 5] | bit : mask[bone >> 5] & ~bit;
  }
  // Marks a bone written: by a non-additive write (additive-only cleared) or additive.
  void Mark(int32_t bone, bool additive);
  // A partial non-additive blend is possible only over a bone that has a value and is
  // not additive-only (unless the write is additive itself).
  bool CanBlendOver(int32_t bone, bool additive) const;
  // Whether the root (bone 0) has received additive contributions only.
  bool RootAdditiveOnly() const { return IsAdditiveOnly(0); }

  uint32_t m_uFlags = 0;
  uint32_t m_auWritten[kMaskWords] = {};
  uint32_t m_auAdditiveOnly[kMaskWords] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
  std::vector<Kovan_Transform> m_axBones;
};
