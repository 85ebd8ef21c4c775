// Attachments that carry particle effects, projectors, coronas, shapes and composite
// effects along an animated model.
#include "engine/model/Kovan_ModelAttachments.h"

#include "engine/model/Kovan_ModelCompositeAttachments.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "tests/fx/Kovan_FxTestSupport.h"
#include "tests/model/Kovan_ModelTestSupport.h"

namespace {

const Kovan_Vector3 kTip{0, 0, 1};  // the marker "tip" on bone 1

// The particle system, the animation registry and the model layer together.
class Kovan_ModelAttachmentsTest : public Kovan_FxTest {
 protected:
  // Order matters here: the registry is emptied before the rig goes in, the marker chunk refers to
  // that rig by name, and the owner is built from it last, when skeleton and marker are both
  // present.
  void SetUp() override {
    Kovan_FxTest::SetUp();
    Kovan_Animation_SetLoadLogQuiet(true);
    Kovan_Animation_GetRegistry().Clear();
    m_xStage.Begin();
    Kovan_PFXEmitterDesc emitter;
    emitter.m_afEmissionRate = {10.0f};
    ASSERT_TRUE(LoadEffect({}, emitter, {}));
    Kovan_Test_LoadRigAnd({});
    Kovan_ChunkWriter chunks;
    Kovan_AnimWriter_AddHmpt(chunks, "Rig", {{"tip", kTip, Kovan_Matrix33{}, 1}});
    // One result per chunk, so a single true means the marker table was accepted.
    ASSERT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true}));
    m_pxOwner = std::make_unique<Kovan_Animation_HierarchyInstance>("Rig");
    Kovan_Render_SetShapeFunctions(Shapes());
    g_iShapeDraws = 0;
  }
  void TearDown() override {
    // The owner goes first, while the stage, the shape functions and the registry it was built on
    // are still in place.
    m_pxOwner.reset();
    Kovan_Render_ObjectInstance_ResetFunctions();
    m_xStage.End();
    Kovan_Animation_GetRegistry().Clear();
    Kovan_Animation_SetLoadLogQuiet(false);
    Kovan_FxTest::TearDown();
  }
  // The owner's frame at (5, 0, 0): bone 1 and its marker stand one unit up.
  void OwnerFrame() {
    // The frame has to move on before the update, so that two calls in a row count as two frames.
    Kovan_Time_UpdateFrame();
    m_pxOwner->Update({5, 0, 0}, Kovan_Matrix33{}, 0.1f, kKovanUpdateEvaluate);
  }
  static Kovan_Render_ShapeFunctions Shapes() {
    Kovan_Render_ShapeFunctions shapes;
    // Any id but 0 finds a shape. The counter's address serves just as a non-null token: the other
    // functions here ignore the pointer they are given.
    shapes.find = [](uint32_t id) -> const void* { return id != 0 ? &g_iShapeDraws : nullptr; };
    shapes.hasRenderData = [](const void*) { return true; };
    shapes.localBounds = [](const void*, float bounds[6]) {
      const float box[6] = {-1, 1, -1, 1, -1, 1};
      std::copy(box, box + 6, bounds);
    };
    shapes.draw = [](const Kovan_Render_ObjectInstance&, uint32_t, uint32_t) { ++g_iShapeDraws; };
    return shapes;
  }
  // Static because the draw lambda captures nothing and so cannot reach a member of the fixture.
  // SetUp sets it back to 0 for each test.
  static inline int32_t g_iShapeDraws = 0;

  Kovan_ModelStage m_xStage;
  std::unique_ptr<Kovan_Animation_HierarchyInstance> m_pxOwner;
};

TEST_F(Kovan_ModelAttachmentsTest, AnEffectItDoesNotOwnOutlivesTheAttachment) {
  const uint32_t borrowed = Spawn();
  const uint32_t owned = Spawn();
  // The second constructor argument is ownership. Deleting an attachment that owns its effect puts
  // the effect in the dead state, but the effect can still be looked up right afterwards, which is
  // how the last check reads it.
  delete new Kovan_Animation_EffectAttachment(borrowed, false);
  delete new Kovan_Animation_EffectAttachment(owned, true);
  EXPECT_NE(Live(borrowed)->GetState(), kKovanPFXDead);
  EXPECT_EQ(Live(owned)->GetState(), kKovanPFXDead);
}

