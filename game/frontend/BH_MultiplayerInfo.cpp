/*
 * Answers the console queries of the multiplayer pages and keeps two settings the menus code reads
 * back, the map flags and the version override. A field query finds its source, a search result or
 * the current lobby, lets BH_Multiplayer_ReadFields unpack the settings words, and prints what
 * BH_Multiplayer_FormatField makes of one field. Tables of names drive the registration: a row's
 * index is a template argument, so a plain function pointer can still know its row. A field query
 * without a source prints an empty text and returns false.
 */
#include "game/frontend/BH_MultiplayerInfo.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "engine/net/Kovan_NetLinkState.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbySearch.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/frontend/BH_Disconnect.h"
#include "game/frontend/BH_MultiplayerMenus.h"

namespace {

// Bit 24 of the version word. BH_Multiplayer_GetLobbyKind takes a word at or above it as
// automatch, so the flag has to stay above the ranked byte and the 16-bit version.
constexpr int32_t kAutomatchLobby = 0x1000000;

// Written by VersionOverrideCommand; the menus code reads it through
// BH_Multiplayer_VersionOverride when it builds version words and search filters.
int32_t g_versionOverride = 0;
// Indexed by map - 1. The initialiser lists six maps; entries added by a larger kBHMultiplayerMaps
// would start as false.
bool g_mapEnabled[kBHMultiplayerMaps] = {true, true, true, true, true, true};

int32_t Word(const uint8_t* settings, int32_t word) { return BH_Multiplayer_SettingsWord(settings, word); }

// Needs a zero-terminated text. A UTF-16 unit from 0x80 up becomes one '?', so a surrogate pair
// gives two.
std::string Narrow(const char16_t* text) {
  std::string narrow;
  for (; *text != 0; ++text) narrow.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
  return narrow;
}

// The "Menu" table's text of the key, or nothing.
bool MenuText(const std::string& key, std::string* out) {
  // The table name is hashed once, on the first call, and kept.
  static const uint32_t table = Kovan_Hash_NameNoCase("Menu");
  const uint32_t hash = Kovan_Hash_NameNoCase(key.c_str());
  // On a missing text *out stays untouched, so a caller can try a second key with the same string,
  // as BH_Multiplayer_PrintErrorText does.
  if (!Kovan_Localisation_HasText(table, hash)) return false;
  *out = Narrow(Kovan_Localisation_GetText(table, hash));
  return true;
}

std::string TextOr(const std::string& key, const std::string& fallback) {
  std::string text;
  return MenuText(key, &text) ? text : fallback;
}

// Prints the value as unsigned: -1 comes out as 4294967295.
std::string Number(int32_t value) { return std::to_string(static_cast<uint32_t>(value)); }

// Keys count from 1: the minutes at table position 0 use "MP_TIME_LIMIT_1". This reverses
// TimeLimitOf in the menus code; minutes that aren't in the table print as a number.
std::string TimeLimitText(int32_t minutes) {
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kBHTimeLimitMinutes)); ++i)
    if (kBHTimeLimitMinutes[i] == minutes)
      return TextOr("MP_TIME_LIMIT_" + std::to_string(i + 1), Number(minutes));
  return Number(minutes);
}

std::string ScoreLimitText(int32_t score) {
  // Only exact multiples of the step below the index limit have a key. The test for negatives is
  // needed on its own: minus one step divides evenly and gives index -1, which passes the other
  // two tests.
  if (score % kBHScoreLimitStep != 0 || score / kBHScoreLimitStep >= kBHScoreLimitIndices || score < 0)
    return Number(score);
  return TextOr("MP_KILL_LIMIT_" + std::to_string(score / kBHScoreLimitStep), Number(score));
}

std::string GameTypeText(int32_t type) {
  if (type == 1) return TextOr("BTN_DEATHMATCH", Number(type));
  if (type == 2) return TextOr("BTN_TEAM_DEATHMATCH", Number(type));
  return Number(type);
}

std::string MapText(int32_t map) {
  char key[32];
  // Map 3 gives "MP03_DESCRIPTION". The longest int has 11 characters, which makes 26 bytes with
  // the terminator, so 32 are enough.
  std::snprintf(key, sizeof(key), "MP%02d_DESCRIPTION", static_cast<int>(map));
  return TextOr(key, Number(map));
}

// The selected server-list entry's result, or null.
const Kovan_LobbySearchResult* SelectedServer() {
  return BH_Multiplayer_GetServer(BH_Multiplayer_GetSelectedServer());
}

