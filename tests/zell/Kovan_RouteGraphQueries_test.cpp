/*
 * Exercises the loaded graph through its query and state calls: nearest-node searches by box and
 * by scan, tree rebuilding, penalties and link blocking. The graphs are straight lines of nodes
 * along x, so expected indices follow from the spacing. Blocking is driven both directly and
 * through the route link that late initialisation installs, and both ways must reach the same link
 * flags.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/world_types/Kovan_RouteLinks.h"
#include "tests/zell/Kovan_RouteTestSupport.h"

namespace {

class RouteGraphQueryTest : public Kovan_RouteGraphTest {};

TEST_F(RouteGraphQueryTest, InsideOnlyFindsNothingOutsideEveryRadiusEvenWithTheFallback) {
  ASSERT_TRUE(LoadGraph(Kovan_Test_RouteLine(3)));
  // The nodes stand at x 0, 2 and 4, so node 1 is nearest at 5 m, yet the point is inside no
  // radius. The third argument decides whether that distant node may be returned.
  const Kovan_Vector3 outside{2.0f, 0.0f, 5.0f};
  EXPECT_EQ(Kovan_RouteGraph_FindNearestNode(outside, kKovanRouteAnyRegion, true, true, false), -1);
  EXPECT_EQ(Kovan_RouteGraph_FindNearestNode(outside, kKovanRouteAnyRegion, false, true, false), 1);
  EXPECT_EQ(Kovan_RouteGraph_FindNearestNode({4.2f, 0.0f, 0.0f}, kKovanRouteAnyRegion, true, true, false), 2);
  // Another region is passed over.
  EXPECT_EQ(Kovan_RouteGraph_FindNearestNode({4.2f, 0.0f, 0.0f}, 3, false, true, false), -1);
}

TEST_F(RouteGraphQueryTest, EqualDistancesKeepTheFirstVisitedInTheBoxAndTheHigherIndexInTheScan) {
  ASSERT_TRUE(LoadGraph(Kovan_Test_RouteLine(2, 0.8f)));
  const Kovan_Vector3 between{0.4f, 0.0f, 0.0f};
  // The visiting order belongs to the tree, so it is recorded here and not assumed. Both nodes are
  // 0.4 m from the point, and the box search must return the one visited first.
  std::vector<uint32_t> visited;
  const Kovan_Bounds box = Kovan_Bounds::FromMinMax({-0.1f, -1.0f, -0.5f}, {0.9f, 1.0f, 0.5f});
  Kovan_RouteGraph_BoxQuery(
      box,
      [](uint32_t node, void* out) {
        static_cast<std::vector<uint32_t>*>(out)->push_back(node);
        return true;
      },
      &visited);
  ASSERT_EQ(visited.size(), 2u);
  EXPECT_EQ(Kovan_RouteGraph_FindNearestNodeInBox(between, nullptr, kKovanRouteAnyRegion, false, false),
            static_cast<int32_t>(visited[0]));
  // Far from both boxes, on the middle plane: only the scan finds them.
  EXPECT_EQ(Kovan_RouteGraph_FindNearestNode({0.4f, 0.0f, 30.0f}, kKovanRouteAnyRegion, false, true, false),
            1);
}

TEST_F(RouteGraphQueryTest, ARebuiltTreeFindsWhatTheWrittenOneFinds) {
  ASSERT_TRUE(LoadGraph(Kovan_Test_RouteLine(5, 3.0f)));
  std::vector<int32_t> written, rebuilt;
  for (float x = -1.0f; x < 14.0f; x += 0.5f)
    written.push_back(
        Kovan_RouteGraph_FindNearestNodeInBox({x, -0.5f, 0.2f}, nullptr, kKovanRouteAnyRegion, false, false));
  // The answers of the loaded tree have to be gathered before this call, which replaces it.
  ASSERT_TRUE(Kovan_RouteGraph_RebuildTree());
  for (float x = -1.0f; x < 14.0f; x += 0.5f)
    rebuilt.push_back(
        Kovan_RouteGraph_FindNearestNodeInBox({x, -0.5f, 0.2f}, nullptr, kKovanRouteAnyRegion, false, false));
  EXPECT_EQ(rebuilt, written);
  // Guards against an empty comparison: two lists of nothing but -1 would also be equal.
  EXPECT_NE(std::count(written.begin(), written.end(), -1), static_cast<long>(written.size()));
}

TEST_F(RouteGraphQueryTest, PenaltiesSaturateAtBothEnds) {
  ASSERT_TRUE(LoadGraph(Kovan_Test_RouteLine(2)));
  Kovan_RouteGraph_AddPenalty(0, 250);
  // 250 + 10 would be 260, so the penalty stops at 255 instead of wrapping to 4. Below, 5 - 10
  // stops at 0.
  Kovan_RouteGraph_AddPenalty(0, 10);
  EXPECT_EQ(Kovan_RouteGraph_GetPenalty(0), 255);
  Kovan_RouteGraph_AddPenalty(1, 5);
  Kovan_RouteGraph_SubPenalty(1, 10);
  EXPECT_EQ(Kovan_RouteGraph_GetPenalty(1), 0);
  Kovan_RouteGraph_AddPenalty(7, 1);  // no such node: nothing
  EXPECT_EQ(Kovan_RouteGraph_GetPenalty(7), 0);
}

TEST_F(RouteGraphQueryTest, BlockingCountsAndTheInstalledRouteLinkBlocksTheSameLinks) {
  ASSERT_TRUE(LoadGraph(Kovan_Test_RouteLine(3)));
  const Kovan_RouteLink& link = Kovan_RouteGraph_GetNode(1)->m_pxLinks[1];
  // The node index sits in the low 16 bits and the link index in the high 16, so this is link 1 of
  // node 1, which leads to node 2.
  const uint32_t packed = 1u | 1u << 16;
  Kovan_RouteGraph_SetLinkBlocked(packed, true);
  Kovan_RouteGraph_SetLinkBlocked(packed, true);
  // Two blocks and one release leave one block outstanding, so the flag must stay until the second
  // release.
  Kovan_RouteGraph_SetLinkBlocked(packed, false);
  EXPECT_NE(link.m_uFlags & kKovanRouteLinkBlocked, 0);
  Kovan_RouteGraph_SetLinkBlocked(packed, false);
  EXPECT_EQ(link.m_uFlags & kKovanRouteLinkBlocked, 0);
  Kovan_RouteGraph_SetLinkBlocked(1u | 5u << 16, true);  // no such link: nothing

  const Kovan_WorldTypes_RouteLink* routes = Kovan_RouteLinks_Get();
  ASSERT_NE(routes, nullptr);
  routes->SetLinkBlocked(1, 1, true);
  routes->SetLinkBlocked(1, 1, true);
  routes->SetLinkBlocked(1, 1, false);
  EXPECT_NE(link.m_uFlags & kKovanRouteLinkBlocked, 0);
  uint16_t target = 0;
  int32_t back = 0;
  ASSERT_TRUE(routes->GetLink(1, 1, &target, &back));
  EXPECT_EQ(target, 2);
  // The last output is the index of the return link at the target: node 2's first link leads back
  // to node 1.
  EXPECT_EQ(back, 0);
  uint16_t found[4] = {};
  // With room for a single entry the return value is still the full number found, 2, so a caller
  // must not take it as the number of entries written.
  EXPECT_EQ(
      routes->GatherInBox(Kovan_Bounds::FromMinMax({-0.5f, -0.5f, -0.5f}, {2.5f, 0.5f, 0.5f}), found, 1), 2);
}

TEST_F(RouteGraphQueryTest, TheRouteLinkIsInstalledByLateInitAndClearedByShutdown) {
  EXPECT_NE(Kovan_RouteLinks_Get(), nullptr);
  Kovan_RouteGraph_Shutdown();
  EXPECT_EQ(Kovan_RouteLinks_Get(), nullptr);
  // Puts back the link that the shutdown removed, so the fixture's teardown meets the state it
  // started from.
  Kovan_RouteGraph_InitLate();
}

}  // namespace
