/*
 * Stores a blended pose as bone transforms plus root velocity, root rotation and root transform,
 * and defines how weighted samples combine into them. Bit sets track which bones were written and
 * which hold additive data alone; flag bits record which root channels are present. The Set, Blend
 * and MergeBlend calls move a value toward the sample, the Add calls put an offset on top, and the
 * Fade calls move a root channel toward rest. A partial weight with nothing suitable beneath it
 * marks the pose incomplete.
 */
#include "engine/anim/Kovan_Animation_Pose.h"

#include <algorithm>
#include <cstring>

#include "engine/anim/Kovan_Animation_Hierarchy.h"

namespace {

// m_uFlags packs the bone count in bits 0 to 7, written bones in 8 to 15 and additive writes in 16
// to 23: 20 bones with 3 written, 1 of them additively, read 0x010314 before any flag bits.
constexpr uint32_t kBoneCountMask = 0xFFu;
constexpr uint32_t kCountersMask = 0xFFFF00u;
constexpr uint32_t kPerUpdateFlags =
    kKovanPoseRootVelocity | kKovanPoseRootRotation | kKovanPoseRootTransform | kKovanPoseIncomplete;

Kovan_Vector3 Lerp(const Kovan_Vector3& a, const Kovan_Vector3& b, float w) { return a + (b - a) * w; }

// Weights of 1 and above return the rotation whole, so it is not overshot.
Kovan_Quaternion PartOf(const Kovan_Quaternion& q, float weight) {
  return weight >= 1.0f ? q : Kovan_Quaternion::Nlerp(Kovan_Quaternion::Identity(), q, weight);
}

}  // namespace

void Kovan_Animation_Pose::Begin(int32_t boneCount) {
  // A pose of the right size keeps its contents; ResetForUpdate is what clears the marks between
  // updates.
  if (boneCount == GetBoneCount() && m_axBones.size() == static_cast<size_t>(boneCount)) return;
  Clear();
  m_xRootVelocity = {};
  m_xRootAxis = {0.0f, 0.0f, 1.0f};
  m_fRootSpeed = 0.0f;
  m_xRootPosition = {};
  m_xRootOrientation = Kovan_Quaternion::Identity();
  // The count has eight bits in m_uFlags, so a request for 300 bones gives 255.
  const int32_t count = std::clamp(boneCount, 0, static_cast<int32_t>(kBoneCountMask));
  m_axBones.assign(static_cast<size_t>(count), Kovan_Transform{});
  m_uFlags = static_cast<uint32_t>(count);
}

void Kovan_Animation_Pose::Clear() {
  m_axBones.clear();
  m_uFlags = 0;
  std::fill(std::begin(m_auWritten), std::end(m_auWritten), 0u);
  // Bones start as additive-only and lose the bit with the first non-additive mark.
  std::fill(std::begin(m_auAdditiveOnly), std::end(m_auAdditiveOnly), ~0u);
}

void Kovan_Animation_Pose::CopyFrom(const Kovan_Animation_Pose& other) {
  m_uFlags = other.m_uFlags;
  std::memcpy(m_auWritten, other.m_auWritten, sizeof(m_auWritten));
  std::memcpy(m_auAdditiveOnly, other.m_auAdditiveOnly, sizeof(m_auAdditiveOnly));
  m_xRootVelocity = other.m_xRootVelocity;
  m_xRootAxis = other.m_xRootAxis;
  m_fRootSpeed = other.m_fRootSpeed;
  m_xRootPosition = other.m_xRootPosition;
  m_xRootOrientation = other.m_xRootOrientation;
  m_axBones = other.m_axBones;
}

// Drops the marks but keeps the transforms and root values. The old values do not leak into sums,
// because the Add and Fade calls replace a value whose mark is missing.
void Kovan_Animation_Pose::ResetForUpdate() {
  std::fill(std::begin(m_auWritten), std::end(m_auWritten), 0u);
  std::fill(std::begin(m_auAdditiveOnly), std::end(m_auAdditiveOnly), ~0u);
  m_uFlags &= ~(kCountersMask | kPerUpdateFlags);
}

