/*
 * Checks how one model instance holds another by a marker or a bone: binding, following the pose,
 * reaching markers through held models, copying, merged boxes, spheres, overrides and pinning. The
 * fixture loads four two-bone skeletons through the chunk loaders into the shared registry, and
 * the tests build instances of them by name. From there Update poses the body, the attachment
 * takes its place from that pose, and the held model is put there. Tests that read a world
 * placement therefore update the body first.
 */
#include "engine/anim/Kovan_Animation_Attachment.h"

#include <cmath>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_PinnedInstanceAttachment.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "tests/anim/Kovan_AnimTestSupport.h"

namespace {

uint32_t Hash(const char* name) { return Kovan_Hash_NameNoCase(name); }

// The four skeletons have the same bones and differ in their markers, so the marker tables alone
// decide where an attachment can bind.
class Kovan_AnimAttachmentTest : public Kovan_AnimRegistryTest {
 protected:
  void SetUp() override {
    Kovan_AnimRegistryTest::SetUp();
    Kovan_ChunkWriter chunks;
    for (const char* name : {"Body", "Arms", "Plain", "Prop"}) {
      Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton(name));
    }
    // Marker tables name their skeleton, so the skeletons are written first. Bone 1 stands at
    // height 1, which puts Body's hand at 1.5, Arms' hand at 1.25 and Prop's tip at (1, 1, 0) from
    // the prop's origin. "Hand" is marker 1 of Body but marker 0 of Arms, so an index kept from
    // one skeleton would be wrong on the other.
    Kovan_AnimWriter_AddHmpt(chunks, "Body", {{"Foot", {}, {}, 0}, {"Hand", {0, 0.5f, 0}, {}, 1}});
    Kovan_AnimWriter_AddHmpt(chunks, "Arms", {{"Hand", {0, 0.25f, 0}, {}, 1}});
    Kovan_AnimWriter_AddHmpt(chunks, "Plain", {{"Foot", {}, {}, 0}});
    Kovan_AnimWriter_AddHmpt(chunks, "Prop", {{"Tip", {1, 0, 0}, {}, 1}});
    for (bool answer : Kovan_Test_FeedChunks(chunks)) ASSERT_TRUE(answer);
  }
};

TEST_F(Kovan_AnimAttachmentTest, AReplacedSkeletonRebindsAttachmentsByMarkerName) {
  Kovan_Animation_HierarchyInstance body("Body");
  // Both slots now have a hand; the attachment below takes slot 0, the first that knows the name.
  body.SetHierarchyByName("Arms", 1);
  ASSERT_TRUE(body.AttachInstance(new Kovan_Animation_HierarchyInstance("Prop"), Hash("Hand"), true, 7));
  Kovan_Animation_Attachment* prop = body.FindAttachmentByTag(7);
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(prop->GetSlot(), 0);
  EXPECT_EQ(prop->GetMarkerIndex(), 1);
  // Plain has just a foot, so the search passes over slot 0 and ends at Arms in slot 1, where the
  // hand is marker 0. The attachment object stays the same throughout, so the pointer in prop
  // remains good across the swaps.
  body.SetHierarchyByName("Plain", 0);
  EXPECT_EQ(prop->GetSlot(), 1) << "only slot 1 still has a hand";
  EXPECT_EQ(prop->GetMarkerIndex(), 0);
  // Slot 1 still has its hand here, yet the binding moves back to slot 0.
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
  // The marker has no useful position until the body is posed, so the body advances by zero time
  // and is then updated with evaluation on.
  body.Advance(0.0f, true);
  body.Update({5, 0, 0}, Kovan_Matrix33{}, 0.0f, kKovanUpdateEvaluate);
  Kovan_Vector3 position;
  ASSERT_TRUE(body.FindAttachmentByTag(3)->GetWorldTransform(&position, nullptr));
  EXPECT_NEAR(position.x, 5.0f, 1e-6f);
  // Bone 1 at 1 plus the marker's 0.5 gives 1.5; the x of 5 is the body's own position.
  EXPECT_NEAR(position.y, 1.5f, 1e-6f);
  EXPECT_NEAR(held->m_xPosition.y, 1.5f, 1e-6f) << "the held model was placed there";
  // A marker only the held model has takes a new attachment onto the held model.
  auto* spark = new Kovan_Animation_InstanceAttachment(new Kovan_Animation_HierarchyInstance("Plain"), true);
  // Body has no "Tip", so the search goes on into the held prop, and the spark's owner becomes the
  // prop instead of the body.
  ASSERT_TRUE(spark->AttachTo(&body, Hash("Tip"), true));
  EXPECT_EQ(spark->GetOwner(), held);
  EXPECT_FALSE(spark->AttachTo(&body, Hash("Hand"), false)) << "already attached";
  // The detach takes the content by its instance pointer, unlinks the attachment and clears the
  // content's parent.
  EXPECT_TRUE(body.DetachInstance(held));
  EXPECT_EQ(body.GetFirstAttachment(), nullptr);
  EXPECT_EQ(held->m_pxParent, nullptr);
  // Detaching does not release the content: the held model, and with it the spark, is
  // the caller's again.
  delete held;
}

