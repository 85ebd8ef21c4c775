#pragma once
// The game's multiplayer rules in the game flow's place for them: the match core, the
// rule values of the game type and the console entries of the match. The flow's own
// default (a match that lasts as long as its lobby game) is kept beneath: a lobby that
// leaves its game still ends the match. Main thread only.

#include "game/flow/BH_Seams.h"

class BH_MultiplayerRules : public BH_MultiplayerSeam {
 public:
  void LoadDefaultRules() override;
  void RegisterRules() override;
  void RegisterTables() override;
  void SessionStart() override;
  void SessionEnd() override;
  void Update() override;
  void BeginMatch(double realTime) override;
  bool IsMatchOver() override;
  void BuildScoreboard() override;
  void EndMatch() override;
  uint32_t EnemyCharacterSet() override;
  BH_GameInfoRules GetRules() override;
  void SetRules(const BH_GameInfoRules& rules) override;
  void LoadRulesForGameType(int32_t gameType) override;
  bool IsTeamGame() override;
  void RegisterTeam(int32_t team) override;
  void ScoreKill(uint32_t victim, const BH_DamageEvent& report) override;
  void DrawKillFeed() override;
};

// Installs the rules in the flow's place (once, with the engine hooks) and takes them
// out again.
void BH_MultiplayerRules_Install();
void BH_MultiplayerRules_Remove();
