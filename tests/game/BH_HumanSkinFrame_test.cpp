// An equipped human drawn as the program draws it, headless on the software device: the
// sample's human figure and look loaded from the level file, its skeleton fed to the
// animation registry, the human's equipment skin built from the sample's resource set
// "Sample.Human" (the hierarchy by the keys a human of no numbered type reads, the right
// hand found, the "Equipment" set put on), its pose evaluated at rest and the instance
// drawn through the model layer's skinned draw. The back buffer must equal the image
// computed from the figure's boxes alone: the stone texel wherever a pixel centre lies in
// a projected triangle of a box placed and turned as the human stands, the clear colour
// elsewhere.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/anim/Kovan_Animation_UvAnimations.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/fx/Kovan_DecalRender.h"
#include "engine/model/Kovan_ModelSkinning.h"
#include "engine/physics/loaders/Kovan_PhysicsChunkLoaders.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_ModelStore.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderChunks.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_Texture.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_SceneLifecycle.h"
#include "engine/render/lighting/Kovan_PC_MaterialShaders.h"
#include "engine/render_physics/Kovan_Env_ModuleSet.h"
#include "game/characters/BH_EquipmentSkin.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "platform/gfx/Kovan_GfxTexelCodec.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tests/render/level_render_fixture.h"
#include "tools/sample/Kovan_SampleContent.h"
#include "tools/sample/Kovan_SampleHuman.h"
#include "tools/sample/Kovan_SampleHumanTables.h"

namespace {

constexpr int32_t kWidth = 160, kHeight = 90;
constexpr uint32_t kClear = 0xFF203040;
constexpr uint32_t kActorCategory = 0x766161D2;
constexpr uint32_t kGuid = 101300;
constexpr int32_t kRightArm = 4;

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

class Soldier : public BH_EquipmentSkinOwner {
 public:
  uint32_t GetHumanType() const override { return 0; }
  bool IsAlive() const override { return true; }
  void ClearAimSetFlag() override {}
  void RequestMoveRebuild() override {}
  void SetRagdollBody(bool) override {}
  bool IsLocalPlayer() const override { return false; }
  uint32_t GetEntityType() const override { return 0x8033; }
  uint32_t GetResourceHash() const override { return H(kKovanSampleHumanSet); }
  bool IsOnLadder() const override { return m_bOnLadder; }
  void ApplyEquipment(const Kovan_PropertySet& equipment) override {
    m_uHelmet = equipment.GetHash(H("helmet"), 0);
  }
  uint32_t m_uHelmet = 0;
  bool m_bOnLadder = false;
};

float Edge(const float a[2], const float b[2], float x, float y) {
  return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
}

// A box's corners on the screen.
struct ScreenBox {
  float m_aafCorners[8][2];
};

class HumanSkinFrameTest : public LevelRenderFixture {
 protected:
  HumanSkinFrameTest() : LevelRenderFixture(kWidth, kHeight) {}

