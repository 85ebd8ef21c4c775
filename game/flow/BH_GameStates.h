#pragma once
// The innermost machine: the level being played, in progress until the session's
// outcome (or, in multiplayer, the match) says it is over. Held by the connection state
// "Playing", which starts it on Enter and stops it on Exit; its states draw nothing.

#include "game/flow/BH_StateMachine.h"

enum BH_GameStateIndex : int32_t {
  kBHGameStarting = 1,
  kBHGameInProgress = 2,
  kBHGameOver = 3,
  kBHGameStateCount = 4,
};

class BH_GameStateMachine : public BH_StateMachine {
 public:
  BH_GameStateMachine();
  void Start() override;
  void Stop() override;
  void Restart() { ResetToFirst(); }
};
