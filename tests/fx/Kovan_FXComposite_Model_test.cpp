// The composite's model element over the sample burst's case: the physics object each
// kind of model gets (and on which machine), the group's physics values, the counts the
// entity reads, a replicated model standing at the transform the server sent, the body
// query and the tree's bounds, and the animation times a rebuilt model continues from.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_AnimationLifecycle.h"
#include "engine/core/registry/Kovan_StaticRegistrations.h"
#include "engine/fx/Kovan_FXCompositeClient.h"
#include "engine/fx/Kovan_FXCompositeRecords.h"
#include "engine/fx/Kovan_FXComposite_Model.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/fx/Kovan_FXComposite_Registry.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"
#include "tests/files/chunks/Kovan_ChunkTestSupport.h"
#include "tools/anim/Kovan_AnimChunkWriter.h"
#include "tools/fx/Kovan_FXCompositeChunkWriter.h"
#include "tools/fx/Kovan_SFXSample.h"

namespace {

// Keys 8000 to 8002 are taken by Grow. Tests that add definitions of their own use 8003 and up, so
// both sets can stand in the registry together.
constexpr uint32_t kGroupKey = 8000, kModelKey = 8001, kValuesKey = 8002;
// Field numbers within a model definition. They mean something only for that kind: 6 is the second
// highlight value here and the inverse mass in the physics values below.
constexpr int32_t kModelHash = 0, kRenderFlags = 3, kElementFlags = 4, kHighlightIntensity = 5, kHighlightSecond = 6;
constexpr int32_t kFriction = 2, kInverseMass = 6;
constexpr uint32_t kNoPhysics = 1u << 4, kReplicated = 1u << 6, kNotCounted = 1u << 5;  // bit 5: silent

// Accepts each message. A host session is given it both as server handler and as client callback,
// a client session only as callback.
bool AcceptAll(Kovan_Message*) { return true; }

// Shared ground for the model tests: SetUp brings up the engine parts and loads the sample case,
// Grow builds one group around a model, and Release or TearDown takes it down again. A test sets
// m_uRenderFlags and m_auExtraChildren before it calls Grow, which reads them.
class FXCompositeModel : public Kovan_ChunkTest {
 protected:
  void SetUp() override {
    Kovan_ChunkTest::SetUp();
    Kovan_Physics_Init();
    Kovan_ModelInstance_Init();
    // Emptied before the engine's kinds go in, so that a test starts from those kinds alone,
    // whatever ran before it.
    Kovan_EffectRegistry_Clear();
    Kovan_StaticRegistrations_Register(Kovan_FXComposite_EngineKinds());
    Kovan_ChunkWriter chunks;
    Kovan_SFXSample_AddBurstCase(chunks);
    ASSERT_TRUE(Load(chunks, "burst_case.kvr"));
  }
  void TearDown() override {
    // The tree goes first, while physics and the model instances are still up, because its
    // elements hold objects of both. Tests that have already released their tree leave null here.
    Kovan_FXComposite_ReleaseElement(m_pxRoot);
    Kovan_FXComposite_ClearDefinitions();
    Kovan_EffectRegistry_Clear();
    // Some tests never start a session and some end their own, so only one that is still open is
    // ended.
    if (Kovan_Net_HasSession()) Kovan_Net_SessionEnd();
    Kovan_ModelInstance_Shutdown();
    Kovan_AnimationPlayers_Shutdown();
    Kovan_Physics_Shutdown();
    Kovan_ChunkTest::TearDown();
  }

  // A session on this machine: the host runs the server, a client does not.
  static void StartSession(bool host) {
    Kovan_NetSessionSettings settings;
    settings.m_bHost = host;
    if (host) settings.m_pfnServerHandler = AcceptAll;
    settings.m_pfnClientCallback = AcceptAll;
    // A fatal assertion returns from this helper only. The calling test carries on, with the
    // failure recorded.
    ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  }

