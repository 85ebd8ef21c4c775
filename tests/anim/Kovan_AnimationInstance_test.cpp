/*
 * Drives hierarchy instances through playing, advancing, evaluating and querying, and checks what
 * each step leaves behind. The fixtures first fill the registry with skeletons and animations,
 * which instances then look up by name or hash. Time reaches an instance through Update, which
 * advances at most once per tick of the shared frame clock, or through Advance, which needs no
 * tick. A pose is evaluated at most once per advance, so tests that want a fresh pose advance
 * first. Later fixtures add markers and bone boxes to the same two-bone rig.
 */
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"

#include <cmath>

#include "engine/anim/Kovan_Animation_Transition.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tests/anim/Kovan_CountingAllocator.h"

namespace {

uint32_t Hash(const char* name) { return Kovan_Hash_NameNoCase(name); }

int32_t Switches(uint8_t* switches, int32_t capacity) {
  // Writes no more than the caller's capacity and returns how many entries were filled. Even
  // indices get 1 and odd ones 0, so index 30, the last one possible, reads 1.
  const int32_t count = std::min(capacity, 31);
  for (int32_t i = 0; i < count; ++i) switches[i] = i % 2 == 0 ? 1 : 0;
  return count;
}

class Kovan_AnimInstanceTest : public Kovan_AnimRegistryTest {
 protected:
  void SetUp() override {
    Kovan_AnimRegistryTest::SetUp();
    Kovan_Animation_Template walk = Kovan_Test_Motion("Walk");
    Kovan_Test_LoadRigAnd({std::move(walk)});
    Kovan_ToolSkeleton other = Kovan_Test_TwoBoneSkeleton("Other");
    Kovan_ToolSkeleton wide = Kovan_Test_TwoBoneSkeleton("Wide");
    // A third bone under bone 1 makes this skeleton differ in bone count from "Rig" and "Other",
    // so it can serve as the one that must be refused.
    wide.m_aiParents.push_back(1);
    wide.m_axBindPose.push_back({});
    Kovan_ChunkWriter chunks;
    Kovan_AnimWriter_AddHskn(chunks, other);
    Kovan_AnimWriter_AddHskn(chunks, wide);
    ASSERT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true, true}));
  }
  // Without this tick, a second Update counts as the same frame and does not move time.
  static void NextFrame() { Kovan_Time_UpdateFrame(); }
};

TEST_F(Kovan_AnimInstanceTest, FreeHandleSearchSkipsTakenHandles) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  ASSERT_NE(instance.StartPlayer(7, kKovanNodeEnabled, 0, Hash("Walk"), nullptr, nullptr), nullptr);
  ASSERT_NE(instance.StartPlayer(8, kKovanNodeEnabled, 0, Hash("Walk"),
                                 std::make_unique<Kovan_Animation_Transition>(1.0f), nullptr),
            nullptr);
  // Handle 7 is in use, and without the find-free flag a taken handle makes the start fail instead
  // of replacing the player.
  EXPECT_EQ(instance.StartPlayer(7, kKovanNodeEnabled, 0, Hash("Walk"), nullptr, nullptr), nullptr);
  // The search counts up from the requested handle: 7 and 8 are taken, so the player gets 9.
  Kovan_Animation_Player* found = instance.StartPlayer(7, kKovanNodeEnabled | kKovanNodeFindFreeHandle, 0, Hash("Walk"),
                                                       std::make_unique<Kovan_Animation_Transition>(1.0f), nullptr);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->m_uHandle, 9u);
  // Handle 0 is refused even though no player holds it.
  EXPECT_EQ(instance.StartPlayer(0, kKovanNodeEnabled, 0, Hash("Walk"), nullptr, nullptr), nullptr);
}

