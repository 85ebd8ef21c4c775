/*
 * Scores route nodes for a character as a sum of weighted terms, and searches the graph for the
 * node that does best. LoadRows turns property sets into weight rows in a list at file scope.
 * FindRow hands out pointers into that list, so rows must be loaded before scoring, and a row
 * pointer must not be held across a reload or free. Evaluate fetches the character through the
 * installed world's callbacks and runs the terms whose weight is not 0. FindBestNode repeats this
 * at the nodes its flood scores. With no world installed no character is found, so SetWorld must
 * come first.
 */
#include "game/ai/BH_AIScore.h"

#include <bit>
#include <cmath>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "game/ai/BH_WaypointManager.h"
#include "game/maths/BH_Math.h"
#include "zell/nav/Kovan_RouteGraph.h"
#include "zell/nav/Kovan_RouteSearch.h"
#include "zell/route/Zell_Route.h"
#include "zell/route/Zell_RouteNodeFilter.h"
#include "zell/route/Zell_RouteNodeScoring.h"

namespace {

// About the cosine of 45 degrees: with unit vectors, a dot product at or above it means within 45
// degrees of the axis.
constexpr float kFrontCosine = 0.707f;
constexpr float kBandNear = 10.0f;
constexpr float kOpenNodeRadius = 0.5f;
constexpr float kLevelHeight = 0.1f;
constexpr float kLeaderFrontDistance = 3.0f;
// Compared with squared lengths, so 100 is a reach of 10 units and the 16 below is a reach of 4.
constexpr float kLeaderSquaredReach = 100.0f;
constexpr float kFriendSquaredReach = 16.0f;

// The property keys of the row's words 1..22; the last two have names of their own
// (reading them with the keys of their weights put a weight's bits into a float).
const uint32_t kWordKeys[kBHAIScoreRowWords] = {
    0,          0x14A3054A, 0x789A56F4, 0x8A086013, 0xD65A0E53, 0x9AA72908, 0x246DF081, 0xF70227A5,
    0x00BBA2E0, 0x8188E686, 0xC3989A20, 0x3CC50D3E, 0x232B2700, 0x702CC7F2, 0x746BAFD9, 0x26471F9D,
    0x8F390EFC, 0xBB32E905, 0x034BF01C, 0x04C404F0, 0xC4643DC2, 0,          0};
// Indexed by word minus 19, so in enum order: ramp upper 3, ramp lower 2, clear line radius 3,
// height tolerance 3.
const float kParameterDefaults[] = {3.0f, 2.0f, 3.0f, 3.0f};  // words 19..22

std::vector<BH_AIScoreRow> g_axRows;
BH_AIScoreWorld g_xWorld;

uint32_t KeyOfWord(int32_t word) {
  if (word == kBHScoreClearLineRadius) return Kovan_Hash_NameNoCase("ClearLineRadius");
  if (word == kBHScoreHeightTolerance) return Kovan_Hash_NameNoCase("HeightTolerance");
  return kWordKeys[word];
}

// Words are kept as raw 32-bit patterns, so integer weights and float parameters share one array.
// A weight missing from the set stays 0, which switches its term off, while a missing parameter
// gets its default.
BH_AIScoreRow ReadRow(const Kovan_PropertySet& set) {
  BH_AIScoreRow row;
  row.m_auWords[0] = set.GetSetHash();
  for (int32_t word = 1; word < kBHAIScoreRowWords; ++word) {
    Kovan_PropertyVariant value;
    if (set.Lookup(KeyOfWord(word), &value)) {
      row.m_auWords[word] = value.m_uValue;
    } else if (word >= kBHScoreRampUpper) {
      // Word 20 takes index 1 and stores the bits of 2.0; a plain conversion would store the
      // integer 2, which Parameter would read back as a number close to 0.
      row.m_auWords[word] = std::bit_cast<uint32_t>(kParameterDefaults[word - kBHScoreRampUpper]);
    }
  }
  return row;
}

// The guard's second half: the node the graph holds.
const Kovan_RouteNode* UsableNode(const BH_AIScoreCharacter& c, uint16_t node) {
  return c.m_bUsable ? Kovan_RouteGraph_GetNode(node) : nullptr;
}

bool ActorPosition(uint32_t guid, Kovan_Vector3* out) {
  return guid != kBHAIScoreNone && g_xWorld.m_pfnFindActorPosition != nullptr &&
         g_xWorld.m_pfnFindActorPosition(guid, out);
}

// The offset is normalised but the axis is not, so the result is a cosine when the axis has unit
// length; the averaged axis of SquadFacing can be shorter.
float DotToward(const BH_AIScoreCharacter& c, const Kovan_Vector3& centre, const Kovan_Vector3& axis) {
  Kovan_Vector3 toward = centre - c.m_xPosition;
  toward.Normalise();
  return Kovan_Dot(toward, axis);
}

// Shared by two terms that differ in the target they pass. The range depends on the direction from
// the node. With a sight range of 20 and a target 25 away, 625 is compared with 400 and the weight
// is given; a target exactly at the range gives 0.
int32_t TargetBeyondSight(const BH_AIScoreCharacter& c, uint16_t node, uint32_t target, int32_t weight) {
  const Kovan_RouteNode* n = UsableNode(c, node);
  Kovan_Vector3 t;
  if (n == nullptr || !ActorPosition(target, &t)) return 0;
  const Kovan_Vector3 toward = t - n->m_xPosition;
  const float sight = BH_WaypointManager_GetSightRange(node, toward);
  return toward.LengthSquared() > sight * sight ? weight : 0;
}

bool IsCoveredFrom(uint16_t node, const Kovan_Vector3& centre, const Kovan_Vector3& from) {
  const Kovan_Vector3 toward = from - centre;
  const float cover = BH_WaypointManager_GetCoverRange(node, toward);
  return toward.LengthSquared() > cover * cover;
}

bool FindCharacter(uint32_t guid, BH_AIScoreCharacter* out) {
  return guid != kBHAIScoreNone && g_xWorld.m_pfnFindCharacter != nullptr &&
         g_xWorld.m_pfnFindCharacter(guid, out);
}

// The leader of the character's squad, when it is another character.
bool FindOtherLeader(const BH_AIScoreCharacter& c, BH_AIScoreCharacter* leader) {
  // A leader scoring for itself is turned away first. Without a squad the leader is
  // kBHAIScoreNone, which FindCharacter refuses.
  return c.m_uSquadLeader != c.m_uGuid && FindCharacter(c.m_uSquadLeader, leader);
}

}  // namespace

