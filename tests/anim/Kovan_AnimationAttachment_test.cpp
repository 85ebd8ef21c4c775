#include "engine/anim/Kovan_Animation_Attachment.h"

#include <cmath>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "tests/anim/Kovan_AnimTestSupport.h"

namespace {

uint32_t Hash(const char* name) { return Kovan_Hash_NameNoCase(name); }

class Kovan_AnimAttachmentTest : public Kovan_AnimRegistryTest {
 protected:
  void SetUp() override {
    Kovan_AnimRegistryTest::SetUp();
    Kovan_ChunkWriter chunks;
    for (const char* name : {"Body", "Arms", "Plain", "Prop"}) {
      Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton(name));
    }
    Kovan_AnimWriter_AddHmpt(chunks, "Body", {{"Foot", {}, {}, 0}, {"Hand", {0, 0.5f, 0}, {}, 1}});
    Kovan_AnimWriter_AddHmpt(chunks, "Arms", {{"Hand", {0, 0.25f, 0}, {}, 1}});
    Kovan_AnimWriter_AddHmpt(chunks, "Plain", {{"Foot", {}, {}, 0}});
    Kovan_AnimWriter_AddHmpt(chunks, "Prop", {{"Tip", {1, 0, 0}, {}, 1}});
    for (bool answer : Kovan_Test_FeedChunks(chunks)) ASSERT_TRUE(answer);
  }
};

TEST_F(Kovan_AnimAttachmentTest, AReplacedSkeletonRebindsAttachmentsByMarkerName) {
  Kovan_Animation_HierarchyInstance body("Body");
  body.SetHierarchyByName("Arms", 1);
  ASSERT_TRUE(body.AttachInstance(new Kovan_Animation_HierarchyInstance("Prop"), Hash("Hand"), true, 7));
  Kovan_Animation_Attachment* prop = body.FindAttachmentByTag(7);
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(prop->GetSlot(), 0);
  EXPECT_EQ(prop->GetMarkerIndex(), 1);
  body.SetHierarchyByName("Plain", 0);
  EXPECT_EQ(prop->GetSlot(), 1) << "only slot 1 still has a hand";
  EXPECT_EQ(prop->GetMarkerIndex(), 0);
  body.SetHierarchyByName("Body", 0);
  EXPECT_EQ(prop->GetSlot(), 0) << "the search starts at the replaced slot";
  EXPECT_EQ(prop->GetMarkerIndex(), 1);
}

TEST_F(Kovan_AnimAttachmentTest, HeldModelsFollowTheirMarkerAndTheirOwnMarkersAreReached) {
  Kovan_Animation_HierarchyInstance body("Body");
  auto* held = new Kovan_Animation_HierarchyInstance("Prop");
  ASSERT_TRUE(body.AttachInstance(held, Hash("Hand"), true, 3));
  EXPECT_EQ(held->m_pxParent, &body);
  body.m_xPosition = {5, 0, 0};
  body.Advance(0.0f, true);
  body.Update({5, 0, 0}, Kovan_Matrix33{}, 0.0f, kKovanUpdateEvaluate);
  Kovan_Vector3 position;
  ASSERT_TRUE(body.FindAttachmentByTag(3)->GetWorldTransform(&position, nullptr));
  EXPECT_NEAR(position.x, 5.0f, 1e-6f);
  EXPECT_NEAR(position.y, 1.5f, 1e-6f);
  EXPECT_NEAR(held->m_xPosition.y, 1.5f, 1e-6f) << "the held model was placed there";
  // A marker only the held model has takes a new attachment onto the held model.
  auto* spark = new Kovan_Animation_InstanceAttachment(new Kovan_Animation_HierarchyInstance("Plain"), true);
  ASSERT_TRUE(spark->AttachTo(&body, Hash("Tip"), true));
  EXPECT_EQ(spark->GetOwner(), held);
  EXPECT_FALSE(spark->AttachTo(&body, Hash("Hand"), false)) << "already attached";
  EXPECT_TRUE(body.DetachInstance(held));
  EXPECT_EQ(body.GetFirstAttachment(), nullptr);
  EXPECT_EQ(held->m_pxParent, nullptr);
  // Detaching does not release the content: the held model, and with it the spark, is
  // the caller's again.
  delete held;
}