// The empty print gives the caller a text in the failing case too; the result tells it apart from
// a value. The member and slot counts come from the search result, since the settings words don't
// carry them.
bool FieldCommand(const Kovan_LobbySearchResult* server, BH_LobbyField field) {
  if (server == nullptr) {
    Kovan_Console_PrintfA("");
    return false;
  }
  const BH_LobbyFields fields =
      BH_Multiplayer_ReadFields(server->settings, static_cast<int32_t>(server->memberCount),
                                static_cast<int32_t>(server->privateSlots));
  Kovan_Console_PrintfA("%s", BH_Multiplayer_FormatField(fields, field).c_str());
  return true;
}

// The same answer for the lobby the player is in, with its present member count in place of a
// search result's.
bool LobbyFieldCommand(BH_LobbyField field) {
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  if (lobby == nullptr) {
    Kovan_Console_PrintfA("");
    return false;
  }
  const BH_LobbyFields fields =
      BH_Multiplayer_ReadFields(lobby->settings, lobby->MemberCount(), lobby->privateSlots);
  Kovan_Console_PrintfA("%s", BH_Multiplayer_FormatField(fields, field).c_str());
  return true;
}

// One row describes up to two commands that show the same field, one for the selected server and
// one for the lobby.
struct FieldEntry {
  const char16_t* server;
  const char16_t* serverHelp;
  const char16_t* lobby;  // null: the lobby has no such query
  const char16_t* lobbyHelp;
  BH_LobbyField field;
};

// A row names its own field, so the rows needn't follow the order of BH_LobbyField. A new row is
// registered without further changes, because the index sequence takes its length from this array.
const FieldEntry kFields[] = {
    {u"BH.Multiplayer.ServerInfo.MapName", u"Get selected server map name.",
     u"BH.Multiplayer.LobbyInfo.MapName", u"Get server lobby map name.", kBHFieldMap},
    {u"BH.Multiplayer.ServerInfo.TimeLimit", u"Get selected server time limit.",
     u"BH.Multiplayer.LobbyInfo.TimeLimit", u"Get server lobby time limit.", kBHFieldTimeLimit},
    {u"BH.Multiplayer.ServerInfo.KillLimit", u"Get selected server score limit.",
     u"BH.Multiplayer.LobbyInfo.KillLimit", u"Get server lobby score limit.", kBHFieldScoreLimit},
    {u"BH.Multiplayer.ServerInfo.GameType", u"Get selected server game type.",
     u"BH.Multiplayer.LobbyInfo.GameType", u"Get server lobby game type.", kBHFieldGameType},
    {u"BH.Multiplayer.ServerInfo.NumberOfPlayers", u"Get selected server number of players.",
     u"BH.Multiplayer.LobbyInfo.NumberOfPlayers", u"Get server lobby number of players.", kBHFieldPlayers},
    {u"BH.Multiplayer.ServerInfo.NumberOfPrivateSlots", u"Get selected server number of private slots.",
     nullptr, nullptr, kBHFieldPrivateSlots},
    {u"BH.Multiplayer.ServerInfo.FriendlyFire", u"Get selected server friendly fire.",
     u"BH.Multiplayer.LobbyInfo.FriendlyFire", u"Get server lobby friendly fire.", kBHFieldFriendlyFire},
};

// Instantiated once per row, because the console calls it with the help flag alone. Help is
// answered before the selection is looked up and so works with no server chosen.
template <size_t I>
bool ServerFieldCommand(bool help) {
  if (BH_Console_Help(help, kFields[I].serverHelp)) return true;
  return FieldCommand(SelectedServer(), kFields[I].field);
}

// Also instantiated for a row without a lobby name; RegisterFields then leaves it unregistered.
template <size_t I>
bool LobbyFieldQuery(bool help) {
  if (BH_Console_Help(help, kFields[I].lobbyHelp)) return true;
  return LobbyFieldCommand(kFields[I].field);
}

// The first fold registers the server queries of the rows, the second the lobby queries. The false
// in the second only gives both branches of the conditional the same type.
template <size_t... I>
void RegisterFields(std::index_sequence<I...>) {
  (Kovan_Console_RegisterCommandNoArg({kFields[I].server, ServerFieldCommand<I>, 0, 0}), ...);
  ((kFields[I].lobby != nullptr
        ? Kovan_Console_RegisterCommandNoArg({kFields[I].lobby, LobbyFieldQuery<I>, 0, 0})
        : false),
   ...);
}

// The server-list entry queries: beyond the list an empty text and false.
struct ServerEntry {
  const char16_t* name;
  const char16_t* help;
  void (*print)(int32_t entry, const Kovan_LobbySearchResult& server);
};

