// The client human's cover operations over the level's line registry: which segment a
// human takes (also without a current one, along its facing), the run of linked segments,
// the open edges, the exit point's rays, the entry point and the two cover-move payloads;
// and the ladder's hold input and the hit-reaction choice.
#include "game/characters/BH_HumanCoverOps.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/queries/Kovan_LineRegistry.h"
#include "tools/characters/Kovan_CoverWriter.h"

namespace {

// Fields not named here keep their defaults, so a segment from this helper has no link. The normal
// is stored as given, not worked out from the two ends: callers pass a unit vector pointing from
// the wall to the side where the human stands.
Kovan_LineSegment Cover(uint32_t id, Kovan_Vector3 start, Kovan_Vector3 end, Kovan_Vector3 normal,
                        uint32_t kind = kBHCoverKindLow, uint32_t flags = 0) {
  Kovan_LineSegment segment;
  segment.m_uId = id;
  segment.m_uKind = kind;
  segment.m_uFlags = flags;
  segment.m_xStart = start;
  segment.m_xEnd = end;
  segment.m_xNormal = normal;
  return segment;
}

// Works on a copy and writes only the first link slot. A link is an id, not a pointer, so it may
// name a segment that is added later, as the ring test does.
Kovan_LineSegment Linked(Kovan_LineSegment segment, uint32_t next) {
  segment.m_uLinkCount = 1;
  segment.m_auLinks[0] = next;
  return segment;
}

class HumanCoverOpsTest : public ::testing::Test {
 protected:
  // The registry is shared by the whole process and the tests reuse ids such as 1 and 10, so it
  // must be emptied after each of them.
  void TearDown() override { Kovan_LineRegistry_Reset(); }
  static void Add(const Kovan_LineSegment& segment) {
    // A failed ASSERT leaves only this helper, not the calling test, which would go on with the
    // segment absent.
    ASSERT_EQ(Kovan_LineRegistry_Level().Add(segment), Kovan_LineAddResult::Added);
  }
  BH_HumanCover m_xCover;
};

TEST_F(HumanCoverOpsTest, NearestSegmentFacingTheProbeIsTaken) {
  // A wall 1 m ahead (z = 1, its normal toward the human), one 0.5 m behind with its
  // normal toward the human too, and a line of another kind nearer still.
  Add(Cover(10, {-2, 0, 1}, {2, 0, 1}, {0, 0, -1}));
  // This wall is nearer than segment 10 (0.5 m against 1 m), so distance alone would choose it.
  // Its normal runs along the facing (dot product 1) while that of segment 10 runs against it
  // (-1), and only the latter counts as facing the probe.
  Add(Cover(11, {-2, 0, -0.5f}, {2, 0, -0.5f}, {0, 0, 1}));
  // Both nearest and turned the right way, so nothing but its kind can rule this line out.
  Add(Cover(12, {-2, 0, 0.3f}, {2, 0, 0.3f}, {0, 0, -1}, 0x1234));
  const Kovan_Vector3 here{0, 0, 0}, facing{0, 0, 1};
  // Without a current segment the probe looks along the facing.
  EXPECT_TRUE(m_xCover.SelectNearest(here, facing));
  EXPECT_EQ(m_xCover.GetSegmentId(), 10u);
  // Already there: nothing changes.
  EXPECT_FALSE(m_xCover.SelectNearest(here, {0, 0, -1}));
  // Turned around without a segment: the facing decides, the wall behind is taken.
  BH_HumanCover turned;
  // The same position and facing just changed nothing for the human holding segment 10. A fresh
  // object is needed to see the facing decide, because it is used for the probe only while no
  // segment is held.
  EXPECT_TRUE(turned.SelectNearest(here, {0, 0, -1}));
  EXPECT_EQ(turned.GetSegmentId(), 11u);
  // Sideways along the walls neither faces the probe.
  BH_HumanCover sideways;
  // The facing is at right angles to both normals (dot product 0), so neither wall qualifies. The
  // call answers false and the id stays 0, the value for no segment.
  EXPECT_FALSE(sideways.SelectNearest(here, {1, 0, 0}));
  EXPECT_EQ(sideways.GetSegmentId(), 0u);

  // CheckId stores its answer for GetCheckResult to read. The failing id goes first, so the true
  // that follows must come from the second call.
  m_xCover.CheckId(11, here, facing);
  EXPECT_FALSE(m_xCover.GetCheckResult());
  m_xCover.CheckId(10, here, facing);
  EXPECT_TRUE(m_xCover.GetCheckResult());
}

TEST_F(HumanCoverOpsTest, CheckFailsOnABlockedSegment) {
  // The geometry and probe match the check of segment 10 that passes in the first test. The
  // blocked flag is added, and here the human holds no segment.
  Add(Cover(10, {-2, 0, 1}, {2, 0, 1}, {0, 0, -1}, kBHCoverKindLow, kBHCoverCheckBlocked));
  m_xCover.CheckId(10, {0, 0, 0}, {0, 0, 1});
  EXPECT_FALSE(m_xCover.GetCheckResult());
}

TEST_F(HumanCoverOpsTest, SegmentQueriesNeedASegment) {
  // The sevens are a marker: a query that fails must leave the output as it was, so x still reads
  // 7 after both calls.
  Kovan_Vector3 out{7, 7, 7};
  EXPECT_FALSE(m_xCover.GetNormal(&out));
  EXPECT_FALSE(m_xCover.GetDirection(&out));
  EXPECT_EQ(out.x, 7.0f);
  Add(Cover(10, {0, 0, 1}, {4, 0, 1}, {0, 0, -1}));
  m_xCover.SetSegmentId(10);
  ASSERT_TRUE(m_xCover.GetNormalScaled(&out));
  // The unit normal is scaled to 0.15, so z goes from -1 to -0.15. The entry point stands off the
  // cover by the same distance.
  EXPECT_FLOAT_EQ(out.z, -0.15f);
  ASSERT_TRUE(m_xCover.GetDirection(&out));
  // The direction runs from start to end at unit length: (4, 0, 0) becomes (1, 0, 0).
  EXPECT_FLOAT_EQ(out.x, 1.0f);
}

TEST_F(HumanCoverOpsTest, EndpointsFollowTheLinks) {
  const Kovan_Vector3 n{0, 0, -1};
  // Three segments end to end along x, high, high and low. Links name only the next segment, so a
  // walk toward the start has to find the segment whose link names the current one.
  Add(Linked(Cover(1, {0, 0, 1}, {2, 0, 1}, n, kBHCoverKindHigh), 2));
  Add(Linked(Cover(2, {2, 0, 1}, {4, 0, 1}, n, kBHCoverKindHigh), 3));
  Add(Cover(3, {4, 0, 1}, {6, 0, 1}, n, kBHCoverKindLow));
  // Only the end walked toward moves; the other stays the current segment's own. From 2 toward the
  // end, start stays at 2; from 2 toward the start, end stays at 4.
  const struct {
    uint32_t current;
    bool towardStart;
    // Under rule 0 a standing human at segment 1 passes 2, which is high too, and stops before 3,
    // which is low, giving 0 to 4. The limit holds for high onto low only: from 3 toward the start
    // the same human crosses to 2 and reaches 0.
    int32_t rule;
    bool crouched;
    float startX, endX;
  } cases[] = {
      {1, false, 2, false, 0, 6},  // no rule stops: the whole run
      {1, false, 0, false, 0, 4},  // standing: not from standing-height cover onto low cover
      {1, false, 0, true, 0, 6},   // crouched under rule 0 walks on
      {2, false, 1, true, 2, 4},   // rule 1 stops a crouched human
      {3, true, 0, false, 0, 6},   // toward the start through the predecessors
      {2, true, 0, false, 0, 4},
  };
  for (const auto& c : cases) {
    m_xCover.SetSegmentId(c.current);
    Kovan_Vector3 start, end;
    ASSERT_TRUE(m_xCover.FindEndpoints(c.towardStart, c.rule, c.crouched, &start, &end));
    EXPECT_EQ(start.x, c.startX) << c.current << " " << c.towardStart << " " << c.rule;
    EXPECT_EQ(end.x, c.endX) << c.current << " " << c.towardStart << " " << c.rule;
  }
}

// Segments 1 and 2 name each other, so a walk that stopped only at a missing link would never
// return. The test asks just that both directions come back with an answer, not which points they
// give.
TEST_F(HumanCoverOpsTest, ARingOfLinksEnds) {
  const Kovan_Vector3 n{0, 0, -1};
  Add(Linked(Cover(1, {0, 0, 1}, {2, 0, 1}, n), 2));
  Add(Linked(Cover(2, {2, 0, 1}, {4, 0, 1}, n), 1));
  m_xCover.SetSegmentId(1);
  Kovan_Vector3 start, end;
  EXPECT_TRUE(m_xCover.FindEndpoints(false, 0, false, &start, &end));
  EXPECT_TRUE(m_xCover.FindEndpoints(true, 0, false, &start, &end));
}

TEST_F(HumanCoverOpsTest, OpenEdgeByTheFacedSide) {
  // Only the right side is flagged open. The answer needs the edge state and the flag of the faced
  // side together, so turning left makes it false although the human is still at the edge.
  Add(Cover(1, {0, 0, 1}, {2, 0, 1}, {0, 0, -1}, kBHCoverKindLow, kBHCoverOpenRight));
  m_xCover.SetSegmentId(1);
  m_xCover.m_bFacingRight = true;
  EXPECT_FALSE(m_xCover.IsAtOpenEdge());  // not at the edge yet
  m_xCover.m_bAtEdge = true;
  EXPECT_TRUE(m_xCover.IsAtOpenEdge());
  m_xCover.m_bFacingRight = false;
  EXPECT_FALSE(m_xCover.IsAtOpenEdge());
}

// The rays the exit point casts, answered from a list (true: hits 1.5 below its start).
std::vector<Kovan_Vector3> g_axRays;
// Each row needs an answer for every ray it may cast, since the vector's index operator does not
// check its range.
std::vector<bool> g_abHits;
bool ScriptedRay(const Kovan_Vector3& start, float length, Kovan_Vector3* hit) {
  EXPECT_EQ(length, 2.0f);
  // The count of rays recorded so far is the index of this ray's answer, so it has to be read
  // before the push below.
  const bool hits = g_abHits[g_axRays.size()];
  g_axRays.push_back(start);
  // Y grows downward, so a hit below the start has the larger y: -0.2 + 1.5 = 1.3, the height
  // expected of every point found. On a miss the output is left alone.
  if (hits) *hit = {start.x, start.y + 1.5f, start.z};
  return hits;
}

TEST_F(HumanCoverOpsTest, ExitPointTriesTheDiagonalsOnlyAfterAMiss) {
  Add(Cover(1, {-2, 0, 1}, {2, 0, 1}, {0, 0, -1}));
  m_xCover.SetSegmentId(1);
  // The first ray starts half a metre from the human along the normal, at z -0.5. The diagonals
  // shift that point by 0.2 on both axes: (0.2, -0.3), then (-0.2, -0.7). The first hit ends the
  // search, so later answers in a row go unused.
  const struct {
    std::vector<bool> hits;
    bool peeking;
    size_t rays;
    bool found;
    float x, z;
  } cases[] = {
      {{true, true, true}, false, 1, true, 0.0f, -0.5f},
      {{false, true, true}, false, 2, true, 0.2f, -0.3f},
      {{false, false, true}, false, 3, true, -0.2f, -0.7f},
      {{false, false, false}, false, 3, false, 0, 0},
      // Peeking facing left moves the point half a metre sideways, (-n.z, 0, n.x).
      {{true}, true, 1, true, 0.5f, -0.5f},
  };
  for (const auto& c : cases) {
    // The list must be emptied for each row because its size picks the next scripted answer.
    g_axRays.clear();
    g_abHits = c.hits;
    Kovan_Vector3 point;
    Kovan_Matrix33 basis;
    EXPECT_EQ(m_xCover.FindExitPoint({0, 0, 0}, c.peeking, ScriptedRay, &point, &basis), c.found);
    // Fatal on purpose, as the first ray is read right after it.
    ASSERT_EQ(g_axRays.size(), c.rays);
    EXPECT_FLOAT_EQ(g_axRays[0].y, -0.2f);
    if (!c.found) continue;
    EXPECT_FLOAT_EQ(point.x, c.x);
    EXPECT_FLOAT_EQ(point.z, c.z);
    EXPECT_FLOAT_EQ(point.y, 1.3f);
  }
}

TEST_F(HumanCoverOpsTest, EntryKeepsClearOfTheEndsAndStandsOffTheCover) {
  const Kovan_LineSegment low = Cover(1, {0, 0, 1}, {4, 0, 1}, {0, 0, -1});
  const struct {
    Kovan_Vector3 human;
    // The entry follows the human's x but keeps 0.4 from either end of the 4 m segment: 3.9 is
    // pulled back to 3.6, -1 is raised to 0.4, and 2.5 is already within the range.
    float x;
  } cases[] = {{{3.9f, 0, 0}, 3.6f}, {{-1, 0, 0}, 0.4f}, {{2.5f, 0, 0}, 2.5f}};
  for (const auto& c : cases) {
    const Kovan_Vector3 entry = BH_Cover_EntryPoint(low, c.human);
    EXPECT_NEAR(entry.x, c.x, 1e-5f);
    EXPECT_NEAR(entry.z, 1.0f - 0.15f, 1e-6f);
  }
  // A segment 0.6 long has no room for two margins of 0.4, so the entry falls on its middle, 0.3,
  // however far away the human is.
  EXPECT_NEAR(BH_Cover_EntryPoint(Cover(2, {0, 0, 1}, {0.6f, 0, 1}, {0, 0, -1}), {5, 0, 0}).x, 0.3f, 1e-6f);
  // Facing into the cover.
  const Kovan_Matrix33 facing = BH_Cover_EntryOrientation(low);
  // The local forward axis z turns to world +z, opposite to the cover's normal.
  EXPECT_FLOAT_EQ(facing.MultiplyVector({0, 0, 1}).z, 1.0f);
}

TEST_F(HumanCoverOpsTest, CoverMovePayloads) {
  BH_CoverMoveMessage entry;
  entry.m_uMove = 0xc0396fb5;
  entry.m_uWord = kBHCoverWordCrouch | kBHCoverWordRight;
  entry.m_xPosition = {1, 2, 3};
  entry.m_uVariant = BH_Cover_EntryVariant(true, true);
  entry.m_uSegmentId = 101021;
  uint8_t bytes[kBHCoverMoveBytes];
  entry.Encode(bytes);
  BH_CoverMoveMessage back;
  // The second argument is the number of bytes at hand, the third the number the reader needs. An
  // entry needs the full 64, so 63 is refused.
  EXPECT_FALSE(BH_CoverMoveMessage::Decode(bytes, 63, kBHCoverMoveBytes, &back));
  ASSERT_TRUE(BH_CoverMoveMessage::Decode(bytes, 64, kBHCoverMoveBytes, &back));
  EXPECT_EQ(back.m_uSegmentId, 101021u);
  EXPECT_EQ(back.m_uVariant, 780686906u);
  EXPECT_EQ(back.m_uWord, kBHCoverWordCrouch | kBHCoverWordRight);
  EXPECT_EQ(back.m_xPosition.z, 3.0f);

  BH_CoverMoveMessage exit;
  // The move id decides what Encode writes. The buffer still holds the entry encoded above, so the
  // zeros checked below show that Encode clears the tail and does not just skip it.
  exit.m_uMove = kBHMoveExitCoverPlayer;
  exit.m_uSegmentId = 5;  // an exit carries no segment: its last 8 bytes stay zero
  exit.Encode(bytes);
  for (uint32_t i = kBHCoverExitReadBytes; i < kBHCoverMoveBytes; ++i) EXPECT_EQ(bytes[i], 0) << i;
  // An exit is read with the shorter size: 56 bytes are enough and 55 are not.
  EXPECT_FALSE(BH_CoverMoveMessage::Decode(bytes, 55, kBHCoverExitReadBytes, &back));
  EXPECT_TRUE(BH_CoverMoveMessage::Decode(bytes, 56, kBHCoverExitReadBytes, &back));
  EXPECT_FALSE(BH_CoverMoveMessage::Decode(nullptr, 64, kBHCoverExitReadBytes, &back));
}

TEST(HumanLadderInputTest, HoldStateByClimbInput) {
  // State 5 is the hold. Input beyond 0.1 either way leaves it, for 6 when positive and 7 when
  // negative, while exactly 0.1 stays. Sliding leads to 8 only with the single flag set, and climb
  // input comes before it: 0.5 with both flags gives 6.
  const struct {
    float climb;
    bool slide, single;
    uint32_t next;
  } cases[] = {
      {0.1f, false, true, 5}, {0.11f, false, true, 6}, {-0.1f, false, true, 5}, {-0.11f, false, true, 7},
      {0.0f, true, true, 8},  {0.0f, true, false, 5},  {0.5f, true, true, 6},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BH_Ladder_NextHoldState(5, c.climb, c.slide, c.single), c.next) << c.climb;
  // Full climb input does not move state 3, so the input does not act on every state.
  EXPECT_EQ(BH_Ladder_NextHoldState(3, 1.0f, false, true), 3u);
}

TEST(HitReactionTest, AKillingHitPlaysNoReaction) {
  BH_HitReactionGate gate;
  gate.m_bEnabled = true;
  gate.m_fHealth = 50.0f;
  // With 50 health, 48.5 leaves 1.5 and the reaction plays, while 49 leaves exactly 1 and is
  // already refused. A hit of 0 plays nothing either.
  const struct {
    float amount;
    bool allowed;
  } cases[] = {{48.5f, true}, {49.0f, false}, {50.0f, false}, {60.0f, false}, {0.0f, false}};
  for (const auto& c : cases) {
    gate.m_fAmount = c.amount;
    EXPECT_EQ(BH_HitReaction_Allowed(gate), c.allowed) << c.amount;
  }
  // The table ended on an amount of 0, which is refused by itself. A hit of 10 leaves 40 health,
  // so the refusal below comes from player control.
  gate.m_fAmount = 10.0f;
  gate.m_bPlayerControlled = true;
  EXPECT_FALSE(BH_HitReaction_Allowed(gate));
}

TEST(HitReactionTest, ListsByHeightSideAndDirection) {
  using L = BH_HitReactionList;
  // These are the directions the hit travels, not where it comes from: a hit from the front moves
  // along -z, against a human facing +z.
  const Kovan_Vector3 fromFront{0, 0, -1}, fromBehind{0, 0, 1}, fromLeft{1, 0, 0};
  const struct {
    // Height grows downward. For a standing human 0.1 to 0.6 is the body, where the direction
    // picks the list; above 0.6 are the legs and below 0.1 the shoulders, where the sign of side
    // picks left or right. When not standing the bands lie higher, so 0.3 is already a leg.
    float height, side;
    Kovan_Vector3 direction;
    // Being in cover swaps left and right: the same hit at 0.61 gives the right leg in the open
    // and the left leg in cover.
    bool standing, inCover;
    L list;
  } cases[] = {
      {0.1f, 1, fromFront, true, false, L::Gut},  // the band's edges use the body lists
      {0.6f, 1, fromBehind, true, false, L::Back},
      {0.3f, 1, fromLeft, true, false, L::Left},
      {0.3f, 1, fromLeft, true, true, L::Right},
      {0.61f, 1, fromFront, true, false, L::RightLeg},
      {0.61f, 1, fromFront, true, true, L::LeftLeg},
      {0.09f, -1, fromFront, true, false, L::LeftShoulder},
      {0.0f, 1, fromFront, false, false, L::Gut},
      {0.3f, 1, fromFront, false, false, L::RightLeg},
      {0.3f, 1, fromFront, false, true, L::LeftLeg},
      {-0.3f, -1, fromFront, false, false, L::LeftShoulder},
      {-0.3f, -1, fromFront, false, true, L::RightShoulder},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BH_HitReaction_Choose(c.height, c.side, c.direction, c.standing, c.inCover), c.list)
        << c.height << " " << c.standing << " " << c.inCover;
  }
  EXPECT_STREQ(BH_HitReaction_Key(L::RightShoulder), ":HitReactionRightShoulderAnim");
  // There is no key for None, so a caller has to test for null before using the text.
  EXPECT_EQ(BH_HitReaction_Key(L::None), nullptr);
}

}  // namespace