  // The group of the case's model (and, with `inverseMass` 0 or more, physics values),
  // grown with every child, bound and placed at `at`.
  Kovan_FXComposite_ModelElement* Grow(uint32_t elementFlags, float inverseMass = -1.0f,
                                       Kovan_FXBuildCounts* counts = nullptr, bool moving = false,
                                       const Kovan_Vector3& at = {1.0f, -2.0f, 3.0f}) {
    // The definitions are filled and added first, because the tree is created from the group's key
    // and its children are named by theirs. Any earlier tree must be released before this is
    // called, since m_pxRoot is simply overwritten.
    auto* model = static_cast<Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_NewKeyed(kKovanFXModel, kModelKey));
    model->SetWord(kModelHash, Kovan_Hash_NameNoCase(kKovanSFXSampleBurstCaseModel));
    model->SetWord(kElementFlags, elementFlags);
    model->SetWord(kRenderFlags, m_uRenderFlags);
    // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void.
    EXPECT_TRUE(Kovan_FXComposite_AddDefinition(model));
    auto* group = static_cast<Kovan_FXComposite_GroupDef*>(Kovan_FXComposite_NewKeyed(kKovanFXGroup, kGroupKey));
    // The order fixes the paths: the model is child 0, which the return line looks up, and the
    // extra children follow from 1. The physics values go last so that they do not shift the
    // others.
    group->m_auChildren = {kModelKey};
    group->m_auChildren.insert(group->m_auChildren.end(), m_auExtraChildren.begin(), m_auExtraChildren.end());
    // Zero is a real inverse mass and still gets a definition; only a negative number means that
    // the group has no physics values.
    if (inverseMass >= 0.0f) {
      auto* values = static_cast<Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_NewKeyed(kKovanFXPhysicsParams, kValuesKey));
      values->SetFloat(kFriction, 0, 0.25f);
      values->SetFloat(kInverseMass, 0, inverseMass);
      EXPECT_TRUE(Kovan_FXComposite_AddDefinition(values));
      group->m_auChildren.push_back(kValuesKey);
    }
    EXPECT_TRUE(Kovan_FXComposite_AddDefinition(group));
    m_pxRoot = Kovan_FXComposite_CreateElement(kGroupKey);
    const uint32_t every = kKovanFXParamEvery;
    m_pxRoot->SetParameters(Kovan_FxParamList::Of(1, &every));
    // Set before Bind, because the kind of physics object a model gets depends on whether it
    // moves.
    if (moving) m_pxRoot->SetMoving();
    Kovan_FXBuildCounts local;
    // Callers that pass no counts still need somewhere for Bind to write. The owner is set in
    // either case, and the physics object later reports 4242 as its owner entity.
    Kovan_FXBuildCounts& used = counts != nullptr ? *counts : local;
    used.m_uOwnerGuid = 4242;
    m_pxRoot->Bind(nullptr, used);
    // Placed after Bind, so that the physics object already exists and is put at the same spot. A
    // replicated model with a received transform keeps that transform through this first call.
    m_pxRoot->Place(at, Kovan_Matrix33::Identity());
    // Null when nothing stands at the path or when it is no model element, so callers check the
    // result before using it.
    return dynamic_cast<Kovan_FXComposite_ModelElement*>(m_pxRoot->FindByPath(Kovan_FXComposite_ChildPath(0, 0)));
  }

  // Forgets the tree and the definitions, for a case that grows its own.
  void Release() {
    Kovan_FXComposite_ReleaseElement(m_pxRoot);
    // Cleared so that TearDown does not release the same tree again. The session, the render flags
    // and the list of extra children are left as they are.
    m_pxRoot = nullptr;
    Kovan_FXComposite_ClearDefinitions();
  }

  // Owned by the fixture: whoever releases the tree must null or replace this pointer before
  // TearDown.
  Kovan_FXComposite_Element* m_pxRoot = nullptr;
  uint32_t m_uRenderFlags = 0x40000000;
  // Definitions grown beside the model in its group.
  std::vector<uint32_t> m_auExtraChildren;
};