float BH_AIScoreRow::Parameter(int32_t word) const { return std::bit_cast<float>(m_auWords[word]); }

void BH_AIScore_SetWorld(const BH_AIScoreWorld* world) {
  // The callbacks are copied, so the caller's struct may go away, but the functions it points to
  // must stay callable.
  g_xWorld = world != nullptr ? *world : BH_AIScoreWorld{};
}

void BH_AIScore_Init() {}

int32_t BH_AIScore_LoadRows() {
  // Clearing first keeps a second load from adding the same rows twice; pointers from earlier
  // FindRow calls become invalid here.
  BH_AIScore_FreeRows();
  const int32_t count = Kovan_PropertySet_CountDerived(kBHAIScoreCategory, kBHAIScoreBaseSet, false);
  for (int32_t i = 0; i < count; ++i) {
    const Kovan_PropertySet* set =
        Kovan_PropertySet_GetDerived(kBHAIScoreCategory, kBHAIScoreBaseSet, false, i);
    // A null set is skipped, so the number returned can be lower than the count of derived sets.
    if (set != nullptr) g_axRows.push_back(ReadRow(*set));
  }
  return static_cast<int32_t>(g_axRows.size());
}

void BH_AIScore_FreeRows() { g_axRows.clear(); }

int32_t BH_AIScore_GetRowCount() { return static_cast<int32_t>(g_axRows.size()); }

const BH_AIScoreRow* BH_AIScore_FindRow(uint32_t key) {
  for (const BH_AIScoreRow& row : g_axRows) {
    if (row.m_auWords[0] == key) return &row;
  }
  return nullptr;
}

