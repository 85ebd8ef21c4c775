// How an animated instance answers rays, probes the ground, lights itself and asks for
// shadow casters.
#include <cmath>

#include "engine/anim/Kovan_Animation_Attachment.h"
#include "engine/model/Kovan_ModelLighting.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"
#include "tests/model/Kovan_ModelTestSupport.h"

namespace {

// A bone attachment that answers every ray at distance 2 and remembers where it was asked.
class Kovan_ProbeAttachment : public Kovan_Animation_BoneAttachment {
 public:
  // The flag lets the instance's ray test reach this attachment, which the test of a ray missing
  // the sphere depends on.
  Kovan_ProbeAttachment() { m_uFlags |= kKovanAttachRayTestable; }
  // Sets no part index or tag, so what a test finds there after a hit was filled in by the caller.
  bool RayCast(const Kovan_Vector3& position, const Kovan_Matrix33&, const Kovan_Collision_Ray&,
               Kovan_Collision_RayResult& result) override {
    m_xAskedAt = position;
    result.m_fDistance = 2.0f;
    return true;
  }
  // Keeps the update flags and drops the placement, since RayCast is handed its position
  // separately.
  void Place(const Kovan_Vector3&, const Kovan_Matrix33&, uint32_t flags) override { m_uPlaceFlags = flags; }
  Kovan_Vector3 m_xAskedAt;
  uint32_t m_uPlaceFlags = 0;
};

// Works on one instance of the lifted rig, with bone 0 at (0, 1, 0) and bone 1 at (0, 2, 0). The
// height given to RayAt picks the target: a ray at y = 1.2 meets bone 0's box, one at 2.5 meets
// bone 1's, and one at 50 misses the bounding sphere.
class Kovan_ModelQueriesTest : public Kovan_ModelTest {
 protected:
  void SetUp() override {
    Kovan_ModelTest::SetUp();
    m_pxInstance = Kovan_Test_LiftedRig();
  }
  void TearDown() override {
    // Released before the base fixture is torn down, so the instance never outlives the state it
    // was made in.
    m_pxInstance.reset();
    Kovan_ModelTest::TearDown();
  }
  // A ray along +z at height y, from z = -10.
  static Kovan_Collision_Ray RayAt(float y, uint32_t flags = 0) {
    Kovan_Collision_Ray ray({0, y, -10}, {0, 0, 1}, kKovanRayIgnoreNone, 100.0f);
    ray.m_uFlags = flags;
    return ray;
  }
  // Primes the result with the ray's own length before casting, so one result can serve several
  // casts: a miss leaves it untouched and would otherwise show the previous hit. The orientation
  // goes to the ray test alone; a turned cast also needs the pose updated with the same matrix.
  bool Cast(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult* result,
            const Kovan_Matrix33& orientation = Kovan_Matrix33{}) {
    result->Init(100.0f);
    return m_pxInstance->RayCast({}, orientation, ray, *result);
  }
  std::unique_ptr<Kovan_Animation_HierarchyInstance> m_pxInstance;
};

TEST_F(Kovan_ModelQueriesTest, ASphereOnlyRayGivesNoPartAndTheNormalFromTheCentre) {
  Kovan_Collision_RayResult result;
  ASSERT_TRUE(Cast(RayAt(2.0f, kKovanRaySphereOnly), &result));
  EXPECT_EQ(result.m_iPartIndex, -1);
  EXPECT_EQ(result.m_iPartTag, -1);
  EXPECT_EQ(result.m_iMaterialId, -1);
  EXPECT_EQ(result.m_uSurfaceHash, 0u);
  // The result holds a distance and no point, so the hit is rebuilt from the ray's start and
  // direction.
  const Kovan_Vector3 hit = Kovan_Vector3{0, 2, -10} + Kovan_Vector3{0, 0, 1} * result.m_fDistance;
  Kovan_Vector3 expected = hit - m_pxInstance->GetSphereCentre();
  expected.Normalise();
  Kovan_Test_ExpectNear(result.m_xNormal, expected);
  // The hit must lie on the sphere itself, one radius from the centre, which a correct normal
  // alone would not prove.
  EXPECT_NEAR((hit - m_pxInstance->GetSphereCentre()).Length(), m_pxInstance->GetRadius(), 1e-4f);
}

TEST_F(Kovan_ModelQueriesTest, BonesAnswerInTheirOwnFrameAndExcludedBonesNot) {
  Kovan_Collision_RayResult result;
  ASSERT_TRUE(Cast(RayAt(2.5f), &result));
  EXPECT_EQ(result.m_iPartIndex, 1);
  // The ray starts at z = -10 and the box's near face is at z = -0.5, hence 9.5.
  EXPECT_NEAR(result.m_fDistance, 9.5f, 1e-4f);
  Kovan_Test_ExpectNear(result.m_xNormal, {0, 0, -1});
  ASSERT_TRUE(Cast(RayAt(1.2f), &result));
  EXPECT_EQ(result.m_iPartIndex, 0);
  m_pxInstance->SetRayExcluded(1, true);
  // Bone 0 is still testable, but its box does not reach up to y = 2.5, so nothing else answers.
  EXPECT_FALSE(Cast(RayAt(2.5f), &result));
  EXPECT_EQ(result.m_fDistance, 100.0f) << "a miss leaves the result as primed";
}

TEST_F(Kovan_ModelQueriesTest, AnExcludedBoneIsSkippedInEverySlot) {
  // Slot 1's part has a wider box on bone 1.
  Kovan_ChunkWriter chunks;
  Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton("Coat"));
  Kovan_AnimWriter_AddHsbb(chunks, "Coat",
                           {{{-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f}, 0},
                            {{-2.0f, 2.0f, 0.0f, 1.0f, -2.0f, 2.0f}, kKovanBoneBoxValid}});
  ASSERT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true, true}));
  // Slot 0 keeps the rig, so bone 1 now has two boxes in the ray's path, one from each slot.
  m_pxInstance->SetHierarchyByName("Coat", 1);
  ASSERT_EQ(m_pxInstance->GetBoundSlotCount(), 2);
  Kovan_Collision_RayResult result;
  ASSERT_TRUE(Cast(RayAt(2.5f), &result));
  // The coat's near face is at z = -2, so 10 - 2 = 8 beats the rig's 9.5.
  EXPECT_NEAR(result.m_fDistance, 8.0f, 1e-4f) << "the coat's box is nearer";
  m_pxInstance->SetRayExcluded(1, true);
  // Had the exclusion covered one slot alone, the other slot's box would still answer, at 8 or
  // 9.5.
  EXPECT_FALSE(Cast(RayAt(2.5f), &result));
}

