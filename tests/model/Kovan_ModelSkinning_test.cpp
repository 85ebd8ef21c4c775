// The skinned draw submission on the software device: what the renderer is handed is
// read back from the device's draw log (world matrix and bone palette registers, the
// variant drawn by its vertex count, one draw per view).
#include "engine/model/Kovan_ModelSkinning.h"

#include <cmath>
#include <cstring>

#include "engine/render/Kovan_PC_AnimatedDraw.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_ModelStore.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_Render_SortedList.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tests/model/Kovan_ModelTestSupport.h"
#include "tests/render/colour_draws.h"

namespace {

// The world matrix fills four registers from here, the last holding the translation. Bone entries
// follow from the register below at three registers each, with the translation in the fourth lane,
// so bone 1 starts at 11 + 3 = 14.
constexpr uint32_t kWorldRegister = 2;
constexpr uint32_t kFirstBoneRegister = 11;
// Seen by every view, whatever the camera looks at.
constexpr uint32_t kEveryView = kKovanDrawSphereTest | kKovanDrawStrictVisibility;
const Kovan_Vector3 kPosition{3, 0, 7};

// Submits instances of the rig to the software device and lets the tests read back what was drawn.
// The rig has three variants, one for each distance range, each with a one-triangle skin of its
// own vertex count. Submissions add to the same draw log and statistics, so counts within a test
// are running totals.
class Kovan_ModelSkinningTest : public Kovan_ModelTest {
 protected:
  void SetUp() override {
    Kovan_ModelTest::SetUp();
    Kovan_Gfx_ResetControl();
    Kovan_Gfx_GetControl().logDraws = true;  // these cases read the device's draw log
    // Services and log are cleared before the renderer starts, so nothing from an earlier test is
    // read as a draw of this one.
    Kovan_PC_ResetRenderServices();
    Kovan_GfxLog_Clear();
    Kovan_GfxLog_SetEcho(false);
    Kovan_PC_Effect_ClearSourceRoots();
    Kovan_PC_RenderInit();
    // The shaders and the skins' buffers below are made on this device, so there is no point in
    // going on without it.
    ASSERT_NE(Kovan_PC_GetD3DDevice(), nullptr);
    ASSERT_TRUE(Kovan_PC_Skin_CreateShaders());
    // Enough for two bones: 11 + 3 * 2 = 17 registers, 0 to 16. A test that reads a third bone has
    // to raise this.
    Kovan_Gfx_GetControl().loggedConstants = kFirstBoneRegister + 3 * 2;
    // Bone 0 stands at (0, 1, 0) in the "Lift" pose, turned by nothing.
    Kovan_Test_LoadRigAnd({Kovan_Test_Still("Lift", 2, {}, {0, 1, 0})});
    Kovan_ChunkWriter chunks;
    // The last value is the distance at which the variant takes over: the rig itself below 10,
    // RigMid from 10, RigFar from 30.
    Kovan_AnimWriter_AddHskl(chunks, "Rig", "RigMid", 0, 10.0f);
    Kovan_AnimWriter_AddHskl(chunks, "Rig", "RigFar", 0, 30.0f);
    ASSERT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true, true}));
    // The variants' skins tell themselves apart by their vertex counts.
    MakeSkin(Hash("Rig"), 3);
    MakeSkin(Hash("RigMid"), 4);
    MakeSkin(Hash("RigFar"), 5);
    Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
    // With the camera at the origin and a scale of 1, an instance's distance is simply how far
    // bone 0 is from the origin.
    for (float& axis : camera->m_afPosition) axis = 0.0f;
    camera->m_fLodScale = 1.0f;
  }
  void TearDown() override {
    Kovan_Render_SortedList_Reset();
    // Skins and then shaders are let go before the renderer shuts down, the reverse of the order
    // they were made in.
    Kovan_PC_ModelClear();
    Kovan_PC_Skin_ReleaseShaders();
    Kovan_PC_RenderShutdown();
    Kovan_PC_ResetRenderServices();
    Kovan_Gfx_ResetControl();
    Kovan_GfxLog_SetEcho(true);
    Kovan_ModelTest::TearDown();
  }

  // Builds the least the renderer will draw: one part with one triangle. The vertices are never
  // written, since the tests look at counts and registers and not at pixels. The vertex count must
  // be at least 3, because the indices name vertices 0 to 2.
  static void MakeSkin(uint32_t id, uint32_t vertexCount) {
    Kovan_PC_Model* model = Kovan_PC_ModelCreate(id);
    ASSERT_NE(model, nullptr);
    model->m_bFlag = true;
    model->m_bLoaded = true;
    model->m_uVertexCount = vertexCount;
    model->m_uIndexCount = 3;
    const uint32_t part[6] = {0, 0, 3, 0, 0, 0};
    model->m_auParts.resize(sizeof(part));
    std::memcpy(model->m_auParts.data(), part, sizeof(part));
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    const UINT bytes = vertexCount * kKovanModelVertexBytes;
    ASSERT_EQ(device->CreateVertexBuffer(bytes, 0, 0, D3DPOOL_MANAGED, &model->m_pxVertices, nullptr),
              D3D_OK);
    // Three 16-bit indices make 6 bytes.
    ASSERT_EQ(device->CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &model->m_pxIndices, nullptr),
              D3D_OK);
    void* locked = nullptr;
    ASSERT_EQ(model->m_pxIndices->Lock(0, 6, &locked, 0), D3D_OK);
    const uint16_t indices[3] = {0, 1, 2};
    std::memcpy(locked, indices, sizeof(indices));
    model->m_pxIndices->Unlock();
  }

  static std::vector<const Kovan_GfxDrawRecord*> Draws() { return ColourDraws(); }

  // One frame's submission of the instance playing "Lift".
  static void Submit(Kovan_Animation_HierarchyInstance& instance, const Kovan_Vector3& position,
                     const Kovan_Matrix33& orientation, uint32_t flags) {
    // Moves to a new frame first, so repeated submissions in one test are separate frames.
    NextFrame();
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    // Direct3D 9 accepts draws only between BeginScene and EndScene, and Update is what issues
    // them here.
    device->BeginScene();
    instance.Update(position, orientation, 0.1f, flags);
    device->EndScene();
  }

  // A register is four floats, so register 5, lane 1 is float 21 of the log's flat array.
  static float Register(const Kovan_GfxDrawRecord& draw, uint32_t reg, int lane) {
    return draw.vertexConstants[reg * 4 + static_cast<uint32_t>(lane)];
  }
};

