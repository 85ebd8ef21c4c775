// The five loaders installed in the chunk type table and fed by the dispatcher from a
// container in the content root, as a level load reads them.

#include "tests/cutscene/Kovan_CutsceneTestSupport.h"
#include "tests/files/chunks/Kovan_ChunkTestSupport.h"

namespace {

class Kovan_CutsceneDispatchTest : public Kovan_ChunkTest {
 protected:
  void SetUp() override {
    Kovan_ChunkTest::SetUp();
    Kovan_Cutscene_SetLogQuiet(true);
    Kovan_Cutscenes_Init();
  }
  void TearDown() override {
    Kovan_Cutscenes_Shutdown();
    Kovan_Cutscene_SetLogQuiet(false);
    Kovan_ChunkTest::TearDown();
  }
};

TEST_F(Kovan_CutsceneDispatchTest, AContainerLoadsEveryChunkAndResetEmptiesTheManager) {
  std::unique_ptr<Kovan_Cutscene> built = Kovan_CutsceneSample_Everything();
  Kovan_ChunkWriter chunks;
  Kovan_CutsceneWriter_Add(chunks, *built);
  Kovan_Cutscene_ResetLogCount();
  ASSERT_TRUE(Load(chunks));
  EXPECT_TRUE(LogEvents().empty());
  EXPECT_EQ(Kovan_Cutscene_GetLogCount(), 0);
  Kovan_Cutscene* loaded = Kovan_CutsceneManager_Get().Find(Kovan_Hash_NameNoCase("Everything"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Actors().size(), 4u);
  EXPECT_EQ(loaded->GetEventCount(), 27);
  EXPECT_EQ(Kovan_Test_WriteCutscene(*loaded), Kovan_Test_WriteCutscene(*built));
  Kovan_Cutscenes_Reset();
  EXPECT_EQ(Kovan_CutsceneManager_Get().LoadedCount(), 0);
  EXPECT_EQ(Kovan_CutsceneLoad_Context().m_pxCutscene, nullptr);
}

}  // namespace
