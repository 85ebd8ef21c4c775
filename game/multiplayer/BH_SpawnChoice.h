#pragma once
// Where the host puts a player's character in a match: the level's spawn points sorted
// at session start into team 1's (tagged "SEAL"), team 2's (tagged "Communist") and the
// set of all (a point tagged for both teams, or for neither, is in the set of all only;
// one without a property set is in every set). A choice drops the points a character
// stands on (within 2 m) and takes the point farthest from every other live character,
// or, by "Respawn Type" 0, the one nearest the player's team and far from the others;
// every point taken gives every point back as a candidate. Main thread only (host).

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

struct BH_SpawnPoint {
  uint32_t m_uGuid = 0;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation = Kovan_Matrix33::Identity();
};

// A spawn point with its team tags; a point without a property set has none to read.
struct BH_TaggedSpawnPoint {
  BH_SpawnPoint m_xPoint;
  bool m_bHasProperties = false;
  bool m_bSeal = false;
  bool m_bCommunist = false;
};

struct BH_SpawnCharacter {
  uint32_t m_uGuid = 999;
  Kovan_Vector3 m_xPosition;
  int32_t m_iTeam = 0;
  bool m_bAlive = true;
};

enum BH_SpawnSetIndex : int32_t { kBHSpawnTeam1 = 0, kBHSpawnTeam2 = 1, kBHSpawnAll = 2 };

// From the level's spawn points, or from the given ones.
void BH_SpawnSets_Build();
void BH_SpawnSets_BuildFrom(const std::vector<BH_TaggedSpawnPoint>& points);
void BH_SpawnSets_Clear();
const std::vector<BH_SpawnPoint>& BH_SpawnSets_Get(BH_SpawnSetIndex set);

// The choices; no point when the chosen set is empty. `respawnType` is the rule's: the
// team sets are used only by team and with type 0.
std::optional<BH_SpawnPoint> BH_Spawn_FarthestFromOthers(int32_t team, bool byTeam, uint32_t excluded,
                                                         const std::vector<BH_SpawnCharacter>& characters,
                                                         int32_t respawnType);
std::optional<BH_SpawnPoint> BH_Spawn_TeamWeighted(int32_t team, bool byTeam,
                                                   const std::vector<BH_SpawnCharacter>& characters,
                                                   int32_t respawnType);
// The host's choice for a new character of the team by the rules in force, with the
// farthest choice over every point as its fallback.
std::optional<BH_SpawnPoint> BH_Spawn_ForTeam(int32_t team, const std::vector<BH_SpawnCharacter>& characters);
