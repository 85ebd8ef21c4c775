/*
 * Decides when the level being played is over and what comes next. While it is in progress, Update
 * polls the session's outcome flags, and a completed level or a game over moves the machine on to
 * Game Over. That state's Enter reads the same flags again to choose between the scoreboard, the
 * next level and the game over page, so they must not be cleared between the request and the
 * Enter.
 */
#include "game/flow/BH_GameStates.h"

#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"

namespace {

constexpr int32_t kHudMissionStatusPage = 16;
constexpr int32_t kHudMultiplayerPage = 24;

class StartingState : public BH_State {
 public:
  const char* GetName() const override { return "Starting"; }
};

class InProgressState : public BH_State {
 public:
  void Enter(int32_t) override {
    if (BH_Game_IsSinglePlayer()) return;
    // A flag left over from the level before would end this match at its first Update. It is
    // cleared before the send so that the message carries the cleared value.
    BH_GameFlow_GetOutcome().m_bLevelComplete = false;
    BH_GameFlow_SendOutcome();
    BH_Seams_Get().m_pxMultiplayer->BeginMatch(BH_Seams_Get().m_pxPlatform->GetNow());
  }
  void Update() override {
    BH_OutcomeFlags& outcome = BH_GameFlow_GetOutcome();
    if (!BH_Game_IsSinglePlayer() && BH_Seams_Get().m_pxMultiplayer->IsMatchOver()) {
      // The game over sends the outcome with both flags at once: a client that took the
      // completed level alone would go on to the next map.
      outcome.m_bLevelComplete = true;
      BH_GameFlow_SetGameOver();
    }
    if (outcome.m_bLevelComplete || outcome.m_bGameOver) GetOwner()->RequestState(kBHGameOver);
  }
  void Exit(int32_t) override {
    // Pairs with BeginMatch in Enter. Both ask IsSinglePlayer afresh, so a setup that changed
    // while this state is active would leave one without the other.
    if (!BH_Game_IsSinglePlayer()) BH_Seams_Get().m_pxMultiplayer->EndMatch();
  }
  const char* GetName() const override { return "In Progress"; }
};

class GameOverState : public BH_State {
 public:
  void Enter(int32_t) override {
    const BH_Seams& seams = BH_Seams_Get();
    if (seams.m_pxHud->IsPageOpen(kHudMissionStatusPage)) seams.m_pxHud->ClosePage(kHudMissionStatusPage);
    if (seams.m_pxHud->IsPageOpen(kHudMultiplayerPage)) seams.m_pxHud->ResetMultiplayerHud();
    const BH_OutcomeFlags& outcome = BH_GameFlow_GetOutcome();
    // A finished match has both flags set and takes this branch. Completed alone starts the next
    // level, and a single player game over opens the page even when the level is also marked
    // completed.
    if (outcome.m_bGameOver && !BH_Game_IsSinglePlayer()) {
      seams.m_pxMultiplayer->BuildScoreboard();
    } else if (!outcome.m_bGameOver && outcome.m_bLevelComplete) {
      seams.m_pxRegistration->StartNextLevel();
    } else {
      seams.m_pxHud->OpenPage(kBHHudGameOverPage);
    }
  }
  const char* GetName() const override { return "Game Over"; }
};

}  // namespace

BH_GameStateMachine::BH_GameStateMachine() : BH_StateMachine("Game", kBHGameStateCount) {
  AddState(kBHGameStarting, std::make_unique<StartingState>());
  AddState(kBHGameInProgress, std::make_unique<InProgressState>());
  AddState(kBHGameOver, std::make_unique<GameOverState>());
}

void BH_GameStateMachine::Start() { RequestState(kBHGameInProgress); }
void BH_GameStateMachine::Stop() { StopAtOnce(); }
