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
#include "engine/render/lighting/Kovan_PC_EnvironmentGeometry.h"
#include "engine/render/lighting/Kovan_PC_NamedMeshStore.h"
#include "engine/render/lighting/Kovan_PC_ShapeMeshStore.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tests/render/render_chunk_fixture.h"

namespace {

// Gives each test a fresh 64 by 64 device with an empty lookup texture, on top of the chunk
// loading of its base. Tests write chunks, call Load and then look into the mesh, model and
// texture stores, which are global and therefore emptied again after each test.
class PcRenderChunksTest : public RenderChunkFixture {
 protected:
  void SetUp() override {
    RenderChunkFixture::SetUp();
    Kovan_Gfx_ResetControl();
    Kovan_PC_ResetRenderServices();
    Kovan_GfxLog_SetEcho(false);
    Kovan_PC_GetGraphicsOptions().width = 64;
    Kovan_PC_GetGraphicsOptions().height = 64;
    // CreateDevice takes no arguments, so the size is set beforehand. If it fails, the fatal
    // assertion ends SetUp and the test body is not run, though TearDown still is.
    ASSERT_TRUE(Kovan_PC_CreateDevice());
    Kovan_PC_CreateMaterialLookupTexture();
  }
  void TearDown() override {
    // What holds device resources is released first, the device is shut down next, and only then
    // are the services and the control state reset.
    Kovan_PC_ShapeMeshClear();
    Kovan_PC_ModelClear();
    Kovan_PC_ReleaseMaterialLookupTexture();
    Kovan_PC_RenderShutdown();
    Kovan_PC_ResetRenderServices();
    Kovan_Gfx_ResetControl();
    Kovan_GfxLog_SetEcho(true);
    RenderChunkFixture::TearDown();
  }
  // The smallest useful mesh: one triangle with three vertices of 68 bytes, each byte 0x11, so
  // that copied data is easy to recognise.
  static Kovan_PcShapeMeshDesc Shape(uint32_t id) {
    Kovan_PcShapeMeshDesc mesh;
    mesh.m_uShapeId = id;
    mesh.m_uTriangleCount = 1;
    mesh.m_uMaterialHash = 0xCAFE;
    mesh.m_auVertices.assign(3 * 68, 0x11);
    mesh.m_auIndices = {0, 1, 2};
    return mesh;
  }
  // Reads one stored half back as its raw bits. A texel has four channels of 2 bytes, so texel
  // 255, channel 3 is at byte 255 * 8 + 6 = 2046 of its row. Rows are stepped by the locked pitch,
  // which may be larger than the 2048 bytes of data.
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

// Needs no device, so it runs outside the fixture.
TEST(PcFloatToHalf, RoundsTowardZeroAndSaturates) {
  struct Case {
    float value;
    uint16_t half;
  } cases[] = {{1.0f, 0x3C00}, {-2.0f, 0xC000}, {1e-9f, 0x0000}, {-1e-9f, 0x0000}, {1e6f, 0x7C00},
               {65519.0f, 0x7BFF}, {1.0009765f, 0x3C00},  // just below the next half: cut
               {std::ldexp(1.0f, -24), 0x0001}, {std::numeric_limits<float>::infinity(), 0x7C00}};
  // 65519 is cut to 0x7BFF, which is 65504, the largest finite half, while 1e6 becomes infinity,
  // 0x7C00. The smallest nonzero half, 2 to the power -24, survives as 0x0001. A tiny negative
  // value gives plain zero and loses its sign.
  for (const Case& c : cases) EXPECT_EQ(Kovan_PC_FloatToHalf(c.value), c.half) << c.value;
  // For a NaN only the class is checked: all exponent bits set and a nonzero mantissa. The sign
  // and the exact mantissa are left open.
  EXPECT_EQ(Kovan_PC_FloatToHalf(std::numeric_limits<float>::quiet_NaN()) & 0x7C00, 0x7C00);
  EXPECT_NE(Kovan_PC_FloatToHalf(std::numeric_limits<float>::quiet_NaN()) & 0x3FF, 0);
}

TEST_F(PcRenderChunksTest, TheSwitchByKindVersionAndFlags) {
  Kovan_ChunkWriter chunks;
  // The numbers after the writer are the version and the flags, followed by the kind. This kind is
  // passed over, so its filler bytes are never taken for a mesh.
  Kovan_PcRender_Add(chunks, 0, 0, 3, "skipped", Kovan_Bytes(40, 0xEE));
  // Version 4 needs flag 1: without it shape 1 is refused, with it shape 3 is read. Version 3 is
  // read without the flag.
  Kovan_PcRender_Add(chunks, 4, 0, kKovanPcShapeMesh, "refused", Kovan_PcRender_ShapeMesh(4, Shape(1)));
  Kovan_PcRender_Add(chunks, 3, 0, kKovanPcShapeMesh, "read", Kovan_PcRender_ShapeMesh(3, Shape(2)));
  Kovan_PcRender_Add(chunks, 4, 1, kKovanPcShapeMesh, "flagged", Kovan_PcRender_ShapeMesh(4, Shape(3)));
  Kovan_PcShapeMeshDesc linked = Shape(4);
  // Shape 2 comes earlier in the chunks, so the link can be turned into a pointer to its entry.
  linked.m_uLinkedShapeId = 2;
  Kovan_PcRender_Add(chunks, 4, 1, kKovanPcShapeMesh, "linked", Kovan_PcRender_ShapeMesh(4, linked));
  // A second mesh for a known id. Shape 4's link must still point to the entry that a lookup of
  // shape 2 finds.
  Kovan_PcRender_Add(chunks, 4, 1, kKovanPcShapeMesh, "again", Kovan_PcRender_ShapeMesh(4, Shape(2)));
  Kovan_PcModelDesc model;
  // 24 bytes make up one part, which PartCount confirms below.
  model.m_auParts.assign(24, 1);
  model.m_auVertices.assign(60 * 3, 2);
  model.m_auIndices = {0, 1, 2};
  model.m_aauBoneLists = {{0, 1}};
  // The same model twice: version 2 is not taken, version 1 is.
  Kovan_PcRender_Add(chunks, 2, 0, kKovanPcModel, "Later", Kovan_PcRender_Model(model));
  Kovan_PcRender_Add(chunks, 1, 0, kKovanPcModel, "Hand", Kovan_PcRender_Model(model));
  Kovan_PcRender_Add(chunks, 0, 0, kKovanPcDecals, "decals", Kovan_Bytes(12, 0));
  // Refused and skipped chunks do not make the load as a whole fail.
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
  // The single entry is for the decals, so the skipped kind, the refused versions and the repeated
  // shape leave nothing in the load log.
  EXPECT_EQ(Kovan_Render_GetLoadLogCount(), 1);  // the decals have no reader yet
}

TEST_F(PcRenderChunksTest, LookupRowsAppendAndStoreHalves) {
  ASSERT_NE(Kovan_PC_GetMaterialLookupTexture(), nullptr);
  // At a scale of 1 the values go into the texture unscaled, which the expected halves below rely
  // on.
  ASSERT_EQ(Kovan_PC_GetMaterialLookupScale(), 1.0f);
  // One row is 1024 floats: 256 texels of four channels.
  std::vector<float> first(1024, 1.0f), second(1024, 0.0f);
  second[0] = 1e-9f;
  second[1] = 1e6f;
  second[2] = 0.5f;
  Kovan_ChunkWriter chunks;
  Kovan_PcRender_Add(chunks, 2, 0, kKovanPcLookupRows, "rows", Kovan_PcRender_LookupRows({first}));
  Kovan_PcRender_Add(chunks, 2, 0, kKovanPcLookupRows, "more", Kovan_PcRender_LookupRows({second}));
  // Version 1 rows are not appended, so the row offset ends at 2 and not at 3.
  Kovan_PcRender_Add(chunks, 1, 0, kKovanPcLookupRows, "old", Kovan_PcRender_LookupRows({second}));
  ASSERT_TRUE(Load(chunks));
  EXPECT_EQ(Kovan_RenderMaterial_GetRowOffset(), 2);
  // The last value of the first row, to show that the row was filled to its end.
  EXPECT_EQ(LookupHalf(0, 255, 3), 0x3C00);
  // The second row's first three values: 1e-9 is cut to zero, 1e6 becomes infinity and 0.5 is
  // 0x3800.
  EXPECT_EQ(LookupHalf(1, 0, 0), 0x0000);
  EXPECT_EQ(LookupHalf(1, 0, 1), 0x7C00);
  EXPECT_EQ(LookupHalf(1, 0, 2), 0x3800);
}

TEST_F(PcRenderChunksTest, CountsPastTheChunkAreRefused) {
  Kovan_PcShapeMeshDesc mesh = Shape(9);
  Kovan_Bytes data = Kovan_PcRender_ShapeMesh(3, mesh);
  // Raises the count from 3 to 65535, which would need 65535 * 68 = 4456380 bytes where the chunk
  // holds 204 bytes of vertices.
  data[8] = 0xFF;  // a vertex count far past the data
  data[9] = 0xFF;
  Kovan_ChunkWriter chunks;
  Kovan_PcRender_Add(chunks, 3, 0, kKovanPcShapeMesh, "broken", data);
  Kovan_PcRender_Add(chunks, 3, 0, kKovanPcShapeMesh, "next", Kovan_PcRender_ShapeMesh(3, Shape(10)));
  ASSERT_TRUE(Load(chunks));
  // The entry for shape 9 exists but has no vertex buffer, so finding a mesh does not mean that it
  // can be drawn.
  EXPECT_EQ(Kovan_PC_ShapeMeshFind(9)->m_pxVertices, nullptr);
  // The chunk after the broken one is still read from its proper start.
  EXPECT_NE(Kovan_PC_ShapeMeshFind(10), nullptr);
  EXPECT_GE(Kovan_Render_GetLoadLogCount(), 1);
}

}  // namespace

namespace {

// Two vertex buffers (4 and 6 vertices) and one index buffer; batch 0 has 2 triangles at
// vertex 0 of buffer 0, batch 1 3 at vertex 2 of buffer 1. In the per-batch layout they
// are strips (10 indices, batch 1's from index 4), in the packed layout lists (15 indices,
// batch 1's from index 6).
Kovan_PcEnvironmentDesc Environment(bool packed) {
  // A batch starts with its primitive count, vertex buffer, first vertex, vertex count, index
  // buffer and first index; the words after these stay zero. Strips need (2 + 2) + (3 + 2) = 9 of
  // the 10 indices, which leaves one unused, and lists need 2 * 3 + 3 * 3 = 15, all of them.
  Kovan_PcEnvironmentDesc e;
  e.m_auVertexCounts = {4, 6};
  e.m_auIndexCounts = {packed ? 15u : 10u};
  e.m_axBatches = {{2, 0, 0, 4, 0, 0}, {3, 1, 2, 4, 0, packed ? 6u : 4u}};
  e.m_bPacked = packed;
  return e;
}

class PcEnvironmentTest : public PcRenderChunksTest {
 protected:
  // The geometry owns buffers, so it is cleared before the base fixture shuts the device down.
  void TearDown() override {
    Kovan_PC_EnvironmentGeometry_Clear();
    PcRenderChunksTest::TearDown();
  }
};

TEST_F(PcEnvironmentTest, BothLayouts) {
  // Nothing is cleared between the two rounds, so the second load also has to replace the geometry
  // of the first.
  for (bool packed : {false, true}) {
    SCOPED_TRACE(packed);
    Kovan_ChunkWriter chunks;
    // Flag 1 is needed in both layouts; flag 2 on top of it, making 3, selects the packed one.
    Kovan_PcRender_Add(chunks, 6, packed ? 3 : 1, kKovanPcEnvironment, "env", Kovan_PcRender_Environment(Environment(packed)));
    ASSERT_TRUE(Load(chunks));
    const Kovan_PC_EnvironmentGeometry& g = Kovan_PC_GetEnvironmentGeometry();
    ASSERT_TRUE(g.m_bLoaded);
    EXPECT_EQ(g.m_bPackedLayout, packed);
    // Strips index their buffer from its start; lists from the batch's first vertex.
    const Kovan_PC_EnvironmentBatch& second = g.m_axBatches.at(1);
    EXPECT_EQ(g.PrimitiveType(), packed ? D3DPT_TRIANGLELIST : D3DPT_TRIANGLESTRIP);
    // Both layouts reach vertex 2 of the buffer: the list through base 2 and smallest index 0, the
    // strip through base 0 and smallest index 2.
    EXPECT_EQ(g.BaseVertex(second), packed ? 2 : 0);
    EXPECT_EQ(g.MinIndex(second), packed ? 0u : 2u);
    // Three triangles take 3 * 3 = 9 indices as a list and 3 + 2 = 5 as a strip.
    EXPECT_EQ(g.IndexCount(second), packed ? 9u : 5u);
    ASSERT_EQ(g.m_apxVertexBuffers.size(), 2u);
    EXPECT_EQ(g.m_apxVertexBuffers[1]->Size(), 6u * 104u);
    const uint8_t* vertices = g.m_apxVertexBuffers[1]->Data();
    EXPECT_EQ(vertices[2 * 104], 0x5A);  // batch 1's first vertex
    EXPECT_EQ(vertices[0], packed ? 0x5A : 0);  // the per-batch layout leaves vertex 0 unwritten
    uint16_t index = 0;
    // Looks at index 4. In the strips that is the first index of batch 1; in the lists batch 0
    // covers 0 to 5, so it still belongs to batch 0.
    std::memcpy(&index, g.m_apxIndexBuffers[0]->Data() + 4 * 2, 2);
    EXPECT_EQ(index, packed ? 4 : 0);  // batch 1's indices start again at 0
    // Only the per-batch layout is checked for its copy of the indices in system memory. The slot
    // past the last batch keeps its fill value 0xFFFF.
    if (!packed) {
      ASSERT_EQ(g.m_auSystemIndices.size(), 10u);
      EXPECT_EQ(g.m_auSystemIndices[3], 3);      // batch 0: 2 primitives, 4 indices
      EXPECT_EQ(g.m_auSystemIndices[8], 4);      // batch 1: indices 4..8
      EXPECT_EQ(g.m_auSystemIndices[9], 0xFFFF);  // never written
    }
  }
}

TEST_F(PcEnvironmentTest, BatchesOutsideTheirBuffersAreRefused) {
  struct Case {
    const char* what;
    std::array<uint32_t, 15> batch;
  } cases[] = {{"vertex buffer number", {2, 2, 0, 1, 0, 0}},
               {"vertices past the buffer", {2, 0, 2, 3, 0, 0}},
               {"index buffer number", {2, 0, 0, 1, 1, 0}},
               {"indices past the buffer", {8, 0, 0, 1, 0, 1}}};
  // Each batch breaks one limit: buffer 2 of two, vertices 2 + 3 = 5 in a buffer of 4, index
  // buffer 1 of one, and a strip of 8 + 2 = 10 indices from index 1, which ends at 11 in a buffer
  // of 10.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_PcEnvironmentDesc e = Environment(false);
    e.m_axBatches = {c.batch};
    Kovan_ChunkWriter chunks;
    Kovan_PcRender_Add(chunks, 6, 1, kKovanPcEnvironment, "env", Kovan_PcRender_Environment(e));
    // The log count runs on across loads, so it is reset to make the 1 below belong to this case.
    Kovan_Render_ResetLoadLogCount();
    ASSERT_TRUE(Load(chunks));
    EXPECT_FALSE(Kovan_PC_GetEnvironmentGeometry().m_bLoaded);
    // A refused environment leaves no buffers behind, not even those that were fine.
    EXPECT_TRUE(Kovan_PC_GetEnvironmentGeometry().m_apxVertexBuffers.empty());
    EXPECT_EQ(Kovan_Render_GetLoadLogCount(), 1);
  }
  Kovan_ChunkWriter unflagged;
  // Version 6 without flag 1 and version 5 with it: neither is taken.
  Kovan_PcRender_Add(unflagged, 6, 0, kKovanPcEnvironment, "env", Kovan_PcRender_Environment(Environment(false)));
  Kovan_PcRender_Add(unflagged, 5, 1, kKovanPcEnvironment, "env", Kovan_PcRender_Environment(Environment(false)));
  ASSERT_TRUE(Load(unflagged));
  EXPECT_FALSE(Kovan_PC_GetEnvironmentGeometry().m_bLoaded);
  // Three list triangles take 9 indices, past a buffer of 6 that would hold them as a strip.
  Kovan_PcEnvironmentDesc lists = Environment(true);
  // As a strip the three triangles need only 5 indices and would fit, so the check has to count by
  // the layout in use.
  lists.m_auIndexCounts = {6};
  lists.m_axBatches = {{3, 1, 0, 6, 0, 0}};
  Kovan_ChunkWriter listChunks;
  Kovan_PcRender_Add(listChunks, 6, 3, kKovanPcEnvironment, "env", Kovan_PcRender_Environment(lists));
  Kovan_Render_ResetLoadLogCount();
  ASSERT_TRUE(Load(listChunks));
  EXPECT_FALSE(Kovan_PC_GetEnvironmentGeometry().m_bLoaded);
  EXPECT_EQ(Kovan_Render_GetLoadLogCount(), 1);
  // Exactly the 9 indices needed: a batch may end right at the end of its buffer.
  lists.m_auIndexCounts = {9};
  Kovan_ChunkWriter fitting;
  Kovan_PcRender_Add(fitting, 6, 3, kKovanPcEnvironment, "env", Kovan_PcRender_Environment(lists));
  ASSERT_TRUE(Load(fitting));
  EXPECT_TRUE(Kovan_PC_GetEnvironmentGeometry().m_bLoaded);
}

}  // namespace

