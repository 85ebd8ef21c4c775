/*
 * Checks the geometry of following a route over small graphs made in memory, mostly straight lines
 * of nodes along x. A test loads a graph, lays a route over its nodes by hand, and asks for
 * look-ahead points, remaining distance, the current node or a smoothed route. Further tests cover
 * node lookup and snapping, cover by overlapping volumes, the classes of special links and the
 * oriented box. The graph is global, so a loop that loads several resets it after each, and y
 * points down throughout, so up is (0, -1, 0).
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/zell/Kovan_RouteTestSupport.h"
#include "zell/route/Zell_OrientedBox.h"
#include "zell/route/Zell_Route.h"
#include "zell/route/Zell_RouteCoverage.h"
#include "zell/route/Zell_RouteLocalisation.h"
#include "zell/route/Zell_RouteNodeFilter.h"

namespace {

class RouteFollowingTest : public Kovan_RouteGraphTest {
 protected:
  // A route over the loaded graph's nodes as given, heading for the last.
  void Follow(std::initializer_list<uint16_t> nodes, uint16_t current = 0) {
    // Frees the buffer of an earlier route, since a test may call this twice. The list must not be
    // empty, as the goal is its last entry, and the graph must be loaded, as the target point is
    // read from it.
    m_xRoute.Release();
    m_xRoute.m_puNodes = Zell_Route_AllocNodeBuffer(static_cast<int32_t>(nodes.size()));
    std::copy(nodes.begin(), nodes.end(), m_xRoute.m_puNodes);
    m_xRoute.m_uNodeCount = static_cast<uint16_t>(nodes.size());
    m_xRoute.m_uGoalNode = *(nodes.end() - 1);
    m_xRoute.m_uCurrentIndex = current;
    m_xRoute.m_xTargetPoint = Kovan_RouteGraph_GetNode(m_xRoute.m_uGoalNode)->m_xPosition;
  }
  // The route lets go of its buffer before the base class takes the graph down.
  void TearDown() override {
    m_xRoute.Release();
    Kovan_RouteGraphTest::TearDown();
  }
  Zell_Route m_xRoute;
};

void ExpectNear(const Kovan_Vector3& a, const Kovan_Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(RouteFollowingTest, LookAheadAlongOnAndBeyondTheRoute) {
  ASSERT_TRUE(LoadGraph(Kovan_Test_RouteLine(4, 5.0f)));  // nodes at x 0, 5, 10, 15
  Follow({0, 1, 2, 3});
  Kovan_Vector3 point;
  int32_t segment = -1;
  // Distance 0: the closest point of the remaining route.
  EXPECT_FALSE(m_xRoute.LookAhead({6.0f, 0.0f, 2.0f}, 0.0f, &point, &segment));
  // (6, 0, 2) projects onto the link from x 5 to x 10, which is segment 1.
  ExpectNear(point, {6.0f, 0.0f, 0.0f});
  EXPECT_EQ(segment, 1);
  EXPECT_FALSE(m_xRoute.LookAhead({6.0f, 0.0f, 2.0f}, 6.0f, &point, &segment));
  // From x 6, 4 m reach the node at 10 and the other 2 m run into segment 2, ending at 12.
  ExpectNear(point, {12.0f, 0.0f, 0.0f});
  EXPECT_EQ(segment, 2);
  EXPECT_TRUE(m_xRoute.LookAhead({6.0f, 0.0f, 2.0f}, 40.0f, &point, &segment));
  // Only 9 m remain from x 6, so the point stops at the goal and the answer is true.
  ExpectNear(point, {15.0f, 0.0f, 0.0f});
  // On the last node: 2 toward a goal 5 away; past it, the goal and the end.
  m_xRoute.m_uCurrentIndex = 3;
  EXPECT_FALSE(m_xRoute.LookAhead({10.0f, 0.0f, 0.0f}, 2.0f, &point, &segment));
  ExpectNear(point, {12.0f, 0.0f, 0.0f});
  // The distance equals what is left, and that already counts as the end.
  EXPECT_TRUE(m_xRoute.LookAhead({10.0f, 0.0f, 0.0f}, 5.0f, &point, &segment));
  ExpectNear(point, {15.0f, 0.0f, 0.0f});
  // No route: where it stands.
  m_xRoute.Release();
  EXPECT_FALSE(m_xRoute.LookAhead({1.0f, 2.0f, 3.0f}, 4.0f, &point, &segment));
  ExpectNear(point, {1.0f, 2.0f, 3.0f});
}

TEST_F(RouteFollowingTest, RemainingDistanceRunsOverTheLinksToTheTarget) {
  ASSERT_TRUE(LoadGraph(Kovan_Test_RouteLine(4, 5.0f)));
  Follow({0, 1, 2, 3});
  // 1 m to node 0, then three links of 5 m: 16.
  EXPECT_FLOAT_EQ(m_xRoute.GetRemainingDistance({0.0f, 0.0f, 1.0f}, 0), 1.0f + 5.0f + 5.0f + 5.0f);
  EXPECT_FLOAT_EQ(m_xRoute.GetRemainingDistance({14.0f, 0.0f, 0.0f}, 3), 1.0f);
  Follow({1, 2});
  // Straight on to the node at x 10. Going by the first node at x 5 would give 2 + 5 = 7.
  EXPECT_FLOAT_EQ(m_xRoute.GetRemainingDistance({7.0f, 0.0f, 0.0f}, 0), 3.0f);  // between the two
  m_xRoute.Release();
  // -1 marks the lack of a route, so a caller must test for it before using the result as a
  // length.
  EXPECT_FLOAT_EQ(m_xRoute.GetRemainingDistance({0.0f, 0.0f, 0.0f}, 0), -1.0f);
}

TEST_F(RouteFollowingTest, TheCurrentNodeMovesToTheNearerCentreButNeverOverABlockedLink) {
  // Two overlapping nodes 1 m apart, radius 1.
  ASSERT_TRUE(LoadGraph(Kovan_Test_RouteLine(3, 1.0f)));
  const Zell_RouteNodeFilter filter;
  uint16_t node = 0;
  // The centres lie 0.8 and 0.2 away, so the node moves to 1. It is written back through the
  // pointer, and the next call starts from there.
  EXPECT_EQ(Zell_Route_UpdateCurrentNode({0.8f, 0.0f, 0.0f}, &node, filter), 1);
  EXPECT_EQ(Zell_Route_UpdateCurrentNode({0.4f, 0.0f, 0.0f}, &node, filter), 0);
  Kovan_RouteGraph_SetLinkBlocked(0u, true);  // 0 -> 1
  node = 0;
  // Node 1 is still the nearer one, but the link to it is blocked.
  EXPECT_EQ(Zell_Route_UpdateCurrentNode({0.8f, 0.0f, 0.0f}, &node, filter), 0);
}

TEST_F(RouteFollowingTest, ANodeTiltedSixtyDegreesIsNeverFound) {
  Kovan_ToolNav1 nav1 = Kovan_Test_RouteLine(1);
  // 60 degrees from (0, -1, 0): among the table's entries, the one nearest that tilt.
  nav1.m_axNodes[0].m_uUpDirection =
      Kovan_RouteDirections_Nearest({std::sin(1.0472f), -std::cos(1.0472f), 0.0f});
  ASSERT_TRUE(LoadGraph(nav1));
  // The direction table holds only certain entries, so this makes sure the one chosen is still
  // tilted far enough. 60 degrees gives 0.5, and the bound is the cosine of 50 degrees.
  ASSERT_LT(Kovan_Dot(Kovan_RouteGraph_GetNode(0)->GetUpDirection(), {0.0f, -1.0f, 0.0f}), 0.6427876f);
  uint16_t node = 0;
  // The point is the node's own centre, so distance cannot be what rules the node out.
  EXPECT_FALSE(Zell_Route_FindNearestNodeFiltered({0.0f, 0.0f, 0.0f}, &node, Zell_RouteNodeFilter{}));
  EXPECT_EQ(node, kKovanRouteNoNode);
}

TEST_F(RouteFollowingTest, SnappingPullsAPointInsideTheNodeAndOntoItsLevel) {
  ASSERT_TRUE(LoadGraph(Kovan_Test_RouteLine(1, 1.0f, 2.0f)));
  // 1 m outside the radius of 2 and 1 m above the node's level, so both corrections are needed.
  Kovan_Vector3 point{3.0f, -1.0f, 0.0f};
  Zell_Route_SnapToNode(&point, Zell_RouteNodeFilter{});
  EXPECT_NEAR(point.y, 0.0f, 1e-5f);
  EXPECT_LT(point.x, 2.0f);
}

TEST_F(RouteFollowingTest, SmoothingSkipsWhatTheCorridorAllowsAndNothingElse) {
  struct Case {
    const char* name;
    float radius;
    uint8_t penalty;
    int32_t nodesLeft;
  };
  // The nodes lie 1.5 m apart. Two nodes left means the middle one was dropped; the last stays in
  // each case, as it is the goal.
  const Case cases[] = {
      {"wide nodes: the middle goes", 2.0f, 0, 2},
      {"a penalty keeps it", 2.0f, 1, 3},
      {"a corridor narrower than the route keeps it", 0.45f, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(LoadGraph(Kovan_Test_RouteLine(3, 1.5f, c.radius)));
    // Has to follow the load, since the penalty is set on a node of the loaded graph.
    Kovan_RouteGraph_AddPenalty(1, c.penalty);
    Follow({0, 1, 2});
    m_xRoute.Smooth(Zell_RouteNodeFilter{});
    EXPECT_EQ(m_xRoute.m_uNodeCount, c.nodesLeft);
    EXPECT_EQ(m_xRoute.m_puNodes[m_xRoute.m_uNodeCount - 1], 2);
    m_xRoute.Release();
    Kovan_RouteGraph_Reset();
  }
}

TEST_F(RouteFollowingTest, VolumesThatOnlyTouchDoNotChainIntoCover) {
  // Radius 1 nodes 2 m apart touch at x = 1; 1.9 m apart they overlap.
  ASSERT_TRUE(LoadGraph(Kovan_Test_RouteLine(2, 2.0f)));
  // The volumes span x -1 to 1 and 1 to 3 and share only a point. At 1.9 m the second begins at
  // 0.9, which leaves 0.1 m of overlap.
  EXPECT_FALSE(Zell_Route_IsSegmentCovered(Zell_RouteNodeFilter{}, {2.0f, -0.2f, 0.0f}, {0.0f, -0.2f, 0.0f}));
  Kovan_RouteGraph_Reset();
  ASSERT_TRUE(LoadGraph(Kovan_Test_RouteLine(2, 1.9f)));
  EXPECT_TRUE(Zell_Route_IsSegmentCovered(Zell_RouteNodeFilter{}, {1.9f, -0.2f, 0.0f}, {0.0f, -0.2f, 0.0f}));
}

}  // namespace

namespace {

class RouteLinkKindTest : public Kovan_RouteGraphTest {};

TEST_F(RouteLinkKindTest, SpecialLinksAreClassifiedByTheirNodesKindsAndTheMovesSide) {
  struct Case {
    const char* name;
    uint16_t fromFlags, toFlags, linkFlags;
    float rise;  // of the target along -y (its up)
    int32_t expected;
  };
  // Bit 4 has two meanings here: in a link's flags it marks the link as special, in a node's flags
  // it makes the node kind 1. Bit 3 of a node's flags makes it kind 2.
  const Case cases[] = {
      {"no special bit", 0, 0, kKovanRouteLinkSteering, 0.0f, 0},
      {"plain kinds", 0, 0, 1u << 4, 0.0f, 12},
      {"onto a kind 1 from below", 0, 1u << 4, 1u << 4, -1.0f, 1},
      {"onto a kind 1 along its up", 0, 1u << 4, 1u << 4, 1.0f, 3},
      {"kind 1 to kind 1, same facing", 1u << 4, 1u << 4, 1u << 4, 0.0f, 15},
      {"kind 2 to kind 2", 1u << 3, 1u << 3, 1u << 4, 0.0f, 11},
  };
  for (const Case& c : cases) {
    Kovan_ToolNav1 nav1;
    // A rise of 1 puts the target at y = -1, above the start; a rise of -1 puts it at y = 1,
    // below.
    nav1.m_axNodes = {Kovan_Test_RouteNode({0.0f, 0.0f, 0.0f}), Kovan_Test_RouteNode({2.0f, -c.rise, 0.0f})};
    nav1.m_axNodes[0].m_uFlags = c.fromFlags;
    nav1.m_axNodes[1].m_uFlags = c.toFlags;
    nav1.m_axNodes[0].m_axLinks = {{1, c.linkFlags, -1.0f}};
    ASSERT_TRUE(LoadGraph(nav1));
    EXPECT_EQ(Zell_RouteLink_Classify(0, 1), c.expected) << c.name;
    // Plainness hangs on the link's own bit alone, whatever kinds the nodes are.
    EXPECT_EQ(Zell_RouteLink_IsPlain(0, 1), (c.linkFlags & (1u << 4)) == 0) << c.name;
    Kovan_RouteGraph_Reset();
  }
  EXPECT_EQ(Zell_RouteLink_Classify(0, 1), 16);  // no graph: invalid nodes
}

}  // namespace

namespace {

TEST(OrientedBox, APositionIsInsideTheBoxAroundTheCentreAlongTheDirection) {
  // Half extents: 1 across and 3 along the direction. The point at y -2.5 is inside because its
  // 2.5 is measured along the long axis.
  const Zell_OrientedVolume upright{1.0f, 3.0f, {0.0f, -1.0f, 0.0f}};
  EXPECT_TRUE(Zell_Math_IsInOrientedBox({0.5f, -2.5f, 0.5f}, {}, upright));
  EXPECT_FALSE(Zell_Math_IsInOrientedBox({1.5f, 0.0f, 0.0f}, {}, upright));   // within reach, outside the box
  EXPECT_FALSE(Zell_Math_IsInOrientedBox({0.0f, -3.5f, 0.0f}, {}, upright));  // past the larger half extent
  // The long axis now runs along x, so 2.5 fits there and no longer fits along y, where the limit
  // is 1.
  const Zell_OrientedVolume lying{1.0f, 3.0f, {1.0f, 0.0f, 0.0f}};
  EXPECT_TRUE(Zell_Math_IsInOrientedBox({2.5f, 0.0f, 0.0f}, {}, lying));
  EXPECT_FALSE(Zell_Math_IsInOrientedBox({0.0f, -2.5f, 0.0f}, {}, lying));
}

}  // namespace