TEST_F(Kovan_AnimInstanceTest, TwoUpdatesInOneFrameAdvanceOnce) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  const uint32_t handle = instance.Play().Play(Hash("Walk"), kKovanPlayLoop, 0.0f, 0.0f);
  NextFrame();
  instance.Update({}, Kovan_Matrix33{}, 0.5f, 0);
  instance.Update({}, Kovan_Matrix33{}, 0.5f, 0);
  EXPECT_EQ(instance.GetAdvanceStamp(), 1u);
  // GetTime returns a fraction of the pass, not seconds: 0.5 s of the 2 s walk is 0.25. Had both
  // updates counted, it would be 0.5.
  EXPECT_NEAR(instance.Play().GetTime(handle), 0.25f, 1e-6f);
  NextFrame();
  instance.Update({}, Kovan_Matrix33{}, 0.5f, 0);
  EXPECT_NEAR(instance.Play().GetTime(handle), 0.5f, 1e-6f);
}

TEST_F(Kovan_AnimInstanceTest, AnInvertedRangeOnlyMarksThePoseCurrent) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  instance.Play().Play(Hash("Walk"), kKovanPlayLoop, 0.0f, 0.0f);
  instance.Advance(0.5f, true);
  // First above last selects no bones, yet the pose stamp still catches up with the advance stamp.
  // That uses up this advance's evaluation, so the valid range that follows writes nothing until
  // the next Advance.
  instance.EvaluatePose(5, 3);
  EXPECT_EQ(instance.GetPoseStamp(), instance.GetAdvanceStamp());
  EXPECT_FALSE(instance.GetPose().IsWritten(0));
  instance.EvaluatePose(0, 1);
  EXPECT_FALSE(instance.GetPose().IsWritten(0)) << "one evaluation per advance";
  instance.Advance(0.5f, true);
  instance.EvaluatePose(0, 1);
  EXPECT_TRUE(instance.GetPose().IsWritten(1));
}

TEST_F(Kovan_AnimInstanceTest, ForcedEvaluationThroughUpdateMarksThePoseValid) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  instance.Play().Play(Hash("Walk"), kKovanPlayLoop, 0.0f, 0.0f);
  instance.m_bAdvanceBeforePlace = true;
  NextFrame();
  instance.Update({}, Kovan_Matrix33{}, 0.5f, kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly);
  EXPECT_NE(instance.GetPose().GetFlags() & kKovanPoseValid, 0u);
  // Checked apart from the valid flag, because an evaluation can run to its end without writing a
  // bone.
  EXPECT_TRUE(instance.GetPose().IsWritten(1));
}

TEST_F(Kovan_AnimInstanceTest, SlotsBindOnlyOverSlotZeroAndOnlyWithTheSameBones) {
  Kovan_Animation_HierarchyInstance instance(Hash("Nobody"));
  // Slot 0 is still empty, as no skeleton is called "Nobody", so binding slot 1 is refused.
  instance.SetHierarchyByName("Other", 1);
  EXPECT_EQ(instance.GetBoundSlotCount(), 0);
  instance.SetHierarchyByName("Rig", 0);
  instance.SetHierarchyByName("Other", 1);
  instance.SetHierarchyByName("Wide", 2);
  EXPECT_EQ(instance.GetBoundSlotCount(), 2);
  EXPECT_EQ(instance.GetHierarchy(2), nullptr);
  // An unknown name unbinds instead of keeping the old hierarchy. The count falls from 2 to 1, so
  // the other binding survives.
  instance.SetHierarchyByName("Nobody", 0);
  EXPECT_EQ(instance.GetBoundSlotCount(), 1);
}

TEST_F(Kovan_AnimInstanceTest, SwitchesReadOneWithoutTheGameHook) {
  Kovan_Animation_HierarchyInstance bare("Rig");
  EXPECT_EQ(bare.GetSwitch(2), 1);
  EXPECT_EQ(bare.GetSwitch(-1), 1);
  Kovan_Anim_GameLink link;
  link.CreateInstanceSwitches = Switches;
  // The hook matters while an instance is constructed, so the link is set just around that line.
  // It must also be cleared before this local goes out of scope, or the global pointer would
  // dangle.
  Kovan_Animation_SetGameLink(&link);
  Kovan_Animation_HierarchyInstance game("Rig");
  Kovan_Animation_SetGameLink(nullptr);
  EXPECT_EQ(game.GetSwitch(0), 1);
  EXPECT_EQ(game.GetSwitch(1), 0);
  EXPECT_EQ(game.GetSwitch(30), 1);
  game.SetSwitch(1, 1);
  EXPECT_EQ(game.GetSwitch(1), 1);
}

