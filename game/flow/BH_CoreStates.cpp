/*
 * Drives the program from start-up through two logo movies and the front end into a level and
 * back, as a set of states that each request their successor through the owning machine. The front
 * end's menus load on a worker thread, and one atomic flag tells the main thread when they are
 * ready. The game state wraps the connection machine, steps it every frame and leaves once it has
 * terminated. The flags at the top are shared by the states, the loader thread and the query for
 * menus still loading.
 */
#include "game/flow/BH_CoreStates.h"

#include <cstring>

#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/flow/BH_GameEntry.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/net/BH_JoinedPlayers.h"
#include "game/world/BH_World.h"

namespace {

// Angle added per unit of real frame time: a frame time of 0.05 turns the busy sign by 0.4.
constexpr float kBusySpinRate = 8.0f;

BH_CoreFlags g_xFlags;

const BH_Seams& Seams() { return BH_Seams_Get(); }

class VoidState : public BH_State {
 public:
  // Runs again after a Restart, which returns to this state. The GUI audio is loaded only if the
  // menu system is already up.
  void Update() override {
    if (Kovan_GUIMenu_IsInitialised()) Kovan_GUIMenu_LoadGuiAudio();
    GetOwner()->RequestState(kBHCorePublisherFMV);
    Seams().m_pxMultiplayer->LoadDefaultRules();
    Seams().m_pxMultiplayer->RegisterRules();
  }
  void Render() override { BH_StateFrame_DrawBlack(); }
  const char* GetName() const override { return "Void"; }
};

class FMVState : public BH_State {
 public:
  FMVState(const char* name, const char* movie, int32_t next) : m_pcName(name), m_pcMovie(movie), m_iNext(next) {}
  void Update() override {
    // The skip delay the movie is asked for; the game's hook shortens it for the logos.
    constexpr float kRequestedSkipDelay = 7200.0f;
    // A movie that cannot be played is passed over like one that ended. A quit asked for
    // before or while it plays skips the rest of the logos and the front end.
    if (!BH_Game_IsQuitRequested())
      Seams().m_pxPlatform->PlayMovie(m_pcMovie, BH_Movie_SkipDelay(m_pcMovie, kRequestedSkipDelay));
    // The publisher's state has 2 here and goes straight on to the developer's movie; the
    // developer's has 3, which the front end's own choice replaces.
    int32_t next = m_iNext;
    if (BH_Game_IsQuitRequested()) {
      next = kBHCoreShuttingDown;
    } else if (next == kBHCoreLoadingFrontend || next == kBHCoreFrontend) {
      next = Seams().m_pxFrontEnd->ChooseEntry();
    }
    GetOwner()->RequestState(next);
  }
  void Render() override { BH_StateFrame_DrawBlack(); }
  const char* GetName() const override { return m_pcName; }

 private:
  // The two pointers are kept without copying the text, so the strings must outlive the state; the
  // machine's constructor passes literals and constants.
  const char* m_pcName;
  const char* m_pcMovie;
  int32_t m_iNext;
};

// The flag is stored last, with release order, so a main thread that reads it as true also sees
// the loaded menus.
void LoadFrontEndMenus(void*) {
  Seams().m_pxFrontEnd->LoadMenus();
  g_xFlags.m_bFrontEndLoaded.store(true, std::memory_order_release);
}

class LoadingFrontendState : public BH_State {
 public:
  void Enter(int32_t) override {
    BH_Game_Reset();
    g_xFlags.m_bFrontEndActive = true;
    BH_Session_StartNetwork();
    if (Kovan_Net_HasSession() && Kovan_Net_IsHost()) BH_Connection_GetFlags().m_bJoinedPlayerProcessing = true;
    BH_Game_StartSession(false);
    // Must be cleared before the loader starts. On a second visit it still holds true from the
    // previous load, and clearing it later could wipe out the loader's own signal and leave Update
    // waiting forever.
    g_xFlags.m_bFrontEndLoaded.store(false, std::memory_order_release);
    Seams().m_pxLoadingScreen->Close();
    Seams().m_pxLoadingScreen->ClearStartButtonFlags();
    // Without a thread the menus load right here; Enter then returns with the flag already set and
    // the first Update moves on.
    if (!Seams().m_pxPlatform->StartThread("BH_CoreState_LoadingFrontend::Enter", LoadFrontEndMenus, nullptr))
      LoadFrontEndMenus(nullptr);
    BH_ConnectionFlags& connection = BH_Connection_GetFlags();
    connection.m_bSpawnSignalA = false;
    connection.m_bSpawnSignalB = false;
  }
  void Update() override {
    Seams().m_pxPlatform->UpdateConsole();
    if (!g_xFlags.m_bFrontEndLoaded.load(std::memory_order_acquire)) {
      Seams().m_pxPlatform->Yield();
      return;
    }
    const int32_t choice = Seams().m_pxFrontEnd->ChooseEntry();
    // This state has done its work, so an answer of 3 becomes 4 instead of requesting the same
    // state again; other answers pass unchanged.
    GetOwner()->RequestState(choice == kBHCoreLoadingFrontend ? kBHCoreFrontend : choice);
  }
  void Render() override {
    BH_StateFrame_Begin(false);
    Seams().m_pxPlatform->DrawBlackQuad();
    m_fAngle += kBusySpinRate * Seams().m_pxPlatform->GetRealFrameTime();
    Seams().m_pxPlatform->DrawBusy(m_fAngle);
    BH_StateFrame_End();
  }
  const char* GetName() const override { return "Loading Frontend"; }

