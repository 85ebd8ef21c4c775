#pragma once
// BH_AIScore: how good a route node is for one AI character to stand on. Each term looks
// at the node from the character's point of view and gives its weight or 0 (a few give
// a graded value); the evaluator adds the terms of a weight row. The rows are read from
// the property database when a game starts (every set derived from the scoring base
// set) and freed when it ends.
//
// The terms see the character through BH_AIScoreCharacter, which the installed world
// fills in (the game's from its actors; tests install their own): a character that is
// not usable (dead, disabled or out of range, or busy) and a node the graph does not
// hold score 0. Every missing piece (character, target, squad, row) gives a term of 0.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"

inline constexpr uint32_t kBHAIScoreCategory = 0x7AD7BD1B;
inline constexpr uint32_t kBHAIScoreBaseSet = 0xD8B40125;
// The two profiles the framework's behaviours ask for.
inline constexpr uint32_t kBHAIScoreRowAttack = 0x616ECE12;
inline constexpr uint32_t kBHAIScoreRowCover = 0x2ADE72E4;
inline constexpr uint32_t kBHAIScoreNone = 999;
inline constexpr int32_t kBHAIScoreRowWords = 23;

// Word 0 is the row's key (its set's name hash); 1..18 the weights; 19..22 floats.
enum BH_AIScoreWord : int32_t {
  kBHScoreDistanceFalloff = 1,
  kBHScoreTargetWithinCover,
  kBHScoreTargetBeyondSight,
  kBHScoreValidTargetBeyondSight,
  kBHScoreTargetInBand,
  kBHScoreInFront,
  kBHScoreNotBehind,
  kBHScoreInFrontAgain,
  kBHScoreOpenNode,
  kBHScoreUnused,
  kBHScoreThreatRamp,
  kBHScoreHeightMatch,
  kBHScoreClearLine,
  kBHScoreNearLeaderFront,
  kBHScoreNearLeaderGoal,
  kBHScoreNoFriendNear,
  kBHScoreCoveredFromThreats,
  kBHScoreZoneFacingPoint,
  kBHScoreRampUpper,
  kBHScoreRampLower,
  kBHScoreClearLineRadius,
  kBHScoreHeightTolerance,
};

struct BH_AIScoreRow {
  uint32_t m_auWords[kBHAIScoreRowWords] = {};
  int32_t Weight(int32_t word) const { return static_cast<int32_t>(m_auWords[word]); }
  float Parameter(int32_t word) const;
};

struct BH_AIScoreQuery {
  uint32_t m_uGuid = kBHAIScoreNone;
  uint16_t m_uNode = 0xFFFF;
  float m_fFalloffRange = 0.0f;
  float m_fBandFar = 0.0f;
};

struct BH_AIScoreCharacter {
  uint32_t m_uGuid = kBHAIScoreNone;
  uint16_t m_uType = 0;        // its entity type: friends near are of the same
  bool m_bUsable = false;      // alive, enabled and in range, not busy
  bool m_bSquadHuman = false;  // a squad soldier (the ramp, height and clear-line terms)
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xForward;  // the third axis of its orientation
  uint32_t m_uTarget = kBHAIScoreNone;
  uint32_t m_uValidTarget = kBHAIScoreNone;
  uint32_t m_uMoveTarget = kBHAIScoreNone;
  // Where its movement controller is taking it, when it has one.
  bool m_bHasMoveDestination = false;
  Kovan_Vector3 m_xMoveDestination;
  std::vector<uint32_t> m_auThreats;
  uint32_t m_uSquadLeader = kBHAIScoreNone;  // none without a squad
  std::vector<uint32_t> m_auSquadMembers;    // empty without a squad
  bool m_bHasRouteTarget = false;
  Kovan_Vector3 m_xRouteTarget;
};

