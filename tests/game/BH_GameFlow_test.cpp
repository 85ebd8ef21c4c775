// The game's flow from boot to quit on a fake clock, a recording renderer and movie
// player: the core machine's states frame by frame, the boot thread's hand-over, and a
// single-player level loaded by a stub loader through the connection machine.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"
#include "engine/fx/Kovan_ScreenFade.h"
#include "game/world/BH_EngineWorldServices.h"
#include "game/world/BH_World.h"
#include "tests/game/BH_FlowTestSupport.h"

namespace {

using BH_GameFlowTest = BH_FlowTest;

// Follows one run from boot to quit. A state that wants to move on makes a request, and the next
// frame enters the new state, so a change takes a frame after its cause has been seen.
TEST_F(BH_GameFlowTest, BootsThroughTheLogosToTheFrontEndAndQuitsThroughShuttingDown) {
  BH_Game_Boot();
  EXPECT_TRUE(BH_Game_IsBootThreadRunning());
  ASSERT_EQ(m_xPlatform.m_asThreadNames, (std::vector<std::string>{"Boot thread"}));
  BH_Game_Init();
  EXPECT_FALSE(BH_Game_IsBootThreadRunning()) << "init returns only after the boot thread has ended";
  EXPECT_GE(m_xPlatform.m_iBusy.load(), 1) << "the boot thread drew the busy screen";
  EXPECT_FLOAT_EQ(m_xPlatform.m_fPacedRate, 0.0f) << "the boot thread restores the paced rate";

  std::vector<int32_t> indices;
  // The loader started on entering the fourth frame's state is held back by the test platform
  // until RunPendingThreads, so the fifth frame has nothing to move on for.
  for (int32_t i = 0; i < 5; ++i) indices.push_back(Frame());
  EXPECT_EQ(indices, (std::vector<int32_t>{kBHCoreVoid, kBHCorePublisherFMV, kBHCoreDeveloperFMV,
                                           kBHCoreLoadingFrontend, kBHCoreLoadingFrontend}))
      << "the front end waits for its loader";
  EXPECT_EQ(m_xPlatform.m_asMovies, (std::vector<std::string>{kBHPublisherMovie, kBHDeveloperMovie}));
  EXPECT_EQ(m_xPlatform.m_afSkipDelays, (std::vector<float>{0.5f, 0.5f})) << "both logos skip after 0.5 s";
  ASSERT_EQ(m_xPlatform.m_asThreadNames.back(), "BH_CoreState_LoadingFrontend::Enter");
  // Runs the held thread to its end here and returns how many there were, which keeps the frame at
  // which loading finishes under the test's control.
  EXPECT_EQ(m_xPlatform.RunPendingThreads(), 1);
  EXPECT_EQ(Frame(), kBHCoreLoadingFrontend) << "the loaded flag is seen and the front end requested";
  EXPECT_EQ(Frame(), kBHCoreFrontend);
  EXPECT_EQ(BH_Seams_Count("FrontEnd.LoadMenus"), 1);

  m_xPlatform.m_bQuit = true;
  bool more = true;
  // The first frame after the quit still belongs to the front end and keeps the loop going. The
  // second enters Shutting Down and ends it.
  EXPECT_EQ(Frame(&more), kBHCoreFrontend) << "the quit is asked of the front end";
  EXPECT_TRUE(more);
  EXPECT_EQ(Frame(&more), kBHCoreShuttingDown);
  EXPECT_FALSE(more) << "the frame that reaches Shutting Down ends the loop";
  EXPECT_TRUE(BH_GameFlow_GetOutcome().m_bQuitToDesktop);
  EXPECT_EQ(m_xPlatform.m_iPresented.load(), m_xPlatform.m_iClockSteps.load())
      << "every frame, the boot thread's included, presents exactly once";
}

// The front end's menus are loaded into the GUI on a worker thread: until it has finished
// the frames neither update nor draw the GUI it is filling, and afterwards they do both.
TEST_F(BH_GameFlowTest, TheMenusAreNeitherUpdatedNorDrawnWhileTheirLoaderRuns) {
  BH_Game_Boot();
  BH_Game_Init();
  // Runs the logo frames, and stops in the first frame of the state that has started the loader.
  while (Frame() != kBHCoreLoadingFrontend) {
  }
  ASSERT_EQ(m_xPlatform.m_asThreadNames.back(), "BH_CoreState_LoadingFrontend::Enter");
  // Taken while the loader is held back, so the three frames that follow must leave both counts as
  // they are.
  const int32_t updates = m_xRegistration.m_iMenuUpdates, draws = m_xRegistration.m_iMenuDraws;
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Frame(), kBHCoreLoadingFrontend);
  EXPECT_EQ(m_xRegistration.m_iMenuUpdates, updates);
  EXPECT_EQ(m_xRegistration.m_iMenuDraws, draws);
  EXPECT_EQ(m_xPlatform.RunPendingThreads(), 1);
  // The first frame after the loader has ended already updates and draws the menus, once each.
  Frame();
  EXPECT_EQ(m_xRegistration.m_iMenuUpdates, updates + 1);
  EXPECT_EQ(m_xRegistration.m_iMenuDraws, draws + 1);
}

