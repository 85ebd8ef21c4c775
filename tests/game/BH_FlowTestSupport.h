#pragma once
// Doubles for the game flow's tests: a platform with a clock that moves only when the
// flow steps it, a renderer that counts frames begun and presented, a movie player that
// records what it was asked for, and a thread starter that runs routines when the test
// says (or fails, or starts real threads); a level loader that records its calls; and a
// fixture that installs them around each case with the engine's lists empty.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"
#include "engine/program/Kovan_EngineLists.h"
#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/flow/BH_ConnectionStates.h"
#include "game/flow/BH_CoreStates.h"
#include "game/flow/BH_GameEntry.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/frontend/BH_FrontEnd.h"
#include "game/objects/BH_GameChunks.h"
#include "game/objects/BH_GameHooks.h"
#include "game/options/BH_Video.h"
#include "game/player/BH_LocalPlayer.h"
#include "platform/kernel/Kovan_Thread.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"

enum class BH_TestThreads { kDeferred, kFail, kReal };

class BH_TestPlatform : public BH_PlatformSeam {
 public:
  bool StartThread(const char* name, void (*routine)(void*), void* argument) override {
    std::lock_guard<std::mutex> lock(m_xLock);
    m_asThreadNames.emplace_back(name);
    if (m_eThreads == BH_TestThreads::kFail) return false;
    if (m_eThreads == BH_TestThreads::kReal) return Kovan_Thread_Start(name, routine, argument, 2);
    m_axPending.push_back({routine, argument});
    return true;
  }
  // Sleeping lets a deferred thread run, as a real one would meanwhile.
  void Sleep(float) override { RunPendingThreads(); }
  void Yield() override {}
  void StepClock() override {
    m_iClockSteps.fetch_add(1);
    m_dNow = m_dNow + m_fFrameTime;
  }
  float GetRealFrameTime() override { return m_fFrameTime; }
  float GetGameFrameTime() override { return m_bClockStopped ? 0.0f : m_fFrameTime; }
  double GetNow() override { return m_dNow; }
  float GetPacedFrameRate() override { return m_fPacedRate; }
  void SetPacedFrameRate(float rate) override { m_fPacedRate = rate; }
  void SetFrameRateCap(float) override {}
  bool IsGameClockStopped() override { return m_bClockStopped; }
  void BeginFrame() override { m_iBegun.fetch_add(1); }
  void EndFrame() override { m_iPresented.fetch_add(1); }
  uint32_t GetPresentedFrames() override { return static_cast<uint32_t>(m_iPresented.load()); }
  void DrawBlackQuad() override { m_iBlackQuads.fetch_add(1); }
  void DrawBusy(float) override { m_iBusy.fetch_add(1); }
  void UpdateConsole() override {}
  void DrawConsole() override {}
  void SelectFont(int32_t) override {}
  void BeginInputFrame() override {}
  void ReevaluateActionMaps() override {}
  bool QueueMixerPreset(const char*) override { return true; }
  bool UnqueueMixerPreset(const char*, float) override { return true; }
  bool PlayMovie(const char* name, float skipAfter) override {
    m_asMovies.emplace_back(name);
    m_afSkipDelays.push_back(skipAfter);
    if (m_pfnWhilePlaying != nullptr) m_pfnWhilePlaying(this, name);
    return true;
  }
  bool IsProcessQuitRequested() override { return m_bQuit.load(); }

  // Runs the deferred thread routines, oldest first; how many ran.
  int32_t RunPendingThreads() {
    std::vector<std::pair<void (*)(void*), void*>> pending;
    {
      std::lock_guard<std::mutex> lock(m_xLock);
      pending.swap(m_axPending);
    }
    for (const auto& [routine, argument] : pending) routine(argument);
    return static_cast<int32_t>(pending.size());
  }

  BH_TestThreads m_eThreads = BH_TestThreads::kDeferred;
  float m_fFrameTime = 1.0f / 60.0f;
  double m_dNow = 0.0;
  float m_fPacedRate = 0.0f;
  bool m_bClockStopped = false;
  std::atomic<bool> m_bQuit{false};
  std::atomic<int32_t> m_iClockSteps{0};
  std::atomic<int32_t> m_iBegun{0};
  std::atomic<int32_t> m_iPresented{0};
  std::atomic<int32_t> m_iBlackQuads{0};
  std::atomic<int32_t> m_iBusy{0};
  std::vector<std::string> m_asMovies;
  std::vector<float> m_afSkipDelays;
  // What happens while a movie plays (a quit asked for, for example).
  void (*m_pfnWhilePlaying)(BH_TestPlatform* platform, const char* movie) = nullptr;
  std::vector<std::string> m_asThreadNames;

 private:
  std::mutex m_xLock;
  std::vector<std::pair<void (*)(void*), void*>> m_axPending;
};

// The registrations' double: a profile whose checkpoint and mission the test sets, and
// the level number the loading state gave.
class BH_TestRegistration : public BH_RegistrationSeam {
 public:
  void SetLevelNumber(int32_t number) override { m_iLevelNumber = number; }
  uint32_t GetProfileCheckpointId() override { return m_uCheckpointId; }
  int32_t GetProfileMission() override { return m_iMission; }
  void SetProfileMission(int32_t mission, uint32_t checkpointId) override {
    m_iMission = mission;
    m_uCheckpointId = checkpointId;
  }
  bool IsBlockingMenuOpen() override { return m_bBlockingMenu; }
  void UpdateInGameMenus() override { ++m_iMenuUpdates; }
  void DrawMenuOverlay() override { ++m_iMenuDraws; }

