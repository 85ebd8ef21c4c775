/*
 * Takes a game's connection from waiting for players through loading, the guid wait and
 * initialisation into play, and on to a restore, the next map or the end. Each state reads the
 * shared outcome flags and the online seam in its update and asks its machine for the next state;
 * Terminate is the common way out and keeps the reason. The level loads on its own thread where
 * one can be started, which reports through g_xFlags and sets "finished" last. A restore leads
 * back into initialisation, so play is always entered from there.
 */
#include "game/flow/BH_ConnectionStates.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/fx/Kovan_ScreenFade.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/message/Kovan_PlayerReceiver.h"
#include "game/flow/BH_CoreStates.h"
#include "game/flow/BH_GameEntry.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_PausedFrame.h"
#include "game/flow/BH_SampleLoader.h"
#include "game/flow/BH_Seams.h"
#include "game/frontend/BH_Disconnect.h"
#include "game/net/BH_JoinedPlayers.h"
#include "game/options/BH_LoadOut.h"
#include "game/options/BH_Video.h"
#include "game/persistence/BH_Profile.h"
#include "game/player/BH_LocalPlayer.h"
#include "game/world/BH_AreaChange.h"
#include "game/world/BH_EngineWorldServices.h"
#include "game/world/BH_Vibration.h"
#include "game/world/BH_World.h"
#include "game/world/BH_WorldServices.h"
#include "zell/route/Zell_RouteReport.h"

namespace {

constexpr float kWaitForPlayersLimit = 30.0f;
constexpr float kClientLoadLimit = 80.0f;
constexpr float kWaitForGuidLimit = 300.0f;
constexpr float kResendInterval = 10.0f;
constexpr float kClientResendDelay = 1.0f;
constexpr float kNetworkedStartCountdown = 5.0f;
// Real seconds a joiner waits for the host's permission to spawn: a limit for a host that
// is gone or broken, far beyond what a slow host needs to stream its world.
constexpr float kNetworkedStartTimeout = 300.0f;
// So large that taking a frame's time from it leaves the float unchanged: a single-player start
// never times out.
constexpr float kNoStartTimeout = 1e30f;
constexpr float kBannerSeconds = 15.0f;
constexpr float kPlayFrameRateCap = 60.0f;
constexpr float kEntryFadeSeconds = 5.0f;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr int32_t kLevelTexturePool = 3;
constexpr const char* kLevelGroups[] = {"Level", "PlayerRussian", "PlayerMarine"};

BH_ConnectionFlags g_xFlags;
// "BH.Game.IsMPGame": whether the level being initialised is a multiplayer one.
bool g_bIsMultiplayerGame = false;

bool DefaultLevelLoader(const char* levelPath, std::string* why) {
  // "Level" is among the groups ReleaseLevelGroups lets go, which is how a level loaded here is
  // dropped before the next.
  return BH_SampleLoader_LoadAndReport({levelPath, "Level", kLevelTexturePool}, why);
}

BH_LevelLoader g_pfnLevelLoader = DefaultLevelLoader;

const BH_Seams& Seams() { return BH_Seams_Get(); }
BH_PlatformSeam& Platform() { return *BH_Seams_Get().m_pxPlatform; }
float GameTime() { return Platform().GetGameFrameTime(); }

void StepNetwork() {
  if (Kovan_Net_HasSession()) Kovan_Net_Update(Platform().GetRealFrameTime());
}
void FlushSendQueues() {
  // The messaging layer may have no flush function set; then nothing is done.
  if (void (*flush)() = Kovan_Net_GetMessagingFunctions().FlushSendQueues) flush();
}
void ReleaseLevelGroups() {
  for (const char* group : kLevelGroups) Kovan_ResourceGroup_Release(Kovan_Hash_NameNoCase(group));
}
bool HostsSession() { return Kovan_Net_HasSession() && Kovan_Net_IsHost(); }

// Quit to the front end or to the desktop ends the connection: as the server with
// reason 2, as a client with 1. True when it did.
bool EndOnQuit(BH_ConnectionStateMachine& machine) {
  const BH_OutcomeFlags& outcome = BH_GameFlow_GetOutcome();
  if (!outcome.m_bQuitToFrontEnd && !outcome.m_bQuitToDesktop) return false;
  // Single player counts as the server here.
  machine.Terminate(BH_Game_IsSinglePlayer() || BH_Game_IsServer() ? kBHReasonQuit : kBHReasonLinkLost);
  return true;
}

bool WantsRestore() {
  const BH_OutcomeFlags& outcome = BH_GameFlow_GetOutcome();
  return outcome.m_bRestartLevel || outcome.m_bRestoreCheckpoint;
}

class ConnectionState : public BH_State {
 protected:
  // The cast holds because these states are private to this file and are added only by
  // BH_ConnectionStateMachine's constructor.
  BH_ConnectionStateMachine& Machine() const { return *static_cast<BH_ConnectionStateMachine*>(GetOwner()); }
};

class WaitForPlayersState : public ConnectionState {
 public:
  void Enter(int32_t previous) override {
    // A previous index of 0 means that no state ran before, so a network left from an earlier game
    // is dropped before the new one starts.
    if (previous == 0) {
      BH_Session_DropNetwork();
      BH_Session_StartNetwork();
    }
  }
  void Update() override {
    // On false CheckLink has already asked for the terminated state, so the rest of the update is
    // left out.
    if (!Machine().CheckLink()) return;
    StepNetwork();
    BH_OnlineSeam& online = *Seams().m_pxOnline;
    // The order matters: with no lobby, or one already in its game, loading begins even when the
    // time limit has passed.
    if (!online.IsLobbyInUse() || online.IsLobbyInGame()) {
      Machine().RequestState(kBHConnectionLoading);
    } else if (online.GetLobbyDisconnectReason() != 0) {
      Machine().RequestState(kBHConnectionTerminated);
    } else if (Machine().GetTimeInState() > kWaitForPlayersLimit) {
      Machine().Terminate(kBHReasonTimedOut);
    }
    FlushSendQueues();
  }
  void Render() override {
    m_fAngle += 8.0f * Platform().GetRealFrameTime();
    BH_StateFrame_Begin(false);
    Platform().DrawBlackQuad();
    Platform().DrawBusy(m_fAngle);
    BH_StateFrame_End();
  }
  const char* GetName() const override { return "WaitForPlayers"; }

