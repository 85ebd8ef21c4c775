/*
 * Runs the multiplayer menus: console commands from the pages change one shared record, and a
 * per-frame update carries the slow work on from there. Hosting packs the host choices into 96
 * settings bytes and creates a lobby; joining counts down to a search, sorts its results into a
 * list and joins an entry; automatch is started and fed through callbacks. Once a lobby's game is
 * ready to start, the update hands map, side and host address to the game setup, once per lobby.
 * MenusStart comes first, as it starts the online services and installs the hooks; hosting,
 * joining and automatch call it themselves when those are off.
 */
#include "game/frontend/BH_MultiplayerMenus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/net/Kovan_NetLinkState.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/online/Kovan_Automatch.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbyConsole.h"
#include "engine/net/online/Kovan_LobbyMessages.h"
#include "engine/net/online/Kovan_LobbySearch.h"
#include "engine/net/online/Kovan_LobbySession.h"
#include "engine/net/online/Kovan_Party.h"
#include "engine/net/online/Kovan_VoiceChat.h"
#include "game/flow/BH_GameSetup.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/frontend/BH_FrontEndState.h"
#include "game/frontend/BH_MenuPages.h"
#include "game/frontend/BH_MultiplayerInfo.h"
#include "game/frontend/BH_MultiplayerParty.h"
#include "game/frontend/BH_MultiplayerTuning.h"

