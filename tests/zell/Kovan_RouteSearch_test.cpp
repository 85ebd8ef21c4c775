/*
 * Tests the route search at three levels: the bare search with table-driven callbacks, the search
 * under the Zell policies, and Zell_Route with its node buffer pool. Search passes a Table as the
 * callback context, FindToGoal passes a policy, and both turn the output buffer into a Route that
 * can be compared. ReferenceSearch is a plain linear-scan version of the algorithm, against which
 * larger grids are checked, including the choice among equal keys. The tests of the concealed
 * policy follow at the end, with a fixture that resets its shared sight callback.
 */
#include "zell/nav/Kovan_RouteSearch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "tests/anim/Kovan_CountingAllocator.h"
#include "tests/zell/Kovan_RouteTestSupport.h"
#include "zell/route/Zell_Route.h"
#include "zell/route/Zell_RoutePolicies.h"

namespace {

using Route = std::vector<uint16_t>;

// Callbacks from per-node heuristics and per-link costs of a test.
struct Table {
  std::vector<float> h;                          // per node; empty: 0
  std::function<float(uint16_t, int32_t)> cost;  // empty: the link length
  // Has no fallback, unlike the two above: calling it while empty throws std::bad_function_call,
  // so each test must set it.
  std::function<bool(uint16_t)> goal;
};

// The lambdas capture nothing; the Table reaches the heuristic, cost and goal callbacks through
// the context pointer. Links are still filtered by the graph's default filter, so blocked ones
// stay out whatever the table says.
Kovan_RouteCallbacks TableCallbacks() {
  return {
      [](uint16_t node, void* c) {
        const Table& t = *static_cast<Table*>(c);
        return t.h.empty() ? 0.0f : t.h[node];
      },
      [](uint16_t node, int32_t link, uint32_t, void* c) {
        const Table& t = *static_cast<Table*>(c);
        return t.cost ? t.cost(node, link) : Kovan_RouteGraph_GetNode(node)->m_pxLinks[link].LengthMetres();
      },
      [](uint16_t node, void* c) { return static_cast<Table*>(c)->goal(node); },
      [](const Kovan_RouteLink& link, uint32_t flags, void*) {
        return Kovan_RouteGraph_DefaultLinkFilter(link, flags);
      },
  };
}

Route Search(Table& table, uint16_t start, uint32_t flags = 0, int32_t capacity = 256) {
  std::vector<uint16_t> nodes(static_cast<size_t>(capacity));
  // The search must write the count even when it finds nothing: 0 gives an empty Route, while a
  // left-over -1 would form an invalid range.
  int32_t count = -1;
  Kovan_RouteSearch_Find(nodes.data(), &count, capacity, start, flags, &table, TableCallbacks());
  return Route(nodes.begin(), nodes.begin() + count);
}

Route FindToGoal(uint16_t start, uint16_t goal, uint32_t flags, Zell_RouteSearchAdapter& policy) {
  uint16_t nodes[256];
  int32_t count = -1;
  // The policy parameter is a reference to the base, so the context pointer holds the address of a
  // Zell_RouteSearchAdapter whichever derived policy the caller passes.
  Kovan_RouteSearch_FindToGoal(nodes, &count, 256, start, goal, flags, &policy,
                               Zell_RouteSearch_PolicyCallbacks());
  return Route(nodes, nodes + count);
}

class RouteSearchTest : public Kovan_RouteGraphTest {};

TEST_F(RouteSearchTest, EqualKeysExpandTheEarlierOpenEntryFirst) {
  Kovan_ToolNav1 diamond;
  for (int i = 0; i < 3; ++i) diamond.m_axNodes.push_back(Kovan_Test_RouteNode({float(i), 0.0f, 0.0f}));
  Kovan_Nav1Writer_Connect(diamond, 0, 2);  // pushed first
  Kovan_Nav1Writer_Connect(diamond, 0, 1);
  ASSERT_TRUE(LoadGraph(diamond));
  // Every node but the start is a goal and both neighbours have key 1 + 0, so the route shows
  // which of the two was expanded first.
  Table table{{}, [](uint16_t, int32_t) { return 1.0f; }, [](uint16_t n) { return n != 0; }};
  EXPECT_EQ(Search(table, 0), (Route{0, 2}));
}

TEST_F(RouteSearchTest, TheSearchAsATable) {
  // Two components: a line 0 .. 3 and a lone pair 4 - 5 in region 1.
  Kovan_ToolNav1 nav1 = Kovan_Test_RouteLine(4);
  nav1.m_axNodes.push_back(Kovan_Test_RouteNode({20.0f, 0.0f, 0.0f}));
  nav1.m_axNodes.push_back(Kovan_Test_RouteNode({22.0f, 0.0f, 0.0f}));
  // Nodes 4 and 5 differ from the line in region and also have no link to it, so allowing other
  // regions still leaves them out of reach.
  nav1.m_axNodes[4].m_uRegion = nav1.m_axNodes[5].m_uRegion = 1;
  Kovan_Nav1Writer_Connect(nav1, 4, 5);
  ASSERT_TRUE(LoadGraph(nav1));
  Zell_RoutePolicy_Default policy;
  struct Case {
    const char* name;
    uint16_t start, goal;
    uint32_t flags;
    Route route;
  };
  const Case cases[] = {
      {"along the line", 0, 3, 0, {0, 1, 2, 3}},
      {"another region: not searched", 0, 5, 0, {}},
      {"another region allowed but out of reach", 0, 5, kKovanRouteAnyRegionFlag, {}},
      // Straight-line heuristics keep every key of the line at 22: the start stays the best.
      {"out of reach, partial", 0, 5, kKovanRouteAnyRegionFlag | kKovanRoutePartial, {0}},
      {"no such start", 9, 3, 0, {}},
      {"start is the goal", 2, 2, 0, {2}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindToGoal(c.start, c.goal, c.flags, policy), c.route) << c.name;
  // With uneven estimates the partial route leads to the expanded node of least g + h
  // (node 2: 4 + 1), and without the flag there is none.
  Table table{{10.0f, 5.0f, 1.0f, 3.0f, 0.0f, 0.0f}, {}, [](uint16_t n) { return n == 5; }};
  // The keys along the line are 0 + 10, 2 + 5, 4 + 1 and 6 + 3. Node 3 is expanded as well, but
  // its 9 does not beat node 2's 5.
  EXPECT_EQ(Search(table, 0, kKovanRoutePartial), (Route{0, 1, 2}));
  EXPECT_EQ(Search(table, 0), Route{});
}

TEST_F(RouteSearchTest, ARouteMustFitBelowTheCapacity) {
  ASSERT_TRUE(LoadGraph(Kovan_Test_RouteLine(256, 1.0f, 0.4f)));
  Zell_RoutePolicy_Default policy;
  // The capacity is 256 and a route needs to be shorter than that: 256 nodes are refused, 255
  // accepted.
  EXPECT_TRUE(FindToGoal(0, 255, 0, policy).empty());  // 256 nodes
  EXPECT_EQ(FindToGoal(0, 254, 0, policy).size(), 255u);
}

TEST_F(RouteSearchTest, ANegativeCostRemovesALinkAndAZeroCostIsTaken) {
  // A square 0-1-2 and 0-3-2, the way through 1 shorter.
  Kovan_ToolNav1 nav1;
  for (Kovan_Vector3 p : {Kovan_Vector3{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 3}})
    nav1.m_axNodes.push_back(Kovan_Test_RouteNode(p, 0.3f));
  Kovan_Nav1Writer_Connect(nav1, 0, 1);
  Kovan_Nav1Writer_Connect(nav1, 1, 2);
  Kovan_Nav1Writer_Connect(nav1, 0, 3);
  Kovan_Nav1Writer_Connect(nav1, 3, 2);
  ASSERT_TRUE(LoadGraph(nav1));
  Table table{{}, {}, [](uint16_t n) { return n == 2; }};
  EXPECT_EQ(Search(table, 0), (Route{0, 1, 2}));
  // All links leaving node 1 get a negative cost. They must be dropped rather than make that way
  // attractive, which leaves the detour through node 3.
  table.cost = [](uint16_t node, int32_t link) {
    return node == 1 ? -1.0f : Kovan_RouteGraph_GetNode(node)->m_pxLinks[link].LengthMetres();
  };
  EXPECT_EQ(Search(table, 0), (Route{0, 3, 2}));
  table.cost = [](uint16_t node, int32_t) { return node == 3 ? 0.0f : 1.0f; };
  EXPECT_EQ(Search(table, 0), (Route{0, 3, 2}));  // 1 + 0 beats 1 + 1
}

TEST_F(RouteSearchTest, BlockedLinksAndPermissionsFollowTheDefaultFilter) {
  Kovan_ToolNav1 nav1 = Kovan_Test_RouteLine(3);
  // Marks the link from node 1 to node 2 alone; the link back keeps its flags.
  nav1.m_axNodes[1].m_axLinks[1].m_uFlags |= kKovanRouteLinkNeedsPermission2;
  ASSERT_TRUE(LoadGraph(nav1));
  Zell_RouteSearchAdapter base;
  EXPECT_TRUE(FindToGoal(0, 2, 0, base).empty());
  EXPECT_EQ(FindToGoal(0, 2, kKovanRoutePermission2, base).size(), 3u);
  // A packed value of 0 is link 0 of node 0. The permission flag does not open a link that is
  // blocked.
  Kovan_RouteGraph_SetLinkBlocked(0u, true);
  EXPECT_TRUE(FindToGoal(0, 2, kKovanRoutePermission2, base).empty());
}

TEST_F(RouteSearchTest, DangerSpheresCostAHundredEachAndAFourthIsIgnored) {
  ASSERT_TRUE(LoadGraph(Kovan_Test_RouteLine(2)));
  Zell_RoutePolicy_AvoidSpheres policy;
  EXPECT_FLOAT_EQ(policy.LinkCost(0, 0, 0), 2.0f);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(policy.AddSphere({0.0f, 0.0f, 0.0f}, 1.0f));
  EXPECT_FALSE(policy.AddSphere({0.0f, 0.0f, 0.0f}, 1.0f));
  // Node 0 lies in all three accepted spheres: 2 m of length + 3 x 100.
  EXPECT_FLOAT_EQ(policy.LinkCost(0, 0, 0), 302.0f);
  // This link runs from node 1 into node 0, where the spheres are, and yet costs its bare length:
  // spheres are charged at the node a link leaves.
  EXPECT_FLOAT_EQ(policy.LinkCost(1, 0, 0), 2.0f);  // node 1 is in no sphere
  Kovan_RouteGraph_AddPenalty(1, 2);
  EXPECT_FLOAT_EQ(policy.LinkCost(1, 0, 0), 12.0f);  // length + 5 x the penalty
}

// The reference: the same search with an open list that is never full.
Route ReferenceSearch(const Table& table, uint16_t start, int64_t* pushes) {
  const int32_t n = Kovan_RouteGraph_GetNodeCount();
  std::vector<float> g(n), h(n);
  std::vector<int32_t> parent(n, -1);
  std::vector<uint8_t> open(n), closed(n);
  std::vector<std::pair<float, uint16_t>> list;
  h[start] = table.h[start];
  open[start] = 1;
  list.push_back({h[start], start});
  *pushes = 1;
  while (!list.empty()) {
    size_t best = 0;
    // The strict comparison keeps the earliest position among equal keys. It works together with
    // the removal below, which moves the last entry into the gap: taking A from A, B, C leaves C,
    // B. Changing either would change which equal key comes next and so the expected routes.
    for (size_t i = 1; i < list.size(); ++i)
      if (list[i].first < list[best].first) best = i;
    const uint16_t node = list[best].second;
    list[best] = list.back();
    list.pop_back();
    // The goal is tested when a node is taken from the list, not when it is pushed, so a cheaper
    // way found in the meantime still counts.
    if (table.goal(node)) {
      Route route;
      for (int32_t r = node; r != -1; r = parent[r]) route.insert(route.begin(), static_cast<uint16_t>(r));
      return route;
    }
    const Kovan_RouteNode& record = *Kovan_RouteGraph_GetNode(node);
    for (int32_t i = 0; i < record.m_uLinkCount; ++i) {
      const uint16_t t = record.m_pxLinks[i].m_uTarget;
      const float gt = g[node] + table.cost(node, i);
      // A node already seen is taken up again only for a strictly lower g. This applies to closed
      // nodes too, which an overestimating heuristic can close too early.
      if ((open[t] || closed[t]) && gt >= g[t]) continue;
      parent[t] = node;
      g[t] = gt;
      h[t] = table.h[t];
      open[t] = 1;
      closed[t] = 0;
      // The older entry of a node that is queued again stays in the list. Popping it later expands
      // the node once more with its current g. These duplicates are what lets the pushes exceed
      // the node count.
      list.push_back({gt + h[t], t});
      ++*pushes;
    }
    closed[node] = 1;
    open[node] = 0;
  }
  return {};
}

TEST_F(RouteSearchTest, AGraphThatPushesPastItsNodeCountRoutesAsTheUnboundedReference) {
  // A seeded grid with uneven costs and an overestimating heuristic, so nodes are
  // reopened and queued again and again.
  constexpr int32_t kSide = 12;
  Kovan_ToolNav1 nav1;
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x)
      nav1.m_axNodes.push_back(Kovan_Test_RouteNode({float(x), 0.0f, float(y)}, 0.4f));
  for (int32_t i = 0; i < kSide * kSide; ++i) {
    if (i % kSide + 1 < kSide) Kovan_Nav1Writer_Connect(nav1, uint16_t(i), uint16_t(i + 1));
    if (i + kSide < kSide * kSide) Kovan_Nav1Writer_Connect(nav1, uint16_t(i), uint16_t(i + kSide));
  }
  ASSERT_TRUE(LoadGraph(nav1));
  // The fixed seed makes runs repeatable on one standard library. The distribution's exact values
  // may differ between libraries, but both searches see the same numbers.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> spread(0.1f, 10.0f);
  std::vector<float> costs(Kovan_RouteGraph_GetLinkCount());
  for (float& c : costs) c = spread(random);
  Table table;
  // Estimates reach 30 while a single link costs at most 10, so they often overestimate.
  for (int32_t i = 0; i < kSide * kSide; ++i) table.h.push_back(spread(random) * 3.0f);
  const Kovan_RouteLink* first = Kovan_RouteGraph_GetNode(0)->m_pxLinks;
  table.cost = [&](uint16_t node, int32_t link) {
    // The links of all nodes lie in one array that begins with node 0's, so the pointer difference
    // is a graph-wide link index into costs.
    return costs[&Kovan_RouteGraph_GetNode(node)->m_pxLinks[link] - first];
  };
  const uint16_t goal = kSide * kSide - 1;
  table.goal = [&](uint16_t n) { return n == goal; };
  int64_t pushes = 0;
  const Route expected = ReferenceSearch(table, 0, &pushes);
  // Proves that the graph really causes more pushes than its 144 nodes; otherwise the comparison
  // would not test the bounded open list.
  ASSERT_GT(pushes, kSide * kSide);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Search(table, 0), expected);
  // The search under test must manage with an open list no larger than the node count, although
  // the reference queues more.
  EXPECT_LE(Kovan_RouteSearch_GetPeakOpen(), uint32_t(kSide * kSide));
}