TEST_F(Kovan_ModelQueriesTest, AQuarterTurnTurnsTheBoxNormalAndScaledBoxesReachFurther) {
  Kovan_Collision_RayResult result;
  // Turned about y the box's face toward the ray is its -x face, still facing -z in the world.
  const Kovan_Matrix33 turn = Kovan_Test_AxisAngle(1.5707964f, {0, 1, 0}).ToMatrix33();
  // Poses the bones under the turn with no time passing; the cast below must be given the same
  // matrix.
  m_pxInstance->Update({}, turn, 0.0f, kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly);
  ASSERT_TRUE(Cast(RayAt(2.5f), &result, turn));
  Kovan_Test_ExpectNear(result.m_xNormal, {0, 0, -1});
  Kovan_Collision_Ray scaled = RayAt(2.5f, kKovanRayScaleBoneBoxes);
  scaled.m_xBoxScale = {3, 1, 1};  // the turned box's x is the world's z
  ASSERT_TRUE(Cast(scaled, &result, turn));
  // Half a unit of depth times 3 is 1.5, so the ray meets the box after 10 - 1.5 = 8.5 instead of
  // 9.5.
  EXPECT_NEAR(result.m_fDistance, 8.5f, 1e-4f);
}

TEST_F(Kovan_ModelQueriesTest, ARayMissingTheSphereStillMeetsARayTestableAttachment) {
  auto* probe = new Kovan_ProbeAttachment;
  // Bone index 1 with no offset, which is why the probe is later asked at (0, 2, 0).
  ASSERT_TRUE(probe->AttachAtTransform(m_pxInstance.get(), {0, 0, 0}, {}, 1, true));
  probe->SetTag(5);
  Kovan_Collision_RayResult result;
  ASSERT_TRUE(Cast(RayAt(50.0f), &result));
  EXPECT_EQ(result.m_iPartIndex, 1) << "the attachment's bone";
  EXPECT_EQ(result.m_iPartTag, 5);
  Kovan_Test_ExpectNear(probe->m_xAskedAt, {0, 2, 0});
}