namespace {

// Counts calls of UpdateSearch, not strictly frames: the search starts on the second call after
// JoinInitCommand. The page's update and the front end's update both make such calls.
constexpr int32_t kSearchCountdownFrames = 2;
// Indexed by map - 1 in BH_Multiplayer_GetLevelPath.
constexpr const char* kLevelPaths[kBHMultiplayerMaps] = {"Envs\\M01_A1.pc", "Envs\\M03_A1.pc",
                                                         "Envs\\M03_A2.pc", "Envs\\M05_A1.pc",
                                                         "Envs\\M06_A1.pc", "Envs\\M08_A1.pc"};
// ReportState indexes this with the session state and no range test, so the names must follow the
// order of the states and cover them.
constexpr const char* kStateNames[] = {"None",       "Creating",   "PreGame",      "Connect",
                                       "AwaitAccept", "PlatformJoin", "Migrate",   "Migrate",
                                       "Migrate",    "Countdown",  "RankedStart", "SessionConnect",
                                       "Started",    "InMatch",    "Ending",       "Terminating"};

// The console variables are registered with the addresses of these fields, so the one instance has
// to live as long as they do.
struct Menus {
  bool hosting = false;
  bool joining = false;
  bool searching = false;
  // Set by JoinCommand while a search is still due or running; UpdateSearch then joins as soon as
  // the list is filled. JoinInitCommand clears it.
  bool joinWhenSearchEnds = false;
  // Keeps HandOver to one run per lobby. Creating or joining a lobby clears it, and so does having
  // none.
  bool handedOver = false;
  int32_t searchCountdown = 0;
  // How many entries of serverResults are valid, at most kBHServerListSize.
  int32_t serverCount = 0;
  // A position in the sorted list, not a search result's index; -1 means no choice.
  int32_t serverIndex = -1;
  // The host screen's choices, in the order of kChoices.
  int32_t hostTimeIndex = 1;
  int32_t hostScoreIndex = 0;
  int32_t hostPlayers = 8;
  int32_t hostFriendlyFire = 1;  // 1 off, 2 on
  int32_t hostPrivateSlots = 0;
  int32_t hostGameType = 1;
  // Map 0 lets HostCommand pick one at random.
  int32_t hostMap = 1;
  // The join screen's filters (0: any).
  int32_t joinFriendlyFire = 0;  // 1 off, 2 on
  int32_t joinPlayers = 8;       // at most
  int32_t joinGameType = 0;
  int32_t joinMap = 0;
  int32_t gameType = 0;     // the game type being set up (0 any)
  int32_t selectedMap = 0;  // its map (0 any)
  bool shown = false;       // the multiplayer menus are on screen
  // Set when the lobby ends without an error, when the player leaves it, or when the wait on the
  // automatch page runs out. LeaveLobbyCommand prints it.
  bool leftLobby = false;
  // While this is set, errorCode keeps the first error and later ones don't replace it;
  // ErrorDialogEndCommand releases it.
  bool errorPending = false;
  int32_t errorCode = 0;
  int32_t previousMap = 0;  // the map of the last multiplayer game
  bool automatchStarted = false;
  float leaveLobbySeconds = 0.0f;  // how long a party left under the automatch page
  // No session state printed yet; ReportState compares with it so that only changes are logged.
  int32_t reportedState = -1;
  // Maps a list position to the index of a search result. Sorting moves these indices and leaves
  // the results where they are.
  int32_t serverResults[kBHServerListSize] = {};
};

Menus g_menus;

// What else a choice's Set changes: nothing, or the game type or map being set up.
enum ChoiceAlso : int32_t { kAlsoNothing, kAlsoGameType, kAlsoMap };

// A host or join choice: its variable, the commands that set it and start editing it (the
// cursor on the page's button "<prefix><value>"), and the range of the value.
struct Choice {
  const char16_t* var;
  const char16_t* set;
  const char16_t* help;
  const char16_t* edit;
  const char16_t* editHelp;
  const char* prefix;
  // A pointer to member lets the constant table name a field; the commands apply it to g_menus.
  int32_t Menus::*value;
  int32_t min;
  int32_t max;
  ChoiceAlso also;
};
constexpr Choice kChoices[] = {
    {u"BH.Multiplayer.Host.VAR.TimeLimitIndex", u"BH.Multiplayer.Host.TimeLimit.Set",
     u"Set the host multiplayer time limit.", u"BH.Multiplayer.Host.TimeLimit.Edit",
     u"Start editing the host multiplayer, time limit.", "Buttons\\Button_", &Menus::hostTimeIndex, 0, 63,
     kAlsoNothing},
    {u"BH.Multiplayer.Host.VAR.KillLimitIndex", u"BH.Multiplayer.Host.KillLimit.Set",
     u"Set the host multiplayer score limit.", u"BH.Multiplayer.Host.KillLimit.Edit",
     u"Start editing the host multiplayer, score limit.", "Buttons\\Button_", &Menus::hostScoreIndex, 0, 63,
     kAlsoNothing},
    {u"BH.Multiplayer.Host.VAR.NumberOfPlayers", u"BH.Multiplayer.Host.NumberOfPlayers.Set",
     u"Set the host multiplayer number of players.", u"BH.Multiplayer.Host.NumberOfPlayers.Edit",
     u"Start editing the host multiplayer, number of players.", "Buttons\\Button_", &Menus::hostPlayers, 2, 8,
     kAlsoNothing},
    {u"BH.Multiplayer.Host.VAR.FriendlyFire", u"BH.Multiplayer.Host.FriendlyFire.Set",
     u"Set the host multiplayer friendly fire.", u"BH.Multiplayer.Host.FriendlyFire.Edit",
     u"Start editing the host multiplayer, friendly fire.", "Button_", &Menus::hostFriendlyFire, 1, 2,
     kAlsoNothing},
    {u"BH.Multiplayer.Host.VAR.PrivateSlots", u"BH.Multiplayer.Host.PrivateSlots.Set",
     u"Set the host multiplayer number of private slots.", u"BH.Multiplayer.Host.PrivateSlots.Edit",
     u"Start editing the host multiplayer, number of private slots.", "Buttons\\Button_",
     &Menus::hostPrivateSlots, 0, 8, kAlsoNothing},
    {u"BH.Multiplayer.Host.VAR.GameType", u"BH.Multiplayer.Host.GameType.Set",
     u"Set the host multiplayer game type.", u"BH.Multiplayer.Host.GameType.Edit",
     u"Start editing the host multiplayer game type.", "Button_", &Menus::hostGameType, 1, 2, kAlsoGameType},
    {u"BH.Multiplayer.Host.VAR.SelectedMap", u"BH.Multiplayer.Host.SelectMap.Set",
     u"Set the host multiplayer selected map.", u"BH.Multiplayer.Host.SelectMap.Edit",
     u"Start editing the host multiplayer selected map.", "Level_0", &Menus::hostMap, 0, kBHMultiplayerMaps,
     kAlsoMap},
    {u"BH.Multiplayer.Join.VAR.FriendlyFire", u"BH.Multiplayer.Join.FriendlyFire.Set",
     u"Set the join multiplayer friendly fire.", u"BH.Multiplayer.Join.FriendlyFire.Edit",
     u"Start editing the join multiplayer, friendly fire.", "Button_", &Menus::joinFriendlyFire, 0, 2,
     kAlsoNothing},
    {u"BH.Multiplayer.Join.VAR.NumberOfPlayers", u"BH.Multiplayer.Join.NumberOfPlayers.Set",
     u"Set the join multiplayer number of players.", u"BH.Multiplayer.Join.NumberOfPlayers.Edit",
     u"Start editing the join multiplayer, number of players.", "Buttons\\Button_", &Menus::joinPlayers, 2, 8,
     kAlsoNothing},
    {u"BH.Multiplayer.Join.VAR.GameType", u"BH.Multiplayer.Join.GameType.Set",
     u"Set the join multiplayer game type.", u"BH.Multiplayer.Join.GameType.Edit",
     u"Start editing the join multiplayer game type.", "Button_", &Menus::joinGameType, 0, 2, kAlsoGameType},
    {u"BH.Multiplayer.Join.VAR.SelectedMap", u"BH.Multiplayer.Join.SelectMap.Set",
     u"Set the join multiplayer selected map.", u"BH.Multiplayer.Join.SelectMap.Edit",
     u"Start editing the join multiplayer selected map.", "Level_0", &Menus::joinMap, 0, kBHMultiplayerMaps,
     kAlsoMap},
};

// Private slots stay below the number of players.
int32_t PrivateSlotsFor(int32_t players) {
  // With 4 players a choice of 6 slots becomes 3. The inner max keeps the upper bound from falling
  // below 0, which std::clamp requires.
  return std::clamp(g_menus.hostPrivateSlots, 0, std::max(players - 1, 0));
}

// A value out of the choice's range is refused, as its variable refuses it.
template <size_t I>
bool SetChoiceCommand(int32_t value, bool noArgument, bool help) {
  const Choice& choice = kChoices[I];
  if (BH_Console_Help(help, choice.help)) return true;
  if (noArgument || value < choice.min || value > choice.max) return false;
  g_menus.*choice.value = value;
  // Runs after the new value is stored, so it sees a changed number of players. It also corrects
  // the slot choice itself: 8 is within that row's range, but with 8 players it ends as 7.
  g_menus.hostPrivateSlots = PrivateSlotsFor(g_menus.hostPlayers);
  // The page shows the game type and map being set up, so these two choices are copied there as
  // well.
  if (choice.also == kAlsoGameType) g_menus.gameType = value;
  if (choice.also == kAlsoMap) g_menus.selectedMap = value;
  return true;
}

// Editing puts the cursor on the button of the current value (the players' edit first
// lowers the private slots as its Set does).
template <size_t I>
bool EditChoiceCommand(bool help) {
  const Choice& choice = kChoices[I];
  if (BH_Console_Help(help, choice.editHelp)) return true;
  // Has to come before the focus call: when the slots themselves are edited, the cursor then lands
  // on the lowered value.
  g_menus.hostPrivateSlots = PrivateSlotsFor(g_menus.hostPlayers);
  BH_Menu_FocusChoiceButton(static_cast<uint32_t>(g_menus.*choice.value), choice.prefix);
  return true;
}

// Three folds over the rows: first the variables, then the Set commands, then the Edit commands.
template <size_t... I>
void RegisterChoices(std::index_sequence<I...>) {
  (Kovan_Console_RegisterIntVar(kChoices[I].var, &(g_menus.*kChoices[I].value), kChoices[I].min,
                                kChoices[I].max, 0, 0),
   ...);
  (Kovan_Console_RegisterCommandUInt({kChoices[I].set, SetChoiceCommand<I>, 0, 0}), ...);
  (Kovan_Console_RegisterCommandNoArg({kChoices[I].edit, EditChoiceCommand<I>, 0, 0}), ...);
}

// The index counts from 1. The choice allows 0 to 63, and an index outside the table falls back to
// its first entry.
int32_t TimeLimitOf(int32_t index) {
  return index >= 1 && index <= static_cast<int32_t>(std::size(kBHTimeLimitMinutes))
             ? kBHTimeLimitMinutes[index - 1]
             : kBHTimeLimitMinutes[0];
}

// The index counts from 0, so index 0 and an index out of range both give a limit of 0.
int32_t ScoreLimitOf(int32_t index) {
  return index >= 0 && index < kBHScoreLimitIndices ? index * kBHScoreLimitStep : 0;
}

int32_t Word(const uint8_t* settings, int32_t word) { return BH_Multiplayer_SettingsWord(settings, word); }

void Leave() { Kovan_Lobby_Leave(Kovan_Lobby_GetError()); }

// Hosting or joining anew: automatch and the lobby it kept end, and the lobby flags with
// them.
void LeaveForNewChoice() {
  if (Kovan_Automatch_State() != kKovanAutomatchIdle) Kovan_Automatch_Stop(true);
  Leave();
  // Cleared after Leave, because BH_Multiplayer_OnLobbyEvent sets this flag for an ending without
  // an error; that order also covers an event raised during the call.
  g_menus.leftLobby = false;
  BH_Multiplayer_ClearPartyEvents();
}

// 1 leaves the lobby (as the menus' Leave), 0 only clears the flags; no value prints
// whether the lobby was left.
bool LeaveLobbyCommand(int32_t value, bool noArgument, bool help) {
  if (BH_Console_Help(help, u"leave a multiplayer lobby.")) return true;
  if (noArgument) {
    Kovan_Console_PrintfA("%d", g_menus.leftLobby ? 1 : 0);
    return true;
  }
  if (value != 0 && Kovan_Automatch_State() != kKovanAutomatchIdle) Kovan_Automatch_Stop(true);
  if (value != 0) Leave();
  BH_Multiplayer_ClearPartyEvents();
  // Written last for the same reason as in LeaveForNewChoice: value 0 must end with the flag clear
  // whatever came before.
  g_menus.leftLobby = value != 0;
  return true;
}

bool InitCommand(int32_t type, bool noArgument, bool help) {
  if (BH_Console_Help(help, u"multiplayer initialise.")) return true;
  // Without an argument the connection type is 1. The tuning is loaded whether or not a connection
  // can be made.
  if (Kovan_NetLink_CanConnect()) Kovan_NetLink_Connect(noArgument ? 1 : type);
  BH_Multiplayer_LoadTuning();
  return true;
}

void InitAutomatch();

bool MenusStartCommand(bool help) {
  if (help) return true;
  // Only the first start since MenusEndCommand resets the party flags and the automatch mark; a
  // repeated start while the menus are shown leaves them alone.
  if (!g_menus.shown) {
    Kovan_Lobby_SetHostMetrics(nullptr);
    BH_Multiplayer_ClearPartyFlags();
    g_menus.automatchStarted = false;
    g_menus.shown = true;
  }
  if (!Kovan_Online_IsOn()) Kovan_Online_Start();
  Kovan_Lobby_RegisterConsoleCommands();
  InitAutomatch();
  // A start always asks for unranked play, which is why PlayingAgainCommand sets its ranked choice
  // afterwards.
  if (Kovan_Lobby_CanSetRanked()) Kovan_Lobby_SetRanked(false);
  g_menus.hosting = g_menus.joining = false;
  g_menus.serverCount = 0;
  g_menus.serverIndex = -1;
  // The lobby, party and automatch code reach this game through these hooks: lobby endings, the
  // team rule and the two printers.
  Kovan_Party_SetLobbyLeftHook(BH_Multiplayer_OnLobbyEvent);
  Kovan_Lobby_SetTeamCheck(BH_Multiplayer_CanJoinTeam);
  Kovan_Lobby_SetErrorPrinter(BH_Multiplayer_PrintErrorText);
  Kovan_Automatch_SetStatusPrinter(BH_Multiplayer_PrintAutomatchStatus);
  return true;
}

bool HostInitCommand(bool help) {
  if (BH_Console_Help(help, u"Hosting a multiplayer game.")) return true;
  g_menus.hosting = true;
  g_menus.joining = false;
  // The host choices become the setup that the pages show; JoinInitCommand does the same with the
  // join filters.
  g_menus.gameType = g_menus.hostGameType;
  g_menus.selectedMap = g_menus.hostMap;
  LeaveForNewChoice();
  return true;
}

// One step of the global generator, as the game's other random choices take it.
uint32_t RandomBits() { return Kovan_Random_Global().Step() >> 1; }

// The low bit plus one gives 1 or 2.
int32_t RandomGameType() { return static_cast<int32_t>(RandomBits() & 1) + 1; }

bool HostCommand(bool help) {
  if (BH_Console_Help(help, u"Create a multiplayer lobby.")) return true;
  if (!Kovan_Online_IsOn()) MenusStartCommand(false);
  BH_LobbyChoices choices;
  // The map is settled here and not left open, because the settings of the lobby need a definite
  // one.
  choices.map = g_menus.hostMap >= 1 && g_menus.hostMap <= kBHMultiplayerMaps
                    ? g_menus.hostMap
                    : BH_Multiplayer_PickRandomMap();
  // The setup shows the map that was drawn, while hostMap stays 0 so that the next lobby draws
  // again.
  g_menus.selectedMap = choices.map;
  choices.gameType = g_menus.hostGameType == 2 ? 2 : 1;
  choices.players = g_menus.hostPlayers;
  choices.timeLimit = TimeLimitOf(g_menus.hostTimeIndex);
  choices.scoreLimit = ScoreLimitOf(g_menus.hostScoreIndex);
  choices.friendlyFire = g_menus.hostFriendlyFire == 2;
  uint8_t settings[96];
  BH_Multiplayer_WriteSettings(choices, settings);
  Kovan_Lobby_SetHostMetrics(nullptr);
  // Private slots are limited by the player count and then raised by one;
  // BH_Multiplayer_FormatField takes that one off for display. The third argument is 2 teams for a
  // team game and 1 otherwise.
  Kovan_Lobby_Create(static_cast<uint8_t>(choices.players),
                     static_cast<uint8_t>(PrivateSlotsFor(choices.players) + 1),
                     choices.gameType == 2 ? 2 : 1, settings);
  // Lets the update hand over again for the new lobby.
  g_menus.handedOver = false;
  return true;
}

bool JoinInitCommand(bool help) {
  if (BH_Console_Help(help, u"Joining a multiplayer game.")) return true;
  // Must run before the flags below are set, since MenusStartCommand clears both hosting and
  // joining.
  if (!Kovan_Online_IsOn()) MenusStartCommand(false);
  g_menus.joining = true;
  g_menus.hosting = false;
  g_menus.gameType = g_menus.joinGameType;
  g_menus.selectedMap = g_menus.joinMap;
  // The list of an earlier search is dropped at once, so Join can't pick an entry from it while
  // the new search is due.
  g_menus.serverCount = 0;
  g_menus.serverIndex = -1;
  g_menus.joinWhenSearchEnds = false;
  g_menus.searchCountdown = kSearchCountdownFrames;
  LeaveForNewChoice();
  return true;
}

// A result's place in the server list: by game type, then by name.
bool ListedBefore(int32_t a, int32_t b) {
  // Both arguments are indices of search results, the values held in serverResults, not positions
  // in the list.
  const Kovan_LobbySearchResult& first = Kovan_LobbySearch_GetResult(a);
  const Kovan_LobbySearchResult& second = Kovan_LobbySearch_GetResult(b);
  const int32_t firstType = Word(first.settings, kBHLobbyWordGameType);
  const int32_t secondType = Word(second.settings, kBHLobbyWordGameType);
  if (firstType != secondType) return firstType < secondType;
  // Names compare by UTF-16 unit, so "Zoo" sorts before "arena".
  return std::u16string_view(first.description) < std::u16string_view(second.description);
}

void FillServerList() {
  // Results beyond the list's size are cut off before sorting, in the search's order.
  g_menus.serverCount = std::min(Kovan_LobbySearch_Count(), kBHServerListSize);
  for (int32_t i = 0; i < g_menus.serverCount; ++i) g_menus.serverResults[i] = i;
  // Starts from the order 0, 1, 2 and sorts stably, so servers of equal type and name keep the
  // order in which the search gave them.
  std::stable_sort(g_menus.serverResults, g_menus.serverResults + g_menus.serverCount, ListedBefore);
  std::printf("lobby: %d servers found\n", static_cast<int>(g_menus.serverCount));
  std::fflush(stdout);
}

// With no server chosen the first one found is joined.
void JoinSelected() {
  if (g_menus.serverIndex < 0 && g_menus.serverCount > 0) g_menus.serverIndex = 0;
  // The index can be set through a console variable and the list can shrink, so it is checked
  // against the present count; an empty list joins nothing.
  if (g_menus.serverIndex < 0 || g_menus.serverIndex >= g_menus.serverCount) return;
  // Translates the list position into the search's own index, which differs once the list is
  // sorted.
  Kovan_Lobby_JoinSearchResult(g_menus.serverResults[g_menus.serverIndex]);
  g_menus.handedOver = false;
}

// The version lobbies are made and searched with: the override's, unless it is 0 (the
// game's) or -1 (any version: searches then leave the version out).
int32_t Version() {
  const int32_t override = BH_Multiplayer_VersionOverride();
  // The mask keeps an override out of the flag bits above the version: 0x12345 is used as 0x2345.
  // With -1 lobbies are still created with the game's own version.
  return override != 0 && override != -1 ? (override & 0xFFFF) : Kovan_Net_NetworkVersion();
}

bool AnyVersion() { return BH_Multiplayer_VersionOverride() == -1; }

// The version word a lobby of this game carries, ranked or not.
int32_t VersionWord(bool ranked, bool automatch) {
  // Version 5 as a ranked automatch lobby gives 0x1010005, as a ranked custom one 0x10005.
  // BH_Multiplayer_GetLobbyKind and the server name query take the word apart again.
  return (automatch ? 0x1000000 : 0) | (ranked ? 0x10000 : 0) | Version();
}

void UpdateSearch() {
  // The countdown moves only while no search runs, and the step from 1 to 0 starts one, so a
  // finished countdown doesn't start a second.
  if (!g_menus.searching && g_menus.searchCountdown > 0 && --g_menus.searchCountdown == 0) {
    Kovan_LobbySearchFilter filters[kKovanLobbySearchFilters];
    // BH_Multiplayer_BuildJoinFilters fills the array while the arguments are evaluated, so the
    // search gets the filled array and its count.
    Kovan_LobbySearch_Start(filters, BH_Multiplayer_BuildJoinFilters(filters));
    g_menus.searching = true;
  }
  // Results are taken only when the search is complete and no lobby session is under way; until
  // then each call returns here and tries again.
  if (!g_menus.searching || Kovan_LobbySession_State() != kKovanLobbyStateNone ||
      Kovan_LobbySearch_State() != kKovanSearchComplete)
    return;
  FillServerList();
  // Cleared before joining, so JoinCommand treats the search as over from here on.
  g_menus.searching = false;
  if (g_menus.joinWhenSearchEnds) JoinSelected();
}

bool JoinUpdateCommand(bool help) {
  if (!help) UpdateSearch();
  return true;
}

bool JoinCommand(bool help) {
  if (BH_Console_Help(help, u"Joining a multiplayer game.")) return true;
  // A Join pressed before the results are in is remembered and carried out by UpdateSearch.
  if (g_menus.searching || g_menus.searchCountdown > 0)
    g_menus.joinWhenSearchEnds = true;
  else
    JoinSelected();
  Kovan_Lobby_SetHostMetrics(nullptr);
  return true;
}

// Automatch's lobbies carry the automatch bit in their version word, so a search finds
// only them.
void StartAutomatchSearch(int32_t) {
  // The middle 0 is the comparison for equality, the same value BH_Multiplayer_BuildJoinFilters
  // calls kEqual.
  const Kovan_LobbySearchFilter version = {kBHLobbyWordVersion, 0, VersionWord(Kovan_Lobby_IsRanked(), true)};
  // With an override of -1 the count is 0 and the filter isn't applied.
  Kovan_LobbySearch_Start(&version, AnyVersion() ? 0 : 1);
}

bool CreateAutomatchLobby() {
  BH_LobbyChoices choices;
  choices.automatch = true;
  choices.map = BH_Multiplayer_PickRandomMap();
  // Keeps the game type being set up when it is 1 or 2; 0, meaning no preference, is decided at
  // random.
  choices.gameType = g_menus.gameType == 1 || g_menus.gameType == 2 ? g_menus.gameType : RandomGameType();
  choices.timeLimit = 10;
  // The score limit depends on the type chosen just above: 750 for a team game, 350 for a
  // deathmatch.
  choices.scoreLimit = choices.gameType == 2 ? 750 : 350;
  choices.ranked = Kovan_Lobby_IsRanked();
  uint8_t settings[96];
  BH_Multiplayer_WriteSettings(choices, settings);
  Kovan_Lobby_SetHostMetrics(nullptr);
  g_menus.handedOver = false;
  return Kovan_Lobby_Create(static_cast<uint8_t>(choices.players), 1, 1, settings);
}

// The matchmaking entries come with automatch's start; a console started anew since then
// gets them again.
void InitAutomatch() {
  Kovan_Automatch_RegisterConsoleCommands();
  if (Kovan_Automatch_IsEnabled()) return;
  // The callbacks are installed before automatch is initialised. They are how it searches, creates
  // a lobby and reads a lobby's skill word.
  Kovan_AutomatchGameLink link;
  link.StartSearch = StartAutomatchSearch;
  link.CreateLobby = CreateAutomatchLobby;
  link.SkillOf = [](const uint8_t* settings) { return Word(settings, kBHLobbyWordSkill); };
  Kovan_Automatch_InstallGameLink(link);
  Kovan_Automatch_Init();
}

// The menus' own way in also starts automatch at once (the automatch page's update would
// start it a frame later).
bool BeginAutomatchCommand(bool help) {
  if (help) return true;
  if (!Kovan_Online_IsOn()) MenusStartCommand(false);
  g_menus.leftLobby = false;
  BH_Multiplayer_ClearPartyEvents();
  Kovan_Automatch_Begin();
  // Keeps AutomatchUpdateCommand from beginning automatch a second time on the next frame.
  g_menus.automatchStarted = true;
  return true;
}

// Once a frame while the automatch page is open: automatch starts for a player on their
// own or leading a party that hosts; the page shows the lobby's map; a party left under
// it gives the lobby ten seconds before it counts as left.
bool AutomatchUpdateCommand(bool help) {
  if (help) return true;
  const BH_PartyFlags& party = BH_Multiplayer_PartyFlags();
  // Both tests are needed: a player who joined someone's party isn't alone, nor is one whose own
  // party has a second member.
  const bool alone = !party.joined && Kovan_Party_GetMemberCount() <= 1;
  if (!g_menus.automatchStarted && !party.justLeft &&
      (alone || (Kovan_Party_IsLeader() && Kovan_Lobby_IsHosting()))) {
    Kovan_Automatch_Begin();
    g_menus.automatchStarted = true;
  }
  // Starts from 0 on each update, so the page shows no particular map until automatch runs and a
  // lobby exists.
  g_menus.selectedMap = 0;
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  if (g_menus.automatchStarted && !party.justLeft && lobby != nullptr) {
    const int32_t map = Word(lobby->settings, kBHLobbyWordMap);
    // A map number out of range is shown as map 1, the map BH_Multiplayer_GetLevelPath also falls
    // back to.
    g_menus.selectedMap = map >= 1 && map <= kBHMultiplayerMaps ? map : 1;
  }
  if (!party.justLeft) {
    // The time only adds up over updates in a row that find justLeft set; one without it starts
    // the count afresh.
    g_menus.leaveLobbySeconds = 0.0f;
    return true;
  }
  // With the mark cleared, automatch can begin again once justLeft is no longer set.
  g_menus.automatchStarted = false;
  g_menus.leaveLobbySeconds += Kovan_Time_GetClock().realFrameTime;
  if (g_menus.leaveLobbySeconds > 10.0f) {
    g_menus.leftLobby = true;
    return true;
  }
  if (Kovan_Automatch_State() != kKovanAutomatchIdle) Kovan_Automatch_Stop(false);
  BH_Multiplayer_ClearPartyEvents();
  return true;
}

// Back to the menus for another game: online services restart, keeping the link and the
// ranked choice.
bool PlayingAgainCommand(bool help) {
  if (help) return true;
  // Read before the shutdown and put back after the start, because MenusStartCommand switches
  // ranked play off.
  const bool ranked = Kovan_Lobby_IsRanked();
  BH_Multiplayer_Shutdown(true);
  MenusStartCommand(false);
  Kovan_Lobby_SetRanked(ranked);
  return true;
}

// While automatch runs: its prompt is answered with hosting, and a lobby it hosted and
// completed starts its match.
void UpdateAutomatch() {
  const int32_t state = Kovan_Automatch_State();
  if (state == kKovanAutomatchIdle) return;
  if (state == kKovanAutomatchPrompt) Kovan_Automatch_AcceptCreate();
  Kovan_Automatch_Update();
  // The state is read again because the update above can change it. The pre-game test stops
  // further start calls once the session has moved on.
  if (Kovan_Automatch_State() == kKovanAutomatchComplete && Kovan_Lobby_IsHosting() &&
      Kovan_LobbySession_State() == kKovanLobbyStatePreGame)
    Kovan_Lobby_StartGame();
}

bool StartGameCommand(bool help) {
  // The command succeeds even when the start is refused; a page asks CanGameBeStarted to find out.
  if (!help && BH_Multiplayer_CanStartGame()) Kovan_Lobby_StartGame();
  return true;
}

bool CanGameBeStartedCommand(bool help) { return BH_Console_Answer(help, BH_Multiplayer_CanStartGame()); }

void StopSearch() {
  // A search that is only counting down isn't touched here; JoinRefreshCommand then overwrites the
  // countdown.
  if (!g_menus.searching) return;
  Kovan_LobbySearch_Stop();
  // The list is emptied with the search, so its indices aren't used against the results of the
  // next one.
  g_menus.serverCount = 0;
  g_menus.searching = false;
  g_menus.searchCountdown = 0;
}

// A new search on the next update (always with the join screen's filters: the value that
// would ask for an unfiltered one has no reader).
bool JoinRefreshCommand(int32_t, bool, bool help) {
  if (help) return true;
  StopSearch();
  // One is the shortest countdown: the next UpdateSearch call brings it to 0 and starts the
  // search.
  g_menus.searchCountdown = 1;
  return true;
}

bool JoinIsSearchingCommand(bool help) {
  // The countdown counts as searching, so a page doesn't show an empty list as the result before
  // the search has begun.
  return BH_Console_Answer(help, g_menus.searching || g_menus.searchCountdown > 0);
}

bool JoiningUpdateCommand(bool help) {
  // Only follows a search that already runs; it never moves the countdown.
  if (!help && g_menus.searching) UpdateSearch();
  return true;
}

bool MenusEndCommand(bool help) {
  if (BH_Console_Help(help, u"Call when we leave the multiplayer menus.")) return true;
  // The next MenusStartCommand then resets the party flags again, and the per-frame update stops
  // refreshing them.
  g_menus.shown = false;
  return true;
}

// The invited lobby's game type and map become the ones being set up.
bool HandleInvitationCommand(bool help) {
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  if (help || lobby == nullptr) return true;
  const int32_t type = Word(lobby->settings, kBHLobbyWordGameType);
  const int32_t map = Word(lobby->settings, kBHLobbyWordMap);
  // The setup must name a real type and map here: anything but type 2 becomes a deathmatch, and a
  // map out of range becomes map 1.
  g_menus.gameType = type == 2 ? 2 : 1;
  g_menus.selectedMap = map >= 1 && map <= kBHMultiplayerMaps ? map : 1;
  return true;
}

bool ErrorDialogStartCommand(bool help) {
  if (help) return true;
  // An error already recorded by BH_Multiplayer_OnLobbyEvent is kept. The lobby's error is read
  // here, before the shutdown below.
  if (!g_menus.errorPending) {
    g_menus.errorCode = Kovan_Lobby_GetError();
    g_menus.errorPending = true;
  }
  // A link that still stands is kept, so closing the dialog doesn't require connecting again.
  BH_Multiplayer_Shutdown(Kovan_NetLink_IsConnected());
  return true;
}

bool ErrorDialogEndCommand(bool help) {
  if (help) return true;
  g_menus.errorPending = false;
  Kovan_Lobby_ClearError();
  return true;
}

bool ShutDownCommand(bool help) {
  if (BH_Console_Help(help, u"Completely shutdown multiplayer.")) return true;
  BH_Multiplayer_Shutdown(false);
  return true;
}

bool GameTypeSetCommand(int32_t value, bool noArgument, bool help) {
  if (BH_Console_Help(help, u"Set the multiplayer game type.")) return true;
  if (noArgument || value < 0 || value > 2) return false;
  // Changes only the setup, not the host or join choice. CreateAutomatchLobby takes its game type
  // from here.
  g_menus.gameType = value;
  return true;
}

// Teams 0 and 1 of the lobby, and the local member's.
struct TeamCounts {
  int32_t members[2] = {};
  // Stays -1 without a lobby or when the local member is on neither team.
  int32_t local = -1;
};

TeamCounts CountTeams() {
  TeamCounts counts;
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  for (int32_t i = 0; lobby != nullptr && i < lobby->MemberCount(); ++i) {
    const Kovan_LobbyMember* member = lobby->Member(i);
    // Must come before the counting, because the team number indexes an array of two.
    if (member->team > 1) continue;
    ++counts.members[member->team];
    if (member->Has(kKovanLobbyMemberLocal)) counts.local = member->team;
  }
  return counts;
}

// A member may cross when the other team has room (under 4) and the move leaves no team
// empty that had the only member facing an empty other team.
bool CanChangeTeam() {
  const TeamCounts counts = CountTeams();
  if (counts.local < 0) return false;
  const int32_t own = counts.members[counts.local];
  const int32_t other = counts.members[1 - counts.local];
  // With 1 own and 0 other the move is allowed, as it only swaps the empty side. With 1 and 2 it
  // is refused, since it would empty the own team; with 3 and 4 it is refused because the other is
  // full.
  return other < 4 && (own > 1 || other == 0);
}

}  // namespace

