/*
 * Answers the menus' party questions from the party's live state and from three flags that
 * remember changes. An update compares the present membership with the stored one, and each edge
 * it finds stays raised until a handler, an opposite change or a clear lowers it. The console
 * queries read the party directly or read these flags, so flag answers are as fresh as the last
 * update.
 */
#include "game/frontend/BH_MultiplayerParty.h"

#include <cstdint>
#include <iterator>
#include <utility>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/net/online/Kovan_Automatch.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/net/online/Kovan_LobbySession.h"
#include "engine/net/online/Kovan_OnlineConsole.h"
#include "engine/net/online/Kovan_Party.h"

namespace {

constexpr int32_t kLargestTeamParty = 4;

BH_PartyFlags g_flags;
int32_t g_partyListIndex = -1;  // the party list's selected row

// In a party of others, or on the way into one.
bool InParty() {
  // The member count alone would miss a join still under way, so the joining state counts as well.
  return Kovan_Party_IsOn() &&
         (Kovan_Party_GetMemberCount() > 1 || Kovan_Party_State() == kKovanPartyStateJoiningOther);
}

// A leader with guests is in a party but not joined to one, which leaves automatch open to them.
bool JoinedToParty() { return InParty() && !Kovan_Party_IsLeader(); }

const Kovan_OnlineQuery kQueries[] = {
    {u"BH.Multiplayer.IsInParty", InParty},
    {u"BH.Multiplayer.CanLeaveParty",
     [] { return Kovan_Party_IsOn() && !Kovan_Party_IsLeader() && Kovan_Party_GetMemberCount() >= 2; }},
    {u"BH.Multiplayer.CanRemovePartyMember", [] { return Kovan_Party_CanRemoveMember(g_partyListIndex); }},
    {u"BH.Multiplayer.HasJoinedParty", [] { return g_flags.joined; }},
    {u"BH.Multiplayer.HasJustJoinedParty", [] { return g_flags.justJoined; }},
    {u"BH.Multiplayer.HasJustLeftParty", [] { return g_flags.justLeft; }},
    {u"BH.Multiplayer.CanAutomatch", [] { return !g_flags.joined; }},
    {u"BH.Multiplayer.CanAutomatchRankedDM",
     [] { return !g_flags.joined && Kovan_Party_GetMemberCount() <= 1; }},
    {u"BH.Multiplayer.CanAutomatchTDM",
     [] { return !g_flags.joined && Kovan_Party_GetMemberCount() <= kLargestTeamParty; }},
};

bool RemovePartyMemberCommand(bool help) {
  if (!help) Kovan_Party_RemoveMember(g_partyListIndex);
  return true;
}

// Joining another party leaves the lobby this machine was in on its own.
bool HandleJustJoinedPartyCommand(bool help) {
  // The flag is lowered at the end, so a second call does nothing until the update sees another
  // join.
  if (help || !g_flags.justJoined) return true;
  if (Kovan_Automatch_State() != kKovanAutomatchIdle) Kovan_Automatch_Stop(false);
  Kovan_Lobby_Leave(0);
  g_flags.justJoined = false;
  return true;
}

}  // namespace

void BH_Multiplayer_UpdatePartyFlags() {
  // Frames of joined false, true, true, false raise justJoined on the second, leave it up on the
  // third, then swap it for justLeft on the fourth.
  const bool joined = JoinedToParty();
  if (joined && !g_flags.joined) {
    g_flags.justJoined = true;
    g_flags.justLeft = false;
  }
  if (!joined) {
    g_flags.justJoined = false;
    if (g_flags.joined) g_flags.justLeft = true;
  }
  // Stored last, because both tests above need the previous frame's value.
  g_flags.joined = joined;
}

const BH_PartyFlags& BH_Multiplayer_PartyFlags() { return g_flags; }

// This forgets the membership too, so a player still in another's party raises justJoined again at
// the next update.
void BH_Multiplayer_ClearPartyFlags() { g_flags = BH_PartyFlags(); }

// The joined flag is kept, so an unchanged membership raises no new event.
void BH_Multiplayer_ClearPartyEvents() { g_flags.justJoined = g_flags.justLeft = false; }

void BH_MultiplayerParty_RegisterCommands() {
  Kovan_Console_RegisterIntVar(u"BH.Multiplayer.VAR.PartyListIndex", &g_partyListIndex, -1,
                               kKovanPartyCapacity - 1, 0, 0);
  Kovan_Online_RegisterQueries<kQueries>(std::make_index_sequence<std::size(kQueries)>());
  Kovan_Console_RegisterCommandNoArg({u"BH.Multiplayer.RemovePartyMember", RemovePartyMemberCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg(
      {u"BH.Multiplayer.HandleJustJoinedParty", HandleJustJoinedPartyCommand, 0, 0});
}