namespace {

class PcNamedMeshTest : public PcRenderChunksTest {
 protected:
  void TearDown() override {
    // The named meshes go before the base fixture shuts the device down, as they hold vertex
    // buffers.
    Kovan_PC_NamedMeshClear();
    PcRenderChunksTest::TearDown();
  }
};

TEST_F(PcNamedMeshTest, ResponseMeshesByVersion) {
  Kovan_PcNamedMeshDesc mesh;
  // Each range has six words, and no value occurs twice, so a shifted read would show.
  mesh.m_axRanges = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
  mesh.m_auRangeIds = {40, 41};
  mesh.m_uVertexCount = 3;
  mesh.m_auIndices = {0, 1, 2};
  Kovan_ChunkWriter chunks;
  // The same description is written in several versions, and the expected differences come from
  // the version alone. "Old" and "old" hash to the same key, so the first of them keeps the entry.
  Kovan_PcRender_Add(chunks, 0, 0, kKovanPcNamedMesh, "Old", Kovan_PcRender_NamedMesh(0, mesh));
  Kovan_PcRender_Add(chunks, 4, 1, kKovanPcNamedMesh, "New", Kovan_PcRender_NamedMesh(4, mesh));
  Kovan_PcRender_Add(chunks, 4, 0, kKovanPcNamedMesh, "Unflagged", Kovan_PcRender_NamedMesh(4, mesh));
  Kovan_PcRender_Add(chunks, 1, 0, kKovanPcNamedMesh, "old", Kovan_PcRender_NamedMesh(1, mesh));  // loaded already
  ASSERT_TRUE(Load(chunks));
  const Kovan_PC_NamedMesh* old = Kovan_PC_NamedMeshFind(Kovan_Hash_NameNoCase("Old"));
  ASSERT_NE(old, nullptr);
  // In version 0 a vertex is stored as nine floats, 36 bytes.
  EXPECT_EQ(old->m_uVertexBytes, 36u);
  ASSERT_NE(old->m_pxVertices, nullptr);
  ASSERT_EQ(old->m_pxVertices->Size(), 3u * 36u);
  for (uint32_t v = 0; v < 3; ++v) {
    float ninth = 0.0f;
    // The ninth float starts at byte 32 of its vertex and must be 1.0 in each of them.
    std::memcpy(&ninth, old->m_pxVertices->Data() + v * 36 + 32, 4);
    EXPECT_EQ(ninth, 1.0f) << v;
  }
  EXPECT_EQ(old->m_axRanges[1].m_uRangeId, 1u);  // version 0: the record's position
  // Version 0 leaves this word at zero; version 4 fills it from the range, where the second one
  // has 10 at position 3.
  EXPECT_EQ(old->m_axRanges[1].m_auWords[3], 0u);
  const Kovan_PC_NamedMesh* fresh = Kovan_PC_NamedMeshFind(Kovan_Hash_NameNoCase("New"));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->m_axRanges[1].m_uRangeId, 41u);
  EXPECT_EQ(fresh->m_axRanges[1].m_auWords[3], 10u);
  // Version 4 vertices are 68 bytes, so the vertex size has to be taken from the mesh and not
  // assumed.
  EXPECT_EQ(fresh->m_pxVertices->Size(), 3u * 68u);
  // Version 4 without flag 1 is not loaded, the same rule as for the shape meshes.
  EXPECT_EQ(Kovan_PC_NamedMeshFind(Kovan_Hash_NameNoCase("Unflagged")), nullptr);
}

}  // namespace
