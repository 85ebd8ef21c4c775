/*
 * Poses a five-bone limb through the IK hooks and checks bone rotations, copied angles and the
 * order in which listeners are called. The fixture registers the skeleton, a test sets angles on
 * an arm, and Evaluate then advances and poses it, so angles must be in place before that call.
 * Listeners append to one shared global string.
 */
#include "engine/anim/Kovan_Animation_IkInstance.h"

#include <string>

#include "engine/anim/Kovan_Animation_InstanceListener.h"
#include "tests/anim/Kovan_AnimTestSupport.h"

namespace {

class Arm : public Kovan_Animation_IkInstance {
 public:
  explicit Arm(bool withSetup) : Kovan_Animation_IkInstance("Limb"), m_bWithSetup(withSetup) {}
  const Kovan_Animation_IkSetup* GetIkSetup() const override { return m_bWithSetup ? &m_xSetup : nullptr; }
  // Entries 2 to 4 name chain bones 1, 2 and 3, and the last entry names end bone 4. GetIkSetup
  // returns this member's address, so an edit made before evaluation takes effect.
  Kovan_Animation_IkSetup m_xSetup{{0, 0, 1, 2, 3, 0, 4}};

 private:
  bool m_bWithSetup;
};

class Kovan_AnimIkTest : public Kovan_AnimRegistryTest {
 protected:
  void SetUp() override {
    Kovan_AnimRegistryTest::SetUp();
    Kovan_ToolSkeleton limb = Kovan_Test_TwoBoneSkeleton("Limb");
    limb.m_aiParents = {-1, 0, 1, 2, 3};
    limb.m_axBindPose.assign(5, Kovan_Transform{{0, 1, 0}, {}});
    Kovan_ChunkWriter chunks;
    Kovan_AnimWriter_AddHskn(chunks, limb);
    ASSERT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true}));
  }
  static void Evaluate(Kovan_Animation_HierarchyInstance& instance) {
    instance.Advance(0.0f, true);
    // The range includes both ends, so 0 to 4 covers all five bones.
    instance.EvaluatePose(0, 4);
  }
};

TEST_F(Kovan_AnimIkTest, ChainBonesTakeTheirSharesAndTheEndBoneTheWhole) {
  Arm arm(true);
  EXPECT_TRUE(arm.HasPoseHooks());
  arm.m_xChainAngles = {0, 0.5f, 0};
  arm.m_xEndAngles = {0.5f, 0, 0};
  Evaluate(arm);
  // The shares are 0.1, 0.3 and 0.6 of the 0.5 turn. Rotations are relative to the parent, so bone
  // 2 holds 0.15, not 0.05 + 0.15.
  const float expected[] = {0.05f, 0.15f, 0.3f};
  for (int32_t k = 0; k < 3; ++k) {
    Kovan_Test_ExpectSameRotation(arm.GetPose().Bone(1 + k).rotation, Kovan_Test_AxisAngle(expected[k], {0, 1, 0}),
                                  1e-6f);
  }
  Kovan_Test_ExpectSameRotation(arm.GetPose().Bone(4).rotation, Kovan_Test_AxisAngle(0.5f, {1, 0, 0}), 1e-6f);
  Kovan_Test_ExpectSameRotation(arm.GetPose().Bone(0).rotation, Kovan_Quaternion{}, 0.0f);
}

TEST_F(Kovan_AnimIkTest, ATwoBoneChainTurnsByTheFirstTwoShares) {
  Arm arm(true);
  // Dropping the third chain bone does not rescale the shares: bones 1 and 2 still take 0.1 and
  // 0.3, and the remaining 0.6 is not applied.
  arm.m_xSetup.m_aiBones[4] = -1;
  arm.m_xChainAngles = {0, 1.0f, 0};
  Evaluate(arm);
  Kovan_Test_ExpectSameRotation(arm.GetPose().Bone(1).rotation, Kovan_Test_AxisAngle(0.1f, {0, 1, 0}), 1e-6f);
  Kovan_Test_ExpectSameRotation(arm.GetPose().Bone(2).rotation, Kovan_Test_AxisAngle(0.3f, {0, 1, 0}), 1e-6f);
  Kovan_Test_ExpectSameRotation(arm.GetPose().Bone(3).rotation, Kovan_Quaternion{}, 0.0f);
}

TEST_F(Kovan_AnimIkTest, WithoutASetupOrAnglesThePoseStays) {
  Arm noSetup(false);
  noSetup.m_xChainAngles = {0.3f, 0.3f, 0};
  Evaluate(noSetup);
  Arm still(true);
  still.ClearIkAngles();
  Evaluate(still);
  for (int32_t bone = 0; bone < 5; ++bone) {
    EXPECT_EQ(noSetup.GetPose().Bone(bone).rotation.w, 1.0f);
    EXPECT_EQ(still.GetPose().Bone(bone).rotation.w, 1.0f);
  }
}

std::string g_sHeard;

class Ear : public Kovan_Animation_InstanceListener {
 public:
  Ear(Kovan_Animation_HierarchyInstance* instance, int32_t advance, int32_t pose, char name)
      : Kovan_Animation_InstanceListener(instance, advance, pose), m_cName(name) {}
  void OnAdvance(float) override { g_sHeard += m_cName; }
  void OnPoseEvaluated(int32_t, int32_t) override { g_sHeard += static_cast<char>(m_cName - 'a' + 'A'); }

 private:
  char m_cName;
};

TEST_F(Kovan_AnimIkTest, ListenersHearInPriorityOrderTheLaterOfEqualsFirst) {
  g_sHeard.clear();
  Kovan_Animation_HierarchyInstance instance("Limb");
  Ear first(&instance, 10, 10, 'a');
  Ear second(&instance, 10, -1, 'b');
  Ear early(&instance, 5, 20, 'c');
  Ear deaf(nullptr, 1, 1, 'd');
  {
    Ear gone(&instance, 1, 1, 'e');
  }
  Evaluate(instance);
  // Lower numbers hear first: c advances at 5, then b before a at 10. For the pose, a at 10
  // precedes c at 20, and b's -1 keeps it out. d has no instance, and e was destroyed before the
  // evaluation.
  EXPECT_EQ(g_sHeard, "cbaAC");
}

}  // namespace

namespace {

TEST_F(Kovan_AnimIkTest, CopiesTakeTheAnglesOnlyFromAnotherLimbInstance) {
  Arm source(true);
  source.m_xChainAngles = {0.1f, 0.2f, 0.3f};
  source.m_xEndAngles = {0.4f, 0.5f, 0.6f};
  Arm copy(true);
  copy.CopyFrom(source, false, false);
  EXPECT_EQ(copy.m_xChainAngles.z, 0.3f);
  EXPECT_EQ(copy.m_xEndAngles.x, 0.4f);
  // Built on the same skeleton name but not an IK instance, so copying from it leaves the angles
  // alone.
  Kovan_Animation_HierarchyInstance plain("Limb");
  copy.CopyFrom(plain, false, false);
  EXPECT_EQ(copy.m_xEndAngles.y, 0.5f);
}

}  // namespace
