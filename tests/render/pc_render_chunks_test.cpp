// PC render data in resource chunks over a software device: the sub-kind switch (skipped
// kinds, refused versions and flags), shape meshes, models, and material lookup rows
// appended row after row with the half-float conversion.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_ModelStore.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderChunks.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/lighting/Kovan_PC_ShapeMeshStore.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tests/render/render_chunk_fixture.h"

namespace {

class PcRenderChunksTest : public RenderChunkFixture {
 protected:
  void SetUp() override {
    RenderChunkFixture::SetUp();
    Kovan_Gfx_ResetControl();
    Kovan_PC_ResetRenderServices();
    Kovan_GfxLog_SetEcho(false);
    Kovan_PC_GetGraphicsOptions().width = 64;
    Kovan_PC_GetGraphicsOptions().height = 64;
    ASSERT_TRUE(Kovan_PC_CreateDevice());
    Kovan_PC_CreateMaterialLookupTexture();
  }
  void TearDown() override {
    Kovan_PC_ShapeMeshClear();
    Kovan_PC_ModelClear();
    Kovan_PC_ReleaseMaterialLookupTexture();
    Kovan_PC_RenderShutdown();
    Kovan_PC_ResetRenderServices();
    Kovan_Gfx_ResetControl();
    Kovan_GfxLog_SetEcho(true);
    RenderChunkFixture::TearDown();
  }
  static Kovan_PcShapeMeshSpec Shape(uint32_t id) {
    Kovan_PcShapeMeshSpec mesh;
    mesh.m_uShapeId = id;
    mesh.m_uTriangleCount = 1;
    mesh.m_uMaterialHash = 0xCAFE;
    mesh.m_auVertices.assign(3 * 68, 0x11);
    mesh.m_auIndices = {0, 1, 2};
    return mesh;
  }
  static uint16_t LookupHalf(int32_t row, int32_t texel, int32_t channel) {
    IDirect3DTexture9* texture = Kovan_PC_GetMaterialLookupTexture();
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    uint16_t value = 0;
    std::memcpy(&value, static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch + texel * 8 + channel * 2, 2);
    texture->UnlockRect(0);
    return value;
  }
};

TEST(PcFloatToHalf, RoundsTowardZeroAndSaturates) {
  struct Case {
    float value;
    uint16_t half;
  } cases[] = {{1.0f, 0x3C00}, {-2.0f, 0xC000}, {1e-9f, 0x0000}, {-1e-9f, 0x0000}, {1e6f, 0x7C00},
               {65519.0f, 0x7BFF}, {1.0009765f, 0x3C00},  // just below the next half: cut
               {std::ldexp(1.0f, -24), 0x0001}, {std::numeric_limits<float>::infinity(), 0x7C00}};
  for (const Case& c : cases) EXPECT_EQ(Kovan_PC_FloatToHalf(c.value), c.half) << c.value;
  EXPECT_EQ(Kovan_PC_FloatToHalf(std::numeric_limits<float>::quiet_NaN()) & 0x7C00, 0x7C00);
  EXPECT_NE(Kovan_PC_FloatToHalf(std::numeric_limits<float>::quiet_NaN()) & 0x3FF, 0);
}

TEST_F(PcRenderChunksTest, TheSwitchByKindVersionAndFlags) {
  Kovan_ChunkWriter chunks;
  Kovan_PcRender_Add(chunks, 0, 0, 3, "skipped", Kovan_Bytes(40, 0xEE));
  Kovan_PcRender_Add(chunks, 4, 0, kKovanPcShapeMesh, "refused", Kovan_PcRender_ShapeMesh(4, Shape(1)));
  Kovan_PcRender_Add(chunks, 3, 0, kKovanPcShapeMesh, "read", Kovan_PcRender_ShapeMesh(3, Shape(2)));
  Kovan_PcRender_Add(chunks, 4, 1, kKovanPcShapeMesh, "flagged", Kovan_PcRender_ShapeMesh(4, Shape(3)));
  Kovan_PcShapeMeshSpec linked = Shape(4);
  linked.m_uLinkedShapeId = 2;
  Kovan_PcRender_Add(chunks, 4, 1, kKovanPcShapeMesh, "linked", Kovan_PcRender_ShapeMesh(4, linked));
  Kovan_PcRender_Add(chunks, 4, 1, kKovanPcShapeMesh, "again", Kovan_PcRender_ShapeMesh(4, Shape(2)));
  Kovan_PcModelSpec model;
  model.m_auParts.assign(24, 1);
  model.m_auVertices.assign(60 * 3, 2);
  model.m_auIndices = {0, 1, 2};
  model.m_aauBoneLists = {{0, 1}};
  Kovan_PcRender_Add(chunks, 2, 0, kKovanPcModel, "Later", Kovan_PcRender_Model(model));
  Kovan_PcRender_Add(chunks, 1, 0, kKovanPcModel, "Hand", Kovan_PcRender_Model(model));
  Kovan_PcRender_Add(chunks, 0, 0, kKovanPcDecals, "decals", Kovan_Bytes(12, 0));
  ASSERT_TRUE(Load(chunks));
  EXPECT_EQ(Kovan_PC_ShapeMeshFind(1), nullptr);
  const Kovan_PC_ShapeMesh* read = Kovan_PC_ShapeMeshFind(2);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->m_uVertexCount, 3u);
  EXPECT_EQ(read->m_uMaterialHash, 0xCAFEu);
  ASSERT_NE(read->m_pxVertices, nullptr);
  EXPECT_EQ(read->m_pxVertices->Size(), 3u * 68u);
  EXPECT_EQ(read->m_pxVertices->Data()[67], 0x11);
  EXPECT_NE(Kovan_PC_ShapeMeshFind(3), nullptr);
  EXPECT_EQ(Kovan_PC_ShapeMeshFind(4)->m_pxLinked, read);
  EXPECT_EQ(Kovan_PC_ModelFind(Kovan_Hash_NameNoCase("Later")), nullptr);
  const Kovan_PC_Model* hand = Kovan_PC_ModelFind(Kovan_Hash_NameNoCase("Hand"));
  ASSERT_NE(hand, nullptr);
  EXPECT_TRUE(hand->m_bLoaded);
  EXPECT_EQ(hand->PartCount(), 1u);
  EXPECT_EQ(hand->m_aauBoneLists, (std::vector<std::vector<uint32_t>>{{0, 1}}));
  EXPECT_EQ(Kovan_Render_GetLoadLogCount(), 1);  // the decals have no reader yet
}