TEST_F(Kovan_AnimInstanceTest, BoneShaderValuesAreClamped) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  instance.SetBoneShaderValue(0, 1.5f);
  instance.SetBoneShaderValue(1, -2.0f);
  EXPECT_EQ(instance.GetBoneShaderValue(0), 1.0f);
  EXPECT_EQ(instance.GetBoneShaderValue(1), 0.0f);
  // An index that was not set reads 0 rather than failing.
  EXPECT_EQ(instance.GetBoneShaderValue(5), 0.0f);
}

TEST_F(Kovan_AnimInstanceTest, StopLayersRemovesOnlyTheLayeredPlays) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  const uint32_t base = instance.Play().Play(Hash("Walk"), kKovanPlayLoop, 0.0f, 0.0f);
  // The layered calls return a signed handle so that -1 can report a missing animation. A valid
  // result is cast back to unsigned before it is looked up.
  const int32_t layer = instance.Play().PlayLayered(Hash("Walk"), 0.5f, kKovanPlayLoop, 0.0f, 0.0f);
  const int32_t weighted = instance.Play().PlayWeighted(Hash("Walk"), 0.3f, 0.0f, 1.0f, kKovanPlayLoop);
  // Layered and weighted plays do not replace the last handle, so it still names the base
  // animation.
  EXPECT_EQ(instance.Play().GetLastHandle(), base);
  EXPECT_EQ(instance.Play().PlayLayered(Hash("Missing"), 1.0f, 0, 0.0f, 0.0f), -1);
  instance.Play().StopLayers();
  EXPECT_NE(instance.FindPlayer(base), nullptr);
  EXPECT_EQ(instance.FindPlayer(static_cast<uint32_t>(layer)), nullptr);
  EXPECT_EQ(instance.FindPlayer(static_cast<uint32_t>(weighted)), nullptr);
}

TEST_F(Kovan_AnimInstanceTest, RootMotionIsReadFromTheRootTrack) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  instance.Play().Play(Hash("Walk"), kKovanPlayLoop | kKovanPlayRootMotion, 0.0f, 0.0f);
  instance.Advance(0.5f, true);
  Kovan_Vector3 velocity;
  ASSERT_TRUE(instance.Play().GetRootLinearMotion(&velocity));
  EXPECT_NEAR(velocity.x, 1.0f, 1e-4f);  // two units over a 2 s pass
  Kovan_Vector3 position;
  ASSERT_TRUE(instance.Play().GetRootTransform(&position, nullptr));
  // Half a second at one unit per second puts the root at x = 0.5.
  EXPECT_NEAR(position.x, 0.5f, 1e-4f);
}

TEST_F(Kovan_AnimInstanceTest, AThousandFramesAllocateNothing) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  instance.Play().Play(Hash("Walk"), kKovanPlayLoop, 0.0f, 0.0f);
  instance.Play().PlayWeighted(Hash("Walk"), 0.5f, 0.2f, 0.9f, kKovanPlayLoop);
  instance.m_bAdvanceBeforePlace = true;
  // The first evaluation sizes the pose; from then on frames reuse it.
  NextFrame();
  instance.Update({}, Kovan_Matrix33{}, 0.016f, kKovanUpdateEvaluate);
  Kovan_Test_StartCountingAllocations();
  // The 1000 frames of 0.016 s add up to 16 s, or eight passes of the 2 s walk, so loop wraps are
  // counted as well as plain steps. The position changes each frame, which keeps placement from
  // repeating one value.
  for (int frame = 0; frame < 1000; ++frame) {
    NextFrame();
    instance.Update({0.01f * frame, 0, 0}, Kovan_Matrix33{}, 0.016f, kKovanUpdateEvaluate);
    instance.GetEventFlags();
  }
  EXPECT_EQ(Kovan_Test_StopCountingAllocations(), 0);
  // Shows that the frames really produced a pose; a zero count would mean little if evaluation had
  // been skipped.
  EXPECT_TRUE(instance.GetPose().IsWritten(1));
}

}  // namespace

