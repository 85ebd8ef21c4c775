/*
 * Holds the one table of function pointers through which actor rules question the game. It starts
 * as a copy of the defaults, which ask the game setup, the multiplayer seam and the joined players
 * at each call. Installing a table rewrites each entry, and readers see the change through the
 * reference they hold.
 */
#include "game/characters/BH_ActorRules.h"

#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/net/BH_JoinedPlayers.h"

namespace {

bool IsMultiplayer() { return !BH_Game_IsSinglePlayer(); }
bool IsMatchInProgress() { return IsMultiplayer() && !BH_Seams_Get().m_pxMultiplayer->IsMatchOver(); }
// This and the next go straight to the multiplayer seam, so it must be set. IsMatchInProgress
// tests for single player first and then never touches it.
bool IsFriendlyFireOn() { return BH_Seams_Get().m_pxMultiplayer->GetRules().m_bAllowFriendlyFire; }
bool IsTeamGame() { return BH_Seams_Get().m_pxMultiplayer->IsTeamGame(); }

// Two unknown players both get kBHNoTeam and would compare as equal.
int32_t TeamOf(uint32_t playerGuid) {
  const BH_JoinedPlayer* player = BH_JoinedPlayers_Find(playerGuid);
  return player != nullptr ? player->m_iTeam : kBHNoTeam;
}

int32_t MatchTypeIndex() { return BH_Game_GetSetup().m_iGameType; }

void ScoreKill(uint32_t victim, const BH_DamageEvent& report) {
  BH_Seams_Get().m_pxMultiplayer->ScoreKill(victim, report);
}

int32_t Difficulty() { return BH_Game_GetSetup().m_iDifficulty; }

// Filled by position, so the order must match the struct. The first four share a type, and
// swapping them would still compile.
constexpr BH_ActorRules kDefaults = {
    IsMultiplayer, IsMatchInProgress, IsFriendlyFireOn,        IsTeamGame, TeamOf,
    MatchTypeIndex, BH_Game_IsServer, BH_Game_IsLocalPlayerId, ScoreKill,  Difficulty};
BH_ActorRules g_xRules = kDefaults;

template <typename Entry>
void Keep(Entry& entry, Entry given, Entry fallback) {
  entry = given != nullptr ? given : fallback;
}

}  // namespace

// A null entry falls back to the default, not to what was installed before: setting only TeamOf
// and then only Difficulty puts TeamOf back. A new entry needs its own line here, or a given
// answer is ignored.
void BH_ActorRules_Set(const BH_ActorRules* rules) {
  const BH_ActorRules& r = rules != nullptr ? *rules : kDefaults;
  Keep(g_xRules.IsMultiplayer, r.IsMultiplayer, kDefaults.IsMultiplayer);
  Keep(g_xRules.IsMatchInProgress, r.IsMatchInProgress, kDefaults.IsMatchInProgress);
  Keep(g_xRules.IsFriendlyFireOn, r.IsFriendlyFireOn, kDefaults.IsFriendlyFireOn);
  Keep(g_xRules.IsTeamGame, r.IsTeamGame, kDefaults.IsTeamGame);
  Keep(g_xRules.TeamOf, r.TeamOf, kDefaults.TeamOf);
  Keep(g_xRules.MatchTypeIndex, r.MatchTypeIndex, kDefaults.MatchTypeIndex);
  Keep(g_xRules.RunsServer, r.RunsServer, kDefaults.RunsServer);
  Keep(g_xRules.IsLocalPlayerActor, r.IsLocalPlayerActor, kDefaults.IsLocalPlayerActor);
  Keep(g_xRules.ScoreKill, r.ScoreKill, kDefaults.ScoreKill);
  Keep(g_xRules.Difficulty, r.Difficulty, kDefaults.Difficulty);
}
const BH_ActorRules& BH_ActorRules_Get() { return g_xRules; }
