/*
 * Keeps one copy of the game flow's function table and answers the world's questions through it.
 * Each question tests its own entry first, so a partly filled table works and an empty one gives
 * the defaults.
 */
#include "game/world/BH_GameFlowLink.h"

namespace {

BH_GameFlowLink g_xLink;

}  // namespace

// The copy means the caller's table may go away after the call, though the functions it names must
// stay callable.
void BH_GameFlow_InstallLink(const BH_GameFlowLink* link) { g_xLink = link != nullptr ? *link : BH_GameFlowLink{}; }

bool BH_GameFlow_IsPausedByMenu() { return g_xLink.isPausedByMenu != nullptr && g_xLink.isPausedByMenu(); }
bool BH_GameFlow_IsSinglePlayer() { return g_xLink.isSinglePlayer == nullptr || g_xLink.isSinglePlayer(); }
bool BH_GameFlow_IsConnectionPlaying() {
  return g_xLink.isConnectionPlaying != nullptr && g_xLink.isConnectionPlaying();
}
BH_LocalPlayer* BH_GameFlow_LocalPlayer() { return g_xLink.localPlayer != nullptr ? g_xLink.localPlayer() : nullptr; }
const char* BH_GameFlow_LevelPath() { return g_xLink.levelPath != nullptr ? g_xLink.levelPath() : nullptr; }
void BH_GameFlow_SetPlayerFaction(int32_t faction) {
  if (g_xLink.setPlayerFaction != nullptr) g_xLink.setPlayerFaction(faction);
}
int32_t BH_GameFlow_ChosenTeam() { return g_xLink.chosenTeam != nullptr ? g_xLink.chosenTeam() : 0; }
int32_t BH_GameFlow_ChosenCharacter() { return g_xLink.chosenCharacter != nullptr ? g_xLink.chosenCharacter() : 0; }