TEST_F(Kovan_ModelAttachmentsTest, ACreatedEffectFollowsItsMarkerAndSnapsOnce) {
  Kovan_Animation_EffectAttachment* attachment =
      Kovan_Animation_EffectAttachment::CreateEffect(Hash("fx"), 0, 999);
  ASSERT_NE(attachment->GetEffect(), 0u);
  EXPECT_EQ(Live(attachment->GetEffect())->GetFlags() & kKovanEffectAttachmentSpawnFlags,
            kKovanEffectAttachmentSpawnFlags);
  // For this kind of attachment the option makes the effect ignore visibility. It is passed
  // straight on to the live effect, before the attachment has an owner.
  attachment->SetOption(true);
  EXPECT_NE(Live(attachment->GetEffect())->GetFlags() & kKovanPFXIgnoreVisibility, 0u);
  // The snap is pending from creation and is used up by the frames below, after which the finish
  // flag alone is left.
  EXPECT_EQ(attachment->GetEffectFlags(), kKovanEffectFinishWithEffect | kKovanEffectSnapPending);
  ASSERT_TRUE(attachment->AttachTo(m_pxOwner.get(), Hash("tip"), true));
  OwnerFrame();
  OwnerFrame();
  // The owner's (5, 0, 0), plus one unit up for bone 1, plus the marker's (0, 0, 1), gives (5, 1,
  // 1).
  Kovan_Test_ExpectNear(Live(attachment->GetEffect())->GetPositionRef(), Kovan_Vector3{5, 1, 0} + kTip);
  EXPECT_EQ(attachment->GetEffectFlags(), kKovanEffectFinishWithEffect);
  EXPECT_FALSE(attachment->IsFinished());
  // Killing the effect from outside stands for one that has run out. The owner drops the
  // attachment in the next frame, so from then on the test looks at the owner's list and no longer
  // at the attachment.
  Live(attachment->GetEffect())->SetState(kKovanPFXDead);
  OwnerFrame();
  EXPECT_EQ(m_pxOwner->GetFirstAttachment(), nullptr) << "finished with its effect, removed";
}

TEST_F(Kovan_ModelAttachmentsTest, AFailedSpawnFinishesAtTheNextAdvance) {
  Kovan_Animation_EffectAttachment* attachment =
      Kovan_Animation_EffectAttachment::CreateEffect(Hash("none"), 0, 999);
  // Effect 0 means that nothing was spawned. The attachment is made all the same and attaches
  // normally, so a caller gets a usable pointer even when the effect name is unknown.
  EXPECT_EQ(attachment->GetEffect(), 0u);
  ASSERT_TRUE(attachment->AttachTo(m_pxOwner.get(), Hash("tip"), true));
  // Advance alone clears it away; no placement or full update is needed first.
  m_pxOwner->Advance(0.1f, true);
  EXPECT_EQ(m_pxOwner->GetFirstAttachment(), nullptr);
}

TEST_F(Kovan_ModelAttachmentsTest, ABoneEffectIsMovedToTheBoneWithItsOffsetInItsUpdate) {
  Kovan_Animation_BoneEffectAttachment* attachment =
      Kovan_Animation_BoneEffectAttachment::CreateEffect(Hash("fx"), 0, 999);
  // Attached by bone number and offset rather than by marker, so the marker's own (0, 0, 1) plays
  // no part: (5, 0, 0) + (0, 1, 0) + (0, 0, 2) = (5, 1, 2).
  ASSERT_TRUE(attachment->AttachAtTransform(m_pxOwner.get(), {0, 0, 2}, {}, 1, true));
  OwnerFrame();
  OwnerFrame();
  Kovan_Test_ExpectNear(Live(attachment->GetEffect())->GetPositionRef(), {5, 1, 2});
}

