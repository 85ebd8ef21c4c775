// The level's streaming table: once its "TXST" chunk is read, the streaming file it names
// is open and a streamed copy can be loaded from it straight away.

#include <string>

#include "engine/core/Kovan_Hash.h"

#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/render/Kovan_RenderChunks.h"
#include "engine/render/Kovan_Render_LoadLog.h"
#include "engine/render/Kovan_TextureStream.h"
#include "tests/render/texture_fixture.h"
#include "tools/render/Kovan_RenderChunkWriter.h"

namespace {

class TextureStreamChunkTest : public TextureFixture {
 protected:
  void SetUp() override {
    TextureFixture::SetUp();
    CreateDevice(4, 4);
    Kovan_Resource_ResetDispatcher();
    Kovan_ChunkTypeTable_Restore();
    Kovan_RenderChunks_Install();
    Kovan_Render_SetLoadLogQuiet(true);
    Kovan_Render_ResetLoadLogCount();
  }
  void TearDown() override {
    Kovan_ChunkTypeTable_Restore();
    Kovan_Resource_ResetDispatcher();
    Kovan_Render_SetLoadLogQuiet(false);
    TextureFixture::TearDown();
  }
  bool LoadTable(const std::string& streamFile, const Kovan_TextureStreamRecordSpec& record) {
    Kovan_ChunkWriter chunks;
    Kovan_RenderChunk_AddTextureStream(chunks, 1, streamFile, {record});
    WriteFile("look.kvr", chunks.FinishContainer());
    if (!Kovan_Resource_LoadFilePlain("look.kvr")) return false;
    // The first update maps the slots to their records.
    Kovan_TextureStream_Update();
    Kovan_TextureStream_WaitIdle();
    return true;
  }
};

TEST_F(TextureStreamChunkTest, TheStreamingFileOpensWhenTheRecordsAreRead) {
  const int32_t slot = Register("\\level\\wall.tga");
  Kovan_StreamFileWriter writer;
  const Kovan_StreamRecordSpec record =
      writer.Add("\\level\\wall.tga", Kovan_DdsWriter_Write(Kovan_DdsLayout::DXT1, {{Kovan_TextureImage_Pattern(4, 4, 3)}}));
  WriteFile("level/stream.bin", writer.Bytes());
  ASSERT_TRUE(LoadTable("level\\stream.bin", {record.m_uNameHash, record.m_uOffset, record.m_uSize, 0}));
  EXPECT_EQ(Kovan_TextureStream_GetRecordCount(), 1);
  EXPECT_TRUE(Kovan_TextureStream_LoadNow(slot, false));
  EXPECT_TRUE(Kovan_TextureStream_IsResident(slot));
  EXPECT_EQ(Kovan_Render_GetLoadLogCount(), 0);
}

TEST_F(TextureStreamChunkTest, AMissingStreamingFileLeavesTheTableReadAndNothingStreamed) {
  const int32_t slot = Register("\\level\\wall.tga");
  ASSERT_TRUE(LoadTable("level\\absent.bin", {Kovan_Hash_NameNoExtension("\\level\\wall.tga"), 0, 64, 0}));
  EXPECT_EQ(Kovan_TextureStream_GetRecordCount(), 1);
  EXPECT_FALSE(Kovan_TextureStream_LoadNow(slot, false));
}

}  // namespace