// The lambdas capture nothing, which lets them convert to the plain function pointer in
// ServerEntry.
const ServerEntry kServerEntries[] = {
    {u"BH.Multiplayer.GetServerIndex", u"Get server index.",
     [](int32_t entry, const Kovan_LobbySearchResult&) {
       // List entries count from 0 and the page from 1, so entry 0 prints 1.
       Kovan_Console_PrintfA("%d", static_cast<int>(entry + 1));
     }},
    {u"BH.Multiplayer.GetServerName", u"Get server name.",
     [](int32_t, const Kovan_LobbySearchResult& server) {
       const std::string name = Narrow(server.description);
       // With an override of -1 the list can mix versions, so the name gets its lobby's version in
       // front. The mask drops the ranked and automatch flags: 0x1010005 shows as [5].
       if (g_versionOverride == -1)
         Kovan_Console_PrintfA("[%u]%s",
                               static_cast<unsigned>(Word(server.settings, kBHLobbyWordVersion) & 0xFFFF),
                               name.c_str());
       else
         Kovan_Console_PrintfA("%s", name.c_str());
     }},
    {u"BH.Multiplayer.GetServerPing", u"Get server ping.",
     [](int32_t, const Kovan_LobbySearchResult&) { Kovan_Console_PrintfA(""); }},
    {u"BH.Multiplayer.GetServerNumberOfPlayers", u"Get server number of players.",
     [](int32_t, const Kovan_LobbySearchResult& server) {
       // A result that reports no members still shows one player, the same floor
       // BH_Multiplayer_ReadFields applies.
       const int32_t current = std::max(static_cast<int32_t>(server.memberCount), 1);
       Kovan_Console_PrintfA("%u / %u", static_cast<unsigned>(current),
                             static_cast<unsigned>(Word(server.settings, kBHLobbyWordPlayers)));
     }},
};

template <size_t I>
bool ServerEntryCommand(int32_t entry, bool noArgument, bool help) {
  if (BH_Console_Help(help, kServerEntries[I].help)) return true;
  // A missing argument takes the same path as an entry beyond the list.
  const Kovan_LobbySearchResult* server = noArgument ? nullptr : BH_Multiplayer_GetServer(entry);
  if (server == nullptr) {
    Kovan_Console_PrintfA("");
    return false;
  }
  // Reached only with a result in hand, so the print functions take a reference and need no null
  // test.
  kServerEntries[I].print(entry, *server);
  return true;
}

template <size_t... I>
void RegisterServerEntries(std::index_sequence<I...>) {
  (Kovan_Console_RegisterCommandUInt({kServerEntries[I].name, ServerEntryCommand<I>, 0, 0}), ...);
}

// The i-th player of the lobby, or of a team when the lobby has at most two.
template <int32_t Team>
bool PlayerIndexCommand(int32_t i, bool noArgument, bool help) {
  if (help || noArgument) return false;
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  if (lobby == nullptr) return false;
  // A negative Team means the whole lobby. For a team query in a lobby of more than two teams the
  // count is 0, which makes the range test below refuse every index.
  const int32_t count = Team < 0 ? lobby->MemberCount() : (lobby->teams <= 2 ? lobby->TeamSize(Team) : 0);
  if (i < 0 || i >= count) return false;
  // The player's index is answered from 1, so i = 0 prints 1.
  Kovan_Console_PrintfA("%d", static_cast<int>(i + 1));
  return true;
}

bool PlayerTeamCommand(int32_t, bool, bool help) {
  if (!help) Kovan_Console_PrintfA("TEAM %d", 1);
  return true;
}

bool VersionOverrideCommand(int32_t value, bool noArgument, bool help) {
  if (BH_Console_Help(help,
                      u"Set an override for the version number used when searching for lobbies, 0 = use "
                      u"proper version number, -1 = match with anything."))
    return true;
  // The value is stored as given; Version in the menus code cuts it to 16 bits when it is used.
  if (noArgument)
    Kovan_Console_PrintfA("%d", static_cast<int>(g_versionOverride));
  else
    g_versionOverride = value;
  return true;
}

// Maps 1..6: no argument prints the flag; asking answers with it; enabling and
// disabling always succeed. Other maps: false.
template <int32_t Change>
bool MapFlagCommand(int32_t map, bool noArgument, bool help) {
  if (BH_Console_Help(help, u"Multiplayer map is enabled")) return true;
  if (noArgument) return false;
  if (map < 1 || map > kBHMultiplayerMaps) return false;
  // The range test above has to come first, since map - 1 indexes the array directly.
  bool& flag = g_mapEnabled[map - 1];
  // Change is 0 to ask, positive to enable and negative to disable. Asking returns the flag as
  // well as printing it, so a condition can use the result.
  if (Change == 0) {
    Kovan_Console_PrintfA("%d", flag ? 1 : 0);
    return flag;
  }
  flag = Change > 0;
  return true;
}

}  // namespace