  void SetUp() override {
    Kovan_Animation_SetLoadLogQuiet(true);
    Kovan_Animation_GetRegistry().Clear();
    LevelRenderFixture::SetUp();
    m_bObjectsWereOn = Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchObjects];
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchObjects] = true;
  }
  void TearDown() override {
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchObjects] = m_bObjectsWereOn;
    Kovan_PropertyDatabase_Clear();
    LevelRenderFixture::TearDown();
    Kovan_Animation_GetRegistry().Clear();
    Kovan_Animation_SetLoadLogQuiet(false);
  }

  // The level file's look and models as the level loads them; the figure's skeleton and
  // the human's sets as the level's animation and property chunks give them.
  void LoadSample(const std::vector<Kovan_PropertyCategoryDesc>& more = {}) {
    for (const Kovan_SampleFile& file : Kovan_SampleContent_Build())
      if (file.m_sPath == "Envs\\Demo_SPS.pc") WriteFile("Envs/Demo_SPS.pc", file.m_xBytes);
    for (const Kovan_SampleFile& file : Kovan_SampleContent_BuildTextures())
      if (file.m_sPath == "Graphics\\Textures\\stone.dds")
        WriteFile("Graphics/Textures/stone.dds", file.m_xBytes);
    ASSERT_TRUE(Kovan_Resource_LoadFilePlain("Envs\\Demo_SPS.pc"));
    Kovan_Texture_LoadPending();
    Kovan_ChunkWriter skeleton;
    Kovan_SampleHuman_AddSkeleton(skeleton);
    for (bool answer : Kovan_Test_FeedChunks(skeleton)) ASSERT_TRUE(answer);
    std::vector<Kovan_PropertyCategoryDesc> categories;
    Kovan_SampleHuman_AddProperties(categories);
    Kovan_SampleHumanTables_AddProperties(categories);
    categories.insert(categories.end(), more.begin(), more.end());
    BH_Test_LoadProperties(categories);
  }

  // The sample with one more set of aim sets: each key ("Low:Posture", ...) naming its
  // animation.
  const Kovan_PropertySet& LoadAimSets(const std::vector<std::pair<const char*, uint32_t>>& keys) {
    Kovan_PropertySetDesc aims;
    aims.m_uSetHash = 0x51;
    for (const auto& [key, animation] : keys)
      aims.m_axEntries.push_back(Kovan_PropertyEntry_Make(H(key), Kovan_PropertyVariant::FromHash(animation)));
    Kovan_PropertyCategoryDesc category;
    category.m_uHash = 0x52;
    category.m_axSets = {aims};
    LoadSample({category});
    return *Kovan_PropertySet_Find(0x52, 0x51);
  }
  // The skin built on the sample's human; its model.
  static Kovan_Animation_HierarchyInstance* Build(BH_EquipmentSkin& skin) {
    skin.Build(*Kovan_PropertySet_Find(kActorCategory, H(kKovanSampleHumanSet)));
    return skin.GetInstance();
  }

  // The texel the figure's texture coordinate (0.25, 0.25) samples.
  static uint32_t StoneTexel() { return MaterialTexelAtQuarter(0x5A3E0001); }

  // A box of the figure turned and placed as the human stands, then through the frame's
  // view-projection.
  static ScreenBox Project(const Kovan_SampleHumanBox& box, const Kovan_Vector3& place,
                           const Kovan_Quaternion& facing) {
    const D3DXMATRIX& viewProjection = Kovan_PC_GetViewProjectionMatrix();
    ScreenBox out;
    const float* b = box.m_afBounds;
    for (int corner = 0; corner < 8; ++corner) {
      const Kovan_Vector3 local{b[(corner & 1) != 0 ? 1 : 0], b[(corner & 2) != 0 ? 3 : 2],
                                b[(corner & 4) != 0 ? 5 : 4]};
      const Kovan_Vector3 world = facing.RotateVector(local) + place;
      const float placed[4] = {world.x, world.y, world.z, 1.0f};
      float clip[4];
      for (int c = 0; c < 4; ++c)
        clip[c] = placed[0] * viewProjection.m[0][c] + placed[1] * viewProjection.m[1][c] +
                  placed[2] * viewProjection.m[2][c] + placed[3] * viewProjection.m[3][c];
      out.m_aafCorners[corner][0] = (clip[0] / clip[3] * 0.5f + 0.5f) * kWidth;
      out.m_aafCorners[corner][1] = (0.5f - clip[1] / clip[3] * 0.5f) * kHeight;
    }
    return out;
  }

  bool m_bObjectsWereOn = false;
};

bool Inside(const float a[2], const float b[2], const float c[2], float x, float y) {
  const float e0 = Edge(a, b, x, y), e1 = Edge(b, c, x, y), e2 = Edge(c, a, x, y);
  return (e0 > 0 && e1 > 0 && e2 > 0) || (e0 < 0 && e1 < 0 && e2 < 0);
}