TEST_F(Kovan_ModelSkinningTest, BoneZeroMovesIntoTheWorldMatrixAndPaletteEntryZeroIsTheIdentity) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  instance.Play().Play(Hash("Lift"), kKovanPlayLoop, 0.0f, 0.0f);
  const Kovan_Matrix33 turn = Kovan_Test_TurnX(0.5f);
  Submit(instance, kPosition, Kovan_Matrix33{}, kEveryView);  // first advance
  Submit(instance, kPosition, turn, kEveryView);
  // Bone 0's offset in the pose is turned with the instance before the position is added; adding
  // it unturned would miss the place.
  const Kovan_Vector3 lifted = kPosition + turn.MultiplyVector({0, 1, 0});
  Kovan_Vector3 bone;
  ASSERT_TRUE(Kovan_Animation_GetPalettePosition(&bone, 0));
  Kovan_Test_ExpectNear(bone, lifted);
  const std::vector<const Kovan_GfxDrawRecord*> draws = Draws();
  ASSERT_FALSE(draws.empty());
  // The log holds both submissions, and the last one is the turned one.
  const Kovan_GfxDrawRecord& draw = *draws.back();
  EXPECT_NEAR(Register(draw, kWorldRegister + 3, 0), lifted.x, 1e-5f);
  EXPECT_NEAR(Register(draw, kWorldRegister + 3, 1), lifted.y, 1e-5f);
  EXPECT_NEAR(Register(draw, kWorldRegister + 3, 2), lifted.z, 1e-5f);
  // Row r of W is column r of the orientation.
  EXPECT_NEAR(Register(draw, kWorldRegister + 1, 2), turn.m[2][1], 1e-5f);
  // Bone 0's transform has already gone into the world matrix, so its own entry must be the
  // identity or it would be applied twice.
  for (int reg = 0; reg < 3; ++reg) {
    for (int lane = 0; lane < 4; ++lane) {
      EXPECT_NEAR(Register(draw, kFirstBoneRegister + reg, lane), reg == lane ? 1.0f : 0.0f, 1e-6f)
          << reg << lane;
    }
  }
  // Bone 1 stands (0, 1, 0) from bone 0 in the pose.
  EXPECT_NEAR(Register(draw, kFirstBoneRegister + 3 + 1, 3), 1.0f, 1e-5f);
  EXPECT_EQ(Kovan_Model_GetDrawStatistics().m_uDraws, 2u);
}

TEST_F(Kovan_ModelSkinningTest, PrepareOnlyEvaluatesAndDrawsNothing) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  instance.Play().Play(Hash("Lift"), kKovanPlayLoop, 0.0f, 0.0f);
  Submit(instance, kPosition, Kovan_Matrix33{}, kEveryView | kKovanDrawPrepareOnly);
  EXPECT_TRUE(Draws().empty());
  EXPECT_NE(instance.GetPose().GetFlags() & kKovanPoseValid, 0u);
  // Bone 1 is written too, so the whole two-bone pose is there although nothing was drawn.
  EXPECT_TRUE(instance.GetPose().IsWritten(1));
  EXPECT_EQ(Kovan_Model_GetDrawStatistics().m_uCulled, 0u);
}