 private:
  float m_fAngle = 0.0f;
};

class LoadingState : public ConnectionState {
 public:
  void Enter(int32_t previous) override {
    g_xFlags.m_bQuitAfterLoad = false;
    // Without a lobby the machine starts in this state, so the network that the wait for players
    // would have started is started here.
    if (previous == 0) BH_Session_StartNetwork();
    Seams().m_pxRegistration->RegisterPerLevelVariables();
    // The loader thread reads the path through a pointer to this copy, so the buffer must not
    // change until the load has finished.
    std::snprintf(m_acLevelPath, sizeof(m_acLevelPath), "%s", BH_Game_GetLevelPath());
    // The marks of an earlier load are cleared before the thread starts; a "finished" left over
    // would send Update on before the level was there.
    g_xFlags.m_bLoadFinished.store(false, std::memory_order_release);
    g_xFlags.m_bLoadFailed.store(false, std::memory_order_release);
    g_xFlags.m_sLoadError.clear();
    g_xFlags.m_bLoadTimedOut = false;
    g_xFlags.m_bLoadingScreenShown = false;
    BH_Game_GetSetup().m_bLevelLoadedOnce = true;
    BH_LoadingScreenSeam& screen = *Seams().m_pxLoadingScreen;
    screen.SetFlags(true, BH_Game_IsSinglePlayer(), false);
    screen.RegisterConsoleTable();
    // The map number of a multiplayer level belongs to the multiplayer menus.
    Seams().m_pxRegistration->SetLevelNumber(
        BH_Game_IsSinglePlayer() ? BH_Game_GetMissionNumber(m_acLevelPath) : 0);
    // If no thread can be started the level loads right here, and the first update finds it
    // finished.
    if (!Platform().StartThread("BH_ConnectionState_Loading::PerformLoad", LoadLevel, m_acLevelPath))
      LoadLevel(m_acLevelPath);
  }
  void Update() override {
    BH_LoadingScreenSeam& screen = *Seams().m_pxLoadingScreen;
    screen.StepSpeech();
    if (Seams().m_pxOnline->PartyAsksToLeave()) {
      // The load is not broken off. The wish is kept until Exit, which turns it into a quit to the
      // front end.
      g_xFlags.m_bQuitAfterLoad = true;
      screen.ClearStartRequired();
    }
    // Pairs with the loader's release store, so the failure flag and the error text written before
    // it can be read from here on.
    if (g_xFlags.m_bLoadFinished.load(std::memory_order_acquire)) {
      // A load done within one frame still shows its screen until play begins.
      ShowLoadingScreen(screen);
      screen.StepProgress();  // the last fraction the load reported
      // Tested before the load's own result, so a load that succeeded too late still ends the
      // connection.
      if (g_xFlags.m_bLoadTimedOut) {
        BH_Disconnect_LatchMultiplayerError(kBHReasonLoadTimedOut);
        Machine().Terminate(kBHReasonLoadTimedOut);
      } else if (g_xFlags.m_bLoadFailed.load(std::memory_order_acquire)) {
        // Play cannot start in a level that is not there.
        Machine().Terminate(kBHReasonLinkLost);
      } else {
        Machine().RequestState(kBHConnectionWaitForGuid);
      }
    } else {
      WhileLoading(screen);
    }
    // Only a client has this limit, and passing it just raises the flag: a load of 90 seconds is
    // marked after 80 but ends the connection at 90, when its thread is done.
    if (!BH_Game_IsSinglePlayer() && !BH_Game_IsServer() && !g_xFlags.m_bLoadTimedOut &&
        Machine().GetTimeInState() > kClientLoadLimit)
      g_xFlags.m_bLoadTimedOut = true;
  }
  void Render() override {
    BH_StateFrame_Begin(false);
    if (!g_xFlags.m_bLoadingScreenShown) Platform().DrawBlackQuad();
    BH_StateFrame_End();
  }
  void Exit(int32_t) override {
    Seams().m_pxLoadingScreen->SetLoading(false);
    if (g_xFlags.m_bQuitAfterLoad) BH_GameFlow_QuitToFrontEnd();
  }
  const char* GetName() const override { return "Loading"; }

