/*
 * Sorts the level's spawn points into three sets once, then answers each request for a place by
 * filtering one set and scoring what is left. A build or a clear rewrites the shared sets; the
 * choices only read them, so a build has to come first or no point is found. BH_Spawn_ForTeam
 * turns the match state and rules into a set and a scoring method, and both methods go through
 * ChosenSet and Candidates. When scoring has nothing to compare, a random candidate is taken.
 */
#include "game/multiplayer/BH_SpawnChoice.h"

#include <array>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/types/Kovan_SpawnPointEntity.h"
#include "game/multiplayer/BH_MatchCore.h"

namespace {

// Compared with squared distances, so 4 stands for 2 m; a character exactly 2 m away still
// occupies the point.
constexpr float kOccupiedSquared = 4.0f;
constexpr float kFarthestStart = 100000000.0f;
// Weighted scores can be negative, so the search has to start far below zero: a point 10 m from
// the others and 30 m from its own team scores 2 * 10 - 30 = -10 and must still be able to win.
constexpr float kWeightedStart = -9999999.0f;
constexpr float kOthersWeight = 2.0f;
// Before play and in its first seconds the players start among their team.
constexpr float kByTeamSeconds = 20.0f;

std::array<std::vector<BH_SpawnPoint>, 3> g_axSpawnSets;

// A key the set lacks counts as false, the same as a tag that is present but off.
bool HoldsTrue(const Kovan_PropertySet& set, const char* key) {
  Kovan_PropertyVariant value;
  return set.Lookup(Kovan_Hash_NameNoCase(key), &value) && value.AsBool();
}

const std::vector<BH_SpawnPoint>& ChosenSet(int32_t team, bool byTeam, int32_t respawnType) {
  // A nonzero respawn type overrides byTeam, so the team sets matter for type 0 alone. Below, any
  // team other than 2 gets team 1's set.
  if (!byTeam || respawnType != 0) return g_axSpawnSets[kBHSpawnAll];
  return g_axSpawnSets[team == 2 ? kBHSpawnTeam2 : kBHSpawnTeam1];
}

float DistanceSquared(const Kovan_Vector3& a, const Kovan_Vector3& b) { return (a - b).LengthSquared(); }

// The points nobody stands on; every point when all are taken.
std::vector<BH_SpawnPoint> Candidates(const std::vector<BH_SpawnPoint>& set,
                                      const std::vector<BH_SpawnCharacter>& characters) {
  std::vector<BH_SpawnPoint> free;
  for (const BH_SpawnPoint& point : set) {
    bool occupied = false;
    // Aliveness is not looked at here, so a dead character in the list blocks its point too,
    // unlike in the scoring.
    for (const BH_SpawnCharacter& c : characters)
      occupied |= DistanceSquared(c.m_xPosition, point.m_xPosition) <= kOccupiedSquared;
    // Head insertion: the last free point is the first candidate.
    if (!occupied) free.insert(free.begin(), point);
  }
  // Copied in reverse to keep the order head insertion gives. The order decides ties, because the
  // scoring keeps the first of equal points: from A, B, C with B taken the candidates are C, A,
  // and C wins a tie.
  if (free.empty()) free.assign(set.rbegin(), set.rend());
  return free;
}

// The list must not be empty, as the remainder would then divide by zero; both callers return
// before this when there are no candidates.
BH_SpawnPoint AnyOf(const std::vector<BH_SpawnPoint>& candidates) {
  return candidates[Kovan_Random_Global().Next() % candidates.size()];
}

// Mean position of the live characters on the team, or of those on any other team when sameTeam is
// false. Nothing is returned when nobody counts, which also avoids dividing by zero.
std::optional<Kovan_Vector3> Centroid(const std::vector<BH_SpawnCharacter>& characters, int32_t team,
                                      bool sameTeam) {
  Kovan_Vector3 sum{0.0f, 0.0f, 0.0f};
  int32_t count = 0;
  for (const BH_SpawnCharacter& c : characters) {
    if (!c.m_bAlive || (c.m_iTeam == team) != sameTeam) continue;
    sum = sum + c.m_xPosition;
    ++count;
  }
  if (count == 0) return std::nullopt;
  return sum * (1.0f / static_cast<float>(count));
}

}  // namespace

void BH_SpawnSets_BuildFrom(const std::vector<BH_TaggedSpawnPoint>& points) {
  BH_SpawnSets_Clear();
  for (const BH_TaggedSpawnPoint& tagged : points) {
    g_axSpawnSets[kBHSpawnAll].push_back(tagged.m_xPoint);
    // The tags of a point without properties stay false, so the first test is what puts it in both
    // team sets. A point tagged for both teams fails both conditions and stays in the set of all.
    if (!tagged.m_bHasProperties || (tagged.m_bSeal && !tagged.m_bCommunist))
      g_axSpawnSets[kBHSpawnTeam1].push_back(tagged.m_xPoint);
    if (!tagged.m_bHasProperties || (tagged.m_bCommunist && !tagged.m_bSeal))
      g_axSpawnSets[kBHSpawnTeam2].push_back(tagged.m_xPoint);
  }
}

