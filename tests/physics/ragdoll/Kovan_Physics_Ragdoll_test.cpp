/*
 * Exercises ragdoll creation, pose writing, impulses and the joint limit calculation without
 * stepping a physics world. The fixture loads a three-bone skeleton and reads a matching
 * three-part template; a test makes an animation instance, and the ragdoll created from both
 * starts from the instance's pose and writes world transforms back into it. The joint limit tests
 * need none of that: they build parts directly from rotation matrices and pass them to
 * Kovan_Physics_ComputeJointLimits. Ragdolls and the animation registry are global, so teardown
 * empties both.
 */
#include "engine/physics/ragdoll/Kovan_Physics_Ragdoll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/anim/Kovan_AnimationChunkLoaders.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Pose.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"
#include "engine/physics/ragdoll/Kovan_Physics_RagdollTemplate.h"
#include "tools/anim/Kovan_AnimChunkWriter.h"
#include "tests/physics/ragdoll/Kovan_RagdollTestSupport.h"
#include "tools/physics/Kovan_RagdWriter.h"

namespace {

class RagdollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Physics_SetLoadLogQuiet(true);
    Kovan_Animation_GetRegistry().Clear();
    Kovan_ToolSkeleton arm;
    arm.m_sName = "Arm";
    arm.m_aiParents = {-1, 0, 1};
    // The three bones turn about three different axes, so multiplying rotations in the wrong
    // order, or dropping one, gives other world transforms.
    arm.m_axBindPose = {Kovan_Transform{{0, 0, 0}, Kovan_Test_AxisAngle(0.3f, {0, 0, 1})},
                        Kovan_Transform{{1, 0, 0}, Kovan_Test_AxisAngle(-0.6f, {0, 1, 0})},
                        Kovan_Transform{{1, 0, 0}, Kovan_Test_AxisAngle(0.4f, {1, 0, 0})}};
    Kovan_Test_LoadSkeleton(arm);
    m_xTemplate = Read(Kovan_RagdWriter_Chain(3));
  }
  void TearDown() override {
    // Creation is handed the template as a raw pointer and the fixture owns it, so the ragdolls
    // have to go before the fixture's members are destroyed.
    Kovan_Physics_ResetRagdolls();
    Kovan_Animation_GetRegistry().Clear();
    Kovan_Physics_SetLoadLogQuiet(false);
  }
  static std::unique_ptr<Kovan_Physics_RagdollTemplate> Read(const Kovan_ToolRagdoll& written) {
    return Kovan_Test_ReadRagdollTemplate(written);
  }
  // The world transforms of the instance's evaluated pose.
  std::vector<Kovan_Transform> WorldBones(Kovan_Animation_HierarchyInstance& instance) {
    std::vector<Kovan_Transform> bones;
    // The count is fixed to the three bones of "Arm", the one skeleton this fixture loads.
    for (int32_t b = 0; b < 3; ++b) {
      Kovan_Transform t;
      Kovan_Matrix33 m;
      EXPECT_TRUE(instance.GetBoneTransform(b, &t.position, &m, true));
      t.rotation = Kovan_Quaternion::FromMatrix33(m);
      bones.push_back(t);
    }
    return bones;
  }
  void Evaluate(Kovan_Animation_HierarchyInstance& instance) {
    instance.m_bAdvanceBeforePlace = true;
    // The time step is zero, so two fresh instances evaluated this way reach the same pose;
    // AnInvalidPoseIsEvaluatedFirst depends on that.
    instance.Update(m_xPosition, m_xOrientation, 0.0f, kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly);
  }

  std::unique_ptr<Kovan_Physics_RagdollTemplate> m_xTemplate;
  // The placement is off the origin and turned, so a transform left in local space cannot pass for
  // a world one.
  Kovan_Vector3 m_xPosition{3, -2, 5};
  Kovan_Matrix33 m_xOrientation = Kovan_Test_AxisAngle(0.7f, {0, 1, 0}).ToMatrix33();
};