// Each row grows the same model with other flags, on a host or a client. The replicated bit alone
// does not decide the outcome: with moving set, the model is expected to be kinematic and is not
// counted as replicated, even on the host.
TEST_F(FXCompositeModel, EachKindOfModelGetsItsPhysicsObjectOnItsMachine) {
  struct Case {
    const char* name;
    uint32_t flags;
    bool moving;
    int session;  // 0 none, 1 host, 2 client
    int32_t motion;  // -1: no object
    uint32_t replicated;
  } const cases[] = {
      {"a plain model", 0x8000, false, 1, kKovanMotionStatic, 0},
      {"a moving model", 0x8000, true, 1, kKovanMotionKinematic, 0},
      {"a replicated model on the host", kReplicated, false, 1, kKovanMotionDynamic, 1},
      {"a replicated model on a client", kReplicated, false, 2, kKovanMotionKinematic, 1},
      {"a replicated model that moves", kReplicated, true, 1, kKovanMotionKinematic, 0},
      {"no physics", kNoPhysics, false, 1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.session != 0) StartSession(c.session == 1);
    Kovan_FXBuildCounts counts;
    Kovan_FXComposite_ModelElement* model = Grow(c.flags, -1.0f, &counts, c.moving);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetModel(), nullptr) << "the case's hierarchy was not found";
    Kovan_Physics_Object* physics = model->GetPhysics();
    // A missing object is turned into -1, so one comparison covers both the motion type and the
    // case without physics.
    EXPECT_EQ(physics != nullptr ? physics->GetMotionType() : -1, c.motion);
    EXPECT_EQ(counts.m_auCounts[kKovanFXPhysicsObjects], physics != nullptr ? 1u : 0u);
    EXPECT_EQ(counts.m_auCounts[kKovanFXReplicatedPhysics], c.replicated);
    EXPECT_EQ(counts.m_auCounts[kKovanFXDrawnModels], 1u);
    // This leans on the order of the motion values: static has to be below kinematic and dynamic,
    // and the -1 of a model without an object must not be above static.
    EXPECT_EQ(counts.m_auCounts[kKovanFXMovingModels], c.motion > kKovanMotionStatic ? 1u : 0u);
    // The body a route-blocking owner asks the tree for.
    EXPECT_EQ(m_pxRoot->Query(kKovanFXAnyBody), physics != nullptr ? model : nullptr);
    if (physics != nullptr) {
      EXPECT_EQ(physics->GetOwnerEntity(), 4242u);
      EXPECT_FLOAT_EQ(physics->GetPosition()->y, -2.0f);
    }
    Kovan_FXComposite_ReleaseElement(m_pxRoot);
    m_pxRoot = nullptr;
    Kovan_FXComposite_ClearDefinitions();
    // The next row may need the other kind of machine, so the session ends with the row and not in
    // TearDown.
    if (Kovan_Net_HasSession()) Kovan_Net_SessionEnd();
  }
}

// Uses a replicated model on the host because that combination gives a dynamic object, as the test
// of the kinds shows.
TEST_F(FXCompositeModel, TheGroupsPhysicsValuesGiveTheObjectItsFrictionAndMass) {
  struct Case {
    // An inverse mass of 0.5 comes back unchanged. With 0 there is no mass to derive, so a mass of
    // 10 is set, and its inverse is 1 / 10 = 0.1.
    float inverseMass;
    float expectedInverse;  // of the mass set: 10 when the inverse mass is 0
  } const cases[] = {{0.5f, 0.5f}, {0.0f, 0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inverseMass);
    StartSession(true);
    Kovan_FXComposite_ModelElement* model = Grow(kReplicated, c.inverseMass);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetPhysics(), nullptr);
    // The friction that Grow writes into the physics values, the same for both rows.
    EXPECT_FLOAT_EQ(model->GetPhysics()->GetFriction(), 0.25f);
    EXPECT_NEAR(model->GetPhysics()->GetInverseMass(false), c.expectedInverse, 1e-6f);
    Kovan_FXComposite_ReleaseElement(m_pxRoot);
    m_pxRoot = nullptr;
    Kovan_FXComposite_ClearDefinitions();
    Kovan_Net_SessionEnd();
  }
}

