// A level's "TXST" chunk makes its stream records ready: the streaming file opens, so a
// record's streamed copy loads from it; a level whose streaming file is missing still
// loads, with nothing to stream.

#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_Texture.h"
#include "engine/render/Kovan_TextureStream.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "tests/render/render_chunk_fixture.h"
#include "tools/textures/Kovan_TextureWriter.h"

namespace {

class TextureStreamChunkTest : public RenderChunkFixture {
 protected:
  void SetUp() override {
    RenderChunkFixture::SetUp();
    Kovan_Gfx_ResetControl();
    Kovan_PC_ResetRenderServices();
    Kovan_PC_GetGraphicsOptions().width = 4;
    Kovan_PC_GetGraphicsOptions().height = 4;
    ASSERT_TRUE(Kovan_PC_CreateDevice());
    Kovan_PC_InstallTextureServices();
  }
  void TearDown() override {
    Kovan_TextureStream_CloseFile();
    Kovan_PC_RenderShutdown();
    Kovan_PC_ResetRenderServices();
    Kovan_Gfx_ResetControl();
    RenderChunkFixture::TearDown();
  }

  // One registered texture with its streamed copy in "level\stream.bin", and a level
  // whose "TXST" names `streamFile`.
  int32_t WriteLevel(const std::string& streamFile) {
    Kovan_TextureRegistration registration;
    registration.m_pName = "\\level\\s0.tga";
    const int32_t slot = Kovan_Texture_Register(registration);
    Kovan_StreamFileWriter writer;
    const Kovan_StreamRecordDesc record = writer.Add(
        "\\level\\s0.tga", Kovan_DdsWriter_Write(Kovan_DdsLayout::DXT1, {{Kovan_TextureImage_Pattern(4, 4, 3)}}));
    WriteFile("level/stream.bin", writer.Bytes());
    Kovan_ChunkWriter chunks;
    Kovan_RenderChunk_AddTextureStream(chunks, 1, streamFile,
                                       {{record.m_uNameHash, record.m_uOffset, record.m_uSize, 0}});
    EXPECT_TRUE(Load(chunks));
    Kovan_TextureStream_Update();  // maps the slots to their records
    Kovan_TextureStream_WaitIdle();
    return slot;
  }
};

TEST_F(TextureStreamChunkTest, TheRecordsAreReadyToStreamOnceTheChunkIsRead) {
  const int32_t slot = WriteLevel("level\\stream.bin");
  ASSERT_EQ(Kovan_TextureStream_GetRecordCount(), 1);
  EXPECT_TRUE(Kovan_TextureStream_LoadNow(slot, false));
  EXPECT_TRUE(Kovan_TextureStream_IsResident(slot));
  EXPECT_NE(Kovan_PC_GetStreamedTexture(slot), nullptr);
  EXPECT_EQ(Kovan_Render_GetLoadLogCount(), 0);
}

TEST_F(TextureStreamChunkTest, AMissingStreamingFileLeavesNothingToStream) {
  const int32_t slot = WriteLevel("level\\absent.bin");
  EXPECT_EQ(Kovan_TextureStream_GetRecordCount(), 1);
  EXPECT_FALSE(Kovan_TextureStream_LoadNow(slot, false));
  EXPECT_FALSE(Kovan_TextureStream_IsResident(slot));
}

}  // namespace
