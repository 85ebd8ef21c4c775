/*
 * Checks how a single chain captures, solves and writes back a pose, and how a chain system drives
 * such chains on an instance. The single-chain tests follow one path: evaluate the instance,
 * capture its bones, set a wanted point relative to the animated tail, then solve. The system
 * tests hand a chain to the system and let its update do the work frame by frame, reading the root
 * offset and the pose afterwards. Expected numbers come from the two segments of length one and
 * the frame time of 0.1 in the shared test world.
 */
#include "engine/anim/chains/Kovan_Animation_DynamicChain.h"

#include <string>

#include "engine/anim/chains/Kovan_Animation_ChainSystem.h"
#include "tests/anim/Kovan_CountingAllocator.h"
#include "tests/anim/chains/Kovan_ChainTestSupport.h"

namespace {

class DynamicChainTest : public Kovan_ChainTest {
 protected:
  void SetUp() override {
    Kovan_ChainTest::SetUp();
    m_xInstance.SetHierarchyByName("Leg", 0);
    Evaluate(m_xInstance);
    m_xChain.ComputeBendAxes(m_xInstance);
    // Captured once here so that tests can read the animated tail and the hip to work out an
    // offset before their first solve.
    m_xChain.Capture(m_xInstance);
  }
  // Captures, aims at the animated tail plus `offset` and solves.
  bool SolveTowards(const Kovan_Vector3& offset) {
    // Captures again so that the wanted point is measured from the current pose and not from an
    // earlier solve.
    EXPECT_TRUE(m_xChain.Capture(m_xInstance));
    m_xChain.m_xWanted = m_xChain.GetTail()->m_xAnimatedPosition + offset;
    return m_xChain.Solve();
  }
  Kovan_Vector3 Hip() const { return m_xChain.GetHead()->m_xPosition; }
  Kovan_Vector3 Tail() const { return m_xChain.GetTail()->m_xPosition; }
  Kovan_Vector3 AnimatedTail() const { return m_xChain.GetTail()->m_xAnimatedPosition; }