int32_t BH_AIScore_Evaluate(const BH_AIScoreQuery& query, uint32_t rowKey) {
  BH_AIScoreCharacter c;
  const BH_AIScoreRow* row = BH_AIScore_FindRow(rowKey);
  // An unknown row or character gives 0, which a caller cannot tell from terms that add up to 0.
  if (row == nullptr || !FindCharacter(query.m_uGuid, &c)) return 0;
  const uint16_t n = query.m_uNode;
  const auto weight = [row](int32_t word) { return row->Weight(word); };
  int32_t sum = 0;
  // Each term in the row's order, when its weight is not 0.
  const auto add = [&](int32_t word, auto&& term) {
    // Skipping a weight of 0 spares the term's actor lookups and range queries. A negative weight
    // still runs and turns the term into a penalty.
    if (weight(word) != 0) sum += term(weight(word));
  };
  add(kBHScoreDistanceFalloff, [&](int32_t w) {
    return BH_AIScore_DistanceFalloff(c, n, query.m_fFalloffRange, static_cast<float>(w));
  });
  add(kBHScoreTargetWithinCover, [&](int32_t w) { return BH_AIScore_TargetWithinCover(c, n, w); });
  add(kBHScoreTargetBeyondSight, [&](int32_t w) { return BH_AIScore_TargetBeyondSight(c, n, w); });
  add(kBHScoreValidTargetBeyondSight, [&](int32_t w) { return BH_AIScore_ValidTargetBeyondSight(c, n, w); });
  // The near edge is fixed at 10 and the far edge comes from the query; its default of 0 lies
  // below the near edge, so no target can match until the caller sets it.
  add(kBHScoreTargetInBand,
      [&](int32_t w) { return BH_AIScore_TargetInBand(c, n, kBandNear, query.m_fBandFar, w); });
  add(kBHScoreInFront, [&](int32_t w) { return BH_AIScore_InFront(c, n, w); });
  add(kBHScoreNotBehind, [&](int32_t w) { return BH_AIScore_NotBehind(c, n, w); });
  // The same test as word 6 under a second weight: with weights 5 and 3, a node in front gains 8.
  add(kBHScoreInFrontAgain, [&](int32_t w) { return BH_AIScore_InFront(c, n, w); });
  add(kBHScoreOpenNode, [&](int32_t w) { return BH_AIScore_OpenNode(n, w); });
  // The row holds the upper bound in word 19 and the lower in word 20, but the term takes the
  // lower first.
  add(kBHScoreThreatRamp, [&](int32_t w) {
    return BH_AIScore_ThreatDistanceRamp(c, n, row->Parameter(kBHScoreRampLower),
                                         row->Parameter(kBHScoreRampUpper), w);
  });
  add(kBHScoreHeightMatch,
      [&](int32_t w) { return BH_AIScore_HeightMatch(c, n, row->Parameter(kBHScoreHeightTolerance), w); });
  add(kBHScoreClearLine,
      [&](int32_t w) { return BH_AIScore_ClearLine(c, n, row->Parameter(kBHScoreClearLineRadius), w); });
  add(kBHScoreNearLeaderFront, [&](int32_t w) { return BH_AIScore_NearLeaderFront(c, n, w); });
  add(kBHScoreNearLeaderGoal, [&](int32_t w) { return BH_AIScore_NearLeaderGoal(c, n, w); });
  add(kBHScoreNoFriendNear, [&](int32_t w) { return BH_AIScore_NoFriendNear(c, n, w); });
  add(kBHScoreCoveredFromThreats, [&](int32_t w) { return BH_AIScore_CoveredFromThreats(c, n, w); });
  // The point the character is sent to faces its target anyway; the others must.
  add(kBHScoreZoneFacingPoint, [&](int32_t w) {
    const uint32_t moveTarget = BH_AIScore_GetMoveTarget(c);
    return moveTarget == kBHAIScoreNone ? BH_AIScore_ZoneFacingPoint(c, n, w)
                                        : BH_AIScore_ZoneFacingPointExcept(c, n, w, moveTarget);
  });
  return sum;
}

namespace {

// What scoring needs at a visited node, carried through the search as an untyped pointer. The
// query is a copy, so overwriting its node leaves the caller's query alone.
struct FloodQuery {
  BH_AIScoreQuery m_xQuery;
  uint32_t m_uRow;
};

// The context must point to a FloodQuery. The policy's own scoring parameters are ignored, as the
// weights come from the row.
float ScoreVisited(uint16_t node, const float (&)[kZellNodeScoringParameters], void* context) {
  auto* flood = static_cast<FloodQuery*>(context);
  flood->m_xQuery.m_uNode = node;
  return static_cast<float>(BH_AIScore_Evaluate(flood->m_xQuery, flood->m_uRow));
}

}  // namespace

