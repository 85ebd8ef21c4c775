// The sample level as the program shows it in "Playing", on the software device: the
// program's own start-up and shutdown (Kovan_App_Main with the standard lists), the
// level file loaded as the level loader loads it, its session started (the camera at
// the level's start point) and every frame the world update and the world render. The
// first frames must show the level, not black, and equal the reviewed reference image
// tests/gameworld/images/sample_level.png: the rooms lit by the level's probe samples
// and fogged, with the two-bone figure in front of the back wall. On a mismatch the frame seen and the
// difference are written as PNG files into the test's temporary folder. The free
// camera's forward key moves the view.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/Kovan_Mixer.h"
#include "engine/render/Kovan_GraphicsOptions.h"
#include "engine/render/Kovan_GraphicsSettings.h"
#include "engine/render/lighting/Kovan_Shadows.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/frontend/BH_PlayerHudOverlay.h"
#include "game/hud/BH_HudRadar.h"
#include "game/hud/BH_PlayerRadar.h"
#include "game/options/BH_Video.h"
#include "game/persistence/BH_Profile.h"
#include "game/player/BH_PlayerController.h"
#include "game/player/BH_PlayerControllerHuman.h"
#include "tools/cutscene/Kovan_CutsceneSamples.h"
#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_UvAnimations.h"
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneCamera.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/fx/Kovan_Botanical.h"
#include "engine/fx/Kovan_BotanicalRender.h"
#include "engine/fx/Kovan_CollisionFX_System.h"
#include "engine/fx/Kovan_DebugCamera.h"
#include "engine/fx/Kovan_FXCompositeClient.h"
#include "engine/fx/Kovan_FXCompositeEntity.h"
#include "engine/fx/Kovan_FXComposite_Model.h"
#include "engine/fx/Kovan_FXComposite_Registry.h"
#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/fx/Kovan_PFX_Emitter.h"
#include "engine/fx/Kovan_PFX_Templates.h"
#include "engine/fx/Kovan_SpecialFX.h"
#include "engine/world/types/Kovan_EffectEmitterEntity.h"
#include "engine/model/Kovan_ModelCompositeAttachments.h"
#include "engine/model/Kovan_ModelSkinning.h"
#include "engine/fx/Kovan_ScreenFade.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/fx/Kovan_PlacedCoronas.h"
#include "engine/render/Kovan_Font.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/program/Kovan_App.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/fx/Kovan_PFX_Render.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/deferred/Kovan_Deferred.h"
#include "engine/render/deferred/Kovan_PhotonDraw.h"
#include "engine/render/deferred/Kovan_PhotonPass.h"
#include "engine/render/deferred/Kovan_ShadowMaps.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "engine/render/lighting/Kovan_PC_EnvBatches.h"
#include "engine/render/lighting/Kovan_PC_EnvWater.h"
#include "engine/render/lighting/Kovan_PC_EnvironmentGeometry.h"
#include "engine/render/lighting/Kovan_PC_FlatEnvironment.h"
#include "engine/render/lighting/Kovan_PC_HDR.h"
#include "engine/render/lighting/Kovan_PC_MaterialResponse.h"
#include "engine/render/lighting/Kovan_PC_NamedMeshStore.h"
#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world/entity/Kovan_SlicedUpdateList.h"
#include "engine/world/volume/Kovan_BoxVolume.h"
#include "engine/world_types/Kovan_ModelClientEntity.h"
#include "engine/world_types/Kovan_PathMover.h"
#include "engine/world/entity/Kovan_TransformHistory.h"
#include "engine/world/types/Kovan_PathEntity.h"
#include "game/objects/BH_PathMover.h"
#include "tools/sample/Kovan_SampleNav.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_AICeaseFire.h"
#include "game/ai/BH_ClientRootMotion.h"
#include "game/ai/BH_CoverFighterGamePort.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_HumanItems.h"
#include "game/items/BH_ThrownExplosive.h"
#include "game/items/BH_Weapon.h"
#include "game/items/BH_WeaponVisual.h"
#include "game/player/BH_CharacterCamera.h"
#include "game/objects/BH_AttackRecords.h"
#include "game/characters/BH_Human.h"
#include "game/objects/BH_ObjectivePoint.h"
#include "game/objects/BH_Pickup.h"
#include "game/objects/BH_PlayerSight.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/fx/Kovan_BotanicalAffectors.h"
#include "engine/world_types/Kovan_FoliageInputEntities.h"
#include "engine/world_types/Kovan_LightEntity.h"
#include "engine/world_types/Kovan_ProjectorEntity.h"
#include "engine/world_types/Kovan_ShardEffect.h"
#include "game/flow/BH_EngineHooks.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_SampleLoader.h"
#include "game/flow/BH_SessionPlayer.h"
#include "game/objects/BH_FxSurfaceImpact.h"
#include "game/objects/BH_DamageRecords.h"
#include "game/objects/BH_DestructibleObject.h"
#include "game/objects/BH_Explosion.h"
#include "game/objects/BH_GameChunks.h"
#include "game/items/BH_Torch.h"
#include "game/objects/BH_ThrownObject.h"
#include "game/objects/BH_ThrownObjectTemplate.h"
#include "game/world/BH_EngineWorldServices.h"
#include "game/world/BH_AreaChange.h"
#include "game/world/BH_World.h"
#include "game/objects/BH_WorldEnvironment.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "platform/gfx/Kovan_GfxHalf.h"
#include "platform/process/Kovan_ProcessEnvironment.h"
#include "platform/window/Kovan_WindowConstants.h"
#include "tests/physics/collision/Kovan_CollisionTestSupport.h"
#include "tests/render/screen_compare.h"
#include "tests/support/Kovan_FakeClock.h"
#include "tests/support/Kovan_PngImage.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"
#include "tools/fx/Kovan_BotanicalSample.h"
#include "tools/fx/Kovan_FXCompositeChunkWriter.h"
#include "tools/fx/Kovan_SFXSample.h"
#include "tools/render/Kovan_RenderSample.h"
#include "tools/sample/Kovan_SampleCombat.h"
#include "tools/fx/Kovan_EnvironmentSample.h"
#include "game/objects/BH_PenetrableGlass.h"
#include "tools/sample/Kovan_SampleContent.h"
#include "tools/sample/Kovan_SampleFsfx.h"
#include "tools/sample/Kovan_SampleHuman.h"
#include "tools/sample/Kovan_SampleHumanTables.h"
#include "tools/sample/Kovan_SampleItems.h"
#include "tools/fx/Kovan_EnvironmentChunkWriter.h"
#include "tools/sample/Kovan_SampleLevel.h"
#include "tools/sample/Kovan_SamplePlacedEffects.h"
#include "zell/nav/Zell_RouteNodeTable.h"
#if KOVAN_GFX_GL
#include "platform/gfx/Kovan_GfxDrawBackend.h"
#include "tests/gfx_gl/gl_test_context.h"
#endif

namespace {

namespace fs = std::filesystem;

constexpr int32_t kForwardKey = 119;  // 'w' in the free camera's bindings
constexpr uint32_t kFrameMilliseconds = 33;
constexpr float kEntryFadeSeconds = 5.0f;
constexpr uint32_t kLevelRandomSeed = 2718;
constexpr int32_t kFrames = 4;
// The level's client objects are made from the records their server objects send once
// they update; the second frame is the first to show them.
constexpr size_t kFirstFigureFrame = 1;
const std::string kReference = std::string(KOVAN_GAMEWORLD_IMAGES) + "/sample_level.png";

// What the program's frames saw; the forward key is held from frame `pressFrom` on, and
// `beforeRender` (when set) runs between each frame's update and its drawing.
struct LevelRun {
  static inline std::vector<Kovan_ScreenImage> frames;
  static inline int32_t frameCount = 0;
  static inline int32_t pressFrom = -1;
  static inline void (*beforeRender)() = nullptr;
  // Runs after each frame's world render, before the back buffer is read.
  static inline void (*afterRender)() = nullptr;
  // The common file's property sets too (the characters' resources), as the program
  // loads them before the level.
  static inline bool withCommon = false;
  // The game's explosion templates read from the common file's sets, as the program's boot
  // reads them once it has loaded that file (so the sample's strike blasts).
  static inline bool withExplosions = false;
  // Whether the level is entered behind "Playing"'s fade from opaque black.
  static inline bool entryFade = false;
  // Whether the game's init links the world to the session (the local player among it),
  // so that the local player takes its character.
  static inline bool withPlayer = false;
  // The frame read after the frame's end, once the 2D quads (the fade's) are flushed.
  static inline bool readAfterFrameEnd = false;
  // The sample's burst, which warms up and throws sparks in the start point's view, left
  // without parameters (so without a tree), for views that must hold still.
  static inline bool withoutBurst = false;
  // The exposure held at the hall's luminance (dynamic exposure off), for cases that compare
  // frames where one thing changed: the tone map's adaptation to the whole frame's luminance
  // would otherwise move every pixel by a level or two.
  static inline bool heldExposure = false;
  static constexpr float kHeldLuminance = 0.27f;
  // The game's generator's seed before the level loads (0: the level's own fixed seed), for
  // a test whose particles must come another way.
  static inline uint32_t seed = 0;
  // Frames before this one only update, for a case that watches the simulation alone or
  // looks at a late frame: drawing is most of a frame's cost in this build, and such a
  // frame keeps an empty image.
  static constexpr int32_t kNeverDrawn = 1 << 30;
  static inline int32_t drawFrom = 0;

  // As "Loading" and "Initialise game" do: the single-player session, the level, the
  // game's session start.
  static void Init() {
    // The engine seeds its generator from the process at start-up; the level's draws
    // (the population's spawn points, the particles) must be the same in every run.
    Kovan_Random_Global().Seed(seed != 0 ? seed : kLevelRandomSeed);
    BH_Session_StartNetwork();
    for (const BH_SampleFile& file : BH_SampleLoader_GetFiles()) {
      const std::string path = file.m_pcPath;
      if (path == "Envs\\Demo_SPS.pc" || (withCommon && path == "Misc\\Common.kvr")) {
        EXPECT_TRUE(BH_SampleLoader_LoadFile(file).m_bLoaded);
      }
    }
    if (withExplosions) BH_Explosion_LoadTemplates();
    if (withPlayer) BH_GameFlow_LinkWorld();
    BH_Game_StartSession(false);
    // As "Playing" does when it is entered: the level's lighting set into the views, through
    // the game's services (which a case may not have installed), then the case's own again.
    BH_WorldServices* installed = &BH_WorldServices_Get();
    BH_WorldServices_Install(&BH_EngineWorldServices_Get());
    BH_Lighting_ApplyLevelDefaults();
    BH_WorldServices_Install(installed);
    if (auto* burst = dynamic_cast<Kovan_FXCompositeEntity*>(Kovan_Entity_FindServer(kKovanSampleCompositeGuid));
        burst != nullptr && withoutBurst)
      burst->ChangeParameters(Kovan_FxParamList{});
    if (entryFade) Kovan_ScreenFade_Start(kKovanFadeFromColour, kEntryFadeSeconds, 0xFF000000u);
  }
  // As leaving the level does, before the program tears the entities down.
  static void Leave() {
    BH_Game_CloseSession(false);
    if (withPlayer) BH_GameFlow_UnlinkWorld();
    BH_Session_DropNetwork();
  }
  static void HoldExposure() {
    Kovan_RenderToneMapping& block = Kovan_RenderCamera_GetCurrent()->m_xToneMapping;
    block.m_afCurve[10] = kHeldLuminance;
    std::fill(std::begin(block.m_auSwitches), std::end(block.m_auSwitches), uint8_t{0});
    std::fill(std::begin(block.m_auFiller), std::end(block.m_auFiller), uint8_t{0});
  }
  // One frame of the game's frame, its clock stepped by a fixed time.
  static bool Frame() {
    Kovan_FakeClock::Advance(kFrameMilliseconds);
    if (static_cast<int32_t>(frames.size()) == pressFrom) Kovan_Input_PressKey(kForwardKey);
    Kovan_Input_BeginFrame();
    BH_World_Update();
    if (beforeRender != nullptr) beforeRender();
    if (heldExposure) HoldExposure();
    if (static_cast<int32_t>(frames.size()) < drawFrom) {
      frames.emplace_back();
    } else {
      Kovan_Render_BeginFrame();
      BH_World_Render();
      if (afterRender != nullptr) afterRender();
      if (!readAfterFrameEnd) frames.push_back(ReadBackBuffer());
      Kovan_Render_EndFrame();
      if (readAfterFrameEnd) frames.push_back(ReadBackBuffer());
    }
    if (static_cast<int32_t>(frames.size()) < frameCount) return true;
    Leave();
    return false;
  }
};

// One folder of sample content for the suite, the content root of every case.
class LevelFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/bh_level_frame_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    s_xContent = pattern;
    std::string error;
    s_bContentWritten = Kovan_SampleContent_Write(s_xContent.string(), &error);
  }
  static void TearDownTestSuite() { fs::remove_all(s_xContent); }

  void SetUp() override {
    ASSERT_TRUE(s_bContentWritten);
    m_sWorkingDirectory = Kovan_Process_GetCurrentDirectory();
    ASSERT_TRUE(Kovan_Process_SetCurrentDirectory(s_xContent.c_str()));
    Kovan_Platform_SetCurrentDirectory(s_xContent.c_str());
    LevelRun::frames.clear();
    LevelRun::pressFrom = -1;
    LevelRun::withoutBurst = false;
    LevelRun::heldExposure = false;
    LevelRun::seed = 0;
    LevelRun::beforeRender = nullptr;
    LevelRun::afterRender = nullptr;
    LevelRun::withCommon = false;
    LevelRun::withExplosions = false;
    LevelRun::entryFade = false;
    LevelRun::withPlayer = false;
    LevelRun::readAfterFrameEnd = false;
    LevelRun::drawFrom = 0;
    LevelRun::frameCount = kFrames;
    Kovan_DebugCamera_SetPitchInverted(false);
    Kovan_FakeClock::Install();
    BH_Game_InstallEngineHooks();
    Kovan_App_GameLink link;
    link.init = LevelRun::Init;
    link.frame = LevelRun::Frame;
    Kovan_App_SetGameLink(link);
  }
  void TearDown() override {
    BH_Explosion_Release();
    Kovan_SpecialFX_SetObserver(nullptr);
    Kovan_ScreenFade_Stop();
    Kovan_Input_ClearKeys();
    Kovan_App_SetGameLink(Kovan_App_GameLink{});
    BH_Game_RemoveEngineHooks();
    Kovan_FakeClock::Remove();
    Kovan_Platform_SetCurrentDirectory(nullptr);
    Kovan_Process_SetCurrentDirectory(m_sWorkingDirectory.c_str());
  }
  static void Run() { ASSERT_EQ(Kovan_App_Main(nullptr, nullptr, "-usecwd -subwindow -mute", win::SW_SHOWNORMAL), 0); }
  // The program run twice, `hidden` false and then true for the run's look to read, and the
  // last frame of each: shown[0] without hiding, shown[1] with; the exposure held, so that
  // only what the look hides tells them apart.
  static void RunShownAndHidden(bool& hidden, Kovan_ScreenImage (&shown)[2]) {
    LevelRun::heldExposure = true;
    for (bool hide : {false, true}) {
      hidden = hide;
      LevelRun::frames.clear();
      Run();
      ASSERT_EQ(LevelRun::frames.size(), static_cast<size_t>(LevelRun::frameCount));
      shown[hide ? 1 : 0] = LevelRun::frames.back();
    }
  }

  static inline fs::path s_xContent;
  static inline bool s_bContentWritten = false;
  std::string m_sWorkingDirectory;
};

uint32_t LitPixels(const Kovan_ScreenImage& image) {
  uint32_t lit = 0;
  for (uint32_t pixel : image.m_auPixels) lit += pixel != 0 ? 1 : 0;
  return lit;
}

// The frame's luminance as a lit interior shows it: its mean, and the share of its pixels
// brighter than 0.8 (the highlights that give it contrast).
struct FrameHistogram {
  double mean = 0.0;
  double bright = 0.0;
};

FrameHistogram HistogramOf(const Kovan_ScreenImage& image) {
  FrameHistogram histogram;
  if (image.m_auPixels.empty()) return histogram;
  uint32_t bright = 0;
  for (uint32_t pixel : image.m_auPixels) {
    const double luminance = (0.2125 * ((pixel >> 16) & 0xFF) + 0.7154 * ((pixel >> 8) & 0xFF) +
                              0.0721 * (pixel & 0xFF)) / 255.0;
    histogram.mean += luminance;
    bright += luminance > 0.8 ? 1 : 0;
  }
  histogram.mean /= static_cast<double>(image.m_auPixels.size());
  histogram.bright = static_cast<double>(bright) / static_cast<double>(image.m_auPixels.size());
  return histogram;
}

// A frame against the reviewed image images/<name>.png, within one level a channel; a
// frame that differs, or has no image yet, is written to the test's temporary folder (with
// the difference) for review.
::testing::AssertionResult AsReviewed(const Kovan_ScreenImage& frame, const std::string& name) {
  const std::string reference = std::string(KOVAN_GAMEWORLD_IMAGES) + "/" + name + ".png";
  const std::string base = ::testing::TempDir() + name;
  Kovan_ScreenImage reviewed;
  if (!Kovan_PngImage_Read(reference, &reviewed)) {
    Kovan_PngImage_Write(frame, base + "_actual.png");
    return ::testing::AssertionFailure() << "no reference image " << reference << "; the frame seen is " << base
                                         << "_actual.png";
  }
  Kovan_ScreenImage difference;
  const uint32_t mismatches = Kovan_ScreenImage_Compare(reviewed, frame, 1, &difference);
  if (mismatches == 0) return ::testing::AssertionSuccess();
  Kovan_PngImage_Write(frame, base + "_actual.png");
  Kovan_PngImage_Write(difference, base + "_difference.png");
  return ::testing::AssertionFailure() << mismatches << " pixels differ from " << reference << "; see " << base
                                       << "_{actual,difference}.png";
}

TEST_F(LevelFrameTest, TheFirstFramesShowTheLevelAndItsFigureAsReviewed) {
  LevelRun::withoutBurst = true;
  LevelRun::withCommon = true;  // its surface sets make the hall's pool water
  Run();
  ASSERT_EQ(LevelRun::frames.size(), static_cast<size_t>(kFrames));
  const Kovan_ScreenImage& first = LevelRun::frames.front();
  EXPECT_GT(LitPixels(first), first.m_auPixels.size() / 2) << "the level's first frame is mostly black";
  // The level's lighting set reached the view's tone curve, which maps the hall as a lit
  // interior: middle greys on the whole, its lit walls near white.
  EXPECT_FLOAT_EQ(Kovan_RenderCamera_GetCurrent()->m_xToneMapping.m_afCurve[4], kKovanSampleToneCurve.m_fKey);
  EXPECT_FLOAT_EQ(Kovan_RenderCamera_GetCurrent()->m_xToneMapping.m_afCurve[8], kKovanSampleToneCurve.m_fWhitePoint);
  const FrameHistogram histogram = HistogramOf(LevelRun::frames.back());
  EXPECT_GE(histogram.mean, 0.25) << "the hall is too dark";
  EXPECT_LE(histogram.mean, 0.6) << "the hall is washed out";
  EXPECT_GE(histogram.bright, 0.05) << "the hall has no highlights";
  // Every level batch found its material pair's shader: those of the walls' and floor's
  // albedo and of the lamp panel's albedo and glow among them.
  const Kovan_PC_LitReport& lit = Kovan_PC_Env_GetLitReport();
  EXPECT_GT(lit.m_uBatches, 0u);
  EXPECT_EQ(lit.m_uWithoutShader, 0u);
  const uint32_t* words = lit.m_auWords;
  const uint32_t* wordsEnd = words + std::min(lit.m_uShaders, Kovan_PC_LitReport::kWordsTold);
  for (uint32_t word : {kKovanEnvWordAlbedo, kKovanEnvWordAlbedo | kKovanEnvWordSelfIllumination})
    EXPECT_NE(std::find(words, wordsEnd, word), wordsEnd) << std::hex << word;
  for (size_t index = kFirstFigureFrame; index < LevelRun::frames.size(); ++index) {
    const ::testing::AssertionResult reviewed = AsReviewed(LevelRun::frames[index], "sample_level");
    if (reviewed) continue;
    ADD_FAILURE() << "frame " << index << ": " << reviewed.message();
    break;
  }
}

// Texel (x, y) of a scene-set target as the passes after the scene sample it: half floats as
// they are stored, 8-bit channels in 255ths (red, green, blue, alpha).
std::array<float, 4> StoredTexel(const IDirect3DSurface9* surface, UINT x, UINT y) {
  std::array<float, 4> rgba{};
  if (surface->Format() == D3DFMT_A16B16G16R16F) {
    Kovan_Gfx_ReadHalfTexel(surface->ReadBits() + y * surface->Pitch() + x * kKovanGfxHalfTexelBytes, rgba.data());
    return rgba;
  }
  const uint32_t word = surface->ReadPixel(x, y);
  for (int c = 0; c < 4; ++c) rgba[c] = static_cast<float>((word >> (c == 3 ? 24 : 16 - 8 * c)) & 0xFF) / 255.0f;
  return rgba;
}

// The program's frame draws the lit scene into the scene set and its effects pass tone-maps
// it into the back buffer: the first frame's luminance chain measures the average luminance
// of the camera's measurement region, adopts it (clamped to the camera's range) and maps
// each pixel of the scene by the formulas of docs/LIGHTING.md.
struct ToneMappedFrame {
  static constexpr uint32_t kStep = 16;  // the grid of pixels compared
  static inline std::vector<std::array<float, 4>> scene;  // the scene set's colour at the grid's pixels
  static inline uint32_t width = 0, height = 0;
  static inline double regionLuminance = 0.0;
  static inline Kovan_PC_HDRReport report;
  static inline Kovan_HDRSettings settings;

