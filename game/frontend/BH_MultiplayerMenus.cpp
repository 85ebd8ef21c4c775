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
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetLinkState.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/online/Kovan_Automatch.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbyConsole.h"
#include "engine/net/online/Kovan_LobbySearch.h"
#include "engine/net/online/Kovan_LobbySession.h"
#include "engine/net/online/Kovan_Party.h"
#include "game/flow/BH_GameSetup.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/frontend/BH_FrontEndState.h"
#include "game/frontend/BH_MultiplayerInfo.h"
#include "game/frontend/BH_MultiplayerTuning.h"

namespace {

constexpr int32_t kSearchCountdownFrames = 2;
constexpr const char* kLevelPaths[kBHMultiplayerMaps] = {"Envs\\M01_A1.pc", "Envs\\M03_A1.pc",
                                                         "Envs\\M03_A2.pc", "Envs\\M05_A1.pc",
                                                         "Envs\\M06_A1.pc", "Envs\\M08_A1.pc"};
// Minutes by time limit index 1..9, and score limits by index 0..20 (100 apart).
constexpr int32_t kTimeLimits[] = {5, 10, 15, 20, 25, 30, 40, 50, 60};
constexpr int32_t kScoreLimitStep = 100;
constexpr int32_t kScoreLimitIndices = 21;
constexpr const char* kStateNames[] = {"None",       "Creating",   "PreGame",      "Connect",
                                       "AwaitAccept", "PlatformJoin", "Migrate",   "Migrate",
                                       "Migrate",    "Countdown",  "RankedStart", "SessionConnect",
                                       "Started",    "InMatch",    "Ending",       "Terminating"};

struct Menus {
  bool hosting = false;
  bool joining = false;
  bool searching = false;
  bool joinWhenSearchEnds = false;
  bool handedOver = false;
  int32_t searchCountdown = 0;
  int32_t serverCount = 0;
  int32_t serverIndex = -1;
  // The host screen's choices, in the order of kChoices.
  int32_t hostTimeIndex = 1;
  int32_t hostScoreIndex = 0;
  int32_t hostPlayers = 8;
  int32_t hostFriendlyFire = 1;  // 1 off, 2 on
  int32_t hostPrivateSlots = 0;
  int32_t hostGameType = 1;
  int32_t hostMap = 1;
  // The join screen's filters (0: any).
  int32_t joinFriendlyFire = 0;  // 1 off, 2 on
  int32_t joinPlayers = 8;       // at most
  int32_t joinGameType = 0;
  int32_t joinMap = 0;
  int32_t partyListIndex = -1;  // the party list's selected row
  int32_t reportedState = -1;
  int32_t serverResults[kBHServerListSize] = {};
};

Menus g_menus;

// A host or join choice: its variable, the command that sets it, and the range of both.
struct Choice {
  const char16_t* var;
  const char16_t* set;
  const char16_t* help;
  int32_t Menus::*value;
  int32_t min;
  int32_t max;
};
constexpr Choice kChoices[] = {
    {u"BH.Multiplayer.Host.VAR.TimeLimitIndex", u"BH.Multiplayer.Host.TimeLimit.Set",
     u"Set the host multiplayer time limit.", &Menus::hostTimeIndex, 0, 63},
    {u"BH.Multiplayer.Host.VAR.KillLimitIndex", u"BH.Multiplayer.Host.KillLimit.Set",
     u"Set the host multiplayer score limit.", &Menus::hostScoreIndex, 0, 63},
    {u"BH.Multiplayer.Host.VAR.NumberOfPlayers", u"BH.Multiplayer.Host.NumberOfPlayers.Set",
     u"Set the host multiplayer number of players.", &Menus::hostPlayers, 2, 8},
    {u"BH.Multiplayer.Host.VAR.FriendlyFire", u"BH.Multiplayer.Host.FriendlyFire.Set",
     u"Set the host multiplayer friendly fire.", &Menus::hostFriendlyFire, 1, 2},
    {u"BH.Multiplayer.Host.VAR.PrivateSlots", u"BH.Multiplayer.Host.PrivateSlots.Set",
     u"Set the host multiplayer number of private slots.", &Menus::hostPrivateSlots, 0, 8},
    {u"BH.Multiplayer.Host.VAR.GameType", u"BH.Multiplayer.Host.GameType.Set",
     u"Set the host multiplayer game type.", &Menus::hostGameType, 1, 2},
    {u"BH.Multiplayer.Host.VAR.SelectedMap", u"BH.Multiplayer.Host.SelectMap.Set",
     u"Set the host multiplayer selected map.", &Menus::hostMap, 1, kBHMultiplayerMaps},
    {u"BH.Multiplayer.Join.VAR.FriendlyFire", u"BH.Multiplayer.Join.FriendlyFire.Set",
     u"Set the join multiplayer friendly fire.", &Menus::joinFriendlyFire, 0, 2},
    {u"BH.Multiplayer.Join.VAR.NumberOfPlayers", u"BH.Multiplayer.Join.NumberOfPlayers.Set",
     u"Set the join multiplayer number of players.", &Menus::joinPlayers, 2, 8},
    {u"BH.Multiplayer.Join.VAR.GameType", u"BH.Multiplayer.Join.GameType.Set",
     u"Set the join multiplayer game type.", &Menus::joinGameType, 0, 2},
    {u"BH.Multiplayer.Join.VAR.SelectedMap", u"BH.Multiplayer.Join.SelectMap.Set",
     u"Set the join multiplayer selected map.", &Menus::joinMap, 0, kBHMultiplayerMaps},
};

// Private slots stay below the number of players.
int32_t PrivateSlotsFor(int32_t players) {
  return std::clamp(g_menus.hostPrivateSlots, 0, std::max(players - 1, 0));
}

// A value out of the choice's range is refused, as its variable refuses it.
template <size_t I>
bool SetChoiceCommand(int32_t value, bool noArgument, bool help) {
  const Choice& choice = kChoices[I];
  if (BH_Console_Help(help, choice.help)) return true;
  if (noArgument || value < choice.min || value > choice.max) return false;
  g_menus.*choice.value = value;
  g_menus.hostPrivateSlots = PrivateSlotsFor(g_menus.hostPlayers);
  return true;
}

template <size_t... I>
void RegisterChoices(std::index_sequence<I...>) {
  (Kovan_Console_RegisterIntVar(kChoices[I].var, &(g_menus.*kChoices[I].value), kChoices[I].min,
                                kChoices[I].max, 0, 0),
   ...);
  (Kovan_Console_RegisterCommandUInt({kChoices[I].set, SetChoiceCommand<I>, 0, 0}), ...);
}

int32_t TimeLimitOf(int32_t index) {
  return index >= 1 && index <= static_cast<int32_t>(std::size(kTimeLimits)) ? kTimeLimits[index - 1]
                                                                             : kTimeLimits[0];
}

int32_t ScoreLimitOf(int32_t index) {
  return index >= 0 && index < kScoreLimitIndices ? index * kScoreLimitStep : 0;
}

int32_t Word(const uint8_t* settings, int32_t word) {
  return static_cast<int32_t>(Kovan_LoadLittleEndian32(settings + 4 * word));
}

void Leave() { Kovan_Lobby_Leave(Kovan_Lobby_GetError()); }

bool InitCommand(int32_t type, bool noArgument, bool help) {
  if (BH_Console_Help(help, u"multiplayer initialise.")) return true;
  if (Kovan_NetLink_CanConnect()) Kovan_NetLink_Connect(noArgument ? 1 : type);
  BH_Multiplayer_LoadTuning();
  return true;
}

void InitAutomatch();

bool MenusStartCommand(bool help) {
  if (help) return true;
  if (!Kovan_Online_IsOn()) Kovan_Online_Start();
  Kovan_Lobby_RegisterConsoleCommands();
  InitAutomatch();
  if (Kovan_Lobby_CanSetRanked()) Kovan_Lobby_SetRanked(false);
  g_menus.hosting = g_menus.joining = false;
  g_menus.serverCount = 0;
  g_menus.serverIndex = -1;
  return true;
}

bool HostInitCommand(bool help) {
  if (BH_Console_Help(help, u"Hosting a multiplayer game.")) return true;
  g_menus.hosting = true;
  g_menus.joining = false;
  Leave();
  return true;
}

bool HostCommand(bool help) {
  if (BH_Console_Help(help, u"Create a multiplayer lobby.")) return true;
  if (!Kovan_Online_IsOn()) MenusStartCommand(false);
  BH_LobbyChoices choices;
  choices.map = g_menus.hostMap >= 1 && g_menus.hostMap <= kBHMultiplayerMaps ? g_menus.hostMap : 1;
  choices.gameType = g_menus.hostGameType == 2 ? 2 : 1;
  choices.players = g_menus.hostPlayers;
  choices.timeLimit = TimeLimitOf(g_menus.hostTimeIndex);
  choices.scoreLimit = ScoreLimitOf(g_menus.hostScoreIndex);
  choices.friendlyFire = g_menus.hostFriendlyFire == 2;
  uint8_t settings[96];
  BH_Multiplayer_WriteSettings(choices, settings);
  Kovan_Lobby_SetHostMetrics(nullptr);
  Kovan_Lobby_Create(static_cast<uint8_t>(choices.players),
                     static_cast<uint8_t>(PrivateSlotsFor(choices.players) + 1),
                     choices.gameType == 2 ? 2 : 1, settings);
  g_menus.handedOver = false;
  return true;
}

bool JoinInitCommand(bool help) {
  if (BH_Console_Help(help, u"Joining a multiplayer game.")) return true;
  if (!Kovan_Online_IsOn()) MenusStartCommand(false);
  g_menus.joining = true;
  g_menus.hosting = false;
  g_menus.serverCount = 0;
  g_menus.serverIndex = -1;
  g_menus.joinWhenSearchEnds = false;
  g_menus.searchCountdown = kSearchCountdownFrames;
  Leave();
  return true;
}

// A result's place in the server list: by game type, then by name.
bool ListedBefore(int32_t a, int32_t b) {
  const Kovan_LobbySearchResult& first = Kovan_LobbySearch_GetResult(a);
  const Kovan_LobbySearchResult& second = Kovan_LobbySearch_GetResult(b);
  const int32_t firstType = Word(first.settings, kBHLobbyWordGameType);
  const int32_t secondType = Word(second.settings, kBHLobbyWordGameType);
  if (firstType != secondType) return firstType < secondType;
  return std::u16string_view(first.description) < std::u16string_view(second.description);
}

void FillServerList() {
  g_menus.serverCount = std::min(Kovan_LobbySearch_Count(), kBHServerListSize);
  for (int32_t i = 0; i < g_menus.serverCount; ++i) g_menus.serverResults[i] = i;
  std::stable_sort(g_menus.serverResults, g_menus.serverResults + g_menus.serverCount, ListedBefore);
  std::printf("lobby: %d servers found\n", static_cast<int>(g_menus.serverCount));
  std::fflush(stdout);
}

// With no server chosen the first one found is joined.
void JoinSelected() {
  if (g_menus.serverIndex < 0 && g_menus.serverCount > 0) g_menus.serverIndex = 0;
  if (g_menus.serverIndex < 0 || g_menus.serverIndex >= g_menus.serverCount) return;
  Kovan_Lobby_JoinSearchResult(g_menus.serverResults[g_menus.serverIndex]);
  g_menus.handedOver = false;
}

// The version lobbies are made and searched with: the override's, unless it is 0 (the
// game's) or -1 (any version: searches then leave the version out).
int32_t Version() {
  const int32_t override = BH_Multiplayer_VersionOverride();
  return override != 0 && override != -1 ? (override & 0xFFFF) : Kovan_Net_NetworkVersion();
}

bool AnyVersion() { return BH_Multiplayer_VersionOverride() == -1; }

// The version word a lobby of this game carries, ranked or not.
int32_t VersionWord(bool ranked, bool automatch) {
  return (automatch ? 0x1000000 : 0) | (ranked ? 0x10000 : 0) | Version();
}

void UpdateSearch() {
  if (!g_menus.searching && g_menus.searchCountdown > 0 && --g_menus.searchCountdown == 0) {
    Kovan_LobbySearchFilter filters[kKovanLobbySearchFilters];
    Kovan_LobbySearch_Start(filters, BH_Multiplayer_BuildJoinFilters(filters));
    g_menus.searching = true;
  }
  if (!g_menus.searching || Kovan_LobbySession_State() != kKovanLobbyStateNone ||
      Kovan_LobbySearch_State() != kKovanSearchComplete)
    return;
  FillServerList();
  g_menus.searching = false;
  if (g_menus.joinWhenSearchEnds) JoinSelected();
}

bool JoinUpdateCommand(bool help) {
  if (!help) UpdateSearch();
  return true;
}

bool JoinCommand(bool help) {
  if (BH_Console_Help(help, u"Joining a multiplayer game.")) return true;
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
  const Kovan_LobbySearchFilter version = {kBHLobbyWordVersion, 0, VersionWord(Kovan_Lobby_IsRanked(), true)};
  Kovan_LobbySearch_Start(&version, AnyVersion() ? 0 : 1);
}

bool CreateAutomatchLobby() {
  BH_LobbyChoices choices;
  choices.automatch = true;
  choices.ranked = Kovan_Lobby_IsRanked();
  uint8_t settings[96];
  BH_Multiplayer_WriteSettings(choices, settings);
  Kovan_Lobby_SetHostMetrics(nullptr);
  g_menus.handedOver = false;
  return Kovan_Lobby_Create(static_cast<uint8_t>(choices.players), 1, 1, settings);
}

void InitAutomatch() {
  if (Kovan_Automatch_IsEnabled()) return;
  Kovan_AutomatchGameLink link;
  link.StartSearch = StartAutomatchSearch;
  link.CreateLobby = CreateAutomatchLobby;
  link.SkillOf = [](const uint8_t* settings) { return Word(settings, kBHLobbyWordSkill); };
  Kovan_Automatch_InstallGameLink(link);
  Kovan_Automatch_Init();
}

bool BeginAutomatchCommand(bool help) {
  if (help) return true;
  if (!Kovan_Online_IsOn()) MenusStartCommand(false);
  Kovan_Automatch_Begin();
  return true;
}

// While automatch runs: its prompt is answered with hosting, and a lobby it hosted and
// completed starts its match.
void UpdateAutomatch() {
  const int32_t state = Kovan_Automatch_State();
  if (state == kKovanAutomatchIdle) return;
  if (state == kKovanAutomatchPrompt) Kovan_Automatch_AcceptCreate();
  Kovan_Automatch_Update();
  if (Kovan_Automatch_State() == kKovanAutomatchComplete && Kovan_Lobby_IsHosting() &&
      Kovan_LobbySession_State() == kKovanLobbyStatePreGame)
    Kovan_Lobby_StartGame();
}

bool StartGameCommand(bool help) {
  if (!help && BH_Multiplayer_CanStartGame()) Kovan_Lobby_StartGame();
  return true;
}

// In a party of others, or on the way into one.
bool InParty() {
  return Kovan_Party_IsOn() &&
         (Kovan_Party_GetMemberCount() > 1 || Kovan_Party_State() == kKovanPartyStateJoiningOther);
}

bool PrintAnswer(bool help, bool answer) {
  if (!help) Kovan_Console_PrintfA(answer ? "1" : "0");
  return true;
}

bool IsInPartyCommand(bool help) { return PrintAnswer(help, InParty()); }

bool CanLeavePartyCommand(bool help) {
  return PrintAnswer(help,
                     Kovan_Party_IsOn() && !Kovan_Party_IsLeader() && Kovan_Party_GetMemberCount() >= 2);
}

bool CanRemovePartyMemberCommand(bool help) {
  return PrintAnswer(help, Kovan_Party_CanRemoveMember(g_menus.partyListIndex));
}

bool RemovePartyMemberCommand(bool help) {
  if (!help) Kovan_Party_RemoveMember(g_menus.partyListIndex);
  return true;
}

bool CanGameBeStartedCommand(bool help) { return PrintAnswer(help, BH_Multiplayer_CanStartGame()); }

void ReportState() {
  const int32_t state = Kovan_LobbySession_State();
  if (state == g_menus.reportedState) return;
  g_menus.reportedState = state;
  std::printf("lobby: state %s, error %d\n", kStateNames[state], static_cast<int>(Kovan_Lobby_GetError()));
  std::fflush(stdout);
}

void HandOver() {
  const Kovan_Lobby& lobby = *Kovan_Lobby_Get();
  BH_Game_SetLevelPath(BH_Multiplayer_GetLevelPath(Word(lobby.settings, kBHLobbyWordMap)));
  BH_Game_SetPlayerCapacity(lobby.size);
  BH_GameSetupRecord& setup = BH_Game_GetSetup();
  setup.m_bNetworked = true;
  setup.m_bServer = Kovan_Lobby_IsHosting();
  if (!setup.m_bServer) BH_Game_SetServerAddress(Kovan_Lobby_GetHostAddressText());
  BH_FrontEndState& frontEnd = BH_FrontEnd_GetState();
  frontEnd.m_bFinished = true;
  frontEnd.m_bQuitRequested = false;
  g_menus.handedOver = true;
}

}  // namespace

