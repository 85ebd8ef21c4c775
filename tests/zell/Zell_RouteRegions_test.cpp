// Region connections across the level's ropes: an upper floor of region 2 (y = -4, world
// y points down) and a lower floor of region 1 (y = 0), each two linked nodes, a rope
// between them facing -z.
#include "zell/route/Zell_RouteRegions.h"

#include <gtest/gtest.h>

#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/physics/queries/Kovan_CapsuleSet.h"
#include "tests/zell/Kovan_RouteTestSupport.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"
#include "tools/physics/Kovan_AtrtWriter.h"
#include "zell/route/Zell_RouteNodeFilter.h"

namespace {

constexpr uint16_t kUpperRegion = 2, kLowerRegion = 1;
constexpr uint16_t kUpperNode = 0, kLowerNode = 2;
const Kovan_Vector3 kRopeTop{0.0f, -4.0f, 1.0f}, kRopeFoot{0.0f, 0.0f, 1.0f}, kFacing{0.0f, 0.0f, -1.0f};

Kovan_ToolNav1 TwoFloors() {
  Kovan_ToolNav1 nav1;
  const Kovan_Vector3 positions[] = {{0, -4, 3}, {2, -4, 3}, {0, 0, 0}, {2, 0, 0}};
  for (int32_t i = 0; i < 4; ++i) {
    Kovan_ToolRouteNode node = Kovan_Test_RouteNode(positions[i]);
    node.m_uRegion = i < 2 ? kUpperRegion : kLowerRegion;
    nav1.m_axNodes.push_back(node);
  }
  Kovan_Nav1Writer_Connect(nav1, 0, 1);
  Kovan_Nav1Writer_Connect(nav1, 2, 3);
  return nav1;
}

bool UsableFrom(uint16_t node, uint16_t region) {
  Zell_RouteNodeFilter filter;
  filter.m_iRegion = static_cast<int16_t>(region);
  return Zell_Route_NodePassesFilter(node, filter);
}

class RouteRegionsTest : public Kovan_RouteGraphTest {
 protected:
  void SetUp() override {
    Kovan_RouteGraphTest::SetUp();
    Zell_Route_ClearRegionConnections();
  }
  void TearDown() override {
    Zell_Route_ClearRegionConnections();
    Kovan_CapsuleSet::Destroy();
    Kovan_RouteGraphTest::TearDown();
  }
  static void LoadCapsules(const std::vector<Kovan_ToolCapsule>& volumes) {
    ASSERT_TRUE(Kovan_CapsuleSet::Create());
    Kovan_ToolAtrt atrt;
    atrt.m_axStatic = volumes;
    const Kovan_Bytes body = Kovan_AtrtWriter_Body(atrt);
    const uint8_t* cursor = body.data();
    Kovan_MemoryReadStream stream(&cursor, body.size());
    ASSERT_TRUE(Kovan_CapsuleSet::Get()->Read(stream, atrt.m_iVersion, static_cast<int64_t>(body.size())));
  }
};

TEST_F(RouteRegionsTest, ARopeLetsTheRegionAtItsTopUseTheRegionAtItsFootOneWay) {
  ASSERT_TRUE(LoadGraph(TwoFloors()));
  struct Case {
    const char* name;
    Kovan_Vector3 endA, endB;
  };
  // The end of smaller y is looked behind (1.2 m against the facing, onto the upper
  // floor), the other in front (0.7 m along it, onto the lower floor), whichever order
  // the ends come in.
  const Case cases[] = {{"top first", kRopeTop, kRopeFoot}, {"foot first", kRopeFoot, kRopeTop}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Zell_Route_ClearRegionConnections();
    EXPECT_FALSE(UsableFrom(kLowerNode, kUpperRegion));
    EXPECT_TRUE(Zell_Route_ConnectAcrossVolume(c.endA, c.endB, kFacing));
    EXPECT_TRUE(UsableFrom(kLowerNode, kUpperRegion));
    EXPECT_FALSE(UsableFrom(kUpperNode, kLowerRegion));
  }
}

TEST_F(RouteRegionsTest, AVolumeWithinOneRegionOrWithoutAGraphConnectsNothing) {
  EXPECT_FALSE(Zell_Route_ConnectAcrossVolume(kRopeTop, kRopeFoot, kFacing));
  ASSERT_TRUE(LoadGraph(TwoFloors()));
  // Both ends on the upper floor.
  EXPECT_FALSE(Zell_Route_ConnectAcrossVolume({0, -4, 3}, {2, -4, 3}, {0, 0, 0}));
  EXPECT_FALSE(UsableFrom(kLowerNode, kUpperRegion));
}

TEST_F(RouteRegionsTest, BuildingConnectsAcrossRopesOnlyAndForgetsTheEarlierMap) {
  ASSERT_TRUE(LoadGraph(TwoFloors()));
  EXPECT_EQ(Zell_Route_BuildRegionConnections(), 0);  // no capsule set yet
  LoadCapsules({Kovan_ClimbVolume(0xbdd14422, 1, kRopeTop, kRopeFoot, kFacing)});  // a ladder
  Zell_Route_ConnectRegions(kUpperRegion, kLowerRegion);
  EXPECT_EQ(Zell_Route_BuildRegionConnections(), 0);
  EXPECT_FALSE(UsableFrom(kUpperNode, kLowerRegion));
  Kovan_CapsuleSet::Destroy();
  LoadCapsules({Kovan_ClimbVolume(kZellRouteRopeVolumeKind, 1, kRopeTop, kRopeFoot, kFacing)});
  EXPECT_EQ(Zell_Route_BuildRegionConnections(), 1);
  EXPECT_TRUE(UsableFrom(kLowerNode, kUpperRegion));
}

}  // namespace
