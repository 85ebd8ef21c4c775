/*
 * Connects the multiplayer systems to the game flow by standing in as its multiplayer seam. Calls
 * from the flow are passed on to the match core, the scoreboard, the kill feed, the scoring and
 * the spawn sets, and several also run the base seam's version. Session start builds what session
 * end frees, with the base called first on the way in and last on the way out. Install remembers
 * the seam it replaces so that Remove can put it back.
 */
#include "game/multiplayer/BH_MultiplayerRules.h"

#include <cstdio>
#include <string>

#include "engine/net/online/Kovan_Lobby.h"
#include "game/flow/BH_GameSetup.h"
#include "game/multiplayer/BH_GameRules.h"
#include "game/multiplayer/BH_KillFeed.h"
#include "game/multiplayer/BH_MatchConsole.h"
#include "game/multiplayer/BH_MatchCore.h"
#include "game/multiplayer/BH_Scoreboard.h"
#include "game/multiplayer/BH_Scoring.h"
#include "game/multiplayer/BH_SpawnChoice.h"
#include "game/objects/BH_DamageRecords.h"

namespace {

// The character sets of team 2: without a lobby the one of "Characters\MP_Russian.kvr".
constexpr uint32_t kTeamTwoRussianSet = 0x8C6A5DAE;

BH_MultiplayerRules g_xMultiplayerRules;
// The seam that was in place before the install, kept for the removal; not owned.
BH_MultiplayerSeam* g_pxFlowMultiplayer = nullptr;

}  // namespace

void BH_MultiplayerRules::LoadDefaultRules() { BH_GameRules_LoadDefault(); }

void BH_MultiplayerRules::RegisterRules() { BH_GameRules_Register(); }

void BH_MultiplayerRules::RegisterTables() {
  BH_MultiplayerSeam::RegisterTables();
  BH_Scoreboard_RegisterTable();
  BH_MatchConsole_RegisterCoreTable();
}

void BH_MultiplayerRules::SessionStart() {
  BH_MultiplayerSeam::SessionStart();
  BH_Multiplayer_ClearTeamScores();
  BH_Multiplayer_SessionStart();
  BH_ScoreValues_Build();
  // Only the server builds the spawn sets, while the session's end clears them on every machine.
  if (BH_Game_IsServer()) BH_SpawnSets_Build();
  BH_KillFeed_Start();
  BH_MatchConsole_Register();
}

void BH_MultiplayerRules::SessionEnd() {
  BH_Multiplayer_SessionEnd();
  BH_ScoreValues_Free();
  BH_Multiplayer_ClearTeamScores();
  BH_Multiplayer_ClearTeams();
  BH_SpawnSets_Clear();
  BH_KillFeed_Stop();
  BH_MultiplayerSeam::SessionEnd();
}

void BH_MultiplayerRules::Update() {
  BH_Scoreboard_Update();
  // The feed runs on game frame time, the match on the real-time clock. The match comes last, so
  // names it adds while waiting are first seen by the feed's update in the next call.
  BH_KillFeed_Update(BH_Seams_Get().m_pxPlatform->GetGameFrameTime());
  BH_Multiplayer_Update();
}

void BH_MultiplayerRules::BeginMatch(double realTime) {
  // The time passed in goes to the base alone; the match core reads its own clock.
  BH_MultiplayerSeam::BeginMatch(realTime);
  BH_Multiplayer_BeginMatch();
}

bool BH_MultiplayerRules::IsMatchOver() {
  // The match core says no on a client, so there the base's answer decides.
  return BH_Multiplayer_IsMatchOver() || BH_MultiplayerSeam::IsMatchOver();
}

void BH_MultiplayerRules::BuildScoreboard() {
  BH_Scoreboard_Build(false);
  // The final rows go to the program's log, where two machines' boards compare.
  for (const std::string& line : BH_Scoreboard_Lines()) std::printf("Scoreboard: %s\n", line.c_str());
  std::fflush(stdout);
}

void BH_MultiplayerRules::EndMatch() {
  const BH_OutcomeFlags& outcome = BH_GameFlow_GetOutcome();
  // The end counts as normal only when the outcome has both flags set.
  BH_Multiplayer_EndMatch(outcome.m_bGameOver && outcome.m_bLevelComplete);
  BH_MultiplayerSeam::EndMatch();
}