TEST_F(Kovan_AnimAttachmentTest, AFailedAttachDeletesAnAttachmentMarkedForIt) {
  Kovan_Animation_HierarchyInstance body("Plain");
  // Plain has no hand, so nothing can bind. The model is created in the call and the test keeps no
  // pointer to it, so the attachment marked for deletion has to take it along.
  EXPECT_FALSE(body.AttachInstance(new Kovan_Animation_HierarchyInstance("Prop"), Hash("Hand"), true, 0));
  // Here the marker exists and the content is what is missing.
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
  // The id returned by Play is used again on the copy below: players keep their ids when an
  // instance is copied.
  const uint32_t walk = body.Play().Play(Hash("Walk"), kKovanPlayLoop, 0.0f, 0.0f);
  body.Play().PlayWeighted(Hash("Walk"), 0.25f, 0.5f, 1.0f, kKovanPlayLoop);
  // Moves the players off their start, so equal times in the copy show that the state was carried
  // over and not begun afresh.
  body.Advance(0.3f, true);
  for (int32_t tag : {1, 2, 3}) {
    ASSERT_TRUE(body.AttachInstance(new Kovan_Animation_HierarchyInstance("Prop"), Hash("Hand"), true, tag));
  }
  Kovan_Animation_HierarchyInstance copy(body);
  const Kovan_Animation_Player* theirs = copy.FindPlayer(walk);
  ASSERT_NE(theirs, nullptr);
  EXPECT_EQ(theirs->GetRawTime(), body.FindPlayer(walk)->GetRawTime());
  // The plain play and the weighted one each hang a child under the root.
  EXPECT_EQ(copy.Root().GetChildCount(), 2);
  std::vector<int32_t> tags;
  for (const Kovan_Animation_Attachment* a = copy.GetFirstAttachment(); a != nullptr; a = a->m_pxNext) {
    tags.push_back(a->GetTag());
    // The held models are copied too, and the new ones name the copy as their parent, so the two
    // trees do not share content.
    EXPECT_NE(a->GetHeldInstance(), body.GetFirstAttachment()->GetHeldInstance());
    EXPECT_EQ(a->GetHeldInstance()->m_pxParent, &copy);
  }
  // A new attachment goes to the front of the list, so tags added as 1, 2, 3 read 3, 2, 1. A copy
  // that walked the list and added in the same way would turn it round to 1, 2, 3.
  EXPECT_EQ(tags, std::vector<int32_t>({3, 2, 1}));
  // The same step on both must give the same pose, which also tests the copied blend state and not
  // the times alone.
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
  // A box is written as min and max of x, then y, then z, followed by its valid flag; Body's bone
  // 1 has flag 0.
  Kovan_AnimWriter_AddHsbb(chunks, "Body", {{{-1, 1, 0, 1, -1, 1}, 1}, {{}, 0}});
  Kovan_AnimWriter_AddHsbb(chunks, "Arms", {{{0, 3, 0, 1, 0, 1}, 1}, {{5, 5, 0, 0, 0, 0}, 1}});
  ASSERT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true, true}));
  Kovan_Animation_HierarchyInstance body("Body");
  EXPECT_EQ(body.GetBoneBox(1), nullptr) << "one slot: bone 1 has no valid box";
  ASSERT_NE(body.GetMergedBoneBox(0), nullptr);
  EXPECT_EQ(body.GetMergedBoneBox(0)->maxX, 1.0f);
  // The skeleton has bones 0 and 1, so index 2 is out of range and answers null.
  EXPECT_EQ(body.GetMergedBoneBox(2), nullptr);
  body.SetHierarchyByName("Arms", 1);
  ASSERT_NE(body.GetBoneBox(0), nullptr);
  // The merge takes the outer edge of both slots: x from -1 to 1 with x from 0 to 3 gives -1 to 3.
  EXPECT_EQ(body.GetBoneBox(0)->minX, -1.0f);
  EXPECT_EQ(body.GetBoneBox(0)->maxX, 3.0f);
  EXPECT_EQ(body.GetBoneBox(1), nullptr) << "a merged box without width is no box";
  ASSERT_NE(body.GetMergedBoneBox(0), nullptr);
  EXPECT_EQ(body.GetMergedBoneBox(0)->maxX, 3.0f);
  EXPECT_EQ(body.GetMergedBoneBox(1), nullptr);
  // Arms' flag for bone 1 is enough here although the box has no size, so a true answer does not
  // promise that GetBoneBox returns a box.
  EXPECT_TRUE(body.IsBoneBoxed(1));
  // No skeleton of this name is loaded, so slot 1 adds nothing any more and the box shrinks back
  // to Body's own.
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
  // The hand is at (0, 1.5, 0), the prop's bone 1 adds 1 in y and its tip adds 1 in x, which makes
  // (1, 2.5, 0).
  EXPECT_NEAR(tip.x, 1.0f, 1e-5f);
  EXPECT_NEAR(tip.y, 2.5f, 1e-5f);
  // No attachment carries tag 4, so the lookup fails even though a held model has the marker.
  EXPECT_FALSE(body.GetMarkerTransform(Hash("Tip"), &tip, nullptr, false, 4));
  EXPECT_FALSE(body.GetMarkerTransform(Hash("Hand"), &tip, nullptr, false, 3)) << "a tag skips the own markers";
  EXPECT_TRUE(body.GetMarkerTransform(Hash("Tip"), &tip, nullptr, false));
}