namespace {

// The tools' writer makes the messages the moves read.
TEST(CoverWriterTest, WrittenMessagesDecode) {
  Kovan_CoverMoveDesc desc;
  desc.m_uMove = 0xc0396fb5;
  desc.m_uWord = kBHCoverWordPose;
  desc.m_afPosition[1] = -2.0f;
  // Element 8 of the flat array is row 2, column 2 of the matrix (2 * 3 + 2), read back below as
  // m[2][2].
  desc.m_afOrientation[8] = -1.0f;
  desc.m_uVariant = 7;
  desc.m_uSegment = 101020;
  const Kovan_Bytes full = Kovan_CoverMove_Write(desc, true);
  ASSERT_EQ(full.size(), kBHCoverMoveBytes);
  BH_CoverMoveMessage message;
  ASSERT_TRUE(BH_CoverMoveMessage::Decode(full.data(), 64, kBHCoverMoveBytes, &message));
  EXPECT_EQ(message.m_uMove, desc.m_uMove);
  EXPECT_EQ(message.m_uWord, kBHCoverWordPose);
  EXPECT_EQ(message.m_xPosition.y, -2.0f);
  EXPECT_EQ(message.m_xOrientation.m[2][2], -1.0f);
  EXPECT_EQ(message.m_uVariant, 7u);
  EXPECT_EQ(message.m_uSegmentId, 101020u);
  // With false the writer stops after 8 bytes, too few for either read size of a cover move.
  EXPECT_EQ(Kovan_CoverMove_Write(desc, false).size(), 8u);

  Kovan_CoverSegmentDesc segment;
  segment.m_uId = 3;
  // Naming a next segment is what gives the made segment its single link; the kind is left at its
  // default, low.
  segment.m_uNext = 4;
  const Kovan_LineSegment made = Kovan_CoverSegment_Make(segment);
  EXPECT_EQ(made.m_uLinkCount, 1u);
  EXPECT_EQ(made.m_auLinks[0], 4u);
  EXPECT_EQ(made.m_uKind, kBHCoverKindLow);
}

}  // namespace