// The lobby's team check, installed by MenusStartCommand. Without a lobby there is nobody to
// count, and team 0 or 1 is accepted.
bool BH_Multiplayer_CanJoinTeam(uint8_t team) {
  if (team > 1) return false;
  if (Kovan_Lobby_Get() == nullptr) return true;
  const TeamCounts counts = CountTeams();
  const int32_t own = counts.members[team];
  // Applies the limits of CanChangeTeam from the joined team's side: with 2 members here and 1 on
  // the other team the answer is no, with 0 here and 1 there it is yes.
  return own <= 3 && !(own != 0 && counts.members[1 - team] == 1);
}

namespace {

bool CanChangeTeamCommand(bool help) { return BH_Console_Answer(help, CanChangeTeam()); }

bool ChangeTeamCommand(bool help) {
  if (help) return true;
  if (!CanChangeTeam()) return false;
  // CanChangeTeam has already refused a local team of -1, so this gives 0 or 1.
  const int32_t team = 1 - CountTeams().local;
  Kovan_Lobby_SetTeamRequest(static_cast<uint8_t>(team));
  // Characters count from 1, the same team + 1 that ChooseSide uses.
  BH_Game_SetSpawnCharacter(team + 1);
  return true;
}

void ReportState() {
  const int32_t state = Kovan_LobbySession_State();
  if (state == g_menus.reportedState) return;
  g_menus.reportedState = state;
  std::printf("lobby: state %s, error %d\n", kStateNames[state], static_cast<int>(Kovan_Lobby_GetError()));
  std::fflush(stdout);
}

// The voice channel a player speaks on: its team's (1, 2) in a team game, 4 in a
// deathmatch, 0 in the menus.
void SelectVoiceChannel(int32_t channel) {
  // Clears the other bits before setting the chosen one, so of these five channels just one stays
  // selected.
  for (const int32_t bit : {0, 1, 2, 3, 4})
    if (bit != channel) Kovan_Voice_ClearChannelBit(0, bit);
  Kovan_Voice_SetChannelBit(0, channel);
  Kovan_Voice_SetCurrentChannel(0, static_cast<uint8_t>(channel));
}

// A team game gives the local member its team's faction and character (team 0 the first,
// team 1 the second) and its team's voice channel; a deathmatch the first and channel 4.
void ChooseSide(const Kovan_Lobby& lobby) {
  if (Word(lobby.settings, kBHLobbyWordGameType) != 2) {
    BH_Game_SetPlayerFaction(1);
    BH_Game_SetPlayerCharacter(0, 1);
    SelectVoiceChannel(4);
    return;
  }
  const Kovan_LobbyMember* self = lobby.FindLocal();
  // A missing local member, or one on another team number, is treated as team 0.
  const int32_t team = self != nullptr && self->team == 1 ? 1 : 0;
  BH_Game_SetPlayerFaction(team + 1);
  BH_Game_SetPlayerCharacter(team, team + 1);
  // Without a local member the spawn character is 0, while faction and character still take those
  // of team 0.
  BH_Game_SetSpawnCharacter(self != nullptr ? team + 1 : 0);
  SelectVoiceChannel(team + 1);
}

// Needs a lobby: the pointer is used without a test, and BH_Multiplayer_UpdateFrontEnd calls this
// only after its null check.
void HandOver() {
  const Kovan_Lobby& lobby = *Kovan_Lobby_Get();
  ChooseSide(lobby);
  const int32_t map = Word(lobby.settings, kBHLobbyWordMap);
  // Remembered so that BH_Multiplayer_PickRandomMap leaves this map out of its next draw.
  g_menus.previousMap = map >= 1 && map <= kBHMultiplayerMaps ? map : 1;
  BH_Game_SetLevelPath(BH_Multiplayer_GetLevelPath(map));
  BH_Game_SetPlayerCapacity(lobby.size);
  BH_GameSetupRecord& setup = BH_Game_GetSetup();
  setup.m_bNetworked = true;
  setup.m_bServer = Kovan_Lobby_IsHosting();
  // A hosting player has no other address to connect to, so only clients set one; m_bServer has to
  // be filled in first.
  if (!setup.m_bServer) BH_Game_SetServerAddress(Kovan_Lobby_GetHostAddressText());
  BH_FrontEndState& frontEnd = BH_FrontEnd_GetState();
  // Marks the front end as finished without a request to quit.
  frontEnd.m_bFinished = true;
  frontEnd.m_bQuitRequested = false;
  g_menus.handedOver = true;
}

}  // namespace