uint16_t BH_AIScore_FindBestNode(const BH_AIScoreQuery& query, uint32_t rowKey, const Kovan_Vector3& centre,
                                 float radius) {
  BH_AIScoreCharacter c;
  if (!FindCharacter(query.m_uGuid, &c)) return kKovanRouteNoNode;
  const int32_t start = Kovan_RouteGraph_FindNearestNode(c.m_xPosition, kKovanRouteAnyRegion, false, true, true);
  // This must come before the cast to uint16_t, which would turn -1 into 0xFFFF and start the
  // search from there.
  if (start < 0) return kKovanRouteNoNode;
  FloodQuery flood{query, rowKey};
  // The radius goes in squared, and flood must stay alive until Explore returns, as ScoreVisited
  // works on it through the context pointer.
  Zell_RoutePolicy_NodeScoring policy(static_cast<uint16_t>(start), centre, radius * radius, ScoreVisited, &flood);
  Zell_Route_Explore(kKovanRouteFlood, policy);
  return policy.m_uBestNode;
}

// Worth half the weight for each unit of distance left within the range: range 20, distance 6 and
// weight 3 give 14 * 3 * 0.5 = 21. Nothing is clamped, so beyond the range the sign turns: at
// distance 24 the same node gives -6. Fractions are cut toward zero.
int32_t BH_AIScore_DistanceFalloff(const BH_AIScoreCharacter& c, uint16_t node, float range, float weight) {
  const Kovan_RouteNode* n = UsableNode(c, node);
  if (n == nullptr) return 0;
  return static_cast<int32_t>((range - (n->m_xPosition - c.m_xPosition).Length()) * weight * 0.5f);
}

// The angle is taken in three dimensions, so a node steeply above or below the character falls
// outside the cone even when it lies straight ahead on the map.
int32_t BH_AIScore_InFront(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight) {
  const Kovan_RouteNode* n = UsableNode(c, node);
  if (n == nullptr) return 0;
  const float dot = DotToward(c, n->m_xPosition, c.m_xForward);
  return dot >= kFrontCosine && dot <= 1.0f ? weight : 0;
}

// Tests against the reversed forward axis, so what is refused is the 45 degree cone at the
// character's back. A node straight to the side has a dot product of 0 and passes here, though
// InFront refuses it.
int32_t BH_AIScore_NotBehind(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight) {
  const Kovan_RouteNode* n = UsableNode(c, node);
  if (n == nullptr) return 0;
  return DotToward(c, n->m_xPosition, -c.m_xForward) < kFrontCosine ? weight : 0;
}

// The target must be strictly nearer to the node than the cover range in its direction: a range of
// 12 and a target 10 away compare 144 with 100 and give the weight.
int32_t BH_AIScore_TargetWithinCover(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight) {
  const Kovan_RouteNode* n = UsableNode(c, node);
  Kovan_Vector3 t;
  if (n == nullptr || !ActorPosition(c.m_uTarget, &t)) return 0;
  const Kovan_Vector3 toward = t - n->m_xPosition;
  const float cover = BH_WaypointManager_GetCoverRange(node, toward);
  return cover * cover > toward.LengthSquared() ? weight : 0;
}

int32_t BH_AIScore_TargetBeyondSight(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight) {
  return TargetBeyondSight(c, node, c.m_uTarget, weight);
}

int32_t BH_AIScore_ValidTargetBeyondSight(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight) {
  return TargetBeyondSight(c, node, c.m_uValidTarget, weight);
}

// Both edges count as inside. The distance runs from the node to the target, so with near 10 and
// far 30 a squared distance from 100 to 900 scores, wherever the character stands.
int32_t BH_AIScore_TargetInBand(const BH_AIScoreCharacter& c, uint16_t node, float near, float far,
                                int32_t weight) {
  const Kovan_RouteNode* n = UsableNode(c, node);
  Kovan_Vector3 t;
  if (n == nullptr || !ActorPosition(c.m_uTarget, &t)) return 0;
  const float squared = (t - n->m_xPosition).LengthSquared();
  return near * near <= squared && squared <= far * far ? weight : 0;
}

// Judges the node alone, with no character and so no usable check. One link that classifies as
// other than 0 is enough to refuse it; a wide enough node without links passes.
int32_t BH_AIScore_OpenNode(uint16_t node, int32_t weight) {
  const Kovan_RouteNode* n = Kovan_RouteGraph_GetNode(node);
  if (n == nullptr || n->RadiusMetres() <= kOpenNodeRadius) return 0;
  for (uint8_t link = 0; link < n->m_uLinkCount; ++link) {
    if (Zell_RouteLink_Classify(node, n->m_pxLinks[link].m_uTarget) != 0) return 0;
  }
  return weight;
}

