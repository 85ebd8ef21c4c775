#include <algorithm>
#include <vector>

#include "engine/physics/collision/Kovan_Physics_EnvironmentCache.h"
#include "engine/world/volume/Kovan_BoxVolume.h"
#include "tests/physics/collision/Kovan_CollisionTestSupport.h"

namespace {

class Kovan_EnvironmentCacheTest : public Kovan_CollisionTest {
 protected:
  void TearDown() override {
    m_xCache.Reset();
    Kovan_CollisionTest::TearDown();
  }

  std::vector<uint32_t> Triangles() const {
    std::vector<uint32_t> ids;
    for (auto* t = m_xCache.GetTriangles(); t != nullptr; t = t->m_pxNext) ids.push_back(t->m_uTriangleId);
    return ids;
  }
  size_t EdgeCount() const {
    size_t count = 0;
    for (auto* e = m_xCache.GetEdges(); e != nullptr; e = e->m_pxNext) ++count;
    return count;
  }
  size_t VertexCount() const {
    size_t count = 0;
    for (auto* v = m_xCache.GetVertices(); v != nullptr; v = v->m_pxNext) ++count;
    return count;
  }

  Kovan_Physics_EnvironmentCache m_xCache;
};

// The unit floor quad's half 1 (corners 2, 3, 0) alone reaches this box, which the
// edge from corner 2 to corner 3 crosses and the edge from corner 3 to corner 0 misses.
const Kovan_Bounds kHalfOneBox{0.05f, 0.2f, -0.1f, 0.1f, 0.85f, 1.05f};

TEST_F(Kovan_EnvironmentCacheTest, QuadReachedOnItsSecondHalfGivesThatHalfAndItsFlaggedEdges) {
  ASSERT_TRUE(Kovan_Test_LoadLevel({{Kovan_Test_FloorQuad(0, 1, 0)}}));
  m_xCache.Reset();
  m_xCache.Update(kHalfOneBox, 0.0f);
  EXPECT_EQ(Triangles(), std::vector<uint32_t>{1});
  ASSERT_EQ(EdgeCount(), 1u);
  EXPECT_EQ(m_xCache.GetEdges()->m_uVertexA, 2u);
  EXPECT_EQ(m_xCache.GetEdges()->m_uVertexB, 3u);
  EXPECT_EQ(VertexCount(), 4u);  // flagged corners are listed even outside the box
}

struct MaskCase {
  const char* m_pszName;
  uint16_t m_uFaceFlags;
  uint16_t m_uMeshFlags;
  uint16_t m_uExclude;
  uint16_t m_uCacheFlags;
  size_t m_uTriangles;
  size_t m_uEdges;
};

class Kovan_CacheMaskTest : public Kovan_EnvironmentCacheTest,
                            public ::testing::WithParamInterface<MaskCase> {};

TEST_P(Kovan_CacheMaskTest, DecidesWhatIsGathered) {
  const MaskCase& c = GetParam();
  Kovan_ToolPhenMesh floor = Kovan_Test_FloorQuad(0, 1, c.m_uFaceFlags);
  floor.m_uMeshFlags = c.m_uMeshFlags;
  ASSERT_TRUE(Kovan_Test_LoadLevel({{floor}}));
  m_xCache.Reset();
  m_xCache.m_uExcludeFaceFlags = c.m_uExclude;
  m_xCache.m_uCacheFlags = c.m_uCacheFlags;
  m_xCache.Update({-1, 2, -1, 1, -1, 2}, 0.0f);
  EXPECT_EQ(Triangles().size(), c.m_uTriangles);
  EXPECT_EQ(EdgeCount(), c.m_uEdges);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, Kovan_CacheMaskTest,
    ::testing::Values(MaskCase{"Plain", 0, 0, 4, 0, 2, 4}, MaskCase{"Bit2LeftOutByDefault", 4, 0, 4, 0, 0, 0},
                      MaskCase{"Bit2GatheredWithMaskZero", 4, 0, 0, 0, 2, 4},
                      MaskCase{"SharedExcludedFlagSkipsTheMesh", 4, 1, 4, 0, 0, 0},
                      MaskCase{"TrianglesOnly", 0, 0, 4, kKovanEnvCacheTrianglesOnly, 2, 0}),
    [](const auto& info) { return std::string(info.param.m_pszName); });

TEST_F(Kovan_EnvironmentCacheTest, BoxInsideTheCachedBoxDoesNotRefresh) {
  ASSERT_TRUE(Kovan_Test_LoadLevel({{Kovan_Test_FloorQuad(0, 1, 0)}}));
  m_xCache.Reset();
  Kovan_Physics_SetCacheRefreshCount(0);
  const Kovan_Bounds box{0, 0.5f, -0.5f, 0.5f, 0, 0.5f};
  m_xCache.Update(box, 0.25f);
  EXPECT_EQ(Kovan_Physics_GetCacheRefreshCount(), 1);
  EXPECT_FLOAT_EQ(m_xCache.GetBox().minX, -0.25f);
  m_xCache.Update(box, 0.25f);                                            // inside the grown box
  m_xCache.Update({-0.25f, 0.75f, -0.75f, 0.75f, -0.25f, 0.75f}, 0.25f);  // equal to it
  EXPECT_EQ(Kovan_Physics_GetCacheRefreshCount(), 1);
  m_xCache.Update({0, 0.8f, -0.5f, 0.5f, 0, 0.5f}, 0.25f);  // leaves it on one side
  EXPECT_EQ(Kovan_Physics_GetCacheRefreshCount(), 2);
}

TEST_F(Kovan_EnvironmentCacheTest, PinnedRecordsSurviveRefreshesUntilCleared) {
  ASSERT_TRUE(Kovan_Test_LoadLevel({{Kovan_Test_FloorQuad(0, 1, 0)}}));
  m_xCache.Reset();
  m_xCache.Update({-1, 2, -1, 1, -1, 2}, 0.0f);
  ASSERT_EQ(Triangles().size(), 2u);
  Kovan_Physics_CachedTriangle* pinned = m_xCache.AddTriangle(1);
  pinned->m_uUserWord = 5;
  m_xCache.Update({50, 51, 50, 51, 50, 51}, 0.0f);
  EXPECT_EQ(Triangles(), std::vector<uint32_t>{1});
  EXPECT_EQ(EdgeCount(), 0u);
  m_xCache.Clear();
  EXPECT_TRUE(Triangles().empty());
  EXPECT_EQ(m_xCache.m_uExcludeFaceFlags, kKovanEnvCacheDefaultExclude);
}

// A level whose collision is loaded again while a body keeps its cache: the box it asks
// for lies inside the cached one, but the records name faces of the old contents (here a
// second mesh the new level lacks, whose ids read past the new level's arrays), so every
// one goes, pinned ones too, and the new level is gathered.
TEST_F(Kovan_EnvironmentCacheTest, ANewlyLoadedLevelReplacesEveryRecordOfTheOldOne) {
  ASSERT_TRUE(Kovan_Test_LoadLevel({{Kovan_Test_FloorQuad(0, 1, 0), Kovan_Test_FloorQuad(0.5f, 1, 0)}}));
  m_xCache.Reset();
  const Kovan_Bounds box{-1, 2, -1, 1, -1, 2};
  m_xCache.Update(box, 0.0f);
  ASSERT_EQ(Triangles().size(), 4u);
  m_xCache.AddTriangle(Kovan_Physics_MakeTriangleId(1, 0, 0))->m_uUserWord = 5;  // pinned
  ASSERT_TRUE(Kovan_Test_LoadLevel({{Kovan_Test_FloorQuad(0, 1, 0)}}));
  m_xCache.Update(box, 0.0f);
  std::vector<uint32_t> ids = Triangles();
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<uint32_t>{Kovan_Physics_MakeTriangleId(0, 0, 0), Kovan_Physics_MakeTriangleId(0, 0, 1)}));
  Kovan_Physics_GetEnvironment().Free();
  m_xCache.Update(box, 0.0f);
  EXPECT_TRUE(Triangles().empty()) << "a freed level leaves nothing to meet";
}