void BH_Multiplayer_WriteSettings(const BH_LobbyChoices& choices, uint8_t out[96]) {
  // Words that aren't written below stay 0, so no stack contents get into a lobby's settings.
  std::memset(out, 0, 96);
  const auto put = [out](int32_t word, int32_t value) {
    // Words are four bytes, stored little-endian whatever the machine's order; word 3 starts at
    // byte 12.
    Kovan_StoreLittleEndian32(static_cast<uint32_t>(value), out + 4 * word);
  };
  put(kBHLobbyWordMap, choices.map);
  put(kBHLobbyWordGameType, choices.gameType);
  put(kBHLobbyWordVersion, VersionWord(choices.ranked, choices.automatch));
  // Ten minutes and a score of 750 make 0x000A02EE. The masks keep one limit out of the other's
  // bits, at the price of wrapping: 70 minutes would be stored as 6.
  put(kBHLobbyWordLimits, (choices.timeLimit & 0x3F) << 16 | (choices.scoreLimit & 0xFFFF));
  put(kBHLobbyWordFriendlyFire, choices.friendlyFire ? 1 : 0);
  put(kBHLobbyWordPlayers, choices.players);
}

int32_t BH_Multiplayer_BuildJoinFilters(Kovan_LobbySearchFilter out[kKovanLobbySearchFilters]) {
  constexpr uint32_t kEqual = 0, kAtMost = 2;
  int32_t count = 0;
  const auto add = [out, &count](int32_t word, uint32_t comparison, int32_t value) {
    // Up to five filters are added below, so the array must have room for five; there is no bounds
    // test here.
    out[count++] = {static_cast<uint32_t>(word), comparison, value};
  };
  if (g_menus.joinMap != 0) add(kBHLobbyWordMap, kEqual, g_menus.joinMap);
  if (g_menus.joinGameType != 0) add(kBHLobbyWordGameType, kEqual, g_menus.joinGameType);
  // Built without the automatch bit, so with this filter the list matches custom lobbies only,
  // ranked or not as the player is.
  if (!AnyVersion()) add(kBHLobbyWordVersion, kEqual, VersionWord(Kovan_Lobby_IsRanked(), false));
  // Friendly fire is filtered only for team games. The choice is 1 or 2 and the lobby's word 0 or
  // 1, so 2 looks for 1 and 1 looks for 0.
  if (g_menus.joinGameType == 2 && g_menus.joinFriendlyFire != 0)
    add(kBHLobbyWordFriendlyFire, kEqual, g_menus.joinFriendlyFire == 2 ? 1 : 0);
  // Compares the lobby's maximum, not its present members: with 4, a lobby made for 8 is left out
  // even when it is nearly empty.
  if (g_menus.joinPlayers != 0) add(kBHLobbyWordPlayers, kAtMost, g_menus.joinPlayers);
  return count;
}

