/*
 * Runs Kovan_App_Main inside the test process and compares the trace of step names it leaves with
 * the expected order of the spine, the lifecycle lists and the game's calls. Some tests swap in
 * short fake lists; others set a game link whose frame hook looks at the running engine and
 * returns false to end the loop. What such a hook finds is kept in static variables and checked
 * after the shutdown, next to what must then be gone. Lists, link, trace, mute and quit request
 * are process-wide, so the fixture puts them back around each test.
 */
#include "engine/program/Kovan_App.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/Kovan_AppCommandLine.h"
#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/audio/Kovan_Sound.h"
#include "engine/audio/reverb/Kovan_Reverb.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/fx/Kovan_ScreenGlow.h"
#include "engine/fx/Kovan_SunGlare.h"
#include "engine/gui/Kovan_GUIMenuModelElement.h"
#include "engine/model/Kovan_ModelServices.h"
#include "engine/model/Kovan_ModelSkinning.h"
#include "engine/program/Kovan_AppTrace.h"
#include "engine/program/Kovan_EngineLists.h"
#include "engine/program/Kovan_LinkRegistry.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world_types/Kovan_ModelRender.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "platform/process/Kovan_MessageBox.h"
#include "platform/process/Kovan_ProcessEnvironment.h"
#include "platform/process/Kovan_ProcessSignals.h"
#include "platform/window/Kovan_WindowConstants.h"
#include "platform/window/Kovan_WindowMessages.h"
#include "platform/window/Kovan_WindowSystem.h"
#include "tests/program/Kovan_ProgramTestSupport.h"
#include "tools/sample/Kovan_SampleContent.h"
#include "tools/sample/Kovan_SampleModel.h"

namespace {

using Steps = std::vector<std::string>;

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    RecordingGameLink::Install();
    // Kept because a test can move the process into a folder of its own; TearDown goes back there
    // even when a failed assertion ended the test early.
    workingDirectory_ = Kovan_Process_GetCurrentDirectory();
  }
  void TearDown() override {
    Reset();
    RecordingGameLink::Remove();
    // Tests that swap in fake or shortened lists don't undo it themselves; without this line the
    // next test would run on them.
    Kovan_Engine_SetLists(Kovan_Engine_StandardLists());
    Kovan_Process_SetCurrentDirectory(workingDirectory_.c_str());
  }
  // Also called between runs inside one test. A quit request left set could end the next run's
  // loop early, a mute would outlast the run that asked for it, and old trace entries or message
  // boxes would spoil the exact comparisons.
  static void Reset() {
    Kovan_App_ResetSettings();
    Kovan_Platform_ResetWindowLayer();
    Kovan_Wnd_Reset();
    Kovan_Sound_UnmuteAll();
    Kovan_App_ClearTrace();
    Kovan_Process_ClearMessageBoxes();
    Kovan_Process_ClearQuitRequest();
  }
  std::string workingDirectory_;
};