void BH_Multiplayer_WriteSettings(const BH_LobbyChoices& choices, uint8_t out[96]) {
  std::memset(out, 0, 96);
  const auto put = [out](int32_t word, int32_t value) {
    Kovan_StoreLittleEndian32(static_cast<uint32_t>(value), out + 4 * word);
  };
  put(kBHLobbyWordMap, choices.map);
  put(kBHLobbyWordGameType, choices.gameType);
  put(kBHLobbyWordVersion, VersionWord(choices.ranked, choices.automatch));
  put(kBHLobbyWordLimits, (choices.timeLimit & 0x3F) << 16 | (choices.scoreLimit & 0xFFFF));
  put(kBHLobbyWordFriendlyFire, choices.friendlyFire ? 1 : 0);
  put(kBHLobbyWordPlayers, choices.players);
}

int32_t BH_Multiplayer_BuildJoinFilters(Kovan_LobbySearchFilter out[kKovanLobbySearchFilters]) {
  constexpr uint32_t kEqual = 0, kAtMost = 2;
  int32_t count = 0;
  const auto add = [out, &count](int32_t word, uint32_t comparison, int32_t value) {
    out[count++] = {static_cast<uint32_t>(word), comparison, value};
  };
  if (g_menus.joinMap != 0) add(kBHLobbyWordMap, kEqual, g_menus.joinMap);
  if (g_menus.joinGameType != 0) add(kBHLobbyWordGameType, kEqual, g_menus.joinGameType);
  if (!AnyVersion()) add(kBHLobbyWordVersion, kEqual, VersionWord(Kovan_Lobby_IsRanked(), false));
  if (g_menus.joinGameType == 2 && g_menus.joinFriendlyFire != 0)
    add(kBHLobbyWordFriendlyFire, kEqual, g_menus.joinFriendlyFire == 2 ? 1 : 0);
  if (g_menus.joinPlayers != 0) add(kBHLobbyWordPlayers, kAtMost, g_menus.joinPlayers);
  return count;
}