// A quit asked for before the front end is up goes to "Shutting Down" at once: the
// logos still to come are not played and the front end is never loaded.
TEST_F(BH_GameFlowTest, AQuitDuringBootOrTheLogosShutsDownWithoutLoadingTheFrontEnd) {
  using WhilePlaying = void (*)(BH_TestPlatform*, const char*);
  // The callback is a plain function pointer that the platform calls while a movie plays. Its
  // lambdas cannot capture, so they get the platform and the movie's name as arguments.
  struct Case {
    const char* m_pcWhat;
    bool m_bQuitAtBoot;
    WhilePlaying m_pfnWhilePlaying;
    std::vector<std::string> m_asMovies;  // the movies played
  };
  const Case cases[] = {
      {"SIGTERM during boot", true, nullptr, {}},
      {"SIGTERM during the publisher's logo", false,
       [](BH_TestPlatform* platform, const char* movie) {
         if (std::string(movie) == kBHPublisherMovie) platform->m_bQuit = true;
       },
       {kBHPublisherMovie}},
      {"SIGTERM during the developer's logo", false,
       [](BH_TestPlatform* platform, const char* movie) {
         if (std::string(movie) == kBHDeveloperMovie) platform->m_bQuit = true;
       },
       {kBHPublisherMovie, kBHDeveloperMovie}},
      {"the console's Quit during the publisher's logo", false,
       [](BH_TestPlatform*, const char* movie) {
         if (std::string(movie) == kBHPublisherMovie) BH_Console_QuitHook();
       },
       {kBHPublisherMovie}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pcWhat);
    // The cases share one fixture, so the flow, the recorded calls and the lists of movies and
    // threads start afresh for each of them.
    BH_Game_RestartFlow();
    BH_Seams_ClearCalls();
    m_xPlatform.m_asMovies.clear();
    m_xPlatform.m_asThreadNames.clear();
    // Also takes back the quit that the case before may have left set. It has to be in place
    // before the boot, which the first case wants to interrupt.
    m_xPlatform.m_bQuit = c.m_bQuitAtBoot;
    m_xPlatform.m_pfnWhilePlaying = c.m_pfnWhilePlaying;
    BH_Game_Boot();
    BH_Game_Init();
    std::vector<int32_t> visited;
    bool more = true;
    // The limit of ten frames lets a flow that does not shut down fail at the next check, with
    // more still true, and not loop on.
    for (int32_t frames = 0; frames < 10 && more; ++frames) visited.push_back(Frame(&more));
    EXPECT_FALSE(more);
    EXPECT_EQ(Core().GetCurrentIndex(), kBHCoreShuttingDown);
    EXPECT_EQ(m_xPlatform.m_asMovies, c.m_asMovies);
    // This relies on the order of the state numbers: the start state and the two logos lie below
    // the front end's loader.
    for (int32_t index : visited) EXPECT_TRUE(index < kBHCoreLoadingFrontend || index == kBHCoreShuttingDown) << index;
    EXPECT_EQ(BH_Seams_Count("FrontEnd.LoadMenus"), 0);
    EXPECT_EQ(m_xPlatform.m_asThreadNames, (std::vector<std::string>{"Boot thread"})) << "no front-end loader";
    EXPECT_TRUE(BH_GameFlow_GetOutcome().m_bQuitToDesktop);
  }
  m_xPlatform.m_pfnWhilePlaying = nullptr;
}