TEST_F(Kovan_ModelQueriesTest, NoBoxesOrNoSkeletonAnswerNothing) {
  Kovan_Animation_HierarchyInstance unbound(Hash("Nobody"));
  Kovan_Collision_RayResult result;
  result.Init(100.0f);
  EXPECT_FALSE(unbound.RayCast({}, Kovan_Matrix33{}, RayAt(1.0f), result));
  Kovan_ChunkWriter chunks;
  Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton("Boxless"));
  ASSERT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true}));
  Kovan_Animation_HierarchyInstance boxless("Boxless");
  // Even a sphere-only ray gets no answer from a skeleton that has no bone boxes.
  EXPECT_FALSE(boxless.RayCast({}, Kovan_Matrix33{}, RayAt(1.0f, kKovanRaySphereOnly), result));
}

TEST_F(Kovan_ModelQueriesTest, TheGroundProbeIsCachedUntilTheModelMovesAHundredth) {
  float height = 0.0f;
  const Kovan_Vector3 at{0, 4, 0};
  // The return value is the position's y plus the stored height, while the out parameter receives
  // the height alone: 4 + 10000 against 10000.
  EXPECT_EQ(Kovan_Model_GetGroundHeight(*m_pxInstance, &at, &height, kKovanGroundMaxLength), 4.0f + 10000.0f);
  EXPECT_EQ(height, 10000.0f);
  EXPECT_EQ(Kovan_Model_GetGroundMaterialId(*m_pxInstance, nullptr), -1);
  // A cached answer is not cast again: the stored height stands.
  m_pxInstance->m_xGround.m_fHeight = 2.0f;
  const Kovan_Vector3 nudged{0.005f, 4, 0};
  // A move of 0.005 is below the hundredth, so the planted height is used: 4 + 2 = 6. A fresh cast
  // would give 10004.
  EXPECT_EQ(Kovan_Model_GetGroundHeight(*m_pxInstance, &nudged, nullptr, kKovanGroundMaxLength), 6.0f);
  const Kovan_Vector3 moved{0.02f, 4, 0};
  // A move of 0.02 casts again and replaces the planted 2 with 10000.
  EXPECT_EQ(Kovan_Model_GetGroundHeight(*m_pxInstance, &moved, nullptr, kKovanGroundMaxLength), 10004.0f);
}