 private:
  static void LoadLevel(void* argument) {
    const char* levelPath = static_cast<const char*>(argument);
    // The loading screen is loaded ahead of the level, so the game's thread can show it while the
    // container is still being read.
    Seams().m_pxLoadingScreen->LoadForLevel(levelPath, BH_Core_GetFlags().m_bFrontEndActive);
    // An empty path loads nothing and counts as a load that finished without error.
    if (levelPath[0] != '\0') {
      std::string why;
      Seams().m_pxLoadingScreen->BeginLevelProgress();
      const bool loaded = BH_Connection_LoadLevelContainer(levelPath, &why);
      Seams().m_pxLoadingScreen->EndLevelProgress();
      if (!loaded) {
        g_xFlags.m_sLoadError = "cannot load \"" + std::string(levelPath) + "\": " + why;
        std::fprintf(stderr, "level: %s\n", g_xFlags.m_sLoadError.c_str());
        std::fflush(stderr);
        g_xFlags.m_bLoadFailed.store(true, std::memory_order_release);
      }
    }
    // Must stay the last write on every path: whoever sees it set goes on to read the error and
    // the failure flag.
    g_xFlags.m_bLoadFinished.store(true, std::memory_order_release);
  }

  static void ShowLoadingScreen(BH_LoadingScreenSeam& screen) {
    // Called again and again until the loader thread has the screen ready; the flag then keeps
    // speech and animations from starting twice in one load.
    if (!screen.IsGuiLoaded() || g_xFlags.m_bLoadingScreenShown) return;
    if (screen.GetPageRow() != kBHHudNoPage) Seams().m_pxHud->OpenPage(screen.GetPageRow());
    g_xFlags.m_bLoadingScreenShown = true;
    screen.StartSpeech();
    screen.StartAnimations();
  }

  void WhileLoading(BH_LoadingScreenSeam& screen) {
    Platform().UpdateConsole();
    ShowLoadingScreen(screen);
    screen.StepProgress();
    // In a multiplayer game the network is stepped during the load only while the link is
    // connected.
    if (BH_Game_IsSinglePlayer() || Seams().m_pxOnline->IsLinkConnected()) StepNetwork();
    Platform().Yield();
    FlushSendQueues();
  }

