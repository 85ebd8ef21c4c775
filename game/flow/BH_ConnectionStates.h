#pragma once
// The machine that runs one level inside the core state "Game": waits for a lobby's
// players, loads the level on the loader thread "BH_ConnectionState_Loading::PerformLoad"
// behind the loading screen, waits for this machine's player id, initialises the game
// until the host permits spawning, plays (holding the game machine), restores
// snapshots, moves to the next map and ends with a disconnect reason. A single-player
// game runs the same machine as its own server.

#include <atomic>
#include <string>

#include "game/flow/BH_GameStates.h"
#include "game/flow/BH_StateMachine.h"

enum BH_ConnectionStateIndex : int32_t {
  kBHConnectionWaitForPlayers = 1,
  kBHConnectionLoading = 2,
  kBHConnectionWaitForGuid = 3,
  kBHConnectionInitialiseGame = 4,
  kBHConnectionPlaying = 5,
  kBHConnectionRestoreGame = 6,
  kBHConnectionNextMap = 7,
  kBHConnectionTerminated = 8,
  kBHConnectionPaused = 9,
  kBHConnectionStateCount = 10,
};

// Disconnect reasons the machine gives itself.
inline constexpr int32_t kBHReasonLinkLost = 1;
inline constexpr int32_t kBHReasonQuit = 2;
inline constexpr int32_t kBHReasonLoadTimedOut = 3;
inline constexpr int32_t kBHReasonTimedOut = 11;

struct BH_ConnectionFlags {
  bool m_bJoinedPlayerProcessing = false;
  bool m_bSpawnSignalA = false;
  bool m_bSpawnSignalB = false;
  // Written by the loader thread, polled by the main thread.
  std::atomic<bool> m_bLoadFinished{false};
  std::atomic<bool> m_bLoadFailed{false};
  // What the log said of a level that did not load (written before m_bLoadFinished), kept
  // for the front end to show until it takes it.
  std::string m_sLoadError;
  bool m_bLoadTimedOut = false;
  bool m_bLoadingScreenShown = false;
  bool m_bQuitAfterLoad = false;
  bool m_bInGame = false;
};
BH_ConnectionFlags& BH_Connection_GetFlags();
// The message of the last level that did not load, once: empty when there is none.
std::string BH_Connection_TakeLoadError();

// Loads the level container on the loader thread under the resource group "Level";
// false with the reason when it did not load. The default loads it through the chunk
// dispatcher and prints its "sample:" line.
using BH_LevelLoader = bool (*)(const char* levelPath, std::string* why);
void BH_Connection_SetLevelLoader(BH_LevelLoader loader);
bool BH_Connection_LoadLevelContainer(const char* levelPath, std::string* why);

// The host's word that a player's machine closed its connection (the entity hooks'
// OnPlayerLeft): "network: player <guid> left".
void BH_Connection_OnPlayerLeft(uint32_t playerGuid);

// The read-only console variable "Initialise game" sets to whether the game is a
// multiplayer one; registered (permanently) by the game's init.
inline constexpr const char16_t* kBHIsMultiplayerGameVar = u"BH.Game.IsMPGame";
void BH_Connection_RegisterGameVariables();

class BH_ConnectionStateMachine : public BH_StateMachine {
 public:
  BH_ConnectionStateMachine();
  void Start() override;
  // A quit to the desktop ends the connection first; then the framework's step, then the
  // host's joined-player step.
  void Update() override;
  void Stop() override;
  // Stores the reason and requests "Terminated"; in multiplayer the message shows at once.
  void Terminate(int32_t reason);
  // False, after Terminate, when the session is gone or the session or lobby holds a
  // disconnect reason.
  bool CheckLink();
  int32_t GetDisconnectReason() const { return m_iDisconnectReason; }
  BH_GameStateMachine& GetGameMachine();
  void Restart();

 private:
  void EndOnQuitToDesktop();

  int32_t m_iDisconnectReason = 0;
};