uint32_t BH_MultiplayerRules::EnemyCharacterSet() { return kTeamTwoRussianSet; }

// Copies nine of the rules. The respawn delays, the name display values and the dropped weapon
// timeout are not part of this exchange, so a rule added to it needs a line both here and in
// SetRules.
BH_GameInfoRules BH_MultiplayerRules::GetRules() {
  const BH_MatchRules& r = BH_Multiplayer_Rules();
  BH_GameInfoRules rules;
  rules.m_iRespawnType = r.m_iRespawnType;
  rules.m_bAllowFriendlyFire = r.m_bAllowFriendlyFire;
  rules.m_iTimeLimit = r.m_iTimeLimit;
  rules.m_bTeamBasedGame = r.m_bTeamBasedGame;
  rules.m_bAllowExplosives = r.m_bAllowExplosives;
  rules.m_bAllowRadar = r.m_bAllowRadar;
  rules.m_bRule8E3A9FDC = r.m_bRule8E3A9FDC;
  rules.m_iFragLimit = r.m_iFragLimit;
  rules.m_bRule1D01A7C3 = r.m_bRule1D01A7C3;
  return rules;
}

// Rules that the argument does not carry keep their present values.
void BH_MultiplayerRules::SetRules(const BH_GameInfoRules& rules) {
  BH_MatchRules& r = BH_Multiplayer_Rules();
  r.m_iRespawnType = rules.m_iRespawnType;
  r.m_bAllowFriendlyFire = rules.m_bAllowFriendlyFire;
  r.m_iTimeLimit = rules.m_iTimeLimit;
  r.m_bTeamBasedGame = rules.m_bTeamBasedGame;
  r.m_bAllowExplosives = rules.m_bAllowExplosives;
  r.m_bAllowRadar = rules.m_bAllowRadar;
  r.m_bRule8E3A9FDC = rules.m_bRule8E3A9FDC;
  r.m_iFragLimit = rules.m_iFragLimit;
  r.m_bRule1D01A7C3 = rules.m_bRule1D01A7C3;
}

void BH_MultiplayerRules::LoadRulesForGameType(int32_t gameType) {
  // The type must be set first, because the loader is given no argument. An out-of-range type has
  // become 0 by then.
  BH_Multiplayer_SetGameType(gameType);
  BH_GameRules_LoadForGameType();
}

bool BH_MultiplayerRules::IsTeamGame() { return BH_Multiplayer_IsTeamGame(); }

void BH_MultiplayerRules::RegisterTeam(int32_t team) { BH_Multiplayer_RegisterTeam(team); }

void BH_MultiplayerRules::ScoreKill(uint32_t victim, const BH_DamageEvent& report) {
  BH_DeathInfo death;
  // The report's ids are positional: 0 the attacking entity, 1 its player, 2 its character.
  death.m_uDamageKind = report.m_uType;
  death.m_uAttackerEntity = report.m_auIds[0];
  death.m_uAttackerPlayer = report.m_auIds[1];
  death.m_uAttackerCharacter = report.m_auIds[2];
  BH_Multiplayer_OnCharacterDeath(victim, death);
}

void BH_MultiplayerRules::DrawKillFeed() {
  // Drawn from waiting onwards, since the names of awaited players are shown through the feed.
  if (BH_Multiplayer_GetMatch().m_eState != kBHMatchNone) BH_KillFeed_Draw();
}

void BH_MultiplayerRules_Install() {
  // A second install would otherwise save this object as its own predecessor, and the removal
  // could no longer bring back the real one.
  if (BH_Seams_Get().m_pxMultiplayer == &g_xMultiplayerRules) return;
  g_pxFlowMultiplayer = BH_Seams_Get().m_pxMultiplayer;
  BH_Seams seams{};
  seams.m_pxMultiplayer = &g_xMultiplayerRules;
  BH_Seams_Install(seams);
}

void BH_MultiplayerRules_Remove() {
  // If another seam has since been installed over this one, it is left in place.
  if (BH_Seams_Get().m_pxMultiplayer != &g_xMultiplayerRules) return;
  BH_Seams seams{};
  seams.m_pxMultiplayer = g_pxFlowMultiplayer;
  BH_Seams_Install(seams);
}
