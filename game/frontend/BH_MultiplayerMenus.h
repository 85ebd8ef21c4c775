#pragma once
// The multiplayer menus' side of the online lobby: the console entries the menu pages
// run to host a custom game, search for and join the lobbies on the network and start
// the match, the game's 96-byte lobby settings block, the search filters built from the
// join choices, the server list the player picks from, and the per-frame update that
// hands a lobby that is ready over to the game (the host hosts the level, a member joins
// the host's address). Each change of the lobby's state prints one "lobby:" line.
//
//   "BH.Multiplayer.Init <type>"   bring the network link up (0 internet, 1 LAN)
//   "BH.Multiplayer.MenusStart"    start online services
//   "BH.Multiplayer.Host.Init", "BH.Multiplayer.Host"
//                                  choose hosting, then create the lobby
//   "BH.Multiplayer.Join.Init", "BH.Multiplayer.Join.Update", "BH.Multiplayer.Join"
//                                  choose joining, search (the update counts down and then
//                                  fills the server list), join the chosen server
//   "BH.Multiplayer.StartGame", "BH.Multiplayer.CanGameBeStarted"
//   "BH.Multiplayer.IsInParty", "BH.Multiplayer.CanLeaveParty", "BH.Multiplayer.VAR.PartyListIndex",
//   "BH.Multiplayer.CanRemovePartyMember", "BH.Multiplayer.RemovePartyMember"
//                                  the party's menu (its list's selected row)
//   "BH.Multiplayer.BeginAutomatch"
//                                  find a lobby, or host one and wait for players
//   "BH.Multiplayer.VAR.ServerCount", "BH.Multiplayer.VAR.ServerIndex"
//   "BH.Multiplayer.Join.VAR.<choice>", "BH.Multiplayer.Join.<choice>.Set <value>"
//                                  the join screen's filters (FriendlyFire, NumberOfPlayers,
//                                  GameType, SelectedMap/SelectMap; 0 any); the server list
//                                  is sorted by game type, then by name
//   "BH.Multiplayer.Host.VAR.<choice>", "BH.Multiplayer.Host.<choice>.Set <value>"
//                                  the host screen's choices (TimeLimitIndex/TimeLimit,
//                                  KillLimitIndex/KillLimit, NumberOfPlayers, FriendlyFire,
//                                  PrivateSlots, GameType, SelectedMap/SelectMap) that
//                                  "BH.Multiplayer.Host" creates its lobby with; a Set keeps
//                                  the private slots below the number of players

#include <cstdint>

#include "engine/net/online/Kovan_LobbySearch.h"

inline constexpr int32_t kBHMultiplayerMaps = 6;
inline constexpr int32_t kBHServerListSize = 16;
// Minutes by time limit index 1..9, and score limits by index 0..20 (100 apart).
inline constexpr int32_t kBHTimeLimitMinutes[] = {5, 10, 15, 20, 25, 30, 40, 50, 60};
inline constexpr int32_t kBHScoreLimitStep = 100;
inline constexpr int32_t kBHScoreLimitIndices = 21;

// The settings block's words.
enum BH_LobbyWord : int32_t {
  kBHLobbyWordMap = 0,
  kBHLobbyWordGameType = 1,
  kBHLobbyWordVersion = 2,
  kBHLobbyWordSkill = 3,
  kBHLobbyWordLimits = 5,
  kBHLobbyWordFriendlyFire = 6,
  kBHLobbyWordPlayers = 7,
};

struct BH_LobbyChoices {
  int32_t map = 1;
  int32_t gameType = 1;
  int32_t players = 8;
  int32_t timeLimit = 5;
  int32_t scoreLimit = 0;
  bool friendlyFire = false;
  bool ranked = false;
  bool automatch = false;
};

void BH_Multiplayer_WriteSettings(const BH_LobbyChoices& choices, uint8_t out[96]);
// A word of a lobby's settings block.
int32_t BH_Multiplayer_SettingsWord(const uint8_t* settings, int32_t word);
// The search filters of the join screen's choices, in order: map, game type (each when
// chosen), version, friendly fire (a team game's, when chosen), at most the number of
// players; their count.
int32_t BH_Multiplayer_BuildJoinFilters(Kovan_LobbySearchFilter out[kKovanLobbySearchFilters]);
// The level a lobby's map word names ("Envs\M01_A1.pc" for map 1, "Envs\M03_A1.pc" for
// map 2 ...; out of range: map 1).
const char* BH_Multiplayer_GetLevelPath(int32_t map);
// The server list's entry (in list order) as the last search found it; null beyond it.
const Kovan_LobbySearchResult* BH_Multiplayer_GetServer(int32_t entry);
// "BH.Multiplayer.VAR.ServerIndex": the chosen entry, -1 none.
int32_t BH_Multiplayer_GetSelectedServer();
void BH_Multiplayer_RegisterCommands();
// Once a frame after the lobby's own update.
void BH_Multiplayer_UpdateFrontEnd();
// The lobby host's team rule for a member's requested team: never "no team" (2); with a
// lobby, not a team of more than 3, nor a team with members while the other has one.
bool BH_Multiplayer_CanJoinTeam(uint8_t team);
// Whether this machine may start the match: it hosts the lobby and a team game has a
// member in each team.
bool BH_Multiplayer_CanStartGame();
// The leader of this machine's party left its lobby with the code: an error opens the
// lobby error page (its code kept until the error dialog ends), 0 marks the lobby left.
void BH_Multiplayer_OnLobbyEvent(int32_t code);
// A random enabled map other than the last game's (map 1 when there is none).
int32_t BH_Multiplayer_PickRandomMap();
// Online services end (automatch, the lobby and the party with them); the network link
// stays up when asked, and a dropped or refused link status is cleared.
void BH_Multiplayer_Shutdown(bool keepLink);