// The element is still built and counted among the followers; only the drawn count and the ray
// test pass it by.
TEST_F(FXCompositeModel, ModelsLeftOutOfTheCountsAreNeitherDrawnModelsNorHitByRays) {
  Kovan_FXBuildCounts counts;
  Kovan_FXComposite_ModelElement* model = Grow(kNotCounted, -1.0f, &counts);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(counts.m_auCounts[kKovanFXDrawnModels], 0u);
  EXPECT_EQ(counts.m_auCounts[kKovanFXFollowers], 1u);
  // The model stands at (1, -2, 3) and this ray runs from z 0 to 20 straight through it, so a miss
  // can only come from the flag. The bounds test sends the same ray at a counted model and hits.
  const Kovan_Collision_Ray ray({1.0f, -2.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0, 20.0f);
  Kovan_Collision_RayResult hit;
  hit.Init(kKovanRayUnlimited);
  EXPECT_FALSE(m_pxRoot->RayTest(ray, hit));
}

// Where the tree's models are drawn: the entity's pass submits a model, a shadow view
// gets it drawn into that view (the link's shadow call with the view), and a silent
// model (element flag bit 5) is neither drawn nor moved by Follow.
struct DrawCalls {
  // Static, so that the link's lambdas can write here without capturing anything. The counts run
  // on until a test zeroes them.
  static inline int submitted = 0, shadowed = 0;
  static inline Kovan_ShadowCasterContext* view = nullptr;
  static inline Kovan_Vector3 at;
};
TEST_F(FXCompositeModel, ModelsAreSubmittedOrDrawnIntoAShadowViewUnlessSilent) {
  Kovan_Anim_PresentationLink link;
  link.SubmitInstance = [](Kovan_Animation_HierarchyInstance&, const Kovan_Vector3& position, const Kovan_Matrix33&,
                           uint32_t) {
    ++DrawCalls::submitted;
    DrawCalls::at = position;
  };
  link.RenderShadow = [](Kovan_Animation_HierarchyInstance&, Kovan_ShadowCasterContext* context,
                         const Kovan_Vector3& position, const Kovan_Matrix33&, uint32_t) {
    ++DrawCalls::shadowed;
    DrawCalls::view = context;
    DrawCalls::at = position;
  };
  // The link below is a local, so the former one is kept and put back at the end; otherwise the
  // engine would hold a pointer to a dead object.
  const Kovan_Anim_PresentationLink* before = Kovan_Animation_GetPresentationLink();
  Kovan_Animation_SetPresentationLink(&link);
  m_uRenderFlags = 0;
  // Only the address matters: the lambda records the pointer and the test compares it, and neither
  // reads through it.
  auto* shadowView = reinterpret_cast<Kovan_ShadowCasterContext*>(&link);
  // One view at the origin looking along +z.
  Kovan_RenderCamera_SelectViewport(0);
  Kovan_RenderCamera_Reset();
  // A horizontal angle of pi / 2 sees as far to each side as it does ahead. At z 6 the edge lies
  // at x 6, so the model at 2.5 is in view and the one at 30 is not.
  Kovan_RenderCamera_SetHorizontalFov(1.5707964f, 1.0f);
  struct Case {
    const char* name;
    uint32_t flags;
    Kovan_Vector3 at;
    int submitted, shadowed;
    // Where the middle of the model's box is expected after Follow. The silent model stays at x
    // 1.0, the place Grow gave it.
    float followedX;
  } const cases[] = {
      {"a model", 0, {2.5f, -1.0f, 6.0f}, 1, 1, 2.5f},
      {"a silent model", kNotCounted, {2.5f, -1.0f, 6.0f}, 0, 0, 1.0f},
      // No view sees it, but a shadow view may still take it.
      {"a model behind the view", 0, {2.5f, -1.0f, -30.0f}, 0, 1, 2.5f},
      {"a model beside the view", 0, {30.0f, -1.0f, 6.0f}, 0, 1, 30.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Grow(c.flags), nullptr);
    m_pxRoot->SetMoving();
    m_pxRoot->Follow(c.at, Kovan_Matrix33::Identity());
    // Zeroed after the tree is built and moved, so that only the two Draw calls below are counted.
    DrawCalls::submitted = DrawCalls::shadowed = 0;
    DrawCalls::view = nullptr;
    // Without a context this is the entity's own pass, which the view can cull; with one the model
    // is drawn into that shadow view, whatever the camera sees.
    m_pxRoot->Draw(nullptr);
    m_pxRoot->Draw(shadowView);
    EXPECT_EQ(DrawCalls::submitted, c.submitted);
    EXPECT_EQ(DrawCalls::shadowed, c.shadowed);
    if (c.shadowed > 0) {
      EXPECT_EQ(DrawCalls::view, shadowView);
    }
    Kovan_Bounds box{0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(m_pxRoot->FindByPath(Kovan_FXComposite_ChildPath(0, 0))->GetBounds(&box));
    // The tolerance of 0.5 is well below the 1.5 between the starting x of 1.0 and the nearest
    // target of 2.5, so a model that failed to move cannot pass.
    EXPECT_NEAR((box.minX + box.maxX) / 2.0f, c.followedX, 0.5f);
    Release();
  }
  Kovan_RenderCamera_ResetViews();
  Kovan_Animation_SetPresentationLink(before);
}

// The highlight each update: the definition's intensity in white; the colour and the
// second value from the group's modulator with bit 9, the intensity with bit 10 (none
// without a modulator); none while hidden with bit 11; no bit, no highlight and no update.
TEST_F(FXCompositeModel, TheHighlightFollowsItsBitsAndTheGroupsModulator) {
  constexpr uint32_t kModulatorKey = 8005;
  constexpr uint32_t kFromColour = 1u << 9, kFromIntensity = 1u << 10, kNotWhileHidden = 1u << 11;
  // Two samples of four channels with equal values, so the colour is the same at any time and the
  // expected red is 0.5 whenever Update samples it.
  constexpr float kTint[8] = {0.5f, 0.25f, 1.0f, 1.0f, 0.5f, 0.25f, 1.0f, 1.0f};
  struct Case {
    // Read with the modulator column: the colour bit without a modulator gives no highlight at
    // all, while the intensity bit leaves the colour white and the second value 0. Hiding matters
    // only with bit 11.
    uint32_t flags;
    bool modulator, hidden;
    bool on;  // highlighted; then its intensity, first colour channel and second value
    float intensity, red, second;
  };
  const Case cases[] = {
      {kNotWhileHidden, false, false, true, 2.0f, 1.0f, 0.0f},
      {kNotWhileHidden, false, true, false, 0.0f, 0.0f, 0.0f},
      {kFromColour, true, false, true, 2.0f, 0.5f, 0.75f},
      {kFromColour, true, true, true, 2.0f, 0.5f, 0.75f},
      {kFromColour, false, false, false, 0.0f, 0.0f, 0.0f},
      {kFromIntensity, true, false, true, 2.0f, 1.0f, 0.0f},
      {0, true, false, false, 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags << " " << c.modulator << " " << c.hidden);
    // The cleanup stands at the top because a row that expects no highlight leaves the loop early.
    // The last row is left to TearDown.
    Release();
    // The modulator's definition went with Release, so its key must not stay in the list for a row
    // without one.
    m_auExtraChildren.clear();
    if (c.modulator) {
      auto* modulator =
          static_cast<Kovan_FXComposite_ModulatorDef*>(Kovan_FXComposite_NewKeyed(kKovanFXModulator, kModulatorKey));
      modulator->m_uFlags = 1u << 1;  // colour
      modulator->m_xColour.SetSamples(kTint, 2, 0.0f, 1.0f);
      ASSERT_TRUE(Kovan_FXComposite_AddDefinition(modulator));
      m_auExtraChildren = {kModulatorKey};
    }
    Kovan_FXBuildCounts counts;
    Kovan_FXComposite_ModelElement* model = Grow(kNoPhysics | c.flags, -1.0f, &counts);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetModel(), nullptr);
    auto* definition = static_cast<Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_FindDefinition(kModelKey));
    // Written after the tree is bound, so the expected 2.0 and 0.75 also show that Update reads
    // the definition and not values kept from the build.
    definition->SetFloat(kHighlightIntensity, 0, 2.0f);
    definition->SetFloat(kHighlightSecond, 0, 0.75f);
    // Compared with the row's own flags, without the no-physics bit added above: an element asks
    // for updates only when one of the highlight bits is set.
    EXPECT_EQ(counts.m_auCounts[kKovanFXUpdaters] > 0, c.flags != 0);
    if (c.hidden) model->SetVisible(false);
    m_pxRoot->Update();
    const Kovan_Animation_Highlight* highlight = model->GetModel()->m_xShaderState.GetHighlight();
    // A model without a highlight object and one whose highlight is switched off both count as
    // none.
    ASSERT_EQ(highlight != nullptr && highlight->m_bEnabled, c.on);
    // The highlight may be null here, so its values are read only when it is expected to be on.
    if (!c.on) continue;
    EXPECT_FLOAT_EQ(highlight->m_fIntensity, c.intensity);
    EXPECT_FLOAT_EQ(highlight->m_afColour[0], c.red);
    EXPECT_FLOAT_EQ(highlight->m_fSecond, c.second);
  }
}