// The spine's steps with the lifecycle lists' entries between them, in their order.
const Steps kStartUp = {"Kovan_Platform_InitWindow",
                        "Kovan_Engine_Init",
                        "Kovan_Sound_LinkWindow",
                        "Kovan_RenderConsoleCanvas_Install",
                        "Kovan_ResourceGroup_CreatePermanent",
                        "Kovan_TaskWorkers_Start",
                        "Kovan_Console_Init",
                        "Kovan_Time_Init",
                        "Kovan_FrameClockConsole_Start",
                        "Kovan_File_Init",
                        "Kovan_JobQueue_Init",
                        "BH_Game_PlatformInit",
                        "Kovan_PC_DebugLines_InstallServices",
                        "Kovan_GraphicsSettings_InstallServices",
                        "Kovan_Render_Init",
                        "Kovan_Render_InstallPhysicsMaterials",
                        "Kovan_Render_InstallPhysicsDebug",
                        "Kovan_RenderCamera_Reset",
                        "Kovan_PropertyDatabase_Clear",
                        "Kovan_Input_Init",
                        "Kovan_Console_LinkInput",
                        "Kovan_Scene_Init",
                        "Kovan_Material_Init",
                        "Kovan_Texture_Init",
                        "Kovan_TextureTile_Init",
                        "Kovan_PC_CreateMaterialLookupTexture",
                        "Kovan_Font_Init",
                        "Kovan_DebugText_LoadFont",
                        "Kovan_Env_ModuleSet_Init",
                        "Kovan_Deferred_Init",
                        "Kovan_Projector_Init",
                        "Kovan_EntityMessages_Init", "Kovan_LightShaft_Init",
                        "BH_Game_Boot",
                        "Kovan_Engine_InitLate",
                        "Kovan_Console_RegisterLateCommands",
                        "Kovan_FreeCamera_CreateBindings",
                        "Kovan_Movie_Init",
                        "Kovan_GUIMenu_Init",
                        "Kovan_ModelInstance_Init",
                        "Kovan_Model_Init",
                        "Kovan_ModelWorldRender_Install",
                        "Kovan_Cutscenes_Init",
                        "Kovan_Animation_IkTemplates_Init",
                        "Kovan_Lighting_ProbeTree::Init",
                        "Kovan_Light_SystemInit",
                        "Kovan_Fog_Init",
                        "Kovan_LightingLinks_Install",
                        "Kovan_LipSync_Init",
                        "Kovan_Audio_Init",
                        "Kovan_RouteGraph_InitLate",
                        "Zell_System_Init",
                        "Zell_Params_InstallEngineLink",
                        "Kovan_SpecialFX_Init",
                        "Kovan_FXComposite_Init",
                        "Kovan_FXComposite_ClearBuildFlags",
                        "Kovan_EntityListPools_Init",
                        "Kovan_EntityGuids_Init",
                        "Kovan_EventSystem_Init",
                        "Kovan_FXGroup_Init",
                        "Kovan_Botanical_Init",
                        "Kovan_Carpet_DeviceStart",
                        "Kovan_FsfxLinks_Install",
                        "Kovan_SpecialFXLinks_Install",
                        "Kovan_PhysicsQuery_Init",
                        "Kovan_Physics_Init",
                        "Kovan_WorldTypes_Init",
                        "Kovan_CollisionFX_Init",
                        "Kovan_Shadow_Init",
                        "Kovan_NetLink_RegisterConsole",
                        "Kovan_NetMessaging_Install",
                        "Kovan_EngineServices_Install",
                        "Kovan_LevelLinks_Install",
                        "Kovan_CutsceneServices_Install",
                        "Kovan_AudioCameraLink_Install",
                        "Kovan_EffectLinks_Install",
                        "Kovan_PathMoverLinks_Install",
                        "Kovan_AudioLinks_Install",
                        "Kovan_Lobby_RegisterConsoleCommands",
                        "BH_Game_Init",
                        "Kovan_RenderMaterial_ClosePermanentSet"};