const Kovan_LobbySearchResult* BH_Multiplayer_GetServer(int32_t entry) {
  if (entry < 0 || entry >= g_menus.serverCount) return nullptr;
  return &Kovan_LobbySearch_GetResult(g_menus.serverResults[entry]);
}

int32_t BH_Multiplayer_GetSelectedServer() { return g_menus.serverIndex; }

const char* BH_Multiplayer_GetLevelPath(int32_t map) {
  return kLevelPaths[map >= 1 && map <= kBHMultiplayerMaps ? map - 1 : 0];
}

bool BH_Multiplayer_CanStartGame() {
  const Kovan_Lobby* lobby = Kovan_Lobby_Get();
  if (lobby == nullptr || !Kovan_Lobby_IsHosting()) return false;
  return lobby->teams < 2 || (lobby->TeamSize(0) > 0 && lobby->TeamSize(1) > 0);
}

void BH_Multiplayer_RegisterCommands() {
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
  Kovan_Console_SetVarReadOnly(u"BH.Multiplayer.VAR.ServerCount");
  Kovan_Console_RegisterIntVar(u"BH.Multiplayer.VAR.ServerIndex", &g_menus.serverIndex, -1, kBHServerListSize - 1,
                               0, 0);
  RegisterChoices(std::make_index_sequence<std::size(kChoices)>());
  Kovan_Console_RegisterIntVar(u"BH.Multiplayer.VAR.PartyListIndex", &g_menus.partyListIndex, -1,
                               kKovanPartyCapacity - 1, 0, 0);
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.IsInParty", IsInPartyCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.CanLeaveParty", CanLeavePartyCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg(
      {u"BH.Multiplayer.CanRemovePartyMember", CanRemovePartyMemberCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.RemovePartyMember", RemovePartyMemberCommand, 0, 0});
  BH_MultiplayerInfo_RegisterCommands();
}

void BH_Multiplayer_UpdateFrontEnd() {
  if (!Kovan_Online_IsOn()) return;
  ReportState();
  // The search goes on whether or not the menu page that asked for it still runs.
  if (g_menus.joining) UpdateSearch();
  UpdateAutomatch();
  if (Kovan_Lobby_Get() == nullptr) {
    g_menus.handedOver = false;
    return;
  }
  if (Kovan_Lobby_IsGameStartReady() && !g_menus.handedOver) HandOver();
  Kovan_Lobby_SetOptionWord(0);
}
