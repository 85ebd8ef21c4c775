/*
 * Checks how route graph nodes are scored for one character: the single terms first, then the rows
 * that weight them, the evaluator that sums them and the flood that picks the best node. The
 * fixture publishes a small graph and installs a world whose callbacks read the maps below. Term
 * calls take m_xScored directly, while the evaluator and the flood look the character up by guid,
 * so a test must copy its changes to m_xScored into g_xCharacters before calling those. Graph,
 * rows, waypoint data, properties and world are global, and TearDown clears them for the next
 * test.
 */
#include "game/ai/BH_AIScore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/ai/BH_WaypointManager.h"
#include "tools/chunks/Kovan_AIScorePropertyWriter.h"
#include "tools/chunks/Kovan_WaypointBlockWriter.h"
#include "tools/nav/Kovan_Nav1Writer.h"
#include "zell/nav/Kovan_RouteGraph.h"
#include "zell/nav/Kovan_RouteGraphReader.h"
#include "zell/route/Zell_RoutePools.h"

namespace {

constexpr uint32_t kScored = 100;
constexpr uint32_t kTarget = 200;
constexpr uint32_t kThreat = 201;
constexpr uint32_t kLeader = 300;
constexpr float kDegrees = 3.14159265f / 180.0f;

// The scored character stands at the origin facing +z; the nodes lie around it.
enum Node : uint16_t { kAhead14, kAt45, kAt46, kBehind, kRaised, kNearTarget, kNodeCount };

// The expected scores are worked out from these positions, so moving a node changes results in
// several tests. kAt45 and kAt46 are both 10 from the origin, one on the edge of the front cone
// and one just outside it.
Kovan_Vector3 NodePosition(uint16_t node) {
  switch (node) {
    case kAhead14:
      return {0, 0, 14};
    case kAt45:
      return {10 * std::sin(45 * kDegrees), 0, 10 * std::cos(45 * kDegrees)};
    case kAt46:
      return {10 * std::sin(46 * kDegrees), 0, 10 * std::cos(46 * kDegrees)};
    case kBehind:
      return {0, 0, -5};
    case kRaised:
      return {0, 1.5f, 5};
    // kNearTarget lands here, 20 along +x, well away from the other nodes.
    default:
      return {20, 0, 0};
  }
}

// The world's callbacks are free functions that cannot reach the fixture, so what they answer from
// sits at namespace scope. Characters and actors are separate: a guid put in one map is not found
// through the other.
std::map<uint32_t, BH_AIScoreCharacter> g_xCharacters;
std::map<uint32_t, Kovan_Vector3> g_xActors;

// Fills out with a copy and leaves it untouched when the guid is unknown, which is how the tests
// stand in for a character that is gone.
bool FindCharacter(uint32_t guid, BH_AIScoreCharacter* out) {
  const auto found = g_xCharacters.find(guid);
  if (found == g_xCharacters.end()) return false;
  *out = found->second;
  return true;
}

bool FindActorPosition(uint32_t guid, Kovan_Vector3* out) {
  const auto found = g_xActors.find(guid);
  if (found == g_xActors.end()) return false;
  *out = found->second;
  return true;
}

std::vector<uint32_t> AllCharacters() {
  std::vector<uint32_t> guids;
  for (const auto& [guid, character] : g_xCharacters) guids.push_back(guid);
  return guids;
}

// The zone's one facing point (guid 400) lies in node kNearTarget and faces +x from it;
// the calls are recorded.
constexpr uint32_t kFacingPoint = 400;
std::vector<uint32_t> g_auFacingExclusions;
// The exclusion is recorded before the answer is worked out, so refused calls show up in the list
// too. The target must lie strictly beyond x = 20, the node's own x, to count as faced.
bool ZoneFacingAccepts(uint16_t node, const Kovan_Vector3& target, uint32_t excluded) {
  g_auFacingExclusions.push_back(excluded);
  return node == kNearTarget && excluded != kFacingPoint && target.x > 20.0f;
}

class AIScoreTest : public testing::Test {
 protected:
  // The graph has to be initialised before Publish can hand it nodes. These nodes carry no links,
  // which is enough for terms that look at one node; the flood test builds its own linked line.
  void SetUp() override {
    Kovan_RouteGraph_InitLate();
    Kovan_ToolNav1 nav1;
    for (uint16_t i = 0; i < kNodeCount; ++i) {
      Kovan_ToolRouteNode node;
      node.m_xPosition = NodePosition(i);
      nav1.m_axNodes.push_back(node);
    }
    Publish(nav1);
    m_xScored.m_uGuid = kScored;
    m_xScored.m_bUsable = true;
    m_xScored.m_bSquadHuman = true;
    m_xScored.m_xForward = {0, 0, 1};
    // This stores a copy, so later edits to m_xScored stay unseen by lookups until it is stored
    // again.
    g_xCharacters[kScored] = m_xScored;
    // The world is installed by address and used after SetUp returns, so it must be static rather
    // than a local on the stack.
    static const BH_AIScoreWorld world{FindCharacter, FindActorPosition, AllCharacters, ZoneFacingAccepts};
    BH_AIScore_SetWorld(&world);
  }
  void TearDown() override {
    // The world is taken out first, so that nothing freed after it can call back into maps that
    // are about to be emptied.
    BH_AIScore_SetWorld(nullptr);
    BH_AIScore_FreeRows();
    BH_WaypointManager_Free();
    Kovan_PropertyDatabase_Clear();
    Kovan_RouteGraph_Shutdown();
    g_xCharacters.clear();
    g_xActors.clear();
    g_auFacingExclusions.clear();
  }