  int32_t m_iMenuUpdates = 0;
  int32_t m_iMenuDraws = 0;
  int32_t m_iLevelNumber = -1;
  uint32_t m_uCheckpointId = 999;
  int32_t m_iMission = 0;
  bool m_bBlockingMenu = false;
};

inline std::vector<std::string>& BH_TestLoadedLevels() {
  static std::vector<std::string> levels;
  return levels;
}
inline bool& BH_TestLevelLoadFails() {
  static bool fails = false;
  return fails;
}
inline bool BH_TestLevelLoader(const char* levelPath, std::string* why) {
  BH_TestLoadedLevels().emplace_back(levelPath);
  if (!BH_TestLevelLoadFails()) return true;
  *why = "the test's loader refused it";
  return false;
}

class BH_FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The player's files go to a folder of the test's own.
    char userFolder[] = "/tmp/bh_flow_user_XXXXXX";
    ASSERT_NE(mkdtemp(userFolder), nullptr);
    m_sUserFolder = userFolder;
    setenv("XDG_DATA_HOME", userFolder, 1);
    Kovan_Console_Init();
    Kovan_Engine_SetLists(Kovan_EngineLists{});
    BH_Seams_Reset();
    BH_Seams_Install({&m_xPlatform, nullptr, nullptr, nullptr, nullptr, nullptr, &m_xRegistration, nullptr, nullptr,
                      nullptr});
    // A level reset by an earlier test leaves the pause preset queued.
    BH_Pause_SetPreset(false, true);
    BH_Seams_ClearCalls();
    BH_Seams_SetRecording(true);
    BH_Game_RestartFlow();
    // A level played by an earlier test leaves its player allowed to spawn.
    BH_LocalPlayer_SetSpawnPermitted(false);
    // An earlier test's level leaves its snapshots behind, and restoring them would bring
    // that level's state (its delayed events among it) into this test.
    BH_Snapshot_GetLevelStart().BeginWrite(false);
    BH_Snapshot_GetCheckpoint().BeginWrite(false);
    BH_TestLoadedLevels().clear();
    BH_TestLevelLoadFails() = false;
    BH_Connection_SetLevelLoader(BH_TestLevelLoader);
  }
  void TearDown() override {
    BH_Game_RestartFlow();
    // The level and mode the flow chose and a session's running play stay behind
    // otherwise (the object tests read them).
    BH_Game_ResetSetup();
    BH_Hooks_SetPlayRunning(false);
    BH_Connection_SetLevelLoader(nullptr);
    BH_Seams_SetRecording(false);
    BH_Seams_ClearCalls();
    BH_Seams_Reset();
    BH_StateMachine_SetChangeListener(nullptr);
    // The levels' surface-effect tables are kept for the program's life.
    BH_GameChunks_Reset();
    BH_Video_Reset();
    if (Kovan_Net_HasSession()) Kovan_Net_SessionEnd();
    // The empty lists never shut the entity messages down, which would free the guids a
    // networked session remembered as deleted.
    Kovan_Entity_ReleaseDeletedBanks();
    Kovan_Test_StopLevelModules();
    Kovan_Engine_SetLists(Kovan_Engine_StandardLists());
    Kovan_Console_Shutdown();
    unsetenv("XDG_DATA_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(m_sUserFolder, ignored);
  }

  BH_CoreStateMachine& Core() { return BH_Game_GetCoreMachine(); }
  BH_ConnectionStateMachine& Connection() { return Core().GetConnectionMachine(); }
  BH_LoadingScreenSeam& LoadingScreen() { return *BH_Seams_Get().m_pxLoadingScreen; }

  // One frame; the core index it ended on.
  int32_t Frame(bool* more = nullptr) {
    const bool result = BH_Game_Frame();
    if (more != nullptr) *more = result;
    return Core().GetCurrentIndex();
  }
  // Boots and runs frames, the front-end loader run as soon as it is started, until the
  // front end is up.
  void RunToFrontEnd() {
    BH_Game_Boot();
    BH_Game_Init();
    for (int32_t i = 0; i < 10 && Core().GetCurrentIndex() != kBHCoreFrontend; ++i) {
      Frame();
      m_xPlatform.RunPendingThreads();
    }
    ASSERT_EQ(Core().GetCurrentIndex(), kBHCoreFrontend);
  }
  // From the front end into the game, where the level loader has been started.
  void StartLevel() {
    BH_FrontEnd_PlayLevel(kBHDefaultLevelPath);
    Frame();  // the front end asks to leave
    Frame();  // "Game" entered, and with it the connection machine's "Loading"
    ASSERT_EQ(Core().GetCurrentIndex(), kBHCoreGame);
    ASSERT_EQ(Connection().GetCurrentIndex(), kBHConnectionLoading);
  }

  BH_TestPlatform m_xPlatform;
  BH_TestRegistration m_xRegistration;
  std::string m_sUserFolder;
};
