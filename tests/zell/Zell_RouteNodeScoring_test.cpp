// The scoring flood over a line of six nodes 2 m apart along +x, flooded from node 0
// within 6.5 m: nodes 0 .. 3 are reached, 4 and 5 lie beyond the radius.
#include "zell/route/Zell_RouteNodeScoring.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/zell/Kovan_RouteTestSupport.h"
#include "zell/route/Zell_Route.h"

namespace {

constexpr uint32_t kArea = 7;         // holds the points at x >= 3
constexpr uint32_t kNoSuchArea = 8;

struct Scored {
  std::vector<uint16_t> nodes;
};

// Parameter 0 times the node's x: positive prefers the far end, negative the near one.
float AlongX(uint16_t node, const float (&parameters)[kZellNodeScoringParameters], void* context) {
  static_cast<Scored*>(context)->nodes.push_back(node);
  return parameters[0] * Kovan_RouteGraph_GetNode(node)->m_xPosition.x;
}

class RouteNodeScoringTest : public Kovan_RouteGraphTest {
 protected:
  void SetUp() override {
    Kovan_RouteGraphTest::SetUp();
    Zell_RouteEntityLink link;
    link.exists = [](uint32_t entity) { return entity == kArea; };
    link.contains = [](uint32_t entity, const Kovan_Vector3& point) { return entity == kArea && point.x >= 3.0f; };
    Zell_RouteEntityLink_Install(link);
  }
  void TearDown() override {
    Zell_RouteEntityLink_Clear();
    Kovan_RouteGraphTest::TearDown();
  }
};

TEST_F(RouteNodeScoringTest, TheFloodScoresEveryNodeInReachAndKeepsTheFirstOfTheBest) {
  ASSERT_TRUE(LoadGraph(Kovan_Test_RouteLine(6)));
  struct Case {
    const char* name;
    float weight;
    uint32_t entity;
    uint16_t best;
    size_t scored;
  };
  const Case cases[] = {
      {"the far end of the radius", 1.0f, kZellNoEntity, 3, 4},
      {"the near end", -1.0f, kZellNoEntity, 0, 4},
      {"equal scores keep the first visited", 0.0f, kZellNoEntity, 0, 4},
      {"inside the area only", -1.0f, kArea, 2, 2},
      {"an area nobody knows keeps nothing out", -1.0f, kNoSuchArea, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scored scored;
    Zell_RoutePolicy_NodeScoring policy(0, {0.0f, 0.0f, 0.0f}, 6.5f * 6.5f, AlongX, &scored);
    policy.m_afParameters[0] = c.weight;
    EXPECT_EQ(policy.ResolveEntity(c.entity), c.entity == kArea);
    Zell_Route_Explore(kKovanRouteFlood, policy);
    EXPECT_EQ(policy.m_uBestNode, c.best);
    EXPECT_EQ(scored.nodes.size(), c.scored);
    EXPECT_EQ(Zell_Route_GetSharedCount(), 0);  // no node is a goal: no route
  }
}

TEST_F(RouteNodeScoringTest, AClearedEntityLinkKeepsNothingAndBlockedLinksEndTheFlood) {
  ASSERT_TRUE(LoadGraph(Kovan_Test_RouteLine(6)));
  Scored scored;
  Zell_RoutePolicy_NodeScoring inArea(0, {}, 100.0f, AlongX, &scored);
  ASSERT_TRUE(inArea.ResolveEntity(kArea));
  Zell_RouteEntityLink_Clear();
  Zell_Route_Explore(kKovanRouteFlood, inArea);
  EXPECT_EQ(inArea.m_uBestNode, kKovanRouteNoNode);
  EXPECT_TRUE(scored.nodes.empty());
  EXPECT_EQ(inArea.m_uLastVisited, 5);  // the flood still walked to the radius (x = 10 at 100)
  // Node 1's link on to node 2 blocked: the steering filter stops the flood there.
  Kovan_RouteGraph_SetLinkBlocked(1u | (1u << 16), true);
  Zell_RoutePolicy_NodeScoring blocked(0, {}, 100.0f, AlongX, &scored);
  Zell_Route_Explore(kKovanRouteFlood, blocked);
  EXPECT_EQ(blocked.m_uBestNode, 0);  // weight 0: the first of equals
  EXPECT_EQ(scored.nodes, (std::vector<uint16_t>{0, 1}));
}

}  // namespace