TEST_F(Kovan_AnimAttachmentTest, AModelTransformBecomesAnOffsetFromTheBone) {
  Kovan_Animation_HierarchyInstance body("Body");
  body.m_bAdvanceBeforePlace = true;
  body.Update({}, Kovan_Matrix33{}, 0.0f, kKovanUpdateEvaluate);
  auto* shield = new Kovan_Animation_HierarchyInstance("Prop");
  // Bone 1 is at (0, 1, 0), so the model position (0.5, 1.25, 0) is an offset of (0.5, 0.25, 0)
  // from it. The body has been updated before this, so the bone is already posed.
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
  // The last argument decides whether held models follow: the alpha is passed on, the colour below
  // is not.
  body.SetAlpha(0.5f, true);
  EXPECT_EQ(prop->GetAlpha(), 0.5f);
  body.SetColour(1, 0, 0, false);
  EXPECT_EQ(prop->GetColour()[0], 0.0f);
  body.ComputeBoundingSphere({}, Kovan_Matrix33{});
  // The body's call reads the sphere of the held model but does not compute it, so held models
  // must have theirs computed first.
  EXPECT_EQ(body.GetRadius(), 0.0f) << "the held model has no sphere yet";
  prop->ComputeBoundingSphere({4, 0, 0}, Kovan_Matrix33{});
  body.ComputeBoundingSphere({}, Kovan_Matrix33{});
  // The prop's box is a cube of side 2, whose half diagonal is the square root of 3, about 1.732.
  const float r = std::sqrt(3.0f);
  // The body's own sphere is a point at the origin and the prop's reaches x = 4 + 1.732 = 5.732.
  // The sphere round both has half of that, 2.866, as its radius and its centre's x.
  EXPECT_NEAR(body.GetRadius(), (4.0f + r) * 0.5f, 1e-5f);
  EXPECT_NEAR(body.GetSphereCentre().x, (4.0f + r) * 0.5f, 1e-5f);
  EXPECT_NEAR(body.GetVisibilityRadius(), 4.0f + r, 1e-5f) << "reaches the far side from the old centre";
}

}  // namespace

