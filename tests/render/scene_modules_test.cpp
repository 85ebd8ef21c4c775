// The renderer's module set filled by the collision loaders from a written level: point
// searches (interior over exterior in either order, the hint, no tree), box queries, the
// links of "MLIN" and its module-count check, and the visibility flags per frame.

#include <gtest/gtest.h>

#include "engine/physics/loaders/Kovan_PhysicsChunkLoaders.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render_physics/Kovan_Env_ModuleSet.h"
#include "tests/render/render_chunk_fixture.h"
#include "tools/physics/Kovan_AabbTreeBuilder.h"
#include "tools/physics/Kovan_PhysicsChunkWriter.h"

namespace {

// A mesh whose vertices span the box (its one triangle is all the loader needs).
Kovan_ToolPolyMesh BoxMesh(const Kovan_Bounds& b) {
  Kovan_ToolPolyMesh mesh;
  // The first two vertices are opposite corners, so bounds taken over the mesh equal the box. The
  // third lies off their diagonal and gives the triangle an area.
  mesh.m_axVertices = {{b.minX, b.minY, b.minZ}, {b.maxX, b.maxY, b.maxZ}, {b.minX, b.maxY, b.maxZ}};
  mesh.m_axFaces = {{0, 1, 2, kKovanToolTriangleCorner}};
  return mesh;
}

// The box is in the module's own space. LoadLevel places it ten units along x and copies the flags
// unchanged into the module's third word.
struct ModuleDesc {
  Kovan_Bounds box;
  uint32_t flags;
};

class SceneModulesTest : public RenderChunkFixture {
 protected:
  void SetUp() override {
    RenderChunkFixture::SetUp();
    Kovan_PhysicsChunkLoaders_Install();
    Kovan_Env_ModuleSet_Init();
  }
  void TearDown() override {
    Kovan_Env_ModuleSet_Shutdown();
    Kovan_PolygonMeshes_Reset();
    RenderChunkFixture::TearDown();
  }

  // Modules placed at x offset 10 (local boxes relative to it), with their tree.
  void LoadLevel(const std::vector<ModuleDesc>& descs, bool tree = true,
                 const std::vector<std::vector<uint32_t>>* links = nullptr,
                 void (*addMore)(Kovan_ChunkWriter&) = nullptr) {
    std::vector<Kovan_ToolPolyMesh> meshes;
    // The modules keep pointers into this vector. Without the reservation a push_back could move
    // the meshes and leave the earlier pointers dangling.
    meshes.reserve(descs.size());
    std::vector<Kovan_ToolEnvModule> modules(descs.size());
    std::vector<Kovan_Bounds> worldBoxes;
    std::vector<uint32_t> leafModules;
    for (size_t i = 0; i < descs.size(); ++i) {
      meshes.push_back(BoxMesh(descs[i].box));
      modules[i].m_sName = "m" + std::to_string(i);
      modules[i].m_xPoint = {10, 0, 0};
      modules[i].m_auWords[2] = descs[i].flags;
      modules[i].m_pxCollision = &meshes.back();
      // The tree is built over world boxes while the mesh stays local, so the module's offset is
      // added here by hand and must agree with m_xPoint. The hall's x range 0..10 becomes 10..20;
      // y and z do not change.
      Kovan_Bounds world = descs[i].box;
      world.minX += 10;
      world.maxX += 10;
      worldBoxes.push_back(world);
      // Leaf i names module i, which holds because boxes and modules are filled in the same order.
      leafModules.push_back(static_cast<uint32_t>(i));
    }
    Kovan_ChunkWriter chunks;
    Kovan_PhysicsWriter_AddEmod(chunks, "Scenery", modules);
    if (tree) Kovan_PhysicsWriter_AddLbab(chunks, Kovan_AabbTreeBuilder_Build(worldBoxes), leafModules);
    if (links != nullptr) Kovan_RenderChunk_AddModuleLinks(chunks, 1, *links);
    // Extra chunks are written after the modules, since start points are refused when the level's
    // module collection does not exist yet.
    if (addMore != nullptr) addMore(chunks);
    ASSERT_TRUE(Load(chunks));
  }
  static Kovan_Env_ModuleSet& Set() { return Kovan_Env_GetModuleSet(); }
};

constexpr Kovan_Bounds kHall{0, 10, 0, 10, 0, 10};
constexpr Kovan_Bounds kYard{-20, 30, -20, 30, -20, 30};

TEST_F(SceneModulesTest, TheCollisionLoadersFillTheInstalledSet) {
  LoadLevel({{kHall, 0}, {kYard, kKovanModuleExterior}});
  ASSERT_EQ(Set().GetModuleCount(), 2);
  EXPECT_TRUE(Set().HasTree());
  EXPECT_EQ(Kovan_EnvModuleRemap_GetLevelModuleCount(), 2u);
  EXPECT_FLOAT_EQ(Set().GetModule(0)->m_xOffset.x, 10.0f);
  // The value is 30 and not 40: the bounds stay local and the offset is kept beside them.
  EXPECT_FLOAT_EQ(Set().GetModule(1)->m_xLocalBounds.maxX, 30.0f);
}

TEST_F(SceneModulesTest, InteriorModulesWinOverExteriorOnesInEitherOrder) {
  for (bool exteriorFirst : {true, false}) {
    SCOPED_TRACE(exteriorFirst);
    // The second pass loads into the same global set, so the modules and meshes of the first must
    // go before it.
    Kovan_PolygonMeshes_Reset();
    Set().Reset();
    if (exteriorFirst) LoadLevel({{kYard, kKovanModuleExterior}, {kHall, 0}});
    else LoadLevel({{kHall, 0}, {kYard, kKovanModuleExterior}});
    const int32_t hall = exteriorFirst ? 1 : 0, yard = 1 - hall;
    EXPECT_EQ(Set().FindModuleAt({15, 5, 5}, -1, false), hall);
    // World x 30 is past the hall's end at 20 but still within the yard's 40.
    EXPECT_EQ(Set().FindModuleAt({30, 5, 5}, -1, false), yard);  // outside the hall
    EXPECT_EQ(Set().FindModuleAt({15, 5, 5}, yard, false), hall);  // an exterior hint is not taken
    EXPECT_EQ(Set().FindModuleAt({15, 5, 5}, hall, false), hall);
    EXPECT_EQ(Set().FindModuleAt({500, 5, 5}, -1, false), -1);
  }
}

TEST_F(SceneModulesTest, HiddenModulesAndNoTree) {
  LoadLevel({{kHall, kKovanModuleNoVisibility}}, false);
  EXPECT_FALSE(Set().HasTree());
  EXPECT_EQ(Set().FindModuleAt({15, 5, 5}, 0, false), 0);  // the hint still answers
  EXPECT_EQ(Set().FindModuleAt({15, 5, 5}, -1, true), -1);  // no tree: nothing else
  Kovan_PolygonMeshes_Reset();
  Set().Reset();
  LoadLevel({{kHall, kKovanModuleNoVisibility}});
  // With a tree the point is found, but a hidden module is passed over unless the last argument
  // asks for it.
  EXPECT_EQ(Set().FindModuleAt({15, 5, 5}, -1, false), -1);
  EXPECT_EQ(Set().FindModuleAt({15, 5, 5}, -1, true), 0);
}

// A quarter turn about y. Its entries are exact in floating point, so they can be compared without
// tolerance, and it differs from its transpose, so swapped rows and columns would show.
constexpr float kTurned[3][3] = {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}};
constexpr float kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