  static float Channel(uint32_t pixel, int32_t channel) {
    return static_cast<float>((pixel >> (16 - 8 * channel)) & 0xFF) / 255.0f;
  }
  static float Luminance(const std::array<float, 4>& texel) {
    return 0.2125f * texel[0] + 0.7154f * texel[1] + 0.0721f * texel[2];
  }
  // The measurement region's pixels: left and right scaled by the inverse aspect, in
  // normalised device coordinates (y up).
  static void MeasureRegion(IDirect3DSurface9* surface, float inverseAspect) {
    const float left = (inverseAspect * settings.m_fRegionLeft + 1.0f) * 0.5f * static_cast<float>(width);
    const float right = (inverseAspect * settings.m_fRegionRight + 1.0f) * 0.5f * static_cast<float>(width);
    const float top = (0.5f - settings.m_fRegionTop * 0.5f) * static_cast<float>(height);
    const float bottom = (0.5f - settings.m_fRegionBottom * 0.5f) * static_cast<float>(height);
    double sum = 0.0;
    uint32_t count = 0;
    for (uint32_t y = static_cast<uint32_t>(top); y < static_cast<uint32_t>(bottom); ++y)
      for (uint32_t x = static_cast<uint32_t>(left); x < static_cast<uint32_t>(right); ++x, ++count)
        sum += Luminance(StoredTexel(surface, x, y));
    regionLuminance = count != 0 ? sum / count : 0.0;
  }
  static void Capture() {
    if (!LevelRun::frames.empty()) return;
    ASSERT_TRUE(Kovan_PC_HDR_TonesTheFrame());
    IDirect3DSurface9* surface = Kovan_PC_GetDeferredTargets()->m_apxTextures[0]->Level(0, 0);
    width = surface->Width(), height = surface->Height();
    const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
    settings = Kovan_PC_HDR_SettingsOf(camera->m_xToneMapping);
    report = Kovan_PC_HDR_GetReport();
    scene.clear();
    for (uint32_t y = kStep / 2; y < height; y += kStep)
      for (uint32_t x = kStep / 2; x < width; x += kStep) scene.push_back(StoredTexel(surface, x, y));
    MeasureRegion(surface, camera->m_fInverseAspect);
  }
  // Ls = key x L / La, Ld = Ls (1 + Ls / white^2) / (1 + Ls), colour x Ld / L, levels
  // x s - black x s with s = white / (white - black), clamped.
  static float Mapped(const std::array<float, 4>& pixel, int32_t channel, float adapted) {
    const float l = Luminance(pixel);
    const float white = settings.m_fWhitePoint;
    const float scaled = settings.m_fKeyValue * l / std::max(adapted, 1e-4f);
    const float display = scaled * (1.0f + scaled / (white * white)) / (1.0f + scaled);
    const float s = white / (white - settings.m_fBlackPoint);
    const float c = pixel[static_cast<size_t>(channel)] * display / std::max(l, 1e-4f);
    return std::clamp(c * s - settings.m_fBlackPoint * s, 0.0f, 1.0f);
  }
};

TEST_F(LevelFrameTest, TheFirstFrameIsTheLitSceneToneMappedByTheCamerasSettings) {
  LevelRun::withoutBurst = true;
  LevelRun::frameCount = 1;
  LevelRun::afterRender = ToneMappedFrame::Capture;
  Run();
  ASSERT_EQ(LevelRun::frames.size(), 1u);
  const Kovan_PC_HDRReport& report = ToneMappedFrame::report;
  const Kovan_HDRSettings& settings = ToneMappedFrame::settings;
  EXPECT_EQ(report.m_uFrames, 1u);
  // The chain samples the region's pixels 4 x 4 at a time, in floats.
  EXPECT_NEAR(report.m_fMeasured, ToneMappedFrame::regionLuminance, 0.02);
  EXPECT_NEAR(report.m_fAdapted, std::clamp(report.m_fMeasured, settings.m_fMinLuminance, settings.m_fMaxLuminance),
              1e-5f)
      << "the first frame adopts the measured luminance";
  const Kovan_ScreenImage& frame = LevelRun::frames.front();
  ASSERT_EQ(frame.m_uWidth, ToneMappedFrame::width);
  size_t index = 0, differing = 0;
  for (uint32_t y = ToneMappedFrame::kStep / 2; y < frame.m_uHeight; y += ToneMappedFrame::kStep) {
    for (uint32_t x = ToneMappedFrame::kStep / 2; x < frame.m_uWidth; x += ToneMappedFrame::kStep, ++index) {
      const uint32_t seen = frame.m_auPixels[y * frame.m_uWidth + x];
      for (int32_t channel = 0; channel < 3; ++channel) {
        const float expected = ToneMappedFrame::Mapped(ToneMappedFrame::scene[index], channel, report.m_fAdapted);
        if (std::fabs(ToneMappedFrame::Channel(seen, channel) - expected) > 2.0f / 255.0f) {
          ++differing;
          break;
        }
      }
    }
  }
  EXPECT_EQ(differing, 0u) << "of " << index << " pixels";
}

TEST_F(LevelFrameTest, HoldingTheFlyCamerasForwardKeyMovesTheView) {
  LevelRun::frameCount = 5;
  LevelRun::pressFrom = 3;
  LevelRun::withoutBurst = true;
  LevelRun::heldExposure = true;
  Run();
  ASSERT_EQ(LevelRun::frames.size(), 5u);
  Kovan_ScreenImage difference;
  EXPECT_EQ(Kovan_ScreenImage_Compare(LevelRun::frames[kFirstFigureFrame], LevelRun::frames[2], 0, &difference), 0u)
      << "the view holds still while no key is held";
  EXPECT_GT(Kovan_ScreenImage_Compare(LevelRun::frames[2], LevelRun::frames[4], 0, &difference), 1000u);
}

// The start event's world change (here before the third frame is drawn, without its
// blend) turns the rain on over the hall. Beside the same run without it (one seed for
// both), the third frame differs only where the ring's streaks lie, those pixels moved
// towards the streaks' colour, and the fourth frame's scrolled streaks lie elsewhere.
void TurnTheRainOnAtTheThirdFrame() {
  if (LevelRun::frames.size() != 2) return;
  Kovan_EnvWorldChange change;
  change.m_uFlags = kBHEnvSetWeather | kBHEnvWeatherOn;
  const Kovan_Bytes payload = Kovan_EnvMessage_WorldChange(change);
  Kovan_Message* message =
      Kovan_Message_Alloc(kBHMsgWorldEnvironment, static_cast<uint32_t>(payload.size()), 0, nullptr);
  ASSERT_NE(message, nullptr);
  std::memcpy(message->m_pPayload, payload.data(), payload.size());
  message->m_uDestination = kKovanRouteAllReceivers;
  Kovan_Message_Send(message, true, true);
}

TEST_F(LevelFrameTest, TheStartEventsRainDrawsTheRingsStreaksOverTheHall) {
  LevelRun::withoutBurst = true;
  LevelRun::withCommon = true;
  LevelRun::seed = 0x5EED59u;
  BH_GameFlow_LinkWorld();  // as the game's init does: the world environment's steps among them
  Run();
  const std::vector<Kovan_ScreenImage> dry = LevelRun::frames;
  LevelRun::frames.clear();
  LevelRun::beforeRender = TurnTheRainOnAtTheThirdFrame;
  Run();
  BH_GameFlow_UnlinkWorld();
  ASSERT_EQ(dry.size(), static_cast<size_t>(kFrames));
  ASSERT_EQ(LevelRun::frames.size(), static_cast<size_t>(kFrames));
  Kovan_ScreenImage difference;
  ASSERT_EQ(Kovan_ScreenImage_Compare(dry[1], LevelRun::frames[1], 0, &difference), 0u) << "the runs agree before it";
  const Kovan_ScreenImage& rain = LevelRun::frames[2];
  constexpr int32_t kStreak[3] = {0xD0, 0xE0, 0xF0};
  uint32_t changed = 0, away = 0;
  for (size_t i = 0; i < rain.m_auPixels.size(); ++i) {
    if (dry[2].m_auPixels[i] == rain.m_auPixels[i]) continue;
    ++changed;
    for (int channel = 0; channel < 3; ++channel) {
      const auto before = static_cast<int32_t>((dry[2].m_auPixels[i] >> (16 - 8 * channel)) & 0xFF);
      const auto after = static_cast<int32_t>((rain.m_auPixels[i] >> (16 - 8 * channel)) & 0xFF);
      // Over the lamp's glare, brighter than the streaks, the bloom of the light they add
      // lifts a channel further.
      if (before > kStreak[channel]) continue;
      if (std::abs(after - kStreak[channel]) > std::abs(before - kStreak[channel]) + 1) ++away;
    }
  }
  Kovan_PngImage_Write(rain, ::testing::TempDir() + "sample_rain.png");
  EXPECT_GT(changed, 500u) << "the streaks show";
  EXPECT_LT(changed, rain.m_auPixels.size() / 2) << "clear between the streaks";
  // The bloom spreads the streaks' light a little and the exposure follows the lighter
  // frame, which may move a few pixels in a hundred the other way.
  EXPECT_LT(away, changed / 100) << "the changed pixels moved towards the streaks' colour";
  EXPECT_GT(Kovan_ScreenImage_Compare(dry[3], LevelRun::frames[3], 0, &difference), 0u) << "still raining";
  EXPECT_GT(Kovan_ScreenImage_Compare(rain, LevelRun::frames[3], 0, &difference), 100u)
      << "the streaks scroll down the ring";
}

// The level entered behind the entry fade: the sample's placed cutscene starts in the
// first step, so at the first frame a cutscene plays and "Playing" keeps the fade. Each
// frame is then the same frame drawn without the fade, darkened by the fade's alpha at
// that frame's time (5 s from opaque, one fixed frame time a frame).
// The plants' draw of the frame before each frame's drawing, the view turned onto the
// sample's two rows of stems, which carry billboard flower heads.
struct PlantDraws {
  static inline std::vector<Kovan_BotanicalDraw> seen;
  // Looks along +z at the rows from 2.5 m before them, as the view is about to be drawn.
  static void RecordAndLook() {
    seen.push_back(Kovan_Botanical_GetLastDraw());
    const float eye[3] = {1.2f, -1.0f, -1.5f};
    const float along[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Kovan_RenderCamera_SetPosition(eye);
    Kovan_RenderCamera_SetOrientation(along);
  }
};

TEST_F(LevelFrameTest, TheLevelsFrameDrawsEachPlantInViewWithItsBillboardHead) {
  LevelRun::withoutBurst = true;
  LevelRun::frameCount = 3;
  LevelRun::beforeRender = PlantDraws::RecordAndLook;
  PlantDraws::seen.clear();
  BH_GameFlow_LinkWorld();  // as the game's init does: the world's draws of the engine among them
  Run();
  BH_GameFlow_UnlinkWorld();
  ASSERT_EQ(PlantDraws::seen.size(), 3u);
  const Kovan_BotanicalDraw& drawn = PlantDraws::seen.back();
  EXPECT_GT(drawn.m_iInstances, 0) << "no plant in view";
  EXPECT_EQ(drawn.m_iBillboards, drawn.m_iInstances);
  EXPECT_EQ(drawn.m_iBatches, 2 * drawn.m_iInstances) << "a stem and a head each";
}

// The far bed by the hall's back wall, from the same place: its group lies beyond the
// set's imposter threshold for this camera and back buffer (worked out from the sample's
// tuning and the loaded groups' boxes), the near rows do not, and the bed is drawn from
// its quads.
struct FarBed {
  static inline int32_t groupsBeyond = 0;
  static inline float scale = 0.0f;
  static void RecordAndLook() {
    PlantDraws::RecordAndLook();
    const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
    scale = Kovan_Botanical_ScreenScale(kKovanBotanicalSampleTuning, camera->m_fHorizontalTangent,
                                        static_cast<float>(Kovan_PC_GetBackBufferWidth()));
    const Kovan_Vector3 eye{camera->m_afPosition[0], camera->m_afPosition[1], camera->m_afPosition[2]};
    const float(&tuning)[6] = kKovanBotanicalSampleTuning;
    groupsBeyond = 0;
    Kovan_Botanical_System& system = Kovan_Botanical_GetSystem();
    for (uint32_t g = 0; g < system.GetGroupCount(); ++g) {
      const Kovan_Bounds& box = system.GetGroup(g)->m_xBounds;
      const float distance = (box.Centre() - eye).Length();
      groupsBeyond += (distance * scale + box.GetRadius() - tuning[0]) / tuning[2] >= tuning[3];
    }
  }
};

TEST_F(LevelFrameTest, TheLevelsFrameDrawsTheFarBedAsImposterQuads) {
  LevelRun::withoutBurst = true;
  LevelRun::frameCount = 3;
  LevelRun::beforeRender = FarBed::RecordAndLook;
  PlantDraws::seen.clear();
  BH_GameFlow_LinkWorld();
  Run();
  BH_GameFlow_UnlinkWorld();
  ASSERT_EQ(PlantDraws::seen.size(), 3u);
  ASSERT_EQ(FarBed::groupsBeyond, 1) << "the bed alone lies beyond the threshold (screen scale " << FarBed::scale << ")";
  const Kovan_BotanicalDraw& drawn = PlantDraws::seen.back();
  EXPECT_EQ(drawn.m_iFarGroups, 1);
  EXPECT_EQ(drawn.m_iImposterDraws, 1) << "one run of quads";
  EXPECT_EQ(drawn.m_iDraws, 2) << "the stems and the heads, each batch once for every plant";
}

struct EntryFade {
  static inline bool playingAtFirstFrame = false;
  static inline std::vector<uint32_t> alphas;
  static void Watch() {
    if (LevelRun::frames.empty()) playingAtFirstFrame = BH_WorldServices_Get().IsCutscenePlaying();
    alphas.push_back(Kovan_ScreenFade_GetColour() >> 24);
  }
  // Alpha after `frame` + 1 frame times: the peak times the time left, to the nearest.
  static uint32_t AlphaAt(size_t frame) {
    const float left = kEntryFadeSeconds - static_cast<float>(frame + 1) * (kFrameMilliseconds / 1000.0f);
    return static_cast<uint32_t>(std::lround(255.0f * left / kEntryFadeSeconds));
  }
  static Kovan_ScreenImage Darkened(const Kovan_ScreenImage& image, uint32_t alpha) {
    Kovan_ScreenImage out = image;
    for (uint32_t& pixel : out.m_auPixels) {
      uint32_t darkened = 0;
      for (uint32_t shift : {0u, 8u, 16u}) {
        const uint32_t channel = (pixel >> shift) & 0xFFu;
        darkened |= ((channel * (255u - alpha) + 127u) / 255u) << shift;
      }
      pixel = darkened;
    }
    return out;
  }
};

TEST_F(LevelFrameTest, TheLevelFadesInFromBlackBehindItsPlacedCutscene) {
  // The game's world services, as the game's init installs them: they draw the fade.
  BH_WorldServices_Install(&BH_EngineWorldServices_Get());
  LevelRun::frameCount = 3;
  LevelRun::entryFade = true;
  LevelRun::readAfterFrameEnd = true;
  LevelRun::beforeRender = EntryFade::Watch;
  EntryFade::alphas.clear();
  Run();
  ASSERT_EQ(LevelRun::frames.size(), 3u);
  EXPECT_TRUE(EntryFade::playingAtFirstFrame) << "the placed cutscene did not count at the first frame";
  const std::vector<Kovan_ScreenImage> faded = LevelRun::frames;
  LevelRun::frames.clear();
  LevelRun::entryFade = false;
  LevelRun::beforeRender = nullptr;
  Run();
  BH_WorldServices_Install(nullptr);
  ASSERT_EQ(LevelRun::frames.size(), 3u);
  ASSERT_EQ(EntryFade::alphas.size(), 3u);
  for (size_t index = 0; index < faded.size(); ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(EntryFade::alphas[index], EntryFade::AlphaAt(index));
    const Kovan_ScreenImage expected =
        EntryFade::Darkened(LevelRun::frames[index], EntryFade::AlphaAt(index));
    EXPECT_GT(LitPixels(expected), 0u) << "the frame seen through the fade is black";
    Kovan_ScreenImage difference;
    const uint32_t mismatches = Kovan_ScreenImage_Compare(expected, faded[index], 1, &difference);
    if (mismatches == 0) continue;
    const std::string base = ::testing::TempDir() + "entry_fade";
    Kovan_PngImage_Write(faded[index], base + "_actual.png");
    Kovan_PngImage_Write(expected, base + "_expected.png");
    Kovan_PngImage_Write(difference, base + "_difference.png");
    ADD_FAILURE() << mismatches << " pixels differ from the frame darkened by the fade; see " << base
                  << "_{actual,expected,difference}.png";
  }
}

// The sample's cutscene "Sample.Intro" started in the level and stepped each frame as
// its entity's client steps it (the manager's update, the cutscene's update by the frame
// time, its animation): its camera owns the view, so the composed frame is the level as
// seen from where the camera track puts the camera at that time, turned to the locator.
// A second run draws the level from that place and heading, worked out here from the
// loaded cutscene's actors, through the render camera: the frames agree, and show the
// level. Both runs adapt the exposure fully each frame, so that a frame's tone mapping does
// not depend on what the views before it saw.
struct IntroRun {
  static inline Kovan_Vector3 cameraAt, lookAt;
  static inline float fov = 0.0f;
  static constexpr float kImmediateAdaptation = 1000.0f;  // per second: a frame's factor is 1

  static void AdaptAtOnce() { Kovan_RenderCamera_GetCurrent()->m_xToneMapping.m_afCurve[5] = kImmediateAdaptation; }

  static Kovan_Cutscene* Intro() { return Kovan_CutsceneManager_Get().Find(Kovan_Hash_NameNoCase("Sample.Intro")); }
  static void Play() {
    AdaptAtOnce();
    Kovan_Cutscene* intro = Intro();
    if (intro == nullptr) return;
    if (!intro->IsPlaying()) intro->Start();
    Kovan_CutsceneManager_Get().Update();
    intro->Update(-1.0f);
    intro->Animate();
    auto* camera = static_cast<Kovan_CutsceneCamera*>(intro->FindActorByName("Cam"));
    cameraAt = camera->GetPosition();
    lookAt = intro->FindActorByName("Loc")->GetPosition();
    fov = camera->GetFov();
  }
  // Places the render camera where the cutscene's camera was.
  static void Place() {
    AdaptAtOnce();
    Kovan_Vector3 direction = lookAt - cameraAt;
    direction.Normalise();
    const Kovan_Matrix33 heading = Kovan_Math_OrthonormalBasis(direction);
    const float position[3] = {cameraAt.x, cameraAt.y, cameraAt.z};
    Kovan_RenderCamera_SetPosition(position);
    Kovan_RenderCamera_SetOrientation(heading.m);
    Kovan_RenderCamera_SetHorizontalFov(fov, 1.0f);
  }
};

TEST_F(LevelFrameTest, TheSampleIntroShowsTheLevelFromItsCamera) {
  LevelRun::frameCount = 3;
  LevelRun::beforeRender = IntroRun::Play;
  Run();
  ASSERT_EQ(LevelRun::frames.size(), 3u);
  const Kovan_ScreenImage composed = LevelRun::frames.back();
  EXPECT_GT(LitPixels(composed), composed.m_auPixels.size() / 2) << "the cutscene's frame is mostly black";
  Kovan_ScreenImage start, difference;
  ASSERT_TRUE(Kovan_PngImage_Read(kReference, &start));
  EXPECT_GT(Kovan_ScreenImage_Compare(start, composed, 1, &difference), 100000u)
      << "the cutscene's camera did not take the view from the level's start point";
  LevelRun::frames.clear();
  LevelRun::beforeRender = IntroRun::Place;
  Run();
  ASSERT_EQ(LevelRun::frames.size(), 3u);
  const uint32_t mismatches = Kovan_ScreenImage_Compare(LevelRun::frames.back(), composed, 1, &difference);
  if (mismatches == 0) return;
  const std::string base = ::testing::TempDir() + "sample_intro";
  Kovan_PngImage_Write(composed, base + "_actual.png");
  Kovan_PngImage_Write(LevelRun::frames.back(), base + "_expected.png");
  Kovan_PngImage_Write(difference, base + "_difference.png");
  ADD_FAILURE() << mismatches << " pixels differ from the level seen from the cutscene's camera; see " << base
                << "_{actual,expected,difference}.png";
}

// The two soldiers' client humans, made once their server objects announce them, wear the
// human skin, bound to the sample's human figure by their resource set.
struct SoldierSkins {
  static inline uint32_t models[2] = {};
  static inline int32_t bones[2] = {};
  static void Look() {
    const uint32_t soldiers[2] = {100002, 100003};
    for (int i = 0; i < 2; ++i) {
      const BH_HumanClient* human = BH_ClientHuman_Find(soldiers[i]);
      const BH_EquipmentSkin* skin = human != nullptr ? human->GetHumanSkin() : nullptr;
      const Kovan_Animation_HierarchyInstance* instance = skin != nullptr ? skin->GetInstance() : nullptr;
      if (instance == nullptr || instance->GetHierarchy(0) == nullptr) continue;
      models[i] = instance->GetHierarchy(0)->m_uNameHash;
      bones[i] = instance->GetHierarchy(0)->GetBoneCount();
    }
  }
};

TEST_F(LevelFrameTest, TheSoldiersWearTheHumanSkinOfTheSamplesFigure) {
  LevelRun::frameCount = 3;
  LevelRun::beforeRender = SoldierSkins::Look;
  LevelRun::withCommon = true;
  Run();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(SoldierSkins::models[i], Kovan_Hash_NameNoCase(kKovanSampleHumanModel)) << i;
    EXPECT_EQ(SoldierSkins::bones[i], kKovanSampleHumanBones) << i;
  }
}

// The sample's two soldiers at the back of the hall see the player's soldier at its open
// front (the run prints each new sighting) and their perception takes it as their target.
struct SoldierSight {
  static inline uint32_t targets[2] = {999, 999};
  // The game's world services run the AI system and its cover fighter's port carries the
  // soldiers' cover fight (the game's world link installs them, this run's init does not).
  static void Look() {
    if (LevelRun::frames.empty()) {
      BH_WorldServices_Install(&BH_EngineWorldServices_Get());
      BH_CoverFighterPort_Install(&BH_CoverFighterGamePort_Get());
    }
    const uint32_t soldiers[2] = {100002, 100003};
    for (int i = 0; i < 2; ++i) {
      const BH_Actor* actor = BH_ServerActor_Find(soldiers[i]);
      BH_AIAgent* agent = actor != nullptr ? dynamic_cast<BH_AIAgent*>(actor->GetAgent()) : nullptr;
      if (agent != nullptr) targets[i] = agent->GetPerception().m_uPrimaryTarget;
    }
  }
  static void Remove() {
    BH_CoverFighterPort_Install(nullptr);
    BH_WorldServices_Install(nullptr);
  }
};

TEST_F(LevelFrameTest, TheSoldiersSeeThePlayersSoldierAndTakeItAsTheirTarget) {
  LevelRun::frameCount = 30;
  LevelRun::beforeRender = SoldierSight::Look;
  LevelRun::withCommon = true;
  LevelRun::drawFrom = LevelRun::kNeverDrawn;
  ::testing::internal::CaptureStdout();
  Run();
  SoldierSight::Remove();
  const std::string printed = ::testing::internal::GetCapturedStdout();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(SoldierSight::targets[i], 101000u) << i;
  EXPECT_NE(printed.find("ai: 100002 sees 101000\n"), std::string::npos);
  EXPECT_NE(printed.find("ai: 100003 sees 101000\n"), std::string::npos);
  EXPECT_EQ(printed.find("ai: 101000 sees"), std::string::npos) << "the player's own soldier";
}