 private:
  float m_fAngle = 0.0f;
};

class FrontendState : public BH_State {
 public:
  void Enter(int32_t) override {
    g_xFlags.m_bFrontEndActive = true;
    Seams().m_pxFrontEnd->Enter();
  }
  void Update() override {
    BH_FrontEndSeam& frontEnd = *Seams().m_pxFrontEnd;
    frontEnd.Update();
    if (frontEnd.HasAskedToLeave()) {
      if (frontEnd.HasAskedToQuit()) {
        GetOwner()->RequestState(kBHCoreShuttingDown);
      } else {
        // The mission is set up before the game state is requested, and only for single player.
        // The world and the joined players still get their step in this frame.
        if (BH_Game_IsSinglePlayer()) frontEnd.SetUpMission();
        GetOwner()->RequestState(kBHCoreGame);
      }
    }
    BH_World_Update();
    BH_JoinedPlayers_Step(Seams().m_pxPlatform->GetRealFrameTime());
  }
  void Render() override {
    BH_StateFrame_Begin(false);
    Seams().m_pxPlatform->DrawBlackQuad();
    Seams().m_pxFrontEnd->DrawMovieOverlays();
    BH_StateFrame_End();
  }
  void Exit(int32_t next) override {
    // Read before the session is closed and the game reset, because the answer is needed again
    // further down.
    const bool singlePlayer = BH_Game_IsSinglePlayer();
    BH_Game_CloseSession(singlePlayer);
    // Before shutting down no reset is needed: the engine's shutdown list follows, and the
    // last frame still shows the front end's page as the frames before it did.
    if (next != kBHCoreShuttingDown) BH_Game_Reset();
    Seams().m_pxFrontEnd->Exit();
    // Only single player drops the network here and starts the local ids afresh; a multiplayer
    // session is left alone for the level that follows.
    if (singlePlayer) {
      BH_Session_DropNetwork();
      Kovan_Net_ResetLocalGuidCounter();
    }
    Seams().m_pxHud->CloseAllPages();
  }
  const char* GetName() const override { return "Frontend"; }
};

class GameState : public BH_State {
 public:
  void Enter(int32_t) override {
    g_xFlags.m_bFrontEndActive = false;
    m_xConnection.Start();
  }
  void Update() override {
    m_xConnection.Update();
    if (m_xConnection.GetCurrentIndex() != kBHConnectionTerminated) return;
    // The outcome decides between desktop and front end, so it is read before being cleared below;
    // clearing it keeps an old quit from deciding the end of the next level.
    const int32_t next = BH_GameFlow_GetOutcome().m_bQuitToDesktop ? kBHCoreShuttingDown : kBHCoreLoadingFrontend;
    if (next == kBHCoreLoadingFrontend && Seams().m_pxOnline->IsLobbyInUse())
      Seams().m_pxOnline->ShowDisconnectMessage();
    GetOwner()->RequestState(next);
    BH_GameFlow_ClearOutcome();
  }
  void Render() override { m_xConnection.Render(); }
  void Exit(int32_t) override { m_xConnection.Stop(); }
  const char* GetName() const override { return "Game"; }

  BH_ConnectionStateMachine& Connection() { return m_xConnection; }

 private:
  BH_ConnectionStateMachine m_xConnection;
};

// Requests no further state, so the flow ends here unless the machine is restarted.
class ShuttingDownState : public BH_State {
 public:
  void Enter(int32_t) override { Seams().m_pxMultiplayer->ShutdownHook(); }
  void Render() override { BH_StateFrame_DrawBlack(); }
  const char* GetName() const override { return "Shutting Down"; }
};

}  // namespace

BH_CoreFlags& BH_Core_GetFlags() { return g_xFlags; }

bool BH_Core_AreMenusLoading() {
  // Both flags are needed: at start-up nothing is loaded yet, but the front end is not active
  // either, so the answer is false.
  return g_xFlags.m_bFrontEndActive && !g_xFlags.m_bFrontEndLoaded.load(std::memory_order_acquire);
}

BH_CoreStateMachine::BH_CoreStateMachine() : BH_StateMachine("Core", kBHCoreStateCount) {
  AddState(kBHCoreVoid, std::make_unique<VoidState>());
  AddState(kBHCorePublisherFMV, std::make_unique<FMVState>("Publisher FMV", kBHPublisherMovie, kBHCoreDeveloperFMV));
  AddState(kBHCoreDeveloperFMV,
           std::make_unique<FMVState>("Developer FMV", kBHDeveloperMovie, kBHCoreLoadingFrontend));
  AddState(kBHCoreLoadingFrontend, std::make_unique<LoadingFrontendState>());
  AddState(kBHCoreFrontend, std::make_unique<FrontendState>());
  AddState(kBHCoreGame, std::make_unique<GameState>());
  AddState(kBHCoreShuttingDown, std::make_unique<ShuttingDownState>());
}

BH_ConnectionStateMachine& BH_CoreStateMachine::GetConnectionMachine() {
  // The cast is unchecked and relies on the constructor having put a GameState in this slot.
  return static_cast<GameState*>(GetState(kBHCoreGame))->Connection();
}

void BH_CoreStateMachine::Restart() {
  // A running level is stopped before its machine is restarted; in other states there is no level
  // to stop.
  if (GetCurrentIndex() == kBHCoreGame) GetConnectionMachine().Stop();
  GetConnectionMachine().Restart();
  ResetToFirst();
  g_xFlags.m_bFrontEndActive = false;
  g_xFlags.m_bFrontEndLoaded.store(false);
}