void ExpectSameTransform(const Kovan_Transform& a, const Kovan_Transform& b) {
  EXPECT_NEAR(a.position.x, b.position.x, 1e-5f);
  EXPECT_NEAR(a.position.y, b.position.y, 1e-5f);
  EXPECT_NEAR(a.position.z, b.position.z, 1e-5f);
  // A quaternion and its negative are the same rotation, and converting from a matrix may give
  // either, so only the size of the dot product counts.
  EXPECT_NEAR(std::fabs(a.rotation.Dot(b.rotation)), 1.0f, 1e-5f);
}

TEST_F(RagdollTest, WritePoseReproducesThePoseItStartedFrom) {
  Kovan_Animation_HierarchyInstance instance("Arm");
  Evaluate(instance);
  // This has to be read before creation, which turns the pose into a world space one and disables
  // the instance's root.
  const std::vector<Kovan_Transform> before = WorldBones(instance);
  const int32_t handle = Kovan_Physics_CreateRagdoll(m_xTemplate.get(), &instance, m_xPosition, m_xOrientation);
  ASSERT_GE(handle, 0);
  EXPECT_FALSE(instance.IsRootEnabled());
  EXPECT_NE(instance.GetPose().GetFlags() & kKovanPoseWorldSpace, 0u);
  // The pose now holds world transforms, so its bones compare directly with the ones saved
  // earlier.
  for (int32_t b = 0; b < 3; ++b) ExpectSameTransform(instance.GetPose().Bone(b), before[static_cast<size_t>(b)]);
  float root[3];
  Kovan_Physics_GetRagdoll(handle)->GetRootPosition(root);
  EXPECT_NEAR(root[0], before[0].position.x, 1e-5f);
  EXPECT_EQ(Kovan_Physics_CountAwakeRagdolls(), 1);
}

TEST_F(RagdollTest, AnInvalidPoseIsEvaluatedFirst) {
  Kovan_Animation_HierarchyInstance instance("Arm");
  // Evaluate was not called on this instance, so creation itself has to evaluate the pose at the
  // given placement. A second instance, evaluated by hand, supplies the expected bones.
  const int32_t handle = Kovan_Physics_CreateRagdoll(m_xTemplate.get(), &instance, m_xPosition, m_xOrientation);
  ASSERT_GE(handle, 0);
  Kovan_Animation_HierarchyInstance reference("Arm");
  Evaluate(reference);
  const std::vector<Kovan_Transform> expected = WorldBones(reference);
  for (int32_t b = 0; b < 3; ++b) ExpectSameTransform(instance.GetPose().Bone(b), expected[static_cast<size_t>(b)]);
}

TEST_F(RagdollTest, CreationFailsWithoutAMatchingSkeleton) {
  Kovan_Animation_HierarchyInstance instance("Arm");
  // The template has two bones and the skeleton three, and the counts must match.
  const auto twoBones = Read(Kovan_RagdWriter_Chain(2));
  EXPECT_EQ(Kovan_Physics_CreateRagdoll(twoBones.get(), &instance, m_xPosition, m_xOrientation), -1);
  EXPECT_EQ(Kovan_Physics_CreateRagdoll(m_xTemplate.get(), nullptr, m_xPosition, m_xOrientation), -1);
  // No skeleton of this name was loaded, so the instance has no bones to match with the template.
  Kovan_Animation_HierarchyInstance nobody("Nobody");
  EXPECT_EQ(Kovan_Physics_CreateRagdoll(m_xTemplate.get(), &nobody, m_xPosition, m_xOrientation), -1);
  EXPECT_EQ(Kovan_Physics_CountAwakeRagdolls(), 0);
}

