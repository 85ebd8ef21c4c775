#pragma once
// What a soldier at his post or on his patrol does about a perception level: the line he
// says (null: nothing), whether he engages (else he investigates) and whether he takes the
// local player as his target. The node watch and the patrol link read the same table.

#include <cstdint>

struct BH_AIReaction {
  const char* m_pszSpeech;
  bool m_bEngages;
  bool m_bTargets;
};

// `level` from 0 to kBHPerceptionLevels.
const BH_AIReaction& BH_AIReaction_ForLevel(int32_t level);
