// The sample's character drawn as the program draws it, headless on the software device,
// half-way through a move: the level file loaded as the level loads it (its look, and its
// entities with the character 100001, whose level record binds the sample's resource set
// "Sample.Character" naming the skinned two-bone model with its parts), and the held-animation move
// playing the model's swing started by message 161 as the level's start event sends it.
// After half of the one-second swing the second bone stands at the middle key, turned an
// eighth of a turn about z; the client's skin instance drawn through the model layer's
// skinned draw, seen from four before the character, must equal the image computed from
// that pose alone: the stone texel wherever a pixel centre lies in a triangle of either
// quad (the second quad turned by the bone's rotation), the clear colour elsewhere. Once
// the arm is severed the frame shows the first quad and the arm's stump only.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/model/Kovan_ModelSkinning.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_Texture.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_Character.h"
#include "game/characters/BH_CharacterClient.h"
#include "game/characters/BH_CharacterSkin.h"
#include "game/characters/moves/BH_GeneralMoves.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_MoveMessageLink.h"
#include "game/flow/BH_BodySections.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tests/game/BH_MoveTestSupport.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tests/render/level_render_fixture.h"
#include "tools/render/Kovan_RenderSample.h"
#include "tools/sample/Kovan_SampleCharacter.h"
#include "tools/sample/Kovan_SampleContent.h"