// The distance is taken from the character, not from the node, so during one search this adds the
// same amount at the nodes the graph holds and does not change their ranking. With lower 2, upper
// 3, a nearest distance of 2.25 and weight 8, the result is 0.25 / 1 * 8 = 2.
int32_t BH_AIScore_ThreatDistanceRamp(const BH_AIScoreCharacter& c, uint16_t node, float lower, float upper,
                                      int32_t weight) {
  if (UsableNode(c, node) == nullptr || !c.m_bSquadHuman) return 0;
  // The nearest of the target and the threats found; none found reads as no distance.
  float nearest = INFINITY;
  const auto lowerTo = [&](uint32_t guid) {
    Kovan_Vector3 at;
    if (ActorPosition(guid, &at)) nearest = std::fmin(nearest, (at - c.m_xPosition).Length());
  };
  lowerTo(c.m_uTarget);
  for (uint32_t threat : c.m_auThreats) lowerTo(threat);
  // Infinity must be caught here, or finding nobody would pass as farther than upper and earn the
  // full weight.
  if (std::isinf(nearest) || nearest < lower) return 0;
  if (nearest > upper) return weight;
  return static_cast<int32_t>((nearest - lower) / (upper - lower) * static_cast<float>(weight));
}

// Fades with the height difference between node and character: with tolerance 3 and weight 10, a
// difference of 1.5 gives 5 and one of 3 or more gives 0. Up to 0.1 counts as level and keeps the
// full weight.
int32_t BH_AIScore_HeightMatch(const BH_AIScoreCharacter& c, uint16_t node, float tolerance, int32_t weight) {
  const Kovan_RouteNode* n = UsableNode(c, node);
  if (n == nullptr || !c.m_bSquadHuman) return 0;
  const float height = std::fabs(n->m_xPosition.y - c.m_xPosition.y);
  if (height >= tolerance) return 0;
  if (height <= kLevelHeight) return weight;
  return static_cast<int32_t>(static_cast<float>(weight) * (1.0f - height / tolerance));
}

// Looks for the target or a threat close to the straight line from the node to the character. One
// whose position is not found does not block, nor does one past either end of the line, as its
// projection must fall on the segment.
int32_t BH_AIScore_ClearLine(const BH_AIScoreCharacter& c, uint16_t node, float radius, int32_t weight) {
  const Kovan_RouteNode* n = UsableNode(c, node);
  if (n == nullptr || !c.m_bSquadHuman) return 0;
  const auto blocks = [&](uint32_t guid) {
    Kovan_Vector3 at;
    return ActorPosition(guid, &at) &&
           BH_Math_IsPointNearSegment(n->m_xPosition, c.m_xPosition, at, radius * radius);
  };
  if (blocks(c.m_uTarget)) return 0;
  for (uint32_t threat : c.m_auThreats) {
    if (blocks(threat)) return 0;
  }
  return weight;
}

// Measures from a point 3 units ahead of the leader, so along a unit forward axis nodes up to 13
// units ahead of the leader and 7 behind qualify. The leader need not be usable.
int32_t BH_AIScore_NearLeaderFront(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight) {
  const Kovan_RouteNode* n = UsableNode(c, node);
  BH_AIScoreCharacter leader;
  if (n == nullptr || !FindOtherLeader(c, &leader)) return 0;
  const Kovan_Vector3 front = leader.m_xPosition + kLeaderFrontDistance * leader.m_xForward;
  return (front - n->m_xPosition).LengthSquared() <= kLeaderSquaredReach ? weight : 0;
}

// Unlike NearLeaderFront, this needs a usable leader with a route target, and measures from that
// target instead of from where the leader stands.
int32_t BH_AIScore_NearLeaderGoal(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight) {
  const Kovan_RouteNode* n = UsableNode(c, node);
  BH_AIScoreCharacter leader;
  if (n == nullptr || !FindOtherLeader(c, &leader) || !leader.m_bUsable || !leader.m_bHasRouteTarget)
    return 0;
  return (leader.m_xRouteTarget - n->m_xPosition).LengthSquared() <= kLeaderSquaredReach ? weight : 0;
}