TEST_F(PcRenderChunksTest, LookupRowsAppendAndStoreHalves) {
  ASSERT_NE(Kovan_PC_GetMaterialLookupTexture(), nullptr);
  ASSERT_EQ(Kovan_PC_GetMaterialLookupScale(), 1.0f);
  std::vector<float> first(1024, 1.0f), second(1024, 0.0f);
  second[0] = 1e-9f;
  second[1] = 1e6f;
  second[2] = 0.5f;
  Kovan_ChunkWriter chunks;
  Kovan_PcRender_Add(chunks, 2, 0, kKovanPcLookupRows, "rows", Kovan_PcRender_LookupRows({first}));
  Kovan_PcRender_Add(chunks, 2, 0, kKovanPcLookupRows, "more", Kovan_PcRender_LookupRows({second}));
  Kovan_PcRender_Add(chunks, 1, 0, kKovanPcLookupRows, "old", Kovan_PcRender_LookupRows({second}));
  ASSERT_TRUE(Load(chunks));
  EXPECT_EQ(Kovan_RenderMaterial_GetRowOffset(), 2);
  EXPECT_EQ(LookupHalf(0, 255, 3), 0x3C00);
  EXPECT_EQ(LookupHalf(1, 0, 0), 0x0000);
  EXPECT_EQ(LookupHalf(1, 0, 1), 0x7C00);
  EXPECT_EQ(LookupHalf(1, 0, 2), 0x3800);
}

TEST_F(PcRenderChunksTest, CountsPastTheChunkAreRefused) {
  Kovan_PcShapeMeshSpec mesh = Shape(9);
  Kovan_Bytes data = Kovan_PcRender_ShapeMesh(3, mesh);
  data[8] = 0xFF;  // a vertex count far past the data
  data[9] = 0xFF;
  Kovan_ChunkWriter chunks;
  Kovan_PcRender_Add(chunks, 3, 0, kKovanPcShapeMesh, "broken", data);
  Kovan_PcRender_Add(chunks, 3, 0, kKovanPcShapeMesh, "next", Kovan_PcRender_ShapeMesh(3, Shape(10)));
  ASSERT_TRUE(Load(chunks));
  EXPECT_EQ(Kovan_PC_ShapeMeshFind(9)->m_pxVertices, nullptr);
  EXPECT_NE(Kovan_PC_ShapeMeshFind(10), nullptr);
  EXPECT_GE(Kovan_Render_GetLoadLogCount(), 1);
}

}  // namespace