namespace {

constexpr int32_t kWidth = 160, kHeight = 90;
constexpr uint32_t kClear = 0xFF203040;
// The sample level's character.
constexpr uint32_t kGuid = 100001;
constexpr uint16_t kCharacterKind = 0x8032;

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

uint32_t CurrentMove(const BH_CharacterClient* client) {
  const Kovan_Move* move = client->GetMoves()->GetController().GetCurrentMove();
  return move != nullptr ? move->GetNameHash() : 0;
}

// The model's two quads as the sample's look writes them: bone 0's, then bone 1's.
constexpr float kQuads[2][4][3] = {{{-1.6f, -0.8f, 0}, {-0.2f, -0.8f, 0}, {-0.2f, 0.8f, 0}, {-1.6f, 0.8f, 0}},
                                   {{0.2f, -0.6f, 0}, {1.4f, -0.6f, 0}, {1.4f, 0.7f, 0}, {0.2f, 0.7f, 0}}};

// The arm's stump (region 6's, on bone 0), shown once the arm is severed.
constexpr float kStump[4][3] = {{-0.2f, -0.3f, 0}, {0.1f, -0.3f, 0}, {0.1f, 0.3f, 0}, {-0.2f, 0.3f, 0}};

// The renderer started as the program starts it for a level, beside the entity world.
class LevelRenderer : public LevelRenderFixture {
 public:
  LevelRenderer() : LevelRenderFixture(kWidth, kHeight) {}
  void Start() { SetUp(); }
  void Stop() { TearDown(); }
  using LevelRenderFixture::ExpectBackBufferShape;
  using LevelRenderFixture::MaterialTexelAtQuarter;
  using RenderChunkFixture::WriteFile;
  void TestBody() override {}
};

float Edge(const float a[2], const float b[2], float x, float y) {
  return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
}

bool InTriangle(const float a[2], const float b[2], const float c[2], float x, float y) {
  const float e0 = Edge(a, b, x, y), e1 = Edge(b, c, x, y), e2 = Edge(c, a, x, y);
  return (e0 > 0 && e1 > 0 && e2 > 0) || (e0 < 0 && e1 < 0 && e2 < 0);
}

// A world point through the frame's view-projection to the screen.
void ToScreen(const Kovan_Vector3& world, float out[2]) {
  const D3DXMATRIX& viewProjection = Kovan_PC_GetViewProjectionMatrix();
  const float placed[4] = {world.x, world.y, world.z, 1.0f};
  float clip[4];
  for (int c = 0; c < 4; ++c)
    clip[c] = placed[0] * viewProjection.m[0][c] + placed[1] * viewProjection.m[1][c] +
              placed[2] * viewProjection.m[2][c] + placed[3] * viewProjection.m[3][c];
  out[0] = (clip[0] / clip[3] * 0.5f + 0.5f) * kWidth;
  out[1] = (0.5f - clip[1] / clip[3] * 0.5f) * kHeight;
}

class CharacterFrameTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    BH_MoveMessageLink_Install();
    // The model's parts start shown and its stumps hidden, as the game's hooks make them.
    m_pxPreviousGameLink = Kovan_Animation_GetGameLink();
    Kovan_Animation_SetGameLink(&m_xSectionDefaults);
    Kovan_Animation_SetLoadLogQuiet(true);
    Kovan_Animation_GetRegistry().Clear();
    m_pxRenderer = std::make_unique<LevelRenderer>();
    m_pxRenderer->Start();
    m_bObjectsWereOn = Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchObjects];
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchObjects] = true;
  }
  void TearDown() override {
    Kovan_Entity_DestroyAll();
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchObjects] = m_bObjectsWereOn;
    m_pxRenderer->Stop();
    Kovan_Animation_GetRegistry().Clear();
    Kovan_Animation_SetLoadLogQuiet(false);
    BH_MoveMessageLink_Remove();
    Kovan_Animation_SetGameLink(m_pxPreviousGameLink);
    BH_ObjectsTest::TearDown();
  }

  // The level file as the level loads it, its look and its entities (the character among
  // them), after the two-bone skeleton, the swing and the character's resource set that
  // the level's animation chunks and the common file give.
  BH_CharacterClient* LoadSample() {
    Kovan_ChunkWriter animation;
    Kovan_ToolSkeleton skeleton;
    skeleton.m_sName = kKovanSampleTwoBonesModel;
    skeleton.m_aiParents = {-1, 0};
    skeleton.m_axBindPose = {Kovan_Transform{}, Kovan_Transform{}};
    Kovan_AnimWriter_AddHskn(animation, skeleton);
    Kovan_SampleCharacter_AddChunks(animation);
    for (bool answer : Kovan_Test_FeedChunks(animation)) EXPECT_TRUE(answer);
    BH_Test_LoadProperties({Kovan_SampleCharacter_Properties()});
    for (const Kovan_SampleFile& file : Kovan_SampleContent_Build())
      if (file.m_sPath == "Envs\\Demo_SPS.pc") m_pxRenderer->WriteFile("Envs/Demo_SPS.pc", file.m_xBytes);
    for (const Kovan_SampleFile& file : Kovan_SampleContent_BuildTextures())
      if (file.m_sPath == "Graphics\\Textures\\stone.dds")
        m_pxRenderer->WriteFile("Graphics/Textures/stone.dds", file.m_xBytes);
    testing::internal::CaptureStdout();
    const bool loaded = Kovan_Resource_LoadFilePlain("Envs\\Demo_SPS.pc");
    Kovan_Texture_LoadPending();
    Kovan_Entity_PostLoadAll();
    Frames(2);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(loaded);
    return BH_ClientCharacter_Find(kGuid);
  }

  std::unique_ptr<LevelRenderer> m_pxRenderer;
  bool m_bObjectsWereOn = false;
  const Kovan_Anim_GameLink m_xSectionDefaults{BH_BodySection_CopyDefaultVisibility};
  const Kovan_Anim_GameLink* m_pxPreviousGameLink = nullptr;
};