TEST_F(Kovan_ModelAttachmentsTest, ACoronaFollowsAndItsCloneOwnsASecondOne) {
  Kovan_FakeEffects& effects = Kovan_FakeEffects::Get();
  int32_t corona = effects.TakeCorona();
  auto* attachment = new Kovan_Animation_CoronaAttachment(corona, true);
  // The corona is marked as attached by the constructor already, before there is any owner.
  EXPECT_TRUE(effects.m_axCoronas[corona].m_bAttached);
  ASSERT_TRUE(attachment->AttachTo(m_pxOwner.get(), Hash("tip"), true));
  OwnerFrame();
  Kovan_Test_ExpectNear(effects.m_axCoronas[corona].m_xPosition, Kovan_Vector3{5, 1, 0} + kTip);
  // The marker has the identity matrix, so the corona's direction is its unrotated z axis.
  Kovan_Test_ExpectNear(effects.m_axCoronas[corona].m_xDirection, {0, 0, 1});
  Kovan_Vector3 centre;
  float radius = 0.0f;
  ASSERT_TRUE(attachment->GetVisibilitySphere(&centre, &radius));
  EXPECT_EQ(radius, 2.0f);

  // Copying an instance clones its attachments too. The clone takes a corona of its own from the
  // pool instead of sharing the index, otherwise deleting either one would free the other's.
  Kovan_Animation_HierarchyInstance copy(*m_pxOwner);
  auto* cloned = static_cast<Kovan_Animation_CoronaAttachment*>(copy.GetFirstAttachment());
  ASSERT_NE(cloned, nullptr);
  EXPECT_NE(cloned->GetCorona(), corona);
  EXPECT_TRUE(effects.m_axCoronas[cloned->GetCorona()].m_bAttached);
  // The index is kept in a local because the clone is gone after the next line and can no longer
  // be asked.
  const int32_t second = cloned->GetCorona();
  copy.DeleteAllAttachments();
  EXPECT_FALSE(effects.m_axCoronas[second].m_bUsed) << "the clone owned its corona";
  EXPECT_TRUE(effects.m_axCoronas[corona].m_bUsed);
  attachment->Remove(true);
  EXPECT_TRUE(effects.m_axCoronas[corona].m_bUsed) << "only Release frees it";
}

TEST_F(Kovan_ModelAttachmentsTest, ACloneOfAFullCoronaPoolHasNone) {
  Kovan_FakeEffects& effects = Kovan_FakeEffects::Get();
  const int32_t corona = effects.TakeCorona();
  // Takes coronas until the pool answers with a negative index, so that nothing is left for the
  // clone.
  while (effects.TakeCorona() >= 0) {
  }
  // On the stack and never attached, so no owner will try to delete it.
  Kovan_Animation_CoronaAttachment attachment(corona, true);
  std::unique_ptr<Kovan_Animation_Attachment> cloned(attachment.Clone());
  // A clone that gets no corona is still a valid attachment. It holds -1 and must report no
  // visibility sphere, since there is no corona to take a radius from.
  EXPECT_EQ(static_cast<Kovan_Animation_CoronaAttachment*>(cloned.get())->GetCorona(), -1);
  Kovan_Vector3 centre;
  float radius = 0.0f;
  EXPECT_FALSE(cloned->GetVisibilitySphere(&centre, &radius));
}

