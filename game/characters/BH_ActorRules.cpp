#include "game/characters/BH_ActorRules.h"

#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/net/BH_JoinedPlayers.h"

namespace {

bool IsMultiplayer() { return !BH_Game_IsSinglePlayer(); }
bool IsMatchInProgress() { return IsMultiplayer() && !BH_Seams_Get().m_pxMultiplayer->IsMatchOver(); }
bool IsFriendlyFireOn() { return BH_Seams_Get().m_pxMultiplayer->GetRules().m_bAllowFriendlyFire; }
bool IsTeamGame() { return BH_Seams_Get().m_pxMultiplayer->IsTeamGame(); }

int32_t TeamOf(uint32_t playerGuid) {
  const BH_JoinedPlayer* player = BH_JoinedPlayers_Find(playerGuid);
  return player != nullptr ? player->m_iTeam : kBHNoTeam;
}

constexpr BH_ActorRules kDefaults = {IsMultiplayer, IsMatchInProgress, IsFriendlyFireOn, IsTeamGame, TeamOf};
const BH_ActorRules* g_pxRules = &kDefaults;

}  // namespace

void BH_ActorRules_Set(const BH_ActorRules* rules) { g_pxRules = rules != nullptr ? rules : &kDefaults; }
const BH_ActorRules& BH_ActorRules_Get() { return *g_pxRules; }