// Reverses BH_Multiplayer_WriteSettings for the words the pages show; member and slot counts are
// passed in by the caller.
BH_LobbyFields BH_Multiplayer_ReadFields(const uint8_t settings[96], int32_t members, int32_t privateSlots) {
  BH_LobbyFields fields;
  fields.map = Word(settings, kBHLobbyWordMap);
  fields.gameType = Word(settings, kBHLobbyWordGameType);
  // One word holds both limits, the minutes in bits 16 to 21 and the score in the low 16 bits:
  // 0x000A015E reads as 10 minutes and a score of 350.
  const int32_t limits = Word(settings, kBHLobbyWordLimits);
  fields.timeLimit = (limits >> 16) & 0x3F;
  fields.scoreLimit = limits & 0xFFFF;
  // The count never drops below one, even for a source that reports zero.
  fields.currentPlayers = std::max(members, 1);
  fields.maximumPlayers = Word(settings, kBHLobbyWordPlayers);
  fields.privateSlots = privateSlots;
  fields.friendlyFire = Word(settings, kBHLobbyWordFriendlyFire) != 0;
  return fields;
}

std::string BH_Multiplayer_FormatField(const BH_LobbyFields& fields, BH_LobbyField field) {
  switch (field) {
    case kBHFieldMap:
      return MapText(fields.map);
    case kBHFieldTimeLimit:
      return TimeLimitText(fields.timeLimit);
    case kBHFieldScoreLimit:
      return ScoreLimitText(fields.scoreLimit);
    case kBHFieldGameType:
      return GameTypeText(fields.gameType);
    // Only the maximum has a text of its own; the present count is a plain number. Three players
    // of eight read "3 / 8" when the key "MP_NUMBER_PLAYERS_8" has no text.
    case kBHFieldPlayers: {
      std::string maximum;
      if (!MenuText("MP_NUMBER_PLAYERS_" + std::to_string(fields.maximumPlayers), &maximum))
        maximum = Number(fields.maximumPlayers);
      return Number(fields.currentPlayers) + " / " + maximum;
    }
    // HostCommand creates a lobby with one private slot more than the player chose, so one is
    // taken off again: a choice of 2 is created as 3 and shown as 2.
    case kBHFieldPrivateSlots:
      return TextOr("MP_NUMBER_PLAYERS_" + std::to_string(fields.privateSlots - 1),
                    Number(fields.privateSlots - 1));
    // "On" and "Off" are table keys here, not the shown words; without a text the answer is 1 or
    // 0.
    case kBHFieldFriendlyFire:
      return TextOr(fields.friendlyFire ? "On" : "Off", fields.friendlyFire ? "1" : "0");
  }
  // Reached only with a value that is no enumerator of BH_LobbyField.
  return {};
}

int32_t BH_Multiplayer_GetLobbyKind() {
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  if (lobby == nullptr) return 0;
  const int32_t version = Word(lobby->settings, kBHLobbyWordVersion);
  const bool deathmatch = Word(lobby->settings, kBHLobbyWordGameType) == 1;
  // A custom lobby stays below the automatch bit even when ranked: 0x10005 gives 1 or 2 by game
  // type. With the bit set, 0x1010005 has 1 in its ranked byte and gives 5 in a deathmatch; a
  // ranked team game gives 4.
  if (version < kAutomatchLobby) return deathmatch ? 1 : 2;
  const bool ranked = ((version >> 16) & 0xFF) != 0;
  if (ranked && deathmatch) return 5;
  return deathmatch ? 3 : 4;
}

int32_t BH_Multiplayer_VersionOverride() { return g_versionOverride; }

void BH_Multiplayer_PrintErrorText(int errorCode) {
  const char* key = BH_Disconnect_ChooseKeyName(Kovan_NetLink_GetStatus(), errorCode);
  std::string text;
  // The key is tested for null before a std::string is built from it, which a null pointer would
  // break. The alternatives run in order, and a failed lookup leaves text empty for the next.
  if ((key != nullptr && MenuText(key, &text)) || MenuText("TEXT_UNKNOWN_ERROR", &text)) {
    Kovan_Console_PrintfA("%s", text.c_str());
    return;
  }
  const std::string label = TextOr("Error_Code_Label", "ERROR CODE: ");
  Kovan_Console_PrintfA("%s 0x%x (%d)", label.c_str(), static_cast<unsigned>(errorCode), errorCode);
}