  char m_acLevelPath[kBHLevelPathSize] = {};
};

class WaitForGuidState : public ConnectionState {
 public:
  void Update() override {
    Seams().m_pxLoadingScreen->StepSpeech();
    if (!Machine().CheckLink()) return;
    StepNetwork();
    FlushSendQueues();
    // Asked after the network step, so a guid that arrives in this update ends the wait at once.
    if (!Kovan_Net_IsWaitingForGuid()) {
      Machine().RequestState(kBHConnectionInitialiseGame);
    } else if (Machine().GetTimeInState() > kWaitForGuidLimit) {
      Machine().Terminate(kBHReasonTimedOut);
    }
  }
  void Render() override { BH_StateFrame_DrawBlack(); }
  const char* GetName() const override { return "Wait for guid"; }
};

class InitialiseGameState : public ConnectionState {
 public:
  void Enter(int32_t previous) override {
    const bool hosts = HostsSession();
    if (hosts) g_xFlags.m_bJoinedPlayerProcessing = true;
    // From the guid wait a new session starts. From a restore the session goes on, and only the
    // spawn permission is taken back, so Update has to wait for it again.
    if (previous == kBHConnectionWaitForGuid) {
      BH_Game_StartSession(false);
    } else {
      BH_LocalPlayer_SetSpawnPermitted(false);
    }
    if (!BH_Game_IsSinglePlayer()) BH_Game_SetPlayerFaction(0);
    // Sets who speaks first and when: a client after 1 second, a host with other machines after
    // 10, while a host alone asks for its spawn at once.
    if (!hosts) {
      m_fResendTimer = kClientResendDelay;
    } else if (Kovan_Net_GetMachinesInUse() > 1) {
      m_fResendTimer = kResendInterval;
    } else {
      m_fResendTimer = 0.0f;
      Seams().m_pxLocalPlayer->RequestSpawn();
    }
    const bool networked = !BH_Game_IsSinglePlayer();
    m_fStartCountdown = networked ? kNetworkedStartCountdown : 0.0f;
    m_fStartTimeout = networked ? kNetworkedStartTimeout : kNoStartTimeout;
    g_bIsMultiplayerGame = networked;
  }
  void Update() override {
    Seams().m_pxLoadingScreen->StepSpeech();
    if (!Machine().CheckLink()) return;
    Resend();
    StepNetwork();
    if (HostsSession() && BH_LocalPlayer_IsSpawnPermitted()) {
      Kovan_Net_EndFrame();
    } else {
      FlushSendQueues();
    }
    // The start countdown below stands still until the permission is there.
    if (!BH_LocalPlayer_IsSpawnPermitted()) {
      // Real time: a loaded machine's game clock runs short of it frame by frame.
      m_fStartTimeout -= Platform().GetRealFrameTime();
      if (m_fStartTimeout <= 0.0f) Machine().Terminate(kBHReasonTimedOut);
      return;
    }
    // Counted before the start button is checked, so time spent waiting for the button uses up the
    // countdown too.
    m_fStartCountdown -= GameTime();
    BH_LoadingScreenSeam& screen = *Seams().m_pxLoadingScreen;
    screen.SetLoading(false);
    if (screen.IsWaitingForStartButton()) return;
    BH_OutcomeFlags& outcome = BH_GameFlow_GetOutcome();
    BH_RegistrationSeam& profile = *Seams().m_pxRegistration;
    // A restore at load does not wait for the countdown. Without a saved checkpoint there is
    // nothing to restore, so the flag is dropped and the level is played from its start.
    if (outcome.m_bRestoreAtLoad) {
      if (profile.GetProfileCheckpointId() != kBHNoneId) {
        Machine().RequestState(kBHConnectionRestoreGame);
      } else {
        outcome.m_bRestoreAtLoad = false;
        Machine().RequestState(kBHConnectionPlaying);
      }
      return;
    }
    if (m_fStartCountdown > 0.0f) return;
    // With a checkpoint restore the mission's counters are kept. Otherwise they start anew, and
    // the profile is saved only if its mission or checkpoint differs from this start.
    if (!outcome.m_bRestoreCheckpoint) {
      profile.ClearMissionCounters();
      const int32_t mission = BH_Game_GetMissionNumber(BH_Game_GetLevelPath());
      if (BH_Game_IsSinglePlayer() &&
          (profile.GetProfileMission() != mission || profile.GetProfileCheckpointId() != kBHNoneId)) {
        profile.SetProfileMission(mission, kBHNoneId);
        profile.SaveSettings();
      }
    }
    Machine().RequestState(kBHConnectionPlaying);
  }
  void Render() override { BH_StateFrame_DrawBlack(); }
  void Exit(int32_t next) override {
    const BH_Seams& seams = Seams();
    seams.m_pxLoadingScreen->StopSpeech();
    seams.m_pxLoadingScreen->Close();
    seams.m_pxLoadingScreen->SetLoading(false);
    BH_OutcomeFlags& outcome = BH_GameFlow_GetOutcome();
    // This and the checkpoint test read the outcome flags, so both must come before the flags are
    // cleared below.
    if (BH_Game_IsSinglePlayer()) SaveLevelStartWhenDue(next, outcome);
    const bool checkpoint = (outcome.m_bRestoreCheckpoint || outcome.m_bRestoreAtLoad) &&
                            seams.m_pxRegistration->GetProfileCheckpointId() != kBHNoneId;
    if (BH_Game_IsSinglePlayer() && !checkpoint && seams.m_pxHud->IsPageLoaded(kBHHudBannerPage))
      seams.m_pxHud->ShowOverlay(kBHHudBannerPage);
    // "Restore game" reads restore-at-load as it enters, so going there keeps it.
    const bool restoreAtLoad = outcome.m_bRestoreAtLoad && next == kBHConnectionRestoreGame;
    BH_GameFlow_ClearOutcome();
    // `outcome` refers to the live flags, so this puts the one value back after the clear.
    outcome.m_bRestoreAtLoad = restoreAtLoad;
    if (seams.m_pxLocalPlayer->Exists()) AnnounceLoaded();
  }
  const char* GetName() const override { return "Initialise game"; }