const Kovan_LobbySearchResult* BH_Multiplayer_GetServer(int32_t entry) {
  if (entry < 0 || entry >= g_menus.serverCount) return nullptr;
  // Points at the search's own result, not a copy, so it shouldn't be kept beyond the query.
  return &Kovan_LobbySearch_GetResult(g_menus.serverResults[entry]);
}

int32_t BH_Multiplayer_GetSelectedServer() { return g_menus.serverIndex; }

int32_t BH_Multiplayer_SettingsWord(const uint8_t* settings, int32_t word) {
  // The word isn't range-checked; 96 bytes hold words 0 to 23.
  return static_cast<int32_t>(Kovan_LoadLittleEndian32(settings + 4 * word));
}

const char* BH_Multiplayer_GetLevelPath(int32_t map) {
  // A map out of range gives the first path, so the result is never null.
  return kLevelPaths[map >= 1 && map <= kBHMultiplayerMaps ? map - 1 : 0];
}

void BH_Multiplayer_OnLobbyEvent(int32_t code) {
  if (Kovan_Automatch_State() != kKovanAutomatchIdle) Kovan_Automatch_Stop(false);
  // Code 0 is an ending without an error: the flag is enough and no error page opens.
  if (code == 0) {
    g_menus.leftLobby = true;
    return;
  }
  if (!g_menus.errorPending) {
    g_menus.errorCode = code;
    g_menus.errorPending = true;
  }
  const uint32_t page = BH_FrontEnd_ScreenHash("FE_ART_Multiplayer_ErrorLobby");
  // The focus moves only if the page did open; before the menu manager is initialised, the error
  // just stays recorded.
  if (Kovan_GUIMenu_IsInitialised() && Kovan_GUIMenu_OpenPage(page, 0, true, false))
    Kovan_GUIMenu_SetFocusedPage(page, false);
}

