#pragma once
// The player slot a joining player's character gets (1 to 4) from its place in the
// lobby: the members fall into lists (their teams in a team game, one list otherwise),
// each list's first member is the one with the greatest game option word (the lowest
// lobby index among equals; lobby member 0 when no word is above 0), and every other
// member takes the next value of its list's counter: list 1 has a counter of its own,
// the other lists share one, each cycling 1, 2, 3, 4, 1... over the whole run of the
// program. The first member of a free-for-all game plays on team 1. Main thread only
// (host).

#include <cstdint>

struct BH_SlotChoice {
  int32_t m_iSlot = 0;
  bool m_bFirstOfList = true;
  // The counter that advanced: 1 list 1's, 2 the shared one; 0 for a first member.
  int32_t m_iCounter = 0;
};

// The slot for the player with the guid on `team`; `currentSlot` (0 none) is kept by a
// player that has one. Advances the list's counter for a player that is not first.
BH_SlotChoice BH_PlayerSlots_Choose(uint32_t guid, bool teamGame, int32_t team, int32_t currentSlot);
// Both counters back to 1 (tests).
void BH_PlayerSlots_ResetCounters();