TEST_F(Kovan_ModelSkinningTest, AnUnseenInstanceIsCulledUnevaluatedUnlessForced) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  instance.Play().Play(Hash("Lift"), kKovanPlayLoop, 0.0f, 0.0f);
  // The sphere test alone, far behind the camera.
  Submit(instance, {0, 0, -500}, Kovan_Matrix33{}, kKovanDrawSphereTest);
  EXPECT_EQ(Kovan_Model_GetDrawStatistics().m_uCulled, 1u);
  // The cull comes before the evaluation, so the pose is still not marked valid.
  EXPECT_EQ(instance.GetPose().GetFlags() & kKovanPoseValid, 0u);
  EXPECT_TRUE(Draws().empty());
  // Forcing changes the evaluation alone: the instance is counted as culled a second time.
  Submit(instance, {0, 0, -500}, Kovan_Matrix33{}, kKovanDrawSphereTest | kKovanDrawEvenUnseen);
  EXPECT_NE(instance.GetPose().GetFlags() & kKovanPoseValid, 0u) << "flag 24 evaluates the unseen";
  EXPECT_EQ(Kovan_Model_GetDrawStatistics().m_uCulled, 2u) << "but with no view it is still not drawn";
  EXPECT_TRUE(Draws().empty());
}

// Without visibility cells the current views test the box against the view volume, and
// the potentially-visible set holds everything.
TEST_F(Kovan_ModelSkinningTest, TheCellTestAsksTheViewsOrThePotentiallyVisibleSet) {
  Kovan_RenderCamera_Reset();  // the view volume's planes, looking along +z
  Kovan_Animation_HierarchyInstance instance("Rig");
  instance.Play().Play(Hash("Lift"), kKovanPlayLoop, 0.0f, 0.0f);
  Submit(instance, {0, 0, -500}, Kovan_Matrix33{}, 0);
  EXPECT_EQ(Kovan_Model_GetDrawStatistics().m_uCulled, 1u);
  Submit(instance, {0, 0, 20}, Kovan_Matrix33{}, 0);
  EXPECT_EQ(Draws().size(), 1u);
  // The same place behind the camera was culled above; with this flag the instance is drawn there,
  // and the cull count stays at 1.
  instance.m_uFlags |= kKovanInstancePotentiallyVisible;
  Submit(instance, {0, 0, -500}, Kovan_Matrix33{}, 0);
  EXPECT_EQ(Draws().size(), 2u);
  EXPECT_EQ(Kovan_Model_GetDrawStatistics().m_uCulled, 1u);
}

TEST_F(Kovan_ModelSkinningTest, TheForceVisibleSwitchShowsEveryInstanceInEveryView) {
  Kovan_RenderCamera_Reset();
  Kovan_Animation_HierarchyInstance instance("Rig");
  instance.Play().Play(Hash("Lift"), kKovanPlayLoop, 0.0f, 0.0f);
  Kovan_Animation_SetForceVisible(true);
  Submit(instance, {0, 0, -500}, Kovan_Matrix33{}, 0);
  // The switch takes no instance and so affects them all; it is turned off again before the
  // checks.
  Kovan_Animation_SetForceVisible(false);
  EXPECT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Kovan_Model_GetDrawStatistics().m_uCulled, 0u);
}

TEST_F(Kovan_ModelSkinningTest, TheDistanceToBoneZeroPicksTheVariant) {
  // Both limits belong to the farther variant: exactly 10 already gives 4 vertices, and 30 gives 5
  // where 29.9 still gives 4.
  struct Case {
    float distance;
    uint32_t vertices;
  } cases[] = {{5.0f, 3}, {10.0f, 4}, {29.9f, 4}, {30.0f, 5}};
  Kovan_Animation_HierarchyInstance instance("Rig");
  instance.Play().Play(Hash("Lift"), kKovanPlayLoop, 0.0f, 0.0f);
  for (const Case& c : cases) {
    // Bone 0 is lifted by one: the instance stands one below the wanted distance's point.
    Submit(instance, {0, -1, c.distance}, Kovan_Matrix33{}, kEveryView);
    ASSERT_FALSE(Draws().empty());
    // The log keeps the earlier cases' draws, so the newest record is the one that counts.
    EXPECT_EQ(Draws().back()->vertexCount, c.vertices) << c.distance;
  }
}