// A body flying across a floor refreshes its cache at every step: the records it drops
// serve the next gather, so once the first refresh has filled the cache no refresh
// draws from the pools (before, the emptied block was freed and allocated again).
TEST_F(Kovan_EnvironmentCacheTest, RefreshesReuseTheRecordsTheyDrop) {
  ASSERT_TRUE(Kovan_Test_LoadLevel({{Kovan_Test_FloorQuad(0, 40, 0)}}));
  m_xCache.Reset();
  Kovan_Physics_SetCacheRefreshCount(0);
  m_xCache.Update({1, 2, -1, 1, 1, 2}, 0.1f);
  ASSERT_EQ(Triangles().size(), 2u);
  const int64_t drawn = Kovan_Physics_GetCacheRecordsDrawn();
  for (int step = 1; step <= 30; ++step) {
    const float x = 1.0f + static_cast<float>(step);
    m_xCache.Update({x, x + 1, -1, 1, x, x + 1}, 0.1f);
  }
  EXPECT_EQ(Kovan_Physics_GetCacheRefreshCount(), 31);
  EXPECT_EQ(Triangles().size(), 2u);
  EXPECT_EQ(Kovan_Physics_GetCacheRecordsDrawn(), drawn);
}

TEST_F(Kovan_EnvironmentCacheTest, AddsReturnTheListedRecordAndEdgesAreNotDoubled) {
  m_xCache.Reset();
  Kovan_Physics_CachedTriangle* first = m_xCache.AddTriangle(9);
  EXPECT_EQ(m_xCache.AddTriangle(9), first);
  EXPECT_EQ(m_xCache.AddVertex(3), m_xCache.AddVertex(3));
  m_xCache.AddEdge(1, 2);
  m_xCache.AddEdge(2, 1);
  EXPECT_EQ(EdgeCount(), 1u);
}

