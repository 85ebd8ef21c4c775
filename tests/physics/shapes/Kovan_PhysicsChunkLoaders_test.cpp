/*
 * Writes physics chunks with the tool writers, loads them through the resource dispatcher, and
 * checks the environment, shape registry and module collection they fill. These are global, and
 * the first entry of a kind wins, so the fixture resets the meshes and the environment on both
 * sides of a test. A refused chunk does not fail the load: Load still returns true, and a refusal
 * shows only in what is missing and in the load log count. The last suite feeds chunks whose
 * claimed size exceeds the file.
 */
#include "engine/physics/loaders/Kovan_PhysicsChunkLoaders.h"

#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"
#include "engine/physics/shapes/Kovan_EnvModuleCollection.h"
#include "engine/physics/shapes/Kovan_ShapeRegistry.h"
#include "tests/files/chunks/Kovan_ChunkTestSupport.h"
#include "tools/physics/Kovan_PhysicsChunkWriter.h"

namespace {

// A single triangle whose first vertex lies at the given x, so a test can tell from that vertex
// which mesh was kept. The fourth corner holds a marker because a face always has four entries.
Kovan_ToolPolyMesh Triangle(float x) {
  Kovan_ToolPolyMesh mesh;
  mesh.m_axVertices = {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}};
  mesh.m_axFaces = {{0, 1, 2, kKovanToolTriangleCorner}};
  return mesh;
}

class Kovan_PhysicsLoaderTest : public Kovan_ChunkTest {
 protected:
  void SetUp() override {
    Kovan_ChunkTest::SetUp();
    Kovan_PhysicsChunkLoaders_Install();
    Kovan_Physics_SetLoadLogQuiet(true);
    Kovan_Physics_ResetLoadLogCount();
    Kovan_PolygonMeshes_Reset();
    Kovan_Physics_GetEnvironment().Free();
  }
  void TearDown() override {
    Kovan_PolygonMeshes_Shutdown();
    Kovan_Physics_GetEnvironment().Free();
    Kovan_Physics_SetLoadLogQuiet(false);
    Kovan_ChunkTest::TearDown();
  }
};

TEST_F(Kovan_PhysicsLoaderTest, LevelEnvironmentLoadsThroughTheDispatcher) {
  Kovan_ToolPhenMesh floor;
  floor.m_axVertices = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};
  // One four-cornered face in the plane y = 0, covering 0 to 4 in x and z.
  floor.m_axFaces = {{0, 1, 2, 3}};
  floor.m_auFaceFlags = {0};
  Kovan_ChunkWriter chunks;
  Kovan_PhysicsWriter_AddPhen(chunks, {{floor}});
  ASSERT_TRUE(Load(chunks));
  EXPECT_TRUE(LogEvents().empty());
  Kovan_Collision_Ray ray({1, -3, 1}, {0, 1, 0}, kKovanRayIgnoreNone, 10.0f);
  // The ray starts at y = -3 and runs along +y, so it meets the floor after 3 units, within its
  // reach of 10.
  EXPECT_FLOAT_EQ(Kovan_Collision_RayCastEnvironment(ray)->m_fDistance, 3.0f);
}

TEST_F(Kovan_PhysicsLoaderTest, ShapesAreAddedOnceAndTakeTheirDetails) {
  const Kovan_ToolPolyMesh first = Triangle(0);
  const Kovan_ToolPolyMesh second = Triangle(5);
  Kovan_ChunkWriter chunks;
  Kovan_ToolShape shape{17, &first, true, true, 99, nullptr};
  Kovan_PhysicsWriter_AddShap(chunks, shape);
  // The id is the same but the mesh starts at x = 5 and the other fields are cleared, so anything
  // taken from this one would show below.
  Kovan_ToolShape again{17, &second, false, false, 0, nullptr};
  Kovan_PhysicsWriter_AddShap(chunks, again);
  // The bounds list a minimum and a maximum for x, y and z in turn, so the last number, 3, is the
  // maxZ checked below.
  const Kovan_Bounds bounds{0, 1, 0, 2, 0, 3};
  Kovan_PhysicsWriter_AddShpd(chunks, 17, 4, &bounds);
  Kovan_PhysicsWriter_AddShpd(chunks, 18, 4, &bounds);  // unknown id: ignored
  ASSERT_TRUE(Load(chunks));
  const Kovan_Shape* loaded = Kovan_ShapeRegistry_Find(17);
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->m_pxMeshA, nullptr);
  EXPECT_FLOAT_EQ(loaded->m_pxMeshA->GetVertex(0).x, 0.0f);  // the first shape stayed
  EXPECT_EQ(loaded->m_uWord, 99u);
  EXPECT_NE(loaded->m_pxRenderPlaceholder, nullptr);
  // The detail chunk carries 4; the loaded shape has bit 1 set as well, which makes 5.
  EXPECT_EQ(loaded->m_uFlags, 5u);
  ASSERT_NE(loaded->m_pxBoundsVolume, nullptr);
  EXPECT_FLOAT_EQ(loaded->m_pxBoundsVolume->GetBounds().maxZ, 3.0f);
  EXPECT_EQ(Kovan_ShapeRegistry_Find(18), nullptr);
}

TEST_F(Kovan_PhysicsLoaderTest, ShapeWithBrokenMeshIsRefused) {
  Kovan_ToolPolyMesh broken = Triangle(0);
  // Corner 7 does not exist in a mesh of three vertices. The whole shape is refused, not just the
  // face.
  broken.m_axFaces = {{0, 1, 7, kKovanToolTriangleCorner}};
  Kovan_ChunkWriter chunks;
  Kovan_ToolShape shape{21, &broken, false, false, 0, nullptr};
  Kovan_PhysicsWriter_AddShap(chunks, shape);
  ASSERT_TRUE(Load(chunks));
  EXPECT_EQ(Kovan_ShapeRegistry_Find(21), nullptr);
  EXPECT_EQ(Kovan_Physics_GetLoadLogCount(), 1);
}