namespace {

TEST_F(Kovan_AnimAttachmentTest, OverridesFixThePlacementInTheWorldUntilCleared) {
  Kovan_Animation_HierarchyInstance body("Body");
  ASSERT_TRUE(body.AttachInstance(new Kovan_Animation_HierarchyInstance("Prop"), Hash("Hand"), true, 1));
  Kovan_Animation_Attachment* prop = body.FindAttachmentByTag(1);
  body.m_bAdvanceBeforePlace = true;
  body.Update({5, 0, 0}, Kovan_Matrix33{}, 0.0f, kKovanUpdateEvaluate);
  EXPECT_FALSE(prop->IsDirty());
  const Kovan_Quaternion fixed = Kovan_Test_AxisAngle(1.0f, {0, 0, 1});
  // No Update runs from here to the end of the test: GetWorldTransform works out the placement
  // when called, from the pose already there and the present overrides.
  prop->SetRotationOverride(fixed);
  EXPECT_TRUE(prop->IsDirty()) << "every change asks for a new placement";
  Kovan_Vector3 at;
  Kovan_Matrix33 turn;
  ASSERT_TRUE(prop->GetWorldTransform(&at, &turn));
  EXPECT_NEAR(at.x, 5.0f, 1e-5f) << "the position still follows the pose";
  EXPECT_NEAR(at.y, 1.5f, 1e-5f);
  Kovan_Test_ExpectSameRotation(Kovan_Quaternion::FromMatrix33(turn), fixed, 1e-5f);
  prop->SetPositionOverride({0, 9, 0});
  ASSERT_TRUE(prop->GetWorldTransform(&at, nullptr));
  // The override is a world position, so y is 9 and not 1.5 + 9.
  EXPECT_NEAR(at.y, 9.0f, 1e-5f);
  prop->ClearPositionOverride();
  prop->ClearRotationOverride();
  prop->SetLocalOffset({1, 0, 0}, Kovan_Quaternion{});
  ASSERT_TRUE(prop->GetWorldTransform(&at, &turn));
  // The body and its bones are not turned, so the local offset of 1 goes straight along world x: 5
  // + 1 = 6.
  EXPECT_NEAR(at.x, 6.0f, 1e-5f);
  Kovan_Test_ExpectSameRotation(Kovan_Quaternion::FromMatrix33(turn), Kovan_Quaternion{}, 1e-5f);
  prop->ClearLocalOffset();
  ASSERT_TRUE(prop->GetWorldTransform(&at, nullptr));
  EXPECT_NEAR(at.x, 5.0f, 1e-5f);
  EXPECT_NEAR(at.y, 1.5f, 1e-5f);
}

TEST_F(Kovan_AnimAttachmentTest, NamedFormsFindWhatTheirHashesFind) {
  Kovan_Animation_HierarchyInstance body("Body");
  // A null name is refused like an unknown marker.
  EXPECT_FALSE(body.AttachInstanceByName(new Kovan_Animation_HierarchyInstance("Prop"), nullptr, true, 1));
  ASSERT_TRUE(body.AttachInstanceByName(new Kovan_Animation_HierarchyInstance("Prop"), "HAND", true, 1));
  EXPECT_TRUE(body.HasMarkerByName("tip")) << "a marker only the held model has";
  EXPECT_FALSE(body.HasMarkerByName("Tail"));
  EXPECT_FALSE(body.HasMarkerByName(nullptr));
  body.m_bAdvanceBeforePlace = true;
  body.Update({}, Kovan_Matrix33{}, 0.0f, kKovanUpdateEvaluate);
  Kovan_Vector3 byName;
  Kovan_Vector3 byHash;
  ASSERT_TRUE(body.GetMarkerTransformByName("Tip", &byName, nullptr, true));
  ASSERT_TRUE(body.GetMarkerTransform(Hash("Tip"), &byHash, nullptr, true));
  EXPECT_EQ(byName.y, byHash.y);
  auto* spark = new Kovan_Animation_InstanceAttachment(new Kovan_Animation_HierarchyInstance("Plain"), true);
  ASSERT_TRUE(spark->AttachToByName(&body, "foot", true));
  EXPECT_EQ(spark->GetOwner(), &body);
  EXPECT_EQ(spark->GetHeldHierarchyHash(), Hash("Plain"));
  // Swaps the skeleton inside the model already held; the attachment stays bound to the foot.
  spark->SetHeldHierarchy(Hash("Prop"));
  EXPECT_EQ(spark->GetHeldHierarchyHash(), Hash("Prop"));
  // With no held model there is no skeleton to name, and the answer is 0.
  EXPECT_EQ(Kovan_Animation_InstanceAttachment(nullptr, false).GetHeldHierarchyHash(), 0u);
  const Kovan_Animation_Hierarchy& skeleton = *body.GetHierarchy(0);
  EXPECT_EQ(skeleton.GetMarkerNameHash(1), Hash("Hand"));
  // Body has markers 0 and 1; one index past the end and one before the start both answer 0.
  EXPECT_EQ(skeleton.GetMarkerNameHash(2), 0u);
  EXPECT_EQ(skeleton.GetMarkerNameHash(-1), 0u);
}

}  // namespace

