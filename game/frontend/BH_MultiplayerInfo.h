#pragma once
// What the multiplayer menus show about servers and the lobby: the server list's entries
// (index, name, ping, players), the selected server's and the current lobby's fields as
// texts of the "Menu" table (numbers where a text is missing), the lobby's players by
// team, the lobby kind of an invitation, the maps the random choice may take, and the
// version override of the search.
//
//   "BH.Multiplayer.GetServerIndex|Name|Ping|NumberOfPlayers <entry>"
//   "BH.Multiplayer.ServerInfo.<field>", "BH.Multiplayer.LobbyInfo.<field>"
//   "BH.Multiplayer.GetPlayerIndex[Team1|Team2] <i>", "BH.Multiplayer.GetPlayerTeam"
//   "BH.Multiplayer.IsMapEnabled|MapEnable|MapDisable <map>"
//   "BH.Multiplayer.VersionOverride [value]"   0 the game's version, -1 any version
//   "BH.Multiplayer.InvitationLobbyType", "BH.Multiplayer.CanPlayAgain", "BH.Multiplayer.IsAvailable"

#include <cstdint>
#include <string>

// A lobby's settings as the menus name its fields.
struct BH_LobbyFields {
  int32_t map = 0;
  int32_t gameType = 0;
  int32_t timeLimit = 0;
  int32_t scoreLimit = 0;
  int32_t currentPlayers = 0;
  int32_t maximumPlayers = 0;
  int32_t privateSlots = 0;
  bool friendlyFire = false;
};

enum BH_LobbyField : int32_t {
  kBHFieldMap,
  kBHFieldTimeLimit,
  kBHFieldScoreLimit,
  kBHFieldGameType,
  kBHFieldPlayers,
  kBHFieldPrivateSlots,
  kBHFieldFriendlyFire,
};

BH_LobbyFields BH_Multiplayer_ReadFields(const uint8_t settings[96], int32_t members, int32_t privateSlots);
// The field's text: the "Menu" table's when it has one, else the number.
std::string BH_Multiplayer_FormatField(const BH_LobbyFields& fields, BH_LobbyField field);
// 0 no lobby; a custom lobby 1 (deathmatch) or 2; automatch 3 (deathmatch), 4, or 5
// (ranked deathmatch).
int32_t BH_Multiplayer_GetLobbyKind();
// 0: the game's network version; -1: any version; else that version.
int32_t BH_Multiplayer_VersionOverride();
bool BH_Multiplayer_IsMapEnabled(int32_t map);
// "Kovan.Lobby.PrintErrorCode": the text of the disconnect reason the link's state and the
// code name, else the unknown-error text, else the code itself after its label.
void BH_Multiplayer_PrintErrorText(int errorCode);
// "Kovan.Matchmaking.PrintAutomatchStatus": with players in the lobby, how many there are
// and how many automatch still waits for; else that it searches. The status text's first
// two "%d" take the numbers; any other '%' stands as written (the text is data, never a
// format).
void BH_Multiplayer_PrintAutomatchStatus();
void BH_MultiplayerInfo_RegisterCommands();
