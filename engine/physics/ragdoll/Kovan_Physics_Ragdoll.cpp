/*
 * Turns an animated pose into box-shaped parts and writes the parts back as a pose. Creation takes
 * a free pool slot, makes sure that a pose exists, disables the instance's root, then places
 * bones, places parts and writes the pose, in that order. Orientations are stored as rows holding
 * the local axes, the transpose of the local-to-world rotation. Bones that follow their parent are
 * stored relative to it, those driven by a part in world space. Impulses, sleep and a carrier
 * frame act on the parts, and the joint limits are computed from where two parts stand.
 */
#include "engine/physics/ragdoll/Kovan_Physics_Ragdoll.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Pose.h"
#include "engine/physics/dynamics/Kovan_Physics_CarrierFrame.h"
#include "engine/physics/ragdoll/Kovan_Physics_RagdollTemplate.h"

namespace {

constexpr uint32_t kEvaluateUnseenWithoutPalette = 0x03000000u;
constexpr float kQuarterPi = 0.785398163f;
constexpr float kSmallestLimit = 0.024543693f;  // pi / 128
constexpr float kLimitGain = 0.02f;
constexpr float kMostTwistTarget = 1.001f;
constexpr float kJointSlack = 0.001f;

// The array never grows, so a handle is a slot number and a ragdoll keeps its address.
std::array<Kovan_Physics_Ragdoll, kKovanMaxRagdolls>& Pool() {
  static std::array<Kovan_Physics_Ragdoll, kKovanMaxRagdolls> pool;
  return pool;
}

// A world vector of a local one, for a matrix whose rows are the local axes.
Kovan_Vector3 FromRows(const Kovan_Matrix33& rows, const Kovan_Vector3& local) {
  return rows.Transposed().MultiplyVector(local);
}

Kovan_Vector3 Row(const Kovan_Matrix33& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }

// Rows whose axes are those of a rotation that turns local vectors into world ones.
Kovan_Matrix33 RowsOf(const Kovan_Quaternion& q) { return q.ToMatrix33().Transposed(); }
Kovan_Quaternion QuaternionOfRows(const Kovan_Matrix33& rows) { return Kovan_Quaternion::FromMatrix33(rows.Transposed()); }

// The approximate angle between the direction (s, z), s >= 0, and the z axis, weighted
// down near the origin, where the direction is not defined.
float WeightedAngle(float s, float z) {
  const float lengthSquared = s * s + z * z;
  if (!(lengthSquared > 0.0f)) return 0.0f;
  const float sa = std::fabs(s);
  // A ratio stands in for the arc tangent and is exact at multiples of 45 degrees: s = z gives 1 *
  // pi/4, z = 0 gives 2 * pi/4, and s = 0 with z below 0 gives 4 * pi/4.
  const float phi = z >= 0.0f ? (1.0f - (z - sa) / (sa + z)) * kQuarterPi : (3.0f - (sa + z) / (sa - z)) * kQuarterPi;
  // A unit direction keeps 100/101 of its angle, a direction of length 0.1 only half.
  return 100.0f * lengthSquared / (100.0f * lengthSquared + 1.0f) * phi;
}

// The inverse of how readily both parts together turn about n: shares of 2 and 2 give 1/4. When
// neither part can turn about n, the sum is 0 and so is the result, which avoids dividing by zero.
float EffectiveMass(const Kovan_Vector3& n, const Kovan_Matrix33& inertiaA, const Kovan_Matrix33& inertiaB) {
  const float sum = Kovan_Dot(n, inertiaA.MultiplyVector(n)) + Kovan_Dot(n, inertiaB.MultiplyVector(n));
  return sum != 0.0f ? 1.0f / sum : 0.0f;
}

// Turns a limit on along the normalised axis; an axis with no length leaves it off.
void SetLimit(Kovan_Physics_JointLimits& limits, int index, Kovan_Vector3 axis, float target,
              const Kovan_Physics_RagdollPart& a, const Kovan_Physics_RagdollPart& b) {
  // The negated comparison also turns away a NaN length.
  if (!(axis.Normalise() > 0.0f) || !std::isfinite(axis.x + axis.y + axis.z)) return;
  limits.m_uLimitFlags |= 1u << index;
  limits.m_afTarget[index] = target;
  limits.m_axAxis[index] = axis;
  limits.m_afEffectiveMass[index] = EffectiveMass(axis, a.m_xWorldInverseInertia, b.m_xWorldInverseInertia);
}

float SignOf(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

}  // namespace

// With the part's axes as the rows of R this is R^T * D * R, the diagonal inverse inertia seen in
// world axes. It must be called after each change of m_xRows, because ApplyImpulseAtPoint and the
// joint limits read the result.
void Kovan_Physics_RagdollPart::UpdateWorldInertia() {
  Kovan_Matrix33 diagonal;
  diagonal.m[0][0] = m_pxTemplate->m_xInverseInertia.x;
  diagonal.m[1][1] = m_pxTemplate->m_xInverseInertia.y;
  diagonal.m[2][2] = m_pxTemplate->m_xInverseInertia.z;
  m_xWorldInverseInertia = m_xRows.Transposed().Multiply(diagonal).Multiply(m_xRows);
}

// The box covers both the previous and the current centre, widened by the turned half extents.
// Half extents (2, 1, 1) turned a quarter about z have the rows (0, 1, 0) and (-1, 0, 0) first, so
// they reach 1 along x and 2 along y.
void Kovan_Physics_RagdollPart::UpdateWorldBox() {
  const Kovan_Vector3& half = m_pxTemplate->m_xHalfExtents;
  const float c[3] = {m_xCentre.x, m_xCentre.y, m_xCentre.z};
  const float p[3] = {m_xPreviousCentre.x, m_xPreviousCentre.y, m_xPreviousCentre.z};
  for (int axis = 0; axis < 3; ++axis) {
    const float reach = std::fabs(m_xRows.m[0][axis]) * half.x + std::fabs(m_xRows.m[1][axis]) * half.y +
                        std::fabs(m_xRows.m[2][axis]) * half.z;
    m_afWorldBox[2 * axis] = std::min(c[axis], p[axis]) - reach;
    m_afWorldBox[2 * axis + 1] = std::max(c[axis], p[axis]) + reach;
  }
}

// Builds each bone on its parent's stored rows, so a parent needs a lower index than its children.
// A pose already in world space is taken as it is, and position and orientation then have no
// effect.
void Kovan_Physics_Ragdoll::PlaceBones(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  const Kovan_Animation_Pose& pose = m_pxInstance->GetPose();
  const Kovan_Animation_Hierarchy& skeleton = *m_pxInstance->GetHierarchy(0);
  const bool worldPose = (pose.GetFlags() & kKovanPoseWorldSpace) != 0;
  const int32_t boneCount = skeleton.GetBoneCount();
  for (int32_t b = 0; b < boneCount; ++b) {
    const Kovan_Matrix33 local = pose.Bone(b).rotation.ToMatrix33();
    const Kovan_Vector3 p = pose.Bone(b).position;
    const int32_t parent = skeleton.GetParent(b);
    Kovan_Matrix33 rotation = local;
    Kovan_Vector3 world = p;
    if (!worldPose && (b == 0 || parent < 0)) {
      rotation = orientation.Multiply(local);
      world = orientation.MultiplyVector(p) + position;
    } else if (!worldPose) {
      const Kovan_Matrix33 up = m_axBoneRotations[parent].Transposed();
      rotation = up.Multiply(local);
      world = up.MultiplyVector(p) + m_axBonePositions[parent];
    }
    m_axBoneRotations[b] = rotation.Transposed();
    m_axBonePositions[b] = world;
  }
  // Bones that follow their parent keep the pose's transform relative to it; children
  // first, so that a parent is still in world space when its child is turned relative.
  for (int32_t b = boneCount - 1; b >= 0; --b) {
    if (m_pxTemplate->m_axBones[b].m_uPartIndex != kKovanRagdollFollowParent) continue;
    const int32_t parent = skeleton.GetParent(b);
    if (worldPose && parent >= 0) {
      // Used without transposing, since the stored rows turn world vectors into the parent's axes.
      const Kovan_Matrix33 up = m_axBoneRotations[parent];
      m_axBoneRotations[b] = m_axBoneRotations[b].Multiply(up.Transposed());
      m_axBonePositions[b] = up.MultiplyVector(pose.Bone(b).position - m_axBonePositions[parent]);
    } else {
      m_axBoneRotations[b] = RowsOf(pose.Bone(b).rotation);
      m_axBonePositions[b] = pose.Bone(b).position;
    }
  }
}

// Clearing each record also drops its velocities. The record then points into the template, which
// must therefore outlive the ragdoll.
void Kovan_Physics_Ragdoll::PlaceParts() {
  for (size_t k = 0; k < m_axParts.size(); ++k) {
    const Kovan_Physics_RagdollPartTemplate& part = m_pxTemplate->m_axParts[k];
    Kovan_Physics_RagdollPart& record = m_axParts[k];
    record = {};
    record.m_pxTemplate = &part;
    // The bone has to be one still held in world space, not one that PlaceBones made relative to
    // its parent.
    record.m_xRows = part.m_xRotation.Multiply(m_axBoneRotations[part.m_uBoneIndex]);
    record.m_xCentre = m_axBonePositions[part.m_uBoneIndex] + FromRows(record.m_xRows, part.m_xOffset);
    record.m_xPreviousCentre = record.m_xCentre;
    record.UpdateWorldInertia();
    record.UpdateWorldBox();
  }
}

// Bones are written in rising order because a following bone is built on its parent's pose entry,
// which must already be up to date. Untouched bones keep what the pose holds.
void Kovan_Physics_Ragdoll::WritePose() {
  m_pxInstance->Advance(-1.0f, false);
  Kovan_Animation_Pose& pose = m_pxInstance->Root().Pose();
  const Kovan_Animation_Hierarchy* skeleton = m_pxInstance->GetHierarchy(0);
  const int32_t boneCount = static_cast<int32_t>(m_pxTemplate->m_axBones.size());
  if (skeleton == nullptr || pose.GetBoneCount() != boneCount) return;
  for (int32_t b = 0; b < boneCount; ++b) {
    const Kovan_Physics_RagdollBoneEntry& entry = m_pxTemplate->m_axBones[b];
    if (entry.m_uPartIndex == kKovanRagdollUntouched) continue;
    if (entry.m_uPartIndex == kKovanRagdollFollowParent) {
      const Kovan_Transform& parent = pose.Bone(skeleton->GetParent(b));
      // For a following bone the arrays hold the relative transform from PlaceBones, so they are
      // read here and not overwritten.
      pose.Bone(b).position = parent.position + parent.rotation.RotateVector(m_axBonePositions[b]);
      pose.Bone(b).rotation = parent.rotation.Multiply(QuaternionOfRows(m_axBoneRotations[b]));
      continue;
    }
    const Kovan_Physics_RagdollPart& part = m_axParts[entry.m_uPartIndex];
    m_axBoneRotations[b] = entry.m_xRotation.Multiply(part.m_xRows);
    m_axBonePositions[b] = part.m_xCentre + FromRows(m_axBoneRotations[b], entry.m_xOffset);
    pose.Bone(b).position = m_axBonePositions[b];
    pose.Bone(b).rotation = QuaternionOfRows(m_axBoneRotations[b]);
  }
  UpdateWorldBox();
  // With the world flag set, a later PlaceBones takes these entries as they are and does not apply
  // the parents again.
  pose.SetFlag(kKovanPoseValid | kKovanPoseWorldSpace, true);
}

// Bounds the bone positions, not the extents of the parts. If every bone is untouched, the box
// stays inverted, with 1e30 as least and -1e30 as greatest value.
void Kovan_Physics_Ragdoll::UpdateWorldBox() {
  const Kovan_Animation_Pose& pose = m_pxInstance->GetPose();
  float box[6] = {1e30f, -1e30f, 1e30f, -1e30f, 1e30f, -1e30f};
  for (size_t b = 0; b < m_pxTemplate->m_axBones.size(); ++b) {
    if (m_pxTemplate->m_axBones[b].m_uPartIndex == kKovanRagdollUntouched) continue;
    const Kovan_Vector3& p = pose.Bone(static_cast<int32_t>(b)).position;
    const float values[3] = {p.x, p.y, p.z};
    for (int axis = 0; axis < 3; ++axis) {
      box[2 * axis] = std::min(box[2 * axis], values[axis]);
      box[2 * axis + 1] = std::max(box[2 * axis + 1], values[axis]);
    }
  }
  std::copy(box, box + 6, m_afWorldBox);
}

// Dropping the velocities keeps old motion from resuming at the next Wake.
void Kovan_Physics_Ragdoll::Sleep() {
  m_uFlags |= kKovanRagdollAsleep;
  StopParts();
}

void Kovan_Physics_Ragdoll::Wake() {
  m_uFlags &= ~kKovanRagdollAsleep;
  m_fStillTime = m_fContactTime = 0.0f;
}

void Kovan_Physics_Ragdoll::StopParts() {
  for (Kovan_Physics_RagdollPart& part : m_axParts) part.m_xLinearVelocity = part.m_xAngularVelocity = {};
}

// The impulse acts like a force over one sub-step. Every part takes the full value scaled by its
// inverse mass, so light parts gain more speed than heavy ones.
void Kovan_Physics_Ragdoll::AddImpulse(const Kovan_Vector3& impulse) {
  Wake();
  for (Kovan_Physics_RagdollPart& part : m_axParts) {
    part.m_xLinearVelocity = part.m_xLinearVelocity + impulse * (kKovanRagdollSubStep * part.m_pxTemplate->m_fInverseMass);
  }
}

void Kovan_Physics_Ragdoll::ApplyImpulseAtPoint(const Kovan_Vector3& point, const Kovan_Vector3& impulse) {
  Wake();
  const Kovan_Vector3 j = impulse * kKovanRagdollSubStep;
  for (Kovan_Physics_RagdollPart& part : m_axParts) {
    const Kovan_Vector3 arm = point - part.m_xCentre;
    // A part is reached when the point lies inside the sphere around its box: half extents (0.3,
    // 0.4, 0) reach 0.5. Several parts may pass, and each takes the full impulse.
    if (!(part.m_pxTemplate->m_xHalfExtents.LengthSquared() > arm.LengthSquared())) continue;
    part.m_xLinearVelocity = part.m_xLinearVelocity + j * part.m_pxTemplate->m_fInverseMass;
    part.m_xAngularVelocity = part.m_xAngularVelocity + part.m_xWorldInverseInertia.MultiplyVector(Kovan_Cross(arm, j));
  }
}

void Kovan_Physics_Ragdoll::AttachToCarrierFrame(Kovan_Physics_CarrierFrame* frame) {
  // Null does not detach, and attaching to the same frame again does not raise its count. The old
  // frame is released first, so a ragdoll holds at most one count.
  if (frame == nullptr || frame == m_pxCarrierFrame) return;
  ReleaseCarrierFrame();
  ++frame->m_iAttachments;
  m_pxCarrierFrame = frame;
}

void Kovan_Physics_Ragdoll::ReleaseCarrierFrame() {
  if (m_pxCarrierFrame == nullptr) return;
  --m_pxCarrierFrame->m_iAttachments;
  m_pxCarrierFrame = nullptr;
}

// Without its carrier a frame keeps its last update, which would carry a sleeping
// ragdoll by the same motion at every step.
void Kovan_Physics_Ragdoll::RideCarrierFrame() {
  const Kovan_Physics_CarrierFrame* frame = m_pxCarrierFrame;
  if (frame == nullptr) return;
  if (frame->m_pCarrier == nullptr) {
    ReleaseCarrierFrame();
    return;
  }
  auto carry = [frame](const Kovan_Vector3& p) { return frame->Carry({p.x, p.y, p.z, 0.0f}).XYZ(); };
  for (Kovan_Physics_RagdollPart& part : m_axParts) {
    part.m_xCentre = carry(part.m_xCentre);
    // The previous centre is carried too, or the carrier's motion would stretch the part's world
    // box as if the part had moved by itself.
    part.m_xPreviousCentre = carry(part.m_xPreviousCentre);
    Kovan_Physics_Rows rows;
    for (int r = 0; r < 3; ++r) rows[r] = {part.m_xRows.m[r][0], part.m_xRows.m[r][1], part.m_xRows.m[r][2], 0.0f};
    frame->TurnRows(rows);
    for (int r = 0; r < 3; ++r) {
      part.m_xRows.m[r][0] = rows[r].x;
      part.m_xRows.m[r][1] = rows[r].y;
      part.m_xRows.m[r][2] = rows[r].z;
    }
    part.UpdateWorldInertia();
    part.UpdateWorldBox();
  }
}

void Kovan_Physics_Ragdoll::GetRootPosition(float out[3]) const {
  const Kovan_Vector3 p = m_axBonePositions.empty() ? Kovan_Vector3{} : m_axBonePositions[0];
  out[0] = p.x;
  out[1] = p.y;
  out[2] = p.z;
}

// Transposes the stored rows back, so the caller gets the rotation from local to world.
void Kovan_Physics_Ragdoll::GetRootOrientation(Kovan_Matrix33* out) const {
  *out = m_axBoneRotations.empty() ? Kovan_Matrix33{} : m_axBoneRotations[0].Transposed();
}

// Returns the pool slot as the handle, or -1 for a null argument, a missing skeleton, a bone count
// that differs from the template's, or a full pool.
int32_t Kovan_Physics_CreateRagdoll(const Kovan_Physics_RagdollTemplate* ragdollTemplate,
                                    Kovan_Animation_HierarchyInstance* instance, const Kovan_Vector3& position,
                                    const Kovan_Matrix33& orientation) {
  if (ragdollTemplate == nullptr || instance == nullptr || instance->GetHierarchy(0) == nullptr) return -1;
  const int32_t boneCount = instance->GetHierarchy(0)->GetBoneCount();
  if (static_cast<size_t>(boneCount) != ragdollTemplate->m_axBones.size()) return -1;
  auto& pool = Pool();
  const auto free = std::find_if(pool.begin(), pool.end(), [](const Kovan_Physics_Ragdoll& r) { return !r.m_bInUse; });
  if (free == pool.end()) return -1;
  Kovan_Physics_Ragdoll& ragdoll = *free;
  ragdoll = {};
  ragdoll.m_bInUse = true;
  ragdoll.m_pxInstance = instance;
  ragdoll.m_pxTemplate = ragdollTemplate;
  ragdoll.m_axBoneRotations.resize(static_cast<size_t>(boneCount));
  ragdoll.m_axBonePositions.resize(static_cast<size_t>(boneCount));
  ragdoll.m_pxLevelCache = std::make_unique<Kovan_Physics_EnvironmentCache>();
  // Evaluated while the root still runs: a disabled root evaluates nothing.
  if ((instance->GetPose().GetFlags() & kKovanPoseValid) == 0 || instance->GetPose().GetBoneCount() != boneCount) {
    instance->m_bAdvanceBeforePlace = true;
    instance->Update(position, orientation, -1.0f, kEvaluateUnseenWithoutPalette);
  }
  if (instance->GetPose().GetBoneCount() != boneCount) {
    // The slot is given back before the root is disabled, so this failure does not switch off the
    // instance's root.
    ragdoll = {};
    return -1;
  }
  instance->Root().Disable();
  ragdoll.m_axParts.resize(ragdollTemplate->m_axParts.size());
  ragdoll.PlaceBones(position, orientation);
  ragdoll.PlaceParts();
  ragdoll.WritePose();
  ragdoll.Wake();
  return static_cast<int32_t>(free - pool.begin());
}

void Kovan_Physics_DestroyRagdoll(int32_t handle) {
  Kovan_Physics_Ragdoll* ragdoll = Kovan_Physics_GetRagdoll(handle);
  if (ragdoll == nullptr) return;
  // Clearing the record first would lose the frame while its attachment count was still raised.
  ragdoll->ReleaseCarrierFrame();
  *ragdoll = {};
}

// Gives null for a handle outside the pool or a slot not in use. Slots are reused, so a handle
// must not be kept once its ragdoll is destroyed.
Kovan_Physics_Ragdoll* Kovan_Physics_GetRagdoll(int32_t handle) {
  if (handle < 0 || handle >= kKovanMaxRagdolls) return nullptr;
  Kovan_Physics_Ragdoll& ragdoll = Pool()[static_cast<size_t>(handle)];
  return ragdoll.m_bInUse ? &ragdoll : nullptr;
}

int32_t Kovan_Physics_CountAwakeRagdolls() {
  return static_cast<int32_t>(std::count_if(Pool().begin(), Pool().end(), [](const Kovan_Physics_Ragdoll& r) {
    return r.m_bInUse && !r.IsAsleep();
  }));
}

// Puts the parts back onto the instance's pose, at rest because PlaceParts clears their
// velocities. The instance's own position and orientation matter only when the pose is not in
// world space. The sleep flag stays as it was.
void Kovan_Physics_MatchRagdollPose(int32_t handle) {
  Kovan_Physics_Ragdoll* ragdoll = Kovan_Physics_GetRagdoll(handle);
  if (ragdoll == nullptr) return;
  Kovan_Animation_HierarchyInstance& instance = *ragdoll->m_pxInstance;
  const Kovan_Matrix33 orientation = instance.m_xOrientation.ToMatrix33();
  if ((instance.GetPose().GetFlags() & kKovanPoseValid) == 0) {
    instance.Update(instance.m_xPosition, orientation, -1.0f, kEvaluateUnseenWithoutPalette);
  }
  ragdoll->PlaceBones(instance.m_xPosition, orientation);
  ragdoll->PlaceParts();
}

void Kovan_Physics_ResetRagdolls() {
  for (int32_t handle = 0; handle < kKovanMaxRagdolls; ++handle) Kovan_Physics_DestroyRagdoll(handle);
}

// Ragdolls go first because they hold plain pointers into their templates.
void Kovan_Physics_ShutdownRagdolls() {
  Kovan_Physics_ResetRagdolls();
  Kovan_Physics_ClearRagdollTemplates();
}

// Slots 0 and 1 hold the swing limits and slot 2 the twist. Swing is read from B's third limit
// axis expressed in A's limit frame, twist from what remains once that swing is undone.
Kovan_Physics_JointLimits Kovan_Physics_ComputeJointLimits(const Kovan_Physics_RagdollJointTemplate& joint,
                                                           const Kovan_Physics_RagdollPart& a,
                                                           const Kovan_Physics_RagdollPart& b) {
  Kovan_Physics_JointLimits limits;
  const Kovan_Vector3 e = (a.m_xCentre + FromRows(a.m_xRows, joint.m_xPivotA)) - (b.m_xCentre + FromRows(b.m_xRows, joint.m_xPivotB));
  const float error = e.Length();
  // The first 0.001 of separation is left alone: an error of 0.005 gives a bias of length 0.004 in
  // the same direction. The test also keeps the division away from zero.
  if (error > kJointSlack) limits.m_xPositionBias = e * ((error - kJointSlack) / error);

  const Kovan_Matrix33 axesA = joint.m_xLimitFrameA.Multiply(a.m_xRows);
  const Kovan_Matrix33 axesB = joint.m_xLimitFrameB.Multiply(b.m_xRows);
  const Kovan_Vector3 a0 = Row(axesA, 0), a1 = Row(axesA, 1), a2 = Row(axesA, 2);
  const Kovan_Vector3 b0 = Row(axesB, 0), b2 = Row(axesB, 2);
  const float x = Kovan_Dot(b2, a0), y = Kovan_Dot(b2, a1), z = Kovan_Dot(b2, a2);
  const float c = WeightedAngle(std::fabs(x), z);
  const float e2 = WeightedAngle(std::fabs(y), z);
  // The lower bound keeps the divisions below from meeting a limit of zero.
  const float l1 = std::max(joint.m_fSwingLimit1, kSmallestLimit);
  const float l2 = std::max(joint.m_fSwingLimit2, kSmallestLimit);
  // The cross products below change sign with z, so the flip keeps the correcting turn in the same
  // sense once the swing passes 90 degrees.
  const float flip = z < 0.0f ? -1.0f : 1.0f;
  // Limits within a factor of two are tested together as an ellipse, others one by one. With l1 =
  // 0.5 and l2 = 0.8, angles of 0.4 and 0.6 give q = 0.64 + 0.5625 = 1.2025, so slot 0 turns on
  // with 0.02 * 0.0966, about 0.0019, though neither angle passes its own limit.
  if (2.0f * std::min(l1, l2) > std::max(l1, l2)) {
    const float q = (c / l1) * (c / l1) + (e2 / l2) * (e2 / l2);
    if (q > 1.0f) {
      SetLimit(limits, 0, Kovan_Cross(b2, a0 * x + a1 * y) * flip, kLimitGain * std::min(std::sqrt(q) - 1.0f, 1.0f), a, b);
    }
  } else {
    if (c > l1) SetLimit(limits, 0, Kovan_Cross(b2, a0 * SignOf(x)) * flip, kLimitGain * std::min(c / l1 - 1.0f, 1.0f), a, b);
    if (e2 > l2) SetLimit(limits, 1, Kovan_Cross(b2, a1 * SignOf(y)) * flip, kLimitGain * std::min(e2 / l2 - 1.0f, 1.0f), a, b);
  }
  Kovan_Quaternion align;
  // Turning B's third axis onto A's removes the swing, so the angle left between b0 and a0 is the
  // twist.
  align.SetShortestArc(b2, a2);
  const Kovan_Vector3 t = align.RotateVector(b0);
  const float n = Kovan_Dot(t, a1);
  const float twist = WeightedAngle(std::fabs(n), Kovan_Dot(t, a0));
  const float l3 = std::max(joint.m_fTwistLimit, kSmallestLimit);
  // A twist of exactly half a turn (N = 0) has no side to turn back towards.
  if (twist >= l3 && n != 0.0f) {
    // The sum of the third axes lies midway between them; when they are opposite it has no length
    // and SetLimit leaves the twist off. A twist of 0.78 against a limit of 0.5 gives the target
    // 0.28.
    SetLimit(limits, 2, (a2 + b2) * (n > 0.0f ? 1.0f : -1.0f), std::min(twist - l3, kMostTwistTarget), a, b);
  }
  return limits;
}