// The shutdown is not the start-up read backwards, so a step moved in the standard list has to be
// moved here by hand. Kovan_Entity_TeardownAll stands here twice: the spine runs it before the
// game shuts down, and the list again after Kovan_Cutscenes_Shutdown. The first three names and
// the last belong to the spine, those between to the list. Kovan_Render_ShutdownDevice comes long
// after Kovan_Render_Shutdown, behind the texture, material and font steps.
const Steps kShutdown = {"Kovan_Entity_TeardownAll",
                         "BH_Game_Shutdown",
                         "Kovan_Engine_Shutdown",
                         "Kovan_Render_Shutdown",
                         "Kovan_EngineServices_Remove",
                         "Kovan_CutsceneServices_Remove",
                         "Kovan_EffectLinks_Remove",
                         "Kovan_PathMoverLinks_Remove",
                         "Kovan_LevelLinks_Remove",
                         "Kovan_AudioCameraLink_Remove",
                         "Kovan_AudioLinks_Remove",
                         "Kovan_NetMessaging_Uninstall",
                         "Kovan_NetLink_Shutdown",
                         "Kovan_Movie_Shutdown",
                         "Kovan_Projector_Shutdown",
                         "Kovan_Deferred_Shutdown",
                         "Kovan_Shadow_Shutdown",
                         "Kovan_GUIMenu_Shutdown",
                         "Kovan_AudioModuleTable_Free",
                         "Kovan_Localisation_ReleaseStore",
                         "Kovan_FXGroup_Shutdown",
                         "Kovan_Time_Shutdown",
                         "Kovan_Cutscenes_Shutdown",
                         "Kovan_Entity_TeardownAll",
                         "Kovan_EntityMessages_Shutdown",
                         "Kovan_WorldTypes_Shutdown",
                         "Kovan_EntityListPools_Shutdown",
                         "Kovan_CollisionFX_Shutdown",
                         "Kovan_SpecialFX_Shutdown",
                         "Kovan_FXComposite_Shutdown",
                         "Kovan_LightShaft_Shutdown",
                         "Zell_System_Shutdown",
                         "Zell_Params_RemoveEngineLink",
                         "Kovan_PropertyDatabase_Clear",
                         "Kovan_RouteGraph_Shutdown",
                         "Kovan_EventSystem_Shutdown",
                         "Kovan_LightingLinks_Remove",
                         "Kovan_Lighting_ProbeTree::Shutdown",
                         "Kovan_Light_SystemShutdown",
                         "Kovan_Fog_Shutdown",
                         "Kovan_Audio_Shutdown",
                         "Kovan_LipSync_Shutdown",
                         "Kovan_ModelWorldRender_Remove",
                         "Kovan_Model_Shutdown",
                         "Kovan_ModelInstance_Shutdown",
                         "Kovan_AnimationPlayers_Shutdown",
                         "Kovan_TextureTile_Shutdown",
                         "Kovan_Console_Shutdown",
                         "Kovan_RenderMaterial_Shutdown",
                         "Kovan_Texture_Shutdown",
                         "Kovan_Material_Shutdown",
                         "Kovan_Render_RemovePhysicsMaterials",
                         "Kovan_Render_RemovePhysicsDebug",
                         "Kovan_Console_UnlinkInput",
                         "Kovan_Input_Shutdown",
                         "Kovan_PolygonMeshes_Shutdown",
                         "Kovan_Scene_Shutdown",
                         "Kovan_Font_UnloadAll",
                         "Kovan_Font_Shutdown",
                         "Kovan_Localisation_Shutdown",
                         "Kovan_File_Shutdown",
                         "Kovan_Botanical_Shutdown",
                         "Kovan_Carpet_DeviceStop",
                         "Kovan_FsfxLinks_Remove",
                         "Kovan_SpecialFXLinks_Remove",
                         "Kovan_PhysicsQuery_Shutdown",
                         "Kovan_Render_ShutdownDevice",
                         "Kovan_GraphicsSettings_Shutdown",
                         "Kovan_JobQueue_Shutdown",
                         "Kovan_Physics_Shutdown",
                         "Kovan_Env_ModuleSet_Shutdown",
                         "Kovan_TaskWorkers_Stop",
                         "Kovan_Animation_IkTemplates_Shutdown",
                         "Kovan_ResourceGroup_Shutdown",
                         "Kovan_Sound_UnlinkWindow",
                         "Kovan_RenderConsoleCanvas_Remove",
                         "Kovan_Platform_DestroyWindows"};