  // Sends the nodes through the writer and the reader, so the graph has the form the reader gives
  // it. It returns void because the ASSERT macros need that; a failed one leaves this helper only,
  // and the calling test runs on.
  static void Publish(const Kovan_ToolNav1& nav1) {
    const Kovan_Bytes body = Kovan_Nav1Writer_Body(nav1);
    const uint32_t count = static_cast<uint32_t>(nav1.m_axNodes.size());
    Kovan_RouteGraphData data;
    ASSERT_TRUE(
        Kovan_Nav1_ReadBody({kKovanNav1LatestVersion, 0, count, 0}, body.data(), body.size(), &data).m_bRead);
    ASSERT_TRUE(Kovan_RouteGraph_Publish(std::move(data)));
  }

  // Every node's cover and sight ranges the same in every octant.
  static void LoadRanges(uint8_t cover, uint8_t sight) {
    Kovan_WaypointBlockDesc block;
    // One node's sixteen bytes: the first eight are cover by octant, the last eight sight.
    // LoadRanges(5, 12) gives eight 5s followed by eight 12s.
    std::array<uint8_t, 16> ranges{};
    for (int32_t k = 0; k < 8; ++k) {
      ranges[k] = cover;
      ranges[8 + k] = sight;
    }
    block.m_auDynamicLight.assign(kNodeCount, 0);
    block.m_auStaticLight.assign(kNodeCount, 0);
    block.m_axRanges.assign(kNodeCount, ranges);
    const Kovan_Bytes bytes = Kovan_WaypointBlock_Write(block);
    Kovan_BufferStream stream(static_cast<const void*>(bytes.data()), bytes.size());
    ASSERT_TRUE(BH_WaypointManager_Load(stream));
  }

  static void LoadRows(const std::vector<Kovan_AIScoreRowDesc>& rows) {
    const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {Kovan_AIScore_Properties(rows)});
    Kovan_BufferStream in(body.data(), body.size());
    Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
    // Every row given must be counted, even one without weights, so a row dropped on the way fails
    // here rather than as a puzzling score later.
    ASSERT_EQ(BH_AIScore_LoadRows(), static_cast<int32_t>(rows.size()));
  }

  BH_AIScoreCharacter m_xScored;
};