// The count must match the whole list, so one threat whose position is not found is enough to give
// 0. An empty list also gives 0, where the comparison alone would grant the weight.
int32_t BH_AIScore_CoveredFromThreats(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight) {
  const Kovan_RouteNode* n = UsableNode(c, node);
  if (n == nullptr || c.m_auThreats.empty()) return 0;
  size_t covered = 0;
  for (uint32_t threat : c.m_auThreats) {
    Kovan_Vector3 at;
    if (ActorPosition(threat, &at) && IsCoveredFrom(node, n->m_xPosition, at)) ++covered;
  }
  return covered == c.m_auThreats.size() ? weight : 0;
}

int32_t BH_AIScore_SquadFacing(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight) {
  const Kovan_RouteNode* n = UsableNode(c, node);
  if (n == nullptr) return 0;
  Kovan_Vector3 sum;
  int32_t found = 0;
  for (uint32_t member : c.m_auSquadMembers) {
    BH_AIScoreCharacter other;
    if (!FindCharacter(member, &other)) continue;
    sum = sum + other.m_xForward;
    ++found;
  }
  if (found == 0) return 0;
  // The average is not normalised, so members facing apart shorten it: two unit axes 120 degrees
  // apart average to length 0.5, which cannot reach 0.707 for any node.
  const float dot = DotToward(c, n->m_xPosition, sum * (1.0f / static_cast<float>(found)));
  return dot >= kFrontCosine && dot <= 1.0f ? weight : 0;
}

// A friend blocks a node within 4 units of where it stands or of where it is moving to, which
// keeps two characters from choosing the same spot while one is still on its way. Characters of
// another type or not usable are passed over.
int32_t BH_AIScore_NoFriendNear(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight) {
  const Kovan_RouteNode* n = UsableNode(c, node);
  if (n == nullptr) return 0;
  // With no way to list characters, nobody counts as near and the full weight is given.
  if (g_xWorld.m_pfnAllCharacters == nullptr) return weight;
  const auto near = [n](const Kovan_Vector3& point) {
    return (point - n->m_xPosition).LengthSquared() <= kFriendSquaredReach;
  };
  for (uint32_t guid : g_xWorld.m_pfnAllCharacters()) {
    BH_AIScoreCharacter friendly;
    if (guid == c.m_uGuid || !FindCharacter(guid, &friendly) || !friendly.m_bUsable || friendly.m_uType != c.m_uType)
      continue;
    if (near(friendly.m_xPosition) || (friendly.m_bHasMoveDestination && near(friendly.m_xMoveDestination)))
      return 0;
  }
  return weight;
}

int32_t BH_AIScore_ZoneFacingPoint(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight) {
  return BH_AIScore_ZoneFacingPointExcept(c, node, weight, kBHAIScoreNone);
}

// Needs a target position and leaves the choice of facing point to the world's callback; passing
// kBHAIScoreNone as excluded selects the plain form.
int32_t BH_AIScore_ZoneFacingPointExcept(const BH_AIScoreCharacter& c, uint16_t node, int32_t weight,
                                         uint32_t excluded) {
  Kovan_Vector3 target;
  if (UsableNode(c, node) == nullptr || g_xWorld.m_pfnZoneFacingAccepts == nullptr ||
      !ActorPosition(c.m_uTarget, &target))
    return 0;
  return g_xWorld.m_pfnZoneFacingAccepts(node, target, excluded) ? weight : 0;
}

uint32_t BH_AIScore_GetAgentTarget(const BH_AIScoreCharacter& c) {
  return c.m_bUsable ? c.m_uTarget : kBHAIScoreNone;
}

uint32_t BH_AIScore_GetMoveTarget(const BH_AIScoreCharacter& c) {
  return c.m_bUsable ? c.m_uMoveTarget : kBHAIScoreNone;
}

uint32_t BH_AIScore_GetAgentValidTarget(const BH_AIScoreCharacter& c) {
  return c.m_bUsable ? c.m_uValidTarget : kBHAIScoreNone;
}

bool BH_Math_IsPointNearSegment(const Kovan_Vector3& a, const Kovan_Vector3& b, const Kovan_Vector3& point,
                                float squaredRadius) {
  const float t = BH_Math_SegmentParameter(a, b, point);
  // Points past either end are refused even when close to it: on a segment from 0 to 10, a point
  // at 12 has t = 1.2 and fails whatever the radius.
  if (t < 0.0f || t > 1.0f) return false;
  Kovan_Vector3 on;
  BH_Math_LerpPoint(a, b, t, &on);
  return (on - point).LengthSquared() < squaredRadius;
}