TEST_F(Kovan_EnvironmentCacheTest, MotionUpdateStretchesTheBoxAlongTheMotion) {
  m_xCache.Reset();
  m_xCache.UpdateForMotion({0, 1, 0, 1, 0, 1}, 0.02f, {2, 0, -3});
  EXPECT_FLOAT_EQ(m_xCache.GetBox().maxX, 1.1f + 0.2f * 2.0f);
  EXPECT_FLOAT_EQ(m_xCache.GetBox().minX, -0.1f);
  EXPECT_FLOAT_EQ(m_xCache.GetBox().minZ, -0.1f - 0.2f * 3.0f);
}

TEST_F(Kovan_EnvironmentCacheTest, EmptyLevelGathersNothing) {
  m_xCache.Reset();
  m_xCache.Update({-1, 1, -1, 1, -1, 1}, 0.0f);
  EXPECT_TRUE(Triangles().empty());
}

}  // namespace

namespace {

// The floor's half 0 against a turned box: overlapping at the floor, apart above it.
TEST_F(Kovan_EnvironmentCacheTest, TriangleAgainstAnOrientedBoxVolume) {
  ASSERT_TRUE(Kovan_Test_LoadLevel({{Kovan_Test_FloorQuad(0, 1, 0)}}));
  const Kovan_BoxVolume volume(-0.1f, 0.1f, -0.1f, 0.1f, -0.1f, 0.1f);
  const float rotation[9] = {0.70710677f, 0, -0.70710677f, 0, 1, 0, 0.70710677f, 0, 0.70710677f};
  const Kovan_SimdMatrix33 matrix = Kovan_SimdMatrix33::FromMatrix33(rotation);
  const Kovan_Physics_Environment& env = Kovan_Physics_GetEnvironment();
  EXPECT_TRUE(env.TriangleOverlapsOrientedBox(0, volume, {0.7f, 0.05f, 0.3f, 0}, matrix));
  EXPECT_FALSE(env.TriangleOverlapsOrientedBox(0, volume, {0.7f, -0.5f, 0.3f, 0}, matrix));
  Kovan_Vector4 corners[3];
  EXPECT_FALSE(env.GetTriangleVertices(Kovan_Physics_MakeTriangleId(3, 0, 0), corners));
}

}  // namespace