// Whole-number costs and heuristics on a grid give many equal keys, so which of them the
// open list hands out first decides the route; one search after another on the same
// buffers, each routed as the linear-scan reference routes it.
TEST_F(RouteSearchTest, EqualKeysPopAsTheLinearScanPopsThemSearchAfterSearch) {
  constexpr int32_t kSide = 9;
  Kovan_ToolNav1 nav1;
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x)
      nav1.m_axNodes.push_back(Kovan_Test_RouteNode({float(x), 0.0f, float(y)}));
  for (int32_t i = 0; i < kSide * kSide; ++i) {
    if (i % kSide + 1 < kSide) Kovan_Nav1Writer_Connect(nav1, uint16_t(i), uint16_t(i + 1));
    if (i + kSide < kSide * kSide) Kovan_Nav1Writer_Connect(nav1, uint16_t(i), uint16_t(i + kSide));
  }
  ASSERT_TRUE(LoadGraph(nav1));
  std::mt19937 random(3);
  std::vector<float> costs(Kovan_RouteGraph_GetLinkCount());
  for (float& c : costs) c = float(1 + random() % 2);
  const Kovan_RouteLink* first = Kovan_RouteGraph_GetNode(0)->m_pxLinks;
  Table table;
  table.h.resize(kSide * kSide);
  table.cost = [&](uint16_t node, int32_t link) {
    return costs[&Kovan_RouteGraph_GetNode(node)->m_pxLinks[link] - first];
  };
  uint16_t goal = 0;
  // Captures goal by reference, so assigning it in the loop retargets the search without
  // rebuilding the table.
  table.goal = [&](uint16_t n) { return n == goal; };
  for (int trial = 0; trial < 24; ++trial) {
    const uint16_t start = uint16_t(random() % (kSide * kSide));
    goal = uint16_t(random() % (kSide * kSide));
    for (int32_t i = 0; i < kSide * kSide; ++i) {
      // Half the trials search blind, half with the grid distance to the goal.
      const int32_t dx = std::abs(i % kSide - goal % kSide), dy = std::abs(i / kSide - goal / kSide);
      // Links cost 1 or 2, so the grid distance never overestimates. For example, from node 0 to
      // node 80 it is 8 + 8 = 16.
      table.h[i] = trial % 2 == 0 ? 0.0f : float(dx + dy);
    }
    int64_t pushes = 0;
    const Route expected = ReferenceSearch(table, start, &pushes);
    // The grid is connected, so a route exists for every pair; with equal start and goal it is
    // that one node.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Search(table, start), expected) << "trial " << trial;
  }
}