int32_t BH_Multiplayer_PickRandomMap() {
  const bool previousListed = g_menus.previousMap >= 1 && g_menus.previousMap <= kBHMultiplayerMaps;
  int32_t candidates = 0;
  for (int32_t map = 1; map <= kBHMultiplayerMaps; ++map)
    candidates += BH_Multiplayer_IsMapEnabled(map) ? 1 : 0;
  // The last map played is left out, but counted off only if enabled, because a disabled one was
  // never counted.
  if (previousListed && BH_Multiplayer_IsMapEnabled(g_menus.previousMap)) --candidates;
  if (candidates <= 0) return 1;
  // k picks a position among the candidates. With six maps enabled and map 3 played last, 1, 2, 4,
  // 5 and 6 remain, and k = 2 picks map 4. A single candidate takes no step of the random
  // generator.
  int32_t k = candidates > 1 ? static_cast<int32_t>(RandomBits() % static_cast<uint32_t>(candidates)) : 0;
  for (int32_t map = 1; map <= kBHMultiplayerMaps; ++map) {
    // Skips exactly the maps left out of the count above, so k reaches 0 before the loop ends. The
    // two rules have to change together.
    if (!BH_Multiplayer_IsMapEnabled(map) || map == g_menus.previousMap) continue;
    if (k-- == 0) return map;
  }
  return 1;
}