TEST_F(CharacterFrameTest, HalfWayThroughTheHeldSwingTheSecondBoneIsTurnedAnEighthAndASeveredArmLeavesItsStump) {
  BH_CharacterClient* client = LoadSample();
  ASSERT_NE(client, nullptr);
  // The camera four before the character, looking at its front.
  Kovan_Matrix33 facing;
  client->GetLatestOrientationMatrix(&facing);
  const Kovan_Vector3 place = client->GetLatestPosition();
  const Kovan_Vector3 eye = place - facing.GetColumn(2) * 4.0f;
  const float eyeAt[3] = {eye.x, eye.y, eye.z};
  float rows[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) rows[r][c] = facing.m[r][c];
  Kovan_RenderCamera_SetPosition(eyeAt);
  Kovan_RenderCamera_SetOrientation(rows);
  Kovan_Animation_HierarchyInstance* instance = client->GetAnimatedInstance();
  ASSERT_NE(instance, nullptr) << "the skin is built from the sample's resource set";
  ASSERT_EQ(instance->GetHierarchy()->m_uNameHash, H(kKovanSampleCharacterModel));
  const uint32_t texel = LevelRenderer::MaterialTexelAtQuarter(kKovanSampleStoneMaterial);
  ASSERT_NE(texel & 0xFFFFFF, 0u);
  ASSERT_NE(texel & 0xFFFFFF, kClear & 0xFFFFFF);

  ASSERT_TRUE(Send(kKovanMsgStartMove, kGuid, kGuid, kCharacterKind,
                   BH_Test_HeldAnimationStart(H(kKovanSampleCharacterSwing))));
  ASSERT_EQ(CurrentMove(client), kBHMovePlayAnimationHeld);
  // Half of the one-second swing in frames of 0.02 s: the middle key, where the second
  // bone stands a quarter turn's half about z.
  Frames(25);
  ASSERT_EQ(CurrentMove(client), kBHMovePlayAnimationHeld) << "the move still plays its swing";

  // The second bone's pose: the swing's middle key (within its packed tracks' precision).
  Kovan_Vector3 offset;
  Kovan_Matrix33 pose;
  ASSERT_TRUE(instance->GetBoneTransform(1, &offset, &pose, false));
  Kovan_Quaternion eighth;
  eighth.SetAxisAngle(0.7853982f, {0.0f, 0.0f, 1.0f});
  const Kovan_Matrix33 expected = eighth.ToMatrix33();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) ASSERT_NEAR(pose.m[r][c], expected.m[r][c], 2e-3f) << r << "," << c;
  EXPECT_NEAR(offset.Length(), 0.0f, 1e-5f);

  Kovan_PC_BeginFrame();
  Kovan_PC_GetD3DDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
  Kovan_Animation_DrawInstance(*instance, place, facing, 1, kKovanDrawFlatAmbient, place, 2.0f, true);
  float corners[2][4][2];
  for (int quad = 0; quad < 2; ++quad)
    for (int corner = 0; corner < 4; ++corner) {
      const float* c = kQuads[quad][corner];
      const Kovan_Vector3 local{c[0], c[1], c[2]};
      ToScreen(facing.MultiplyVector(quad == 1 ? pose.MultiplyVector(local) + offset : local) + place,
               corners[quad][corner]);
    }
  Kovan_PC_EndFrame();

  const uint32_t covered = m_pxRenderer->ExpectBackBufferShape(
      [&](float x, float y) {
        for (const auto& q : corners)
          if (InTriangle(q[0], q[1], q[2], x, y) || InTriangle(q[0], q[2], q[3], x, y)) return true;
        return false;
      },
      texel, kClear);
  EXPECT_GT(covered, 500u);
  EXPECT_EQ(Kovan_Gfx_GetControl().missingRoutineDraws, 0u);

  // The arm severed: the frame shows the body and the stump at the shoulder, no arm.
  BH_DamageEvent severing;
  severing.m_fAmount = 5.0f;
  severing.m_afOutputs[0] = BH_Character_MaskToOutput(1u << 6);
  client->OnHit(severing);
  Kovan_PC_BeginFrame();
  Kovan_PC_GetD3DDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
  Kovan_Animation_DrawInstance(*instance, place, facing, 1, kKovanDrawFlatAmbient, place, 2.0f, true);
  float stump[4][2];
  for (int corner = 0; corner < 4; ++corner)
    ToScreen(facing.MultiplyVector({kStump[corner][0], kStump[corner][1], kStump[corner][2]}) + place, stump[corner]);
  Kovan_PC_EndFrame();
  const uint32_t severed = m_pxRenderer->ExpectBackBufferShape(
      [&](float x, float y) {
        for (const auto* q : {corners[0], stump})
          if (InTriangle(q[0], q[1], q[2], x, y) || InTriangle(q[0], q[2], q[3], x, y)) return true;
        return false;
      },
      texel, kClear);
  EXPECT_LT(severed, covered) << "the arm is gone";
}

}  // namespace