TEST_F(Kovan_ModelQueriesTest, AnAttachedInstanceAnswersWithItsTopMostParentsProbe) {
  auto* held = new Kovan_Animation_HierarchyInstance("Rig");
  ASSERT_TRUE(m_pxInstance->AttachInstanceAtBone(held, {}, {}, 0, true, 0));
  m_pxInstance->m_xPosition = {0, 3, 0};
  // Marks the planted probe as current, so the query reads the values set here and does not cast
  // over them.
  m_pxInstance->m_uFlags |= kKovanInstanceGroundValid;
  m_pxInstance->m_xGround.m_fHeight = 1.5f;
  m_pxInstance->m_xGround.m_uSurfaceHash = 77;
  const Kovan_Vector3 elsewhere{9, 9, 9};
  // The parent's y of 3 plus its height of 1.5; the position passed in, with y = 9, plays no part.
  EXPECT_EQ(Kovan_Model_GetGroundHeight(*held, &elsewhere, nullptr, kKovanGroundMaxLength), 4.5f);
  EXPECT_EQ(Kovan_Model_GetGroundSurfaceHash(*held, nullptr), 77u);
  // Asking through the held instance must not write the passed position into the parent.
  Kovan_Test_ExpectNear(m_pxInstance->m_xPosition, {0, 3, 0});
}

TEST_F(Kovan_ModelQueriesTest, FlatColourLightingOverwritesTheAmbientBlocks) {
  float* ambient = Kovan_FakeLighting::Get().m_afAmbient;
  // Filled with a value the lighting would not produce, so an entry left unwritten shows up.
  for (int i = 0; i < 36; ++i) ambient[i] = 9.0f;
  m_pxInstance->SetColour(0.2f, 0.4f, 0.6f, false);
  Kovan_Model_UpdateLighting(*m_pxInstance, kKovanDrawFlatAmbient);
  for (int i = 0; i < 36; ++i) {
    // The 36 floats are three blocks of three channels with four coefficients each. Index 16 is
    // block 1, channel 1, coefficient 0, so it expects 0.2 * 2 = 0.4; the third block and the
    // other coefficients expect zero.
    const int block = i / 12, channel = (i % 12) / 4, coefficient = i % 4;
    const float expected = block < 2 && coefficient == 0 ? 0.2f * static_cast<float>(channel + 1) : 0.0f;
    EXPECT_NEAR(ambient[i], expected, 1e-6f) << i;
  }
  EXPECT_TRUE(Kovan_FakeLighting::Get().m_axProbes.empty());
}

TEST_F(Kovan_ModelQueriesTest, TheProbeSitsAtBoneZeroPlusThePartCentreAndFixedLightingStaysPut) {
  m_pxInstance->Update({10, 0, 0}, Kovan_Matrix33{}, 0.0f, kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly);
  Kovan_Model_UpdateLighting(*m_pxInstance, 0);
  ASSERT_EQ(Kovan_FakeLighting::Get().m_axProbes.size(), 1u);
  const Kovan_FakeProbe& probe = *Kovan_FakeLighting::Get().m_axProbes[0];
  EXPECT_TRUE(probe.m_bIndirect);
  EXPECT_TRUE(probe.m_bLastIndirect);
  // Bone 0 at (10, 1, 0); the part box (bone boxes at bind) spans y -0.5 .. 2.
  const Kovan_Vector3 centre = m_pxInstance->GetHierarchy(0)->m_xBounds.Centre();
  // The box centre is in bone 0's frame: its y is (-0.5 + 2) / 2 = 0.75, which puts the probe at y
  // = 1.75.
  Kovan_Test_ExpectNear(probe.m_xPosition, Kovan_Vector3{10, 1, 0} + centre);

  Kovan_Animation_HierarchyInstance fixed("Rig");
  fixed.m_uFlags |= kKovanInstanceFixedLighting;
  Kovan_Model_SetLightingPosition(fixed, {1, 1, 1});
  // The second position is ignored, yet the lighting is applied again: one move, two applies.
  Kovan_Model_SetLightingPosition(fixed, {2, 2, 2});
  const Kovan_FakeProbe& still = *Kovan_FakeLighting::Get().m_axProbes[1];
  EXPECT_FALSE(still.m_bIndirect);
  EXPECT_EQ(still.m_iMoves, 1);
  EXPECT_EQ(still.m_iApplies, 2);
  EXPECT_FALSE(still.m_bLastIndirect);
}