namespace {

class Kovan_AnimQueryTest : public Kovan_AnimRegistryTest {
 protected:
  void SetUp() override {
    Kovan_AnimRegistryTest::SetUp();
    Kovan_ChunkWriter chunks;
    Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton());
    // The last value of a marker is its bone. "Hand" follows bone 1, while "Base" has -1 and hangs
    // from the instance itself.
    Kovan_AnimWriter_AddHmpt(chunks, "Rig", {{"Hand", {0, 0.5f, 0}, {}, 1}, {"Base", {1, 0, 0}, {}, -1}});
    Kovan_AnimWriter_AddHanm(chunks, Kovan_Test_Still("Bend", 2, Kovan_Test_AxisAngle(1.5707964f, {0, 0, 1}), {0, 1, 0}));
    ASSERT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true, true, true}));
  }
};

TEST_F(Kovan_AnimQueryTest, MarkersOnANeverAdvancedInstanceFollowTheBones) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  instance.Play().Play(Kovan_Hash_NameNoCase("Bend"), 0, 0.0f, 0.0f);
  instance.m_xPosition = {10, 0, 0};
  Kovan_Vector3 hand;
  // The query advances the instance by itself, which is why the stamp reads 1 afterwards. The
  // final false leaves out the placement at x = 10, and the lower-case name still matches "Hand".
  ASSERT_TRUE(instance.GetMarkerTransform(Kovan_Hash_NameNoCase("hand"), &hand, nullptr, false));
  EXPECT_EQ(instance.GetAdvanceStamp(), 1u);
  // Bone 0 stands one unit up turned a quarter about z; bone 1 one more unit along the
  // turned y, turned again; the hand half a unit along bone 1's y.
  EXPECT_NEAR(hand.x, -1.0f, 1e-5f);
  EXPECT_NEAR(hand.y, 0.5f, 1e-5f);
  Kovan_Vector3 base;
  ASSERT_TRUE(instance.GetMarkerTransform(Kovan_Hash_NameNoCase("Base"), &base, nullptr, true));
  // With placement included, the marker's own x of 1 is added to the instance's 10.
  EXPECT_NEAR(base.x, 11.0f, 1e-5f);
  EXPECT_FALSE(instance.GetMarkerTransform(Kovan_Hash_NameNoCase("Tail"), &base, nullptr, true));
  Kovan_Vector3 root;
  ASSERT_TRUE(instance.GetBoneTransform(0, &root, nullptr, false));
  EXPECT_EQ(root.y, 1.0f);
  // The search point is in placed space, where bone 0 stands at (10, 1) and bone 1 at (9, 1). Bone
  // 1 is 0.5 away here and bone 0 about 1.12. On a tie the lower index wins.
  EXPECT_EQ(instance.FindNearestBone({9, 0.5f, 0}), 1);
  EXPECT_EQ(instance.FindNearestBone({9.5f, 1, 0}), 0) << "equally far from both bones";
  Kovan_Vector3 offset;
  Kovan_Quaternion turn;
  ASSERT_TRUE(instance.ToBoneSpace(hand, Kovan_Quaternion{}, 1, &offset, &turn));
  // The hand lies half a unit below bone 1, but two quarter turns have flipped that bone's y axis,
  // so the offset along it is +0.5.
  EXPECT_NEAR(offset.y, 0.5f, 1e-5f);
  EXPECT_FALSE(instance.GetBoneTransform(2, &root, nullptr, false));
}

TEST_F(Kovan_AnimQueryTest, BoundsWithoutBoxesAreThePointAtTheCentre) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  // No box chunk was loaded for this rig, so minimum and maximum collapse onto the given centre.
  const Kovan_Bounds bounds = instance.GetBounds({1, 2, 3}, Kovan_Matrix33{}, true);
  EXPECT_EQ(bounds.minX, bounds.maxX);
  EXPECT_EQ(bounds.minY, 2.0f);
}

}  // namespace