TEST_F(Kovan_ModelAttachmentsTest, AProjectorTakesTheMarkersTransformAndItsOwnerDestroysIt) {
  // The first argument is the projector's index, used below to find its slot in the fake. The
  // second makes the attachment its owner.
  auto* attachment = new Kovan_Animation_ProjectorAttachment(2, true);
  ASSERT_TRUE(attachment->AttachTo(m_pxOwner.get(), Hash("tip"), true));
  OwnerFrame();
  OwnerFrame();
  Kovan_FakeEffects& effects = Kovan_FakeEffects::Get();
  Kovan_Test_ExpectNear(effects.m_axProjectors[2].m_xPosition, Kovan_Vector3{5, 1, 0} + kTip);
  // Moving a projector is not enough: its frustum has to be brought up to date as well. The test
  // asks for at least one update and does not fix how many there are per frame.
  EXPECT_GE(effects.m_aiFrustumUpdates[2], 1);
  attachment->Remove(true);
  // Comparing the whole list shows that projector 2 was destroyed exactly once and that no other
  // one was touched.
  EXPECT_EQ(effects.m_aiDestroyedProjectors, std::vector<int32_t>({2}));
}

TEST_F(Kovan_ModelAttachmentsTest, AShapePlacedToEvaluateOnlyMovesButIsNotDrawn) {
  auto* attachment = new Kovan_Animation_RenderObjectAttachment(17);
  ASSERT_TRUE(attachment->AttachTo(m_pxOwner.get(), Hash("tip"), true));
  // Attaching links the render object to the instance as its parent, before any update has run.
  EXPECT_EQ(attachment->GetObject().m_pxParent, m_pxOwner.get());
  Kovan_Time_UpdateFrame();
  // Evaluate-only still places the object at the marker, x 5 and y 1, but stops short of the draw
  // call. The second update, without that flag, brings the count to 1.
  m_pxOwner->Update({5, 0, 0}, Kovan_Matrix33{}, 0.1f, kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly);
  EXPECT_EQ(attachment->GetObject().GetPosition()[0], 5.0f);
  EXPECT_EQ(attachment->GetObject().GetPosition()[1], 1.0f);
  EXPECT_EQ(g_iShapeDraws, 0);
  Kovan_Time_UpdateFrame();
  m_pxOwner->Update({5, 0, 0}, Kovan_Matrix33{}, 0.1f, kKovanUpdateEvaluate | kKovanUpdateNoShadow);
  EXPECT_EQ(g_iShapeDraws, 1);
  // The no-shadow flag of the update is copied to the object, which is drawn but casts nothing.
  EXPECT_NE(attachment->GetObject().m_uFlags & kKovanObjectNoShadows, 0u);
  // The object still carries the no-shadow flag from the last update, yet this call reaches the
  // lighting. The flags passed in decide, not what the frame before left on the object.
  attachment->RenderShadowWithFlags(nullptr, 0);
  attachment->RequestShadowsWithFlags(0);
  EXPECT_EQ(Kovan_FakeLighting::Get().m_iObjectShadows, 1);
  EXPECT_EQ(Kovan_FakeLighting::Get().m_iObjectRequests, 1);
  // With the no-shadow flag in the call it stops before the lighting, so the count stays at 1.
  attachment->RenderShadowWithFlags(nullptr, kKovanUpdateNoShadow);
  EXPECT_EQ(Kovan_FakeLighting::Get().m_iObjectShadows, 1);
  attachment->Detach();
}

TEST_F(Kovan_ModelAttachmentsTest, AShapeAnswersRaysThroughItsRenderObjectAndIsRayTestable) {
  auto* attachment = new Kovan_Animation_RenderObjectAttachment(17);
  EXPECT_NE(attachment->m_uFlags & kKovanAttachRayTestable, 0u);
  ASSERT_TRUE(attachment->AttachTo(m_pxOwner.get(), Hash("tip"), true));
  // A copy of the stage's link with a single function exchanged, so that everything else goes on
  // working as in the other tests.
  Kovan_Model_EffectsLink effects = m_xStage.m_xEffects;
  effects.RayCastObject = [](Kovan_Render_ObjectInstance& object, const Kovan_Vector3& position,
                             const Kovan_Matrix33&, const Kovan_Collision_Ray&,
                             Kovan_Collision_RayResult& result) {
    // Returning the height as the distance shows that the position given to RayCast arrives here:
    // y 3 comes back as distance 3. The ray itself is not looked at.
    result.m_fDistance = position.y;
    return object.m_uShapeId == 17;
  };
  Kovan_Model_SetEffectsLink(&effects);
  Kovan_Collision_Ray ray({0, 0, -10}, {0, 0, 1}, kKovanRayIgnoreNone, 100.0f);
  Kovan_Collision_RayResult result;
  result.Init(100.0f);
  EXPECT_TRUE(attachment->RayCast({0, 3, 0}, Kovan_Matrix33{}, ray, result));
  EXPECT_EQ(result.m_fDistance, 3.0f);
  std::unique_ptr<Kovan_Animation_Attachment> cloned(attachment->Clone());
  // The flag has to survive cloning, or a copied model would lose the shape for rays.
  EXPECT_NE(cloned->m_uFlags & kKovanAttachRayTestable, 0u);
  // The stage's own link is put back before the local copy goes out of scope.
  Kovan_Model_SetEffectsLink(&m_xStage.m_xEffects);
}