void BH_SpawnSets_Build() {
  std::vector<BH_TaggedSpawnPoint> points;
  Kovan_EntityTypeList::Walk walk(Kovan_Entity_GetTables().m_xServerList);
  while (Kovan_Entity* entity = walk.Next()) {
    if (entity->GetType() != kKovanTypeSpawnPoint || entity->IsDeleted()) continue;
    const auto* spawn = dynamic_cast<const Kovan_SpawnPointEntity*>(entity);
    if (spawn == nullptr) continue;
    BH_TaggedSpawnPoint tagged;
    tagged.m_xPoint = {spawn->GetGuid(), spawn->GetPlace().m_xPosition, spawn->GetPlace().m_xOrientation};
    const Kovan_PropertySet* set =
        Kovan_PropertySet_Find(spawn->GetPropertyCategoryHash(), spawn->GetPropertySetHash());
    if (set != nullptr) {
      tagged.m_bHasProperties = true;
      tagged.m_bSeal = HoldsTrue(*set, "SEAL");
      tagged.m_bCommunist = HoldsTrue(*set, "Communist");
    }
    points.push_back(tagged);
  }
  BH_SpawnSets_BuildFrom(points);
}

void BH_SpawnSets_Clear() {
  for (auto& set : g_axSpawnSets) set.clear();
}

const std::vector<BH_SpawnPoint>& BH_SpawnSets_Get(BH_SpawnSetIndex set) { return g_axSpawnSets[set]; }

// Scores each point by its nearest live character, teammates included, and takes the highest. With
// characters 3 m and 10 m away a point scores 9, with 5 m and 6 m it scores 25, so the second
// wins.
std::optional<BH_SpawnPoint> BH_Spawn_FarthestFromOthers(int32_t team, bool byTeam, uint32_t excluded,
                                                         const std::vector<BH_SpawnCharacter>& characters,
                                                         int32_t respawnType) {
  const std::vector<BH_SpawnPoint> candidates = Candidates(ChosenSet(team, byTeam, respawnType), characters);
  if (candidates.empty()) return std::nullopt;
  std::optional<BH_SpawnPoint> chosen;
  float best = 0.0f;
  for (const BH_SpawnPoint& point : candidates) {
    float nearest = kFarthestStart;
    int32_t counted = 0;
    for (const BH_SpawnCharacter& c : characters) {
      if (!c.m_bAlive || c.m_uGuid == excluded) continue;
      nearest = std::min(nearest, DistanceSquared(c.m_xPosition, point.m_xPosition));
      ++counted;
    }
    // With no other live character nothing is counted and the choice falls to a random candidate.
    // The same happens if each candidate has a character exactly on it, since a distance of 0 does
    // not beat the starting best.
    if (counted > 0 && nearest > best) {
      best = nearest;
      chosen = point;
    }
  }
  return chosen.has_value() ? chosen : AnyOf(candidates);
}

std::optional<BH_SpawnPoint> BH_Spawn_TeamWeighted(int32_t team, bool byTeam,
                                                   const std::vector<BH_SpawnCharacter>& characters,
                                                   int32_t respawnType) {
  const std::vector<BH_SpawnPoint> candidates = Candidates(ChosenSet(team, byTeam, respawnType), characters);
  if (candidates.empty()) return std::nullopt;
  const std::optional<Kovan_Vector3> own = Centroid(characters, team, true);
  const std::optional<Kovan_Vector3> others = Centroid(characters, team, false);
  // Both averages are needed for the score, so while either side has no live character the pick is
  // random.
  if (!own.has_value() || !others.has_value()) return AnyOf(candidates);
  std::optional<BH_SpawnPoint> chosen;
  float best = kWeightedStart;
  for (const BH_SpawnPoint& point : candidates) {
    // Distance from the others counts double. A point 30 m from them and 10 m from its own team
    // scores 50 and beats one at 40 m and 35 m, which scores 45.
    const float score =
        kOthersWeight * (point.m_xPosition - *others).Length() - (point.m_xPosition - *own).Length();
    if (score > best) {
      best = score;
      chosen = point;
    }
  }
  return chosen.has_value() ? chosen : AnyOf(candidates);
}

std::optional<BH_SpawnPoint> BH_Spawn_ForTeam(int32_t team,
                                              const std::vector<BH_SpawnCharacter>& characters) {
  const BH_MatchRecord& match = BH_Multiplayer_GetMatch();
  const bool byTeam = !match.m_bMatchInProgress || match.m_eState != kBHMatchInProgress ||
                      BH_Multiplayer_SecondsInState() <= kByTeamSeconds;
  const int32_t type = BH_Multiplayer_Rules().m_iRespawnType;
  std::optional<BH_SpawnPoint> point = type != 0
                                           ? BH_Spawn_FarthestFromOthers(team, byTeam, 999, characters, type)
                                           : BH_Spawn_TeamWeighted(team, byTeam, characters, type);
  // Reached when the set chosen first is empty, for instance when no point serves the team. With
  // byTeam false the team argument has no effect and the set of all is used; the result is still
  // empty if the level has no spawn points.
  if (!point.has_value()) point = BH_Spawn_FarthestFromOthers(1, false, 999, characters, type);
  return point;
}