 private:
  void Resend() {
    if (m_fResendTimer > 0.0f) m_fResendTimer -= GameTime();
    // While signal A is missing the timer stays run out, so the first message goes out in the
    // update that sees the signal. If a client gets it after 3 seconds, it sends then and again 10
    // seconds later, for as long as this state lasts.
    if (m_fResendTimer > 0.0f || !g_xFlags.m_bSpawnSignalA) return;
    if (g_xFlags.m_bSpawnSignalB) {
      Seams().m_pxLocalPlayer->RequestSpawn();
    } else {
      // The host takes 128 only with the guid it names: the player this machine holds.
      SendOwnIdToServer(kKovanMsgPlayerAnnounce, 0);
    }
    m_fResendTimer = kResendInterval;
  }

  static void SaveLevelStartWhenDue(int32_t next, const BH_OutcomeFlags& outcome) {
    // The level start is saved on a fresh entry into play, or just before a restore at load
    // replaces the world. A restart or checkpoint restore on its way into play leaves the earlier
    // save as it is.
    if ((next == kBHConnectionPlaying && !outcome.m_bRestoreCheckpoint && !outcome.m_bRestartLevel) ||
        (next == kBHConnectionRestoreGame && outcome.m_bRestoreAtLoad))
      BH_Snapshot_SaveLevelStart();
  }

  static void AnnounceLoaded() {
    SendOwnIdToServer(kBHMessagePlayerLoaded, Seams().m_pxLocalPlayer->GetEntityType());
  }

  // A reliable message to the server from the local player, carrying its id.
  static void SendOwnIdToServer(uint16_t messageId, uint16_t senderType) {
    const uint32_t id = Seams().m_pxLocalPlayer->GetId();
    Kovan_Message* message = Kovan_Message_Alloc(messageId, sizeof(id), senderType, nullptr);
    // Without a message the send is skipped silently; the announcement is tried again at the next
    // resend.
    if (message == nullptr) return;
    std::memcpy(message->m_pPayload, &id, sizeof(id));
    message->m_uDestination = kKovanRouteServer;
    message->m_uSource = id;
    message->m_uFlags |= kKovanMessageReliable;
    Kovan_Message_Send(message, true, true);
  }