// Joins the parts in the order given and keeps repeated names, so an expected trace can be put
// together from whole lists and single steps such as {"BH_Game_Frame"}.
Steps Concatenate(std::initializer_list<Steps> parts) {
  Steps all;
  for (const Steps& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Two entries per list, which the trace records by name, so that the spine's own order
// shows apart from the standard lists'.
void FakeStep() {}
constexpr Kovan_EngineListEntry kFakeInit[] = {{"init.a", FakeStep}, {"init.b", FakeStep}};
constexpr Kovan_EngineListEntry kFakeLate[] = {{"late.a", FakeStep}, {"late.b", FakeStep}};
// A whole run is expected to leave these two names out of its trace: the reset list is run by
// Kovan_Engine_Reset, not on the way from start to end.
constexpr Kovan_EngineListEntry kFakeReset[] = {{"reset.a", FakeStep}, {"reset.b", FakeStep}};
constexpr Kovan_EngineListEntry kFakeShutdown[] = {{"shutdown.a", FakeStep}, {"shutdown.b", FakeStep}};

TEST_F(AppTest, TheSpineCallsTheListsAndTheGameInItsOrder) {
  Kovan_Engine_SetLists({kFakeInit, kFakeLate, kFakeReset, kFakeShutdown});
  // Asked for before the start, the quit still lets one frame through, which keeps the trace short
  // and the frame count at exactly 1.
  Kovan_Process_RequestQuit();
  EXPECT_EQ(Kovan_App_Main(nullptr, nullptr, "-usecwd -subwindow level.kvr", win::SW_SHOWNORMAL), 0);
  // The game is called between the lists: its boot follows the init list and its init follows the
  // late one, so the boot can't count on anything a late step sets up. On the way out the entities
  // and the game go before the shutdown list, and the windows go last.
  const Steps expected = {"Kovan_Platform_InitWindow", "Kovan_Engine_Init",     "init.a",
                          "init.b",                    "BH_Game_Boot",          "Kovan_Engine_InitLate",
                          "late.a",                    "late.b",                "BH_Game_Init",
                          "Kovan_RenderMaterial_ClosePermanentSet",
                          "BH_Game_Frame",             "Kovan_Entity_TeardownAll", "BH_Game_Shutdown",
                          "Kovan_Engine_Shutdown",     "shutdown.a",            "shutdown.b",
                          "Kovan_Platform_DestroyWindows"};
  EXPECT_EQ(Kovan_App_GetTrace(), expected);
  EXPECT_EQ(RecordingGameLink::boots, 1);
  EXPECT_EQ(RecordingGameLink::inits, 1);
  EXPECT_EQ(RecordingGameLink::frames, 1);
  EXPECT_EQ(RecordingGameLink::shutdowns, 1);
  EXPECT_STREQ(Kovan_App_GetCommandLineFile(), "level.kvr");
  EXPECT_EQ(Kovan_Wnd_CountWindows(), 0);
}

TEST_F(AppTest, WithoutAGameTheLoopRunsOnceAndShutsDown) {
  Kovan_Engine_SetLists({kFakeInit, kFakeLate, kFakeReset, kFakeShutdown});
  // No quit is asked for here: with no game to call, the loop ends by itself after one pass, and
  // the frame counter stays at 0.
  RecordingGameLink::Remove();
  EXPECT_EQ(Kovan_App_Main(nullptr, nullptr, "-usecwd", win::SW_SHOWNORMAL), 0);
  EXPECT_EQ(Kovan_App_GetTrace().back(), "Kovan_Platform_DestroyWindows");
  EXPECT_EQ(RecordingGameLink::frames, 0);
}

TEST_F(AppTest, TheStandardListsStartAndStopEverySubsystemInOrder) {
  Kovan_Process_RequestQuit();
  EXPECT_EQ(Kovan_App_Main(nullptr, nullptr, "-usecwd -subwindow", win::SW_SHOWNORMAL), 0);
  // An exact comparison, so an added, dropped or moved entry in the standard lists fails here
  // until kStartUp or kShutdown is changed with it.
  EXPECT_EQ(Kovan_App_GetTrace(), Concatenate({kStartUp, {"BH_Game_Frame"}, kShutdown}));
  EXPECT_FALSE(Kovan_EntityListPools_Exist());
}

// The world's model objects draw through the renderer while the game runs its frames,
// and reach nothing once the program has shut down.
TEST_F(AppTest, TheWorldsModelObjectsDrawThroughTheRendererWhileTheGameRuns) {
  static const Kovan_ModelRenderLink* s_pxDuringFrame = nullptr;
  Kovan_App_GameLink link;
  // This link takes the place of the recording one, so the recording game's counters don't move in
  // this test. Returning false ends the loop after this one frame, with no quit request needed.
  link.frame = [] {
    s_pxDuringFrame = Kovan_ModelRender_GetLink();
    return false;
  };
  Kovan_App_SetGameLink(link);
  EXPECT_EQ(Kovan_App_Main(nullptr, nullptr, "-usecwd -subwindow", win::SW_SHOWNORMAL), 0);
  ASSERT_NE(s_pxDuringFrame, nullptr);
  // Reads the table after the shutdown, through the pointer kept from the frame, and so relies on
  // the table itself outliving its removal. Asking for the link anew gives null by then.
  EXPECT_NE(s_pxDuringFrame->CreateInstance, nullptr);
  EXPECT_NE(s_pxDuringFrame->Draw, nullptr);
  EXPECT_NE(s_pxDuringFrame->RayCast, nullptr);
  EXPECT_EQ(Kovan_ModelRender_GetLink(), nullptr);
}

// While the game runs the screen glow (drawn by the full-screen effects' tint) and the sun
// glare have their targets; both are gone once the program has shut down.
TEST_F(AppTest, TheGlowAndTheGlareHaveTheirTargetsWhileTheGameRuns) {
  static bool s_bGlowReady = false;
  static int32_t s_iGlareLevels = 0;
  Kovan_App_GameLink link;
  link.frame = [] {
    // Both are read inside the frame, because after Main returns they give the values checked at
    // the end: not ready, and 0 levels.
    s_bGlowReady = Kovan_ScreenGlow_IsReady();
    s_iGlareLevels = Kovan_PC_GetGlareLevels();
    return false;
  };
  Kovan_App_SetGameLink(link);
  EXPECT_EQ(Kovan_App_Main(nullptr, nullptr, "-usecwd -subwindow", win::SW_SHOWNORMAL), 0);
  EXPECT_TRUE(s_bGlowReady);
  EXPECT_GT(s_iGlareLevels, 0);
  EXPECT_FALSE(Kovan_ScreenGlow_IsReady());
  EXPECT_EQ(Kovan_PC_GetGlareLevels(), 0);
}

// While the game runs, the model layer's projector attachments move the projectors of
// the pool through their link and its animated models ask the shadow system for casters;
// the pool is gone once the program has shut down.
TEST_F(AppTest, ProjectorsAndShadowRequestsReachTheDeferredLightingWhileTheGameRuns) {
  static bool s_bMoved = false;
  static bool s_bShadowsLinked = false;
  Kovan_App_GameLink link;
  link.frame = [] {
    // The projector is made in the pool and then looked up by its handle through the model layer's
    // link, so the hook holds both sides that have to agree.
    Kovan_Projector* projector = Kovan_Projector_Create();
    const Kovan_Model_EffectsLink& effects = Kovan_Model_GetEffects();
    // A missing projector or link function gives a null record, which leaves s_bMoved false: the
    // test then fails at its check instead of crashing inside the frame.
    Kovan_Model_ProjectorRecord* record =
        projector != nullptr && effects.FindProjector != nullptr ? effects.FindProjector(projector->m_iHandle) : nullptr;
    if (record != nullptr && effects.UpdateProjectorFrustum != nullptr) {
      // The record moves to x = 100, and the update must carry that into the projector's box. A
      // lower edge above 90 shows that the box went along, and the record's bounds must end up
      // with the very same edge.
      record->m_xPosition = {100.0f, 0.0f, 0.0f};
      effects.UpdateProjectorFrustum(record);
      s_bMoved = projector->m_xBox.minX > 90.0f && record->m_xBounds.minX == projector->m_xBox.minX;
    }
    const Kovan_Model_LightingLink& lighting = Kovan_Model_GetLighting();
    s_bShadowsLinked = lighting.RequestLights != nullptr && lighting.AddInstanceCaster != nullptr &&
                       lighting.RequestObjectShadows != nullptr && lighting.DrawObjectShadow != nullptr &&
                       lighting.DrawSkinnedShadow != nullptr;
    return false;
  };
  Kovan_App_SetGameLink(link);
  EXPECT_EQ(Kovan_App_Main(nullptr, nullptr, "-usecwd -subwindow", win::SW_SHOWNORMAL), 0);
  EXPECT_TRUE(s_bMoved);
  EXPECT_TRUE(s_bShadowsLinked);
  EXPECT_EQ(Kovan_Projector_Create(), nullptr);
}

// A menu's animation element on the sample's model, inside the running program: the
// model table the start-up installs makes its model and draws it.
TEST_F(AppTest, AMenuModelIsMadeAndDrawnThroughTheTableTheStartUpInstalls) {
  const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "menu_model";
  std::filesystem::create_directories(root / "Models");
  const std::vector<uint8_t> model = Kovan_SampleContent_BuildModel().m_xBytes;
  // The stream is a temporary, destroyed at the end of this statement, so the file is written out
  // and closed before the program starts and loads it.
  std::ofstream(root / "Models" / "Sample.kvr", std::ios::binary)
      .write(reinterpret_cast<const char*>(model.data()), static_cast<std::streamsize>(model.size()));
  Kovan_Process_SetCurrentDirectory(root.string().c_str());
  // The content root is read once per process, so an earlier start-up's stays unless set.
  Kovan_Platform_SetCurrentDirectory(root.string().c_str());
  static bool s_bLoaded = false, s_bMade = false;
  static uint32_t s_uDraws = 0;
  // The initialisers above run once per process; setting the values again keeps a repeated run of
  // this test from passing on old results.
  s_bLoaded = s_bMade = false, s_uDraws = 0;
  Kovan_App_GameLink link;
  link.frame = [] {
    // Loading waits for the frame, when the start-up is complete. The element is then given the
    // model and the animation by the hash of their names, not by the file's path, so the file has
    // to be loaded first.
    s_bLoaded = Kovan_Resource_LoadFilePlain(kKovanSampleModelPath);
    Kovan_GUIMenu_Element_Animation element;
    element.SetModel(Kovan_Hash_NameNoCase("Sample_Figure"));
    element.SetAnimation(Kovan_Hash_NameNoCase("Sample_Sway"), 1);
    element.Update(0.1f);
    s_bMade = element.GetModel() != nullptr;
    Kovan_Model_ResetDrawStatistics();
    element.DrawElement(0, {100.0f, 100.0f, 300.0f, 300.0f});
    const Kovan_Model_DrawStatistics& drawn = Kovan_Model_GetDrawStatistics();
    // Draws are counted in two separate figures, cleared just before this element is drawn; their
    // sum must be 1 whichever way the model is drawn.
    s_uDraws = drawn.m_uDraws + drawn.m_uDrawsWithParts;
    return false;
  };
  Kovan_App_SetGameLink(link);
  EXPECT_EQ(Kovan_App_Main(nullptr, nullptr, "-usecwd -subwindow", win::SW_SHOWNORMAL), 0);
  // TearDown goes back to the old working directory, but the content root is a separate setting
  // and has to be dealt with here, so that later tests don't keep looking in this folder.
  Kovan_Platform_SetCurrentDirectory(nullptr);
  EXPECT_TRUE(s_bLoaded);
  EXPECT_TRUE(s_bMade);
  EXPECT_EQ(s_uDraws, 1u);
}

TEST_F(AppTest, TheMuteOptionHoldsOnceTheSoundManagerIsLinked) {
  Kovan_Process_RequestQuit();
  Kovan_App_Main(nullptr, nullptr, "-usecwd -mute", win::SW_SHOWNORMAL);
  // Read after Main has returned: the mute outlasts the shutdown, which is why Reset lifts it for
  // the next test.
  EXPECT_TRUE(Kovan_Sound_IsMuted());
}

TEST_F(AppTest, AQuitMessageDoesNotEndTheLoop) {
  Kovan_Wnd_PostQuitMessage(0);  // the pump sees it first; only the game ends the loop
  Kovan_Process_RequestQuit();
  EXPECT_EQ(Kovan_App_Main(nullptr, nullptr, "-usecwd", win::SW_SHOWNORMAL), 0);
  EXPECT_EQ(Kovan_App_GetTrace().back(), "Kovan_Platform_DestroyWindows");
}

// The line a script reads the frame rate from, asked for on the game's third frame.
TEST_F(AppTest, ProgramFramesPrintsTheFramesStartedSoFar) {
  Kovan_App_GameLink link;
  link.frame = [] {
    // The counter gives 1 and 2 on the first two calls, which let the loop go on; the third call
    // runs the command and ends it. The "frame 3" looked for below therefore includes the frame
    // still under way.
    if (++RecordingGameLink::frames < 3) return true;
    bool ran = false;
    // EXPECT rather than ASSERT, because a failed ASSERT returns without a value, which a lambda
    // returning bool can't do. The flag starts out false, so true has to come from the call.
    EXPECT_TRUE(Kovan_Console_Execute(u"Program.Frames", &ran, nullptr));
    EXPECT_TRUE(ran);
    return false;
  };
  Kovan_App_SetGameLink(link);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(Kovan_App_Main(nullptr, nullptr, "-usecwd", win::SW_SHOWNORMAL), 0);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("program: frame 3 at "), std::string::npos) << printed;
}

// Without a game, so that the game's links are not asked for.
TEST_F(AppTest, EveryLinkWhoseProviderIsBuiltIsInstalledByTheStandardLists) {
  RecordingGameLink::Remove();
  EXPECT_EQ(Kovan_App_Main(nullptr, nullptr, "-usecwd -subwindow", win::SW_SHOWNORMAL), 0);
  EXPECT_EQ(Kovan_Links_GetEmptyAtStartUp(), Steps{});
}

// A link the standard lists leave out says what it waits for, so that a provider that
// comes later is noticed; the engine's own links all have theirs now.
TEST_F(AppTest, EveryLinkNotInstalledNamesWhatItWaitsFor) {
  for (const Kovan_LinkEntry& entry : Kovan_Links_All()) {
    SCOPED_TRACE(entry.link);
    if (entry.installer != nullptr) continue;
    // The null check needs its own line: EXPECT_STRNE counts a null string as different from ""
    // and would let it pass.
    ASSERT_NE(entry.waitsFor, nullptr);
    EXPECT_STRNE(entry.waitsFor, "");
    EXPECT_STREQ(entry.provider, kKovanGameLibrary);
  }
}

// A copy of the standard late list without one entry.
std::vector<Kovan_EngineListEntry> LateListWithout(const char* left) {
  std::vector<Kovan_EngineListEntry> entries;
  for (const Kovan_EngineListEntry& entry : Kovan_Engine_StandardLists().initLate) {
    // Compares the text, not the pointers. A name that matches nothing gives back the whole list,
    // which the caller notices because its expected links are then not reported.
    if (std::string(entry.name) != left) entries.push_back(entry);
  }
  return entries;
}

TEST_F(AppTest, AStartUpThatLeavesAnInstallOutNamesTheLinksLeftEmpty) {
  struct Case {
    const char* leftOut;
    Steps named;
  };
  // Each case gives one late step to drop and the links that are then empty, in the order in which
  // they are reported, since the comparison is exact. Dropping Kovan_LevelLinks_Install, for
  // instance, must name two links and no others.
  const Case cases[] = {
      {"Kovan_EngineServices_Install",
       {"Kovan_NetEngineServices", "Kovan_Net_ServerLink", "Kovan_LogicTypes_CutsceneQuery",
        "Kovan_PlaylistDialogueLink", "Kovan_InfoLabelViewLink", "Kovan_LocalViewsLink", "Kovan_InfoLabelModelLink",
        "Kovan_LevelMediaLink", "Kovan_VideoMovieLink", "Kovan_GUIMenu_ModelFunctions",
        "Kovan_Render_NeighbourFunctions", "Kovan_EntityNetFieldsRegistrar (info label)"}},
      {"Kovan_LevelLinks_Install", {"Kovan_World_LevelResetLink", "Kovan_World_LevelStateLink"}},
      {"Kovan_CutsceneServices_Install", {"Kovan_CutsceneServices"}},
      {"Kovan_AudioCameraLink_Install", {"Kovan_Audio_InstallCameras"}},
      {"Kovan_EffectLinks_Install",
       {"Kovan_Model_EffectsLink", "Kovan_EffectEmitterLink", "Kovan_EnvFade_ZoneLink", "Kovan_FoliageInputLink",
        "Kovan_LightCoronaLink", "Kovan_Physics_EffectGroupShapeFinder"}},
      {"Kovan_FsfxLinks_Install", {"Kovan_SpecialFX full-screen effect steps", "Kovan_Fsfx_ScreenTintLink"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leftOut);
    // Built from the standard list on each pass, not from the list set last, so one step is
    // missing at a time and the gaps don't add up.
    const std::vector<Kovan_EngineListEntry> late = LateListWithout(c.leftOut);
    const Kovan_EngineLists& standard = Kovan_Engine_StandardLists();
    // The shutdown list stays whole, so a remove step such as Kovan_LevelLinks_Remove also runs
    // when its install was left out; the run must still end with 0.
    Kovan_Engine_SetLists({standard.init, late, standard.reset, standard.shutdown});
    // The program runs once per case within this one test, so the state is cleared here and not
    // just in SetUp. Reset doesn't touch the game link, which is why Remove stands beside it.
    Reset();
    RecordingGameLink::Remove();
    EXPECT_EQ(Kovan_App_Main(nullptr, nullptr, "-usecwd -subwindow", win::SW_SHOWNORMAL), 0);
    EXPECT_EQ(Kovan_Links_GetEmptyAtStartUp(), c.named);
  }
}

TEST_F(AppTest, UnbalancedQuotesStopBeforeAnyWindowWithTheMessage) {
  // The quote before -subwindow is never closed. Main returns 0 even so, and the empty trace shows
  // that it stopped before its first step, which leaves the message box as the sign of what went
  // wrong.
  EXPECT_EQ(Kovan_App_Main(nullptr, nullptr, "-mute \"-subwindow", win::SW_SHOWNORMAL), 0);
  EXPECT_TRUE(Kovan_App_GetTrace().empty());
  ASSERT_EQ(Kovan_Process_GetMessageBoxes().size(), 1u);
  EXPECT_EQ(Kovan_Process_GetMessageBoxes()[0].text, kKovanBadCommandLineText);
  EXPECT_EQ(Kovan_Process_GetMessageBoxes()[0].caption, "Error");
}

TEST_F(AppTest, ASecondPositionalArgumentLeavesLaterOptionsOut) {
  Kovan_Process_RequestQuit();
  // The file is a; b, a second argument without a dash, stops the reading, so the -mute after it
  // has no effect.
  Kovan_App_Main(nullptr, nullptr, "-usecwd a b -mute", win::SW_SHOWNORMAL);
  EXPECT_STREQ(Kovan_App_GetCommandLineFile(), "a");
  EXPECT_FALSE(Kovan_Sound_IsMuted());
}

// A level's module values do not outlive it: the next level's modules are others.
TEST_F(AppTest, TheResetListFreesTheAudioModuleValues) {
  // Slot 0 holds 7 and the default is 5. After the reset, slot 0 gives -1, which is neither its
  // old value nor the default, and the default is back at 0. No program is started here: the reset
  // list is run directly.
  Kovan_AudioModuleTable_Resize(2);
  Kovan_AudioModuleTable_Set(0, 7);
  Kovan_AudioModuleTable_SetDefault(5);
  Kovan_Engine_Reset();
  EXPECT_EQ(Kovan_AudioModuleTable_Get(0), -1);
  EXPECT_EQ(Kovan_AudioModuleTable_GetDefault(), 0);
}

TEST_F(AppTest, ResetListTwiceMatchesOnce) {
  Kovan_Engine_Reset();
  const Steps once = Kovan_App_GetTrace();
  Kovan_App_ClearTrace();
  Kovan_Engine_Reset();
  // Marks the border between the two runs: a step that slipped from one into the other could
  // otherwise leave the joined trace looking the same.
  Kovan_App_TraceStep("between");
  Kovan_Engine_Reset();
  EXPECT_EQ(Kovan_App_GetTrace(), Concatenate({once, {"between"}, once}));
}

}  // namespace
