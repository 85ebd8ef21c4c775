/*
 * Picks a joining player's slot in a single pass over the lobby that finds both the player's own
 * entry and the leading entry of lists 0 and 1. A leader, or a guid the lobby does not hold, gets
 * the default choice and no counter moves. The counters live in this unit and outlast a match
 * unless they are reset.
 */
#include "game/multiplayer/BH_PlayerSlots.h"

#include <array>

#include "game/multiplayer/BH_MatchCore.h"

namespace {

constexpr int32_t kSlotsPerList = 4;
constexpr int32_t kSlotLists = 2;
constexpr int32_t kNoMember = -1;

// The counter of list 1 and the one the other lists share.
std::array<int32_t, 2> g_aiSlotCounters = {1, 1};

int32_t ListOf(const BH_MatchMember& member, bool teamGame, int32_t team) {
  if (teamGame) return member.m_uTeam;
  return team != 1 ? 1 : 0;
}

}  // namespace

// Extra lists beyond the two a team game has are not expected: a member of one counts
// in the shared counter all the same.
BH_SlotChoice BH_PlayerSlots_Choose(uint32_t guid, bool teamGame, int32_t team, int32_t currentSlot) {
  BH_MatchServices& lobby = *BH_Multiplayer_GetServices();
  const int32_t members = lobby.HasLobby() ? lobby.MemberCount() : 0;
  int32_t ownIndex = kNoMember;
  int32_t ownList = 0;
  std::array<int32_t, kSlotLists> first = {kNoMember, kNoMember};
  std::array<uint32_t, kSlotLists> bestWord = {0, 0};
  for (int32_t i = 0; i < members; ++i) {
    const BH_MatchMember member = lobby.Member(i);
    const int32_t list = ListOf(member, teamGame, team);
    // This stands before the range check so that a member whose list is neither 0 nor 1 is still
    // found.
    if (member.m_uGuid == guid) {
      ownIndex = i;
      ownList = list;
    }
    if (list < 0 || list >= kSlotLists) continue;
    if (member.m_uOptionWord > bestWord[static_cast<size_t>(list)]) {
      bestWord[static_cast<size_t>(list)] = member.m_uOptionWord;
      first[static_cast<size_t>(list)] = i;
    }
  }
  BH_SlotChoice choice;
  if (ownIndex == kNoMember) return choice;
  const int32_t listFirst =
      ownList >= 0 && ownList < kSlotLists && first[static_cast<size_t>(ownList)] != kNoMember
          ? first[static_cast<size_t>(ownList)]
          : 0;
  if (ownIndex == listFirst) return choice;
  choice.m_iCounter = ownList == 1 ? 1 : 2;
  int32_t& counter = g_aiSlotCounters[static_cast<size_t>(choice.m_iCounter - 1)];
  const int32_t next = counter;
  // The counter moves on even when the player keeps its current slot. With the counter at 4, next
  // is 4 and the counter wraps to 1.
  counter = counter == kSlotsPerList ? 1 : counter + 1;
  choice.m_bFirstOfList = false;
  choice.m_iSlot = currentSlot != 0 ? currentSlot : next;
  return choice;
}

void BH_PlayerSlots_ResetCounters() { g_aiSlotCounters = {1, 1}; }
