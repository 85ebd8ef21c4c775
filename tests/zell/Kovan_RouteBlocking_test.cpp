// The world types' bodies block the links of the level's route graph through the route
// link the graph installs: the seam from physics to the AI with both real sides.
#include <gtest/gtest.h>

#include "engine/world_types/Kovan_RouteLinks.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"
#include "tools/nav/Kovan_Nav1Writer.h"
#include "zell/nav/Kovan_RouteGraph.h"
#include "zell/nav/Kovan_RouteGraphReader.h"

namespace {

constexpr uint32_t kBodyGuid = 200000;

class RouteBlockingTest : public Kovan_WorldTypesTest {
 protected:
  void SetUp() override {
    Kovan_WorldTypesTest::SetUp();
    Kovan_RouteGraph_InitLate();
    // Six nodes along x, a metre apart, linked both ways to their neighbours.
    Kovan_ToolNav1 nav1;
    for (int i = 0; i < 6; ++i) {
      Kovan_ToolRouteNode node;
      node.m_xPosition = {static_cast<float>(i), 0.0f, 0.0f};
      node.m_fRadius = 0.4f;
      nav1.m_axNodes.push_back(node);
    }
    for (uint16_t i = 0; i + 1 < 6; ++i) Kovan_Nav1Writer_Connect(nav1, i, static_cast<uint16_t>(i + 1));
    const Kovan_Bytes body = Kovan_Nav1Writer_Body(nav1);
    Kovan_RouteGraphData data;
    ASSERT_TRUE(
        Kovan_Nav1_ReadBody({kKovanNav1LatestVersion, 0, 6, 0}, body.data(), body.size(), &data).m_bRead);
    ASSERT_TRUE(Kovan_RouteGraph_Publish(std::move(data)));
  }
  void TearDown() override {
    Kovan_Entity_DestroyAll();
    Kovan_RouteGraph_Shutdown();
    Kovan_WorldTypesTest::TearDown();
  }
  static bool Blocked(uint16_t node, uint16_t link) {
    return (Kovan_RouteGraph_GetNode(node)->m_pxLinks[link].m_uFlags & kKovanRouteLinkBlocked) != 0;
  }
};

TEST_F(RouteBlockingTest, AStaticBodyBlocksTheLinksItStandsOnAndReleasesThem) {
  ASSERT_NE(Kovan_RouteLinks_Get(), nullptr);
  auto* entity = new Kovan_RigidBodyEntity(kBodyGuid);
  entity->SetBodyMotionType(kKovanMotionStatic, true);
  entity->SetPosition({2.5f, 0.9f, 0.0f});
  ASSERT_TRUE(Kovan_RouteBlockScratch_Create());
  EXPECT_TRUE(entity->RefreshRouteLinks(true));
  Kovan_RouteBlockScratch_Destroy();
  entity->SetBlockingRouteNodes(true);
  // Node 2's second link leads to 3, node 3's first back to 2.
  EXPECT_TRUE(Blocked(2, 1));
  EXPECT_TRUE(Blocked(3, 0));
  EXPECT_FALSE(Blocked(0, 0));
  entity->SetNoCollisions(true);
  entity->UpdateRouteBlocking(false);
  EXPECT_FALSE(Blocked(2, 1));
  EXPECT_FALSE(Blocked(3, 0));
}

}  // namespace