namespace {

TEST_F(Kovan_AnimInstanceTest, NamedNodesUseTheirNamesHashAsHandle) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  // The handle comes from a hash that ignores case, so any spelling of the name in upper or lower
  // case finds the node. A null name has no handle, and the add, start and remove calls all refuse
  // it.
  Kovan_Animation_BlendNode* upper = instance.AddBlendNodeByName("Upper", kKovanNodeEnabled, 0, nullptr, nullptr);
  ASSERT_NE(upper, nullptr);
  EXPECT_EQ(instance.FindBlendNode(Hash("upper")), upper);
  Kovan_Animation_Player* wave =
      instance.StartPlayerByName("Wave", kKovanNodeEnabled, 0, Hash("Walk"), nullptr, upper);
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(instance.FindPlayer(Hash("WAVE")), wave);
  EXPECT_EQ(instance.StartPlayerByName(nullptr, kKovanNodeEnabled, 0, Hash("Walk"), nullptr, nullptr), nullptr);
  EXPECT_EQ(instance.AddBlendNodeByName(nullptr, kKovanNodeEnabled, 0, nullptr, nullptr), nullptr);
  EXPECT_FALSE(instance.RemoveAnimationByName(nullptr));
  EXPECT_TRUE(instance.RemoveAnimationByName("Wave"));
  EXPECT_EQ(instance.FindPlayer(Hash("Wave")), nullptr);
  EXPECT_FALSE(instance.RemoveAnimationByName("Wave"));
}

}  // namespace

namespace {

// The rig's two bones each carry a unit box about their own origin.
class Kovan_AnimBoneSphereTest : public Kovan_AnimQueryTest {
 protected:
  void SetUp() override {
    Kovan_AnimQueryTest::SetUp();
    Kovan_ChunkWriter chunks;
    Kovan_AnimWriter_AddHsbb(chunks, "Rig", {{{-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f}, 1},
                                             {{-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f}, 1}});
    ASSERT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true}));
  }
  // Posed by "Bend", placed at x = 10: the sphere from the part box, then from the bones.
  static void PoseAndPlace(Kovan_Animation_HierarchyInstance& instance) {
    instance.Play().Play(Kovan_Hash_NameNoCase("Bend"), 0, 0.0f, 0.0f);
    Kovan_Time_UpdateFrame();
    // The order matters: the advance allows a new evaluation, the evaluation poses the bones, and
    // the sphere centre must exist before UpdateBoneSphere can measure from it.
    instance.Advance(0.0f, true);
    instance.EvaluatePose(0, 1);
    instance.ComputeBoundingSphere({10, 0, 0}, Kovan_Matrix33{});
  }
};

TEST_F(Kovan_AnimBoneSphereTest, ThePartRadiusReachesEveryPosedBoneBoxFromTheSphereCentre) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  PoseAndPlace(instance);
  instance.UpdateBoneSphere({10, 0, 0}, Kovan_Matrix33{});
  // Bend turns both bones a quarter about z: bone 0 stands at (10, 1), bone 1 at (9, 1).
  // Their unit boxes stay axis-aligned, so together they span x 8.5..10.5, y 0.5..1.5.
  const Kovan_Vector3 centre{9.5f, 1.0f, 0.0f};
  // Half the diagonal of the 2 by 1 by 1 box, about 1.22. Adding the distance between the two
  // centres gives a radius that encloses this box when measured from the sphere's own centre.
  const float boxes = std::sqrt(2.0f * 2.0f + 1.0f + 1.0f) * 0.5f;
  const float expected = boxes + (centre - instance.GetSphereCentre()).Length();
  EXPECT_NEAR(instance.GetPartRadius(), expected, 1e-4f);
  // The far position would change the radius if it were used; without a new advance the earlier
  // result stands.
  instance.UpdateBoneSphere({50, 0, 0}, Kovan_Matrix33{});
  EXPECT_NEAR(instance.GetPartRadius(), expected, 1e-4f) << "once per advance";
}

TEST_F(Kovan_AnimBoneSphereTest, WithoutTheFlagThePartRadiusStaysThePartBoxes) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  // The flag is on from construction, as the test above relies on it without setting it, so it has
  // to be cleared here.
  instance.m_uFlags &= ~kKovanInstanceBoneSphere;
  PoseAndPlace(instance);
  const float before = instance.GetPartRadius();
  instance.UpdateBoneSphere({10, 0, 0}, Kovan_Matrix33{});
  EXPECT_EQ(instance.GetPartRadius(), before);
}

}  // namespace