TEST_F(Kovan_AnimAttachmentTest, AFailedAttachDeletesAnAttachmentMarkedForIt) {
  Kovan_Animation_HierarchyInstance body("Plain");
  EXPECT_FALSE(body.AttachInstance(new Kovan_Animation_HierarchyInstance("Prop"), Hash("Hand"), true, 0));
  EXPECT_FALSE(body.AttachInstance(nullptr, Hash("Foot"), true, 0));
  EXPECT_EQ(body.GetFirstAttachment(), nullptr);
}

}  // namespace

namespace {

TEST_F(Kovan_AnimAttachmentTest, ACopyRebuildsTheTreeAndTheAttachmentsInOrder) {
  Kovan_ChunkWriter chunks;
  Kovan_AnimWriter_AddHanm(chunks, Kovan_Test_Motion("Walk"));
  ASSERT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true}));
  Kovan_Animation_HierarchyInstance body("Body");
  const uint32_t walk = body.Play().Play(Hash("Walk"), kKovanPlayLoop, 0.0f, 0.0f);
  body.Play().PlayWeighted(Hash("Walk"), 0.25f, 0.5f, 1.0f, kKovanPlayLoop);
  body.Advance(0.3f, true);
  for (int32_t tag : {1, 2, 3}) {
    ASSERT_TRUE(body.AttachInstance(new Kovan_Animation_HierarchyInstance("Prop"), Hash("Hand"), true, tag));
  }
  Kovan_Animation_HierarchyInstance copy(body);
  const Kovan_Animation_Player* theirs = copy.FindPlayer(walk);
  ASSERT_NE(theirs, nullptr);
  EXPECT_EQ(theirs->GetRawTime(), body.FindPlayer(walk)->GetRawTime());
  EXPECT_EQ(copy.Root().GetChildCount(), 2);
  std::vector<int32_t> tags;
  for (const Kovan_Animation_Attachment* a = copy.GetFirstAttachment(); a != nullptr; a = a->m_pxNext) {
    tags.push_back(a->GetTag());
    EXPECT_NE(a->GetHeldInstance(), body.GetFirstAttachment()->GetHeldInstance());
    EXPECT_EQ(a->GetHeldInstance()->m_pxParent, &copy);
  }
  EXPECT_EQ(tags, std::vector<int32_t>({3, 2, 1}));
  body.Advance(0.1f, true);
  copy.Advance(0.1f, true);
  body.EvaluatePose(0, 1);
  copy.EvaluatePose(0, 1);
  Kovan_Test_ExpectSameRotation(copy.GetPose().Bone(1).rotation, body.GetPose().Bone(1).rotation, 1e-6f);
}

}  // namespace

namespace {

TEST_F(Kovan_AnimAttachmentTest, TwoBoundSlotsMergeTheirBoneBoxes) {
  Kovan_ChunkWriter chunks;
  Kovan_AnimWriter_AddHsbb(chunks, "Body", {{{-1, 1, 0, 1, -1, 1}, 1}, {{}, 0}});
  Kovan_AnimWriter_AddHsbb(chunks, "Arms", {{{0, 3, 0, 1, 0, 1}, 1}, {{5, 5, 0, 0, 0, 0}, 1}});
  ASSERT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true, true}));
  Kovan_Animation_HierarchyInstance body("Body");
  EXPECT_EQ(body.GetBoneBox(1), nullptr) << "one slot: bone 1 has no valid box";
  body.SetHierarchyByName("Arms", 1);
  ASSERT_NE(body.GetBoneBox(0), nullptr);
  EXPECT_EQ(body.GetBoneBox(0)->minX, -1.0f);
  EXPECT_EQ(body.GetBoneBox(0)->maxX, 3.0f);
  EXPECT_EQ(body.GetBoneBox(1), nullptr) << "a merged box without width is no box";
  EXPECT_TRUE(body.IsBoneBoxed(1));
  body.SetHierarchyByName("Nobody", 1);
  EXPECT_EQ(body.GetBoneBox(0)->maxX, 1.0f);
}

}  // namespace