// A model of render flag bit 26 takes the level's light colour, its bytes each / 255.
TEST_F(FXCompositeModel, AModelOfTheAmbientBitTakesTheLevelsLightColour) {
  const uint32_t before = Kovan_Render_GetLevelLightColour();
  // Set before the models are built, since that is when they take it. The bytes give 51 / 255 =
  // 0.2, 102 / 255 = 0.4 and 153 / 255 = 0.6. It stays set for the second pass, where the model
  // without the bit must still read 0.
  Kovan_Render_SetLevelLightColour(0x00336699);
  for (const bool ambient : {true, false}) {
    SCOPED_TRACE(ambient);
    Release();
    // The two words differ in bit 26 alone.
    m_uRenderFlags = ambient ? 0x44000000u : 0x40000000u;
    Kovan_FXComposite_ModelElement* model = Grow(kNoPhysics);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetModel(), nullptr);
    const float* colour = model->GetModel()->GetColour();
    EXPECT_FLOAT_EQ(colour[0], ambient ? 0x33 / 255.0f : 0.0f);
    EXPECT_FLOAT_EQ(colour[1], ambient ? 0x66 / 255.0f : 0.0f);
    EXPECT_FLOAT_EQ(colour[2], ambient ? 0x99 / 255.0f : 0.0f);
  }
  // The light colour is global, so the former value is put back for later tests.
  Kovan_Render_SetLevelLightColour(before);
}