TEST_F(Kovan_ModelQueriesTest, ShadowRequestsGrowTheShadowRadiusByEveryCasterAdded) {
  m_pxInstance->Update({}, Kovan_Matrix33{}, 0.0f, kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly);
  Kovan_FakeLighting& lighting = Kovan_FakeLighting::Get();
  lighting.m_iLights = 3;
  // Four units from the sphere's centre plus a reach of 1 gives the shadow radius of 5 expected
  // below.
  lighting.m_xCasterPoint = m_pxInstance->GetSphereCentre() + Kovan_Vector3{0, 0, 4};
  lighting.m_fCasterReach = 1.0f;
  Kovan_Model_RequestShadows(*m_pxInstance, kKovanUpdateNoShadow);
  EXPECT_EQ(lighting.m_iCasters, 0);
  Kovan_Model_RequestShadows(*m_pxInstance, 0);
  EXPECT_EQ(lighting.m_iCasters, 3);
  EXPECT_NEAR(m_pxInstance->GetShadowRadius(), 5.0f, 1e-4f);
  // A full list takes no more, and the refused casters reach nothing.
  lighting.m_iCasters = Kovan_FakeLighting::kCasterCapacity;
  lighting.m_fCasterReach = 50.0f;
  Kovan_Model_RequestShadows(*m_pxInstance, 0);
  // Had the refused casters counted, the radius would have grown to 4 + 50 = 54.
  EXPECT_NEAR(m_pxInstance->GetShadowRadius(), 5.0f, 1e-4f);
}

TEST_F(Kovan_ModelQueriesTest, AnInstanceThatCastsNoShadowTellsItsAttachmentsSoInEveryUpdate) {
  auto* probe = new Kovan_ProbeAttachment;
  ASSERT_TRUE(probe->AttachAtTransform(m_pxInstance.get(), {}, {}, 0, true));
  m_pxInstance->m_uFlags |= kKovanInstanceNoShadow;
  NextFrame();
  // The flags passed here hold no shadow bit, so the one the probe records must come from the
  // instance's own flag.
  m_pxInstance->Update({}, Kovan_Matrix33{}, 0.1f, kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly);
  EXPECT_EQ(probe->m_uPlaceFlags & kKovanUpdateNoShadow, kKovanUpdateNoShadow);
}

TEST_F(Kovan_ModelQueriesTest, AHeldInstanceCastsItsShadowWithItsOwners) {
  auto* held = new Kovan_Animation_HierarchyInstance("Rig");
  ASSERT_TRUE(m_pxInstance->AttachInstanceAtBone(held, {}, {}, 1, true, 0));
  m_pxInstance->Update({}, Kovan_Matrix33{}, 0.0f, kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly);
  Kovan_Model_RenderShadow(*m_pxInstance, nullptr, {}, Kovan_Matrix33{}, 0);
  EXPECT_EQ(Kovan_FakeLighting::Get().m_abShadowDrawParts.size(), 2u) << "the owner, then the held model";
  Kovan_FakeLighting::Get().m_iLights = 1;
  // The request goes through the attachment and not the owner, so the one caster counted belongs
  // to the held model.
  m_pxInstance->GetFirstAttachment()->RequestShadowsWithFlags(0);
  EXPECT_EQ(Kovan_FakeLighting::Get().m_iCasters, 1);
  m_pxInstance->GetFirstAttachment()->RequestShadowsWithFlags(kKovanUpdateNoShadow);
  EXPECT_EQ(Kovan_FakeLighting::Get().m_iCasters, 1);
}

TEST_F(Kovan_ModelQueriesTest, TheLightingSampleIsFreedWithTheInstance) {
  Kovan_Model_SetLightingPosition(*m_pxInstance, {});
  // Releasing early lets the test see the count; the reset in TearDown then finds an empty pointer
  // and does nothing.
  m_pxInstance.reset();
  EXPECT_EQ(Kovan_FakeLighting::Get().m_iDestroyed, 1);
}

}  // namespace