TEST_F(RagdollTest, FollowingBonesMoveWithTheirParentAndUntouchedOnesStay) {
  Kovan_ToolRagdoll written = Kovan_RagdWriter_Chain(3);
  // Bone 0 keeps part 0, bone 1 follows its parent, and bone 2 has no part, so the ragdoll must
  // leave it alone.
  written.m_axBones[1].m_uPartIndex = 0x7FFFFFFE;
  written.m_axBones[2].m_uPartIndex = 0x7FFFFFFF;
  written.m_axParts.resize(1);
  // With one part left, the chain's joints would name parts that no longer exist, and the reader
  // refuses such a template.
  written.m_axJoints.clear();
  const auto ragdollTemplate = Read(written);
  Kovan_Animation_HierarchyInstance instance("Arm");
  Evaluate(instance);
  const std::vector<Kovan_Transform> before = WorldBones(instance);
  // This is a copy, not a reference, because creation and WritePose change the pose later. It is
  // the value held in the pose, not the world transform in before[2], since an untouched bone is
  // never converted.
  const Kovan_Transform untouched = instance.GetPose().Bone(2);
  const int32_t handle = Kovan_Physics_CreateRagdoll(ragdollTemplate.get(), &instance, m_xPosition, m_xOrientation);
  ASSERT_GE(handle, 0);
  Kovan_Physics_Ragdoll& ragdoll = *Kovan_Physics_GetRagdoll(handle);
  ExpectSameTransform(instance.GetPose().Bone(1), before[1]);
  // Move and turn the one part: bone 1 keeps its offset from bone 0.
  Kovan_Physics_RagdollPart& part = ragdoll.m_axParts[0];
  const Kovan_Quaternion turn = Kovan_Test_AxisAngle(0.5f, {1, 0, 0});
  // The rows are the part's axes, so multiplying on the right turns each axis in world space.
  part.m_xRows = part.m_xRows.Multiply(turn.ToMatrix33());
  part.m_xCentre = part.m_xCentre + Kovan_Vector3{0, 1, 0};
  // Moving a part does not reach the pose by itself; WritePose carries it over.
  ragdoll.WritePose();
  const Kovan_Transform& bone0 = instance.GetPose().Bone(0);
  const Kovan_Transform& bone1 = instance.GetPose().Bone(1);
  // The parent's conjugate times the child gives the child's rotation as the parent sees it, which
  // stays the same however the parent turns.
  const Kovan_Quaternion relativeBefore = before[0].rotation.Conjugate().Multiply(before[1].rotation);
  const Kovan_Quaternion relativeAfter = bone0.rotation.Conjugate().Multiply(bone1.rotation);
  EXPECT_NEAR(std::fabs(relativeBefore.Dot(relativeAfter)), 1.0f, 1e-5f);
  // The offset between the bones is brought into bone 0's frame for the same reason: in world
  // space it turns with the part.
  const Kovan_Vector3 offsetBefore = before[0].rotation.Conjugate().RotateVector(before[1].position - before[0].position);
  const Kovan_Vector3 offsetAfter = bone0.rotation.Conjugate().RotateVector(bone1.position - bone0.position);
  EXPECT_NEAR(offsetBefore.x, offsetAfter.x, 1e-5f);
  EXPECT_NEAR(offsetBefore.y, offsetAfter.y, 1e-5f);
  EXPECT_NEAR(offsetBefore.z, offsetAfter.z, 1e-5f);
  ExpectSameTransform(instance.GetPose().Bone(2), untouched);
  // The box holds bones 0 and 1 only.
  EXPECT_FLOAT_EQ(ragdoll.GetWorldBox()[2], std::min(bone0.position.y, bone1.position.y));
}

TEST_F(RagdollTest, ImpulsesWakeAndSleepStops) {
  Kovan_Animation_HierarchyInstance instance("Arm");
  const int32_t handle = Kovan_Physics_CreateRagdoll(m_xTemplate.get(), &instance, m_xPosition, m_xOrientation);
  Kovan_Physics_Ragdoll& ragdoll = *Kovan_Physics_GetRagdoll(handle);
  ragdoll.Sleep();
  EXPECT_EQ(Kovan_Physics_CountAwakeRagdolls(), 0);
  // The impulse alone has to wake the ragdoll; nothing else is called between Sleep and the check.
  ragdoll.AddImpulse({0, -200, 0});
  EXPECT_FALSE(ragdoll.IsAsleep());
  EXPECT_FLOAT_EQ(ragdoll.m_axParts[1].m_xLinearVelocity.y, -1.0f);  // 0.005 x 200 x 1
  // Stopping clears the velocities but does not put the ragdoll to sleep. It also means that the
  // velocities read below come from the point impulse alone.
  ragdoll.StopParts();
  EXPECT_FALSE(ragdoll.IsAsleep());
  EXPECT_EQ(ragdoll.m_axParts[1].m_xLinearVelocity.y, 0.0f);
  // Only parts whose half extents reach the point take an impulse at it.
  ragdoll.ApplyImpulseAtPoint(ragdoll.m_axParts[0].m_xCentre, {0, 0, 100});
  EXPECT_GT(ragdoll.m_axParts[0].m_xLinearVelocity.z, 0.0f);
  EXPECT_EQ(ragdoll.m_axParts[2].m_xLinearVelocity.z, 0.0f);
  Kovan_Physics_DestroyRagdoll(handle);
  EXPECT_EQ(Kovan_Physics_GetRagdoll(handle), nullptr);
  // -1 is what a failed creation returns, and destroying it must be harmless.
  Kovan_Physics_DestroyRagdoll(-1);
}