// The falloff figures fit (range - distance) / 2 * weight: at distance 14, (10 - 14) / 2 * 5 = -10
// and (20 - 14) / 2 * 5 = 15. A node beyond the range therefore costs points instead of stopping
// at zero.
TEST_F(AIScoreTest, GeometricTermsFollowDistanceAndTheForwardAxis) {
  EXPECT_EQ(BH_AIScore_DistanceFalloff(m_xScored, kAhead14, 10.0f, 5.0f), -10);
  EXPECT_EQ(BH_AIScore_DistanceFalloff(m_xScored, kAhead14, 20.0f, 5.0f), 15);
  struct Case {
    uint16_t m_uNode;
    int32_t m_iInFront;
    int32_t m_iNotBehind;
  };
  // The front cone includes its 45 degree edge and ends before 46, while NotBehind still accepts
  // 46. Both terms give the whole weight or nothing.
  const Case cases[] = {{kAt45, 7, 3}, {kAt46, 0, 3}, {kAhead14, 7, 3}, {kBehind, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(BH_AIScore_InFront(m_xScored, c.m_uNode, 7), c.m_iInFront) << c.m_uNode;
    EXPECT_EQ(BH_AIScore_NotBehind(m_xScored, c.m_uNode, 3), c.m_iNotBehind) << c.m_uNode;
  }
}

TEST_F(AIScoreTest, TheGuardAndMissingPiecesGiveZero) {
  BH_AIScoreCharacter dead = m_xScored;
  dead.m_bUsable = false;
  EXPECT_EQ(BH_AIScore_InFront(dead, kAt45, 7), 0);
  // kNodeCount is one past the last node index, so this asks about a node the graph does not have.
  EXPECT_EQ(BH_AIScore_InFront(m_xScored, kNodeCount, 7), 0);
  EXPECT_EQ(BH_AIScore_TargetInBand(m_xScored, kAhead14, 0.0f, 100.0f, 4), 0);  // no target
  // Only the squad flag differs here: with it set, the same HeightMatch call gives the full 8 in
  // the graded terms test.
  BH_AIScoreCharacter notSquad = m_xScored;
  notSquad.m_bSquadHuman = false;
  EXPECT_EQ(BH_AIScore_HeightMatch(notSquad, kAhead14, 3.0f, 8), 0);
}

// Distances run from kNearTarget. The target at 4 is within the cover of 5 and not beyond the
// sight of 12; the valid target at 30 is beyond it. The two targets are separate fields, and each
// term reads its own.
TEST_F(AIScoreTest, TargetTermsReadTheNodesCoverAndSightRanges) {
  LoadRanges(5, 12);
  m_xScored.m_uTarget = kTarget;
  m_xScored.m_uValidTarget = kThreat;
  g_xActors[kTarget] = {20, 0, 4};   // 4 from the node near it
  g_xActors[kThreat] = {20, 0, 30};  // 30 from it
  EXPECT_EQ(BH_AIScore_TargetWithinCover(m_xScored, kNearTarget, 2), 2);
  EXPECT_EQ(BH_AIScore_TargetBeyondSight(m_xScored, kNearTarget, 2), 0);
  EXPECT_EQ(BH_AIScore_ValidTargetBeyondSight(m_xScored, kNearTarget, 2), 2);
  // The band includes its upper end: a distance of 4 passes with 4.0 and fails with 3.9.
  EXPECT_EQ(BH_AIScore_TargetInBand(m_xScored, kNearTarget, 0.0f, 4.0f, 6), 6);
  EXPECT_EQ(BH_AIScore_TargetInBand(m_xScored, kNearTarget, 0.0f, 3.9f, 6), 0);
}

// The weight is given only if there is at least one threat and each of them is found and farther
// than the cover range. The threat at 30 against cover 5 passes alone, but one kBHAIScoreNone
// entry beside it brings the score to 0, and so does an empty list.
TEST_F(AIScoreTest, CoveredFromThreatsNeedsEveryEntryBeyondCover) {
  LoadRanges(5, 12);
  g_xActors[kThreat] = {20, 0, 30};
  m_xScored.m_auThreats = {kThreat};
  EXPECT_EQ(BH_AIScore_CoveredFromThreats(m_xScored, kNearTarget, 9), 9);
  m_xScored.m_auThreats = {kThreat, kBHAIScoreNone};
  EXPECT_EQ(BH_AIScore_CoveredFromThreats(m_xScored, kNearTarget, 9), 0);
  m_xScored.m_auThreats = {kBHAIScoreNone};
  EXPECT_EQ(BH_AIScore_CoveredFromThreats(m_xScored, kNearTarget, 9), 0);
  m_xScored.m_auThreats.clear();
  EXPECT_EQ(BH_AIScore_CoveredFromThreats(m_xScored, kNearTarget, 9), 0);
}

TEST_F(AIScoreTest, GradedTermsRampWithDistanceAndHeight) {
  m_xScored.m_uTarget = kTarget;
  struct Case {
    float m_fDistance;
    int32_t m_iScore;
  };
  // The ramp runs from 0 at the lower bound to the full weight at the upper: (2.5 - 2) / (3 - 2) *
  // 10 = 5. Outside the bounds it is clamped, as 1.5 and 3.5 show. The distance is not taken from
  // the node, which is 14 or more from the target in each case.
  for (const Case& c : {Case{1.5f, 0}, Case{2.5f, 5}, Case{3.5f, 10}}) {
    g_xActors[kTarget] = {c.m_fDistance, 0, 0};
    EXPECT_EQ(BH_AIScore_ThreatDistanceRamp(m_xScored, kAhead14, 2.0f, 3.0f, 10), c.m_iScore)
        << c.m_fDistance;
  }
  // A nearer threat lowers the distance.
  g_xActors[kThreat] = {0, 0, 1};
  // The target is still 3.5 off from the last case, which alone would score 10; the threat at 1 is
  // below the lower bound and decides.
  m_xScored.m_auThreats = {kThreat};
  EXPECT_EQ(BH_AIScore_ThreatDistanceRamp(m_xScored, kAhead14, 2.0f, 3.0f, 10), 0);
  // 1.5 up with a tolerance of 3: half the weight; the tolerance, not the weight, bounds it.
  EXPECT_EQ(BH_AIScore_HeightMatch(m_xScored, kRaised, 3.0f, 8), 4);
  // The score falls linearly with the height difference: (1 - 1.5 / 3) * 8 = 4 above, and a
  // difference equal to the tolerance leaves 0. The level node keeps all 8.
  EXPECT_EQ(BH_AIScore_HeightMatch(m_xScored, kRaised, 1.5f, 8), 0);
  EXPECT_EQ(BH_AIScore_HeightMatch(m_xScored, kAhead14, 3.0f, 8), 8);
}

TEST_F(AIScoreTest, ClearLineAndLeaderTerms) {
  m_xScored.m_uTarget = kTarget;
  g_xActors[kTarget] = {0.5f, 0, 7};  // beside the line from the character to node kAhead14
  // The target is 0.5 off the line, so a radius of 1 finds it in the way and one of 0.4 does not.
  EXPECT_EQ(BH_AIScore_ClearLine(m_xScored, kAhead14, 1.0f, 3), 0);
  EXPECT_EQ(BH_AIScore_ClearLine(m_xScored, kAhead14, 0.4f, 3), 3);
  EXPECT_TRUE(BH_Math_IsPointNearSegment({0, 0, 0}, {0, 0, 10}, {0.5f, 0, 5}, 1.0f));
  // The point is only 0.5 past the segment's end, inside the radius of 1, yet it does not count:
  // the segment has no rounded cap.
  EXPECT_FALSE(BH_Math_IsPointNearSegment({0, 0, 0}, {0, 0, 10}, {0, 0, 10.5f}, 1.0f));

  BH_AIScoreCharacter leader = m_xScored;
  leader.m_uGuid = kLeader;
  leader.m_xPosition = {20, 0, -3};
  leader.m_xForward = {0, 0, 1};
  leader.m_bHasRouteTarget = true;
  leader.m_xRouteTarget = {0, 0, 10};
  // The leader is found by guid, so it has to be in the map before m_xScored names it. It stands 3
  // behind kNearTarget and looks towards it, and its route target is 4 from kAhead14.
  g_xCharacters[kLeader] = leader;
  m_xScored.m_uSquadLeader = kLeader;
  EXPECT_EQ(BH_AIScore_NearLeaderFront(m_xScored, kNearTarget, 5), 5);
  EXPECT_EQ(BH_AIScore_NearLeaderFront(m_xScored, kBehind, 5), 0);
  EXPECT_EQ(BH_AIScore_NearLeaderGoal(m_xScored, kAhead14, 5), 5);
  // A character that leads its own squad gets neither.
  m_xScored.m_uSquadLeader = kScored;
  EXPECT_EQ(BH_AIScore_NearLeaderFront(m_xScored, kAhead14, 5), 0);
  EXPECT_EQ(BH_AIScore_NearLeaderGoal(m_xScored, kAhead14, 5), 0);
}

TEST_F(AIScoreTest, RowsAreReadFromTheDerivedSetsAndSummedByTheEvaluator) {
  Kovan_AIScoreRowDesc attack;
  attack.m_uKey = kBHAIScoreRowAttack;
  attack.m_xWeights = {{kBHScoreDistanceFalloff, 5}, {kBHScoreInFront, 7}, {kBHScoreHeightMatch, 8}};
  attack.m_xFloats = {{kBHScoreHeightTolerance, 1.5f}};
  // A row without weights still loads and can be found, but adds up to 0.
  Kovan_AIScoreRowDesc zero;
  zero.m_uKey = kBHAIScoreRowCover;
  LoadRows({attack, zero});
  const BH_AIScoreRow* row = BH_AIScore_FindRow(kBHAIScoreRowAttack);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Weight(kBHScoreInFront), 7);
  EXPECT_EQ(row->Parameter(kBHScoreHeightTolerance), 1.5f);
  EXPECT_EQ(row->Parameter(kBHScoreClearLineRadius), 3.0f);  // the defaults
  EXPECT_EQ(row->Parameter(kBHScoreRampUpper), 3.0f);
  EXPECT_EQ(row->Parameter(kBHScoreRampLower), 2.0f);

  BH_AIScoreQuery query;
  query.m_uGuid = kScored;
  query.m_uNode = kAhead14;
  query.m_fFalloffRange = 10.0f;
  // The sum is the falloff of -10 at distance 14, 7 for a node straight ahead and 8 for one at the
  // character's own height.
  EXPECT_EQ(BH_AIScore_Evaluate(query, kBHAIScoreRowAttack), -10 + 7 + 8);
  EXPECT_EQ(BH_AIScore_Evaluate(query, kBHAIScoreRowCover), 0);
  // An unknown row key and, below, an unknown guid both score 0 instead of failing, so a caller
  // cannot tell them from a real score of 0.
  EXPECT_EQ(BH_AIScore_Evaluate(query, 0x12345678), 0);
  query.m_uGuid = 555;
  EXPECT_EQ(BH_AIScore_Evaluate(query, kBHAIScoreRowAttack), 0);
  BH_AIScore_FreeRows();
  EXPECT_EQ(BH_AIScore_GetRowCount(), 0);
}