TEST_F(RouteSearchTest, ASearchAllocatesNothing) {
  ASSERT_TRUE(LoadGraph(Kovan_Test_RouteLine(64)));
  Zell_Route route;
  route.m_uStartNode = 0;
  route.m_uGoalNode = 63;
  route.m_xTargetPoint = {126.0f, 0.0f, 0.0f};
  Kovan_Test_StartCountingAllocations();
  // The result is stored and checked after counting stops, so allocations made by the test macros
  // cannot enter the count.
  const bool found = route.FindRoute(nullptr);
  EXPECT_EQ(Kovan_Test_StopCountingAllocations(), 0);
  EXPECT_TRUE(found);
  EXPECT_EQ(route.m_uNodeCount, 64);
  // 63 links of 2 m each.
  EXPECT_FLOAT_EQ(route.GetLength(), 126.0f);
}

TEST_F(RouteSearchTest, ATargetInsideTheStartNodeGivesTheGoalAloneUnsearched) {
  ASSERT_TRUE(LoadGraph(Kovan_Test_RouteLine(3)));
  Zell_Route route;
  route.m_uStartNode = 0;
  route.m_uGoalNode = 2;
  route.m_xTargetPoint = {0.3f, -0.2f, 0.0f};  // up is -y: above the floor node
  // Leaves a two-node result in the shared buffer first. A real search for the other route would
  // pass nodes 0, 1 and 2 and replace it, so a count still at 2 shows that none ran.
  Zell_Route before;
  before.m_uStartNode = 0;
  before.m_uGoalNode = 1;
  before.m_xTargetPoint = {2.0f, 0.0f, 0.0f};
  ASSERT_TRUE(before.FindRoute(nullptr));
  ASSERT_TRUE(route.FindRoute(nullptr));
  ASSERT_EQ(route.m_uNodeCount, 1);
  EXPECT_EQ(route.m_puNodes[0], 2);
  EXPECT_EQ(Zell_Route_GetSharedCount(), 2);  // no search ran after the one before
}