bool Covered(const std::vector<ScreenBox>& boxes, float x, float y) {
  constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const ScreenBox& box : boxes) {
    for (const auto& face : kFaces) {
      const auto& p = box.m_aafCorners;
      if (Inside(p[face[0]], p[face[1]], p[face[2]], x, y) ||
          Inside(p[face[0]], p[face[2]], p[face[3]], x, y))
        return true;
    }
  }
  return false;
}

TEST_F(HumanSkinFrameTest, TheEquippedHumanDrawsItsFigureWhereItStands) {
  LoadSample();
  const Kovan_PropertySet* resource = Kovan_PropertySet_Find(kActorCategory, H(kKovanSampleHumanSet));
  ASSERT_NE(resource, nullptr);
  Soldier soldier;
  BH_EquipmentEffects none;
  BH_EquipmentSkin skin(kGuid, &soldier, &none);
  skin.Build(*resource);
  Kovan_Animation_HierarchyInstance* instance = skin.GetInstance();
  ASSERT_NE(instance, nullptr);
  ASSERT_NE(instance->GetHierarchy(0), nullptr);
  EXPECT_EQ(instance->GetHierarchy(0)->m_uNameHash, H(kKovanSampleHumanModel));
  EXPECT_EQ(instance->GetHierarchy(0)->GetBoneCount(), kKovanSampleHumanBones);
  EXPECT_EQ(skin.GetRightHandBone(), kRightArm);
  EXPECT_EQ(soldier.m_uHelmet, H("Sample.Helmet")) << "the resource's \"Equipment\" set was not put on";
  const uint32_t texel = StoneTexel();
  ASSERT_NE(texel & 0xFFFFFF, 0u);
  ASSERT_NE(texel & 0xFFFFFF, kClear & 0xFFFFFF);

  // Four ahead of the start camera, the feet 0.9 below its eye (y grows downwards), turned
  // a twelfth of a turn so that the boxes' sides show.
  const Kovan_Vector3 place{0.0f, 0.9f, 4.0f};
  Kovan_Quaternion turn;
  turn.SetAxisAngle(0.5235988f, {0.0f, 1.0f, 0.0f});
  const Kovan_Matrix33 facing = turn.ToMatrix33();
  // The pose as the frame updates prepare it (the first starts the idle, the second
  // evaluates it), whether or not a view of this fixture sees it.
  for (int frame = 0; frame < 2; ++frame)
    instance->Update(place, facing, 0.0f, kKovanUpdateEvaluateOnly | kKovanDrawEvenUnseen);

  Kovan_PC_BeginFrame();
  Kovan_PC_GetD3DDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
  Kovan_Animation_DrawInstance(*instance, place, facing, 1, kKovanDrawFlatAmbient, place, 2.0f, true);
  std::vector<ScreenBox> boxes;
  for (int32_t bone = 0; bone < kKovanSampleHumanBones; ++bone)
    boxes.push_back(Project(Kovan_SampleHuman_Box(bone), place, turn));
  Kovan_PC_EndFrame();

  const uint32_t covered =
      ExpectBackBufferShape([&](float x, float y) { return Covered(boxes, x, y); }, texel, kClear);
  EXPECT_GT(covered, 250u);  // the whole figure: about a fiftieth of the frame
  EXPECT_EQ(Kovan_Gfx_GetControl().missingRoutineDraws, 0u);
}

