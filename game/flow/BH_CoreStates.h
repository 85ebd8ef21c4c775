#pragma once
// The outermost machine of the game's flow: the two logo movies, loading the front end
// (its menus on a loader thread, "BH_CoreState_LoadingFrontend::Enter", behind the busy
// screen), the front end, the game (which holds the connection machine) and shutting
// down, which ends the frame loop.

#include <atomic>

#include "game/flow/BH_ConnectionStates.h"
#include "game/flow/BH_StateMachine.h"

enum BH_CoreStateIndex : int32_t {
  kBHCoreVoid = 0,
  kBHCorePublisherFMV = 1,
  kBHCoreDeveloperFMV = 2,
  kBHCoreLoadingFrontend = 3,
  kBHCoreFrontend = 4,
  kBHCoreGame = 5,
  kBHCoreShuttingDown = 6,
  kBHCoreStateCount = 7,
};

// The movie player finds them as "FMV/Harwicke" and "FMV/Tes".
inline constexpr const char* kBHPublisherMovie = "Harwicke";
inline constexpr const char* kBHDeveloperMovie = "Tes";

struct BH_CoreFlags {
  bool m_bFrontEndActive = false;
  // Set by the front-end loader thread, polled by the main thread.
  std::atomic<bool> m_bFrontEndLoaded{false};
};
BH_CoreFlags& BH_Core_GetFlags();
// True while the front end's menus are being loaded on their worker thread: the GUI is the
// loader's then, so the main thread neither updates nor draws it.
bool BH_Core_AreMenusLoading();

class BH_CoreStateMachine : public BH_StateMachine {
 public:
  BH_CoreStateMachine();
  BH_ConnectionStateMachine& GetConnectionMachine();
  // Back to Void with nothing pending, the connection machine stopped (tests and a new
  // run of the program's flow).
  void Restart();
};
