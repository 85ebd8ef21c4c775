#pragma once
// The game's player records by guid, as this machine knows them. In a single-player game
// the record of the local player (or of the character it controls) keeps where that
// character was killed, so that the game flow knows where its player fell. A new network
// session starts without any. Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

struct BH_PlayerRecord {
  uint32_t m_uGuid = 999;
  Kovan_Vector3 m_xPosition;
};

// The guid's record, made when there is none yet.
BH_PlayerRecord& BH_PlayerRecordMap_Take(uint32_t guid);
// Null when the guid has no record.
const BH_PlayerRecord* BH_PlayerRecordMap_Find(uint32_t guid);
void BH_PlayerRecordMap_Clear();