TEST_F(RouteSearchTest, PoolClassesRunOutOnTheirOwn) {
  EXPECT_EQ(Zell_Route_AllocNodeBuffer(257), nullptr);
  std::vector<uint16_t*> medium;
  // Requests for 9 nodes are served from a class of 32 blocks, which this loop uses up.
  for (int i = 0; i < 32; ++i) medium.push_back(Zell_Route_AllocNodeBuffer(9));
  for (uint16_t* block : medium) EXPECT_NE(block, nullptr);
  EXPECT_EQ(Zell_Route_AllocNodeBuffer(9), nullptr);  // small blocks are free, but not used
  EXPECT_EQ(Zell_Route_GetFreeBlocks(1), 128);
  // A request for zero nodes still gets a block.
  uint16_t* small = Zell_Route_AllocNodeBuffer(0);
  EXPECT_NE(small, nullptr);
  Zell_Route_FreeNodeBuffer(&small);
  EXPECT_EQ(small, nullptr);
  uint16_t outside = 0;
  uint16_t* stranger = &outside;
  Zell_Route_FreeNodeBuffer(&stranger);
  // A pointer that is not from the pool is left as it was, whereas freeing a pool block sets the
  // caller's pointer to null.
  EXPECT_EQ(stranger, &outside);
  // Iterates by reference because the free call writes to the pointer it is given; this also
  // returns every block for later tests.
  for (uint16_t*& block : medium) Zell_Route_FreeNodeBuffer(&block);
  EXPECT_EQ(Zell_Route_GetFreeBlocks(9), 32);
}

}  // namespace