TEST_F(FXCompositeModel, TheBodyQueryAndTheBoundsFindTheCase) {
  StartSession(true);
  Kovan_FXComposite_ModelElement* model = Grow(0x8000);
  ASSERT_NE(model, nullptr);
  ASSERT_NE(model->GetPhysics(), nullptr);
  const int32_t body = model->GetPhysics()->GetBodyIndex();
  // A body index finds the element that owns that body. A neighbouring index finds nothing, and -1
  // must not be taken for the query for any body.
  EXPECT_EQ(m_pxRoot->Query(body), model);
  EXPECT_EQ(m_pxRoot->Query(body + 1), nullptr);
  EXPECT_EQ(m_pxRoot->Query(-1), nullptr);
  Kovan_Bounds box;
  ASSERT_TRUE(m_pxRoot->GetBounds(&box));
  // The instance's box is the cube about the sphere that holds the case.
  const float* half = kKovanSFXSampleBurstCaseBox;
  // The corner of a cube lies the square root of 3 times its half size from the centre, so a half
  // size of 0.5 would give a reach of about 0.866. The box is therefore wider than the case
  // itself.
  const float reach = half[1] * std::sqrt(3.0f);
  EXPECT_NEAR(box.minX, 1.0f - reach, 1e-4f);
  EXPECT_NEAR(box.maxY, -2.0f + reach, 1e-4f);
  EXPECT_NEAR(box.maxZ, 3.0f + reach, 1e-4f);
  float radius = 0.0f;
  Kovan_Vector3 centre;
  ASSERT_TRUE(m_pxRoot->GetSphere(&radius, &centre));
  EXPECT_NEAR(radius, reach, 1e-4f);
  EXPECT_NEAR(centre.z, 3.0f, 1e-4f);
  // A ray along +z through the case meets its near face.
  const Kovan_Collision_Ray ray({1.0f, -2.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0, 20.0f);
  Kovan_Collision_RayResult hit;
  hit.Init(kKovanRayUnlimited);
  ASSERT_TRUE(m_pxRoot->RayTest(ray, hit));
  // The ray starts at z 0 and the case is centred on z 3. half[4] is the case's near side and
  // negative, so -0.5 would give 2.5. The ray meets the case's own face and not the wider sphere.
  EXPECT_NEAR(hit.m_fDistance, 3.0f + half[4], 1e-3f);
}

TEST_F(FXCompositeModel, AReplicatedModelStandsAtTheTransformTheServerSentForIt) {
  // On a client, where the server's transform decides where a replicated model stands.
  StartSession(false);
  std::vector<Kovan_FXCompositeTransform> received(1);
  received[0].m_iPath = 0;  // the parent group's path: the model is listed under it
  // Unlike Grow's default place of (1, -2, 3) in each coordinate, so an x of 7 can only come from
  // the received transform.
  received[0].m_xPosition = {7.0f, -1.0f, 9.0f};
  Kovan_FXBuildCounts counts;
  counts.m_pxReceived = &received;
  Kovan_FXComposite_ModelElement* model = Grow(kReplicated, -1.0f, &counts);
  ASSERT_NE(model, nullptr);
  ASSERT_NE(model->GetPhysics(), nullptr);
  EXPECT_FLOAT_EQ(model->GetPhysics()->GetPosition()->x, 7.0f) << "the entity's Place moved it off";
  // Only the first Place after the build is held off; from then on the model obeys Place like any
  // other.
  model->Place({0.0f, 0.0f, 0.0f}, Kovan_Matrix33::Identity());
  EXPECT_FLOAT_EQ(model->GetPhysics()->GetPosition()->x, 0.0f) << "a later Place moves it";
}

// A reference that follows its group's model moves its target with the model's physics
// object, at its offset; the target is set moving.
TEST_F(FXCompositeModel, AReferenceFollowingTheGroupsModelMovesWithItsPhysicsObject) {
  constexpr uint32_t kFollowerKey = 8003, kReferenceKey = 8004;
  // Field numbers within a reference definition.
  constexpr int32_t kReferenceTarget = 0, kReferenceOffset = 1, kReferenceFollows = 4;
  StartSession(true);
  auto* follower = static_cast<Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_NewKeyed(kKovanFXModel, kFollowerKey));
  follower->SetWord(kModelHash, Kovan_Hash_NameNoCase(kKovanSFXSampleBurstCaseModel));
  // Without a body of its own, the follower can be moved only through the reference.
  follower->SetWord(kElementFlags, kNoPhysics);
  ASSERT_TRUE(Kovan_FXComposite_AddDefinition(follower));
  auto* reference = static_cast<Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_NewKeyed(kKovanFXReference, kReferenceKey));
  reference->SetWord(kReferenceTarget, kFollowerKey);
  // Component 1 is y: the target hangs 0.5 below the physics object in y, which gives the -1.5
  // expected at the end.
  reference->SetFloat(kReferenceOffset, 1, -0.5f);
  reference->SetWord(kReferenceFollows, 1);
  ASSERT_TRUE(Kovan_FXComposite_AddDefinition(reference));
  Kovan_FXComposite_ModelElement* carried = Grow(kReplicated);
  ASSERT_NE(carried, nullptr);
  // The group grown again with the reference beside its model.
  Kovan_FXComposite_ReleaseElement(m_pxRoot);
  auto* group = static_cast<Kovan_FXComposite_GroupDef*>(Kovan_FXComposite_FindDefinition(kGroupKey));
  group->m_auChildren = {kModelKey, kReferenceKey};
  m_pxRoot = Kovan_FXComposite_CreateElement(kGroupKey);
  const uint32_t every = kKovanFXParamEvery;
  m_pxRoot->SetParameters(Kovan_FxParamList::Of(1, &every));
  Kovan_FXBuildCounts counts;
  m_pxRoot->Bind(nullptr, counts);
  m_pxRoot->Place({0.0f, 0.0f, 0.0f}, Kovan_Matrix33::Identity());
  // Looked up again, since the earlier pointer belonged to the released tree.
  carried = dynamic_cast<Kovan_FXComposite_ModelElement*>(m_pxRoot->FindByPath(Kovan_FXComposite_ChildPath(0, 0)));
  Kovan_FXComposite_Element* target = m_pxRoot->FindByPath(Kovan_FXComposite_ChildPath(0, 1))->Resolve();
  ASSERT_NE(carried, nullptr);
  ASSERT_NE(carried->GetPhysics(), nullptr);
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(target->IsMoving());
  carried->GetPhysics()->Teleport({5.0f, -1.0f, 5.0f});  // the simulation moved it
  // The entity itself stays at the origin, so a target found at x 5 must have taken its place from
  // the physics object and not from this call's position.
  m_pxRoot->Follow({0.0f, 0.0f, 0.0f}, Kovan_Matrix33::Identity());
  Kovan_Bounds box;
  ASSERT_TRUE(target->GetBounds(&box));
  EXPECT_NEAR(box.Centre().x, 5.0f, 1e-4f);
  EXPECT_NEAR(box.Centre().y, -1.5f, 1e-4f);
  EXPECT_NEAR(box.Centre().z, 5.0f, 1e-4f);
}

