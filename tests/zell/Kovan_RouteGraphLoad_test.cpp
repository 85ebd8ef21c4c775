/*
 * Writes small route graphs to NAV1 chunks with the tool-side writer, loads them, and checks what
 * the runtime graph then holds. FullGraph and the line helper build the source graphs, and each
 * test alters one aspect before loading. A refused graph does not make the load call fail, so the
 * refusal tests look at the graph's state or at the chunk log. The margin chunk and the
 * metre-to-centimetre conversion are covered at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>

#include "tests/zell/Kovan_RouteTestSupport.h"
#include "zell/nav/Kovan_RouteDirections.h"
#include "zell/nav/Kovan_RouteGraphReader.h"

namespace {

class RouteGraphLoadTest : public Kovan_RouteGraphTest {};

// A small graph with points, objects and both skipped blocks: every section present.
Kovan_ToolNav1 FullGraph(int32_t version) {
  Kovan_ToolNav1 nav1 = Kovan_Test_RouteLine(3);
  nav1.m_iVersion = version;
  nav1.m_axNodes[0].m_fRadius = 1.239f;
  nav1.m_axNodes[1].m_uRegion = 7;
  nav1.m_axPoints = {{{0.0f, 0.0f, 1.0f}, 0, 1, 2}, {{2.0f, 0.0f, 1.0f}, 0x10, 3, 4}};
  // Node 0 lists both points, node 1 none and node 2 the second, so shared points and an empty
  // list are both present.
  nav1.m_axNodes[0].m_auPoints = {0, 1};
  nav1.m_axNodes[2].m_auPoints = {1};
  nav1.m_bObjects = true;
  Kovan_RouteObject object;
  object.m_uId = 41;
  // Both objects carry id 41. In a version that stores ids the counter therefore rises to 41 at
  // least, while older versions hand out two fresh ids.
  nav1.m_axObjects = {object, object};
  nav1.m_auNarrowSkip = {1, 2};
  nav1.m_axWideSkip = {{1, 2, 3}};
  return nav1;
}

TEST_F(RouteGraphLoadTest, EveryVersionFromTenToSeventeenReadsWhatTheWriterWrote) {
  for (int32_t version = 10; version <= kKovanNav1LatestVersion; ++version) {
    SCOPED_TRACE(version);
    // Taken anew for each version because the counter survives the reset at the loop's end: a
    // fixed expectation would hold for the first pass alone.
    const uint32_t idsBefore = Kovan_RouteGraph_GetObjectIdCounter();
    ASSERT_TRUE(LoadGraph(FullGraph(version)));
    ASSERT_TRUE(Kovan_RouteGraph_IsLoaded());
    EXPECT_TRUE(LogEvents().empty());
    EXPECT_EQ(Kovan_RouteGraph_GetNodeCount(), 3);
    // Three nodes in a line have two neighbouring pairs, each linked both ways: 2 x 2 = 4.
    EXPECT_EQ(Kovan_RouteGraph_GetLinkCount(), 4u);
    EXPECT_EQ(Kovan_RouteGraph_GetNode(0)->m_uRadius, 123);  // 1.239 m, truncated
    EXPECT_EQ(Kovan_RouteGraph_GetNode(1)->m_uRegion, 7);
    EXPECT_EQ(Kovan_RouteGraph_GetNode(1)->m_uLinkCount, 2);
    EXPECT_EQ(Kovan_RouteGraph_GetNode(1)->m_pxLinks[1].m_uTarget, 2);
    EXPECT_EQ(Kovan_RouteGraph_GetNode(1)->m_pxLinks[1].m_uLength, 200);
    // The up direction is read from version 14 on; earlier versions leave index 0, which is +z.
    EXPECT_EQ(Kovan_RouteGraph_GetNode(0)->m_uUpDirection, version >= 14 ? kKovanRouteDirectionDown : 0);
    EXPECT_EQ(Kovan_RouteGraph_GetPointList(0).m_uCount, 2);
    EXPECT_EQ(Kovan_RouteGraph_GetPointList(2).m_puIndices[0], 1);
    EXPECT_EQ(Kovan_RouteGraph_GetPoint(1)->m_uTagB, 4);
    EXPECT_TRUE(Kovan_RouteGraph_HasTree());
    // Version 17 names its objects; older ones give each the next id (the counter lasts
    // across levels).
    EXPECT_EQ(Kovan_RouteGraph_GetObjectIdCounter(),
              version == 17 ? std::max(idsBefore, 41u) : idsBefore + 2);
    // A loaded graph makes the next one be refused, so without this reset every later version
    // would be checked against the first graph.
    Kovan_RouteGraph_Reset();
  }
}

TEST_F(RouteGraphLoadTest, TheBlockedBitIsClearedOnLoad) {
  Kovan_ToolNav1 nav1 = Kovan_Test_RouteLine(2);
  // Two flags are set so that the test tells clearing the blocked bit from clearing the whole flag
  // field.
  nav1.m_axNodes[0].m_axLinks[0].m_uFlags = kKovanRouteLinkBlocked | kKovanRouteLinkSteering;
  ASSERT_TRUE(LoadGraph(nav1));
  EXPECT_EQ(Kovan_RouteGraph_GetNode(0)->m_pxLinks[0].m_uFlags, kKovanRouteLinkSteering);
}

TEST_F(RouteGraphLoadTest, VersionThirteenNodesFacePlusZ) {
  Kovan_ToolNav1 nav1 = Kovan_Test_RouteLine(2);
  nav1.m_iVersion = 13;
  ASSERT_TRUE(LoadGraph(nav1));
  const Kovan_RouteNode& node = *Kovan_RouteGraph_GetNode(0);
  EXPECT_EQ(node.m_uUpDirection, 0);
  EXPECT_TRUE(node.ContainsPoint({0.0f, 0.0f, 0.5f}));
  // The slope is what counts: 0.04 below over 0.5 across is about 4.6 degrees, while 0.05 over 0.5
  // is about 5.7 and falls outside.
  EXPECT_TRUE(node.ContainsPoint({0.5f, 0.0f, -0.04f}));   // under 5 degrees below the level
  EXPECT_FALSE(node.ContainsPoint({0.5f, 0.0f, -0.05f}));  // over 5 degrees below
  EXPECT_FALSE(node.ContainsPoint({0.0f, 0.0f, -0.5f}));
  // The node's own position gives a zero offset, which has no slope to measure, and must still
  // count as inside.
  EXPECT_TRUE(node.ContainsPoint(node.m_xPosition));
}

TEST_F(RouteGraphLoadTest, OneNodeHasARootBoxOnlyAndNoPointsMeansNoListHeaders) {
  Kovan_ToolNav1 nav1;
  nav1.m_axNodes.push_back(Kovan_Test_RouteNode({1.0f, 0.0f, 1.0f}));
  // 22 bytes of node, the link count, the 24-byte root box: nothing else.
  EXPECT_EQ(Kovan_Nav1Writer_Body(nav1).size(), 22u + 4u + 24u);
  ASSERT_TRUE(LoadGraph(nav1));
  EXPECT_EQ(Kovan_RouteGraph_GetNodeCount(), 1);
  EXPECT_EQ(Kovan_RouteGraph_GetPointList(0).m_uCount, 0);
  EXPECT_EQ(
      Kovan_RouteGraph_FindNearestNodeInBox({1.0f, 0.0f, 1.0f}, nullptr, kKovanRouteAnyRegion, false, false),
      0);
}

TEST_F(RouteGraphLoadTest, ASecondGraphAndANewerVersionAreRefusedAndTheFirstStays) {
  ASSERT_TRUE(LoadGraph(Kovan_Test_RouteLine(2)));
  // The load reports success although the second graph is dropped; the node count staying at 2
  // instead of 5 is what shows the refusal.
  ASSERT_TRUE(LoadGraph(Kovan_Test_RouteLine(5)));
  EXPECT_EQ(Kovan_RouteGraph_GetNodeCount(), 2);
  Kovan_RouteGraph_Reset();
  Kovan_ToolNav1 newer = Kovan_Test_RouteLine(4);
  newer.m_iVersion = 18;
  ASSERT_TRUE(LoadGraph(newer));
  EXPECT_FALSE(Kovan_RouteGraph_IsLoaded());
}

TEST_F(RouteGraphLoadTest, OutOfRangeRadiiAndLengthsAreClampedNotConverted) {
  Kovan_ToolNav1 nav1 = Kovan_Test_RouteLine(3);
  // 700 m would be 70000 cm, more than 16 bits hold, so it ends at 65535. Negative and NaN radii
  // end at 0, and an infinite length at 65535.
  nav1.m_axNodes[0].m_fRadius = 700.0f;
  nav1.m_axNodes[1].m_fRadius = -1.0f;
  nav1.m_axNodes[2].m_fRadius = std::numeric_limits<float>::quiet_NaN();
  nav1.m_axNodes[0].m_axLinks[0].m_fLength = std::numeric_limits<float>::infinity();
  ASSERT_TRUE(LoadGraph(nav1));
  EXPECT_EQ(Kovan_RouteGraph_GetNode(0)->m_uRadius, 65535);
  EXPECT_EQ(Kovan_RouteGraph_GetNode(1)->m_uRadius, 0);
  EXPECT_EQ(Kovan_RouteGraph_GetNode(2)->m_uRadius, 0);
  EXPECT_EQ(Kovan_RouteGraph_GetNode(0)->m_pxLinks[0].m_uLength, 65535);
}

// One way of damaging a graph: breakGraph alters it before it is written, the two byte counts
// shorten the body afterwards.
struct BrokenCase {
  const char* name;
  std::function<void(Kovan_ToolNav1&)> breakGraph;
  size_t cutBytes;   // taken off the body's end
  size_t keepBytes;  // or the body cut to this many (0: whole)
};

TEST_F(RouteGraphLoadTest, BrokenGraphsPublishNothingAndAreLoggedWithFileAndOffset) {
  // The intact graph has 3 nodes, 4 links and 2 points. So a link total of 3, a link count of 9,
  // target node 4 and point index 2 each lie just outside what the rest of the body allows.
  const BrokenCase cases[] = {
      {"2,097,152 links", [](Kovan_ToolNav1& g) { g.m_iLinkTotalOverride = 1 << 21; }, 0, 0},
      {"link counts not adding up", [](Kovan_ToolNav1& g) { g.m_iLinkTotalOverride = 3; }, 0, 0},
      {"a link count past the links", [](Kovan_ToolNav1& g) { g.m_axNodes[0].m_iLinkCountOverride = 9; }, 0,
       0},
      {"a link to no node", [](Kovan_ToolNav1& g) { g.m_axNodes[0].m_axLinks[0].m_uTarget = 4; }, 0, 0},
      {"a point index past the points",
       [](Kovan_ToolNav1& g) {
         g.m_axNodes[1].m_auPoints = {0, 2};
       },
       0, 0},
      {"the file cut inside the tree", [](Kovan_ToolNav1&) {}, 5, 0},
      {"the file cut inside the nodes", [](Kovan_ToolNav1&) {}, 0, 30},
      // 3 nodes of 22 bytes, the link count, 4 links: the first list header's count and one pad byte.
      {"the file cut inside a point list's padding", [](Kovan_ToolNav1&) {}, 0, 66 + 4 + 32 + 3},
      {"an invalid up direction", [](Kovan_ToolNav1& g) { g.m_axNodes[2].m_uUpDirection = 255; }, 0, 0},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    Kovan_ToolNav1 nav1 = Kovan_Test_RouteLine(3);
    nav1.m_axPoints = {{{0.0f, 0.0f, 0.0f}, 0, 0, 0}, {{1.0f, 0.0f, 0.0f}, 0, 0, 0}};
    nav1.m_axNodes[0].m_auPoints = {0};
    c.breakGraph(nav1);
    Kovan_Bytes body = Kovan_Nav1Writer_Body(nav1);
    // The cut to a fixed size comes first and zero means no cut. The cases set at most one of the
    // two sizes, so the order does not matter to them.
    if (c.keepBytes != 0) body.resize(c.keepBytes);
    body.resize(body.size() - c.cutBytes);
    Kovan_ChunkWriter chunks;
    // The header keeps the true counts, 3 nodes and 2 points, so the refusal has to come from the
    // body.
    chunks.Add("NAV1", nav1.m_iVersion, {0u, 3u, 2u}, body);
    // Emptied for each case, since the check below expects exactly one event.
    Kovan_Test_ChunkLogEvents().clear();
    ASSERT_TRUE(Load(chunks));
    EXPECT_FALSE(Kovan_RouteGraph_IsLoaded());
    EXPECT_EQ(Kovan_RouteGraph_GetNodeCount(), 0);
    ASSERT_EQ(LogEvents().size(), 1u);
    EXPECT_EQ(LogEvents()[0].m_eProblem, Kovan_ChunkProblem::kRefusedBody);
    EXPECT_EQ(LogEvents()[0].m_sFileName, "test.kvr");
    EXPECT_GE(LogEvents()[0].m_iOffset, 8 + 24);  // the container's and the chunk's headers
  }
}

TEST_F(RouteGraphLoadTest, MoreThan65535NodesAreRefusedBeforeAnythingIsRead) {
  Kovan_ChunkWriter chunks;
  // 65536 is one more than the largest accepted node count. The body is a mere 64 zero bytes.
  chunks.Add("NAV1", kKovanNav1LatestVersion, {0u, 65536u, 0u}, Kovan_Bytes(64, 0));
  ASSERT_TRUE(Load(chunks));
  EXPECT_FALSE(Kovan_RouteGraph_IsLoaded());
  ASSERT_EQ(LogEvents().size(), 1u);
}

TEST_F(RouteGraphLoadTest, TheMarginChunkSetsTheBlockingMarginAndOtherVersionsAreRefused) {
  Kovan_ChunkWriter chunks;
  Kovan_Nav1Writer_AddMargin(chunks, 0.75f);
  // This chunk comes second and has another version. Had it been accepted, the margin would read
  // 9.0 instead of 0.75.
  Kovan_Nav1Writer_AddMargin(chunks, 9.0f, 1);
  ASSERT_TRUE(Load(chunks));
  EXPECT_FLOAT_EQ(Kovan_RouteGraph_GetBlockingMargin(), 0.75f);
}

// A negative margin is kept as given (it narrows the blocking boxes); one that is not a
// finite number reads as none.
TEST_F(RouteGraphLoadTest, TheMarginIsKeptAsGivenUnlessItIsNotFinite) {
  struct Case {
    float given;
    float kept;
  };
  // The loads follow each other in one test, so the infinite case must replace the -0.25 left by
  // the case before it, not merely leave the margin alone.
  for (const Case& c : {Case{-0.25f, -0.25f}, Case{std::numeric_limits<float>::infinity(), 0.0f},
                        Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
    Kovan_ChunkWriter chunks;
    Kovan_Nav1Writer_AddMargin(chunks, c.given);
    ASSERT_TRUE(Load(chunks));
    EXPECT_FLOAT_EQ(Kovan_RouteGraph_GetBlockingMargin(), c.kept) << c.given;
  }
}

TEST(RouteGraphCentimetres, TruncatesAndClamps) {
  struct Case {
    float metres;
    uint16_t centimetres;
    bool inRange;
  };
  const Case cases[] = {{1.239f, 123, true},   {0.0f, 0, true},
                        {600.0f, 60000, true}, {655.4f, 65535, false},
                        {-0.01f, 0, false},    {std::numeric_limits<float>::quiet_NaN(), 0, false}};
  for (const Case& c : cases) {
    // Starts at 1 so that an expected 0 proves the function wrote its output even when it returns
    // false. For example, 655.4 m is 65540 cm: the value is clamped to 65535 and the result is
    // false.
    uint16_t value = 1;
    EXPECT_EQ(Kovan_Nav1_ToCentimetres(c.metres, &value), c.inRange) << c.metres;
    EXPECT_EQ(value, c.centimetres) << c.metres;
  }
}

}  // namespace