namespace {

TEST_F(Kovan_AnimAttachmentTest, MarkersOfHeldModelsAnswerThroughTheirAttachment) {
  Kovan_Animation_HierarchyInstance body("Body");
  ASSERT_TRUE(body.AttachInstance(new Kovan_Animation_HierarchyInstance("Prop"), Hash("Hand"), true, 3));
  body.m_bAdvanceBeforePlace = true;
  body.Update({}, Kovan_Matrix33{}, 0.0f, kKovanUpdateEvaluate);
  Kovan_Vector3 tip;
  ASSERT_TRUE(body.GetMarkerTransform(Hash("Tip"), &tip, nullptr, false, 3));
  EXPECT_NEAR(tip.x, 1.0f, 1e-5f);
  EXPECT_NEAR(tip.y, 2.5f, 1e-5f);
  EXPECT_FALSE(body.GetMarkerTransform(Hash("Tip"), &tip, nullptr, false, 4));
  EXPECT_FALSE(body.GetMarkerTransform(Hash("Hand"), &tip, nullptr, false, 3)) << "a tag skips the own markers";
  EXPECT_TRUE(body.GetMarkerTransform(Hash("Tip"), &tip, nullptr, false));
}

TEST_F(Kovan_AnimAttachmentTest, AModelTransformBecomesAnOffsetFromTheBone) {
  Kovan_Animation_HierarchyInstance body("Body");
  body.m_bAdvanceBeforePlace = true;
  body.Update({}, Kovan_Matrix33{}, 0.0f, kKovanUpdateEvaluate);
  auto* shield = new Kovan_Animation_HierarchyInstance("Prop");
  ASSERT_TRUE(body.AttachInstanceAtModelTransform(shield, {0.5f, 1.25f, 0}, Kovan_Quaternion{}, 1, true, 9));
  EXPECT_FALSE(body.AttachInstanceAtBone(new Kovan_Animation_HierarchyInstance("Prop"), {}, {}, 7, true, 0))
      << "no bone 7: refused, and the held model goes with the attachment";
  Kovan_Vector3 at;
  ASSERT_TRUE(body.FindAttachmentByTag(9)->GetModelTransform(&at, nullptr));
  EXPECT_NEAR(at.x, 0.5f, 1e-5f);
  EXPECT_NEAR(at.y, 1.25f, 1e-5f);
  EXPECT_EQ(body.FindAttachmentByTag(9)->GetBone(), 1);
  EXPECT_EQ(shield->m_pxParent, &body);
}

}  // namespace

namespace {

TEST_F(Kovan_AnimAttachmentTest, HeldModelsTakeTheAlphaAndGrowTheOwnersSphere) {
  Kovan_ChunkWriter chunks;
  Kovan_AnimWriter_AddHsbb(chunks, "Prop", {{{-1, 1, -1, 1, -1, 1}, 1}, {{}, 0}});
  ASSERT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true}));
  Kovan_Animation_HierarchyInstance body("Body");
  auto* prop = new Kovan_Animation_HierarchyInstance("Prop");
  ASSERT_TRUE(body.AttachInstance(prop, Hash("Hand"), true, 1));
  body.SetAlpha(0.5f, true);
  EXPECT_EQ(prop->GetAlpha(), 0.5f);
  body.SetColour(1, 0, 0, false);
  EXPECT_EQ(prop->GetColour()[0], 0.0f);
  body.ComputeBoundingSphere({}, Kovan_Matrix33{});
  EXPECT_EQ(body.GetRadius(), 0.0f) << "the held model has no sphere yet";
  prop->ComputeBoundingSphere({4, 0, 0}, Kovan_Matrix33{});
  body.ComputeBoundingSphere({}, Kovan_Matrix33{});
  const float r = std::sqrt(3.0f);
  EXPECT_NEAR(body.GetRadius(), (4.0f + r) * 0.5f, 1e-5f);
  EXPECT_NEAR(body.GetSphereCentre().x, (4.0f + r) * 0.5f, 1e-5f);
  EXPECT_NEAR(body.GetVisibilityRadius(), 4.0f + r, 1e-5f) << "reaches the far side from the old centre";
}

}  // namespace