// The soldiers who see the player's soldier turn on him and fire bursts through their
// rifles: each shot is the weapon's ray, and the player's soldier loses health; while the
// AI's cease-fire count is above 0 no soldier fires.
struct SoldiersFire {
  static constexpr uint32_t kPlayersSoldier = 101000;
  static inline float healthFirst = -1.0f, healthLast = -1.0f;
  static inline int32_t shots[2] = {0, 0};
  static inline int32_t ceaseFire = 0;
  static inline float closeHitChance = -1.0f;  // the placed soldier's at 1 m, on the first frame
  static void Look() {
    if (const BH_Actor* soldier = BH_ServerActor_Find(100002); soldier != nullptr && closeHitChance < 0.0f)
      if (const auto* agent = dynamic_cast<const BH_AIAgent_Human*>(soldier->GetAgent()))
        closeHitChance = agent->GetHitChance(1.0f);
    SoldierSight::Look();
    BH_AI_SetSpecialAttackGate(ceaseFire);
    const BH_Actor* player = BH_ServerActor_Find(kPlayersSoldier);
    if (player == nullptr) return;
    if (healthFirst < 0.0f) healthFirst = player->GetHealth();
    healthLast = player->GetHealth();
    const uint32_t soldiers[2] = {100002, 100003};
    for (int i = 0; i < 2; ++i) {
      BH_HumanClient* human = BH_ClientHuman_Find(soldiers[i]);
      const BH_Weapon* rifle = human != nullptr && human->GetInventory() != nullptr
                                   ? human->GetInventory()->GetSelectedWeapon()
                                   : nullptr;
      if (rifle != nullptr) shots[i] = rifle->GetShotCount();
    }
  }
  static void Prepare(int32_t frames, int32_t ceaseFireCount) {
    healthFirst = healthLast = closeHitChance = -1.0f;
    shots[0] = shots[1] = 0;
    ceaseFire = ceaseFireCount;
    LevelRun::frameCount = frames;
    LevelRun::beforeRender = Look;
    LevelRun::withCommon = true;
    LevelRun::drawFrom = LevelRun::kNeverDrawn;
    ::testing::internal::CaptureStdout();
  }
  static std::string Finish() {
    SoldierSight::Remove();
    BH_AI_SetSpecialAttackGate(0);
    return ::testing::internal::GetCapturedStdout();
  }
};

// A soldier who throws a grenade keeps his rifle quiet for the next 5 s, and each chance
// to attack is a grenade's one time in two: the run is long enough for his rifle's turn.
TEST_F(LevelFrameTest, TheSoldiersWhoSeeThePlayersSoldierShootHimThroughTheirRifles) {
  SoldiersFire::Prepare(900, 0);
  Run();
  const std::string printed = SoldiersFire::Finish();
  // The soldier facing the player's soldier fires: a burst, each shot's ray into him.
  EXPECT_NE(printed.find("ai: 100003 fires a "), std::string::npos) << printed;
  EXPECT_NE(printed.find("s burst at 101000\n"), std::string::npos);
  EXPECT_NE(printed.find("characters: 100003 shot 1: "), std::string::npos);
  EXPECT_NE(printed.find("characters: 101000 loses "), std::string::npos);
  EXPECT_GT(SoldiersFire::shots[1], 0);
  EXPECT_GT(SoldiersFire::healthFirst, 0.0f);
  EXPECT_LT(SoldiersFire::healthLast, SoldiersFire::healthFirst);
}

// The placed soldiers take their resource's tuning when the level starts, as spawned ones
// do (their level records carry none: every shot would pass beside): with the sample's,
// the player's soldier standing in the open is hit and still stands 5 s on.
TEST_F(LevelFrameTest, ThePlacedSoldiersAimWithTheirResourcesTuningAndThePlayerSurvivesTheFirstBursts) {
  SoldiersFire::Prepare(150, 0);
  Run();
  const std::string printed = SoldiersFire::Finish();
  EXPECT_FLOAT_EQ(SoldiersFire::closeHitChance, kKovanSampleCloseHitChance);
  EXPECT_NE(printed.find("characters: 101000 loses "), std::string::npos) << printed;
  EXPECT_LT(SoldiersFire::healthLast, SoldiersFire::healthFirst);
  EXPECT_GT(SoldiersFire::healthLast, 0.0f);
}

TEST_F(LevelFrameTest, WhileTheCeaseFireCountIsUpNoSoldierFires) {
  SoldiersFire::Prepare(90, 1);
  Run();
  const std::string printed = SoldiersFire::Finish();
  EXPECT_NE(printed.find("ai: 100003 sees 101000\n"), std::string::npos) << "the soldiers saw him";
  EXPECT_EQ(printed.find(" burst at "), std::string::npos);
  EXPECT_EQ(SoldiersFire::shots[0] + SoldiersFire::shots[1], 0);
  EXPECT_FLOAT_EQ(SoldiersFire::healthLast, SoldiersFire::healthFirst);
}

// A soldier who sees the player's soldier beyond his engage distance (20 m: a nearer one
// makes him hold his ground and fire) leads himself (he has no squad), fights and picks
// one of the near zone's cover points, on his side of the player's soldier, for his own:
// the point names him its occupant and he is sent to it. The run prints each change of
// his behaviours (type, from, to).
struct SoldierChoosesCover {
  static inline const Kovan_Vector3 kPlayerFarAway = {7.0f, 0.0f, -13.5f};
  static inline uint32_t occupants[2] = {999, 999};
  static void Look() {
    if (BH_Actor* player = BH_ServerActor_Find(SoldiersFire::kPlayersSoldier)) player->SetPosition(kPlayerFarAway);
    SoldiersFire::Look();
    for (uint32_t i = 0; i < 2; ++i)
      if (const BH_ObjectivePoint* point = BH_ObjectivePoint_Table().Find(kKovanSampleCoverPointGuid + i))
        occupants[i] = point->GetOccupant();
  }
};

TEST_F(LevelFrameTest, ASoldierWhoSeesThePlayersSoldierFarOffTakesACoverPointOfTheNearZone) {
  SoldiersFire::Prepare(60, 0);
  LevelRun::beforeRender = SoldierChoosesCover::Look;
  Run();
  const std::string printed = SoldiersFire::Finish();
  size_t from = 0;
  for (const char* line : {"ai: 100003 behaviour 3000 1 -> 4\n", "ai: 100003 behaviour 3005 1 -> 2\n",
                           "ai: 100003 behaviour 3004 1 -> 2\n"}) {
    const size_t at = printed.find(line, from);
    ASSERT_NE(at, std::string::npos) << "missing, in order: " << line << printed;
    from = at + 1;
  }
  EXPECT_EQ(printed.find("ai: 100003 behaviour 3004 2 -> 4\n"), std::string::npos) << "too far to fall back";
  EXPECT_TRUE(SoldierChoosesCover::occupants[0] == 100003u || SoldierChoosesCover::occupants[1] == 100003u)
      << SoldierChoosesCover::occupants[0] << " " << SoldierChoosesCover::occupants[1];
}

// The soldier sent to his cover point walks there: he turns the way his navigation steers
// and his walk stance's animation carries him by its root motion, so the distance to the
// point shrinks until his navigation tells his arrival, and he fights from the point.
struct SoldierWalksToCover {
  static constexpr uint32_t kSoldier = 100003;
  static inline float firstDistance = -1.0f, nearest = -1.0f;
  static inline bool everMoved = false;
  static inline Kovan_Vector3 lastPosition;
  static void Look() {
    SoldierChoosesCover::Look();
    const BH_Actor* soldier = BH_ServerActor_Find(kSoldier);
    if (soldier == nullptr) return;
    if (firstDistance >= 0.0f && (soldier->GetPosition() - lastPosition).LengthSquared() > 1e-6f) everMoved = true;
    lastPosition = soldier->GetPosition();
    for (uint32_t i = 0; i < 2; ++i) {
      const BH_ObjectivePoint* point = BH_ObjectivePoint_Table().Find(kKovanSampleCoverPointGuid + i);
      if (point == nullptr || point->GetOccupant() != kSoldier) continue;
      const float distance = (soldier->GetPosition() - point->GetPosition()).Length();
      if (firstDistance < 0.0f) firstDistance = distance;
      nearest = nearest < 0.0f ? distance : std::min(nearest, distance);
    }
  }
};

TEST_F(LevelFrameTest, ASoldierSentToHisCoverPointWalksThereArrivesAndFightsFromIt) {
  SoldierWalksToCover::firstDistance = SoldierWalksToCover::nearest = -1.0f;
  SoldierWalksToCover::everMoved = false;
  SoldiersFire::Prepare(600, 0);
  LevelRun::beforeRender = SoldierWalksToCover::Look;
  Run();
  const std::string printed = SoldiersFire::Finish();
  ASSERT_GT(SoldierWalksToCover::firstDistance, 2.0f) << "he starts away from the point\n" << printed;
  EXPECT_TRUE(SoldierWalksToCover::everMoved);
  EXPECT_LT(SoldierWalksToCover::nearest, 0.5f) << "from " << SoldierWalksToCover::firstDistance;
  const size_t arrives = printed.find("ai: 100003 arrives at ");
  ASSERT_NE(arrives, std::string::npos) << printed;
  EXPECT_NE(printed.find("ai: 100003 cover 10032", arrives), std::string::npos) << "fights from the point\n" << printed;
}

// The level's start event sends soldier 100002 to the sentry gun: he sets off toward it,
// his distance to the gun shrinking.
struct SoldierWalksToTheGun {
  static constexpr uint32_t kSoldier = 100002, kGun = 101250;
  static inline float firstDistance = -1.0f, nearest = -1.0f;
  static void Look() {
    SoldierSight::Look();
    const BH_Actor* soldier = BH_ServerActor_Find(kSoldier);
    const BH_Actor* gun = BH_ServerActor_Find(kGun);
    if (soldier == nullptr || gun == nullptr) return;
    const float distance = (soldier->GetPosition() - gun->GetPosition()).Length();
    if (firstDistance < 0.0f) firstDistance = distance;
    nearest = nearest < 0.0f ? distance : std::min(nearest, distance);
  }
};

TEST_F(LevelFrameTest, TheSoldierSentToTheSentryGunWalksTowardIt) {
  SoldierWalksToTheGun::firstDistance = SoldierWalksToTheGun::nearest = -1.0f;
  SoldiersFire::Prepare(600, 0);
  LevelRun::beforeRender = SoldierWalksToTheGun::Look;
  Run();
  const std::string printed = SoldiersFire::Finish();
  EXPECT_NE(printed.find("ai: agent of 100002 is sent to sentry gun 101250\n"), std::string::npos) << printed;
  EXPECT_LT(SoldierWalksToTheGun::nearest, SoldierWalksToTheGun::firstDistance - 1.0f)
      << "from " << SoldierWalksToTheGun::firstDistance;
}

// Each of the three humans' inventories, the server's made when the level is loaded and
// the client's once its server object announces it, holds what the sample's human resource
// names: the rifle, a torch, a detonator and goggles; the selected weapon's item set gives
// the rifle's rate of fire and its full clip; the snapshot names the server's weapon.
struct StartingItems {
  static inline const uint32_t humans[3] = {101000, 100002, 100003};
  static inline std::string carried[3], served[3];
  static inline float rates[3] = {};
  static inline int32_t clips[3] = {};
  static inline uint32_t snapshotWeapons[3] = {};
  // The rifle's rounds in reserve on each side, and whether the ammunition at the start is
  // still lying there.
  static inline float servedRounds[3] = {}, carriedRounds[3] = {};
  static inline bool ammunitionLies = true;
  // What the hall's respawning pickup offers: its definition's kind and weapon (-1 and 0
  // without a definition).
  static inline int32_t hallPickupKind = -1;
  static inline uint32_t hallPickupWeapon = 0;
  static void Look() {
    const uint32_t rounds = Kovan_Hash_NameNoCase(kKovanSampleRifleRounds);
    ammunitionLies = BH_Pickup_Find(kKovanSampleAmmoGuid) != nullptr;
    const BH_Pickup* hall = BH_Pickup_Find(kKovanSamplePickupGuid);
    if (const BH_PickupDefinition* definition = hall != nullptr ? hall->GetDefinition() : nullptr) {
      hallPickupKind = definition->m_iKind;
      hallPickupWeapon = definition->m_uItemValue;
    }
    for (int i = 0; i < 3; ++i) {
      BH_Actor* server = BH_ServerActor_Find(humans[i]);
      if (server != nullptr && server->GetInventory() != nullptr) {
        served[i] = BH_HumanItems_Describe(*server->GetInventory());
        servedRounds[i] = server->GetInventory()->GetAmmo(rounds);
        uint8_t record[kBHActorSnapshotBytes];
        server->FillActorNetworkRecord(record);
        std::memcpy(&snapshotWeapons[i], record + 184, 4);
      }
      BH_HumanClient* human = BH_ClientHuman_Find(humans[i]);
      BH_ActorInventory* inventory = human != nullptr ? human->GetInventory() : nullptr;
      if (inventory == nullptr) continue;
      carried[i] = BH_HumanItems_Describe(*inventory);
      carriedRounds[i] = inventory->GetAmmo(rounds);
      const Kovan_PropertySet* weapon = BH_HumanItems_GetWeaponProperties(inventory);
      rates[i] = weapon != nullptr ? weapon->GetFloat(Kovan_Hash_NameNoCase("ShotsPerSecond"), 0.0f) : 0.0f;
      const BH_ActorItem* selected = inventory->Weapons().GetSelectedItem();
      clips[i] = selected != nullptr ? selected->GetClip() : -1;
    }
  }
};

// Once the local player has taken its character, the actors know it as the local
// player's: the client keeps the aim its own input gives it when the server's record,
// which carries the aim the controlling machine sent a frame before, arrives; another
// actor takes the record's aim.
struct LocalPlayersActor {
  static constexpr uint32_t kPlayersSoldier = 101000, kSoldier = 100002;
  static inline bool controlled = false, local = true, otherLocal = true;
  static inline Kovan_Vector3 kept, otherAim;
  static void Look() {
    BH_HumanClient* player = BH_ClientHuman_Find(kPlayersSoldier);
    BH_HumanClient* other = BH_ClientHuman_Find(kSoldier);
    const BH_Actor* server = BH_ServerActor_Find(kPlayersSoldier);
    const BH_Actor* otherServer = BH_ServerActor_Find(kSoldier);
    if (player == nullptr || other == nullptr || server == nullptr || otherServer == nullptr) return;
    controlled = player->IsControlled();
    local = BH_ActorRules_Get().IsLocalPlayerActor(kPlayersSoldier);
    otherLocal = BH_ActorRules_Get().IsLocalPlayerActor(kSoldier);
    const Kovan_Vector3 own{1.0f, 0.0f, 0.0f};
    player->SetAimDirection(own);
    other->SetAimDirection(own);
    uint8_t record[kBHActorSnapshotBytes];
    server->FillActorNetworkRecord(record);
    player->ApplyActorSnapshot(record, sizeof(record), Kovan_Message_GetGameTime());
    kept = player->GetAimDirection();
    otherServer->FillActorNetworkRecord(record);
    other->ApplyActorSnapshot(record, sizeof(record), Kovan_Message_GetGameTime());
    otherAim = other->GetAimDirection();
  }
};

TEST_F(LevelFrameTest, StartUpTellsTheActorsWhichIsTheLocalPlayersSoItKeepsItsOwnAim) {
  LevelRun::frameCount = 3;
  LevelRun::withPlayer = true;
  LevelRun::beforeRender = LocalPlayersActor::Look;
  LevelRun::withCommon = true;
  Run();
  EXPECT_TRUE(LocalPlayersActor::controlled);
  EXPECT_TRUE(LocalPlayersActor::local);
  EXPECT_FALSE(LocalPlayersActor::otherLocal);
  EXPECT_FLOAT_EQ(LocalPlayersActor::kept.x, 1.0f);
  EXPECT_LT(LocalPlayersActor::otherAim.x, 0.99f) << "another actor takes the server's aim";
}

// What the game says, once started, when the host hears that a player's connection
// closed, and whether the path movers' network record has a field list to replicate by.
namespace StartedLinks {
std::string said;
bool pathMoverFields = false;
void Ask() {
  testing::internal::CaptureStdout();
  Kovan_EntityHooks_OnPlayerLeft(1001);
  said = testing::internal::GetCapturedStdout();
  pathMoverFields = Kovan_EntityTypeRegistry_HasNetFields(kKovanTypePathMover);
}
}  // namespace StartedLinks

TEST_F(LevelFrameTest, StartUpInstallsThePlayerLeftWordAndThePhysicsRecordFields) {
  LevelRun::frameCount = 1;
  LevelRun::beforeRender = StartedLinks::Ask;
  Run();
  EXPECT_EQ(StartedLinks::said, "network: player 1001 left\n");
  EXPECT_TRUE(StartedLinks::pathMoverFields);
}

// The word host discovery carries once the program started: the game's session kind,
// not the engine's 0, so that only this game's machines find each other.
namespace StartedDiscovery {
uint32_t kind = 0;
void Ask() { kind = Kovan_Net_GameIdentity(); }
}  // namespace StartedDiscovery

TEST_F(LevelFrameTest, StartUpGivesHostDiscoveryTheGamesSessionKind) {
  LevelRun::frameCount = 1;
  LevelRun::beforeRender = StartedDiscovery::Ask;
  Run();
  EXPECT_EQ(StartedDiscovery::kind, Kovan_Hash_NameNoCase("Brakenhollow"));
}

// The route graph's late start makes the AI's route-node table through the factory the
// game's hooks installed, and the table lives while the program runs.
namespace StartedRouteTable {
bool made = false;
bool byTheGame = false;
void Look() {
  made = Zell_RouteNodeTable_Get() != nullptr;
  byTheGame = Zell_RouteNodeTable_GetFactory() != nullptr;
}
}  // namespace StartedRouteTable

TEST_F(LevelFrameTest, StartUpMakesTheRouteNodeTableThroughTheGamesFactory) {
  LevelRun::frameCount = 1;
  LevelRun::beforeRender = StartedRouteTable::Look;
  Run();
  EXPECT_TRUE(StartedRouteTable::made);
  EXPECT_TRUE(StartedRouteTable::byTheGame);
  EXPECT_EQ(Zell_RouteNodeTable_Get(), nullptr) << "deleted when the engine shut down";
}

// The game's AI system gives the gamescene walkers their client actors' root motion while
// the program runs; a guid without a client actor has none.
namespace StartedRootMotion {
bool fromClients = false;
bool answersWithoutClient = true;
void Look() {
  fromClients = BH_Gamescene_GetRootMotion() == &BH_ClientRootMotion_Get();
  Kovan_Vector3 velocity;
  answersWithoutClient = BH_Gamescene_GetRootLinearMotion(kKovanGuidNone, &velocity);
}
}  // namespace StartedRootMotion

TEST_F(LevelFrameTest, StartUpTakesTheWalkersRootMotionFromTheirClientActors) {
  LevelRun::frameCount = 1;
  LevelRun::beforeRender = StartedRootMotion::Look;
  Run();
  EXPECT_TRUE(StartedRootMotion::fromClients);
  EXPECT_FALSE(StartedRootMotion::answersWithoutClient);
  EXPECT_EQ(BH_Gamescene_GetRootMotion(), nullptr) << "removed when the AI system stopped";
}

// Once the program started the player's look asks the engine (camera, rays, client
// actors) and the console's "PlayerAimDebug" switches its drawing; both go with the game.
namespace StartedSight {
bool engineLink = false;
bool switchedOn = false;
void Look() {
  engineLink = BH_PlayerSight_GetLink().castRay == BH_PlayerSight_EngineLink().castRay &&
               BH_PlayerSight_GetLink().camera != nullptr;
  bool result = false;
  Kovan_Console_ExecuteLine(u"PlayerAimDebug true", false, false, &result, nullptr);
  switchedOn = BH_PlayerSight_IsDebugDrawOn();
  BH_PlayerSight_SetDebugDraw(false);
}
}  // namespace StartedSight

TEST_F(LevelFrameTest, StartUpGivesThePlayersLookTheEnginesAnswersAndItsDebugSwitch) {
  LevelRun::frameCount = 1;
  LevelRun::beforeRender = StartedSight::Look;
  Run();
  EXPECT_TRUE(StartedSight::engineLink);
  EXPECT_TRUE(StartedSight::switchedOn);
}

TEST_F(LevelFrameTest, EachHumanStartsWithTheItemsItsResourceNames) {
  LevelRun::frameCount = 3;
  LevelRun::beforeRender = StartingItems::Look;
  LevelRun::withCommon = true;
  Run();
  char rifle[64];
  std::snprintf(rifle, sizeof(rifle), "weapon 0x%08X, torch, detonator, night vision",
                Kovan_Hash_NameNoCase(kKovanSampleWeapon));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(StartingItems::carried[i], rifle) << StartingItems::humans[i];
    EXPECT_EQ(StartingItems::served[i], rifle) << StartingItems::humans[i];
    EXPECT_FLOAT_EQ(StartingItems::rates[i], kKovanSampleRifleRate) << StartingItems::humans[i];
    EXPECT_EQ(StartingItems::clips[i], kKovanSampleRifleClip) << StartingItems::humans[i];
    EXPECT_EQ(StartingItems::snapshotWeapons[i], Kovan_Hash_NameNoCase(kKovanSampleWeapon)) << StartingItems::humans[i];
  }
  // The player's character stands at the rifle's ammunition from the start and takes it on
  // both sides (the server's own store, its twin's through the collected record); the
  // soldiers, far from it, keep their reserve.
  EXPECT_FALSE(StartingItems::ammunitionLies);
  const float reserve = kKovanSampleRifleRoundsCarried;
  EXPECT_FLOAT_EQ(StartingItems::servedRounds[0], reserve + 30.0f);
  EXPECT_FLOAT_EQ(StartingItems::carriedRounds[0], reserve + 30.0f);
  for (int i = 1; i < 3; ++i) {
    EXPECT_FLOAT_EQ(StartingItems::servedRounds[i], reserve) << StartingItems::humans[i];
    EXPECT_FLOAT_EQ(StartingItems::carriedRounds[i], reserve) << StartingItems::humans[i];
  }
  // The hall's respawning pickup is a rifle, so a character who asks can take it.
  EXPECT_EQ(StartingItems::hallPickupKind, kBHPickupDefinitionWeapon);
  EXPECT_EQ(StartingItems::hallPickupWeapon, Kovan_Hash_NameNoCase(kKovanSampleWeapon));
}

