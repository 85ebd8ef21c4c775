/*
 * Gives the multiplayer menus console commands and read-only variables over the lobby, search,
 * automatch and party services. The queries sit in tables, and each table row becomes a console
 * command that reads the live session when run, prints its answer and returns a success flag. The
 * variables instead point at globals in this namespace, which hold copies and are only as fresh as
 * the last refresh call. Registration tests for a known name first, so a repeated call leaves the
 * existing entries alone. Actions do nothing to the session when asked for help.
 */
#include "engine/net/online/Kovan_LobbyConsole.h"

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/net/online/Kovan_Automatch.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbySearch.h"
#include "engine/net/online/Kovan_LobbySession.h"
#include "engine/net/online/Kovan_OnlineConsole.h"
#include "engine/net/online/Kovan_Party.h"
#include "engine/net/online/Kovan_PartyConsole.h"

namespace {

// Backing storage for the console variables, which are registered by address.
// Kovan_LobbyConsole_Refresh overwrites the values, so writing here does not change the session.
int32_t g_numTeams = 0;
int32_t g_numResults = 0;
int32_t g_errorCode = 0;
bool g_invitePending = false;
bool g_invitedToGame = false;
bool g_joiningInProgress = false;
// Both printers stay null until the game sets them, so each use tests for null first.
void (*g_printError)(int) = nullptr;
void (*g_printAutomatchStatus)() = nullptr;

bool Print(bool value) { return Kovan_Online_PrintBool(value); }

// True when the session's current state number is in the list; an empty list gives false.
bool StateIn(std::initializer_list<int32_t> states) {
  for (const int32_t state : states)
    if (Kovan_LobbySession_State() == state) return true;
  return false;
}

const Kovan_OnlineQuery kQueries[] = {
    {u"Kovan.Lobby.IsStartingGame",
     [] {
       // State 7 is listed here and under IsMigrating, so both queries hold in it: a host change
       // can happen while a game is starting.
       return StateIn({7, 9, 10, 11, 12, 13});
     }},
    {u"Kovan.Lobby.IsEndingGame", [] { return StateIn({14}); }},
    {u"Kovan.Lobby.IsCreating", [] { return StateIn({1}); }},
    {u"Kovan.Lobby.IsJoining",
     [] {
       return StateIn({3, 4, 5});
     }},
    {u"Kovan.Lobby.IsPreGame", [] { return StateIn({2}); }},
    {u"Kovan.Lobby.IsSearchComplete", [] { return Kovan_LobbySearch_State() == kKovanSearchComplete; }},
    {u"Kovan.Lobby.IsMigrating",
     [] {
       return StateIn({6, 7, 8});
     }},
    {u"Kovan.Lobby.IsError", [] { return Kovan_Lobby_GetError() != 0; }},
    {u"Kovan.Lobby.IsTerminating", [] { return StateIn({15}); }},
    {u"Kovan.Lobby.IsNull", [] { return Kovan_Lobby_Get() == nullptr; }},
    {u"Kovan.Lobby.IsHost", [] { return Kovan_Lobby_IsHosting(); }},
    {u"Kovan.Lobby.IsJoiningGameInProgress", [] { return Kovan_LobbySession_Flags().joiningInProgress; }},
};

// On a client, the local player's readiness comes from this machine's own setting, not from the
// member record. On the host, and for other members, the record's ready byte decides.
bool IsReady(const Kovan_LobbyMember& member) {
  const bool localClient = member.Has(kKovanLobbyMemberLocal) && !Kovan_Lobby_IsHosting();
  return localClient ? Kovan_Lobby_IsLocalReady() : member.ready != 0;
}

// Member index queries: an invalid index prints "0" (an empty line for names), false.
struct MemberQuery {
  const char16_t* name;
  bool (*print)(const Kovan_LobbyMember&);
};

bool PrintName(const Kovan_LobbyMember& member) {
  Kovan_Online_PrintName(member.name, kKovanLobbyNameChars);
  return true;
}

// The name query must stay in row 0, because InvalidMember picks the empty line over "0" by row
// number. The same holds for kTeamQueries.
const MemberQuery kMemberQueries[] = {
    {u"Kovan.Lobby.GetPlayerName", PrintName},
    {u"Kovan.Lobby.IsPlayerReady", [](const Kovan_LobbyMember& m) { return Print(IsReady(m)); }},
    {u"Kovan.Lobby.IsPlayerNotReady", [](const Kovan_LobbyMember& m) { return Print(!IsReady(m)); }},
    {u"Kovan.Lobby.IsPlayerAFriend", [](const Kovan_LobbyMember&) { return Print(false); }},
    {u"Kovan.Lobby.IsPlayerBlocked", [](const Kovan_LobbyMember&) { return Print(false); }},
    {u"Kovan.Lobby.IsPlayerMuted",
     [](const Kovan_LobbyMember& m) { return Print(m.Has(kKovanLobbyMemberMuted)); }},
    {u"Kovan.Lobby.IsPlayerTalking", [](const Kovan_LobbyMember&) { return Print(false); }},
    {u"Kovan.Lobby.IsPlayerHost",
     [](const Kovan_LobbyMember& m) {
       // The member was found in the current lobby, so the lobby exists here. The cast is needed
       // because member ids are unsigned while hostMemberId is signed.
       return Print(static_cast<int32_t>(m.memberId) == Kovan_Lobby_Get()->hostMemberId);
     }},
    {u"Kovan.Lobby.IsPlayerMicAttached", [](const Kovan_LobbyMember& m) { return Print(m.microphone != 0); }},
    // The platform's player-list action on the member: there is none here.
    {u"Kovan.Lobby.DoPlayerListAction", [](const Kovan_LobbyMember&) { return true; }},
};

bool InvalidMember(size_t query) {
  if (query == 0)
    Kovan_Console_PrintfA("");
  else
    Print(false);
  return false;
}

// The row number is a template argument, so each table row gets its own function with the plain
// signature the console takes. Help or a missing index fails without printing anything.
template <size_t I>
bool RunMemberQuery(int32_t index, bool noArgument, bool help) {
  if (help || noArgument) return false;
  const Kovan_LobbyMember* member = Kovan_Lobby_GetMember(index);
  // The count is checked as well as the pointer: with three members, indices 0 to 2 are answered
  // and index 3 is invalid.
  if (member == nullptr || index >= Kovan_Lobby_GetMemberCount()) return InvalidMember(I);
  return kMemberQueries[I].print(*member);
}

template <size_t... I>
void RegisterMemberQueries(std::index_sequence<I...>) {
  (Kovan_Console_RegisterCommandUInt({kMemberQueries[I].name, RunMemberQuery<I>, 0, 0}), ...);
}

// Questions about the member at a position in team k's list, named by a base name with
// the team's digit; an invalid position prints "0" (an empty line for the name), false.
struct TeamQuery {
  const char16_t* names[2];
  bool (*print)(const Kovan_LobbyMember&);
};

const TeamQuery kTeamQueries[] = {
    {{u"Kovan.Lobby.GetPlayerNameTeam0", u"Kovan.Lobby.GetPlayerNameTeam1"}, PrintName},
    {{u"Kovan.Lobby.IsPlayerReadyTeam0", u"Kovan.Lobby.IsPlayerReadyTeam1"},
     [](const Kovan_LobbyMember& m) { return Print(IsReady(m)); }},
    {{u"Kovan.Lobby.IsPlayerNotReadyTeam0", u"Kovan.Lobby.IsPlayerNotReadyTeam1"},
     [](const Kovan_LobbyMember& m) { return Print(!IsReady(m)); }},
    {{u"Kovan.Lobby.IsPlayerAFriendTeam0", u"Kovan.Lobby.IsPlayerAFriendTeam1"},
     [](const Kovan_LobbyMember&) { return Print(false); }},
    {{u"Kovan.Lobby.IsPlayerTalkingTeam0", u"Kovan.Lobby.IsPlayerTalkingTeam1"},
     [](const Kovan_LobbyMember&) { return Print(false); }},
    {{u"Kovan.Lobby.IsPlayerMutedTeam0", u"Kovan.Lobby.IsPlayerMutedTeam1"},
     [](const Kovan_LobbyMember& m) { return Print(Kovan_Lobby_IsMemberMuted(m.platformId)); }},
    {{u"Kovan.Lobby.IsMicAttachedTeam0", u"Kovan.Lobby.IsMicAttachedTeam1"},
     [](const Kovan_LobbyMember& m) { return Print(m.microphone != 0); }},
    {{u"Kovan.Lobby.DoPlayerListActionTeam0", u"Kovan.Lobby.DoPlayerListActionTeam1"},
     [](const Kovan_LobbyMember&) { return true; }},
};

// Works as RunMemberQuery does, with the team fixed as a second template argument. The position
// counts within that team's list, not within the lobby's member array.
template <size_t I, int32_t K>
bool RunTeamQuery(int32_t position, bool noArgument, bool help) {
  if (help || noArgument) return false;
  // The team count is tested first: with one team, every Team1 query is invalid whatever the
  // position. With two teams and three players in team 1, position 3 is the first one refused.
  if (Kovan_Lobby_GetTeamCount() <= K || position >= Kovan_Lobby_GetTeamSize(K)) return InvalidMember(I);
  return kTeamQueries[I].print(*Kovan_Lobby_GetTeamMember(K, position));
}

// The lobby keeps no team names: team 0's is empty, any other is no team.
bool PrintTeamName(int32_t team, bool noArgument, bool help) {
  if (help || noArgument) return false;
  Kovan_Console_PrintfA("");
  return team == 0;
}

const char16_t* const kTeamNameCommands[2] = {u"Kovan.Lobby.GetTeamName0", u"Kovan.Lobby.GetTeamName1"};

template <int32_t K, size_t... I>
void RegisterTeamQueries(std::index_sequence<I...>) {
  // The team's first command stands for its whole set, so the set is registered completely or not
  // at all. Each team is tested on its own.
  if (Kovan_Console_CommandExists(kTeamQueries[0].names[K])) return;
  (Kovan_Console_RegisterCommandUInt({kTeamQueries[I].names[K], RunTeamQuery<I, K>, 0, 0}), ...);
  Kovan_Console_RegisterCommandUInt({kTeamNameCommands[K], PrintTeamName, 0, 0});
}

bool ToggleReady(bool help) {
  if (!help) Kovan_Lobby_ToggleReady();
  return true;
}

// A party member leaving its leader's lobby leaves the party too, unless the lobby ended
// with an error.
bool LeaveLobby(bool help) {
  if (help) return true;
  // The party is left before the lobby, while the lobby and its error can still be examined. A
  // party leader keeps the party, and so does a member whose lobby failed.
  if (Kovan_Party_IsOn() && !Kovan_Party_IsLeader() && Kovan_Lobby_Get() != nullptr &&
      Kovan_Lobby_GetError() == 0)
    Kovan_Party_Leave();
  // The current error is passed on as the reason for leaving, whereas LeaveLobbyNotParty passes 0.
  Kovan_Lobby_Leave(Kovan_Lobby_GetError());
  return true;
}

bool LeaveLobbyNotParty(bool help) {
  if (!help) Kovan_Lobby_Leave(0);
  return true;
}

bool TogglePlayerMuted(int32_t index, bool noArgument, bool help) {
  if (help || noArgument) return false;
  Kovan_LobbyMember* member = Kovan_Lobby_GetMember(index);
  if (member == nullptr || index >= Kovan_Lobby_GetMemberCount()) return false;
  // Flips the flag in this machine's member record, the same one Kovan.Lobby.IsPlayerMuted reads.
  // Two calls restore the first state.
  member->Set(kKovanLobbyMemberMuted, !member->Has(kKovanLobbyMemberMuted));
  return true;
}

// Doubles as query and setting: without an argument it prints the current choice as 1 or 0, with
// one it stores the value. AllowJoinInProgress follows the same pattern.
bool UseRankedMatch(bool value, bool noArgument, bool help) {
  if (help) return true;
  if (noArgument)
    Kovan_Console_PrintfA("%d", Kovan_Lobby_IsRanked() ? 1 : 0);
  else
    Kovan_Lobby_SetRanked(value);
  return true;
}

bool AllowJoinInProgress(bool value, bool noArgument, bool help) {
  if (help) return true;
  if (noArgument)
    Kovan_Console_PrintfA("%d", Kovan_Lobby_AllowsJoinInProgress() ? 1 : 0);
  else
    Kovan_Lobby_SetAllowJoinInProgress(value);
  return true;
}

bool PrintErrorCode(bool help) {
  // Without a printer the command prints nothing and still succeeds.
  if (!help && g_printError != nullptr) g_printError(Kovan_Lobby_GetError());
  return true;
}

bool Nothing(bool) { return true; }

bool CancelInvitation(bool help) {
  // Clears the session's flag, not the console's copy, so Kovan.Lobby.InvitePending follows at the
  // next refresh.
  if (!help) Kovan_LobbySession_Flags().invitePending = false;
  return true;
}

// The variable is bound to the caller's storage, which therefore has to outlive the console entry;
// the callers pass namespace globals. Scripts can read it but not set it.
void RegisterReadOnlyUInt(const char16_t* name, int32_t* value) {
  Kovan_Console_RegisterUIntVar(name, value, 0, 2147483647, 0, 0);
  Kovan_Console_SetVarReadOnly(name);
}

void RegisterReadOnlyBool(const char16_t* name, bool* value) {
  Kovan_Console_RegisterBoolVar(name, value, 0, 0);
  Kovan_Console_SetVarReadOnly(name);
}

// Compares automatch's state at the moment of the call, so the three queries built on it need no
// refresh.
bool PrintAutomatchState(int32_t state) { return Print(Kovan_Automatch_State() == state); }

struct MatchmakingEntry {
  const char16_t* name;
  bool (*run)(bool help);
};

// Row 0 also serves as the marker that the table is registered. Help makes the actions and state
// queries succeed without acting or printing, but makes AcceptCreateGame and DeclineCreateGame
// return false, since their result is that of the automatch call itself.
const MatchmakingEntry kMatchmaking[] = {
    {u"Kovan.Matchmaking.BeginAutomatch",
     [](bool help) {
       if (!help) Kovan_Automatch_Begin();
       return true;
     }},
    {u"Kovan.Matchmaking.CancelAutomatch",
     [](bool help) {
       if (!help) Kovan_Automatch_Stop(true);
       return true;
     }},
    {u"Kovan.Matchmaking.ForceAutomatchStart",
     [](bool help) {
       if (!help) Kovan_Automatch_ForceStart();
       return true;
     }},
    {u"Kovan.Matchmaking.PrintAutomatchStatus",
     [](bool help) {
       if (!help && g_printAutomatchStatus != nullptr) g_printAutomatchStatus();
       return true;
     }},
    {u"Kovan.Matchmaking.AutomatchComplete",
     [](bool help) { return help || PrintAutomatchState(kKovanAutomatchComplete); }},
    {u"Kovan.Matchmaking.ErrorOccured",
     [](bool help) { return help || PrintAutomatchState(kKovanAutomatchError); }},
    {u"Kovan.Matchmaking.ShouldPromptToCreate",
     [](bool help) { return help || PrintAutomatchState(kKovanAutomatchPrompt); }},
    {u"Kovan.Matchmaking.AcceptCreateGame",
     [](bool help) { return !help && Kovan_Automatch_AcceptCreate(); }},
    {u"Kovan.Matchmaking.DeclineCreateGame",
     [](bool help) { return !help && Kovan_Automatch_DeclineCreate(); }},
};

}  // namespace