// ---- Composite effects

Kovan_Model_ParamList Params(std::initializer_list<uint32_t> values) {
  Kovan_Model_ParamList list;
  // Each value takes the next slot, and the count grows with it.
  for (uint32_t v : values) list.m_auValues[list.m_iCount++] = v;
  return list;
}

// Composite attachments over a two-bone rig with valid boxes on both bones. The fake's next
// summary is prepared here, so a composite made in a test reports one element in each of the four
// chosen slots unless its template has no effect.
class Kovan_ModelCompositeTest : public Kovan_ModelTest {
 protected:
  void SetUp() override {
    Kovan_ModelTest::SetUp();
    Kovan_Test_LoadRigAnd({});
    Kovan_ChunkWriter chunks;
    Kovan_AnimWriter_AddHmpt(chunks, "Rig", {{"tip", kTip, Kovan_Matrix33{}, 1}});
    Kovan_AnimWriter_AddHsbb(chunks, "Rig",
                             {{{-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f}, kKovanBoneBoxValid},
                              {{-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f}, kKovanBoneBoxValid}});
    ASSERT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true, true}));
    // Every composite made: one per-frame element, one placed, one shadowed, one ray-testable.
    Kovan_FakeEffects::Get().m_xNextSummary.m_auCounts[0] = 1;
    Kovan_FakeEffects::Get().m_xNextSummary.m_auCounts[1] = 1;
    Kovan_FakeEffects::Get().m_xNextSummary.m_auCounts[2] = 1;
    Kovan_FakeEffects::Get().m_xNextSummary.m_auCounts[5] = 1;
  }
  static Kovan_FakeEffects& Effects() { return Kovan_FakeEffects::Get(); }
};

TEST_F(Kovan_ModelCompositeTest, TheSummarySetsTheStateAndTheSameListChangesNothing) {
  Kovan_Animation_CompositeEffectAttachment attachment(Hash("sparks"), Params({5}), 1234);
  ASSERT_NE(attachment.GetEffect(), nullptr);
  // The four counts set in SetUp turn into these four state bits. The ray-testable one is repeated
  // in the attachment's general flags, and both have to change together.
  EXPECT_EQ(attachment.GetState(), kKovanCompositeFollows | kKovanCompositeShadows | kKovanCompositeUpdates |
                                       kKovanCompositeRayTestable);
  EXPECT_NE(attachment.m_uFlags & kKovanAttachRayTestable, 0u);
  EXPECT_EQ(Effects().m_axComposites[0]->m_iStarts, 1);
  EXPECT_EQ(Effects().m_axComposites[0]->m_uSummaryUser, 1234u);
  attachment.SetParameters(Params({5}));
  EXPECT_EQ(Effects().m_iCompositesCreated, 1);
  EXPECT_EQ(Effects().m_axComposites[0]->m_iStarts, 1);
  // A changed list with the same template keeps the effect object and starts it again: created
  // stays 1 while starts goes to 2. The equal list before it caused neither.
  attachment.SetParameters(Params({6}));
  EXPECT_EQ(Effects().m_iCompositesCreated, 1) << "same template: parameterised again, not rebuilt";
  EXPECT_EQ(Effects().m_axComposites[0]->m_iStarts, 2);
}

