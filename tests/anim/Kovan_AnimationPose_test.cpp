/*
 * Checks how an animated model's pose is built from layered players, and how rotations and keys
 * are interpolated underneath. The pose tests start one or two players on a small rig, evaluate
 * with a zero time step and compare bones with values worked out by hand; a second player carries
 * its weight in its transition. The last two tests need no rig: one covers slerp, the other
 * compares cached key lookup with a full search.
 */
#include "engine/anim/Kovan_Animation_Pose.h"

#include <random>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Transition.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "tests/anim/Kovan_AnimTestSupport.h"

namespace {

const Kovan_Quaternion kTurnA = Kovan_Test_AxisAngle(0.4f, {0, 1, 0});
const Kovan_Quaternion kTurnB = Kovan_Test_AxisAngle(1.2f, {0, 1, 0});
const Kovan_Quaternion kTilt = Kovan_Test_AxisAngle(0.5f, {1, 0, 0});

uint32_t Hash(const char* name) { return Kovan_Hash_NameNoCase(name); }

// The number after a clip's name is how many bones it has tracks for, so RootOnly leaves bone 1
// out and Nothing has none. Lean is marked additive by its last argument. The instance is made
// after the rig is loaded, since it asks for the rig by name.
class Kovan_AnimPoseTest : public Kovan_AnimRegistryTest {
 protected:
  void SetUp() override {
    Kovan_AnimRegistryTest::SetUp();
    Kovan_Test_LoadRigAnd({Kovan_Test_Still("A", 2, kTurnA, {0, 1, 0}), Kovan_Test_Still("B", 2, kTurnB, {0, 3, 0}),
                           Kovan_Test_Still("RootOnly", 1, kTurnA, {2, 0, 0}),
                           Kovan_Test_Still("Nothing", 0, kTurnA, {}),
                           Kovan_Test_Still("Lean", 2, kTilt, {1, 0, 0}, true)});
    m_pxInstance = std::make_unique<Kovan_Animation_HierarchyInstance>("Rig");
  }
  void TearDown() override {
    m_pxInstance.reset();
    Kovan_AnimRegistryTest::TearDown();
  }

  Kovan_Animation_Player* Start(const char* name, std::unique_ptr<Kovan_Animation_Transition> transition) {
    return m_pxInstance->StartPlayer(Kovan_Animation_AnimInterface_NextHandle(), kKovanNodeEnabled, 0x8000, Hash(name),
                                     std::move(transition), nullptr);
  }
  const Kovan_Animation_Pose& Evaluate() {
    m_pxInstance->Advance(0.0f, true);
    m_pxInstance->EvaluatePose(0, 1);
    return m_pxInstance->GetPose();
  }