TEST_F(Kovan_ModelSkinningTest, EachViewThatSeesTheInstanceDrawsIt) {
  Kovan_RenderCamera_SetViewCount(3);
  Kovan_RenderCamera_GetView(1)->m_bEnabled = false;
  Kovan_Animation_HierarchyInstance instance("Rig");
  // An instance is left out of a view whose id matches its owner entity, which rules out view 2 in
  // both submissions.
  instance.m_uOwnerEntity = 1234;
  Kovan_RenderCamera_GetView(2)->m_uViewId = 1234;  // the owner's own eyes
  instance.Play().Play(Hash("Lift"), kKovanPlayLoop, 0.0f, 0.0f);
  Submit(instance, kPosition, Kovan_Matrix33{}, kEveryView);
  // View 1 is disabled and view 2 is the owner's, which leaves view 0.
  EXPECT_EQ(Draws().size(), 1u);
  Kovan_RenderCamera_GetView(1)->m_bEnabled = true;
  Submit(instance, kPosition, Kovan_Matrix33{}, kEveryView);
  // The second submission adds views 0 and 1 to the one draw already logged: 1 + 2 = 3.
  EXPECT_EQ(Draws().size(), 3u);
}

TEST_F(Kovan_ModelSkinningTest, WithTheObjectSwitchOffNothingIsDrawn) {
  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchObjects] = false;
  Kovan_Animation_HierarchyInstance instance("Rig");
  Submit(instance, kPosition, Kovan_Matrix33{}, kEveryView);
  // The flags make the instance visible in every view, so the empty log is due to the switch.
  EXPECT_TRUE(Draws().empty());
}

TEST_F(Kovan_ModelSkinningTest, WhileTheSortedListCollectsTheDrawIsQueuedAndDrawnAtTheFlush) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  instance.Play().Play(Hash("Lift"), kKovanPlayLoop, 0.0f, 0.0f);
  Kovan_Render_SortedList_Begin();
  Submit(instance, kPosition, Kovan_Matrix33{}, kEveryView);
  EXPECT_TRUE(Draws().empty());
  ASSERT_EQ(Kovan_Render_SortedList_GetCount(), 1);
  // The queue holds a pointer to the instance, so the instance must live until the flush.
  EXPECT_EQ(Kovan_Render_SortedList_GetItem(0)->m_xModel.m_pxInstance, &instance);
  // Bit 0 alone: view 0 is the one view that sees it.
  EXPECT_EQ(Kovan_Render_SortedList_GetItem(0)->m_uViewMask, 1u);
  // Submit has already closed its scene, and the flush is what draws, so it needs a scene of its
  // own.
  Kovan_PC_GetD3DDevice()->BeginScene();
  Kovan_Render_SortedList_Flush();
  Kovan_PC_GetD3DDevice()->EndScene();
  EXPECT_EQ(Draws().size(), 1u);
}

TEST_F(Kovan_ModelSkinningTest, AWorldPoseIsThePaletteItself) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  instance.Play().Play(Hash("Lift"), kKovanPlayLoop, 0.0f, 0.0f);
  Submit(instance, kPosition, Kovan_Matrix33{}, kEveryView | kKovanDrawWorldPose);
  EXPECT_TRUE(Kovan_Animation_GetSkinningState().m_bPaletteIsWorld);
  Kovan_Vector3 bone;
  ASSERT_TRUE(Kovan_Animation_GetPalettePosition(&bone, 0));
  // The pose's own (0, 1, 0) comes back without the instance's (3, 0, 7) added.
  Kovan_Test_ExpectNear(bone, {0, 1, 0});
  // The rig's two bones are 0 and 1, so index 2 is the first one refused.
  EXPECT_FALSE(Kovan_Animation_GetPalettePosition(&bone, 2));
}

TEST_F(Kovan_ModelSkinningTest, TheShadowDrawTakesEveryBoundSlotWithAFullInverse) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  instance.Play().Play(Hash("Lift"), kKovanPlayLoop, 0.0f, 0.0f);
  Submit(instance, kPosition, Kovan_Matrix33{}, kEveryView);
  Kovan_Matrix33 scaled = Kovan_Test_TurnX(0.3f);
  // Stretching the first column makes the matrix more than a rotation. Its transpose is then no
  // inverse: the product's first diagonal entry would be 4 and not 1.
  for (auto& row : scaled.m) row[0] *= 2.0f;
  Kovan_Animation_DrawInstanceForShadow(instance, nullptr, kPosition, scaled);
  EXPECT_EQ(Kovan_FakeLighting::Get().m_abShadowDrawParts, std::vector<bool>({false}));
  // Read after the shadow draw, so it holds the matrices of the stretched placement and not those
  // of the earlier submission.
  const Kovan_Animation_SkinningState& state = Kovan_Animation_GetSkinningState();
  const Kovan_Animation_Matrix44 product = state.m_xWorld.Multiply(state.m_xInverseWorld);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f) << r << c;
  }
}

}  // namespace