// Call once per bone and update: each call adds to the counters, which share a word with the
// flags. The limit of 255 bones then keeps a byte counter from carrying into the next.
void Kovan_Animation_Pose::Mark(int32_t bone, bool additive) {
  SetBit(m_auWritten, bone, true);
  m_uFlags += 1u << 8;
  if (additive) {
    m_uFlags += 1u << 16;
  } else {
    SetBit(m_auAdditiveOnly, bone, false);
  }
}

// A partial non-additive sample needs a base pose beneath it, which a bone with additive data
// alone does not have.
bool Kovan_Animation_Pose::CanBlendOver(int32_t bone, bool additive) const {
  return additive || !IsAdditiveOnly(bone);
}

void Kovan_Animation_Pose::SetRotation(int32_t bone, const Kovan_Quaternion& q, bool additive, float weight) {
  Kovan_Quaternion& rotation = Bone(bone).rotation;
  const bool written = IsWritten(bone);
  if (weight >= 1.0f) {
    rotation = q;
    if (!written) Mark(bone, false);
  } else if (written && CanBlendOver(bone, additive)) {
    rotation = Kovan_Quaternion::Slerp(rotation, q, weight);
  } else if (!written && additive) {
    rotation = Kovan_Quaternion::Nlerp(Kovan_Quaternion::Identity(), q, weight);
  } else {
    SetIncomplete();
  }
}

// Does not mark the bone, so SetRotation has to be called first for the same bone, as
// EvaluateBones does.
void Kovan_Animation_Pose::SetPosition(int32_t bone, const Kovan_Vector3& p, bool additive, float weight) {
  Kovan_Vector3& position = Bone(bone).position;
  const bool written = IsWritten(bone);
  if (weight >= 1.0f) {
    position = p;
  } else if (written && CanBlendOver(bone, additive)) {
    position = Lerp(position, p, weight);
  } else if (!written && additive) {
    position = p * weight;
  } else {
    SetIncomplete();
  }
}

void Kovan_Animation_Pose::AddRotation(int32_t bone, const Kovan_Quaternion& q, float weight) {
  Kovan_Quaternion& rotation = Bone(bone).rotation;
  if (IsWritten(bone)) {
    // The added rotation is multiplied on the right, so it acts in the bone's own frame.
    rotation = rotation.Multiply(PartOf(q, weight));
    return;
  }
  rotation = PartOf(q, weight);
  Mark(bone, true);
}

// On a written bone the offset is turned by the bone's rotation, so it has to be added before
// AddRotation changes that rotation. An unwritten bone takes the offset unturned and is marked by
// AddRotation.
void Kovan_Animation_Pose::AddPosition(int32_t bone, const Kovan_Vector3& p, float weight) {
  Kovan_Transform& transform = Bone(bone);
  if (IsWritten(bone)) {
    transform.position = transform.position + transform.rotation.RotateVector(p) * std::min(weight, 1.0f);
  } else {
    transform.position = weight >= 1.0f ? p : p * weight;
  }
}

void Kovan_Animation_Pose::SetBoneFromBind(int32_t bone, const Kovan_Animation_Hierarchy& hierarchy) {
  Bone(bone) = hierarchy.GetBindTransform(bone);
  if (!IsWritten(bone)) {
    Mark(bone, false);
  } else {
    // The bone is already counted, so Mark is not called again; it just stops being additive-only.
    SetBit(m_auAdditiveOnly, bone, false);
  }
}

void Kovan_Animation_Pose::FillFromBind(int32_t first, int32_t last, const Kovan_Animation_Hierarchy& hierarchy) {
  last = std::min({last, GetBoneCount() - 1, hierarchy.GetBoneCount() - 1});
  for (int32_t bone = std::max(first, 0); bone <= last; ++bone) {
    if (!IsWritten(bone)) SetBoneFromBind(bone, hierarchy);
  }
}