// Friends of the scored kind standing, or sent, within 4 m of a node take it; a squad's
// mean facing and the zone's facing points decide the rest.
TEST_F(AIScoreTest, FriendsSquadFacingAndZoneFacingPoints) {
  m_xScored.m_uType = 0x802C;
  // The friend check walks the characters in the map, so the scored one is stored again with its
  // type. It stands 14 from the node, outside the 4 m.
  g_xCharacters[kScored] = m_xScored;
  struct Friend {
    const char* what;
    uint16_t type;
    bool usable;
    Kovan_Vector3 position;
    bool sent;
    Kovan_Vector3 destination;
    int32_t score;
  };
  // Each case differs from a blocking friend in one respect. The first friend that blocks stands
  // at 14 - 11 = 3 from the node; the second is far off but its destination is the node itself.
  const Friend friends[] = {
      {"none near", 0x802C, true, {0, 0, -20}, false, {}, 6},
      {"one standing 3 m off", 0x802C, true, {0, 0, 11}, false, {}, 0},
      {"one sent there", 0x802C, true, {0, 0, -20}, true, {0, 0, 14}, 0},
      {"another kind", 0x8032, true, {0, 0, 14}, false, {}, 6},
      {"a dead one", 0x802C, false, {0, 0, 14}, false, {}, 6},
  };
  for (const Friend& f : friends) {
    SCOPED_TRACE(f.what);
    BH_AIScoreCharacter other;
    other.m_uGuid = kLeader;
    other.m_uType = f.type;
    other.m_bUsable = f.usable;
    other.m_xPosition = f.position;
    other.m_bHasMoveDestination = f.sent;
    other.m_xMoveDestination = f.destination;
    // The same guid is overwritten each time, so there is one other character per case.
    g_xCharacters[kLeader] = other;
    EXPECT_EQ(BH_AIScore_NoFriendNear(m_xScored, kAhead14, 6), f.score);
  }

  // This picks up what the last case left in the map and changes only the forward axis.
  BH_AIScoreCharacter turned = g_xCharacters[kLeader];
  turned.m_xForward = {1, 0, 0};
  g_xCharacters[kLeader] = turned;
  m_xScored.m_auSquadMembers = {kScored, kLeader, 777};  // 777 is no one: left out
  EXPECT_EQ(BH_AIScore_SquadFacing(m_xScored, kAt45, 4), 4) << "the mean of +z and +x is 45 degrees";
  EXPECT_EQ(BH_AIScore_SquadFacing(m_xScored, kBehind, 4), 0);
  m_xScored.m_auSquadMembers = {777};
  EXPECT_EQ(BH_AIScore_SquadFacing(m_xScored, kAt45, 4), 0) << "no member found";

  EXPECT_EQ(BH_AIScore_ZoneFacingPoint(m_xScored, kNearTarget, 5), 0) << "no target";
  m_xScored.m_uTarget = kTarget;
  g_xActors[kTarget] = {30, 0, 0};
  EXPECT_EQ(BH_AIScore_ZoneFacingPoint(m_xScored, kNearTarget, 5), 5);
  EXPECT_EQ(BH_AIScore_ZoneFacingPointExcept(m_xScored, kNearTarget, 5, kFacingPoint), 0);
  EXPECT_EQ(BH_AIScore_ZoneFacingPoint(m_xScored, kAhead14, 5), 0);
  // Three entries for four calls: the one made without a target returned 0 before asking the zone.
  // The plain term passes kBHAIScoreNone as its exclusion.
  EXPECT_EQ(g_auFacingExclusions, (std::vector<uint32_t>{kBHAIScoreNone, kFacingPoint, kBHAIScoreNone}));

  // The copy has both a target and a move target set, so kBHAIScoreNone comes from the cleared
  // usable flag and not from empty fields.
  BH_AIScoreCharacter dead = m_xScored;
  dead.m_bUsable = false;
  dead.m_uMoveTarget = kFacingPoint;
  EXPECT_EQ(BH_AIScore_GetAgentTarget(dead), kBHAIScoreNone);
  EXPECT_EQ(BH_AIScore_GetMoveTarget(dead), kBHAIScoreNone);
  EXPECT_EQ(BH_AIScore_GetAgentValidTarget(m_xScored), kBHAIScoreNone);
  EXPECT_EQ(BH_AIScore_GetAgentTarget(m_xScored), kTarget);
}