TEST_F(Kovan_ModelCompositeTest, AnAllOffListDestroysTheEffectAndMakesNone) {
  Kovan_Animation_CompositeEffectAttachment attachment(Hash("sparks"), Params({5}), 1234);
  // A list whose entries are all kOff or 0 asks for no effect. The present one is destroyed
  // quietly, no new one is made, and the state bits and the ray flag that came from its summary
  // are cleared.
  attachment.SetParameters(Params({Kovan_Model_ParamList::kOff, 0}));
  EXPECT_EQ(attachment.GetEffect(), nullptr);
  EXPECT_EQ(Effects().m_iCompositesDestroyed, 1);
  EXPECT_EQ(Effects().m_iQuietDestroys, 1);
  EXPECT_EQ(Effects().m_iCompositesCreated, 1);
  EXPECT_EQ(attachment.GetState(), 0u);
  EXPECT_EQ(attachment.m_uFlags & kKovanAttachRayTestable, 0u);
  // An empty list counts as off too, already in the constructor.
  Kovan_Animation_CompositeEffectAttachment unset(Hash("sparks"), Params({}), 1234);
  EXPECT_EQ(unset.GetEffect(), nullptr);
}

TEST_F(Kovan_ModelCompositeTest, DisablingDestroysQuietlyAndEnablingRebuilds) {
  Kovan_Animation_CompositeEffectAttachment attachment(Hash("sparks"), Params({5}), 1234);
  // For a composite the option means disabled: true destroys the effect, false builds it again.
  attachment.SetOption(true);
  EXPECT_EQ(attachment.GetEffect(), nullptr);
  EXPECT_EQ(Effects().m_iQuietDestroys, 1);
  // The list is stored even while disabled. That is why enabling below rebuilds with 7 and not
  // with the 5 from the constructor.
  attachment.SetParameters(Params({7}));
  EXPECT_EQ(attachment.GetEffect(), nullptr) << "a disabled attachment makes none";
  attachment.SetOption(false);
  ASSERT_NE(attachment.GetEffect(), nullptr);
  EXPECT_EQ(attachment.GetParameters().m_auValues[0], 7u);
  // The quiet switch is shared by the effects layer, so leaving it on would carry over to destroys
  // that are not meant to be quiet.
  EXPECT_FALSE(Effects().m_bQuiet) << "the quiet switch is off again";
}

TEST_F(Kovan_ModelCompositeTest, RaysHitThePlacedEffectUnlessTheyIgnoreItsUser) {
  Kovan_Animation_HierarchyInstance owner("Rig");
  auto* attachment = new Kovan_Animation_CompositeEffectAttachment(Hash("sparks"), Params({5}), 1234);
  ASSERT_TRUE(attachment->AttachTo(&owner, Hash("tip"), true));
  attachment->SetTag(9);
  Kovan_Collision_Ray ray({0, 0, -10}, {0, 0, 1}, kKovanRayIgnoreNone, 100.0f);
  Kovan_Collision_RayResult result;
  result.Init(100.0f);
  // The effect exists by now but has no place in the world until the owner's first update, so a
  // ray must miss it.
  EXPECT_FALSE(attachment->RayCast({}, Kovan_Matrix33{}, ray, result)) << "not placed yet";
  owner.Update({}, Kovan_Matrix33{}, 0.1f, kKovanUpdateEvaluate);
  Kovan_FakeComposite& effect = *Effects().m_axComposites[0];
  // The first update places the effect initially and also moves it, each once.
  EXPECT_EQ(effect.m_iInitialPlacements, 1);
  EXPECT_EQ(effect.m_iMoves, 1);
  // 1234 is the user given at construction. A ray that ignores this entity passes through effects
  // that belong to it.
  ray.m_uIgnoreEntityId = 1234;
  EXPECT_FALSE(attachment->RayCast({}, Kovan_Matrix33{}, ray, result));
  ray.m_uIgnoreEntityId = kKovanRayIgnoreNone;
  // Cast through the owner this time, because the attachment alone does not fill in its tag. The
  // part index 1 matches the bone that the marker sits on.
  ASSERT_TRUE(owner.RayCast({}, Kovan_Matrix33{}, ray, result));
  EXPECT_EQ(result.m_uEntityId, 1234u);
  EXPECT_EQ(result.m_iPartTag, 9) << "the instance puts the attachment's tag in";
  EXPECT_EQ(result.m_iPartIndex, 1);
}