namespace {

class ConcealedRouteTest : public Kovan_RouteGraphTest {
 protected:
  void TearDown() override {
    // The sight callback is static and would outlast this test, so it is cleared before the base
    // teardown.
    Zell_RoutePolicy_Concealed::SetSightRange(nullptr);
    Kovan_RouteGraphTest::TearDown();
  }
};

TEST_F(ConcealedRouteTest, SeenAndNearNodesCostMoreOrAreAvoided) {
  ASSERT_TRUE(LoadGraph(Kovan_Test_RouteLine(4, 3.0f)));  // x 0, 3, 6, 9
  const Kovan_Vector3 threat{9.0f, 0.0f, 0.0f};
  Zell_RoutePolicy_Concealed braving(threat, false), avoiding(threat, true);
  // Without sight ranges nothing is seen: far links cost 1, near ones (within ~4.9 m) 10.
  EXPECT_FLOAT_EQ(braving.LinkCost(0, 0, 0), 1.0f);
  EXPECT_FLOAT_EQ(braving.LinkCost(2, 1, 0), 10.0f);  // into node 3, at the threat
  // A negative cost takes the link out of the search, so the avoiding policy shuts the node where
  // the braving one merely charges 10.
  EXPECT_FLOAT_EQ(avoiding.LinkCost(2, 1, 0), -1.0f);
  // A range of 100 m covers the whole line, so every node counts as seen. That raises each cost
  // tenfold: 1 to 10 for the far link, 10 to 100 for the near one.
  Zell_RoutePolicy_Concealed::SetSightRange([](uint16_t, const Kovan_Vector3&) { return 100.0f; });
  EXPECT_FLOAT_EQ(braving.LinkCost(0, 0, 0), 10.0f);
  EXPECT_FLOAT_EQ(braving.LinkCost(2, 1, 0), 100.0f);
  // A threat far from every node: nothing to hide from.
  Zell_RoutePolicy_Concealed lost({500.0f, 0.0f, 0.0f}, true);
  // The nearest node is 491 m from this threat, beyond the 100 m sight range still set, so even
  // the avoiding policy charges the plain 1.
  EXPECT_FLOAT_EQ(lost.LinkCost(2, 1, 0), 1.0f);
}

}  // namespace