TEST_F(BH_GameFlowTest, AFrameNoStatePresentsGetsOneBlackFrame) {
  RunToFrontEnd();
  StartLevel();
  m_xPlatform.RunPendingThreads();
  // Four frames are enough when the load has finished and the start button is pressed by itself.
  // The limit just ends the loop if the level does not get there.
  for (int32_t i = 0; i < 6 && Connection().GetCurrentIndex() != kBHConnectionPlaying; ++i) Frame();
  ASSERT_EQ(Connection().GetCurrentIndex(), kBHConnectionPlaying);
  // The coming frame sees the flag while still playing and draws as usual. The counts are taken
  // after it, so they measure the Next Map frame alone.
  BH_GameFlow_GetOutcome().m_bNextMap = true;
  Frame();
  ASSERT_EQ(Connection().GetCurrentIndex(), kBHConnectionPlaying);
  const int32_t presented = m_xPlatform.m_iPresented.load();
  const int32_t black = m_xPlatform.m_iBlackQuads.load();
  Frame();  // "Next map", which draws nothing
  ASSERT_EQ(Connection().GetCurrentIndex(), kBHConnectionNextMap);
  EXPECT_EQ(m_xPlatform.m_iPresented.load(), presented + 1);
  // The frame has to present something although its state draws nothing, so one black quad is
  // drawn and presented once.
  EXPECT_EQ(m_xPlatform.m_iBlackQuads.load(), black + 1);
  Frame();
  EXPECT_EQ(Connection().GetCurrentIndex(), kBHConnectionLoading) << "the next map loads";
}

