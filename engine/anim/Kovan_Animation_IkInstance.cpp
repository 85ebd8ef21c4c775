/*
 * Adds the aim step that runs on a pose already evaluated: the chain bones are turned first, then
 * the end bone, by writing their rotations in place. Both steps build a frame from powers of the
 * reference bone's rotation and carry the aim axes through it. The angles are plain members, read
 * afresh at each post-process, and copying an instance carries them along.
 */
#include "engine/anim/Kovan_Animation_IkInstance.h"

#include <cmath>

#include "engine/core/Kovan_Hash.h"

namespace {

// The shares sum to 1, so a three-bone chain takes the full angles, while a two-bone chain stops
// at 0.1 + 0.3 = 0.4 of them.
constexpr float kChainShares[3] = {0.1f, 0.3f, 0.6f};

// The turn by `angle` about unit `axis`, its sine and cosine taken in double precision.
Kovan_Quaternion AxisRotation(const Kovan_Vector3& axis, float angle) {
  const float half = 0.5f * angle;
  const float sine = static_cast<float>(std::sin(static_cast<double>(half)));
  const float cosine = static_cast<float>(std::cos(static_cast<double>(half)));
  return {axis.x * sine, axis.y * sine, axis.z * sine, cosine};
}

// F^-1 v F: the reference axis seen from inside a frame.
Kovan_Vector3 IntoFrame(const Kovan_Quaternion& frame, const Kovan_Vector3& axis) {
  return frame.Conjugate().RotateVector(axis);
}

// Q x rot(Y', angles.y) x rot(X', angles.x) with the axes carried through `frame`.
Kovan_Quaternion Aim(const Kovan_Quaternion& q, const Kovan_Quaternion& frame, const Kovan_Vector3& angles,
                     float share) {
  const Kovan_Quaternion aboutY = AxisRotation(IntoFrame(frame, {0, 1, 0}), share * angles.y);
  const Kovan_Quaternion aboutX = AxisRotation(IntoFrame(frame, {1, 0, 0}), share * angles.x);
  return q.Multiply(aboutY).Multiply(aboutX);
}

Kovan_Quaternion Power(const Kovan_Quaternion& r, int32_t times) {
  Kovan_Quaternion out;
  for (int32_t i = 0; i < times; ++i) out = out.Multiply(r);
  return out;
}

}  // namespace

Kovan_Animation_IkInstance::Kovan_Animation_IkInstance(uint32_t hierarchyHash)
    : Kovan_Animation_HierarchyInstance(hierarchyHash) {
  m_bPoseHooks = true;
}

Kovan_Animation_IkInstance::Kovan_Animation_IkInstance(const char* hierarchyName)
    : Kovan_Animation_IkInstance(Kovan_Hash_NameNoCase(hierarchyName)) {}

void Kovan_Animation_IkInstance::PostProcessPose() {
  const Kovan_Animation_IkSetup* setup = GetIkSetup();
  Kovan_Animation_Pose& pose = MutablePose();
  if (setup == nullptr || pose.GetBoneCount() == 0) return;
  // Bones past the pose read and write bone 0, as everywhere in the pose.
  auto bone = [&](int32_t index) -> Kovan_Transform& {
    return pose.Bone(index >= 0 && index < pose.GetBoneCount() ? index : 0);
  };
  const int32_t* entries = setup->m_aiBones;
  // r and t are copies, so they keep the evaluated rotations after the loop has turned the bones;
  // the end bone's frame below depends on the unturned t.
  const Kovan_Quaternion r = bone(entries[5]).rotation;
  const Kovan_Quaternion t = entries[4] != -1 ? bone(entries[4]).rotation : Kovan_Quaternion{};
  const int32_t chainLength = entries[4] == -1 ? 2 : 3;
  for (int32_t k = 0; k < chainLength; ++k) {
    Kovan_Quaternion& q = bone(entries[2 + k]).rotation;
    // The frames are r^2 q, r^3 q and r^4 q for k = 0, 1 and 2; q is still the old rotation while
    // the right side is computed.
    q = Aim(q, Power(r, k + 2).Multiply(q), m_xChainAngles, kChainShares[k]);
  }
  Kovan_Quaternion& end = bone(entries[6]).rotation;
  const Kovan_Quaternion frame = Power(r, 4).Multiply(t).Multiply(r).Multiply(end);
  end = Aim(end, frame, m_xEndAngles, 1.0f);
}

void Kovan_Animation_IkInstance::CopyFrom(const Kovan_Animation_HierarchyInstance& source, bool rebind,
                                          bool copyAttachments) {
  Kovan_Animation_HierarchyInstance::CopyFrom(source, rebind, copyAttachments);
  // This test stands in for a type check: the cast below requires a source with hooks to be a
  // Kovan_Animation_IkInstance.
  if (!source.HasPoseHooks()) return;
  const auto& ik = static_cast<const Kovan_Animation_IkInstance&>(source);
  m_xChainAngles = ik.m_xChainAngles;
  m_xEndAngles = ik.m_xEndAngles;
}