// A reference naming a marker of its group's model hangs there: its target stands at the
// marker (then its offset) when the tree is placed and follows it after; a reference
// naming a marker the model lacks holds no target.
TEST_F(FXCompositeModel, AReferenceAtAMarkerHangsThereAndOneAtAMissingMarkerHoldsNothing) {
  constexpr uint32_t kHungKey = 8006, kAtLidKey = 8007, kAtNothingKey = 8008;
  constexpr int32_t kReferenceTarget = 0, kReferenceOffset = 1, kReferenceMarker = 3;
  constexpr float kLidHeight = -0.3f, kOffset = -0.1f;
  Kovan_ChunkWriter markers;
  Kovan_AnimWriter_AddHmpt(markers, kKovanSFXSampleBurstCaseModel,
                           {{"lid", {0.0f, kLidHeight, 0.0f}, Kovan_Matrix33::Identity(), 0}});
  // A second file for the same model name, loaded before Grow so that the marker is known when the
  // references are bound.
  ASSERT_TRUE(Load(markers, "burst_case_markers.kvr"));
  auto* hung = static_cast<Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_NewKeyed(kKovanFXModel, kHungKey));
  hung->SetWord(kModelHash, Kovan_Hash_NameNoCase(kKovanSFXSampleBurstCaseModel));
  hung->SetWord(kElementFlags, kNoPhysics);
  ASSERT_TRUE(Kovan_FXComposite_AddDefinition(hung));
  // Both references share target and offset and differ only in the marker, so a missing target on
  // the second comes from the name alone.
  for (const auto& [key, marker] : {std::pair{kAtLidKey, "lid"}, std::pair{kAtNothingKey, "nowhere"}}) {
    auto* reference = static_cast<Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_NewKeyed(kKovanFXReference, key));
    reference->SetWord(kReferenceTarget, kHungKey);
    reference->SetFloat(kReferenceOffset, 1, kOffset);
    reference->SetWord(kReferenceMarker, Kovan_Hash_NameNoCase(marker));
    ASSERT_TRUE(Kovan_FXComposite_AddDefinition(reference));
  }
  m_uRenderFlags = 0;  // drawn by the element
  // They follow the model in this order, which makes them children 1 and 2.
  m_auExtraChildren = {kAtLidKey, kAtNothingKey};
  ASSERT_NE(Grow(kNoPhysics), nullptr);
  Kovan_FXComposite_Element* atLid = m_pxRoot->FindByPath(Kovan_FXComposite_ChildPath(0, 1));
  Kovan_FXComposite_Element* atNothing = m_pxRoot->FindByPath(Kovan_FXComposite_ChildPath(0, 2));
  ASSERT_NE(atLid, nullptr);
  ASSERT_NE(atNothing, nullptr);
  EXPECT_EQ(atNothing->Resolve(), nullptr);
  Kovan_FXComposite_Element* target = atLid->Resolve();
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(target->IsMoving());
  struct Step {
    bool placing;
    Kovan_Vector3 at;
  };
  // The first step only checks what Grow's Place has done, so its position must match Grow's
  // default. The second moves the tree to x 4 and checks again.
  for (const Step step : {Step{true, {1.0f, -2.0f, 3.0f}}, Step{false, {4.0f, -2.0f, 3.0f}}}) {
    SCOPED_TRACE(step.placing);
    if (!step.placing) m_pxRoot->Follow(step.at, Kovan_Matrix33::Identity());
    Kovan_Bounds box;
    ASSERT_TRUE(target->GetBounds(&box));
    EXPECT_NEAR(box.Centre().x, step.at.x, 1e-4f);
    // With no rotation the heights simply add up: -2.0 - 0.3 - 0.1 = -2.4.
    EXPECT_NEAR(box.Centre().y, step.at.y + kLidHeight + kOffset, 1e-4f);
    EXPECT_NEAR(box.Centre().z, step.at.z, 1e-4f);
  }
}

// Needs no fixture: the group element is used alone, without a tree, a model or physics.
TEST(FXCompositeGroupTimes, TwoAnimationsAreRememberedAndAThirdIsNot) {
  Kovan_FXComposite_GroupDef definition;
  Kovan_FXComposite_GroupElement group(&definition);
  // Key 0 stands for no animation and must not use up a place. If it did, only one would be left
  // and 22 would be lost.
  group.StoreAnimationTime(0, 0.9f);
  group.StoreAnimationTime(11, 0.25f);
  group.StoreAnimationTime(22, 0.5f);
  group.StoreAnimationTime(33, 0.75f);
  // Both places are taken by now, but a key that is already held is still updated, from 0.25 to
  // 0.3.
  group.StoreAnimationTime(11, 0.3f);
  EXPECT_FLOAT_EQ(group.FindAnimationTime(11), 0.3f);
  EXPECT_FLOAT_EQ(group.FindAnimationTime(22), 0.5f);
  // A key that was not kept reads as 0, so a rebuilt model with that animation starts from the
  // beginning.
  EXPECT_FLOAT_EQ(group.FindAnimationTime(33), 0.0f);
  EXPECT_FLOAT_EQ(group.FindAnimationTime(0), 0.0f);
}

}  // namespace
