/*
 * Places the bones of a pose in the world and keeps the results in two shared tables until the
 * next computation overwrites them. Model-space transforms are built in a local array first, then
 * the instance's position and orientation are applied. The accessors only read, so the computation
 * has to run before them.
 */
#include "engine/anim/Kovan_Animation_WorldBones.h"

#include <array>

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_Pose.h"

namespace {

std::array<Kovan_Vector3, kKovanAnimationMaxBones> g_axWorldBonePositions;
std::array<Kovan_Matrix33, kKovanAnimationMaxBones> g_axWorldBoneRotations;

}  // namespace

void Kovan_Animation_ComputeWorldBones(const Kovan_Animation_Hierarchy& skeleton, const Kovan_Animation_Pose& pose,
                                       const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  const int32_t count = skeleton.GetBoneCount();
  const bool world = (pose.GetFlags() & kKovanPoseWorldSpace) != 0;
  std::array<Kovan_Transform, kKovanAnimationMaxBones> model;
  // Parents must come before their children, as a bone reads its parent's finished transform from
  // model. The skeleton's count must fit kKovanAnimationMaxBones, the size of all three arrays.
  for (int32_t b = 0; b < count; ++b) {
    const Kovan_Transform& local = pose.Bone(b < pose.GetBoneCount() ? b : 0);
    const int32_t parent = skeleton.GetParent(b);
    Kovan_Transform& t = model[static_cast<size_t>(b)];
    t = local;
    if (!world && parent >= 0) {
      const Kovan_Transform& up = model[static_cast<size_t>(parent)];
      t.position = up.position + up.rotation.RotateVector(local.position);
      t.rotation = up.rotation.Multiply(local.rotation);
    }
    const Kovan_Matrix33 rotation = t.rotation.ToMatrix33();
    g_axWorldBonePositions[static_cast<size_t>(b)] =
        world ? t.position : position + orientation.MultiplyVector(t.position);
    g_axWorldBoneRotations[static_cast<size_t>(b)] = world ? rotation : orientation.Multiply(rotation);
  }
}

// The reference is into the table, so the next computation changes what it shows.
const Kovan_Vector3& Kovan_Animation_WorldBonePosition(int32_t bone) {
  return g_axWorldBonePositions[static_cast<size_t>(bone)];
}

const Kovan_Matrix33& Kovan_Animation_WorldBoneRotation(int32_t bone) {
  return g_axWorldBoneRotations[static_cast<size_t>(bone)];
}