TEST_F(Kovan_PhysicsLoaderTest, ModulesLoadOnceWithTheirCollisionAndTree) {
  const Kovan_ToolPolyMesh collision = Triangle(2);
  std::vector<Kovan_ToolEnvModule> modules(3);
  modules[0].m_sName = "a";
  modules[1].m_sName = "b";
  modules[1].m_pxCollision = &collision;
  modules[1].m_auWords[2] = 0xBEEF;
  modules[2].m_sName = "c";
  modules[2].m_xPoint = {1, 2, 3};
  // Three boxes make three leaves, which a binary tree joins with two inner nodes; that is the
  // node count expected below.
  const Kovan_ToolAabbTree tree =
      Kovan_AabbTreeBuilder_Build({{0, 1, 0, 1, 0, 1}, {1, 2, 0, 1, 0, 1}, {2, 3, 0, 1, 0, 1}});
  Kovan_ChunkWriter chunks;
  Kovan_PhysicsWriter_AddEmod(chunks, "Scenery", modules);
  Kovan_PhysicsWriter_AddEmod(chunks, "Other", modules);  // refused: a collection exists
  // The leaf order differs from the module order, and from the zeros of the second tree, so the
  // final check shows both that the list was kept as written and that it was not replaced.
  Kovan_PhysicsWriter_AddLbab(chunks, tree, {2, 0, 1});
  Kovan_PhysicsWriter_AddLbab(chunks, tree, {0, 0, 0});  // refused: the set has a tree
  ASSERT_TRUE(Load(chunks));
  const Kovan_EnvModuleCollection* collection = Kovan_EnvModuleCollection_GetCurrent();
  ASSERT_NE(collection, nullptr);
  EXPECT_STREQ(collection->m_sName.TextOrEmpty(), "Scenery");
  ASSERT_EQ(collection->m_axModules.size(), 3u);
  // Only module "b" was given a mesh; the others must load with a null collision.
  EXPECT_EQ(collection->m_axModules[0].m_pxCollision, nullptr);
  ASSERT_NE(collection->m_axModules[1].m_pxCollision, nullptr);
  EXPECT_EQ(collection->m_axModules[1].m_auWords[2], 0xBEEFu);
  EXPECT_FLOAT_EQ(collection->m_axModules[2].m_xPoint.z, 3.0f);
  EXPECT_EQ(Kovan_EnvModuleCollection_Find("Other"), nullptr);
  EXPECT_EQ(Kovan_EnvModuleSet_GetDefaultTree().GetNodeCount(), 2u);
  EXPECT_EQ(Kovan_EnvModuleSet_GetDefaultLeafModules(), (std::vector<uint32_t>{2, 0, 1}));
}

TEST_F(Kovan_PhysicsLoaderTest, ModuleTreeOfALaterVersionOrTooShortIsRefused) {
  const Kovan_ToolAabbTree tree = Kovan_AabbTreeBuilder_Build({{0, 1, 0, 1, 0, 1}, {1, 2, 0, 1, 0, 1}});
  Kovan_ChunkWriter chunks;
  // The last argument is the chunk version, one later than the loader accepts.
  Kovan_PhysicsWriter_AddLbab(chunks, tree, {0, 1}, 1);
  Kovan_PhysicsWriter_AddLbab(chunks, tree, {0});  // one index short
  ASSERT_TRUE(Load(chunks));
  EXPECT_FALSE(Kovan_EnvModuleSet_Get().HasTree());
  // Both trees are refused, but only one of the refusals adds to the log count.
  EXPECT_EQ(Kovan_Physics_GetLoadLogCount(), 1);
}

}  // namespace

namespace {

// 28-byte files whose one chunk claims the largest size: the walk stops at the chunk and
// its loader never sizes a buffer from the claim.
class Kovan_PhysicsLoaderClaimTest : public Kovan_PhysicsLoaderTest,
                                     public ::testing::WithParamInterface<const char*> {};

TEST_P(Kovan_PhysicsLoaderClaimTest, ASizeThatTheFileCannotHoldIsRefusedAtTheChunk) {
  Kovan_ChunkWriter chunks;
  // The second word is the chunk's size, the largest that 32 bits can hold. The five words take 20
  // of the 28 bytes the file is cut to.
  chunks.AddRaw(Kovan_Test_Words({Kovan_ChunkWriter_Type(GetParam()), 0xFFFFFFFFu, 7, 1, 2}));
  Kovan_Bytes file = chunks.FinishContainer();
  file.resize(28);
  WriteFile("claim.kvr", file);
  // Building the file allocates memory too, so the record is cleared just before the load and
  // covers the load alone.
  Kovan_Test_LargestAllocation() = 0;
  EXPECT_TRUE(Kovan_Resource_LoadFilePlain("claim.kvr"));
  // A buffer sized from the claim would be about 4 GB, so a bound of 4096 bytes shows that the
  // size was rejected before anything was allocated for it.
  EXPECT_LE(Kovan_Test_LargestAllocation(), 4096u);
  ASSERT_EQ(LogEvents().size(), 1u);
  EXPECT_EQ(LogEvents()[0].m_eProblem, Kovan_ChunkProblem::kChunkPastData);
  EXPECT_TRUE(Kovan_EnvModuleCollection_IsEmpty());
}

// The claim is tried on three chunk types, because the bound has to hold whichever loader the type
// belongs to.
INSTANTIATE_TEST_SUITE_P(Types, Kovan_PhysicsLoaderClaimTest, ::testing::Values("SHAP", "EMOD", "PHEN"));

}  // namespace