TEST_F(HumanSkinFrameTest, TheEyesAreTheFiguresEyesMarkerWhereTheHumanStands) {
  LoadSample();
  Soldier soldier;
  BH_EquipmentEffects none;
  BH_EquipmentSkin skin(kGuid, &soldier, &none);
  Kovan_Vector3 eyes;
  Kovan_Matrix33 rotation;
  EXPECT_FALSE(skin.GetEyesTransform(&eyes, &rotation)) << "no model yet";
  skin.Build(*Kovan_PropertySet_Find(kActorCategory, H(kKovanSampleHumanSet)));
  ASSERT_NE(skin.GetInstance(), nullptr);
  const Kovan_Vector3 place{3.0f, 0.0f, 2.0f};
  Kovan_Quaternion turn;
  turn.SetAxisAngle(1.5707964f, {0.0f, 1.0f, 0.0f});
  for (int frame = 0; frame < 2; ++frame)
    skin.GetInstance()->Update(place, turn.ToMatrix33(), 0.0f,
                               kKovanUpdateEvaluateOnly | kKovanDrawEvenUnseen);
  ASSERT_TRUE(skin.GetEyesTransform(&eyes, &rotation));
  // The marker sits 0.14 above the head's joint (1.5 up) and 0.11 before it.
  const Kovan_Vector3 expected = turn.RotateVector({0.0f, -1.64f, 0.11f}) + place;
  EXPECT_NEAR(eyes.x, expected.x, 1e-4f);
  EXPECT_NEAR(eyes.y, expected.y, 1e-4f);
  EXPECT_NEAR(eyes.z, expected.z, 1e-4f);
}

// Two aim sets whose postures are the figure's idle, the second with a second animation:
// both sides play under the aim node, and on a ladder the node stays empty.
TEST_F(HumanSkinFrameTest, AnAimSetPlaysItsSidesOnTheAimLayerUnlessTheHumanIsOnALadder) {
  const uint32_t stand = H(kKovanSampleHumanStand);
  const Kovan_PropertySet& set =
      LoadAimSets({{"Low:Posture", stand}, {"High:Posture", stand}, {"High:Secondary", stand}});
  const BH_CharacterAnimSet low(set, "Low"), high(set, "High");
  Soldier soldier;
  BH_EquipmentEffects none;
  BH_EquipmentSkin skin(kGuid, &soldier, &none);
  Kovan_Animation_HierarchyInstance* instance = Build(skin);
  ASSERT_NE(instance, nullptr);
  ASSERT_NE(instance->FindBlendNode(kBHSkinAimLayer), nullptr);
  BH_AimSetRequest request;
  request.m_apxSets[0] = &low;
  request.m_apxSets[1] = &high;
  request.m_fBlend = 0.25f;
  request.m_fFade = 0.3f;
  skin.SetAimSet(request);
  EXPECT_NE(instance->FindBlendNode(kBHSkinAimNode), nullptr);
  int32_t players = 0;
  for (uint32_t handle : {0x5ef4b37cu, 0x5ef4b37du, 0x5ef4b37eu, 0x5ef4b37fu})
    players += instance->FindPlayer(handle) != nullptr ? 1 : 0;
  EXPECT_EQ(players, 3) << "both postures and the second set's second animation";
  const Kovan_Animation_BlendNode* second = instance->FindBlendNode(0x241f7967);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second->GetPreviousTransition(), nullptr);
  EXPECT_FLOAT_EQ(second->GetPreviousTransition()->m_fWeight, 0.25f) << "the blend weighs the second side";
  skin.Update(0.0f);
  EXPECT_FLOAT_EQ(skin.GetAimLayerWeight(), 1.0f) << "the whole layer plays";
  skin.DisableAimLayer();
  skin.Update(0.0f);
  EXPECT_EQ(skin.GetAimLayerWeight(), 0.0f);
  skin.EnableAimLayer();
  EXPECT_EQ(skin.GetAimLayerWeight(), 1.0f);

  soldier.m_bOnLadder = true;
  request.m_apxSets[1] = nullptr;
  skin.SetAimSet(request);
  EXPECT_EQ(skin.GetAimSet(1), nullptr);
  EXPECT_NE(instance->FindBlendNode(kBHSkinAimNode), nullptr) << "the aim node, empty";
  for (uint32_t handle : {0x5ef4b37cu, 0x5ef4b37du, 0x5ef4b37eu, 0x5ef4b37fu})
    EXPECT_EQ(instance->FindPlayer(handle), nullptr) << std::hex << handle;
}