// --- joint limits ----------------------------------------------------------------------

Kovan_Physics_RagdollPartTemplate g_xUnitPart = [] {
  // Parts made by PartWithRows keep a pointer to this template, so it is a global that outlives
  // them. The inverse inertia is computed from the half extents and must come after they are set.
  Kovan_Physics_RagdollPartTemplate part;
  part.m_xHalfExtents = {0.2f, 0.2f, 0.2f};
  part.ComputeInverseInertia();
  return part;
}();

Kovan_Physics_RagdollPart PartWithRows(const Kovan_Matrix33& rows) {
  Kovan_Physics_RagdollPart part;
  part.m_pxTemplate = &g_xUnitPart;
  part.m_xRows = rows;
  // The world inertia depends on both the template and the rows, so it is updated last.
  part.UpdateWorldInertia();
  return part;
}

// The direction (s, 0, z) whose weighted angle from z is `angle`, as part B's third row.
Kovan_Physics_RagdollPart BentBy(float angle) {
  // This inverts angle = w x pi/2 x s / (s + z), the weighted angle of a direction (s, 0, z). With
  // r = s / (s + z), the tangent s / z is r / (1 - r). For 0.45, r is about 0.289, the tangent
  // 0.407 and the true bend 0.387 radians. The angle must stay below w x pi/2, about 1.555, where
  // 1 - r reaches zero.
  const float w = 100.0f / 101.0f;
  const float r = angle / (w * 1.5707963f);
  const float theta = std::atan2(r / (1.0f - r), 1.0f);
  Kovan_Matrix33 rows;
  // Row 2 becomes (sin, 0, cos) and row 0 (cos, 0, -sin), a pure bend about y; row 1 keeps its
  // default, so the rows stay perpendicular.
  rows.m[0][0] = std::cos(theta);
  rows.m[0][2] = -std::sin(theta);
  rows.m[2][0] = std::sin(theta);
  rows.m[2][2] = std::cos(theta);
  return PartWithRows(rows);
}

// bend is the weighted angle given to BentBy, not the true one. flags is the whole expected flag
// word and target the expected value in slot 0.
struct LimitCase {
  const char* name;
  float swing1, swing2, bend;
  uint32_t flags;
  float target;
};

class JointLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(JointLimitTest, SwingsAreLimitedAsTheirShapeSays) {
  const LimitCase& c = GetParam();
  Kovan_Physics_RagdollJointTemplate joint;
  joint.m_fSwingLimit1 = c.swing1;
  joint.m_fSwingLimit2 = c.swing2;
  // The bend has no twist in it, so this wide limit keeps the twist bit, 4, clear and the flag
  // word can be compared as a whole.
  joint.m_fTwistLimit = 1.0f;
  const Kovan_Physics_JointLimits limits =
      Kovan_Physics_ComputeJointLimits(joint, PartWithRows(Kovan_Matrix33{}), BentBy(c.bend));
  EXPECT_EQ(limits.m_uLimitFlags, c.flags);
  // The target grows with the overshoot: 0.02 x min(bend / limit - 1, 1). A bend of 0.55 against
  // 0.5 gives 0.02 x 0.1 = 0.002; 0.45 against 0.2 is 1.25 past and is capped, giving 0.02. BentBy
  // leans towards x, which is measured against swing1, so SeparateInside stays free although its
  // swing2 is only 0.2.
  EXPECT_NEAR(limits.m_afTarget[0], c.target, 1e-5f);
  if (c.flags & 1u) {
    EXPECT_NEAR(limits.m_axAxis[0].Length(), 1.0f, 1e-5f);
    EXPECT_GT(limits.m_afEffectiveMass[0], 0.0f);
  }
}