// Words 16 and 18 count too; a character sent to a facing point has that point passed
// over in word 18.
TEST_F(AIScoreTest, TheEvaluatorAddsTheFriendAndZoneFacingWords) {
  Kovan_AIScoreRowDesc row;
  row.m_uKey = kBHAIScoreRowCover;
  row.m_xWeights = {{kBHScoreNoFriendNear, 3}, {kBHScoreZoneFacingPoint, 20}};
  LoadRows({row});
  m_xScored.m_uTarget = kTarget;
  g_xActors[kTarget] = {30, 0, 0};
  g_xCharacters[kScored] = m_xScored;
  BH_AIScoreQuery query;
  query.m_uGuid = kScored;
  query.m_uNode = kNearTarget;
  // No other character is in the map, so the friend word adds its 3 to the facing word's 20.
  EXPECT_EQ(BH_AIScore_Evaluate(query, kBHAIScoreRowCover), 23);
  m_xScored.m_uMoveTarget = kFacingPoint;
  g_xCharacters[kScored] = m_xScored;
  // With the zone's one point excluded the 20 drops out and the 3 remains.
  EXPECT_EQ(BH_AIScore_Evaluate(query, kBHAIScoreRowCover), 3);
  EXPECT_EQ(g_auFacingExclusions, (std::vector<uint32_t>{kBHAIScoreNone, kFacingPoint}));
}