  float m_fResendTimer = 0.0f;
  float m_fStartCountdown = 0.0f;
  float m_fStartTimeout = 0.0f;
};

class PlayingState : public ConnectionState {
 public:
  void Enter(int32_t) override {
    Kovan_ScreenFade_Stop();
    // Started on every entry; the first render then decides whether it may go on.
    Kovan_ScreenFade_Start(kKovanFadeFromColour, kEntryFadeSeconds, kOpaqueBlack);
    m_bCutFadeAtFirstRender = true;
    m_xGame.Start();
    // The local list is made before the level's start effect is reported, a few lines down.
    BH_Fsfx_CreateLocalList();
    BH_Lighting_ApplyLevelDefaults();
    BH_Fsfx_ReportLocal(BH_Level_StartEffect());
    BH_Vibration_PlayLevelStart();
    BH_Video_SetGamma(BH_Settings_GetLive().m_xRender.m_fGamma);
    BH_LoadOut_Init();
    // The level's route graph in use: one route across it.
    Zell_RouteReport_PrintAcrossGraph();
    Platform().SetFrameRateCap(kPlayFrameRateCap);
    g_xFlags.m_bInGame = true;
    m_fBannerTimer = kBannerSeconds;
  }
  void Update() override {
    const BH_Seams& seams = Seams();
    BH_OutcomeFlags& outcome = BH_GameFlow_GetOutcome();
    // Marks that this update already has its ending. CheckLink is then not asked, because it would
    // terminate play on the same disconnect reason instead of letting the game over show.
    bool event = false;
    if (seams.m_pxOnline->PartyAsksToLeave()) {
      BH_GameFlow_QuitToFrontEnd();
      event = true;
    }
    if (seams.m_pxOnline->GetSessionDisconnectReason() == kBHReasonQuit) {
      BH_GameFlow_SetGameOver();
      event = true;
    }
    // Once the end page of a multiplayer game is open, a lost link no longer ends play: the
    // lobby's error is cleared and the link state latched instead.
    if (outcome.m_bGameOver && seams.m_pxHud->IsPageOpen(kBHHudMultiplayerEndPage)) {
      seams.m_pxOnline->ClearLobbyError();
      BH_Game_LatchLinkState();
    } else if (!event && !Machine().CheckLink()) {
      return;
    }
    BH_World_Update();
    m_xGame.Update();
    // A restore goes before a quit, and a quit before the next map. EndOnQuit acts as well as
    // tests: when it gives true, termination has already been requested.
    if (WantsRestore()) {
      Machine().RequestState(kBHConnectionRestoreGame);
    } else if (!EndOnQuit(Machine()) && outcome.m_bNextMap) {
      Machine().RequestState(kBHConnectionNextMap);
    }
    if (outcome.m_bGameOver) OnGameOver();
    UpdateBanner();
  }
  void Render() override {
    BH_StateFrame_Begin(true);
    m_xPausedFrame.Render(BH_PausedFrame_ProgramLink(), {BH_Game_IsPausedByMenu(), Platform().IsWindowMinimised()});
    if (m_fBannerTimer > 0.0f && !BH_Game_IsPausedByMenu()) Seams().m_pxHud->DrawPage(kBHHudBannerPage);
    BH_StateFrame_End();
    m_xGame.Render();
    // The entry fade only covers a level that opens on a cutscene.
    if (m_bCutFadeAtFirstRender && !BH_WorldServices_Get().IsCutscenePlaying()) Kovan_ScreenFade_Stop();
    m_bCutFadeAtFirstRender = false;
  }
  void Exit(int32_t) override {
    BH_PausedFrame_PrintCounts(m_xPausedFrame.Counts());
    m_xPausedFrame.End(BH_PausedFrame_ProgramLink());
    Platform().SetFrameRateCap(kPlayFrameRateCap);
    if (Seams().m_pxRegistration->IsBlockingMenuOpen()) Seams().m_pxHud->ClosePage(kBHHudPausePage);
    Platform().ReevaluateActionMaps();
    g_xFlags.m_bInGame = false;
    BH_Vibration_StopAll();
    // Undone in the reverse of Enter's order: the load-out, the local effects, then the game
    // machine.
    BH_LoadOut_Shutdown();
    BH_Fsfx_DestroyLocalList();
    m_xGame.Stop();
  }
  const char* GetName() const override { return "Playing"; }

  BH_GameStateMachine& Game() { return m_xGame; }

 private:
  void OnGameOver() {
    if (BH_Game_IsSinglePlayer()) {
      if (!BH_Game_IsServer()) Machine().RequestState(kBHConnectionPaused);
      return;
    }
    BH_HudSeam& hud = *Seams().m_pxHud;
    // Runs in each update while the game is over; the test makes the page open once and keeps the
    // others from being closed again.
    if (!hud.IsPageOpen(kBHHudMultiplayerEndPage)) {
      hud.CloseAllPages();
      hud.OpenPage(kBHHudMultiplayerEndPage);
    }
  }
  void UpdateBanner() {
    if (m_fBannerTimer <= 0.0f) return;
    // The page stands still under the pause menu, but its 15 seconds are counted in game time
    // either way.
    if (!BH_Game_IsPausedByMenu()) Seams().m_pxHud->UpdatePage(kBHHudBannerPage, GameTime());
    m_fBannerTimer -= GameTime();
    if (m_fBannerTimer > 0.0f) return;
    Seams().m_pxHud->HideOverlay(kBHHudBannerPage);
    m_fBannerTimer = 0.0f;
  }