// What the terms ask of the world.
struct BH_AIScoreWorld {
  bool (*m_pfnFindCharacter)(uint32_t guid, BH_AIScoreCharacter* out) = nullptr;
  // The position of any actor.
  bool (*m_pfnFindActorPosition)(uint32_t guid, Kovan_Vector3* out) = nullptr;
  // Every scored kind of character (the humans), in table order.
  std::vector<uint32_t> (*m_pfnAllCharacters)() = nullptr;
  // Whether a usable facing point of the zone holding the node, inside the node, faces
  // the target; the excepting form (excluded not kBHAIScoreNone) passes over that point
  // and over points kept out of the AI's scans.
  bool (*m_pfnZoneFacingAccepts)(uint16_t node, const Kovan_Vector3& target, uint32_t excluded) = nullptr;
};
// Null puts back a world with no characters.
void BH_AIScore_SetWorld(const BH_AIScoreWorld* world);

void BH_AIScore_Init();
// Reads one row per set derived from the base set; the number of rows.
int32_t BH_AIScore_LoadRows();
void BH_AIScore_FreeRows();
int32_t BH_AIScore_GetRowCount();
// The first row of the key; null for none.
const BH_AIScoreRow* BH_AIScore_FindRow(uint32_t key);

int32_t BH_AIScore_Evaluate(const BH_AIScoreQuery& query, uint32_t rowKey);
// Where the character does best by the row among the nodes it can reach within `radius`
// of `centre`, flooding the graph from the node nearest to it (the first of equal
// scores); kKovanRouteNoNode (0xFFFF) for a character off the graph or not known. The
// query's node is the one scored at each step.
uint16_t BH_AIScore_FindBestNode(const BH_AIScoreQuery& query, uint32_t rowKey, const Kovan_Vector3& centre,
                                 float radius);

// The terms.
int32_t BH_AIScore_DistanceFalloff(const BH_AIScoreCharacter& c, uint16_t node, float range, float weight);
int32_t BH_AIScore_InFront(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight);
int32_t BH_AIScore_NotBehind(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight);
int32_t BH_AIScore_TargetWithinCover(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight);
int32_t BH_AIScore_TargetBeyondSight(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight);
int32_t BH_AIScore_ValidTargetBeyondSight(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight);
int32_t BH_AIScore_TargetInBand(const BH_AIScoreCharacter& c, uint16_t node, float near, float far,
                                int32_t weight);
int32_t BH_AIScore_OpenNode(uint16_t node, int32_t weight);
int32_t BH_AIScore_ThreatDistanceRamp(const BH_AIScoreCharacter& c, uint16_t node, float lower, float upper,
                                      int32_t weight);
int32_t BH_AIScore_HeightMatch(const BH_AIScoreCharacter& c, uint16_t node, float tolerance, int32_t weight);
int32_t BH_AIScore_ClearLine(const BH_AIScoreCharacter& c, uint16_t node, float radius, int32_t weight);
int32_t BH_AIScore_NearLeaderFront(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight);
int32_t BH_AIScore_NearLeaderGoal(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight);
int32_t BH_AIScore_CoveredFromThreats(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight);
int32_t BH_AIScore_SquadFacing(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight);
int32_t BH_AIScore_NoFriendNear(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight);
int32_t BH_AIScore_ZoneFacingPoint(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight);
int32_t BH_AIScore_ZoneFacingPointExcept(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight,
                                         uint32_t excluded);

// The character's agent target, movement target and valid target; kBHAIScoreNone when
// it is not usable.
uint32_t BH_AIScore_GetAgentTarget(const BH_AIScoreCharacter& c);
uint32_t BH_AIScore_GetMoveTarget(const BH_AIScoreCharacter& c);
uint32_t BH_AIScore_GetAgentValidTarget(const BH_AIScoreCharacter& c);

// Whether the point lies within the squared radius of the segment a..b (strictly), its
// projection falling on the segment.
bool BH_Math_IsPointNearSegment(const Kovan_Vector3& a, const Kovan_Vector3& b, const Kovan_Vector3& point,
                                float squaredRadius);