void ExpectStart(const Kovan_EnvStartPoint& point, const float rotation[3][3], Kovan_Vector3 position, uint32_t word) {
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t column = 0; column < 3; ++column) EXPECT_EQ(point.m_xRotation.m[row][column], rotation[row][column]);
  EXPECT_EQ(point.m_xPosition.x, position.x);
  EXPECT_EQ(point.m_xPosition.y, position.y);
  EXPECT_EQ(point.m_xPosition.z, position.z);
  EXPECT_EQ(point.m_uWord, word);
}

TEST_F(SceneModulesTest, StartPointsFillTheLevelsListAndAnIndexPastItStartsTheListAgain) {
  // The points arrive with indices 0, 2 and 1. Index 0 makes a list of one; index 2 is past its
  // end, so a list of three default entries replaces it and word 7 is lost; index 1 then falls
  // inside and fills its entry. The lambda must capture nothing, as addMore is a plain function
  // pointer.
  LoadLevel({{kHall, 0}}, true, nullptr, [](Kovan_ChunkWriter& chunks) {
    const float first[3] = {1, -2, 3}, second[3] = {4, -5, 6};
    Kovan_RenderChunk_AddStartPoint(chunks, kTurned, first, 0, 7);
    Kovan_RenderChunk_AddStartPoint(chunks, kTurned, second, 2, 9);
    Kovan_RenderChunk_AddStartPoint(chunks, kTurned, first, 1, 8);
  });
  const Kovan_EnvModuleCollection* level = Kovan_EnvModuleCollection_GetCurrent();
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(level->m_axStartPoints.size(), 3u);
  ExpectStart(level->m_axStartPoints[0], kIdentity, {0, -0.2f, 0}, 0);  // the first is not kept
  ExpectStart(level->m_axStartPoints[1], kTurned, {1, -2, 3}, 8);
  ExpectStart(level->m_axStartPoints[2], kTurned, {4, -5, 6}, 9);
  EXPECT_EQ(Kovan_Render_GetLoadLogCount(), 0);
}

TEST_F(SceneModulesTest, AStartPointBeforeTheLevelsModulesIsRefusedWithAReport) {
  Kovan_ChunkWriter chunks;
  const float position[3] = {1, 2, 3};
  Kovan_RenderChunk_AddStartPoint(chunks, kTurned, position, 0, 0);
  // The result of the load is not looked at. The refusal is read from the absent collection and
  // the single log entry.
  Load(chunks);
  EXPECT_EQ(Kovan_EnvModuleCollection_GetCurrent(), nullptr);
  EXPECT_EQ(Kovan_Render_GetLoadLogCount(), 1);
}