// Leaves the recorded error and the shown flag alone, so the error dialog still has its code after
// the shutdown it starts.
void BH_Multiplayer_Shutdown(bool keepLink) {
  g_menus.hosting = g_menus.joining = false;
  g_menus.automatchStarted = false;
  g_menus.serverCount = 0;
  g_menus.serverIndex = -1;
  // Automatch is shut down while the online services it works with still run.
  if (Kovan_Automatch_IsEnabled()) Kovan_Automatch_Shutdown(true);
  Kovan_Online_Stop();
  if (!keepLink && Kovan_NetLink_IsConnected()) Kovan_NetLink_Disconnect();
  // Read after the disconnect, so it reflects the link as it now is. The range test relies on the
  // order of the status values from kicked to no guests.
  const int32_t status = Kovan_NetLink_GetStatus();
  if (status == kKovanNetLinkDropped || (status >= kKovanNetLinkKicked && status <= kKovanNetLinkNoGuests))
    Kovan_NetLink_ResetDropped();
}

bool BH_Multiplayer_CanStartGame() {
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  if (lobby == nullptr || !Kovan_Lobby_IsHosting()) return false;
  // One team can start with whoever is there; with two, teams 0 and 1 both need a member.
  return lobby->teams < 2 || (lobby->TeamSize(0) > 0 && lobby->TeamSize(1) > 0);
}