  Kovan_Animation_HierarchyInstance m_xInstance{"Leg"};
  Kovan_TestTargetChain m_xChain{kKovanTestLegBones, nullptr};
};

TEST_F(DynamicChainTest, CaptureCopiesTheAnimatedBones) {
  ASSERT_TRUE(m_xChain.Capture(m_xInstance));
  // Bent by 1.2, the tail lies at about y = 1.362 and z = 0.932.
  EXPECT_NEAR(AnimatedTail().y, 1.0f + std::cos(kKovanTestKneeBend), 1e-5f);
  EXPECT_NEAR(AnimatedTail().z, std::sin(kKovanTestKneeBend), 1e-5f);
  EXPECT_NEAR(m_xChain.GetHead()->m_fSegmentLength, 1.0f, 1e-5f);
  EXPECT_NEAR(m_xChain.m_fTotalLength, 2.0f, 1e-5f);
  // The tail's height above the origin: model space has -y up.
  EXPECT_NEAR(m_xChain.m_fTailHeight, -AnimatedTail().y, 1e-5f);
}

// The fresh instance has a hierarchy but was not evaluated, so there is no pose to copy. Both
// weights must read zero even though the same chain captured a good pose in SetUp.
TEST_F(DynamicChainTest, AnInvalidPoseCapturesNothing) {
  Kovan_Animation_HierarchyInstance fresh("Leg");
  fresh.SetHierarchyByName("Leg", 0);
  EXPECT_FALSE(m_xChain.Capture(fresh));
  EXPECT_EQ(m_xChain.m_fWeight, 0.0f);
  EXPECT_EQ(m_xChain.m_fTargetWeight, 0.0f);
}

TEST_F(DynamicChainTest, ALegReachesATargetBelowItsTail) {
  // The wanted point is about 1.906 from the hip, inside the reach limit of 1.95, and 0.3 is below
  // the step limit, so neither limit disturbs the result.
  EXPECT_TRUE(SolveTowards({0, 0.3f, 0}));
  const Kovan_Vector3 wanted = m_xChain.m_xWanted;
  EXPECT_NEAR(Tail().x, wanted.x, 1e-3f);
  EXPECT_NEAR(Tail().y, wanted.y, 1e-3f);
  EXPECT_NEAR(Tail().z, wanted.z, 1e-3f);
  // The segments keep their lengths.
  EXPECT_NEAR((m_xChain.GetHead()->m_pxNext->m_xPosition - Hip()).Length(), 1.0f, 1e-4f);
  EXPECT_NEAR((Tail() - m_xChain.GetHead()->m_pxNext->m_xPosition).Length(), 1.0f, 1e-4f);
}

TEST_F(DynamicChainTest, AFarTargetIsApproachedByTheStepLimit) {
  Kovan_Vector3 towardsHip = Hip() - m_xChain.GetTail()->m_xAnimatedPosition;
  towardsHip.Normalise();
  // Asks for 0.8 but may move 0.5 in one solve. Pulling towards the hip keeps the reach limit out
  // of play.
  EXPECT_TRUE(SolveTowards(towardsHip * 0.8f));
  EXPECT_NEAR((Tail() - AnimatedTail()).Length(), 0.5f, 1e-3f);
}

TEST_F(DynamicChainTest, AnUnreachableTargetIsSolvedAtTheReachLimit) {
  Kovan_Vector3 away = m_xChain.GetTail()->m_xAnimatedPosition - Hip();
  away.Normalise();
  // The animated tail is about 1.651 from the hip, so the wanted point at 2.151 exceeds the total
  // length of 2. Solve reports failure yet still places the tail, at 1.95.
  EXPECT_FALSE(SolveTowards(away * 0.5f));
  EXPECT_NEAR((Tail() - Hip()).Length(), 2.0f - 0.05f, 1e-3f);
}

TEST_F(DynamicChainTest, AnInvalidTargetFadesTheChainOut) {
  m_xChain.m_bValid = false;
  EXPECT_FALSE(SolveTowards({0, 0.3f, 0}));
  EXPECT_EQ(m_xChain.m_fTargetWeight, 0.0f);
}

struct SpeedCase {
  const char* name;
  bool noSpeedLimit;
  // Bounds on the distance between solved and animated tail; a range is needed because the tail
  // swings about the knee instead of moving straight.
  float leastDrift;
  float mostDrift;
};

class ChainSpeedTest : public DynamicChainTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(ChainSpeedTest, DriftFromTheAnimationIsLimitedUnlessBitFive) {
  m_xChain.SetFlag(kKovanChainNoSpeedLimit, GetParam().noSpeedLimit);
  // The turn limit is lifted in both cases, so the speed limit alone decides the difference
  // between them.
  m_xChain.SetFlag(kKovanChainNoTurnLimit, true);
  // Solving on the animated tail first gives the next frame a starting point with no drift.
  SolveTowards({});
  // The counter has to advance for the second solve to count as a new frame.
  NextFrame();
  Kovan_Vector3 towardsHip = Hip() - AnimatedTail();
  towardsHip.Normalise();
  SolveTowards(towardsHip * 0.5f);
  // Frame time 0.1 at 2 units per second holds the point the tail is turned towards to
  // 0.2 from the animation; the tail itself swings about the knee onto that line.
  const float drift = (Tail() - AnimatedTail()).Length();
  EXPECT_GE(drift, GetParam().leastDrift);
  EXPECT_LE(drift, GetParam().mostDrift);
}

// GoogleTest builds test names from these strings, so they must be unique and hold letters, digits
// or underscores alone.
INSTANTIATE_TEST_SUITE_P(Speeds, ChainSpeedTest,
                         ::testing::Values(SpeedCase{"Limited", false, 0.2f, 0.3f},
                                           SpeedCase{"Lifted", true, 0.498f, 0.502f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DynamicChainTest, TranslateTreatsSmallRotationsAsTranslations) {
  ASSERT_TRUE(m_xChain.Capture(m_xInstance));
  const Kovan_Vector3 before = Tail();
  // A turn of 0.2 applied about the origin would shift x by roughly 0.19, far outside the
  // tolerance, so a pass shows that the rotation was dropped.
  m_xChain.Translate({1, 0, 0}, Kovan_Test_AxisAngle(0.2f, {0, 1, 0}), {});
  EXPECT_NEAR(Tail().x, before.x + 1.0f, 1e-5f);
  EXPECT_NEAR(Tail().z, before.z, 1e-5f);
  // Half a turn is large enough to be applied: x and z change sign about the origin, taking x from
  // 1 to -1.
  m_xChain.Translate({}, Kovan_Test_AxisAngle(3.14159265f, {0, 1, 0}), {});
  EXPECT_NEAR(Tail().x, -(before.x + 1.0f), 1e-4f);
  EXPECT_NEAR(Tail().z, -before.z, 1e-4f);
}

TEST_F(DynamicChainTest, ApplyBlendsTheSolvedRotationsIntoThePose) {
  Kovan_Test_ChainWorld().hasCamera = true;
  EXPECT_TRUE(SolveTowards({0, 0.3f, 0}));
  const Kovan_Quaternion before = m_xInstance.GetPose().Bone(2).rotation;
  EXPECT_TRUE(m_xChain.Apply(m_xInstance, 1.0f));
  const Kovan_Quaternion after = m_xInstance.GetPose().Bone(2).rotation;
  EXPECT_GT(std::fabs(before.Dot(after)), 0.0f);
  // The absolute dot product is used because a quaternion and its negation are the same rotation;
  // a value near one would mean that the knee was left unchanged.
  EXPECT_LT(std::fabs(before.Dot(after)), 0.99999f);
  // Re-capturing the written pose finds the tail on the target.
  Kovan_TestTargetChain check(kKovanTestLegBones, nullptr);
  ASSERT_TRUE(check.Capture(m_xInstance));
  EXPECT_NEAR(check.GetTail()->m_xAnimatedPosition.y, m_xChain.m_xWanted.y, 1e-3f);
  EXPECT_NEAR(check.GetTail()->m_xAnimatedPosition.z, m_xChain.m_xWanted.z, 1e-3f);
}

// --- the chain system ----------------------------------------------------------------

class ChainSystemTest : public Kovan_ChainTest {
 protected:
  void SetUp() override {
    Kovan_ChainTest::SetUp();
    m_xInstance.SetHierarchyByName("Leg", 0);
    Evaluate(m_xInstance);
    m_pxChain = new Kovan_TestTargetChain(kKovanTestLegBones, nullptr);
    // The owned flag passes deletion to the system, so the fixture must not delete this chain
    // itself.
    m_pxChain->SetFlag(kKovanChainRootDrop | kKovanChainOwned, true);
    m_pxChain->ComputeBendAxes(m_xInstance);
    m_xSystem.AddChain(m_pxChain);
    Kovan_Test_ChainWorld().hasCamera = true;
  }
  // One frame: evaluate, aim `drop` below the animated tail, update.
  void Frame(float drop) {
    NextFrame();
    // Evaluating again replaces the pose that the previous update shifted; otherwise the aim would
    // start from an already dropped root.
    Evaluate(m_xInstance);
    m_pxChain->Capture(m_xInstance);
    m_pxChain->m_xWanted = m_pxChain->GetTail()->m_xAnimatedPosition + Kovan_Vector3{0, drop, 0};
    m_xSystem.Update(m_xInstance);
  }
  Kovan_Animation_HierarchyInstance m_xInstance{"Leg"};
  Kovan_Animation_ChainSystem m_xSystem;
  Kovan_TestTargetChain* m_pxChain = nullptr;
};

struct DropCase {
  const char* name;
  float drop;
  // Root offset after one frame. Drops beyond one fold back as two minus the drop, so 1.5 acts
  // like 0.5 and gives 0.2 * 0.5 = 0.1, while 2.0 folds to zero. A drop of 0.01 is ignored;
  // otherwise it would show as 0.002.
  float expectedOffset;
};

class RootDropTest : public ChainSystemTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(RootDropTest, TheRootFollowsTheFoldedDrop) {
  Frame(GetParam().drop);
  EXPECT_NEAR(m_xSystem.m_xRootOffset.y, GetParam().expectedOffset, 1e-5f);
  EXPECT_NEAR(m_xInstance.GetPose().Bone(0).position.y, GetParam().expectedOffset, 1e-5f);
}

// One frame moves the offset a fifth of the way (rate 0.2 at time scale 1).
INSTANTIATE_TEST_SUITE_P(Drops, RootDropTest,
                         ::testing::Values(DropCase{"Plain", 0.5f, 0.1f}, DropCase{"FoldedBack", 1.5f, 0.1f},
                                           DropCase{"TooSmall", 0.01f, 0.0f}, DropCase{"TwiceTheLimit", 2.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChainSystemTest, WhilePausedTheOffsetStays) {
  Frame(0.5f);
  const float held = m_xSystem.m_xRootOffset.y;
  // The offset has reached only 0.1 of the wanted 0.5, so any step taken at time scale zero would
  // show.
  Kovan_Test_ChainWorld().timeScale = 0.0f;
  Frame(0.5f);
  EXPECT_FLOAT_EQ(m_xSystem.m_xRootOffset.y, held);
}

TEST_F(ChainSystemTest, TheCameraDistanceFadesTheWriteBack) {
  // Beyond 250 units nothing is written, hence the exact comparison of the hip rotation. The
  // offset stays at zero, which the second half relies on as its start.
  Kovan_Test_ChainWorld().camera = {260, 0, 0};
  Evaluate(m_xInstance);
  const Kovan_Quaternion before = m_xInstance.GetPose().Bone(1).rotation;
  Frame(0.5f);
  EXPECT_EQ(m_xSystem.m_xRootOffset.y, 0.0f);
  Kovan_Test_ExpectSameRotation(m_xInstance.GetPose().Bone(1).rotation, before, 0.0f);

  Kovan_Test_ChainWorld().camera = {225, 0, 0};
  Frame(0.5f);
  // The fade runs on squared distances between 200 and 250: at 225 it is 1 - 10625 / 22500, about
  // 0.528, which leaves an offset of about 0.053.
  const float c = 1.0f - (225.0f * 225.0f - 200.0f * 200.0f) / (250.0f * 250.0f - 200.0f * 200.0f);
  EXPECT_NEAR(m_xSystem.m_xRootOffset.y, 0.2f * 0.5f * c, 1e-5f);
}

TEST_F(ChainSystemTest, AnUpdateAllocatesNothing) {
  // The first frame runs uncounted, so one-time setup is not charged to the measured update. The
  // second is spelled out to keep evaluation and capture outside the count.
  Frame(0.5f);
  NextFrame();
  Evaluate(m_xInstance);
  Kovan_Test_StartCountingAllocations();
  m_xSystem.Update(m_xInstance);
  EXPECT_EQ(Kovan_Test_StopCountingAllocations(), 0);
}

TEST_F(ChainSystemTest, ClearChainsDeletesOwnedChainsOnly) {
  Kovan_TestTargetChain kept(kKovanTestLegBones, nullptr);
  m_xSystem.AddChain(&kept);
  // Adding the same chain twice must not upset the list that ClearChains walks. This chain lives
  // on the stack without the owned flag, so deleting it would be an error.
  m_xSystem.AddChain(&kept);
  m_xSystem.ClearChains();
  EXPECT_EQ(m_xSystem.GetFirstChain(), nullptr);
  EXPECT_EQ(kept.GetNodeCount(), 0);  // reset, not deleted
}

TEST_F(ChainSystemTest, FadesStepTowardsTheirEnds) {
  // At 0.1 per frame a fade of 0.2 seconds takes two frames, passing 0.5 on the way.
  m_xSystem.FadeOut(0.2f);
  Frame(0.0f);
  EXPECT_NEAR(m_xSystem.m_fFadeValue, 0.5f, 1e-5f);
  Frame(0.0f);
  EXPECT_EQ(m_xSystem.m_iFadeState, Kovan_Animation_ChainSystem::kOff);
  // A zero duration must finish on the next update instead of dividing by zero.
  m_xSystem.FadeIn(0.0f);
  Frame(0.0f);
  EXPECT_EQ(m_xSystem.m_iFadeState, Kovan_Animation_ChainSystem::kOn);
  EXPECT_EQ(m_xSystem.m_fFadeValue, 1.0f);
}

}  // namespace