TEST_F(SceneModulesTest, TheSecondSearchAndTheBoxTestSkipTheirFlaggedModules) {
  // Three modules over the same place: hidden, kept out of the second search, exterior.
  LoadLevel({{kHall, kKovanModuleNoVisibility}, {kHall, kKovanModuleNotInSecondSearch}, {kYard, kKovanModuleExterior}});
  // Module 0 is hidden and module 2 is exterior, so the interior module 1 wins although the point
  // lies in all three.
  EXPECT_EQ(Set().FindModuleAt({15, 5, 5}, -1, false), 1);
  EXPECT_EQ(Set().FindModuleAt2({15, 5, 5}, -1), 2);  // only the exterior is left
  EXPECT_EQ(Set().FindModuleAt2({15, 5, 5}, 1), 1);   // a hint inside still answers
  const Kovan_Bounds inHall{14, 16, 4, 6, 4, 6};
  EXPECT_TRUE(Set().AnyModuleInBox(inHall));  // module 1 counts here
  Kovan_PolygonMeshes_Reset();
  Set().Reset();
  // Both remaining modules overlap the box, yet neither counts: one is hidden and the other
  // exterior.
  LoadLevel({{kHall, kKovanModuleNoVisibility}, {kYard, kKovanModuleExterior}});
  EXPECT_FALSE(Set().AnyModuleInBox(inHall));
}

TEST_F(SceneModulesTest, TheFrustumTestIsMadeFromTheCullPositionWhileItIsSet) {
  LoadLevel({{kHall, 0}});  // x 10..20
  Kovan_RenderCamera_ResetViews();
  Kovan_RenderCamera_SelectViewport(0);
  const float eye[3] = {15, 5, -20};  // looking along +z at the hall
  Kovan_RenderCamera_SetPosition(eye);
  Kovan_RenderCamera_SetOrientationEuler(0, 0, 0);
  EXPECT_TRUE(Set().IsModuleInFrustum(0));
  // Seen from z 40 along +z, the hall at z 0..10 lies behind. The camera itself stays at z -20, so
  // only the cull position can change the answer.
  Set().SetCullPosition(true, {15, 5, 40});  // past the hall: it is behind
  EXPECT_FALSE(Set().IsModuleInFrustum(0));
  // The same position is passed with the flag off, which shows that it is then ignored and the
  // camera's own is used again.
  Set().SetCullPosition(false, {15, 5, 40});
  EXPECT_TRUE(Set().IsModuleInFrustum(0));
  // The views are global, so they are put back for the tests that follow.
  Kovan_RenderCamera_ResetViews();
}

TEST_F(SceneModulesTest, BoxQueriesReportOverlappingModules) {
  LoadLevel({{kHall, 0}, {{20, 30, 0, 10, 0, 10}, 0}});
  std::vector<int32_t> found;
  const Kovan_Bounds box{19, 21, 1, 2, 1, 2};  // the hall ends at 20, the second starts at 30
  // The callback is a plain function pointer with a user pointer, so the result vector travels
  // through the latter.
  Set().QueryBox(box, [](void* user, int32_t m) { static_cast<std::vector<int32_t>*>(user)->push_back(m); }, &found);
  EXPECT_EQ(found, std::vector<int32_t>{0});
}

TEST_F(SceneModulesTest, LinksAndTheirModuleCountCheck) {
  const std::vector<std::vector<uint32_t>> links = {{1, 7}, {}};
  LoadLevel({{kHall, 0}, {kYard, 0}}, true, &links);
  EXPECT_TRUE(Set().AreLinksLoaded());
  EXPECT_TRUE(Set().IsLinked(0, 1));
  EXPECT_FALSE(Set().IsLinked(0, 7));  // outside the set: dropped
  // Links run one way: module 0 lists module 1, but module 1 lists nothing.
  EXPECT_FALSE(Set().IsLinked(1, 0));
  EXPECT_TRUE(Set().IsLinked(1, 1));  // with no links at all

  Kovan_PolygonMeshes_Reset();
  Set().Reset();
  // Ten link lists are written for eleven modules. Each names module 10, which is a valid index
  // here, so a missing link can come only from the differing counts and not from the range check
  // tested above.
  const std::vector<std::vector<uint32_t>> ten(10, std::vector<uint32_t>{10});
  std::vector<ModuleDesc> eleven(11, ModuleDesc{kHall, 0});
  LoadLevel(eleven, true, &ten);
  // The set still reports its links as loaded, although none of them was taken.
  EXPECT_TRUE(Set().AreLinksLoaded());
  for (int32_t m = 0; m < 10; ++m) EXPECT_FALSE(Set().IsLinked(m, 10)) << m;
}

}  // namespace