namespace {

// The body's hand (0.5 above bone 1, so 1.5 up) holds the prop by its bone 1, which
// stands one unit above the prop's origin.
TEST_F(Kovan_AnimAttachmentTest, APinnedModelHangsFromTheMarkerByItsPivotBone) {
  Kovan_Animation_HierarchyInstance body("Body");
  auto* prop = new Kovan_Animation_HierarchyInstance("Prop");
  // The pivot point is given in world space. With the prop on the hand at (5, 1.5, 0), its bone 1
  // is at (5, 2.5, 0), which is just this point.
  auto* pin = new Kovan_Animation_PinnedInstanceAttachment(prop, true, 1, {5, 2.5f, 0});
  ASSERT_TRUE(pin->AttachTo(&body, Hash("Hand"), true));
  body.m_bAdvanceBeforePlace = true;
  const auto frame = [&body] {
    Kovan_Time_UpdateFrame();
    body.Update({5, 0, 0}, Kovan_Matrix33{}, 0.0f, kKovanUpdateEvaluate);
  };
  frame();
  EXPECT_NEAR(prop->m_xPosition.y, 1.5f, 1e-5f) << "until it has posed, the prop sits on the marker";
  EXPECT_EQ(pin->GetPinState() & kKovanPinnedPivotLocal, 0u);
  // The prop now has a pose from the first frame, so the pivot can be turned into the bone's own
  // space; both capture bits appear together.
  frame();
  ASSERT_EQ(pin->GetPinState() & (kKovanPinnedPivotLocal | kKovanPinnedRotationCaptured),
            kKovanPinnedPivotLocal | kKovanPinnedRotationCaptured);
  EXPECT_NEAR(pin->GetPivotPoint().LengthSquared(), 0.0f, 1e-8f) << "the point given was the bone's own";
  frame();
  Kovan_Vector3 hand;
  Kovan_Vector3 pivot;
  ASSERT_TRUE(body.GetMarkerTransform(Hash("Hand"), &hand, nullptr, true));
  ASSERT_TRUE(prop->GetBoneTransform(1, &pivot, nullptr, true));
  // Bone 1 is one unit above the prop's origin, so to bring it to the hand at 1.5 the prop has to
  // drop to 0.5.
  EXPECT_NEAR(prop->m_xPosition.y, 0.5f, 1e-5f);
  EXPECT_NEAR((pivot - hand).Length(), 0.0f, 1e-5f) << "the pivot bone is on the marker";
  Kovan_Animation_HierarchyInstance copy(body);
  // The list holds base pointers, so a copy made as the plain kind would give null here.
  const auto* copied = dynamic_cast<const Kovan_Animation_PinnedInstanceAttachment*>(copy.GetFirstAttachment());
  ASSERT_NE(copied, nullptr) << "a copy keeps the kind";
  EXPECT_EQ(copied->GetPinState(), pin->GetPinState());
}

}  // namespace