// Follows the rules of SetRotation and SetPosition for both parts at once, with the child's mark
// deciding whether the sample is additive. Bones the child has not written are passed over.
void Kovan_Animation_Pose::MergeBlend(const Kovan_Animation_Pose& child, int32_t bone, float weight) {
  if (!child.IsWritten(bone)) return;
  const bool additive = child.IsAdditiveOnly(bone);
  const Kovan_Transform& source = child.Bone(bone);
  Kovan_Transform& target = Bone(bone);
  const bool written = IsWritten(bone);
  if (weight >= 1.0f) {
    target = source;
    if (!written) Mark(bone, additive);
  } else if (written && CanBlendOver(bone, additive)) {
    target.rotation = Kovan_Quaternion::Slerp(target.rotation, source.rotation, weight);
    target.position = Lerp(target.position, source.position, weight);
  } else if (!written && additive) {
    target.rotation = Kovan_Quaternion::Nlerp(Kovan_Quaternion::Identity(), source.rotation, weight);
    target.position = source.position * weight;
  } else {
    SetIncomplete();
  }
}

void Kovan_Animation_Pose::MergeAdditive(const Kovan_Animation_Pose& child, int32_t bone, float weight,
                                         const Kovan_Animation_Hierarchy& hierarchy) {
  if (!child.IsWritten(bone)) return;
  // An offset needs a base, so an unwritten bone starts from the bind pose.
  if (!IsWritten(bone)) SetBoneFromBind(bone, hierarchy);
  const Kovan_Transform& source = child.Bone(bone);
  Kovan_Transform& target = Bone(bone);
  // Position before rotation, since the child's offset is in the frame the target had before the
  // added turn.
  target.position = target.position + target.rotation.RotateVector(source.position) * std::min(weight, 1.0f);
  target.rotation = target.rotation.Multiply(PartOf(source.rotation, weight));
}

void Kovan_Animation_Pose::AddRootVelocity(const Kovan_Vector3& v, float weight) {
  if ((m_uFlags & kKovanPoseRootVelocity) == 0) {
    m_xRootVelocity = v * weight;
  } else {
    m_xRootVelocity = m_xRootVelocity + v * std::min(weight, 1.0f);
  }
  m_uFlags |= kKovanPoseRootVelocity;
}

void Kovan_Animation_Pose::BlendRootVelocity(const Kovan_Vector3& v, float weight, bool additive, bool byDirection) {
  const bool present = (m_uFlags & kKovanPoseRootVelocity) != 0;
  if (weight >= 1.0f) {
    m_xRootVelocity = v;
  } else if (!present) {
    AddRootVelocity(v, weight);
  } else if (!additive && RootAdditiveOnly()) {
    SetIncomplete();
  } else {
    const float oldLength = m_xRootVelocity.Length();
    const float newLength = v.Length();
    // A zero velocity has no direction to turn from or to, so it is blended linearly.
    if (!byDirection || oldLength == 0.0f || newLength == 0.0f) {
      m_xRootVelocity = Lerp(m_xRootVelocity, v, weight);
    } else {
      // Direction and speed blend apart, so that turning does not slow the mover down.
      const float length = oldLength == newLength ? oldLength : (1.0f - weight) * oldLength + weight * newLength;
      // Two unit velocities at right angles blended at 0.5 would shrink to about 0.71 with Lerp;
      // the arc gives the 45 degree direction at speed 1.
      const Kovan_Vector3 from = m_xRootVelocity * (1.0f / oldLength);
      const Kovan_Vector3 to = v * (1.0f / newLength);
      Kovan_Quaternion arc;
      arc.SetShortestArc(from, to);
      Kovan_Vector3 axis;
      const float angle = arc.ToAxisAngle(&axis);
      Kovan_Quaternion part;
      part.SetAxisAngle(angle * weight, axis);
      m_xRootVelocity = part.RotateVector(from) * length;
    }
  }
  m_uFlags |= kKovanPoseRootVelocity;
}

// Blends toward zero: a velocity of 4 at weight 0.25 becomes 3. The flag is set even for zero, so
// later partial samples blend with it rather than replace it.
void Kovan_Animation_Pose::FadeRootVelocity(float weight) {
  const bool present = (m_uFlags & kKovanPoseRootVelocity) != 0;
  m_xRootVelocity = !present || weight >= 1.0f ? Kovan_Vector3{} : m_xRootVelocity * (1.0f - weight);
  m_uFlags |= kKovanPoseRootVelocity;
}

namespace {

// axis x speed as one rotation vector, split back into a unit axis and a speed (the
// axis kept when the vector vanishes).
void SplitRotationVector(const Kovan_Vector3& vector, Kovan_Vector3* axis, float* speed) {
  *speed = vector.Length();
  if (*speed > 0.0f) *axis = vector * (1.0f / *speed);
}

}  // namespace

