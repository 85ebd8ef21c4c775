// The material tables as collision reads them: a "PHEN" fixture whose faces name level
// materials and render materials gets the face bits those materials raise.

#include "engine/render/Kovan_Material.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render_physics/Kovan_Render_PhysicsMaterials.h"
#include "tests/physics/collision/Kovan_CollisionTestSupport.h"

namespace {

// Runs collision loads against live material tables and checks which face bits come back. Each
// test starts with an empty physics environment and fresh level materials, with the render side's
// lookups installed so that collision can ask about materials. A test fills the tables first and
// then loads or queries.
class MaterialPhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Physics_GetEnvironment().Free();
    Kovan_Physics_SetLoadLogQuiet(true);
    Kovan_Material_Init();
    Kovan_Render_InstallPhysicsMaterials();
  }
  // The loaded environment goes first, while the material lookups and both tables still exist; the
  // tables are shut down last.
  void TearDown() override {
    Kovan_Physics_GetEnvironment().Free();
    Kovan_Render_RemovePhysicsMaterials();
    Kovan_Material_Shutdown();
    Kovan_RenderMaterial_Shutdown();
  }
};

TEST_F(MaterialPhysicsTest, FlagBit19OfAFacesMaterialRaisesFaceBit1) {
  Kovan_Material_SetLevelTableSize(3);
  Kovan_Material_CreateForLevelIndex(0);
  const int32_t raising = Kovan_Material_CreateForLevelIndex(1);
  Kovan_Material_Get(raising)->m_uFlags = 1u << 19;
  Kovan_ToolPhenMesh floor = Kovan_Test_Mesh({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {2, 0, 0}, {2, 0, 1}},
                                             {{0, 1, 2, 3}, {1, 4, 5, 2}}, {0, 0});
  floor.m_auSurfaceHashes = {0, 0};
  // Face 0 takes level index 0, whose flags stay as created, and face 1 takes index 1, which
  // carries bit 19, so the second face alone expects the bit.
  floor.m_aiMaterialIndices = {0, 1};
  ASSERT_TRUE(Kovan_Test_LoadLevel({{floor}}));
  const Kovan_Physics_Environment& env = Kovan_Physics_GetEnvironment();
  EXPECT_EQ(env.GetFaceFlags(0, 0), 0);
  EXPECT_EQ(env.GetFaceFlags(0, 1), kKovanFaceFlagMaterialBit1);
}

TEST_F(MaterialPhysicsTest, RenderMaterialModeTwoRaisesFaceBit1AndLevelIndicesBecomeIds) {
  Kovan_RenderMaterial_Create(0x1234)->m_iMode = 2;
  EXPECT_EQ(Kovan_Physics_RenderMaterialFaceBits(0x1234), kKovanFaceFlagMaterialBit1);
  EXPECT_EQ(Kovan_Physics_RenderMaterialFaceBits(0x9999), 0);  // unknown, and no default
  Kovan_Material_SetLevelTableSize(1);
  // The table has a row for index 0, but no material fills it yet.
  EXPECT_EQ(Kovan_Physics_MaterialIdFromLevelIndex(0), -1);
  Kovan_Material_CreateForLevelIndex(0);
  EXPECT_EQ(Kovan_Physics_MaterialIdFromLevelIndex(0), 1000);
  EXPECT_EQ(Kovan_Physics_MaterialIdFromLevelIndex(5), -1);
  // 1999 is the last id of the range, but no material holds it, so it raises no bits.
  EXPECT_EQ(Kovan_Physics_MaterialFaceBits(1999), 0);
}

}  // namespace