void Kovan_Automatch_RegisterConsoleCommands() {
  // One known name stands for the whole table, because all rows are registered together.
  if (Kovan_Console_CommandExists(kMatchmaking[0].name)) return;
  for (const MatchmakingEntry& entry : kMatchmaking)
    Kovan_Console_RegisterCommandNoArg({entry.name, entry.run, 0, 0});
}

void Kovan_Lobby_RegisterConsoleCommands() {
  // This name comes from kQueries, registered further down, so finding it means an earlier call
  // has already been through here.
  if (Kovan_Console_CommandExists(u"Kovan.Lobby.IsEndingGame")) return;
  // NumTeams has a test of its own, so a variable already registered under that name is kept
  // rather than registered twice.
  if (!Kovan_Console_VarExists(u"Kovan.Lobby.NumTeams"))
    RegisterReadOnlyUInt(u"Kovan.Lobby.NumTeams", &g_numTeams);
  // The two chat queries print nothing and answer through their return value alone. Talking is
  // false even for help, while the microphone query is true only for help.
  Kovan_Console_RegisterCommandNoArg({u"Kovan.Chat.IsLocalPlayerTalking", [](bool) { return false; }, 0, 0});
  Kovan_Console_RegisterCommandNoArg(
      {u"Kovan.Chat.IsLocalMicAttached", [](bool help) { return help; }, 0, 0});
  // The row count is taken from the table, so a new row is registered without touching this call.
  Kovan_Online_RegisterQueries<kQueries>(std::make_index_sequence<std::size(kQueries)>());
  RegisterMemberQueries(std::make_index_sequence<std::size(kMemberQueries)>());
  RegisterTeamQueries<0>(std::make_index_sequence<std::size(kTeamQueries)>());
  RegisterTeamQueries<1>(std::make_index_sequence<std::size(kTeamQueries)>());
  Kovan_Console_RegisterCommandNoArg({u"Kovan.Lobby.ToggleReady", ToggleReady, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"Kovan.Lobby.LeaveLobby", LeaveLobby, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"Kovan.Lobby.LeaveLobbyNotParty", LeaveLobbyNotParty, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"Kovan.Lobby.InviteFriends", Nothing, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"Kovan.Lobby.OpenFriendsList", Nothing, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"Kovan.Lobby.CancelInvitation", CancelInvitation, 0, 0});
  Kovan_Console_RegisterCommandUInt({u"Kovan.Lobby.TogglePlayerMuted", TogglePlayerMuted, 0, 0});
  Kovan_Console_RegisterCommandBool({u"Kovan.Lobby.UseRankedMatch", UseRankedMatch, 0, 0});
  Kovan_Console_RegisterCommandBool({u"Kovan.Lobby.AllowJoinInProgress", AllowJoinInProgress, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"Kovan.Lobby.PrintErrorCode", PrintErrorCode, 0, 0});
  RegisterReadOnlyUInt(u"Kovan.Lobby.NumSearchResults", &g_numResults);
  // Error codes may be negative, so this variable is registered as signed over the full 32-bit
  // range. The minimum is written as a subtraction because 2147483648 does not fit an int before
  // the minus sign is applied.
  Kovan_Console_RegisterIntVar(u"Kovan.Lobby.ErrorCode", &g_errorCode, -2147483647 - 1, 2147483647, 0, 0);
  Kovan_Console_SetVarReadOnly(u"Kovan.Lobby.ErrorCode");
  RegisterReadOnlyBool(u"Kovan.Lobby.InvitePending", &g_invitePending);
  RegisterReadOnlyBool(u"Kovan.Lobby.InvitedToGame", &g_invitedToGame);
  RegisterReadOnlyBool(u"Kovan.Lobby.JoiningGameInProgress", &g_joiningInProgress);
  Kovan_Party_RegisterConsoleCommands();
}

// Copies the session's values into the globals behind the variables. Until the first call they
// read 0 or false, and between calls they can lag behind the queries, which ask the session
// directly.
void Kovan_LobbyConsole_Refresh() {
  g_numTeams = Kovan_LobbySession_Teams();
  g_numResults = Kovan_LobbySearch_Count();
  g_errorCode = Kovan_Lobby_GetError();
  const Kovan_LobbySessionFlags& flags = Kovan_LobbySession_Flags();
  g_invitePending = flags.invitePending;
  g_invitedToGame = flags.invitedToGame;
  g_joiningInProgress = flags.joiningInProgress;
}

// The pointer is kept and called later from the command; passing null turns the text off again.
void Kovan_Lobby_SetErrorPrinter(void (*print)(int errorCode)) { g_printError = print; }

void Kovan_Automatch_SetStatusPrinter(void (*print)()) { g_printAutomatchStatus = print; }