TEST_F(Kovan_ModelCompositeTest, ATemplateWithoutEffectClearsAllButTheDisabledBit) {
  Kovan_Animation_CompositeEffectAttachment attachment(Hash("broken"), Params({5}), 1);
  // Disabling and enabling again forces another attempt to build, which fails like the first and
  // must leave no bits behind. Disabling once more shows that the disabled bit is still set when
  // there is no effect to destroy.
  attachment.SetOption(true);
  attachment.SetOption(false);
  EXPECT_EQ(attachment.GetEffect(), nullptr);
  EXPECT_EQ(attachment.GetState(), 0u);
  attachment.SetOption(true);
  EXPECT_EQ(attachment.GetState(), kKovanCompositeDisabled);
}

// An element with a renderable part and a local offset of (0, 0, 3).
class Kovan_TestElement final : public Kovan_Model_CompositeElement {
 public:
  bool HasRenderable() const override { return true; }
  void MoveRenderable(const Kovan_Vector3& position, const Kovan_Matrix33&) override {
    m_xMovedTo = position;
    ++m_iMoves;
  }
  void ShadowRenderable(Kovan_ShadowCasterContext*) override { ++m_iShadows; }
  // Turns the offset by the given matrix before adding it, so it stays fixed relative to the
  // element's parent. Returning true tells the caller to use the two outputs.
  bool ApplyOffset(const Kovan_Vector3& position, const Kovan_Matrix33& matrix, Kovan_Vector3* outPosition,
                   Kovan_Matrix33* outMatrix) const override {
    *outPosition = position + matrix.MultiplyVector({0, 0, 3});
    *outMatrix = matrix;
    return true;
  }
  // No spheres at all, so the tests depend on nothing but moves and shadows.
  bool GetBoneSphere(Kovan_Vector3*, float*) override { return false; }
  bool GetBoundsSphere(Kovan_Vector3*, float*) override { return false; }
  bool GetVisibilitySphere(Kovan_Vector3*, float*) override { return false; }
  Kovan_Vector3 m_xMovedTo;
  int32_t m_iMoves = 0;
  int32_t m_iShadows = 0;
};

TEST_F(Kovan_ModelCompositeTest, AnElementFollowsWithItsOffsetAndItsCloneDrawsNothing) {
  Kovan_TestElement element;
  // The attachment points to the element and does not own it. The element is declared first and
  // therefore outlives it.
  Kovan_Animation_CompositeElementAttachment attachment(&element);
  attachment.Place({1, 0, 0}, Kovan_Matrix33{}, 0);
  Kovan_Test_ExpectNear(element.m_xMovedTo, {1, 0, 3});
  // Evaluate-only skips the move completely here, unlike a shape attachment, which is still moved.
  // The count stays at the 1 from the first Place.
  attachment.Place({1, 0, 0}, Kovan_Matrix33{}, kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly);
  EXPECT_EQ(element.m_iMoves, 1);
  // The clone has no hold on the element: were it to share it, two attachments would move one
  // renderable. Placing and shadowing the clone therefore change neither counter.
  std::unique_ptr<Kovan_Animation_Attachment> cloned(attachment.Clone());
  cloned->Place({1, 0, 0}, Kovan_Matrix33{}, 0);
  cloned->RenderShadow(nullptr, {}, Kovan_Matrix33{}, 0);
  EXPECT_EQ(element.m_iMoves, 1);
  EXPECT_EQ(element.m_iShadows, 0);
}

}  // namespace
