// The sample level's look loads whole: its textures, materials, two linked modules, the
// two-bone model and the visibility of its two rooms, with nothing refused or logged.

#include <gtest/gtest.h>

#include "engine/core/Kovan_Hash.h"
#include "engine/files/chunks/Kovan_ChunkLog.h"
#include "engine/fx/Kovan_DecalRender.h"
#include "engine/physics/loaders/Kovan_PhysicsChunkLoaders.h"
#include "engine/render/Kovan_PC_RenderChunks.h"
#include "engine/render/Kovan_PC_ModelStore.h"
#include "engine/render/Kovan_SceneLifecycle.h"
#include "engine/render_physics/Kovan_Env_ModuleSet.h"
#include "tests/render/render_chunk_fixture.h"
#include "tools/sample/Kovan_SampleContent.h"

namespace {

// Takes the sample level from the content builder, writes it as a file and loads it once, then
// asks the engine's global stores what arrived. The chunk loaders and the decal hook have to be in
// place before the load, and the log sink feeds this counter, so zero means that no event was
// reported. Because stores and hooks outlive a test, the teardown clears them again.
int32_t g_chunkEvents = 0;

class SampleLookTest : public RenderChunkFixture {
 protected:
  void SetUp() override {
    RenderChunkFixture::SetUp();
    Kovan_PhysicsChunkLoaders_Install();
    // The level's static decals have their reader, as the program's start installs it.
    Kovan_PC_RenderChunk_SetEffectsHook(Kovan_Decal_LoadRenderChunk);
    Kovan_Scene_Init();
    Kovan_Env_ModuleSet_Init();
    g_chunkEvents = 0;
    // The lambda captures nothing, so it can reach the counter only because that is a global.
    Kovan_ChunkLog_SetSink([](const Kovan_ChunkLogEvent&) { ++g_chunkEvents; });
  }
  void TearDown() override {
    Kovan_ChunkLog_SetSink(nullptr);
    Kovan_PC_RenderChunk_SetEffectsHook(nullptr);
    Kovan_Decal_Clear();
    Kovan_Env_ModuleSet_Shutdown();
    Kovan_Scene_Shutdown();
    Kovan_PolygonMeshes_Reset();
    RenderChunkFixture::TearDown();
  }
};

TEST_F(SampleLookTest, TheSampleLevelLoadsItsLook) {
  for (const Kovan_SampleFile& file : Kovan_SampleContent_Build()) {
    // The builder returns the sample's other files too; just the level is written. Its name
    // carries a backslash, while the path for WriteFile needs a slash.
    if (file.m_sPath != "Envs\\Demo_SPS.pc") continue;
    WriteFile("Envs/Demo_SPS.pc", file.m_xBytes);
  }
  ASSERT_TRUE(Kovan_Resource_LoadFilePlain("Envs\\Demo_SPS.pc"));
  EXPECT_EQ(g_chunkEvents, 0);
  EXPECT_EQ(Kovan_Render_GetLoadLogCount(), 0);
  EXPECT_GE(Kovan_Texture_GetLevelTexture(1), 0);
  EXPECT_NE(Kovan_Material_Get(Kovan_Material_IdFromLevelIndex(1)), nullptr);
  EXPECT_EQ(Kovan_RenderMaterial_Find(0x5A3E0002, false)->m_iBlendMode, 2);
  Kovan_Env_ModuleSet& modules = Kovan_Env_GetModuleSet();
  ASSERT_EQ(modules.GetModuleCount(), 2);
  EXPECT_TRUE(modules.IsLinked(0, 1));
  // With -1 for the hint, the answer has to come from the search itself and not from a remembered
  // module.
  EXPECT_EQ(modules.FindModuleAt({15, -2, 5}, -1, false), 1);
  const Kovan_PC_Model* model = Kovan_PC_ModelFind(Kovan_Hash_NameNoCase("SampleTwoBones"));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->m_aauBoneLists[0].size(), 2u);
  EXPECT_EQ(Kovan_Visibility_GetState().m_axCellSets.size(), 2u);
  EXPECT_EQ(Kovan_Visibility_GetState().m_axCellSets[1].m_auModules[1], 1);
}

}  // namespace