  std::unique_ptr<Kovan_Animation_HierarchyInstance> m_pxInstance;
};

TEST_F(Kovan_AnimPoseTest, BonesTheTemplateLeavesOutTakeTheBindPose) {
  Start("RootOnly", nullptr);
  const Kovan_Animation_Pose& pose = Evaluate();
  Kovan_Test_ExpectSameRotation(pose.Bone(0).rotation, kTurnA, 1e-6f);
  EXPECT_EQ(pose.Bone(0).position.x, 2.0f);
  Kovan_Test_ExpectSameRotation(pose.Bone(1).rotation, Kovan_Quaternion{}, 1e-6f);
  EXPECT_EQ(pose.Bone(1).position.y, 1.0f);
  EXPECT_FALSE(pose.IsIncomplete());
}

TEST_F(Kovan_AnimPoseTest, SecondLayerAtHalfWeightGivesTheMidpoints) {
  Start("A", nullptr);
  Start("B", std::make_unique<Kovan_Animation_Transition>(0.5f));
  const Kovan_Animation_Pose& pose = Evaluate();
  for (int32_t bone = 0; bone < 2; ++bone) {
    // Halfway between turns of 0.4 and 1.2 about the same axis is 0.8, and halfway between heights
    // 1 and 3 is 2.
    Kovan_Test_ExpectSameRotation(pose.Bone(bone).rotation, Kovan_Test_AxisAngle(0.8f, {0, 1, 0}), 1e-5f);
    EXPECT_FLOAT_EQ(pose.Bone(bone).position.y, 2.0f);
  }
}

TEST_F(Kovan_AnimPoseTest, AdditiveLayerComposesOnTheRightWithItsOffsetTurnedByTheBase) {
  Start("A", nullptr);
  Start("Lean", std::make_unique<Kovan_Animation_Transition>(1.0f));
  const Kovan_Animation_Pose& pose = Evaluate();
  Kovan_Test_ExpectSameRotation(pose.Bone(1).rotation, kTurnA.Multiply(kTilt), 1e-5f);
  // The additive offset is read in the base bone's frame, so {1, 0, 0} is turned by 0.4 about y
  // before it is added to {0, 1, 0}. That makes x the cosine of 0.4, about 0.921, instead of 1.
  const Kovan_Vector3 expected = Kovan_Vector3{0, 1, 0} + kTurnA.RotateVector({1, 0, 0});
  EXPECT_NEAR(pose.Bone(1).position.x, expected.x, 1e-5f);
  EXPECT_NEAR(pose.Bone(1).position.z, expected.z, 1e-5f);
}

TEST_F(Kovan_AnimPoseTest, PartialWeightWithNothingBelowIsIncompleteAndFilledFromBind) {
  Start("Nothing", nullptr);
  Start("B", std::make_unique<Kovan_Animation_Transition>(0.5f));
  const Kovan_Animation_Pose& pose = Evaluate();
  EXPECT_TRUE(pose.IsIncomplete());
  // B has only half the weight and nothing lies beneath it, so the bones show the bind pose:
  // height 1, neither B's 3 nor the midpoint 2.
  Kovan_Test_ExpectSameRotation(pose.Bone(0).rotation, Kovan_Quaternion{}, 1e-6f);
  EXPECT_EQ(pose.Bone(1).position.y, 1.0f);
}

TEST(AnimQuaternion, SlerpTowardTheNegatedRotationStaysPut) {
  const Kovan_Quaternion q = Kovan_Test_AxisAngle(0.7f, {0.6f, 0.0f, 0.8f});
  const Kovan_Quaternion negated{-q.x, -q.y, -q.z, -q.w};
  // A quaternion and its negation are the same rotation with a dot product of -1. Slerp has to
  // flip one of them, otherwise the angle is pi and its sine, the usual divisor, is zero.
  for (float t : {0.0f, 0.3f, 1.0f}) Kovan_Test_ExpectSameRotation(Kovan_Quaternion::Slerp(q, negated, t), q, 1e-6f);
  Kovan_Test_ExpectSameRotation(Kovan_Quaternion::Slerp(Kovan_Quaternion{}, Kovan_Test_AxisAngle(2.0f, {0, 0, 1}), 0.25f),
                                Kovan_Test_AxisAngle(0.5f, {0, 0, 1}), 1e-6f);
}

TEST(AnimSampleCache, EqualsAFullSearchOverRisingTimes) {
  Kovan_Animation_Template track;
  track.m_iTrackCount = 1;
  track.m_axTracks.resize(1);
  std::mt19937 generator(77);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<float> times = {0.0f, 1.0f};
  for (int i = 0; i < 38; ++i) times.push_back(unit(generator));
  std::sort(times.begin(), times.end());
  for (float t : times) {
    track.m_axTracks[0].m_axKeys.push_back({Kovan_Test_AxisAngle(6.0f * t, {0, 1, 0}), t});
    track.m_axTracks[0].m_axPositions.push_back({t, 2 * t, 0});
  }
  for (int sequence = 0; sequence < 1000; ++sequence) {
    Kovan_Animation_SampleCache cache;
    float t = 0.0f;
    // Steps vary from nothing to about 0.052 while the 40 keys lie about 0.026 apart on average,
    // so a cached position may have to stay, move on one key or skip several.
    const float step = 0.002f + 0.05f * unit(generator);
    while (t <= 1.0f) {
      Kovan_Quaternion cached, searched;
      Kovan_Vector3 cachedPosition, searchedPosition;
      // The cache lives for one rising sequence and is passed back on each call; the null cache
      // below gives the full search used as reference.
      track.SampleTrack(0, t, &cachedPosition, &cached, &cache);
      track.SampleTrack(0, t, &searchedPosition, &searched, nullptr);
      ASSERT_FLOAT_EQ(cached.y, searched.y) << t;
      ASSERT_FLOAT_EQ(cached.w, searched.w) << t;
      ASSERT_FLOAT_EQ(cachedPosition.y, searchedPosition.y) << t;
      t += step * unit(generator);
    }
  }
}

}  // namespace