namespace {

// The first two "%d" of the text become the numbers.
std::string FillNumbers(const std::string& text, int32_t first, int32_t second) {
  std::string out;
  const int32_t numbers[2] = {first, second};
  int32_t used = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // At the last character compare looks at that one character only, so a final lone '%' doesn't
    // match and is copied.
    if (used < 2 && text.compare(i, 2, "%d") == 0) {
      out += std::to_string(numbers[used++]);
      // Steps over the 'd'; the loop's own increment steps over the '%'.
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

void BH_Multiplayer_PrintAutomatchStatus() {
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  // A lobby that has no members yet still counts as searching.
  if (lobby == nullptr || lobby->MemberCount() == 0) {
    Kovan_Console_PrintfA("%s", TextOr("TEXT_AUTOMATCH_SEARCHING", "SEARCHING\nFOR\nGAMES").c_str());
    return;
  }
  // The open flag shares this value with the number still awaited, so it is cleared and the low
  // seven bits are kept.
  const int32_t waiting = lobby->automatch & ~kKovanLobbyAutomatchOpen & 0x7F;
  const std::string format = TextOr("TEXT_AUTOMATCH_STATUS", "PLAYERS: %d\nWAITING: %d");
  Kovan_Console_PrintfA("%s", FillNumbers(format, lobby->MemberCount(), waiting).c_str());
}

// The range tests run before the array is read, so a map number out of range is simply not
// enabled. BH_Multiplayer_PickRandomMap relies on this for its draw.
bool BH_Multiplayer_IsMapEnabled(int32_t map) {
  return map >= 1 && map <= kBHMultiplayerMaps && g_mapEnabled[map - 1];
}

// Has no guard against a second registration of its own; BH_Multiplayer_RegisterCommands calls it
// behind its check for an existing command.
void BH_MultiplayerInfo_RegisterCommands() {
  RegisterFields(std::make_index_sequence<std::size(kFields)>());
  Kovan_Console_RegisterCommandNoArg(
      {u"BH.Multiplayer.ServerInfo.GameTypeIsTDM",
       [](bool help) {
         // With no server selected the answer is false, the same as for a deathmatch.
         const Kovan_LobbySearchResult* server = SelectedServer();
         return BH_Console_Answer(help,
                                  server != nullptr && Word(server->settings, kBHLobbyWordGameType) == 2);
       },
       0, 0});
  RegisterServerEntries(std::make_index_sequence<std::size(kServerEntries)>());
  Kovan_Console_RegisterCommandUInt(
      {u"BH.Multiplayer.ServerListDisplayGamercard", [](int32_t, bool, bool) { return true; }, 0, 0});
  Kovan_Console_RegisterCommandUInt({u"BH.Multiplayer.GetPlayerIndex", PlayerIndexCommand<-1>, 0, 0});
  Kovan_Console_RegisterCommandUInt({u"BH.Multiplayer.GetPlayerIndexTeam1", PlayerIndexCommand<0>, 0, 0});
  Kovan_Console_RegisterCommandUInt({u"BH.Multiplayer.GetPlayerIndexTeam2", PlayerIndexCommand<1>, 0, 0});
  Kovan_Console_RegisterCommandUInt({u"BH.Multiplayer.GetPlayerTeam", PlayerTeamCommand, 0, 0});
  Kovan_Console_RegisterCommandInt({u"BH.Multiplayer.VersionOverride", VersionOverrideCommand, 0, 0});
  Kovan_Console_RegisterCommandUInt({u"BH.Multiplayer.IsMapEnabled", MapFlagCommand<0>, 0, 0});
  Kovan_Console_RegisterCommandUInt({u"BH.Multiplayer.MapEnable", MapFlagCommand<1>, 0, 0});
  Kovan_Console_RegisterCommandUInt({u"BH.Multiplayer.MapDisable", MapFlagCommand<-1>, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.InvitationLobbyType",
                                      [](bool help) {
                                        if (!help)
                                          Kovan_Console_PrintfA(
                                              "%u", static_cast<unsigned>(BH_Multiplayer_GetLobbyKind()));
                                        return true;
                                      },
                                      0, 0});
  Kovan_Console_RegisterCommandNoArg(
      {u"BH.Multiplayer.CanPlayAgain",
       [](bool help) { return BH_Console_Answer(help, Kovan_Lobby_Get() != nullptr); }, 0, 0});
  Kovan_Console_RegisterCommandNoArg(
      {u"BH.Multiplayer.IsAvailable", [](bool help) { return BH_Console_Answer(help, false); }, 0, 0});
}