// The flood from the character's node scores every node it reaches within the radius by
// the row: on a line of linked nodes ahead, the nearest node in front wins.
TEST_F(AIScoreTest, TheFloodFindsTheBestNodeWithinItsRadius) {
  // SetUp has already published its unlinked nodes, so the graph is shut down and started afresh
  // before the line goes in.
  Kovan_RouteGraph_Shutdown();
  Kovan_RouteGraph_InitLate();
  Kovan_ToolNav1 line;
  for (uint16_t i = 0; i < 4; ++i) {
    Kovan_ToolRouteNode node;
    node.m_xPosition = {0, 0, 4.0f * i};
    // The neighbour index is signed so that -1 before the first node can be skipped; the cast to
    // uint16_t would turn it into 65535.
    for (int32_t next : {i - 1, i + 1}) {
      if (next < 0 || next > 3) continue;
      Kovan_ToolRouteLink link;
      link.m_uTarget = static_cast<uint16_t>(next);
      node.m_axLinks.push_back(link);
    }
    line.m_axNodes.push_back(node);
  }
  Publish(line);
  // The route pools are shared by the whole program, so the test destroys them only if it made
  // them itself.
  const bool hadPools = Zell_Route_PoolsExist();
  ASSERT_TRUE(hadPools || Zell_Route_CreatePools());
  Kovan_AIScoreRowDesc row;
  row.m_uKey = kBHAIScoreRowAttack;
  row.m_xWeights = {{kBHScoreDistanceFalloff, 1}, {kBHScoreInFront, 5}};
  LoadRows({row});
  BH_AIScoreQuery query;
  query.m_uGuid = kScored;
  query.m_fFalloffRange = 20.0f;
  struct Case {
    float radius;
    uint16_t best;  // scores 10, 13, 11, 9 along the line
  };
  // Node k stands at 4k and scores (20 - 4k) / 2, plus 5 if in front; node 0 is the character's
  // own spot and gets no 5. Radius 9 reaches nodes 0 to 2, where node 1 wins with 8 + 5 = 13.
  // Radius 3 reaches node 0 alone.
  for (const Case& c : {Case{9.0f, 1}, Case{3.0f, 0}}) {
    EXPECT_EQ(BH_AIScore_FindBestNode(query, kBHAIScoreRowAttack, {0, 0, 0}, c.radius), c.best) << c.radius;
  }
  query.m_uGuid = 555;
  // An unknown character gets the no-node value and not index 0, which is a real node.
  EXPECT_EQ(BH_AIScore_FindBestNode(query, kBHAIScoreRowAttack, {0, 0, 0}, 9.0f), kKovanRouteNoNode);
  if (!hadPools) Zell_Route_DestroyPools();
}

}  // namespace