  BH_GameStateMachine m_xGame;
  float m_fBannerTimer = 0.0f;
  bool m_bCutFadeAtFirstRender = false;
  BH_PausedFrame m_xPausedFrame;
};

// Does the whole restore on entry, between two pause presets, and goes back to "Initialise game"
// in its first update. A client restores nothing itself and only passes through.
class RestoreGameState : public ConnectionState {
 public:
  void Enter(int32_t) override {
    BH_Pause_SetPreset(true, false);
    if (BH_Game_IsSinglePlayer() || BH_Game_IsServer()) {
      BH_OutcomeFlags& outcome = BH_GameFlow_GetOutcome();
      if (outcome.m_bRestoreAtLoad) {
        // A restore at load becomes a checkpoint restore before the outcome is sent, so the
        // receivers hear of it. The checkpoint flag stays set, which makes "Initialise game" keep
        // the mission counters and the saved level start.
        outcome.m_bRestoreCheckpoint = true;
        BH_GameFlow_SendOutcome();
        outcome.m_bRestoreAtLoad = false;
      }
      if (outcome.m_bRestoreCheckpoint) {
        BH_Snapshot_RestoreCheckpoint();
      } else {
        BH_Snapshot_RestoreLevelStart();
      }
    }
    BH_Pause_SetPreset(false, false);
  }
  void Update() override { Machine().RequestState(kBHConnectionInitialiseGame); }
  void Render() override { BH_StateFrame_DrawBlack(); }
  const char* GetName() const override { return "Restore game"; }
};

class NextMapState : public ConnectionState {
 public:
  void Update() override {
    // The network is not dropped here, and Loading starts it only when no state came before, so it
    // lasts from one map to the next.
    BH_Game_CloseSession(false);
    BH_Game_Reset();
    ReleaseLevelGroups();
    Seams().m_pxHud->CloseAllPages();
    Machine().RequestState(kBHConnectionLoading);
  }
  const char* GetName() const override { return "Next map"; }
};

// Asks for no further state itself. The session, the level's groups and the network are let go in
// Exit, so they remain while this state is current.
class TerminatedState : public ConnectionState {
 public:
  void Render() override { BH_StateFrame_DrawBlack(); }
  void Exit(int32_t) override {
    BH_Game_CloseSession(true);
    BH_Game_Reset();
    ReleaseLevelGroups();
    BH_Session_DropNetwork();
    BH_Game_SetSinglePlayer();
  }
  const char* GetName() const override { return "Terminated"; }
};

class PausedState : public ConnectionState {
 public:
  void Enter(int32_t) override { BH_Pause_Enter(true); }
  void Update() override {
    BH_World_Update();
    // Only a restore or a quit is looked for here; neither the link nor the next map is checked
    // while paused.
    if (WantsRestore()) {
      Machine().RequestState(kBHConnectionRestoreGame);
    } else {
      EndOnQuit(Machine());
    }
  }
  void Render() override {
    BH_StateFrame_Begin(true);
    BH_World_Render();
    BH_StateFrame_End();
  }
  void Exit(int32_t) override { BH_Pause_Leave(true); }
  const char* GetName() const override { return "Paused"; }
};

}  // namespace

void BH_Connection_OnPlayerLeft(uint32_t playerGuid) {
  std::printf("network: player %u left\n", static_cast<unsigned>(playerGuid));
}

BH_ConnectionFlags& BH_Connection_GetFlags() { return g_xFlags; }

std::string BH_Connection_TakeLoadError() {
  // Read once the load has finished: the loader thread wrote it before saying so.
  if (!g_xFlags.m_bLoadFinished.load(std::memory_order_acquire)) return {};
  // The exchange leaves an empty string behind, so each error is handed out once.
  return std::exchange(g_xFlags.m_sLoadError, {});
}

void BH_Connection_SetLevelLoader(BH_LevelLoader loader) {
  // Null brings the default loader back, so the pointer can always be called.
  g_pfnLevelLoader = loader != nullptr ? loader : DefaultLevelLoader;
}

bool BH_Connection_LoadLevelContainer(const char* levelPath, std::string* why) {
  return g_pfnLevelLoader(levelPath, why);
}