// The local player's soldier fires its rifle in play, once the level's placed cutscene
// has ended, looking at the figure that stands in the hall, as its controller asks while
// the fire key is held: half a second of fire takes a round a shot at the rifle's rate,
// each shot's ray told by the run and flashing at the muzzle, nothing more once it is let
// go; the shots that meet the figure take the rifle's close-range damage off its health;
// a reload tops the clip up from the rounds the soldier carries.
struct PlayersBurst {
  static constexpr uint32_t kFigure = 100012;
  static constexpr int32_t kHeldFrames = 16, kReloadFrame = kHeldFrames + 8;
  static inline std::vector<int32_t> loaded;
  static inline std::vector<float> carried;
  static inline int32_t shotsAtRelease = -1, shots = -1, played = 0, flashes = -1;
  static inline float figureBefore = -1.0f, figureAfter = -1.0f;
  static float FigureHealth() {
    const BH_ServerObject* figure = BH_GameServerObject_Find(kFigure);
    return figure != nullptr ? figure->GetHealth() : -1.0f;
  }
  // The player's look turned to the figure's upper body (which its bone holds half a metre
  // over its place, the world's up being -y, and 0.4 m to the soldier's side), over the
  // low cover in front of the soldier; the view follows it.
  static void LookAtTheFigure(BH_HumanClient& player) {
    constexpr float kSide = 0.4f, kUp = 0.5f;
    const BH_CharacterCamera* camera = BH_PlayerControl_GetCamera();
    if (camera == nullptr) return;
    const Kovan_Vector3& eye = camera->GetAppliedPosition();
    Kovan_Vector3 aim{kKovanSampleFigurePosition[0] - kSide - eye.x, kKovanSampleFigurePosition[1] - kUp - eye.y,
                      kKovanSampleFigurePosition[2] - eye.z};
    if (aim.Normalise() > 0.0f) player.SetAimDirection(aim);
  }
  // The soldier before the figure is held where he stands (the start event would walk him
  // to the sentry gun), in the line of fire.
  static void HoldTheSoldier() {
    const BH_Actor* soldier = BH_ServerActor_Find(LocalPlayersActor::kSoldier);
    if (auto* agent = soldier != nullptr ? dynamic_cast<BH_AIAgent*>(soldier->GetAgent()) : nullptr)
      agent->GetController().m_bNavigationHold = true;
  }
  static void Look() {
    HoldTheSoldier();
    BH_HumanClient* player = BH_ClientHuman_Find(LocalPlayersActor::kPlayersSoldier);
    BH_ActorInventory* inventory = player != nullptr ? player->GetInventory() : nullptr;
    const BH_Weapon* rifle = inventory != nullptr ? inventory->GetSelectedWeapon() : nullptr;
    if (rifle == nullptr) return;
    LookAtTheFigure(*player);
    if (BH_WorldServices_Get().IsCutscenePlaying()) return;
    if (++played == 1) figureBefore = FigureHealth();
    if (played <= kHeldFrames) player->SetRequests(kBHRequestFire, true);
    if (played == kHeldFrames + 1) shotsAtRelease = rifle->GetShotCount();
    if (played == kReloadFrame) player->SetRequests(kBHRequestReload, true);
    loaded.push_back(static_cast<int32_t>(rifle->GetQuantity()));
    carried.push_back(inventory->GetAmmo(rifle->GetAmmoKind()));
    shots = rifle->GetShotCount();
    flashes = rifle->GetVisual() != nullptr ? rifle->GetVisual()->GetFlashCount() : -1;
    figureAfter = FigureHealth();
  }
};

TEST_F(LevelFrameTest, ThePlayersRifleFiresAHeldBurstAtTheFigureAndReloadsFromItsRounds) {
  LevelRun::frameCount = static_cast<int32_t>(kKovanSamplePlacedSeconds * 1000.0f) / kFrameMilliseconds +
                         PlayersBurst::kReloadFrame + 16;
  LevelRun::drawFrom = LevelRun::kNeverDrawn;
  LevelRun::withPlayer = true;
  LevelRun::withCommon = true;
  LevelRun::withoutBurst = true;
  LevelRun::beforeRender = PlayersBurst::Look;
  PlayersBurst::loaded.clear();
  PlayersBurst::carried.clear();
  PlayersBurst::played = 0;
  testing::internal::CaptureStdout();
  Run();
  const std::string said = testing::internal::GetCapturedStdout();
  ASSERT_GT(PlayersBurst::played, PlayersBurst::kReloadFrame) << "the cutscene never ended";
  // About half a second of fire at 8 rounds a second.
  EXPECT_GE(PlayersBurst::shotsAtRelease, 4);
  EXPECT_LE(PlayersBurst::shotsAtRelease, 5);
  EXPECT_EQ(PlayersBurst::shots, PlayersBurst::shotsAtRelease);
  EXPECT_EQ(PlayersBurst::flashes, PlayersBurst::shots) << "a muzzle flash a shot";
  const int32_t lowest = *std::min_element(PlayersBurst::loaded.begin(), PlayersBurst::loaded.end());
  EXPECT_EQ(lowest, kKovanSampleRifleClip - PlayersBurst::shots);
  EXPECT_EQ(PlayersBurst::loaded.back(), kKovanSampleRifleClip);
  // The player's soldier took the ammunition it stood at (30 rounds) before it fired.
  EXPECT_FLOAT_EQ(PlayersBurst::carried.front(), kKovanSampleRifleRoundsCarried + 30.0f);
  EXPECT_FLOAT_EQ(PlayersBurst::carried.back(), kKovanSampleRifleRoundsCarried + 30.0f - PlayersBurst::shots);
  for (int32_t shot = 1; shot <= PlayersBurst::shots; ++shot) {
    const std::string told = "characters: 101000 shot " + std::to_string(shot) + ": ";
    EXPECT_NE(said.find(told), std::string::npos) << told;
  }
  // The soldier standing in the line of fire before the figure takes the spread shots
  // first, and what the ray has left goes on to the figure behind him.
  EXPECT_NE(said.find(" hits, 2 on characters, "), std::string::npos) << said;
  EXPECT_NE(said.find("characters: 100002 loses "), std::string::npos) << "the soldier hit took no damage";
  EXPECT_GT(PlayersBurst::figureBefore, 0.0f);
  EXPECT_LE(PlayersBurst::figureAfter, PlayersBurst::figureBefore);
  EXPECT_NE(said.find("characters: 101000 reloads, 30 rounds left"), std::string::npos);
}

// The frame drawn as the player's soldier fires shows the rifle's muzzle flash: its sparks
// (the player's own flash takes the particles' slow path) are among what that frame's
// particle passes draw, and pixels around where the muzzle stands on the screen are much
// brighter than in the frame before, drawn from the same view without a shot. The soldier
// fires a few frames after the cutscene, once the view has settled on his camera.
struct MuzzleFlashFrame {
  static constexpr int32_t kSteadyFrame = 10;
  static constexpr uint32_t kShotSeed = 0x5B07u;
  static inline int32_t played = 0;
  static inline uint32_t sparksBefore = 0, sparksAfter = 0;
  static inline float muzzle[3] = {};
  static inline bool muzzleInView = false;
  static void Look() {
    // The soldiers hold their fire and grenades (a level start lowers the count): the
    // frame shows the player's shot alone.
    BH_AI_SetSpecialAttackGate(1);
    BH_HumanClient* player = BH_ClientHuman_Find(LocalPlayersActor::kPlayersSoldier);
    if (player == nullptr || player->GetInventory() == nullptr || player->GetInventory()->GetSelectedWeapon() == nullptr)
      return;
    PlayersBurst::LookAtTheFigure(*player);
    if (BH_WorldServices_Get().IsCutscenePlaying()) return;
    // This frame is drawn without a shot; the next update fires.
    if (++played == kSteadyFrame) {
      LevelRun::drawFrom = static_cast<int32_t>(LevelRun::frames.size());
      LevelRun::frameCount = LevelRun::drawFrom + 2;
      // The sparks' angles come from the game's generator, which the tests run before this
      // one in the same process leave elsewhere: seeded here, the reviewed frame is the same
      // in any order.
      Kovan_Random_Global().Seed(kShotSeed);
    }
    player->SetRequests(kBHRequestFire, played == kSteadyFrame);
  }
  // After each drawn frame: the sparks drawn so far and, in the shot's frame, where the
  // muzzle stands on the screen through the camera it was drawn by.
  static void AfterDrawing() {
    const uint32_t drawn = Kovan_PFX_GetDrawStats().m_uSlowParticles;
    (played == kSteadyFrame ? sparksBefore : sparksAfter) = drawn;
    BH_HumanClient* player = BH_ClientHuman_Find(LocalPlayersActor::kPlayersSoldier);
    Kovan_Vector3 at;
    if (played != kSteadyFrame + 1 || player == nullptr || !player->GetItemHolder()->GetMarker(kBHWeaponMuzzleMarker, &at))
      return;
    muzzle[0] = at.x;
    muzzle[1] = at.y;
    muzzle[2] = at.z;
    muzzleInView = Kovan_RenderCamera_WorldToScreen(muzzle, true);
  }
  static int32_t Brightest(uint32_t pixel) {
    return static_cast<int32_t>(std::max({pixel & 0xFFu, (pixel >> 8) & 0xFFu, (pixel >> 16) & 0xFFu}));
  }
  // The pixels within 40 of the muzzle whose brightest channel rose by more than 48 levels.
  static int32_t Brightened(const Kovan_ScreenImage& before, const Kovan_ScreenImage& after) {
    constexpr int32_t kNear = 40, kRise = 48;
    const int32_t cx = static_cast<int32_t>(muzzle[0]), cy = static_cast<int32_t>(muzzle[1]);
    int32_t brightened = 0;
    for (int32_t y = std::max(0, cy - kNear); y < std::min(static_cast<int32_t>(after.m_uHeight), cy + kNear); ++y) {
      for (int32_t x = std::max(0, cx - kNear); x < std::min(static_cast<int32_t>(after.m_uWidth), cx + kNear); ++x) {
        const size_t i = static_cast<size_t>(y) * after.m_uWidth + static_cast<size_t>(x);
        if (Brightest(after.m_auPixels[i]) > Brightest(before.m_auPixels[i]) + kRise) ++brightened;
      }
    }
    return brightened;
  }
};

TEST_F(LevelFrameTest, TheFrameOfAShotShowsTheMuzzleFlashWhereTheMuzzleIsSeen) {
  LevelRun::frameCount = 1 << 20;  // until the frame of the shot, which Look sets
  LevelRun::drawFrom = LevelRun::kNeverDrawn;
  LevelRun::withPlayer = true;
  LevelRun::withCommon = true;
  LevelRun::withoutBurst = true;
  LevelRun::beforeRender = MuzzleFlashFrame::Look;
  LevelRun::afterRender = MuzzleFlashFrame::AfterDrawing;
  MuzzleFlashFrame::played = 0;
  MuzzleFlashFrame::muzzleInView = false;
  testing::internal::CaptureStdout();
  Run();
  const std::string said = testing::internal::GetCapturedStdout();
  BH_AI_SetSpecialAttackGate(0);
  ASSERT_EQ(MuzzleFlashFrame::played, MuzzleFlashFrame::kSteadyFrame + 1) << "the cutscene never ended";
  ASSERT_NE(said.find("characters: 101000 shot 1: "), std::string::npos) << said;
  EXPECT_GT(MuzzleFlashFrame::sparksAfter, MuzzleFlashFrame::sparksBefore) << "the flash drew nothing";
  ASSERT_TRUE(MuzzleFlashFrame::muzzleInView);
  const size_t shot = LevelRun::frames.size() - 1;
  // A tenth of the square around the muzzle at least.
  EXPECT_GT(MuzzleFlashFrame::Brightened(LevelRun::frames[shot - 1], LevelRun::frames[shot]), 640)
      << "near " << MuzzleFlashFrame::muzzle[0] << ", " << MuzzleFlashFrame::muzzle[1];
  // The whole frame, the camera's view with the flash, as reviewed.
  EXPECT_TRUE(AsReviewed(LevelRun::frames[shot], "sample_shot"));
}

// Start-up registers the player's throw command, and the common file's properties hold the
// grenade template it names, whose blast is its own and whose trail is an effect the level
// holds.
struct PlayerThrow {
  static inline bool command = false;
  static inline uint32_t blastType = 0;
  static inline uint32_t trail = 0;
  static inline bool trailLoaded = false;
  static void Look() {
    command = Kovan_Console_CommandExists(u"BH.Player.ThrowGrenade");
    const BH_ThrownObjectTemplate* grenade =
        BH_ThrownObjectTemplate_GetOrCreate(Kovan_Hash_NameNoCase(kKovanSampleGrenadeTemplate));
    blastType = grenade != nullptr ? grenade->m_axBlasts[0].m_uDamageType : 0;
    trail = grenade != nullptr ? grenade->m_uTrailEffect : 0;
    trailLoaded = Kovan_PFX_FindEffectTemplate(trail) != nullptr;
  }
};

TEST_F(LevelFrameTest, StartUpRegistersThePlayersThrowCommandAndTheLevelHasItsGrenade) {
  LevelRun::frameCount = 1;
  LevelRun::beforeRender = PlayerThrow::Look;
  LevelRun::withCommon = true;
  Run();
  EXPECT_TRUE(PlayerThrow::command);
  EXPECT_EQ(PlayerThrow::blastType, kBHDamageExplosive);
  EXPECT_EQ(PlayerThrow::trail, Kovan_Hash_NameNoCase("Sample.Smoke"));
  EXPECT_TRUE(PlayerThrow::trailLoaded);
  BH_ThrownObjectTemplate_Clear();
}

// The player's selected explosive used once the level's cutscene has ended (as the grenade
// key asks): its item asks for the object in hand, releases at once (the soldier has no
// throw animation) and hands the spawn request to the soldier's server half, which throws
// a grenade of the template the explosive names. The throw takes one of the grenades the
// soldier carries.
struct PlayersGrenade {
  static inline int32_t played = 0;
  static inline int32_t stateAfterUse = -1;
  static inline float countBefore = 0.0f, countAfterUse = 0.0f;
  static inline uint32_t thrownTemplate = 0, thrownOwner = 0;
  static void Use() {
    BH_HumanClient* player = BH_ClientHuman_Find(LocalPlayersActor::kPlayersSoldier);
    if (BH_WorldServices_Get().IsCutscenePlaying() || player == nullptr) return;
    BH_ActorItem* selected = player->GetInventory()->Explosives().GetSelectedItem();
    BH_Item* explosive = selected != nullptr ? selected->m_pxItem : nullptr;
    if (explosive == nullptr) return;
    auto* thrown = dynamic_cast<BH_ThrownExplosive*>(explosive);
    if (++played == 2) {
      countBefore = thrown != nullptr ? thrown->GetCount() : 0.0f;
      explosive->DoLocalAction(kBHActionFire, 0);
    }
    if (played == 4) {
      stateAfterUse = static_cast<int32_t>(explosive->GetUseState());
      countAfterUse = thrown != nullptr ? thrown->GetCount() : 0.0f;
    }
    const BH_Human* soldier = BH_ServerHuman_Find(LocalPlayersActor::kPlayersSoldier);
    const BH_ThrownObject* grenade = soldier != nullptr ? BH_ThrownObject_Find(soldier->GetLastGrenade()) : nullptr;
    if (grenade == nullptr || thrownTemplate != 0) return;
    thrownTemplate = grenade->GetTemplate() != nullptr ? grenade->GetTemplate()->m_uHash : 0;
    thrownOwner = grenade->GetOwner();
  }
};

TEST_F(LevelFrameTest, ThePlayersExplosiveIsThrownAsAGrenadeOfTheTemplateItNames) {
  LevelRun::frameCount = static_cast<int32_t>(kKovanSamplePlacedSeconds * 1000.0f) / kFrameMilliseconds + 8;
  LevelRun::drawFrom = LevelRun::kNeverDrawn;
  LevelRun::withPlayer = true;
  LevelRun::withCommon = true;
  LevelRun::withoutBurst = true;
  LevelRun::beforeRender = PlayersGrenade::Use;
  PlayersGrenade::played = 0;
  PlayersGrenade::thrownTemplate = PlayersGrenade::thrownOwner = 0;
  testing::internal::CaptureStdout();
  Run();
  const std::string said = testing::internal::GetCapturedStdout();
  ASSERT_GT(PlayersGrenade::played, 4) << "the cutscene never ended or the soldier carries no explosive";
  EXPECT_EQ(PlayersGrenade::stateAfterUse, static_cast<int32_t>(kBHUseReady)) << "released and back to ready";
  EXPECT_FLOAT_EQ(PlayersGrenade::countBefore, kKovanSampleGrenadesCarried);
  EXPECT_FLOAT_EQ(PlayersGrenade::countAfterUse, kKovanSampleGrenadesCarried - 1.0f);
  EXPECT_NE(said.find("characters: 101000 throws grenade "), std::string::npos) << said;
  EXPECT_EQ(PlayersGrenade::thrownTemplate, Kovan_Hash_NameNoCase(kKovanSampleGrenadeTemplate));
  EXPECT_EQ(PlayersGrenade::thrownOwner, LocalPlayersActor::kPlayersSoldier);
  BH_ThrownObjectTemplate_Clear();
}

// The player's torch switched once the level's cutscene has ended: its item's use lights
// the soldier's torch, whose projector follows the view; a second switch puts it out.
struct PlayersTorch {
  static inline int32_t played = 0;
  static inline bool litInUse = false, projectorInUse = false, litAfter = true;
  static void Use() {
    BH_HumanClient* player = BH_ClientHuman_Find(LocalPlayersActor::kPlayersSoldier);
    if (BH_WorldServices_Get().IsCutscenePlaying() || player == nullptr) return;
    auto* torch = dynamic_cast<BH_Torch*>(player->GetInventory()->GetItems().FindItem(kBHTorchKey));
    if (torch == nullptr) return;
    ++played;
    if (played == 2 || played == 6) torch->Switch();
    if (played == 4) {
      litInUse = player->IsTorchOn();
      projectorInUse = player->GetTorchProjector() != 0;
    }
    if (played == 8) litAfter = player->IsTorchOn() || player->GetTorchProjector() != 0;
  }
};

TEST_F(LevelFrameTest, ThePlayersTorchIsLitThroughItsItemAndPutOutAgain) {
  LevelRun::frameCount = static_cast<int32_t>(kKovanSamplePlacedSeconds * 1000.0f) / kFrameMilliseconds + 10;
  LevelRun::drawFrom = LevelRun::kNeverDrawn;
  LevelRun::withPlayer = true;
  LevelRun::withCommon = true;
  LevelRun::withoutBurst = true;
  LevelRun::beforeRender = PlayersTorch::Use;
  PlayersTorch::played = 0;
  testing::internal::CaptureStdout();
  Run();
  const std::string said = testing::internal::GetCapturedStdout();
  ASSERT_GT(PlayersTorch::played, 8) << "the cutscene never ended or the soldier carries no torch";
  EXPECT_TRUE(PlayersTorch::litInUse);
  EXPECT_TRUE(PlayersTorch::projectorInUse);
  EXPECT_FALSE(PlayersTorch::litAfter);
  EXPECT_NE(said.find("characters: 101000 lights its torch at "), std::string::npos) << said;
}

// A soldier of the sample finished off in play leaves its rifle where it fell, holding
// the rounds of its full clip, as a weapon pickup in reach of whoever stands there.
struct FallenRifle {
  static constexpr uint32_t kSoldier = 100002;
  static inline bool killed = false;
  static inline int32_t found = 0, amount = -1;
  static inline float reach = 0.0f;
  static inline Kovan_Vector3 at, fellAt;
  static void Kill() {
    if (killed) return;
    BH_Actor* soldier = BH_ServerActor_Find(kSoldier);
    Kovan_Message* message = Kovan_Message_Alloc(kBHMsgFinishOff, 4, 0, nullptr);
    if (soldier == nullptr || message == nullptr) return;
    killed = true;
    fellAt = soldier->GetPosition();
    Kovan_StoreLittleEndian32(101000, message->m_pPayload);
    message->m_uDestination = kSoldier;
    message->m_uSource = kSoldier;
    Kovan_Message_Send(message, true, true);
    BH_Pickup_ForEach([](BH_Pickup& pickup) {
      if (pickup.GetItemHash() != Kovan_Hash_NameNoCase(kKovanSampleWeapon) ||
          (pickup.GetPickupFlags() & kBHPickupDropped) == 0)
        return;
      ++found;
      amount = pickup.GetAmount();
      at = pickup.GetPosition();
      const BH_PickupDefinition* definition = pickup.GetDefinition();
      reach = definition != nullptr && definition->m_iKind == kBHPickupDefinitionWeapon ? definition->m_fRadius : 0.0f;
    });
  }
};

TEST_F(LevelFrameTest, ASoldierKilledInPlayLeavesItsRifleWithItsRounds) {
  LevelRun::frameCount = 3;
  LevelRun::beforeRender = FallenRifle::Kill;
  LevelRun::withCommon = true;
  Run();
  ASSERT_TRUE(FallenRifle::killed);
  EXPECT_EQ(FallenRifle::found, 1);
  EXPECT_EQ(FallenRifle::amount, kKovanSampleRifleClip);
  EXPECT_GT(FallenRifle::reach, 0.0f) << "a dropped rifle without reach can never be taken";
  EXPECT_FLOAT_EQ(FallenRifle::at.x, FallenRifle::fellAt.x);
  EXPECT_FLOAT_EQ(FallenRifle::at.z, FallenRifle::fellAt.z);
}

// The player's soldier killed in play: the sample's skin has no death animation to play
// over the view, and the game is over all the same, a frame later (the game machine then
// opens the game-over page). Before the kill nothing has ended it.
struct PlayersDeath {
  static constexpr uint32_t kPlayersSoldier = 101000;
  static constexpr int32_t kKillFrame = 3;
  // The sample is a demo level, where only this fatal amount takes the player's last health.
  static constexpr float kFatalAmount = 1e30f;
  static inline int32_t frame = 0;
  static inline bool overBeforeTheKill = true, over = false;
  static void Look() {
    ++frame;
    if (frame < kKillFrame) overBeforeTheKill = BH_GameFlow_GetOutcome().m_bGameOver;
    BH_Actor* player = BH_ServerActor_Find(kPlayersSoldier);
    if (frame == kKillFrame && player != nullptr) {
      BH_DamageRecord fatal;
      fatal.m_uType = kBHDamageFatal;
      fatal.m_fAmount = kFatalAmount;
      fatal.m_xPosition = player->GetPosition();
      player->ApplyDamage(fatal, true);
    }
    over = BH_GameFlow_GetOutcome().m_bGameOver;
  }
};

