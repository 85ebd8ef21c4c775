/*
 * Binds the party's state and the actions on its members to console command names, so that what
 * the menus ask becomes a table row with a small function. State queries sit in one table, given
 * to the shared online registrar; commands that take a member index sit in a second table and run
 * through one templated handler that looks the member up first. Nothing is cached here: answers
 * are read from the party when a command runs.
 */
#include "engine/net/online/Kovan_PartyConsole.h"

#include <iterator>
#include <utility>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_OnlineConsole.h"
#include "engine/net/online/Kovan_Party.h"

namespace {

bool Print(bool value) { return Kovan_Online_PrintBool(value); }

// A machine that joined another party holds an empty list until the leader's records come.
bool Joining() {
  return Kovan_Party_State() == kKovanPartyStateJoiningOther ||
         (!Kovan_Party_IsLeader() && Kovan_Party_HasMemberList() && Kovan_Party_GetMemberCount() == 0);
}

const Kovan_OnlineQuery kQueries[] = {
    {u"Kovan.Party.IsPartyLeader", Kovan_Party_AllowsLobby},
    {u"Kovan.Party.IsCreating",
     [] {
       return Kovan_Party_State() == kKovanPartyStateCreating ||
              Kovan_Party_State() == kKovanPartyStateJoiningOwn;
     }},
    {u"Kovan.Party.IsJoining", Joining},
    {u"Kovan.Party.IsMigrating", [] { return Kovan_Party_State() == kKovanPartyStateLeaderChange; }},
};

// Member index entries: an invalid index answers false (a query prints "0" first).
struct MemberEntry {
  const char16_t* name;
  // Called only after the index has found a member, so a row needs no check of its own; the result
  // becomes the command's result.
  bool (*run)(int32_t index, const Kovan_PartyMember& member);
  bool printsOnInvalid;
};

bool HasMicrophone(const Kovan_PartyMember& member) {
  // Nobody talks on this platform, so only the mute and the flag decide.
  return !Kovan_Lobby_IsMemberMuted(member.platformId) && member.Has(kKovanPartyMemberMicrophone);
}

// The deputy row compares addresses, not names or ids, so it relies on the member lookup and the
// deputy lookup handing out pointers into the same storage.
const MemberEntry kMemberEntries[] = {
    {u"Kovan.Party.PrintPlayerName",
     [](int32_t, const Kovan_PartyMember& m) {
       Kovan_Online_PrintName(m.name, kKovanPartyNameChars);
       return true;
     },
     false},
    {u"Kovan.Party.GetPlayerIsLeader",
     [](int32_t, const Kovan_PartyMember& m) { return Print(m.Has(kKovanPartyMemberLeader)); }, true},
    {u"Kovan.Party.GetPlayerIsDeputy",
     [](int32_t, const Kovan_PartyMember& m) { return Print(&m == Kovan_Party_FindDeputy(false)); }, true},
    {u"Kovan.Party.PlayerHasMic", [](int32_t, const Kovan_PartyMember& m) { return Print(HasMicrophone(m)); },
     true},
    {u"Kovan.Party.PlayerIsTalking", [](int32_t, const Kovan_PartyMember&) { return Print(false); }, true},
    {u"Kovan.Party.PlayerIsMuted",
     [](int32_t, const Kovan_PartyMember& m) { return Print(Kovan_Lobby_IsMemberMuted(m.platformId)); },
     true},
    {u"Kovan.Party.RemovePlayer",
     [](int32_t index, const Kovan_PartyMember&) { return Kovan_Party_RemoveMember(index); }, false},
    {u"Kovan.Party.DeputisePlayer",
     [](int32_t index, const Kovan_PartyMember&) { return Kovan_Party_Deputise(index); }, false},
    // The platform's player-list screen: nothing here.
    {u"Kovan.Party.DoPlayerListAction", [](int32_t, const Kovan_PartyMember&) { return true; }, false},
};

// The row number is a template parameter, so each row gets a plain function of its own and knows
// its command without being told.
template <size_t I>
bool RunMemberEntry(int32_t index, bool noArgument, bool help) {
  if (help || noArgument) return false;
  const Kovan_PartyMember* member = Kovan_Party_GetMember(index);
  if (member == nullptr) {
    // With no member at the index, GetPlayerIsLeader prints "0" while RemovePlayer prints nothing;
    // both return false.
    if (kMemberEntries[I].printsOnInvalid) Print(false);
    return false;
  }
  return kMemberEntries[I].run(index, *member);
}

template <size_t... I>
void RegisterMemberEntries(std::index_sequence<I...>) {
  (Kovan_Console_RegisterCommandUInt({kMemberEntries[I].name, RunMemberEntry<I>, 0, 0}), ...);
}

// A help request prints nothing but still returns true, unlike the member entries, which answer it
// with false.
bool PrintCount(bool help) {
  if (!help) Kovan_Console_PrintfA("%u", static_cast<unsigned>(Kovan_Party_GetMemberCount()));
  return true;
}

// Only a member leaves this way; a leader's party stays with it.
bool LeaveParty(bool help) {
  if (help || Kovan_Party_IsLeader() || !Kovan_Party_HasMemberList()) return false;
  Kovan_Party_Leave();
  return true;
}

}  // namespace

void Kovan_Party_RegisterConsoleCommands() {
  Kovan_Console_RegisterCommandNoArg({u"Kovan.Party.GetNumPlayers", PrintCount, 0, 0});
  Kovan_Online_RegisterQueries<kQueries>(std::make_index_sequence<std::size(kQueries)>());
  // The sequence length comes from the table, so a new row is registered without a change here.
  RegisterMemberEntries(std::make_index_sequence<std::size(kMemberEntries)>());
  Kovan_Console_RegisterCommandNoArg({u"Kovan.Party.LeaveParty", LeaveParty, 0, 0});
}