// Below twice the smaller limit the larger one makes the cone elliptic (0.5 and 0.6);
// otherwise each swing has its own limit (0.2 and 0.6).
INSTANTIATE_TEST_SUITE_P(
    Limits, JointLimitTest,
    ::testing::Values(LimitCase{"EllipseInside", 0.5f, 0.6f, 0.45f, 0u, 0.0f},
                      LimitCase{"EllipsePast", 0.5f, 0.6f, 0.55f, 1u, 0.002f},
                      LimitCase{"SeparatePast", 0.5f, 0.2f, 0.55f, 1u, 0.002f},
                      LimitCase{"SeparateSmallLimit", 0.2f, 0.6f, 0.45f, 1u, 0.02f * std::min(0.45f / 0.2f - 1.0f, 1.0f)},
                      LimitCase{"SeparateInside", 0.6f, 0.2f, 0.45f, 0u, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JointLimitTest, AHalfTurnTwistLeavesTheLimitOff) {
  Kovan_Physics_RagdollJointTemplate joint;
  joint.m_fTwistLimit = 0.5f;
  joint.m_fSwingLimit1 = joint.m_fSwingLimit2 = 1.0f;
  Kovan_Matrix33 halfTurn;  // about z: b0 = -a0, b2 = a2
  halfTurn.m[0][0] = -1.0f;
  halfTurn.m[1][1] = -1.0f;
  const Kovan_Physics_JointLimits limits =
      Kovan_Physics_ComputeJointLimits(joint, PartWithRows(Kovan_Matrix33{}), PartWithRows(halfTurn));
  // After exactly half a turn neither direction is the shorter way back, so the twist limit, bit
  // 4, stays off although the turn is far past 0.5.
  EXPECT_EQ(limits.m_uLimitFlags & 4u, 0u);
  // A NaN or infinity in one component makes the sum non-finite too, so one test covers all three.
  // The axes must be finite even when their limit is off.
  for (const Kovan_Vector3& axis : limits.m_axAxis) EXPECT_TRUE(std::isfinite(axis.x + axis.y + axis.z));
  // A quarter turn is past the limit and turns back.
  Kovan_Matrix33 quarter = Kovan_Test_AxisAngle(1.5f, {0, 0, 1}).ToMatrix33();
  const Kovan_Physics_JointLimits twisted =
      Kovan_Physics_ComputeJointLimits(joint, PartWithRows(Kovan_Matrix33{}), PartWithRows(quarter));
  EXPECT_EQ(twisted.m_uLimitFlags & 4u, 4u);
  // 1.5 radians is past the 0.5 limit. The axis lies along z, and either sign is accepted here.
  EXPECT_NEAR(std::fabs(twisted.m_axAxis[2].z), 1.0f, 1e-5f);
}

TEST(JointLimitTest, ThePivotsErrorBeyondTheSlackIsTheBias) {
  Kovan_Physics_RagdollJointTemplate joint;
  joint.m_xPivotA = {0.5f, 0, 0};
  Kovan_Physics_RagdollPart b = PartWithRows(Kovan_Matrix33{});
  b.m_xCentre = {0.3f, 0, 0};
  const Kovan_Physics_JointLimits limits = Kovan_Physics_ComputeJointLimits(joint, PartWithRows(Kovan_Matrix33{}), b);
  // Pivot A is at x = 0.5 and part B's pivot at its centre, x = 0.3, a gap of 0.2. The first 0.001
  // is tolerated, which leaves 0.199.
  EXPECT_NEAR(limits.m_xPositionBias.x, 0.2f - 0.001f, 1e-6f);
}

}  // namespace