TEST_F(BH_GameFlowTest, ABootThreadThatCannotStartNeitherHangsInitNorLeavesTheScreenEmpty) {
  m_xPlatform.m_eThreads = BH_TestThreads::kFail;
  // Init runs on a thread of its own so that a wait for a boot thread that does not exist shows as
  // a timeout in the check below.
  auto init = std::async(std::launch::async, [] {
    BH_Game_Boot();
    BH_Game_Init();
  });
  ASSERT_EQ(init.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "init waited for no thread";
  EXPECT_FALSE(BH_Game_IsBootThreadRunning());
  EXPECT_EQ(m_xPlatform.m_iBusy.load(), 1) << "the main thread drew the busy screen once";
  EXPECT_EQ(m_xPlatform.m_iPresented.load(), 1);
}

TEST_F(BH_GameFlowTest, AFrontEndLoaderThatCannotStartLoadsInline) {
  BH_Game_Boot();
  BH_Game_Init();
  // Set after the init, so the boot thread has started normally and just the front end's loader is
  // refused.
  m_xPlatform.m_eThreads = BH_TestThreads::kFail;
  // The fourth frame enters the loading state and loads the menus there and then. The load is seen
  // as finished in that same frame, so the fifth is already the front end.
  for (int32_t i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(Core().GetCurrentIndex(), kBHCoreLoadingFrontend);
  EXPECT_EQ(BH_Seams_Count("FrontEnd.LoadMenus"), 1);
  EXPECT_EQ(Frame(), kBHCoreFrontend);
}

// The single-player level: "Envs\M03_Gnbn.pc" through a stub loader.
class BH_SinglePlayerLevelTest : public BH_FlowTest {
 protected:
  void SetUp() override {
    BH_FlowTest::SetUp();
    RunToFrontEnd();
  }
  // Starts the level; the frame's connection indices until Playing (at most 8 frames).
  std::vector<int32_t> PlayUntilPlaying() {
    StartLevel();
    // The loader runs to its end before the first frame, so that frame already finds the level
    // loaded. An ordinary start then takes four frames: Loading, Wait For Guid, Initialise Game,
    // Playing.
    m_xPlatform.RunPendingThreads();
    std::vector<int32_t> indices;
    for (int32_t i = 0; i < 8 && Connection().GetCurrentIndex() != kBHConnectionPlaying; ++i) {
      Frame();
      indices.push_back(Connection().GetCurrentIndex());
    }
    return indices;
  }
};

TEST_F(BH_SinglePlayerLevelTest, LoadsTheChosenLevelAndPlaysInConsecutiveFrames) {
  BH_FrontEnd_PlayLevel(kBHDefaultLevelPath);
  Frame();
  // The path changes after the level was chosen but before Loading is entered. The list of loaded
  // levels below shows that the later path is the one used.
  BH_Game_SetLevelPath("Envs\\M03_Gnbn.pc");  // the mission the front end set up
  Frame();
  ASSERT_EQ(Connection().GetCurrentIndex(), kBHConnectionLoading);
  // The number comes from the file name, where M03 gives 3.
  EXPECT_EQ(m_xRegistration.m_iLevelNumber, 3) << "mission 3";
  EXPECT_EQ(m_xPlatform.m_asThreadNames.back(), "BH_ConnectionState_Loading::PerformLoad");
  LoadingScreen().SetPressesStartItself(false);
  Frame();
  Frame();
  EXPECT_EQ(Connection().GetCurrentIndex(), kBHConnectionLoading) << "waiting for the loader";
  EXPECT_EQ(m_xPlatform.RunPendingThreads(), 1);
  EXPECT_EQ(BH_TestLoadedLevels(), (std::vector<std::string>{"Envs\\M03_Gnbn.pc"}));
  // Pressed ahead of the frames that need it, so Initialise Game has nothing to wait for and the
  // four states come in consecutive frames.
  LoadingScreen().PressStart();
  std::vector<int32_t> indices;
  for (int32_t i = 0; i < 4; ++i) {
    Frame();
    indices.push_back(Connection().GetCurrentIndex());
  }
  EXPECT_EQ(indices, (std::vector<int32_t>{kBHConnectionLoading, kBHConnectionWaitForGuid,
                                           kBHConnectionInitialiseGame, kBHConnectionPlaying}))
      << "the frame that sees the load finished requests the next state";
  EXPECT_EQ(m_xRegistration.m_iMission, 3) << "the profile now holds mission 3";
  EXPECT_EQ(BH_Game_GetLocalPlayerId(), kKovanFirstPlayerGuid) << "the session's local player";
  EXPECT_EQ(BH_Game_GetLocalPlayerCharacterId(), kBHNoneId) << "no character is assigned without a host";
  EXPECT_TRUE(BH_Game_IsLocalPlayerId(kKovanFirstPlayerGuid));
  EXPECT_FALSE(BH_Game_IsLocalPlayerSpawned());
  EXPECT_EQ(Connection().GetGameMachine().GetCurrentIndex(), kBHGameInProgress);
}

// "Playing" starts a five-second fade from black and cuts it at its first frame, unless a
// cutscene plays then (the level opens on it behind the fade).
class BH_PlayingFadeTest : public BH_SinglePlayerLevelTest {
 protected:
  // Replaces one answer, whether a cutscene plays, and leaves the rest of the world's services to
  // the engine's.
  struct CutsceneWorld : BH_EngineWorldServices {
    bool IsCutscenePlaying() override { return m_bPlaying; }
    bool m_bPlaying = false;
  };
  void SetUp() override {
    BH_SinglePlayerLevelTest::SetUp();
    // The services now point at a member of this fixture, so TearDown puts the engine's own back
    // before the fixture goes away.
    BH_WorldServices_Install(&m_xWorld);
  }
  void TearDown() override {
    BH_WorldServices_Install(&BH_EngineWorldServices_Get());
    // The fade is shared by the whole process, and one that still runs would carry on into the
    // next test.
    Kovan_ScreenFade_Stop();
    BH_SinglePlayerLevelTest::TearDown();
  }
  CutsceneWorld m_xWorld;
};

TEST_F(BH_PlayingFadeTest, BehindAnOpeningCutsceneTheLevelFadesInFromBlack) {
  // Set before the level starts, because the decision falls in the first frame of Playing, which
  // is the last one PlayUntilPlaying runs.
  m_xWorld.m_bPlaying = true;
  PlayUntilPlaying();
  ASSERT_EQ(Connection().GetCurrentIndex(), kBHConnectionPlaying);
  EXPECT_EQ(Kovan_ScreenFade_GetMode(), kKovanFadeFromColour);
  // The first frame's step is the frame clock's, which an earlier test may have left long.
  EXPECT_GE(Kovan_ScreenFade_GetColour() >> 24, 240u) << "about opaque as it starts";
}

TEST_F(BH_PlayingFadeTest, WithoutACutsceneTheFirstFrameCutsTheFade) {
  PlayUntilPlaying();
  ASSERT_EQ(Connection().GetCurrentIndex(), kBHConnectionPlaying);
  EXPECT_EQ(Kovan_ScreenFade_GetMode(), kKovanFadeOff);
}

TEST_F(BH_SinglePlayerLevelTest, InitialiseWaitsForTheStartButton) {
  StartLevel();
  LoadingScreen().SetPressesStartItself(false);
  m_xPlatform.RunPendingThreads();
  // The third frame reaches Initialise Game, and the two after it have to stay there, as the
  // button has not been pressed.
  for (int32_t i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(Connection().GetCurrentIndex(), kBHConnectionInitialiseGame);
  LoadingScreen().PressStart();
  // One frame sees the press and requests Playing, the next enters it.
  Frame();
  Frame();
  EXPECT_EQ(Connection().GetCurrentIndex(), kBHConnectionPlaying);
}

TEST_F(BH_SinglePlayerLevelTest, RestoreAtLoadWithoutACheckpointPlaysAndClearsTheFlag) {
  BH_GameFlow_GetOutcome().m_bRestoreAtLoad = true;
  // Without a checkpoint there is nothing to restore, so the start takes the usual four frames
  // with no detour through Restore Game.
  m_xRegistration.m_uCheckpointId = kBHNoneId;
  StartLevel();
  m_xPlatform.RunPendingThreads();
  for (int32_t i = 0; i < 4 && Connection().GetCurrentIndex() != kBHConnectionPlaying; ++i) Frame();
  EXPECT_EQ(Connection().GetCurrentIndex(), kBHConnectionPlaying);
  EXPECT_FALSE(BH_GameFlow_GetOutcome().m_bRestoreAtLoad);
}

TEST_F(BH_SinglePlayerLevelTest, RestoreAtLoadWithACheckpointRestoresTheCheckpointSnapshot) {
  BH_GameFlow_GetOutcome().m_bRestoreAtLoad = true;
  m_xRegistration.m_uCheckpointId = 100123;
  // Opens the level-start snapshot without writing anything into it. Its size at the end must then
  // be that of an empty one.
  BH_Snapshot_GetLevelStart().BeginWrite(false);
  StartLevel();
  m_xPlatform.RunPendingThreads();
  std::vector<int32_t> indices;
  // Six frames are just enough for the longer way: after the restore the level goes through
  // Initialise Game a second time.
  for (int32_t i = 0; i < 6 && Connection().GetCurrentIndex() != kBHConnectionPlaying; ++i) {
    Frame();
    indices.push_back(Connection().GetCurrentIndex());
    // The flag has to be looked at while Restore Game is current, because leaving Initialise Game
    // afterwards clears the outcome.
    if (Connection().GetCurrentIndex() == kBHConnectionRestoreGame) {
      EXPECT_TRUE(BH_GameFlow_GetOutcome().m_bRestoreCheckpoint) << "restore at load became the checkpoint";
    }
  }
  EXPECT_EQ(indices, (std::vector<int32_t>{kBHConnectionLoading, kBHConnectionWaitForGuid,
                                           kBHConnectionInitialiseGame, kBHConnectionRestoreGame, kBHConnectionInitialiseGame,
                                           kBHConnectionPlaying}));
  EXPECT_EQ(BH_Snapshot_GetLevelStart().GetSize(), kBHSnapshotEmptySize) << "the (empty) level start was taken";
}

TEST_F(BH_SinglePlayerLevelTest, ALevelLoaderThreadThatCannotStartLoadsInline) {
  m_xPlatform.m_eThreads = BH_TestThreads::kFail;
  StartLevel();
  // The level is loaded before any frame of the connection has run, so the single frame below is
  // enough to reach Wait For Guid.
  EXPECT_EQ(BH_TestLoadedLevels().size(), 1u) << "loaded inside Enter";
  Frame();
  EXPECT_EQ(Connection().GetCurrentIndex(), kBHConnectionWaitForGuid);
}

TEST_F(BH_SinglePlayerLevelTest, ALevelThatFailsToLoadEndsTheConnectionWithReasonOne) {
  // The function returns a reference to the stub loader's switch, which is set before the load
  // runs.
  BH_TestLevelLoadFails() = true;
  StartLevel();
  m_xPlatform.RunPendingThreads();
  // The first frame sees that the load failed, the second enters Terminated. The core machine
  // follows one frame later.
  Frame();
  Frame();
  EXPECT_EQ(Connection().GetCurrentIndex(), kBHConnectionTerminated);
  EXPECT_EQ(Connection().GetDisconnectReason(), kBHReasonLinkLost);
  Frame();
  EXPECT_EQ(Core().GetCurrentIndex(), kBHCoreLoadingFrontend) << "back to the front end";
}

TEST_F(BH_SinglePlayerLevelTest, LeavingTheLevelReturnsToTheFrontEndThroughItsLoader) {
  PlayUntilPlaying();
  ASSERT_EQ(Connection().GetCurrentIndex(), kBHConnectionPlaying);
  BH_GameFlow_QuitToFrontEnd();
  // The first frame hands the request to the connection while it is still playing, the second ends
  // the connection.
  Frame();
  Frame();
  EXPECT_EQ(Connection().GetCurrentIndex(), kBHConnectionTerminated);
  EXPECT_EQ(Connection().GetDisconnectReason(), kBHReasonQuit);
  EXPECT_FALSE(BH_GameFlow_GetOutcome().m_bQuitToFrontEnd) << "leaving Game clears the outcome";
  EXPECT_EQ(Frame(), kBHCoreLoadingFrontend);
  m_xPlatform.RunPendingThreads();
  Frame();
  EXPECT_EQ(Frame(), kBHCoreFrontend);
  // The first load was the one in SetUp, on the way to the front end.
  EXPECT_EQ(BH_Seams_Count("FrontEnd.LoadMenus"), 2) << "the menus are loaded again";
}

TEST_F(BH_SinglePlayerLevelTest, AProcessQuitWhileLoadingWaitsForTheLoaderThenShutsDown) {
  StartLevel();
  // The quit comes while the loader is still held back. Ending the connection now would take the
  // level away from a thread that is filling it, so the request is not even noted in the outcome
  // until the loader has ended.
  m_xPlatform.m_bQuit = true;
  Frame();
  Frame();
  EXPECT_EQ(Connection().GetCurrentIndex(), kBHConnectionLoading) << "never taken while the loader runs";
  EXPECT_FALSE(BH_GameFlow_GetOutcome().m_bQuitToDesktop);
  m_xPlatform.RunPendingThreads();
  bool more = true;
  for (int32_t i = 0; i < 10 && more; ++i) Frame(&more);
  EXPECT_FALSE(more);
  EXPECT_EQ(Core().GetCurrentIndex(), kBHCoreShuttingDown);
}

TEST_F(BH_SinglePlayerLevelTest, LevelCompleteDrawsBlackAndStartsTheNextLevel) {
  PlayUntilPlaying();
  BH_Game_CompleteLevel();
  // Counted after the level is completed but before the next frame, so the difference is that one
  // frame's black quad.
  const int32_t black = m_xPlatform.m_iBlackQuads.load();
  Frame();
  EXPECT_EQ(m_xPlatform.m_iBlackQuads.load(), black + 1) << "no menu is up: the frame is black";
  Frame();
  EXPECT_EQ(Connection().GetGameMachine().GetCurrentIndex(), kBHGameOver);
  EXPECT_EQ(BH_Seams_Count("Registration.StartNextLevel"), 1);
  // Next Map is requested here but not yet entered. The connection is still in Playing as the test
  // ends.
  EXPECT_EQ(Connection().GetRequestedIndex(), kBHConnectionNextMap) << "Playing moves on in the same frame";
}

}  // namespace

namespace {

// Kept outside the test because the step observer below is a lambda without captures.
int32_t g_iWorldSteps = 0;

// Every way to ask for the desktop ends through "Shutting Down", from the front end and
// from play; from play without drawing or stepping the level again (a level frame is what
// a loaded machine's quit would wait out), every frame to the end black.
TEST_F(BH_SinglePlayerLevelTest, EveryQuitEndsThroughShuttingDown) {
  enum class Ask { kProcess, kConsole };
  struct Case {
    const char* m_pcWhat;
    bool m_bInLevel;
    Ask m_eAsk;
  };
  const Case cases[] = {
      {"SIGTERM in the front end", false, Ask::kProcess},
      {"the console's Quit in the front end", false, Ask::kConsole},
      {"SIGTERM in play", true, Ask::kProcess},
      {"the console's Quit in play", true, Ask::kConsole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pcWhat);
    // Brings the flow and the front end back to their start for each case. The way to the front
    // end has to be run again, and the quit of the case before has to be gone by then, or the new
    // run would shut down on the way.
    BH_Game_RestartFlow();
    BH_FrontEnd_Get().Reset();
    m_xPlatform.m_bQuit = false;
    RunToFrontEnd();
    if (c.m_bInLevel) PlayUntilPlaying();
    if (c.m_eAsk == Ask::kProcess) {
      m_xPlatform.m_bQuit = true;
    } else {
      EXPECT_TRUE(BH_Console_QuitHook());
    }
    // Both counts start after the quit has been asked for, so they cover just the frames that end
    // the flow.
    const int32_t black = m_xPlatform.m_iBlackQuads.load();
    g_iWorldSteps = 0;
    // Only the network step is counted, which is enough to tell that the level was stepped.
    BH_World_SetStepObserver(
        [](BH_WorldStep step) { g_iWorldSteps += step == BH_WorldStep::Network ? 1 : 0; });
    bool more = true;
    int32_t frames = 0;
    for (; frames < 10 && more; ++frames) Frame(&more);
    // The observer is removed before the next case, which steps a level of its own on the way to
    // its quit.
    BH_World_SetStepObserver(nullptr);
    EXPECT_FALSE(more);
    EXPECT_EQ(Core().GetCurrentIndex(), kBHCoreShuttingDown);
    if (c.m_bInLevel) {
      EXPECT_EQ(Connection().GetDisconnectReason(), kBHReasonQuit);
      // One black quad for each frame makes the difference equal to the number of frames. A frame
      // that drew the level would leave it short.
      EXPECT_EQ(m_xPlatform.m_iBlackQuads.load() - black, frames) << "no frame after the ask draws the level";
      EXPECT_EQ(g_iWorldSteps, 0) << "no frame after the ask steps the level";
      EXPECT_LE(frames, 3) << "the ask's frame ends play, the next two end the connection and the game";
    }
  }
}

}  // namespace

namespace {

TEST_F(BH_SinglePlayerLevelTest, ARestartAndANextMapInOneFrameRestartOnly) {
  PlayUntilPlaying();
  // Both requests stand in the same frame. The restart wins, and the next map must not follow once
  // the level is playing again, which the last check confirms.
  BH_GameFlow_GetOutcome().m_bRestartLevel = true;
  BH_GameFlow_GetOutcome().m_bNextMap = true;
  Frame();
  EXPECT_EQ(Connection().GetRequestedIndex(), kBHConnectionRestoreGame);
  Frame();
  EXPECT_EQ(Connection().GetCurrentIndex(), kBHConnectionRestoreGame);
  Frame();
  EXPECT_EQ(Connection().GetCurrentIndex(), kBHConnectionInitialiseGame);
  // Two frames, as Initialise Game requests Playing in one and the next enters it.
  Frame();
  Frame();
  EXPECT_EQ(Connection().GetCurrentIndex(), kBHConnectionPlaying) << "the level starts again";
  EXPECT_EQ(Connection().GetGameMachine().GetCurrentIndex(), kBHGameInProgress);
  EXPECT_FALSE(BH_GameFlow_GetOutcome().m_bNextMap) << "leaving Initialise game cleared the outcome";
}

// A platform whose mixer takes or refuses a preset as m_bWorks says. It starts out refusing.
class RefusingMixer : public BH_TestPlatform {
 public:
  bool QueueMixerPreset(const char*) override { return m_bWorks; }
  bool UnqueueMixerPreset(const char*, float) override { return m_bWorks; }
  bool m_bWorks = false;
};

TEST_F(BH_FlowTest, AFailedPauseQueueIsTriedAgainNextTime) {
  RefusingMixer mixer;
  BH_Seams_Install({&mixer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
  BH_Pause_SetPreset(true, false);
  // The preset counts as queued only once the mixer has taken it. Were the flag set after a
  // refusal, the same call below would find nothing left to do.
  EXPECT_FALSE(BH_Pause_IsPresetQueued());
  mixer.m_bWorks = true;
  BH_Pause_SetPreset(true, false);
  EXPECT_TRUE(BH_Pause_IsPresetQueued());
  mixer.m_bWorks = false;
  BH_Pause_SetPreset(false, false);
  EXPECT_TRUE(BH_Pause_IsPresetQueued()) << "still queued after a failed unqueue";
  // The mixer still refuses here, but the second argument forces the state to unqueued whatever it
  // answers.
  BH_Pause_SetPreset(false, true);
  EXPECT_FALSE(BH_Pause_IsPresetQueued()) << "forced";
}

}  // namespace