void BH_Multiplayer_RegisterCommands() {
  // One command stands for the whole set: if it exists, the rest was registered with it.
  if (Kovan_Console_CommandExists(u"BH.Multiplayer.Host")) return;
  Kovan_Console_RegisterCommandInt({u"BH.Multiplayer.Init", InitCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.MenusStart", MenusStartCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.Host.Init", HostInitCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.Host", HostCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.Join.Init", JoinInitCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.Join.Update", JoinUpdateCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.Join", JoinCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.StartGame", StartGameCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.BeginAutomatch", BeginAutomatchCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.CanGameBeStarted", CanGameBeStartedCommand, 0, 0});
  Kovan_Console_RegisterIntVar(u"BH.Multiplayer.VAR.ServerCount", &g_menus.serverCount, 0, kBHServerListSize, 0, 0);
  // Read-only, because the count says how much of serverResults is valid and a value from outside
  // would break that.
  Kovan_Console_SetVarReadOnly(u"BH.Multiplayer.VAR.ServerCount");
  Kovan_Console_RegisterIntVar(u"BH.Multiplayer.VAR.ServerIndex", &g_menus.serverIndex, -1, kBHServerListSize - 1,
                               0, 0);
  RegisterChoices(std::make_index_sequence<std::size(kChoices)>());
  // The Join names are second names for the same two fields, so a change through one shows in the
  // other.
  Kovan_Console_RegisterIntVar(u"BH.Multiplayer.Join.VAR.ServerCount", &g_menus.serverCount, 0,
                               kBHServerListSize, 0, 0);
  Kovan_Console_SetVarReadOnly(u"BH.Multiplayer.Join.VAR.ServerCount");
  Kovan_Console_RegisterIntVar(u"BH.Multiplayer.Join.VAR.ServerIndex", &g_menus.serverIndex, -1,
                               kBHServerListSize - 1, 0, 0);
  Kovan_Console_RegisterBoolVar(u"BH.Multiplayer.Join.VAR.IsSearching", &g_menus.searching, 0, 0);
  Kovan_Console_RegisterBoolVar(u"BH.Multiplayer.VAR.IsJoining", &g_menus.joining, 0, 0);
  Kovan_Console_RegisterBoolVar(u"BH.Multiplayer.VAR.IsHosting", &g_menus.hosting, 0, 0);
  Kovan_Console_RegisterUIntVar(u"BH.Multiplayer.VAR.GameType", &g_menus.gameType, 0, 2, 0, 0);
  Kovan_Console_RegisterUIntVar(u"BH.Multiplayer.VAR.SelectedMap", &g_menus.selectedMap, 0,
                                kBHMultiplayerMaps, 0, 0);
  Kovan_Console_RegisterCommandUInt({u"BH.Multiplayer.GameType.Set", GameTypeSetCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.MenusEnd", MenusEndCommand, 0, 0});
  Kovan_Console_RegisterCommandInt({u"BH.Multiplayer.LeaveLobby", LeaveLobbyCommand, 0, 0});
  Kovan_Console_RegisterCommandUInt({u"BH.Multiplayer.Join.Refresh", JoinRefreshCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.Join.IsSearching", JoinIsSearchingCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.Joining.Update", JoiningUpdateCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.TDM.CanChangeTeam", CanChangeTeamCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.TDM.ChangeTeam", ChangeTeamCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.HandleInvitation", HandleInvitationCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.ErrorDialog.Start", ErrorDialogStartCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.ErrorDialog.End", ErrorDialogEndCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.ShutDown", ShutDownCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.AutomatchUpdate", AutomatchUpdateCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.PlayingAgain", PlayingAgainCommand, 0, 0});
  BH_MultiplayerParty_RegisterCommands();
  BH_MultiplayerInfo_RegisterCommands();
}

// Called once a frame. The order matters: search and automatch run first, as they can create, join
// or start a lobby, and the handover then looks at the lobby they leave behind.
void BH_Multiplayer_UpdateFrontEnd() {
  if (!Kovan_Online_IsOn()) return;
  ReportState();
  if (g_menus.shown) BH_Multiplayer_UpdatePartyFlags();
  // The search goes on whether or not the menu page that asked for it still runs.
  if (g_menus.joining) UpdateSearch();
  UpdateAutomatch();
  // Without a lobby the handover mark is cleared, so the next lobby gets its own.
  if (Kovan_Lobby_Get() == nullptr) {
    g_menus.handedOver = false;
    return;
  }
  if (Kovan_Lobby_IsGameStartReady() && !g_menus.handedOver) HandOver();
  // Until the game is ready the player speaks on the menus' channel; afterwards the channel picked
  // by ChooseSide must not be overwritten.
  if (!Kovan_Lobby_IsGameStartReady()) SelectVoiceChannel(0);
  Kovan_Lobby_SetOptionWord(0);
}
