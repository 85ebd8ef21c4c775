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

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneCamera.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/fx/Kovan_CollisionFX_System.h"
#include "engine/fx/Kovan_DebugCamera.h"
#include "engine/fx/Kovan_ScreenFade.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/program/Kovan_App.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world/volume/Kovan_BoxVolume.h"
#include "game/characters/BH_HumanClient.h"
#include "game/flow/BH_EngineHooks.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_SampleLoader.h"
#include "game/objects/BH_FxSurfaceImpact.h"
#include "game/objects/BH_GameChunks.h"
#include "game/world/BH_EngineWorldServices.h"
#include "game/world/BH_World.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "platform/process/Kovan_ProcessEnvironment.h"
#include "platform/window/Kovan_WindowConstants.h"
#include "tests/physics/collision/Kovan_CollisionTestSupport.h"
#include "tests/render/screen_compare.h"
#include "tests/support/Kovan_FakeClock.h"
#include "tests/support/Kovan_PngImage.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"
#include "tools/sample/Kovan_SampleContent.h"
#include "tools/sample/Kovan_SampleHuman.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kForwardKey = 119;  // 'w' in the free camera's bindings
constexpr uint32_t kFrameMilliseconds = 33;
constexpr float kEntryFadeSeconds = 5.0f;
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
  // The common file's property sets too (the characters' resources), as the program
  // loads them before the level.
  static inline bool withCommon = false;
  // Whether the level is entered behind "Playing"'s fade from opaque black.
  static inline bool entryFade = false;
  // The frame read after the frame's end, once the 2D quads (the fade's) are flushed.
  static inline bool readAfterFrameEnd = false;

  // As "Loading" and "Initialise game" do: the single-player session, the level, the
  // game's session start.
  static void Init() {
    BH_Session_StartNetwork();
    for (const BH_SampleFile& file : BH_SampleLoader_GetFiles()) {
      const std::string path = file.m_pcPath;
      if (path == "Envs\\Demo_SPS.pc" || (withCommon && path == "Misc\\Common.kvr")) {
        EXPECT_TRUE(BH_SampleLoader_LoadFile(file).m_bLoaded);
      }
    }
    BH_Game_StartSession(false);
    if (entryFade) Kovan_ScreenFade_Start(kKovanFadeFromColour, kEntryFadeSeconds, 0xFF000000u);
  }
  // As leaving the level does, before the program tears the entities down.
  static void Leave() {
    BH_Game_CloseSession(false);
    BH_Session_DropNetwork();
  }
  // One frame of the game's frame, its clock stepped by a fixed time.
  static bool Frame() {
    Kovan_FakeClock::Advance(kFrameMilliseconds);
    if (static_cast<int32_t>(frames.size()) == pressFrom) Kovan_Input_PressKey(kForwardKey);
    Kovan_Input_BeginFrame();
    BH_World_Update();
    if (beforeRender != nullptr) beforeRender();
    Kovan_Render_BeginFrame();
    BH_World_Render();
    if (!readAfterFrameEnd) frames.push_back(ReadBackBuffer());
    Kovan_Render_EndFrame();
    if (readAfterFrameEnd) frames.push_back(ReadBackBuffer());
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
    LevelRun::beforeRender = nullptr;
    LevelRun::withCommon = false;
    LevelRun::entryFade = false;
    LevelRun::readAfterFrameEnd = false;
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
    Kovan_ScreenFade_Stop();
    Kovan_Input_ClearKeys();
    Kovan_App_SetGameLink(Kovan_App_GameLink{});
    BH_Game_RemoveEngineHooks();
    Kovan_FakeClock::Remove();
    Kovan_Platform_SetCurrentDirectory(nullptr);
    Kovan_Process_SetCurrentDirectory(m_sWorkingDirectory.c_str());
  }
  static void Run() { ASSERT_EQ(Kovan_App_Main(nullptr, nullptr, "-usecwd -subwindow -mute", win::SW_SHOWNORMAL), 0); }

  static inline fs::path s_xContent;
  static inline bool s_bContentWritten = false;
  std::string m_sWorkingDirectory;
};

uint32_t LitPixels(const Kovan_ScreenImage& image) {
  uint32_t lit = 0;
  for (uint32_t pixel : image.m_auPixels) lit += pixel != 0 ? 1 : 0;
  return lit;
}

TEST_F(LevelFrameTest, TheFirstFramesShowTheLevelAndItsFigureAsReviewed) {
  Run();
  ASSERT_EQ(LevelRun::frames.size(), static_cast<size_t>(kFrames));
  const Kovan_ScreenImage& first = LevelRun::frames.front();
  EXPECT_GT(LitPixels(first), first.m_auPixels.size() / 2) << "the level's first frame is mostly black";
  Kovan_ScreenImage reference;
  const std::string base = ::testing::TempDir() + "sample_level";
  if (!Kovan_PngImage_Read(kReference, &reference)) {
    Kovan_PngImage_Write(LevelRun::frames.back(), base + "_actual.png");
    FAIL() << "no reference image " << kReference << "; the frame seen is " << base << "_actual.png";
  }
  for (size_t index = kFirstFigureFrame; index < LevelRun::frames.size(); ++index) {
    const Kovan_ScreenImage& frame = LevelRun::frames[index];
    Kovan_ScreenImage difference;
    const uint32_t mismatches = Kovan_ScreenImage_Compare(reference, frame, 1, &difference);
    if (mismatches == 0) continue;
    Kovan_PngImage_Write(frame, base + "_actual.png");
    Kovan_PngImage_Write(difference, base + "_difference.png");
    ADD_FAILURE() << "frame " << index << ": " << mismatches << " pixels differ from " << kReference << "; see "
                  << base << "_{actual,difference}.png";
    break;
  }
}

TEST_F(LevelFrameTest, HoldingTheFlyCamerasForwardKeyMovesTheView) {
  LevelRun::frameCount = 5;
  LevelRun::pressFrom = 3;
  Run();
  ASSERT_EQ(LevelRun::frames.size(), 5u);
  Kovan_ScreenImage difference;
  EXPECT_EQ(Kovan_ScreenImage_Compare(LevelRun::frames[kFirstFigureFrame], LevelRun::frames[2], 0, &difference), 0u)
      << "the view holds still while no key is held";
  EXPECT_GT(Kovan_ScreenImage_Compare(LevelRun::frames[2], LevelRun::frames[4], 0, &difference), 1000u);
}

// The level entered behind the entry fade: the sample's placed cutscene starts in the
// first step, so at the first frame a cutscene plays and "Playing" keeps the fade. Each
// frame is then the same frame drawn without the fade, darkened by the fade's alpha at
// that frame's time (5 s from opaque, one fixed frame time a frame).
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
// level.
struct IntroRun {
  static inline Kovan_Vector3 cameraAt, lookAt;
  static inline float fov = 0.0f;

  static Kovan_Cutscene* Intro() { return Kovan_CutsceneManager_Get().Find(Kovan_Hash_NameNoCase("Sample.Intro")); }
  static void Play() {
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

}  // namespace