TEST_F(LevelFrameTest, ThePlayersSoldierKilledInPlayEndsTheGame) {
  PlayersDeath::frame = 0;
  LevelRun::frameCount = 8;
  LevelRun::withPlayer = true;
  LevelRun::withCommon = true;
  LevelRun::drawFrom = LevelRun::kNeverDrawn;
  LevelRun::beforeRender = PlayersDeath::Look;
  ::testing::internal::CaptureStdout();
  Run();
  const std::string printed = ::testing::internal::GetCapturedStdout();
  BH_GameFlow_ClearOutcome();
  EXPECT_FALSE(PlayersDeath::overBeforeTheKill);
  EXPECT_NE(printed.find("characters: 101000 has no death animation to play\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("characters: 101000 is dead: the game is over\n"), std::string::npos);
  EXPECT_TRUE(PlayersDeath::over);
}

// The first frame that shows the level's objects, light by light: each light the program's
// deferred pass draws there must add to the frame what docs/LIGHTING.md ("Light pass") gives
// for that light as loaded from the level (its position, radius, colour, cone) over the surface
// the frame's objects left in the G-buffer and the depth texture, faded by the camera's distance,
// within one 8-bit step. A pixel
// may only fall short of it (never pass it) where the light's own shadow takes from it.
struct FirstLitFrame {
  struct Drawn {
    int32_t handle = -1;
    bool ownShadow = false;
    uint32_t lit = 0, shadowed = 0, overLit = 0;
  };
  static inline std::vector<Drawn> lights;
  static inline std::vector<std::string> faults;
  static inline Kovan_DeferredFrameReport report;  // the recorded frame's
  static inline std::vector<uint32_t> responseBones;  // the two-bone model's response mesh's ranges' bones
  // What drawing every level batch into every environment view would have given (a map a
  // cube caster may hold counts as a view too, so this is at least that).
  struct Casting {
    int32_t levelBatches, projectorViews, cubes;
  };
  static inline Casting casting{};
  // The maps' mode start-up chose, whether the program's device gives that answer, and the
  // format of the first map the frame drew.
  static inline Kovan_ShadowMapMode mode = Kovan_ShadowMapMode::kFloat;
  static inline bool modeOfTheDevice = false;
  static inline D3DFORMAT firstMapFormat = D3DFMT_UNKNOWN;

  // The game's world services draw the deferred lighting (the game's init installs them, this
  // run's init does not); the first frame showing the objects is recorded.
  static void Install() {
    if (LevelRun::frames.empty()) BH_WorldServices_Install(&BH_EngineWorldServices_Get());
    if (LevelRun::frames.size() == kFirstFigureFrame) Kovan_PhotonPass_SetDrawFunction(Record);
    if (LevelRun::frames.size() == kFirstFigureFrame + 1) {
      Kovan_PhotonPass_SetDrawFunction(Kovan_PhotonDraw_Light);
      report = Kovan_Deferred_GetLastFrame();
      casting = {static_cast<int32_t>(Kovan_PC_Env_GetBatchCount()), report.m_iEnvironmentMaps,
                 report.m_iCubes};
      mode = Kovan_ShadowMaps_GetMode();
      modeOfTheDevice = Kovan_ShadowMaps_ChooseMode(Kovan_PC_GetDirect3D(), Kovan_PC_GetD3DDevice()) == mode;
      D3DSURFACE_DESC desc{};
      if (IDirect3DTexture9* map = Kovan_ShadowMaps_GetTexture(0); map != nullptr && map->GetLevelDesc(0, &desc) == D3D_OK)
        firstMapFormat = desc.Format;
      const Kovan_PC_NamedMesh* response = Kovan_PC_NamedMeshFind(Kovan_Hash_NameNoCase(kKovanSampleTwoBonesModel));
      if (response != nullptr)
        for (const Kovan_PC_NamedMeshRange& range : response->m_axRanges) responseBones.push_back(range.Bone());
    }
  }
  static std::vector<uint32_t> Read(IDirect3DSurface9* surface, const D3DVIEWPORT9& view) {
    std::vector<uint32_t> pixels(static_cast<size_t>(view.Width) * view.Height);
    for (UINT y = 0; y < view.Height; ++y)
      for (UINT x = 0; x < view.Width; ++x) pixels[y * view.Width + x] = surface->ReadPixel(view.X + x, view.Y + y);
    return pixels;
  }
  // The G-buffer target's texels in the viewport.
  static std::vector<std::array<float, 4>> ReadTexture(uint32_t target, const D3DVIEWPORT9& view) {
    IDirect3DSurface9* surface = Kovan_PC_GetDeferredTargets()->m_apxTextures[target]->Level(0, 0);
    std::vector<std::array<float, 4>> texels;
    for (UINT y = view.Y; y < view.Y + view.Height; ++y)
      for (UINT x = view.X; x < view.X + view.Width; ++x) texels.push_back(StoredTexel(surface, x, y));
    return texels;
  }

  static void Record(const Kovan_Light& light, const Kovan_PhotonVolume& volume,
                     const Kovan_PhotonConstants& constants, int32_t pass, bool ownShadow) {
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    IDirect3DSurface9* target = nullptr;
    D3DVIEWPORT9 view{};
    device->GetRenderTarget(0, &target);
    device->GetViewport(&view);
    const std::vector<uint32_t> before = Read(target, view);
    Kovan_PhotonDraw_Light(light, volume, constants, pass, ownShadow);
    const std::vector<uint32_t> after = Read(target, view);
    target->Release();
    Drawn drawn{light.m_iHandle, ownShadow};
    Compare(light, view, before, after, &drawn);
    lights.push_back(drawn);
  }

  // The world point of viewport pixel (x, y) at depth z, and the world normal of an encoded
  // G-buffer texel.
  static Kovan_Vector3 WorldPoint(float x, float y, float z, const D3DVIEWPORT9& view) {
    float inverse[4][4], world[4][4];
    Kovan_RenderCamera_GetInverseProjection(inverse);
    Kovan_RenderCamera_GetWorldMatrix(world);
    const float clip[4] = {2.0f * x / view.Width - 1.0f, 1.0f - 2.0f * y / view.Height, z, 1.0f};
    float viewPoint[4] = {}, p[4] = {};
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) viewPoint[c] += clip[r] * inverse[r][c];
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) p[c] += viewPoint[r] * world[r][c];
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
  }
  static Kovan_Vector3 WorldNormal(const std::array<float, 4>& encoded) {
    float world[4][4];
    Kovan_RenderCamera_GetWorldMatrix(world);
    const float x = encoded[0] * 2.0f - 1.0f, y = encoded[1] * 2.0f - 1.0f;
    const float v[3] = {x, y, -std::sqrt(std::max(0.0f, 1.0f - x * x - y * y))};
    Kovan_Vector3 n{v[0] * world[0][0] + v[1] * world[1][0] + v[2] * world[2][0],
                    v[0] * world[0][1] + v[1] * world[1][1] + v[2] * world[2][1],
                    v[0] * world[0][2] + v[1] * world[1][2] + v[2] * world[2][2]};
    n.Normalise();
    return n;
  }
  // The light's term at p: falloff, the cone, 1 for a directional light.
  static float Term(const Kovan_Light& light, const Kovan_Vector3& p, Kovan_Vector3* toLight) {
    if ((light.m_uFlags & kKovanLightDirectional) != 0) {
      *toLight = -light.m_xOrientation.GetColumn(2);
      return 1.0f;
    }
    *toLight = light.m_xPosition - p;
    const float d = toLight->Length();
    if (d > 0.0f) *toLight = *toLight * (1.0f / d);
    float t = std::max(0.0f, 1.0f - d / light.m_fRadius);
    if ((light.m_uFlags & kKovanLightCone) != 0 && d > 0.0f) {
      const float spread = light.m_fConeInnerCosine - light.m_fConeOuterCosine;
      const float scale = spread == 0.0f ? 1e15f : 1.0f / spread;
      const Kovan_Vector3 towards = -light.m_xOrientation.GetColumn(2);
      const float cosine = toLight->x * towards.x + toLight->y * towards.y + toLight->z * towards.z;
      t *= std::clamp((cosine - light.m_fConeOuterCosine) * scale, 0.0f, 1.0f);
    }
    return t;
  }

  static void Compare(const Kovan_Light& light, const D3DVIEWPORT9& view, const std::vector<uint32_t>& before,
                      const std::vector<uint32_t>& after, Drawn* drawn) {
    const std::vector<std::array<float, 4>> normals = ReadTexture(kKovanGBufferNormalDepthTarget, view);
    const std::vector<std::array<float, 4>> albedos = ReadTexture(kKovanGBufferAlbedoTarget, view);
    const std::vector<float>& depths = Kovan_PC_GetSceneDepthTexture()->Level(0, 0)->Depth();
    float world[4][4];
    Kovan_RenderCamera_GetWorldMatrix(world);
    const Kovan_Vector3 eye{world[3][0], world[3][1], world[3][2]};
    // Faded by the camera's distance past the light's fade start.
    const float distance = (eye - light.m_xPosition).Length();
    const float fade = light.m_bFadeEnabled && distance > light.m_fFadeStart
                           ? 1.0f - (distance - light.m_fFadeStart) / light.m_fFadeRange
                           : 1.0f;
    for (UINT y = 0; y < view.Height; ++y) {
      for (UINT x = 0; x < view.Width; ++x) {
        const size_t i = y * view.Width + x;
        const float z = depths[(view.Y + y) * view.Width + view.X + x];
        float added[3] = {};
        if (z < 1.0f && albedos[i][3] != 0.0f) {
          const Kovan_Vector3 p = WorldPoint(static_cast<float>(x), static_cast<float>(y), z, view);
          Kovan_Vector3 l;
          const float t = Term(light, p, &l);
          const Kovan_Vector3 n = WorldNormal(normals[i]);
          const float diffuse = std::max(0.0f, n.x * l.x + n.y * l.y + n.z * l.z);
          const float mask = normals[i][2];
          float specular = 0.0f;
          if (mask > 0.0f && diffuse > 0.0f) {
            Kovan_Vector3 toEye = eye - p;
            toEye.Normalise();
            Kovan_Vector3 h = toEye + l;
            h.Normalise();
            specular = mask * std::pow(std::max(0.0f, n.x * h.x + n.y * h.y + n.z * h.z), 16.0f);
          }
          const float rgb[3] = {fade * light.m_xColour.x, fade * light.m_xColour.y, fade * light.m_xColour.z};
          for (int c = 0; c < 3; ++c)
            added[c] = diffuse > 0.0f ? std::min(1.0f, rgb[c] * t * (albedos[i][c] * diffuse + specular))
                                      : 0.0f;
        }
        bool lit = false, short_ = false, over = false;
        for (int c = 0; c < 3; ++c) {
          const float was = static_cast<float>((before[i] >> (16 - 8 * c)) & 0xFF);
          const float now = static_cast<float>((after[i] >> (16 - 8 * c)) & 0xFF);
          const float expected = std::min(255.0f, was + std::round(255.0f * added[c]));
          lit = lit || now > was;
          short_ = short_ || now < expected - 1.0f;
          over = over || now > expected + 1.0f;
        }
        drawn->lit += lit && !short_ && !over ? 1 : 0;
        drawn->shadowed += short_ ? 1 : 0;
        if (over && ++drawn->overLit <= 3)
          faults.push_back("light " + std::to_string(light.m_iHandle) + " pixel " + std::to_string(x) + "," +
                           std::to_string(y) + " brighter than computed");
      }
    }
  }
};

TEST_F(LevelFrameTest, TheFirstLitFrameAddsWhatEachLoadedLightGivesTheGBuffer) {
  FirstLitFrame::lights.clear();
  FirstLitFrame::faults.clear();
  FirstLitFrame::report = {};
  FirstLitFrame::responseBones.clear();
  FirstLitFrame::casting = {0, 0, 0};
  LevelRun::frameCount = static_cast<int32_t>(kFirstFigureFrame) + 2;
  LevelRun::beforeRender = FirstLitFrame::Install;
  Run();
  BH_WorldServices_Install(nullptr);
  for (const std::string& fault : FirstLitFrame::faults) ADD_FAILURE() << fault;
  ASSERT_GE(FirstLitFrame::lights.size(), 2u) << "the level's point light and spot were not drawn";
  uint32_t lit = 0;
  for (const FirstLitFrame::Drawn& drawn : FirstLitFrame::lights) {
    SCOPED_TRACE(testing::Message() << "light " << drawn.handle);
    EXPECT_EQ(drawn.overLit, 0u);
    if (!drawn.ownShadow) {
      EXPECT_EQ(drawn.shadowed, 0u) << "a light without a shadow of its own fell short";
    }
    lit += drawn.lit;
  }
  EXPECT_GT(lit, 1000u) << "the lights lit almost nothing";
  // The crates' shadows, near the camera, are all read through the filter.
  EXPECT_GT(FirstLitFrame::report.m_iMaps, 0);
  EXPECT_EQ(FirstLitFrame::report.m_iFilteredMaps, FirstLitFrame::report.m_iMaps);
  // The projector's view of the level is applied with its filter's taps turned by the kernel texture.
  EXPECT_GE(FirstLitFrame::report.m_iNoisyApplied, 1);
  // The two-bone model's own response mesh, loaded with the level, wrote its G-buffer (the
  // lights above were checked against what it left there).
  EXPECT_EQ(FirstLitFrame::responseBones, (std::vector<uint32_t>{0, 1}));
  EXPECT_GE(FirstLitFrame::report.m_iResponseBones, 2);
  // The point light's view of the level all round (shadow flag 0x10) was drawn as its cube,
  // each face holding only the level batches in front of it: never every batch in all six.
  EXPECT_EQ(FirstLitFrame::report.m_iCubes, 1);
  EXPECT_GT(FirstLitFrame::report.m_iEnvironmentBatches, 0);
  const FirstLitFrame::Casting& c = FirstLitFrame::casting;
  EXPECT_LT(FirstLitFrame::report.m_iEnvironmentBatches, c.levelBatches * (c.projectorViews + 6 * c.cubes));
  // Start-up chose the maps for the program's device, which draws no float target: depth textures.
  EXPECT_EQ(FirstLitFrame::mode, Kovan_ShadowMapMode::kDepthTexture);
  EXPECT_TRUE(FirstLitFrame::modeOfTheDevice);
  EXPECT_EQ(FirstLitFrame::firstMapFormat, D3DFMT_D24S8);
}

}  // namespace

namespace {

// A wooden crate dropped onto a granite slab beside the sample's rooms, both made in the
// first frame: the program's physics step reports the landing and the game's world
// services (the game's init installs them; this run's init does not) turn it into the
// sample's impact effect through the hook the game installed at boot.
struct CrateDrop {
  static constexpr uint32_t kCrate = 101150;
  static constexpr uint32_t kImpactValue = 7;  // the impact's sound and decal set
  static inline Kovan_BoxVolume box{-0.25f, 0.25f, -0.25f, 0.25f, -0.25f, 0.25f};
  // What the impact was, read while it lived.
  static inline bool made = false;
  static inline uint32_t decalSet = 0;
  static inline uint32_t sound = 0;
  static inline Kovan_Vector3 at;
  static inline size_t frame = 0;

  static void Place() {
    BH_WorldServices_Install(&BH_EngineWorldServices_Get());
    const auto H = [](const char* name) { return Kovan_Hash_NameNoCase(name); };
    Kovan_ToolPhenMesh slab;
    slab.m_axVertices = {{28, 0, 28}, {32, 0, 28}, {32, 0, 32}, {28, 0, 32}};
    slab.m_axFaces = {Kovan_ToolFace{0, 1, 2, 3}};
    slab.m_auFaceFlags = {0};
    slab.m_auSurfaceHashes = {H("Granite")};
    slab.m_aiMaterialIndices = {0};
    Kovan_ToolPhen level;
    level.m_axMeshes.push_back(slab);
    ASSERT_TRUE(Kovan_Test_LoadLevel(level));
    Kovan_RenderMaterial_Create(H("Granite"))->m_uSurfaceSet = H("Stone");
    BH_GameChunks_State().m_xImpactEffects[{H("Wood"), H("Stone")}] = H("WoodOnStone");
    Kovan_PropertyCategoryDesc effects;
    effects.m_uHash = kBHSurfaceEffectCategory;
    effects.m_axSets.resize(1);
    effects.m_axSets[0].m_uSetHash = H("WoodOnStone");
    for (const char* key : {"Sound", "Decal"}) {
      effects.m_axSets[0].m_axEntries.push_back(
          Kovan_PropertyEntry_Make(H(key), Kovan_PropertyVariant::FromHash(kImpactValue)));
    }
    const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {effects});
    Kovan_BufferStream in(body.data(), body.size());
    Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
    (new Kovan_ServerEntity(kCrate))->SetPropertyHashes(H("Wood"), kBHSurfaceEffectCategory);
    Kovan_Physics_Object* crate = Kovan_Physics_CreateObject(kKovanMotionDynamic);
    ASSERT_NE(crate, nullptr);
    crate->SetShape(&box);
    crate->Teleport({30.0f, -1.0f, 30.0f});
    crate->SetOwnerEntity(kCrate);
    crate->SetFlag(Kovan_Physics_BodyFlag::kReportImpacts, true);
    crate->Wake();
  }
  static void Watch() {
    if (LevelRun::frames.empty()) Place();
    const Kovan_CollisionFX_Pair* pair = Kovan_CollisionFX_FindPair(kCrate, 0, kKovanCollisionFXImpact);
    if (made || pair == nullptr) return;
    auto* impact = dynamic_cast<Kovan_CollisionFX_DecalEffect*>(pair->m_pEffect);
    ASSERT_NE(impact, nullptr);
    made = true;
    decalSet = impact->GetDecalPart().m_uSet;
    sound = impact->GetSoundPart()->m_uEvent;
    at = impact->m_xLastPosition;
    frame = LevelRun::frames.size();
  }
};

TEST_F(LevelFrameTest, ACrateLandingOnTheFloorMakesItsSurfacesImpact) {
  EXPECT_EQ(Kovan_CollisionFX_GetEffectFactory(), &BH_Fx_CreateSurfaceImpact);
  LevelRun::frameCount = 16;  // it lands in the 13th
  LevelRun::drawFrom = LevelRun::kNeverDrawn;
  LevelRun::beforeRender = CrateDrop::Watch;
  Run();
  BH_WorldServices_Install(nullptr);
  ASSERT_TRUE(CrateDrop::made) << "the crate's landing made no impact";
  EXPECT_GT(CrateDrop::frame, 5u) << "an impact before the crate had fallen";
  EXPECT_EQ(CrateDrop::decalSet, CrateDrop::kImpactValue);
  EXPECT_EQ(CrateDrop::sound, CrateDrop::kImpactValue);
  EXPECT_NEAR(CrateDrop::at.x, 30.0f, 0.3f);
  EXPECT_NEAR(CrateDrop::at.y, 0.0f, 0.3f);
}

// The sample's composite burst grows its spot projector in the running program: the
// projector pool holds one record with the spot's reach, a light with its spot cone.
struct BurstSpot {
  static inline int32_t found = 0;
  static inline bool light = false;
  static inline float coneScale = 0.0f;
  static void Count(Kovan_Projector& projector, void*) {
    if (projector.m_fNear != kKovanSFXSampleSpotReach[0] || projector.m_fFar != kKovanSFXSampleSpotReach[1]) return;
    ++found;
    light = projector.m_bLight;
    coneScale = projector.m_fConeScale;
  }
  static void Look() {
    found = 0;
    Kovan_Projector_ForEach(Count, nullptr);
  }
};

TEST_F(LevelFrameTest, TheSampleBurstGrowsItsSpotProjector) {
  LevelRun::frameCount = 3;
  LevelRun::beforeRender = BurstSpot::Look;
  Run();
  EXPECT_EQ(BurstSpot::found, 1);
  EXPECT_TRUE(BurstSpot::light);
  EXPECT_NE(BurstSpot::coneScale, 1.0f) << "the spot mode set no cone";
}

// The burst's stone case in the running program: a model whose hierarchy the level
// loaded, hung below the burst, with a static physics object that records its contacts
// (the game's impact hook turned the switches on at boot), found by its body, and drawn
// (not culled) when the composite draws in the start point's view.
struct BurstCase {
  static inline bool seen = false;
  static inline bool records = false;
  static inline int32_t motion = -1;
  static inline int32_t queried = -2;
  static inline float height = 0.0f;
  static inline uint32_t drawn = 0, culled = 0;
  static void Look() {
    auto* client = dynamic_cast<Kovan_FXComposite_ClientEntity*>(Kovan_Entity_FindClient(kKovanSampleCompositeGuid));
    Kovan_FXComposite_Element* below = client != nullptr ? client->FindElement(Kovan_FXComposite_ChildPath(0, 6)) : nullptr;
    auto* model = dynamic_cast<Kovan_FXComposite_ModelElement*>(below != nullptr ? below->Resolve() : nullptr);
    if (model == nullptr || model->GetModel() == nullptr || model->GetPhysics() == nullptr) return;
    seen = true;
    Kovan_Physics_Object& physics = *model->GetPhysics();
    records = physics.GetFlag(Kovan_Physics_BodyFlag::kRecordBodyContacts) &&
              physics.GetFlag(Kovan_Physics_BodyFlag::kReportImpacts);
    motion = physics.GetMotionType();
    height = physics.GetPosition()->y - client->GetPositionRef().y;
    queried = client->ElementQuery(physics.GetBodyIndex());
    Kovan_Model_ResetDrawStatistics();
    client->Render();
    const Kovan_Model_DrawStatistics& statistics = Kovan_Model_GetDrawStatistics();
    drawn = statistics.m_uDraws + statistics.m_uDrawsWithParts;
    culled = statistics.m_uCulled;
  }
};

TEST_F(LevelFrameTest, TheSampleBurstsCaseHangsBelowItAndIsDrawnAndFoundByItsBody) {
  LevelRun::frameCount = 3;
  LevelRun::beforeRender = BurstCase::Look;
  Run();
  ASSERT_TRUE(BurstCase::seen) << "the burst grew no case with a model and a physics object";
  EXPECT_TRUE(BurstCase::records);
  EXPECT_EQ(BurstCase::motion, kKovanMotionStatic);
  EXPECT_NEAR(BurstCase::height, kKovanSFXSampleBurstCaseDrop, 1e-4f);
  EXPECT_EQ(BurstCase::queried, Kovan_FXComposite_ChildPath(0, 6));
  EXPECT_EQ(BurstCase::drawn, 1u);
  EXPECT_EQ(BurstCase::culled, 0u);
}