BH_ConnectionStateMachine::BH_ConnectionStateMachine()
    : BH_StateMachine("Connection", kBHConnectionStateCount) {
  AddState(kBHConnectionWaitForPlayers, std::make_unique<WaitForPlayersState>());
  AddState(kBHConnectionLoading, std::make_unique<LoadingState>());
  AddState(kBHConnectionWaitForGuid, std::make_unique<WaitForGuidState>());
  AddState(kBHConnectionInitialiseGame, std::make_unique<InitialiseGameState>());
  AddState(kBHConnectionPlaying, std::make_unique<PlayingState>());
  AddState(kBHConnectionRestoreGame, std::make_unique<RestoreGameState>());
  AddState(kBHConnectionNextMap, std::make_unique<NextMapState>());
  AddState(kBHConnectionTerminated, std::make_unique<TerminatedState>());
  AddState(kBHConnectionPaused, std::make_unique<PausedState>());
}

void BH_ConnectionStateMachine::Start() {
  m_iDisconnectReason = 0;
  RequestState(Seams().m_pxOnline->IsLobbyInUse() ? kBHConnectionWaitForPlayers : kBHConnectionLoading);
}

void BH_ConnectionStateMachine::Update() {
  EndOnQuitToDesktop();
  BH_StateMachine::Update();
  // Runs in every update whatever the state, after the state has had its turn.
  BH_JoinedPlayers_Step(Platform().GetRealFrameTime());
  if (Kovan_Net_HasSession() && !BH_Game_IsSinglePlayer()) Seams().m_pxMultiplayer->Update();
}

void BH_ConnectionStateMachine::Stop() { StopAtOnce(); }

void BH_Connection_RegisterGameVariables() {
  // A second call finds the variable and leaves it alone. The console is given the address of a
  // global, which lasts as long as the program.
  if (Kovan_Console_VarExists(kBHIsMultiplayerGameVar)) return;
  Kovan_Console_RegisterBoolVar(kBHIsMultiplayerGameVar, &g_bIsMultiplayerGame, 0, 0);
  Kovan_Console_SetVarReadOnly(kBHIsMultiplayerGameVar);
}

// Only requests the change, so the calling state still runs to the end of its own update.
void BH_ConnectionStateMachine::Terminate(int32_t reason) {
  m_iDisconnectReason = reason;
  RequestState(kBHConnectionTerminated);
  if (!BH_Game_IsSinglePlayer()) Seams().m_pxOnline->ShowDisconnectMessage();
}

// A quit to the desktop ends the connection before any state runs again: on a loaded
// machine a level frame costs seconds, and the states that wait (for players, a guid, the
// host's permission) would hold the quit until their own time limits. A level still
// loading ends first, since its thread owns the level's files until then.
void BH_ConnectionStateMachine::EndOnQuitToDesktop() {
  if (!BH_GameFlow_GetOutcome().m_bQuitToDesktop) return;
  // A pending change counts as the current state, so a connection already on its way to
  // "Terminated" is not ended twice. Index 0 means that no state is running.
  const int32_t current = IsChangePending() ? GetRequestedIndex() : GetCurrentIndex();
  if (current == kBHConnectionTerminated || current == 0) return;
  if (current == kBHConnectionLoading && !g_xFlags.m_bLoadFinished.load(std::memory_order_acquire)) return;
  EndOnQuit(*this);
}

// Looks at the session first, then at the reason it gives, then at the lobby's if one is in use.
// The first trouble found ends the connection with its reason and the later ones are not asked.
bool BH_ConnectionStateMachine::CheckLink() {
  if (!Kovan_Net_HasSession()) {
    Terminate(kBHReasonLinkLost);
    return false;
  }
  BH_OnlineSeam& online = *Seams().m_pxOnline;
  if (const int32_t reason = online.GetSessionDisconnectReason(); reason != 0) {
    Terminate(reason);
    return false;
  }
  if (online.IsLobbyInUse() && online.GetLobbyDisconnectReason() != 0) {
    Terminate(online.GetLobbyDisconnectReason());
    return false;
  }
  return true;
}

BH_GameStateMachine& BH_ConnectionStateMachine::GetGameMachine() {
  // The cast relies on the constructor putting a PlayingState at this index.
  return static_cast<PlayingState*>(GetState(kBHConnectionPlaying))->Game();
}

void BH_ConnectionStateMachine::Restart() {
  // The game machine inside the playing state is restarted first, then this one goes back to its
  // first state and forgets the last reason.
  GetGameMachine().Restart();
  ResetToFirst();
  m_iDisconnectReason = 0;
}