// An animation the registry lacks would play the bind pose over the weapon's aim: a side
// whose posture is missing starts only what it has.
TEST_F(HumanSkinFrameTest, AnAimSetsAnimationsTheRegistryLacksStartNoPlayers) {
  const uint32_t stand = H(kKovanSampleHumanStand), missing = H("Sample.NoSuchAnimation");
  const BH_CharacterAnimSet low(LoadAimSets({{"Low:Posture", missing},
                                             {"Low:Secondary", stand},
                                             {"High:Posture", stand},
                                             {"High:Secondary", missing}}),
                                "Low");
  const BH_CharacterAnimSet high(*Kovan_PropertySet_Find(0x52, 0x51), "High");
  Soldier soldier;
  BH_EquipmentEffects none;
  BH_EquipmentSkin skin(kGuid, &soldier, &none);
  Kovan_Animation_HierarchyInstance* instance = Build(skin);
  ASSERT_NE(instance, nullptr);
  BH_AimSetRequest request;
  request.m_apxSets[0] = &low;
  request.m_apxSets[1] = &high;
  skin.SetAimSet(request);
  EXPECT_EQ(instance->FindPlayer(kBHSkinAimSidePlayers[0][0]), nullptr) << "side 0's missing posture";
  EXPECT_NE(instance->FindPlayer(kBHSkinAimSidePlayers[0][1]), nullptr) << "side 0's second";
  EXPECT_NE(instance->FindPlayer(kBHSkinAimSidePlayers[1][0]), nullptr) << "side 1's posture";
  EXPECT_EQ(instance->FindPlayer(kBHSkinAimSidePlayers[1][1]), nullptr) << "side 1's missing second";
}

// The rifle's locomotion stances name their postures in its stance set; each plays on the
// aim layer with its root motion taken, so the pose carries the figure forward (+z) at
// the gait's pace: what a soldier's body walks by.
TEST_F(HumanSkinFrameTest, TheRiflesLocomotionStancesCarryTheFigureForwardAtTheirGaitsPace) {
  LoadSample();
  const Kovan_PropertySet* stances = Kovan_PropertySet_Find(0x4e65e1c1, H("Sample.Rifle.Stances"));
  ASSERT_NE(stances, nullptr);
  const struct {
    const char* stance;
    float pace;
  } kCases[] = {{"Move.Slow", kKovanSampleGaits[0].m_fSpeed},
                {"Move.Medium", kKovanSampleGaits[1].m_fSpeed},
                {"Move.Fast", kKovanSampleGaits[2].m_fSpeed},
                {"Crouch.Move", kKovanSampleGaits[3].m_fSpeed},
                {"Idle", 0.0f}};
  for (const auto& c : kCases) {
    const BH_CharacterAnimSet set(*stances, c.stance);
    Soldier soldier;
    BH_EquipmentEffects none;
    BH_EquipmentSkin skin(kGuid, &soldier, &none);
    Kovan_Animation_HierarchyInstance* instance = Build(skin);
    ASSERT_NE(instance, nullptr);
    BH_AimSetRequest request;
    request.m_apxSets[0] = &set;
    skin.SetAimSet(request);
    for (int frame = 0; frame < 3; ++frame) {
      skin.Update(1.0f / 30.0f);
      instance->Update({}, Kovan_Matrix33::Identity(), 1.0f / 30.0f, kKovanUpdateEvaluateOnly | kKovanDrawEvenUnseen);
    }
    instance->UpdatePartBounds();
    Kovan_Vector3 velocity;
    const bool moves = instance->Root().GetRootLinearMotion(&velocity);
    if (c.pace == 0.0f) {
      EXPECT_TRUE(!moves || velocity.LengthSquared() == 0.0f) << c.stance;
      continue;
    }
    ASSERT_TRUE(moves) << c.stance;
    EXPECT_NEAR(velocity.z, c.pace, 1e-3f) << c.stance;
    EXPECT_NEAR(velocity.x, 0.0f, 1e-4f) << c.stance;
    EXPECT_NEAR(velocity.y, 0.0f, 1e-4f) << c.stance;
  }
}

}  // namespace