void Kovan_Animation_Pose::AddRootRotation(const Kovan_Vector3& axis, float speed, float weight) {
  if ((m_uFlags & kKovanPoseRootRotation) == 0) {
    m_xRootAxis = axis;
    m_fRootSpeed = speed * weight;
  } else {
    // Rotations add as vectors of axis times speed: 3 about x and 4 about y give 5 about (0.6,
    // 0.8, 0). The sum is a temporary, so writing m_xRootAxis as output does not disturb it.
    SplitRotationVector(m_xRootAxis * m_fRootSpeed + axis * (speed * std::min(weight, 1.0f)), &m_xRootAxis,
                        &m_fRootSpeed);
  }
  m_uFlags |= kKovanPoseRootRotation;
}

void Kovan_Animation_Pose::BlendRootRotation(const Kovan_Vector3& axis, float speed, float weight, bool additive) {
  const bool present = (m_uFlags & kKovanPoseRootRotation) != 0;
  if (weight >= 1.0f) {
    m_xRootAxis = axis;
    m_fRootSpeed = speed;
  } else if (!present) {
    AddRootRotation(axis, speed, weight);
  } else if (!additive && RootAdditiveOnly()) {
    SetIncomplete();
  } else {
    SplitRotationVector(m_xRootAxis * (m_fRootSpeed * (1.0f - weight)) + axis * (speed * weight), &m_xRootAxis,
                        &m_fRootSpeed);
  }
  m_uFlags |= kKovanPoseRootRotation;
}

void Kovan_Animation_Pose::FadeRootRotation(float weight) {
  const bool present = (m_uFlags & kKovanPoseRootRotation) != 0;
  // The speed alone fades; the axis stays as it was.
  m_fRootSpeed = !present || weight >= 1.0f ? 0.0f : m_fRootSpeed * (1.0f - weight);
  m_uFlags |= kKovanPoseRootRotation;
}

void Kovan_Animation_Pose::AddRootTransform(const Kovan_Vector3& position, const Kovan_Quaternion& orientation,
                                            float weight) {
  if ((m_uFlags & kKovanPoseRootTransform) == 0) {
    m_xRootPosition = position * weight;
    m_xRootOrientation = Kovan_Quaternion::Nlerp(Kovan_Quaternion::Identity(), orientation, weight);
  } else {
    // Unlike bone offsets, the root position is added without turning it by the present
    // orientation.
    m_xRootPosition = m_xRootPosition + position * std::min(weight, 1.0f);
    m_xRootOrientation = m_xRootOrientation.Multiply(PartOf(orientation, weight));
  }
  m_uFlags |= kKovanPoseRootTransform;
}

void Kovan_Animation_Pose::BlendRootTransform(const Kovan_Vector3& position, const Kovan_Quaternion& orientation,
                                              float weight, bool additive) {
  const bool present = (m_uFlags & kKovanPoseRootTransform) != 0;
  if (weight >= 1.0f) {
    m_xRootPosition = position;
    m_xRootOrientation = orientation;
  } else if (!present) {
    AddRootTransform(position, orientation, weight);
  } else if (!additive && RootAdditiveOnly()) {
    SetIncomplete();
  } else {
    m_xRootPosition = Lerp(m_xRootPosition, position, weight);
    m_xRootOrientation = Kovan_Quaternion::Slerp(m_xRootOrientation, orientation, weight);
  }
  m_uFlags |= kKovanPoseRootTransform;
}

void Kovan_Animation_Pose::FadeRootTransform(float weight) {
  const bool present = (m_uFlags & kKovanPoseRootTransform) != 0;
  // Rest is the zero position and identity orientation; it is set outright when the channel is
  // absent or the weight is full.
  if (!present || weight >= 1.0f) {
    m_xRootPosition = {};
    m_xRootOrientation = Kovan_Quaternion::Identity();
  } else {
    m_xRootPosition = m_xRootPosition * (1.0f - weight);
    m_xRootOrientation = Kovan_Quaternion::Slerp(m_xRootOrientation, Kovan_Quaternion::Identity(), weight);
  }
  m_uFlags |= kKovanPoseRootTransform;
}
