#pragma once
// The host's player records as player entities: each record the host's join steps make
// is a BH_PlayerEntity of the player's guid, so that the player's character, team and
// counters travel to every machine, and the character the host gives it reaches the
// player's client (0x809A). The record view the join steps read and write is kept
// beside each entity. A player's character (at the join and at each respawn) is a squad
// human bound to its team's character set, at the match's spawn point for its team;
// without one at the level's first start point, or on its right clear of every other
// character. Installed
// over the host seam by the game's start-up; Remove puts back the host seam that was
// there.

#include <cstdint>
#include <map>

#include "game/flow/BH_Seams.h"

class BH_PlayerEntityHost : public BH_HostSeam {
 public:
  bool CreatePlayerRecord(uint32_t guid) override;
  BH_ServerPlayerRecord* FindPlayerRecord(uint32_t guid) override;
  void DeletePlayerRecord(uint32_t guid) override;
  void ClearPlayerRecords() override;
  bool CreatePlayerCharacter(uint32_t characterId, int32_t team, uint32_t startPointKey,
                             int32_t slot) override;
  // A character exists while it lives: a dead one is respawned.
  bool CharacterExists(uint32_t characterId) override;

 private:
  std::map<uint32_t, BH_ServerPlayerRecord> m_xRecords;
};

void BH_PlayerRecords_Install();
void BH_PlayerRecords_Remove();