// The burst's tree in the running program holds one model, which stands still: its box is
// kept while the case moves inside the tree, and taken again once the entity moves.
struct BurstBounds {
  static inline bool seen = false;
  static inline Kovan_Bounds first{0, 0, 0, 0, 0, 0}, kept{0, 0, 0, 0, 0, 0}, moved{0, 0, 0, 0, 0, 0};
  static void Look() {
    auto* client = dynamic_cast<Kovan_FXComposite_ClientEntity*>(Kovan_Entity_FindClient(kKovanSampleCompositeGuid));
    Kovan_FXComposite_Element* below = client != nullptr ? client->FindElement(Kovan_FXComposite_ChildPath(0, 6)) : nullptr;
    Kovan_FXComposite_Element* model = below != nullptr ? below->Resolve() : nullptr;
    if (seen || model == nullptr) return;
    seen = true;
    client->GetBounds(&first);
    const Kovan_Vector3 at = client->GetPositionRef();
    const Kovan_Matrix33 orientation = client->GetOrientationRef();
    model->Place(at + Kovan_Vector3{0.0f, 0.0f, 5.0f}, orientation);
    client->GetBounds(&kept);
    client->SetTransform(at + Kovan_Vector3{0.0f, 0.0f, 5.0f}, orientation);
    client->GetBounds(&moved);
    client->SetTransform(at, orientation);
  }
};

TEST_F(LevelFrameTest, TheBurstKeepsItsBoxUntilItMoves) {
  BurstBounds::seen = false;
  LevelRun::frameCount = 3;
  LevelRun::beforeRender = BurstBounds::Look;
  Run();
  ASSERT_TRUE(BurstBounds::seen);
  EXPECT_FLOAT_EQ(BurstBounds::kept.maxZ, BurstBounds::first.maxZ);
  EXPECT_FLOAT_EQ(BurstBounds::kept.minZ, BurstBounds::first.minZ);
  EXPECT_GT(BurstBounds::moved.maxZ, BurstBounds::first.maxZ + 4.0f);
}

// A model's composite-effect attachment in the running program: the link start-up
// installs grows the sample burst from its definitions, summarises it (it follows and
// updates), places it at the marker's transform and answers its sphere there.
struct BurstOnAModel {
  static inline bool made = false, follows = false, updates = false, sphere = false;
  static inline Kovan_Vector3 centre;
  static void Look() {
    if (made) return;
    Kovan_Model_ParamList parameters;
    parameters.m_iCount = 1;
    parameters.m_auValues[0] = kKovanFXParamEvery;
    Kovan_Animation_CompositeEffectAttachment attachment(Kovan_Hash_NameNoCase(kKovanSFXSampleComposite), parameters,
                                                         4242);
    made = attachment.GetEffect() != nullptr;
    follows = (attachment.GetState() & kKovanCompositeFollows) != 0;
    updates = (attachment.GetState() & kKovanCompositeUpdates) != 0;
    attachment.Place({1.0f, -2.0f, 30.0f}, Kovan_Matrix33::Identity(), 0);
    float radius = 0.0f;
    sphere = attachment.GetVisibilitySphere(&centre, &radius);
  }
};

TEST_F(LevelFrameTest, AModelsCompositeAttachmentGrowsTheSampleBurst) {
  BurstOnAModel::made = false;
  LevelRun::frameCount = 2;
  LevelRun::beforeRender = BurstOnAModel::Look;
  Run();
  ASSERT_TRUE(BurstOnAModel::made) << "start-up installed no composite link";
  EXPECT_TRUE(BurstOnAModel::follows);
  EXPECT_TRUE(BurstOnAModel::updates);
  ASSERT_TRUE(BurstOnAModel::sphere);
  EXPECT_NEAR(BurstOnAModel::centre.z, 30.0f, 1.0f);
}

// Message 94 asking for an effect that hangs on a model, in the running program: the model
// layer that start-up installs hangs the sample's looping smoke on the figure (100012), and
// the figure's next draw places it where the figure stands.
struct HungSmoke {
  static inline int32_t frame = 0;
  static inline int32_t added = -1;
  static inline bool atFigure = false;
  static void Ask() {
    ++frame;
    Kovan_PFX_EffectTable& effects = Kovan_PFX_GetEffectTable();
    if (frame == 3) {
      for (uint32_t i = 0; i < effects.GetCount(); ++i) {
        Kovan_Vector3 at;
        const Kovan_Vector3 figure{kKovanSampleFigurePosition[0], kKovanSampleFigurePosition[1],
                                   kKovanSampleFigurePosition[2]};
        if (effects.GetSlot(i)->GetPosition(&at) && (at - figure).Length() < 0.01f) atFigure = true;
      }
    }
    if (frame != 2) return;
    auto* figure = dynamic_cast<Kovan_ModelClientEntity*>(Kovan_Entity_FindClient(kFigureGuid));
    if (figure == nullptr || figure->GetModelInstance() == nullptr) return;
    const uint32_t before = effects.GetCount();
    const uint32_t words[3] = {Kovan_Hash_NameNoCase("Sample.Smoke"), 0, 1};
    Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgSpawnEffect, sizeof(words), 0, nullptr);
    std::memcpy(message->m_pPayload, words, sizeof(words));
    figure->HandleMessage(message);
    Kovan_Message_Free(message);
    added = static_cast<int32_t>(effects.GetCount() - before);
  }
  static constexpr uint32_t kFigureGuid = 100012;
};

TEST_F(LevelFrameTest, AnEffectAskedToHangOnTheFigureHangsWhereItStands) {
  HungSmoke::frame = 0;
  LevelRun::frameCount = 4;
  LevelRun::beforeRender = HungSmoke::Ask;
  Run();
  EXPECT_EQ(HungSmoke::added, 1) << "the figure hung no effect";
  EXPECT_TRUE(HungSmoke::atFigure);
}

// A case thrown as a run-time composite effect in the running program (the host): its
// replicated model is simulated here, the server entity records the body's state each
// frame and sends it while the body moves (every pass), and the client object the state
// reaches keeps it under the group's path, with the model drawn where the body is.
struct ThrownCase {
  static constexpr uint32_t kGroup = 0x7E570001u, kModel = 0x7E570002u;
  static constexpr int32_t kModelHash = 0, kElementFlags = 4;
  static constexpr uint32_t kReplicated = 1u << 6;
  static constexpr float kThrowSpeed = 2.0f;
  static inline int32_t frame = 0;
  static inline uint32_t guid = 0;
  static inline bool listed = false, everyPass = false, recorded = false, sent = false;
  static inline float startX = 0.0f, movedX = 0.0f, followGap = 0.0f;
  static void Throw() {
    auto* model = static_cast<Kovan_FXComposite_FlatDef*>(Kovan_FXComposite_NewKeyed(kKovanFXModel, kModel));
    model->SetWord(kModelHash, Kovan_Hash_NameNoCase(kKovanSFXSampleBurstCaseModel));
    model->SetWord(kElementFlags, kReplicated);
    auto* group = static_cast<Kovan_FXComposite_GroupDef*>(Kovan_FXComposite_NewKeyed(kKovanFXGroup, kGroup));
    group->m_auChildren = {kModel};
    EXPECT_TRUE(Kovan_FXComposite_AddDefinition(model));
    EXPECT_TRUE(Kovan_FXComposite_AddDefinition(group));
    Kovan_FXBodyRecord body;
    body.m_xPosition = {3.2f, -2.5f, 5.0f};
    body.m_afWords[0] = kThrowSpeed;
    startX = body.m_xPosition.x;
    const uint32_t every = kKovanFXParamEvery;
    Kovan_FXCompositeEntity* entity = Kovan_FXCompositeEntity_CreateWithBody(kGroup, Kovan_FxParamList::Of(1, &every), body);
    guid = entity != nullptr ? entity->GetGuid() : 0;
  }
  static void Look() {
    auto* server = Kovan_FXCompositeEntity_Find(guid);
    auto* client = dynamic_cast<Kovan_FXComposite_ClientEntity*>(Kovan_Entity_FindClient(guid));
    if (server == nullptr || client == nullptr || client->GetPhysics().size() != 1) return;
    listed = true;
    Kovan_Physics_Object* body = client->GetPhysics().front().m_pxObject;
    everyPass = everyPass || server->GetUpdateMode() == kKovanUpdateEveryCycle;
    Kovan_Vector3 linear, angular;
    recorded = recorded || (server->GetElementVelocity(0, &linear, &angular) && linear.x > 0.5f);
    for (const Kovan_FXCompositeTransform& received : client->GetTransforms())
      sent = sent || (received.m_iPath == 0 && received.m_xPosition.x > startX);
    movedX = body->GetPosition()->x;
    auto* element = dynamic_cast<Kovan_FXComposite_ModelElement*>(client->FindElement(Kovan_FXComposite_ChildPath(0, 0)));
    Kovan_Bounds drawn{0, 0, 0, 0, 0, 0};
    if (element == nullptr || element->GetModel() == nullptr || !element->GetBounds(&drawn)) return;
    const Kovan_Bounds atBody = element->GetModel()->GetBounds(*body->GetPosition(), *body->GetOrientation(), true);
    followGap = std::max(followGap, std::fabs(drawn.minX - atBody.minX));
  }
  static void Step() {
    if (++frame == 1) Throw();
    Look();
  }
};

TEST_F(LevelFrameTest, AThrownCaseIsSimulatedOnTheHostAndItsStateFollowsTheBody) {
  ThrownCase::frame = 0;
  ThrownCase::followGap = 0.0f;
  LevelRun::withoutBurst = true;
  LevelRun::frameCount = 8;
  LevelRun::beforeRender = ThrownCase::Step;
  Run();
  ASSERT_TRUE(ThrownCase::listed) << "the thrown case's client listed no replicated body";
  EXPECT_TRUE(ThrownCase::everyPass) << "a moving body did not keep its entity on every pass";
  EXPECT_TRUE(ThrownCase::recorded) << "the server recorded no state with the throw's velocity";
  EXPECT_TRUE(ThrownCase::sent) << "no state message carried the body's transform under the group's path";
  EXPECT_GT(ThrownCase::movedX, ThrownCase::startX + 0.05f) << "the body did not fly with its record's velocity";
  EXPECT_LT(ThrownCase::followGap, 0.1f) << "the model is not drawn where its body is";
}

// Start-up wires the water pass behind the environment's second pass: with every level
// material made water, the lit passes draw none of the hall and set it all aside, and the
// water pass draws it and empties the list each frame (left filled, the next frame would
// begin with it).
struct AllWater {
  static inline uint32_t leftOver = 0;
  static void MakeWater() {
    leftOver = std::max(leftOver, Kovan_PC_Env_GetWaterCount());
    for (const Kovan_PC_EnvironmentBatch& batch : Kovan_PC_GetEnvironmentGeometry().m_axBatches) {
      Kovan_RenderMaterial* material = Kovan_RenderMaterial_Find(batch.m_auWords[kKovanEnvBatchMaterialWord], true);
      if (material != nullptr) material->m_bWater = true;
    }
  }
};

TEST_F(LevelFrameTest, StartUpDrawsTheWaterListAfterTheBlendedBatches) {
  AllWater::leftOver = 0;
  LevelRun::beforeRender = AllWater::MakeWater;
  Run();
  ASSERT_EQ(LevelRun::frames.size(), static_cast<size_t>(kFrames));
  EXPECT_EQ(AllWater::leftOver, 0u);
  const Kovan_ScreenImage& last = LevelRun::frames.back();
  EXPECT_GT(LitPixels(last), last.m_auPixels.size() / 2) << "the water hall is not drawn";
}

// Start-up hands the game's surface test to the materials and the particles' water layer
// to the water pass: the hall's pool (its surface set is the common file's "Water") is
// water, and each frame the water pass draws the layer, with the pool's three strips
// queued, before the surface. The start-up layer is wrapped to count (shutdown removes it).
struct PoolFrame {
  static inline Kovan_PC_WaterParticleLayer installed = nullptr;
  static inline bool poolIsWater = false;
  static inline uint32_t layerDraws = 0;
  static inline uint32_t queued = 0;
  static void CountLayer() {
    ++layerDraws;
    queued = Kovan_PC_Env_GetWaterCount();
    installed();
  }
  static void Look() {
    const Kovan_RenderMaterial* pool = Kovan_RenderMaterial_Find(kKovanSampleWaterMaterial, false);
    poolIsWater = pool != nullptr && pool->m_uNameHash == kKovanSampleWaterMaterial &&
                  Kovan_RenderMaterial_IsWater(*pool);
    if (installed == nullptr) installed = Kovan_PC_Env_GetWaterParticleLayer();
    if (installed != nullptr) Kovan_PC_Env_SetWaterParticleLayer(CountLayer);
  }
};

TEST_F(LevelFrameTest, StartUpMakesThePoolWaterAndDrawsTheWaterParticleLayerBeforeIt) {
  PoolFrame::installed = nullptr;
  PoolFrame::layerDraws = 0;
  LevelRun::withCommon = true;
  LevelRun::frameCount = 3;
  LevelRun::beforeRender = PoolFrame::Look;
  Run();
  ASSERT_NE(PoolFrame::installed, nullptr) << "start-up installed no water particle layer";
  EXPECT_TRUE(PoolFrame::poolIsWater);
  EXPECT_EQ(PoolFrame::layerDraws, 3u);
  EXPECT_EQ(PoolFrame::queued, 3u);
}

// The sample's projector, fog zone and wind source in the running program, each with its
// line of output: the projector shines from its place and turns from frame to frame, the
// fog zone is weighed at the view (the start point's view lies outside it), the wind
// source's foliage record is active and counted by the wind's frame step, and the shard
// effect's object is shown.
struct PlacedInputs {
  static inline std::vector<Kovan_Matrix33> turns;
  static inline bool windRecordActive = false;
  static inline int32_t activeWind = 0;
  static inline bool shardShown = false;
  static inline bool lightShapesInstalled = false;
  static void Look() {
    lightShapesInstalled = Kovan_Deferred_GetFunctions().debugDrawLightEntities == &Kovan_LightClient_DebugDrawAll;
    const Kovan_ShardEffectClient* shard = Kovan_ShardEffect_FindClient(kKovanSampleShardGuid);
    shardShown = shard != nullptr && shard->GetObject() != nullptr && shard->GetObject()->m_bVisible;
    const auto* projector =
        dynamic_cast<Kovan_ProjectorClientEntity*>(Kovan_Entity_FindClient(kKovanSampleProjectorGuid));
    if (projector != nullptr && projector->GetProjector() != nullptr)
      turns.push_back(projector->GetProjector()->m_xOrientation);
    const Kovan_FoliageInputEntity* wind = Kovan_WindSource_Find(kKovanSampleWindGuid);
    const Kovan_Botanical_WindSource* record =
        wind != nullptr ? Kovan_Botanical_GetWindSource(wind->GetHandle()) : nullptr;
    windRecordActive = record != nullptr && (record->m_uFlags & kKovanBotanicalActive) != 0;
    activeWind = Kovan_Botanical_GetWind().m_iActiveWind;
  }
};

