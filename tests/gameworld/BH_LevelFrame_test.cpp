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

#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneCamera.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/fx/Kovan_DebugCamera.h"
#include "engine/program/Kovan_App.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "game/characters/BH_HumanClient.h"
#include "game/flow/BH_EngineHooks.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_SampleLoader.h"
#include "game/world/BH_World.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "platform/process/Kovan_ProcessEnvironment.h"
#include "platform/window/Kovan_WindowConstants.h"
#include "tests/render/screen_compare.h"
#include "tests/support/Kovan_FakeClock.h"
#include "tests/support/Kovan_PngImage.h"
#include "tools/sample/Kovan_SampleContent.h"
#include "tools/sample/Kovan_SampleHuman.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kForwardKey = 119;  // 'w' in the free camera's bindings
constexpr uint32_t kFrameMilliseconds = 33;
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
    frames.push_back(ReadBackBuffer());
    Kovan_Render_EndFrame();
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