TEST_F(LevelFrameTest, TheSamplesProjectorTurnsItsFogZoneWeighsTheViewAndItsWindBlows) {
  PlacedInputs::turns.clear();
  LevelRun::frameCount = 3;
  LevelRun::beforeRender = PlacedInputs::Look;
  testing::internal::CaptureStdout();
  Run();
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string projector = std::to_string(kKovanSampleProjectorGuid);
  EXPECT_NE(out.find("projector: " + projector + " shines from (0.0, -3.5, 6.0)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("fog zone: " + std::to_string(kKovanSampleFogZoneGuid) + " leaves the view out\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("wind source: " + std::to_string(kKovanSampleWindGuid) + " blows on the foliage"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("shard effect: " + std::to_string(kKovanSampleShardGuid) +
                     " shows its object at (1.5, -1.0, -6.0)\n"),
            std::string::npos)
      << out;
  EXPECT_TRUE(PlacedInputs::shardShown);
  // Start-up hands the placed lights' debug shapes to the deferred frame step.
  EXPECT_TRUE(PlacedInputs::lightShapesInstalled);
  ASSERT_EQ(PlacedInputs::turns.size(), 3u);
  EXPECT_NE(PlacedInputs::turns.front().m[0][0], PlacedInputs::turns.back().m[0][0]) << "the projector stood still";
  EXPECT_TRUE(PlacedInputs::windRecordActive);
  EXPECT_EQ(PlacedInputs::activeWind, 1);
}

// The sample's three placed emitters in the composed frame: turned round at the start point
// the view faces them, and what the particle pass adds to the scene is compared with the
// coverage computed from the live particles' quads (each particle's size at its age from its
// template, turned any way, and stretched along its velocity when its template stretches):
// every pixel the pass changes lies under some particle's quad, and each emitter's quads show.
struct EmitterFrame {
  static constexpr size_t kWatchedFrame = 20;
  static constexpr uint8_t kOtherEffect = 0x80;
  static constexpr float kMarginPixels = 2.0f;
  static inline const uint32_t kEmitters[3] = {kKovanSampleSparksGuid, kKovanSampleSmokeGuid, kKovanSampleGlowGuid};
  static inline bool haveBefore = false;
  static inline std::vector<uint32_t> before;
  static inline D3DVIEWPORT9 view{};
  static inline std::vector<uint8_t> changed, covered;  // per viewport pixel; covered: a bit per emitter
  static inline uint32_t particles[3] = {};

  static IDirect3DSurface9* Target() {
    IDirect3DSurface9* target = nullptr;
    Kovan_PC_GetD3DDevice()->GetRenderTarget(0, &target);
    return target;
  }
  // The viewport pixel of a world point, false behind the eye.
  static bool Screen(const Kovan_Vector3& p, float* x, float* y) {
    const D3DXMATRIX& m = Kovan_PC_GetViewProjectionMatrix();
    float clip[4];
    for (int c = 0; c < 4; ++c) clip[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
    if (clip[3] <= 0.0f) return false;
    *x = (clip[0] / clip[3] + 1.0f) * 0.5f * static_cast<float>(view.Width);
    *y = (1.0f - clip[1] / clip[3]) * 0.5f * static_cast<float>(view.Height);
    return true;
  }
  static uint8_t BitOf(uint32_t handle) {
    for (int i = 0; i < 3; ++i) {
      const auto* client = dynamic_cast<Kovan_EffectEmitterClient*>(Kovan_Entity_FindClient(kEmitters[i]));
      if (client != nullptr && client->GetHandle() == handle) return static_cast<uint8_t>(1u << i);
    }
    return kOtherEffect;
  }
  // A disc about the particle wide enough for its quad turned any way: its size at its age
  // across the diagonal; a stretched quad runs back along its velocity for up to the stretch
  // limit's time and a tenth of a unit past its head and tail, its sides a size out.
  static void Cover(const Kovan_PFX_Particle& p, const Kovan_PFX_ParticleTemplate& t, uint8_t bit) {
    constexpr float kStretchedEnds = 0.1f;
    const float size = t.m_xSize.SampleTable(p.m_fAge);
    const float reach = t.m_fStretchLimit > 0.0f
                            ? p.m_xVelocity.Length() * t.m_fStretchLimit + kStretchedEnds + 2.0f * size
                            : size * 1.4142136f;
    float cx = 0.0f, cy = 0.0f;
    if (!Screen(p.m_xPosition, &cx, &cy)) return;
    float radius = 0.0f;
    for (const Kovan_Vector3& axis : {Kovan_Vector3{1, 0, 0}, Kovan_Vector3{0, 1, 0}, Kovan_Vector3{0, 0, 1}}) {
      for (float sign : {-1.0f, 1.0f}) {
        float x = 0.0f, y = 0.0f;
        if (Screen(p.m_xPosition + axis * (sign * reach), &x, &y)) radius = std::max(radius, std::hypot(x - cx, y - cy));
      }
    }
    radius += kMarginPixels;
    for (UINT y = 0; y < view.Height; ++y) {
      for (UINT x = 0; x < view.Width; ++x) {
        if (std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) <= radius)
          covered[y * view.Width + x] |= bit;
      }
    }
  }
  static void CoverLiveParticles() {
    covered.assign(static_cast<size_t>(view.Width) * view.Height, 0);
    const Kovan_PFX_EffectTable& table = Kovan_PFX_GetEffectTable();
    for (uint32_t slot = 0; slot < table.GetCount(); ++slot) {
      const auto* effect = dynamic_cast<const Kovan_PFX_Effect*>(table.GetSlot(slot));
      if (effect == nullptr) continue;
      const uint8_t bit = BitOf(effect->GetHandle());
      for (int32_t e = 0; e < effect->GetEmitterCount(); ++e) {
        const Kovan_PFX_Emitter* emitter = effect->GetEmitter(e);
        const Kovan_PFX_ParticleTemplate* t = emitter != nullptr ? emitter->GetParticleTemplate() : nullptr;
        if (t == nullptr) continue;
        for (uint32_t i = 0; i < emitter->GetCount(); ++i) Cover(emitter->GetParticles()[i], *t, bit);
        for (int i = 0; i < 3; ++i) particles[i] += bit == (1u << i) ? emitter->GetCount() : 0;
      }
    }
  }
  // Before a particle group draws, the scene as it stands; at the next step what the group
  // changed, and the quads.
  static void Observe(Kovan_SpecialFX_Step step, int32_t) {
    if (haveBefore) {
      IDirect3DSurface9* target = Target();
      const std::vector<uint32_t> after = FirstLitFrame::Read(target, view);
      target->Release();
      for (size_t i = 0; i < after.size(); ++i) changed[i] |= (after[i] & 0x00FFFFFF) != (before[i] & 0x00FFFFFF);
      haveBefore = false;
      // Once drawn, the frame's particles are final (the draw waits for their update).
      if (covered.empty()) CoverLiveParticles();
    }
    if (step != Kovan_SpecialFX_Step::DrawParticleGroup) return;
    Kovan_PC_GetD3DDevice()->GetViewport(&view);
    IDirect3DSurface9* target = Target();
    before = FirstLitFrame::Read(target, view);
    target->Release();
    if (changed.size() != before.size()) changed.assign(before.size(), 0);
    haveBefore = true;
  }
  // Every frame from the start point turned round (yaw by half a turn); the watched frame
  // observed.
  static void Aim() {
    const float eye[3] = {5.0f, -1.7f, 0.5f};
    const float turned[3][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    Kovan_RenderCamera_SelectViewport(0);
    Kovan_RenderCamera_SetPosition(eye);
    Kovan_RenderCamera_SetOrientation(turned);
    Kovan_SpecialFX_SetObserver(LevelRun::frames.size() == kWatchedFrame ? Observe : nullptr);
  }
};

TEST_F(LevelFrameTest, ThePlacedEmittersParticlesChangeTheComposedFrameOnlyUnderTheirQuads) {
  EmitterFrame::changed.clear();
  EmitterFrame::covered.clear();
  EmitterFrame::haveBefore = false;
  for (uint32_t& count : EmitterFrame::particles) count = 0;
  LevelRun::withoutBurst = true;
  LevelRun::seed = 0x5EED54u;
  LevelRun::frameCount = static_cast<int32_t>(EmitterFrame::kWatchedFrame) + 1;
  LevelRun::beforeRender = EmitterFrame::Aim;
  Run();
  ASSERT_FALSE(EmitterFrame::covered.empty()) << "no particle group was drawn";
  uint32_t outside = 0, under[3] = {};
  for (size_t i = 0; i < EmitterFrame::changed.size(); ++i) {
    if (EmitterFrame::changed[i] == 0) continue;
    outside += EmitterFrame::covered[i] == 0 ? 1 : 0;
    for (int e = 0; e < 3; ++e) under[e] += (EmitterFrame::covered[i] & (1u << e)) != 0 ? 1 : 0;
  }
  EXPECT_EQ(outside, 0u) << "the particle pass changed pixels under no particle's quad";
  for (int e = 0; e < 3; ++e) {
    SCOPED_TRACE(EmitterFrame::kEmitters[e]);
    EXPECT_GT(EmitterFrame::particles[e], 0u);
    EXPECT_GT(under[e], 0u) << "the emitter's particles did not show";
  }
}

// The level's lamp panel glows by its blink, the animation the level file brings and the
// model layer's start-up hands to the materials: the first two frames at a lit time of its
// own playback, the last two at a dark one. The frames differ only inside the panel's
// projected rectangle, where the lit ones are brighter, and each frame's glow report
// counts the panel's two strips as glowing, then as dark.
struct LampFrame {
  static inline std::vector<Kovan_PC_GlowReport> reports;
  static inline bool animated = false;
  // The panel's corners on the screen, in pixels.
  static inline float box[4] = {1e9f, 1e9f, -1e9f, -1e9f};
  static void Blink() {
    if (!LevelRun::frames.empty()) reports.push_back(Kovan_PC_Env_GetGlowReport());
    const Kovan_RenderMaterial* lamp = Kovan_RenderMaterial_Find(kKovanSampleLampMaterial, false);
    Kovan_Animation_UvAnimation* blink =
        Kovan_Animation_GetUvAnimations().Find(Kovan_Hash_NameNoCase(kKovanSampleLampAnimation));
    animated = lamp != nullptr && blink != nullptr &&
               lamp->m_uAnimationId == Kovan_Hash_NameNoCase(kKovanSampleLampAnimation);
    if (blink == nullptr) return;
    const bool litFrame = LevelRun::frames.size() < 2;
    blink->m_xGlobal.m_fTime = (litFrame ? 0.25f : 0.75f) * kKovanSampleLampPeriod;
    // The view the previous frame applied (the camera holds still).
    if (LevelRun::frames.empty()) return;
    const D3DXMATRIX& m = Kovan_PC_GetViewProjectionMatrix();
    const float* panel = kKovanSampleLampPanel;
    for (float x : {panel[0], panel[0] + kKovanSampleLampPanelSize}) {
      for (float y : {panel[1], panel[1] - kKovanSampleLampPanelSize}) {
        const float p[4] = {x, y, panel[2], 1.0f};
        float clip[4] = {};
        for (int32_t column = 0; column < 4; ++column)
          for (int32_t row = 0; row < 4; ++row) clip[column] += p[row] * m.m[row][column];
        const float sx =
            (0.5f + 0.5f * clip[0] / clip[3]) * static_cast<float>(Kovan_PC_GetBackBufferWidth());
        const float sy =
            (0.5f - 0.5f * clip[1] / clip[3]) * static_cast<float>(Kovan_PC_GetBackBufferHeight());
        box[0] = std::min(box[0], sx), box[1] = std::min(box[1], sy);
        box[2] = std::max(box[2], sx), box[3] = std::max(box[3], sy);
      }
    }
  }
};

TEST_F(LevelFrameTest, TheLampPanelGlowsWhileItsBlinkIsLitAndOnlyThere) {
  LampFrame::reports.clear();
  LampFrame::animated = false;
  std::fill(std::begin(LampFrame::box), std::begin(LampFrame::box) + 2, 1e9f);
  std::fill(std::begin(LampFrame::box) + 2, std::end(LampFrame::box), -1e9f);
  LevelRun::withoutBurst = true;
  LevelRun::withCommon = true;
  LevelRun::heldExposure = true;
  LevelRun::beforeRender = LampFrame::Blink;
  Run();
  ASSERT_EQ(LevelRun::frames.size(), static_cast<size_t>(kFrames));
  EXPECT_TRUE(LampFrame::animated) << "the lamp material or its blink was not loaded";
  ASSERT_EQ(LampFrame::reports.size(), 3u);
  EXPECT_EQ(LampFrame::reports[0].m_uGlowing, 2u);
  EXPECT_EQ(LampFrame::reports[0].m_uDark, 0u);
  EXPECT_EQ(LampFrame::reports[2].m_uGlowing, 0u);
  EXPECT_EQ(LampFrame::reports[2].m_uDark, 2u);
  const Kovan_ScreenImage& lit = LevelRun::frames[kFirstFigureFrame];
  const Kovan_ScreenImage& dark = LevelRun::frames.back();
  uint32_t brighter = 0, outside = 0;
  for (uint32_t y = 0; y < lit.m_uHeight; ++y) {
    for (uint32_t x = 0; x < lit.m_uWidth; ++x) {
      if (lit.At(x, y) == dark.At(x, y)) continue;
      const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
      if (cx < LampFrame::box[0] - 1.0f || cx > LampFrame::box[2] + 1.0f || cy < LampFrame::box[1] - 1.0f ||
          cy > LampFrame::box[3] + 1.0f) {
        ++outside;
        continue;
      }
      bool allBrighter = true;
      for (uint32_t shift : {0u, 8u, 16u})
        allBrighter = allBrighter && ((lit.At(x, y) >> shift) & 0xFF) >= ((dark.At(x, y) >> shift) & 0xFF);
      brighter += allBrighter ? 1u : 0u;
    }
  }
  EXPECT_EQ(outside, 0u) << "the blink changed the frame outside the lamp panel";
  EXPECT_GT(brighter, 100u) << "the lit lamp panel is not brighter than the dark one";
}

}  // namespace

// A state the corona pass left behind (its texture stage, its viewport) would show in
// whatever the frame draws after it. Giving the level's placed corona another texture
// must change only pixels inside its own quad: the box of those that differ between the
// frame with the corona and the frame with it released.
namespace CoronaTexture {
enum class Choice { Released, AsLoaded, Glow };
Choice choice = Choice::AsLoaded;
void Apply() {
  Kovan_PlacedCorona* corona = Kovan_PlacedCoronas_Get(0);
  if (corona == nullptr || choice == Choice::AsLoaded) return;
  corona->m_iTexture = choice == Choice::Released
                           ? -1
                           : Kovan_Texture_FindByHash(Kovan_Hash_NameNoExtension(kKovanSFXSampleGlowTexture));
  Kovan_PlacedCoronas_Sync(*corona);
}
std::vector<Kovan_ScreenImage> Frames(Choice with) {
  choice = with;
  LevelRun::frames.clear();
  LevelRun::beforeRender = Apply;
  EXPECT_EQ(Kovan_App_Main(nullptr, nullptr, "-usecwd -subwindow -mute", win::SW_SHOWNORMAL), 0);
  return LevelRun::frames;
}
struct Box {
  uint32_t x0 = UINT32_MAX, y0 = UINT32_MAX, x1 = 0, y1 = 0;
  uint32_t count = 0;
  void Add(uint32_t x, uint32_t y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    ++count;
  }
  bool Holds(const Box& other) const {
    return other.count == 0 || (other.x0 >= x0 && other.x1 <= x1 && other.y0 >= y0 && other.y1 <= y1);
  }
};
Box Differing(const Kovan_ScreenImage& a, const Kovan_ScreenImage& b) {
  Box box;
  for (uint32_t y = 0; y < a.m_uHeight; ++y) {
    for (uint32_t x = 0; x < a.m_uWidth; ++x) {
      if (a.m_auPixels[y * a.m_uWidth + x] != b.m_auPixels[y * a.m_uWidth + x]) box.Add(x, y);
    }
  }
  return box;
}
}  // namespace CoronaTexture

TEST_F(LevelFrameTest, AnotherCoronaTextureChangesOnlyTheCoronasOwnPixels) {
  LevelRun::withoutBurst = true;  // its sparks draw from the process's random numbers
  using CoronaTexture::Choice;
  const std::vector<Kovan_ScreenImage> released = CoronaTexture::Frames(Choice::Released);
  const std::vector<Kovan_ScreenImage> asLoaded = CoronaTexture::Frames(Choice::AsLoaded);
  const std::vector<Kovan_ScreenImage> glowing = CoronaTexture::Frames(Choice::Glow);
  ASSERT_EQ(released.size(), static_cast<size_t>(kFrames));
  ASSERT_EQ(asLoaded.size(), released.size());
  ASSERT_EQ(glowing.size(), released.size());
  for (size_t i = kFirstFigureFrame; i < released.size(); ++i) {
    const CoronaTexture::Box quad = CoronaTexture::Differing(released[i], asLoaded[i]);
    const CoronaTexture::Box changed = CoronaTexture::Differing(asLoaded[i], glowing[i]);
    ASSERT_GT(quad.count, 0u) << "frame " << i << ": the placed corona draws nothing";
    EXPECT_GT(changed.count, 0u) << "frame " << i << ": the glow draws as the glass did";
    EXPECT_TRUE(quad.Holds(changed)) << "frame " << i << ": the glow changed pixels in (" << changed.x0 << ", "
                                     << changed.y0 << ")-(" << changed.x1 << ", " << changed.y1
                                     << ") outside the corona's (" << quad.x0 << ", " << quad.y0 << ")-("
                                     << quad.x1 << ", " << quad.y1 << ")";
  }
}

// The sample's lift at a fixed time of its ride up the first path of its shaft. The mover
// rides from the level's load, one frame's time each frame, so the thirty-first frame is
// drawn 1.023 s along the path; its client object replays the mover's records
// kKovanHistoryDelay behind, so it shows the lift at the path's point for 0.923 s, worked
// out here from the loaded path's curve. Seen from four metres before that point, the
// lift changes the composed frame exactly where the two-bone model stands there: every
// pixel well inside the model's quads differs from the same frame with the lift hidden,
// and none well outside them. The exposure is held fixed: the car fills the middle of the
// view, so a measured exposure would follow it and tone every pixel of the frame anew.
struct LiftOnItsPath {
  static constexpr int32_t kFrames = 31;
  static constexpr float kRideSeconds = kFrames * kFrameMilliseconds / 1000.0f;
  static constexpr float kShownSeconds = kRideSeconds - kKovanHistoryDelay;
  static constexpr float kMargin = 1.5f;  // pixels kept away from the quads' edges
  static inline bool hidden = false;
  static inline Kovan_Vector3 pathPoint;
  static inline float moverFraction = -1.0f;
  static inline D3DXMATRIX viewProjection;
  static void Look() {
    const auto* path = dynamic_cast<const Kovan_TimedPathEntity*>(Kovan_Entity_FindServer(kKovanSampleLiftPathGuid));
    if (path == nullptr) return;
    path->EvaluateAtTime(kShownSeconds, &pathPoint, nullptr);
    const float eye[3] = {pathPoint.x, pathPoint.y, pathPoint.z - 4.0f};
    const Kovan_Matrix33 ahead = Kovan_Matrix33::Identity();
    Kovan_RenderCamera_SetPosition(eye);
    Kovan_RenderCamera_SetOrientation(ahead.m);
    uint8_t(&exposureSwitches)[2] = Kovan_RenderCamera_GetCurrent()->m_xToneMapping.m_auSwitches;
    exposureSwitches[0] = exposureSwitches[1] = 0;
    if (auto* lift = dynamic_cast<BH_PathMover*>(Kovan_Entity_FindServer(kKovanSampleLiftGuid)))
      moverFraction = lift->GetMover().GetPlace().m_fPosition;
    if (auto* client = BH_PathMoverClient_Find(kKovanSampleLiftGuid); client != nullptr && hidden)
      client->SetHidden(kKovanHideByCutscene, true);
    // The camera stands still, so the last frame's projection is this frame's.
    viewProjection = Kovan_PC_GetViewProjectionMatrix();
  }
  // The two-bone figure's eight quad corners with its origin at `at`.
  static void PlaceCorners(const Kovan_Vector3& at, Kovan_Vector3 (&corners)[8]) {
    for (int corner = 0; corner < 8; ++corner) {
      const float* c = kKovanSampleTwoBonesCorners[corner];
      corners[corner] = at + Kovan_Vector3{c[0], c[1], c[2]};
    }
  }
  static void ToScreen(const Kovan_Vector3& world, uint32_t width, uint32_t height, float out[2]) {
    const float placed[4] = {world.x, world.y, world.z, 1.0f};
    float clip[4];
    for (int c = 0; c < 4; ++c)
      clip[c] = placed[0] * viewProjection.m[0][c] + placed[1] * viewProjection.m[1][c] +
                placed[2] * viewProjection.m[2][c] + placed[3] * viewProjection.m[3][c];
    out[0] = (clip[0] / clip[3] * 0.5f + 0.5f) * static_cast<float>(width);
    out[1] = (0.5f - clip[1] / clip[3] * 0.5f) * static_cast<float>(height);
  }
  // How far in pixels a pixel centre lies inside the screen quad (negative outside).
  static float Inside(const float quad[4][2], float x, float y) {
    float nearest = 1e9f, area = 0.0f;
    for (int i = 0; i < 4; ++i) area += quad[i][0] * quad[(i + 1) % 4][1] - quad[(i + 1) % 4][0] * quad[i][1];
    const float winding = area > 0.0f ? 1.0f : -1.0f;
    for (int i = 0; i < 4; ++i) {
      const float* a = quad[i];
      const float* b = quad[(i + 1) % 4];
      const float dx = b[0] - a[0], dy = b[1] - a[1];
      nearest = std::min(nearest, winding * (dx * (y - a[1]) - dy * (x - a[0])) / std::sqrt(dx * dx + dy * dy));
    }
    return nearest;
  }
};

// The frame with the two-bone figure (its eight quad corners placed in the world) against
// the same frame without it: every pixel well inside the figure's two quads differs and
// none well outside them. On a failure both frames are written as PNG files named `name`.
void ExpectTheFigureChangesTheFrameInsideItsQuadsAlone(const Kovan_ScreenImage& with,
                                                       const Kovan_ScreenImage& without,
                                                       const Kovan_Vector3 (&corners)[8], const std::string& name) {
  float quads[2][4][2];
  for (int corner = 0; corner < 8; ++corner)
    LiftOnItsPath::ToScreen(corners[corner], with.m_uWidth, with.m_uHeight, quads[corner / 4][corner % 4]);
  uint32_t inside = 0, insideSame = 0, outsideChanged = 0;
  for (uint32_t y = 0; y < with.m_uHeight; ++y)
    for (uint32_t x = 0; x < with.m_uWidth; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const float depth = std::max(LiftOnItsPath::Inside(quads[0], px, py), LiftOnItsPath::Inside(quads[1], px, py));
      const bool changed = with.At(x, y) != without.At(x, y);
      if (depth > LiftOnItsPath::kMargin) {
        ++inside;
        insideSame += changed ? 0 : 1;
      } else if (depth < -LiftOnItsPath::kMargin) {
        outsideChanged += changed ? 1 : 0;
      }
    }
  EXPECT_GT(inside, 1000u) << "the figure's quads cover little of the frame";
  EXPECT_EQ(insideSame, 0u) << "pixels inside the figure that it did not change";
  EXPECT_EQ(outsideChanged, 0u) << "pixels away from the figure that it changed";
  if (insideSame + outsideChanged == 0) return;
  const std::string base = ::testing::TempDir() + name;
  Kovan_PngImage_Write(with, base + "_with.png");
  Kovan_PngImage_Write(without, base + "_without.png");
  ADD_FAILURE() << "see " << base << "_{with,without}.png";
}

TEST_F(LevelFrameTest, TheLiftStandsInTheFrameWhereItsPathPutsItAtAFixedTime) {
  LevelRun::frameCount = LiftOnItsPath::kFrames;
  LevelRun::drawFrom = LiftOnItsPath::kFrames - 2;
  LevelRun::withoutBurst = true;
  LevelRun::beforeRender = LiftOnItsPath::Look;
  Kovan_ScreenImage shown[2];
  RunShownAndHidden(LiftOnItsPath::hidden, shown);
  // The first path takes 2 s.
  EXPECT_NEAR(LiftOnItsPath::moverFraction, LiftOnItsPath::kRideSeconds / 2.0f, 1e-3f);
  Kovan_Vector3 corners[8];
  LiftOnItsPath::PlaceCorners(LiftOnItsPath::pathPoint, corners);
  ExpectTheFigureChangesTheFrameInsideItsQuadsAlone(shown[0], shown[1], corners, "sample_lift");
}

// In the reviewed view the lift's car, two flat quads, stands whole before the back wall at
// its foot: hiding it changes every pixel well inside the part of its quads above the floor
// and nothing well outside them (a car in the wall's plane would fight the wall for its
// depths and show as a speckle of both).
struct LiftBeforeTheWall {
  static inline bool hidden = false;
  static inline Kovan_Vector3 shownAt;
  static void Look() {
    if (auto* client = BH_PathMoverClient_Find(kKovanSampleLiftGuid); client != nullptr) {
      shownAt = client->GetPositionRef();
      if (hidden) client->SetHidden(kKovanHideByCutscene, true);
    }
    // The start point's camera stands still, so the last frame's projection is this frame's.
    LiftOnItsPath::viewProjection = Kovan_PC_GetViewProjectionMatrix();
  }
};

TEST_F(LevelFrameTest, TheLiftStandsWholeBeforeTheBackWallInTheReviewedView) {
  LevelRun::withoutBurst = true;
  LevelRun::withCommon = true;
  LevelRun::beforeRender = LiftBeforeTheWall::Look;
  Kovan_ScreenImage shown[2];
  RunShownAndHidden(LiftBeforeTheWall::hidden, shown);
  Kovan_Vector3 corners[8];
  LiftOnItsPath::PlaceCorners(LiftBeforeTheWall::shownAt, corners);
  for (Kovan_Vector3& corner : corners) corner.y = std::min(corner.y, 0.0f);  // the floor hides the rest
  ExpectTheFigureChangesTheFrameInsideItsQuadsAlone(shown[0], shown[1], corners, "sample_lift_before_the_wall");
}

// The sample's strike, armed by the level's start event a second in, blasts the
// destructible prop beside the door 0.3 s later into its damaged form, the two-bone figure,
// and throws it about. The forty-fourth frame is the fourth in which its client shows the
// new form; seen from four metres before where the prop was placed, the prop changes the
// composed frame exactly where the figure's quads stand at the place and turn its client
// shows it in: every pixel well inside them differs from the same frame with the prop
// hidden, and none well outside them.
struct PropAfterTheBlast {
  static constexpr int32_t kFrames = 44;
  static constexpr float kEye[3] = {-4.0f, 0.0f, 2.0f};
  static inline bool hidden = false;
  static inline bool damaged = false;
  static inline uint32_t shownModel = 0;
  static inline Kovan_Vector3 position;
  static inline Kovan_Matrix33 orientation;
  static void Look() {
    Kovan_RenderCamera_SetPosition(kEye);
    Kovan_RenderCamera_SetOrientation(Kovan_Matrix33::Identity().m);
    if (const BH_DestructibleObject* prop = BH_DestructibleObject_Find(kKovanSampleDestructibleGuid))
      damaged = prop->IsDamaged();
    BH_ClientObject* client = BH_GameClientObject_Find(kKovanSampleDestructibleGuid);
    if (client == nullptr) return;
    shownModel = client->GetRenderObject().m_uModel;
    position = client->GetPositionRef();
    orientation = client->GetOrientationRef();
    if (hidden) client->SetHidden(kKovanHideByCutscene, true);
    // The camera stands still, so the last frame's projection is this frame's.
    LiftOnItsPath::viewProjection = Kovan_PC_GetViewProjectionMatrix();
  }
};

TEST_F(LevelFrameTest, TheStrikesBlastLeavesThePropInItsDamagedFormWhereItsClientShowsIt) {
  LevelRun::frameCount = PropAfterTheBlast::kFrames;
  LevelRun::drawFrom = PropAfterTheBlast::kFrames - 2;
  LevelRun::withCommon = true;
  LevelRun::withExplosions = true;
  LevelRun::withoutBurst = true;
  LevelRun::beforeRender = PropAfterTheBlast::Look;
  Kovan_ScreenImage shown[2];
  for (bool hidden : {false, true}) {
    PropAfterTheBlast::hidden = hidden;
    PropAfterTheBlast::damaged = false;
    LevelRun::frames.clear();
    Run();
    ASSERT_EQ(LevelRun::frames.size(), static_cast<size_t>(PropAfterTheBlast::kFrames));
    shown[hidden ? 1 : 0] = LevelRun::frames.back();
  }
  ASSERT_TRUE(PropAfterTheBlast::damaged) << "the strike's blast never broke the prop";
  EXPECT_EQ(PropAfterTheBlast::shownModel, Kovan_Hash_NameNoCase(kKovanSampleTwoBonesModel));
  Kovan_Vector3 corners[8];
  for (int corner = 0; corner < 8; ++corner) {
    const float* c = kKovanSampleTwoBonesCorners[corner];
    corners[corner] = PropAfterTheBlast::position + PropAfterTheBlast::orientation.MultiplyVector({c[0], c[1], c[2]});
  }
  ExpectTheFigureChangesTheFrameInsideItsQuadsAlone(shown[0], shown[1], corners, "sample_blast");
}

// The strike's blast breaks the sample's glass pane, which scatters its effect group: the
// group's sparks start together on the pane's rectangle, all of its copies in one frame.
struct PaneScatter {
  static inline int32_t mostOnThePane = 0;
  static void Look() {
    auto* pane = dynamic_cast<BH_PenetrableGlassClient*>(Kovan_Entity_FindClient(kKovanSampleGlassPaneGuid));
    const Kovan_PFX_EffectTemplate* sparks =
        Kovan_PFX_FindEffectTemplate(Kovan_Hash_NameNoCase(kKovanEnvSampleGroupEffect));
    if (pane == nullptr || sparks == nullptr) return;
    const Kovan_GlassPane rectangle = pane->GetPane();
    Kovan_PFX_EffectTable& table = Kovan_PFX_GetEffectTable();
    int32_t onThePane = 0;
    for (uint32_t i = 0; i < table.GetCount(); ++i) {
      const auto* effect = dynamic_cast<const Kovan_PFX_Effect*>(table.GetSlot(i));
      if (effect == nullptr || effect->GetTemplate() != sparks) continue;
      const Kovan_Vector3 local = effect->GetPositionRef() - rectangle.m_xPosition;
      const float x = Kovan_Dot(local, rectangle.m_xOrientation.GetColumn(0));
      const float y = Kovan_Dot(local, rectangle.m_xOrientation.GetColumn(1));
      const float depth = Kovan_Dot(local, rectangle.m_xOrientation.GetColumn(2));
      if (x >= 0.0f && x <= rectangle.m_fWidth && y >= 0.0f && y <= rectangle.m_fHeight && std::fabs(depth) < 1e-3f)
        ++onThePane;
    }
    mostOnThePane = std::max(mostOnThePane, onThePane);
  }
};

TEST_F(LevelFrameTest, TheStrikesBlastBreaksThePaneWhichScattersItsEffectGroupOverItself) {
  LevelRun::frameCount = PropAfterTheBlast::kFrames;
  LevelRun::drawFrom = LevelRun::kNeverDrawn;
  LevelRun::withCommon = true;
  LevelRun::withExplosions = true;
  LevelRun::withoutBurst = true;
  LevelRun::beforeRender = PaneScatter::Look;
  PaneScatter::mostOnThePane = 0;
  Run();
  EXPECT_EQ(PaneScatter::mostOnThePane, kKovanEnvSampleGroupCopies);
}

constexpr float kSampleGroundY = 0.0f;

// A loose body at the end of a run lies still on the level's ground: asleep, its lowest
// point (y grows downward: its box's largest y) on the ground, neither above nor sunk in.
void ExpectRestingOnTheGround(float bottom, bool asleep, const char* what) {
  EXPECT_GE(bottom, kSampleGroundY - 0.001f) << what << " does not reach the ground";
  EXPECT_LE(bottom, kSampleGroundY + 0.03f) << what << " sank into the ground";
  EXPECT_TRUE(asleep) << what << " is still moving";
}

// Thrown along +X by the strike's blast, the broken prop lands on the level's ground and
// settles there within three seconds: never carried back toward the strike, asleep at the
// end with its body's lowest point on the ground.
struct PropSettling {
  static constexpr int32_t kFrames = 130;
  static inline float placedX = 0.0f;
  static inline float leastX = 0.0f;
  static inline bool broken = false;
  static inline bool asleep = false;
  static inline float bottom = 0.0f;
  static void Look() {
    const BH_DestructibleObject* prop = BH_DestructibleObject_Find(kKovanSampleDestructibleGuid);
    if (prop == nullptr || prop->GetBody() == nullptr) return;
    const float x = prop->GetPosition().x;
    if (!prop->IsDamaged()) placedX = x;
    broken = prop->IsDamaged();
    leastX = broken ? std::min(leastX, x) : x;
    asleep = prop->GetBody()->IsAsleep();
    bottom = prop->GetBody()->GetWorldBox()->maxY;
  }
};

TEST_F(LevelFrameTest, TheStrikesBlastThrowsThePropWhichSettlesOnTheGround) {
  LevelRun::frameCount = PropSettling::kFrames;
  LevelRun::drawFrom = LevelRun::kNeverDrawn;
  LevelRun::withCommon = true;
  LevelRun::withExplosions = true;
  LevelRun::withoutBurst = true;
  LevelRun::beforeRender = PropSettling::Look;
  PropSettling::broken = false;
  Run();
  ASSERT_TRUE(PropSettling::broken) << "the strike's blast never broke the prop";
  EXPECT_GE(PropSettling::leastX, PropSettling::placedX - 0.01f) << "the prop came back toward the strike";
  ExpectRestingOnTheGround(PropSettling::bottom, PropSettling::asleep, "the prop");
}

// The sample's crate, a loose prop on the hall's floor, dropped from a unit above where it
// stands: it lands, rebounds a little and comes to rest on the ground. With a body record's
// default elasticity of 1 it would spring back to the height it fell from, again and again.
struct CrateBounce {
  static constexpr uint32_t kCrateGuid = 100010;
  static constexpr int32_t kFrames = 90;
  static constexpr float kDrop = 1.0f;
  static inline bool dropped = false;
  static inline bool landed = false;
  static inline float highestAfterLanding = kSampleGroundY;
  static inline float bottom = 0.0f;
  static inline bool asleep = false;
  static void Look() {
    Kovan_PhysicsServerEntity* crate = Kovan_PhysicsEntity_Find(kCrateGuid);
    Kovan_Physics_Object* body = crate != nullptr ? crate->GetBody() : nullptr;
    if (body == nullptr) return;
    if (!dropped) {
      body->Teleport(crate->GetPosition() - Kovan_Vector3{0.0f, kDrop, 0.0f});  // y grows downward
      body->Wake();
      dropped = true;
      return;
    }
    bottom = body->GetWorldBox()->maxY;
    landed = landed || bottom >= kSampleGroundY - 0.01f;
    if (landed) highestAfterLanding = std::min(highestAfterLanding, bottom);
    asleep = body->IsAsleep();
  }
};

TEST_F(LevelFrameTest, TheSamplesCrateDroppedOnTheFloorComesToRestOnIt) {
  LevelRun::frameCount = CrateBounce::kFrames;
  LevelRun::drawFrom = LevelRun::kNeverDrawn;
  LevelRun::withoutBurst = true;
  LevelRun::beforeRender = CrateBounce::Look;
  CrateBounce::dropped = CrateBounce::landed = CrateBounce::asleep = false;
  CrateBounce::highestAfterLanding = kSampleGroundY;
  Run();
  ASSERT_TRUE(CrateBounce::dropped) << "the level has no crate with a body";
  ASSERT_TRUE(CrateBounce::landed) << "the crate never reached the ground";
  EXPECT_GT(CrateBounce::highestAfterLanding, kSampleGroundY - 0.2f * CrateBounce::kDrop)
      << "the crate bounced back most of the way it fell";
  ExpectRestingOnTheGround(CrateBounce::bottom, CrateBounce::asleep, "the crate");
}

// The sample's sparks flash in the running program: a sparks effect alive in a frame gives
// off its one light at the effect while the light's radius lasts, and the nearest-light
// query around the effect finds it.
struct SparkFlash {
  static inline int32_t lit = 0;
  static inline int32_t found = 0;
  static void Look() {
    const Kovan_PFX_EffectTemplate* sparks = Kovan_PFX_FindEffectTemplate(Kovan_Hash_NameNoCase("Sample.Sparks"));
    Kovan_PFX_EffectTable& table = Kovan_PFX_GetEffectTable();
    for (uint32_t i = 0; i < table.GetCount(); ++i) {
      const auto* effect = dynamic_cast<const Kovan_PFX_Effect*>(table.GetSlot(i));
      if (effect == nullptr || sparks == nullptr || effect->GetTemplate() != sparks) continue;
      const Kovan_Light* light = effect->GetLights().GetLight(0);
      if (light == nullptr) continue;
      ++lit;
      const Kovan_Vector3& at = effect->GetPositionRef();
      const Kovan_Vector3 reach{0.5f, 0.5f, 0.5f};
      const Kovan_NearestLightList& list = Kovan_Light_GatherNearest(
          Kovan_Bounds::FromMinMax(at - reach, at + reach), at, false, true, kKovanMaxNearestLights);
      for (int32_t entry = 0; entry < list.m_iCount; ++entry)
        if (list.m_axEntries[entry].m_pxLight == light) ++found;
    }
  }
};

TEST_F(LevelFrameTest, TheSampleSparksFlashALightTheLightQueriesFind) {
  SparkFlash::lit = SparkFlash::found = 0;
  LevelRun::frameCount = 60;
  LevelRun::drawFrom = LevelRun::kNeverDrawn;
  LevelRun::beforeRender = SparkFlash::Look;
  Run();
  EXPECT_GT(SparkFlash::lit, 0) << "no sparks effect gave off its light";
  EXPECT_EQ(SparkFlash::found, SparkFlash::lit);
}

// The player HUD's radar over the level the local player plays: the frame with the HUD
// drawn differs from the same frame without it only in the screen's lower left quarter,
// where the radar's square darkens the scene, and the level's characters in front of the
// player, faded in over the frames before, show there as blips of a brighter colour.
// The soldiers hold their fire, so that the two frames differ by the radar alone (a shot's
// tracer, flash and hit differ from run to run).
struct RadarShown {
  static inline bool render = true;
  static void Look() {
    BH_GameVariables_Get().m_bHudRender = render;
    BH_AI_SetSpecialAttackGate(1);
  }
};

TEST_F(LevelFrameTest, TheRadarShowsTheCharactersAroundThePlayerInTheLowerLeftCorner) {
  // Two and a half seconds bring a character in view to full strength.
  LevelRun::frameCount = 80;
  LevelRun::drawFrom = LevelRun::frameCount - 1;
  LevelRun::withPlayer = true;
  LevelRun::withCommon = true;
  LevelRun::withoutBurst = true;
  LevelRun::heldExposure = true;
  LevelRun::beforeRender = RadarShown::Look;
  // As the game's state frame ends, after the menus; its flat quads are flushed at the
  // frame's end.
  LevelRun::afterRender = BH_PlayerHUD_DrawOverlay;
  LevelRun::readAfterFrameEnd = true;
  Kovan_ScreenImage shown[2];
  float strongest = 0.0f;
  for (bool on : {false, true}) {
    RadarShown::render = on;
    LevelRun::frames.clear();
    Run();
    shown[on ? 1 : 0] = LevelRun::frames.empty() ? Kovan_ScreenImage{} : LevelRun::frames.back();
    for (const BH_RadarBlip& blip : BH_PlayerRadar_Get().GetBlips()) strongest = std::max(strongest, blip.m_fAlpha);
  }
  RadarShown::render = true;
  BH_GameVariables_Get().m_bHudRender = true;
  BH_AI_SetSpecialAttackGate(0);
  EXPECT_GT(strongest, 4.0f) << "no character faded in on the radar";
  const Kovan_ScreenImage& off = shown[0];
  const Kovan_ScreenImage& on = shown[1];
  ASSERT_EQ(off.m_auPixels.size(), on.m_auPixels.size());
  ASSERT_FALSE(on.m_auPixels.empty());
  uint32_t darker = 0, brighter = 0, outside = 0;
  const auto channel = [](uint32_t pixel, int shift) { return static_cast<int32_t>((pixel >> shift) & 0xFF); };
  for (uint32_t y = 0; y < on.m_uHeight; ++y)
    for (uint32_t x = 0; x < on.m_uWidth; ++x) {
      const uint32_t a = off.At(x, y), b = on.At(x, y);
      if (a == b) continue;
      if (x >= on.m_uWidth / 2 || y < on.m_uHeight / 2) {
        ++outside;
        continue;
      }
      const int32_t lift = std::max(channel(b, 16) - channel(a, 16), channel(b, 8) - channel(a, 8));
      if (lift > 20) {
        ++brighter;
      } else if (channel(b, 8) <= channel(a, 8)) {
        ++darker;
      }
    }
  EXPECT_EQ(outside, 0u) << "the radar drew outside the lower left quarter";
  EXPECT_GT(darker, on.m_uWidth * on.m_uHeight / 100) << "no radar square darkened the scene";
  EXPECT_GT(brighter, 0u) << "no blip shows on the radar";
}

// With the position switch on, the frame of the level the local player plays writes his
// soldier's place and turn at the screen's right edge: the frame differs from the same
// frame with the switch off, and only in the band of the two lines (right-aligned a line
// height in from the edge, their feet two and three line heights down).
struct ShownPosition {
  // The switch's storage: the game's entry, which registers its variables, is not run
  // here, so the frame registers it once the program's console stands.
  static inline bool on = false;
  static inline bool shows = false;
  static inline float lineHeight = 0.0f;
  static void Look() {
    if (Kovan_Console_FindVarA("BH.Player.ShowPosition") == nullptr) {
      EXPECT_TRUE(Kovan_Console_RegisterBoolVar(u"BH.Player.ShowPosition", &on, 0, 0));
    }
    const BH_HumanClient* player = BH_ClientHuman_Find(LocalPlayersActor::kPlayersSoldier);
    shows = player != nullptr && player->ShowsDebugTransform();
    lineHeight = Kovan_Font_GetLineHeight();
  }
};

TEST_F(LevelFrameTest, TheShowPositionSwitchWritesThePlayersPlaceAtTheScreensRightEdge) {
  LevelRun::frameCount = 3;
  LevelRun::drawFrom = 2;
  LevelRun::withPlayer = true;
  LevelRun::withCommon = true;
  LevelRun::withoutBurst = true;
  LevelRun::beforeRender = ShownPosition::Look;
  Kovan_ScreenImage shown[2];
  bool shows[2] = {true, false};
  for (bool on : {false, true}) {
    ShownPosition::on = on;
    LevelRun::frames.clear();
    Run();
    shown[on ? 1 : 0] = LevelRun::frames.empty() ? Kovan_ScreenImage{} : LevelRun::frames.back();
    shows[on ? 1 : 0] = ShownPosition::shows;
    Kovan_Console_UnregisterVar(u"BH.Player.ShowPosition", false);
  }
  EXPECT_FALSE(shows[0]);
  EXPECT_TRUE(shows[1]);
  const Kovan_ScreenImage& off = shown[0];
  const Kovan_ScreenImage& on = shown[1];
  ASSERT_EQ(off.m_auPixels.size(), on.m_auPixels.size());
  const float h = ShownPosition::lineHeight;
  ASSERT_GT(h, 0.0f);
  uint32_t inBand = 0, outside = 0;
  for (uint32_t y = 0; y < on.m_uHeight; ++y)
    for (uint32_t x = 0; x < on.m_uWidth; ++x) {
      if (on.At(x, y) == off.At(x, y)) continue;
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const bool band = px <= static_cast<float>(on.m_uWidth) - h + 1.0f && py >= h - 1.0f && py <= 3.0f * h + 1.0f;
      ++(band ? inBand : outside);
    }
  EXPECT_GT(inBand, 0u) << "no line was written";
  EXPECT_EQ(outside, 0u);
}

// A profile read in play and the options pages' edits: the profile's display mode, texture
// and shadow quality reach the renderer, its volumes the mixer's categories, and the look
// the controller reads each frame follows the live controls as they change.
namespace {

// The device's modes, recording the one the game sets.
struct RecordingDisplay : BH_DisplayDevice {
  std::vector<std::string> set;
  bool SetMode(int32_t width, int32_t height) override {
    set.push_back(std::to_string(width) + "x" + std::to_string(height));
    return true;
  }
};

struct OptionsInPlay {
  static constexpr uint32_t kMode = 2;
  static constexpr int32_t kPermanentPool = 1;
  static inline RecordingDisplay* display = nullptr;
  static inline std::string wantedMode;
  static inline std::vector<std::string> modesSet;
  static inline int32_t textureDetail = -1;
  static inline bool shadows = true;
  static inline float effects = -1.0f;
  static inline float music = -1.0f;
  static inline BH_LookOptions look;
  static inline BH_LookOptions lookAfterEdit;

  static float Heard(const char* category) {
    Kovan_Mixer_SetMute(false);
    Kovan_Mixer_Update();
    const float volume = Kovan_Mixer_GetCategoryVolume(Kovan_Mixer_FindCategory(Kovan_Hash_NameNoCase(category)));
    Kovan_Mixer_SetMute(true);
    return volume;
  }
  static void Step() {
    BH_Settings& live = BH_Settings_GetLive();
    const size_t frame = LevelRun::frames.size();
    if (frame == 0) {
      // As the game's boot does before the front end: the sound file holds the mixer.
      EXPECT_TRUE(Kovan_ResourceGroup_LoadFile("Sounds\\GmSnd.kvr", kPermanentPool));
      BH_Profile& profile = BH_Profile_Get();
      profile.m_xSettings = live;
      BH_Settings& saved = profile.m_xSettings;
      saved.m_xRender.m_uResolutionIndex = kMode;
      saved.m_xRender.m_uTextureQuality = 0;
      saved.m_xRender.m_uShadowQuality = 0;
      saved.m_xSound.m_fMaster = 0.5f;
      saved.m_xSound.m_fEffects = 0.4f;
      saved.m_xSound.m_fMusic = 1.0f;
      saved.m_xControls.m_uInvertYAxis = 1;
      saved.m_xControls.m_fVerticalExponent = 1.0f;
      const std::vector<BH_DisplayMode> modes = display->GetModes();
      ASSERT_GT(modes.size(), kMode);
      wantedMode = std::to_string(modes[kMode].m_iWidth) + "x" + std::to_string(modes[kMode].m_iHeight);
      display->set.clear();
      profile.Apply(false);
      modesSet = display->set;
    }
    // The in-game menus' update, every frame.
    live.Refresh();
    if (frame == 1) {
      textureDetail = Kovan_GraphicsSettings_Get().m_iTextureDetail;
      shadows = Kovan_Shadows_Enabled();
      effects = Heard("effects");
      music = Heard("music");
    }
    // The player's control starts in frame 1 and reads the options in its frame's update.
    if (frame == 2) {
      if (BH_PlayerController* controller = BH_PlayerControl_GetController()) look = controller->GetLookOptions();
      // The options page, during play.
      live.m_xControls.m_uInvertXAxis = 1;
      live.m_xControls.m_uInvertYAxis = 0;
      live.m_xControls.m_fHorizontalExponent = -1.0f;
    }
    if (frame == 3) {
      if (BH_PlayerController* controller = BH_PlayerControl_GetController())
        lookAfterEdit = controller->GetLookOptions();
    }
  }
};

}  // namespace

TEST_F(LevelFrameTest, AProfileAndTheOptionsPagesTakeEffectInPlay) {
  const BH_Settings liveBefore = BH_Settings_GetLive();
  const BH_Profile profileBefore = BH_Profile_Get();
  const Kovan_GraphicsUserOptions rendererBefore = Kovan_GraphicsOptions_Get();
  LevelRun::frameCount = 4;
  LevelRun::drawFrom = LevelRun::kNeverDrawn;
  LevelRun::withPlayer = true;
  LevelRun::withCommon = true;
  LevelRun::withoutBurst = true;
  LevelRun::beforeRender = OptionsInPlay::Step;
  RecordingDisplay display;
  OptionsInPlay::display = &display;
  BH_Video_SetDisplayDevice(&display);
  Run();
  BH_Video_SetDisplayDevice(nullptr);
  BH_Video_Reset();
  BH_Settings_GetLive() = liveBefore;
  BH_Profile_Get() = profileBefore;
  Kovan_GraphicsOptions_Get() = rendererBefore;
  Kovan_TextureOptions_Apply(rendererBefore.m_xTexture);
  Kovan_ShadowOptions_Apply(rendererBefore.m_xShadow);
  EXPECT_EQ(OptionsInPlay::modesSet, std::vector<std::string>{OptionsInPlay::wantedMode}) << "the profile's mode";
  EXPECT_EQ(OptionsInPlay::textureDetail, Kovan_TextureOptions_FromPreset(0).m_iDetail);
  EXPECT_FALSE(OptionsInPlay::shadows) << "shadow quality 0 has no shadow passes";
  // The sample's "default" mix puts effects at 1.0 and music at 0.8 under the options' levels.
  EXPECT_FLOAT_EQ(OptionsInPlay::effects, 0.5f * 0.4f);
  EXPECT_FLOAT_EQ(OptionsInPlay::music, 0.5f * 1.0f * 0.8f);
  EXPECT_TRUE(OptionsInPlay::look.m_bInvertTilt);
  EXPECT_FALSE(OptionsInPlay::look.m_bInvertTurn);
  EXPECT_FLOAT_EQ(OptionsInPlay::look.m_fTiltSensitivity, 2.0f);
  EXPECT_FALSE(OptionsInPlay::lookAfterEdit.m_bInvertTilt) << "an edit in play is read in the next frame";
  EXPECT_TRUE(OptionsInPlay::lookAfterEdit.m_bInvertTurn);
  EXPECT_FLOAT_EQ(OptionsInPlay::lookAfterEdit.m_fTurnSensitivity, 0.5f);
}


#if KOVAN_GFX_GL
namespace {

// The level's frames drawn through the graphics card's backend equal the software device's
// within the card's comparison tolerance: what the card draws (the clears, the fixed-function
// passes, the sun glare's layers over the tone-mapped frame, every pixel routine the frames
// draw through its counterpart) and what it leaves to the software device (draws it cannot
// make the same way), on the memory read back.
TEST_F(LevelFrameTest, TheCardDrawsTheLevelsFramesWithinTheToleranceOfTheSoftwareDevice) {
  std::string why;
  const std::unique_ptr<Kovan_GlDrawBackend> backend = MakeTestBackend(&why);
  if (backend == nullptr) GTEST_SKIP() << why;
  LevelRun::withoutBurst = true;
  LevelRun::withCommon = true;
  Run();
  const std::vector<Kovan_ScreenImage> software = LevelRun::frames;
  LevelRun::frames.clear();
  Kovan_Gfx_AttachBackend(backend.get());
  Run();
  backend->ReadBackAll();
  Kovan_Gfx_AttachBackend(nullptr);
  ASSERT_EQ(LevelRun::frames.size(), software.size());
  EXPECT_GT(backend->CardDraws(), 0u);
  for (size_t index = 0; index < software.size(); ++index) {
    const Kovan_ScreenImage& card = LevelRun::frames[index];
    EXPECT_EQ(Kovan_GlTest_CompareFrames(software[index].m_auPixels, card.m_auPixels, card.m_uWidth), "")
        << "frame " << index;
  }
  // Every pixel routine the sample's frames draw has its counterpart on the card: one added
  // without is named here. The environment's, the G-buffer's, the water's, the tone map's and
  // the effects' are among those it shades.
  std::string missing;
  for (const std::string& routine : backend->RoutinesWithoutCounterpart()) missing += " " + routine;
  EXPECT_EQ(missing, "") << "the routines the card left to the software device";
  for (const char* routine : {"ps_env_albedo", "ps_env_albedo_glow", "ps_env_water", "ps_material_layer0",
                              "ps_material_response_albedo", "ps_material_response_normal_depth", "ps_hdr_tone_map",
                              "ps_pfx_particle", "ps_sfx_textured"})
    EXPECT_EQ(backend->RoutinesShaded().count(routine), 1u) << routine << " was not shaded by the card";
}

}  // namespace
#endif
