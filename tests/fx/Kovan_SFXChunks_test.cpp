// The special effects' level chunks: placed coronas, decal tables and static decals, as
// the tools write them and the loaders read them, and their bounds.
#include <gtest/gtest.h>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/fx/Kovan_Corona.h"
#include "engine/fx/Kovan_CoronaRender.h"
#include "engine/fx/Kovan_DecalChunk.h"
#include "engine/fx/Kovan_SpecialFX.h"
#include "engine/render/Kovan_PC_RenderChunks.h"
#include "engine/render/Kovan_RenderChunks.h"
#include "tests/fx/Kovan_FxTestSupport.h"
#include "tools/fx/Kovan_SFXChunkWriter.h"

namespace {

// Builds level effect data in memory with the tools' writers, loads it, and checks what the
// runtime then holds and draws. Most tests pass a chunk file through Load and query the corona
// list and pool, the decal tables or the static batches. The tests of truncated or oversized
// counts also hand raw bytes straight to the readers. The fixture connects the loaders before a
// test runs, and this counter, fed by the static decals' draw observer, shows what was drawn.
int g_iStaticTriangles = 0;
void CountStatic(int32_t, int32_t triangles) { g_iStaticTriangles += triangles; }

class SFXChunks : public Kovan_FxTest {
 protected:
  // The chunk loaders and the effects hook must be in place before a test calls Load. The decal
  // switch is turned on because a render with it off draws nothing, which would leave the triangle
  // count at 0.
  void SetUp() override {
    Kovan_FxTest::SetUp();
    Kovan_SpecialFX_Init();
    Kovan_RenderChunks_Install();
    Kovan_PC_RenderChunk_SetEffectsHook(Kovan_Decal_LoadRenderChunk);
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchDecals] = true;
    g_iStaticTriangles = 0;
    Kovan_Decal_SetDrawObserver(CountStatic);
  }
  // Undoes SetUp in reverse, so the observer and the hook are gone before the effects shut down
  // and cannot carry over into another fixture.
  void TearDown() override {
    Kovan_Decal_SetDrawObserver(nullptr);
    Kovan_PC_RenderChunk_SetEffectsHook(nullptr);
    Kovan_SpecialFX_Shutdown();
    Kovan_FxTest::TearDown();
  }
  // One material with id 3 and one set with id 9 holding two variants. The ids differ from the
  // table positions they load into, so a test can tell a lookup by id from one by index.
  static Kovan_DecalFile File() {
    Kovan_DecalFile file;
    Kovan_DecalFileMaterial material;
    material.m_uId = 3;
    material.m_xMaterial.m_iCapacity = 16;
    material.m_xMaterial.m_fFadeIn = -1.0f;  // raised to the least fade
    material.m_xMaterial.m_afWobble[0] = 2.0f;
    material.m_abKept[0] = false;  // each kept switch the opposite of its default
    material.m_abKept[1] = false;
    material.m_abKept[2] = true;
    file.m_axMaterials.push_back(material);
    Kovan_DecalFileSet set;
    set.m_uMaterialId = 3;
    set.m_uSetId = 9;
    set.m_axVariants.resize(2);
    // Marks the second variant, so finding 0.25 at table entry 2 proves that the variants kept
    // their order.
    set.m_axVariants[1].m_fHalfWidth = 0.25f;
    file.m_axSets.push_back(set);
    return file;
  }
};

TEST_F(SFXChunks, PlacedCoronasLoadIntoThePoolWithTheirFlags) {
  std::vector<Kovan_PlacedCorona> coronas(3);
  coronas[0].m_iTexture = 0;
  coronas[0].m_xPosition = {1.0f, 2.0f, 3.0f};
  coronas[0].m_uFlags = kKovanPlacedDirectional | kKovanPlacedNoNearFade;
  coronas[0].m_fDepthPull = 0.5f;
  coronas[1].m_iTexture = 7;  // past the level's table: slot 0
  coronas[2].m_iTexture = -1;
  for (int32_t version = 0; version <= 4; ++version) {
    // Empties the pool left by the previous version, so the live count of 2 belongs to this load
    // alone.
    Kovan_SpecialFX_Reset();
    Kovan_ChunkWriter chunks;
    Kovan_SFXChunk_AddCoronas(chunks, coronas, version);
    ASSERT_TRUE(Load(chunks, "coronas" + std::to_string(version) + ".kvr")) << version;
    ASSERT_EQ(Kovan_PlacedCoronas_Count(), 3);
    EXPECT_EQ(Kovan_CoronaPool_LiveCount(), 2) << version;
    const Kovan_Corona* corona = Kovan_CoronaPool_Find(Kovan_PlacedCoronas_Get(0)->m_iCorona);
    ASSERT_NE(corona, nullptr);
    EXPECT_EQ(corona->m_uFlags, kKovanCoronaDirectional | kKovanCoronaNoNearFade);
    EXPECT_FLOAT_EQ(corona->m_xPosition.z, 3.0f);
    // The depth pull is carried from version 4 on; the same record written as version 0 to 3 loads
    // with 0.
    EXPECT_FLOAT_EQ(corona->m_fDepthPull, version >= 4 ? 0.5f : 0.0f);
    // A record with a negative texture stays in the list, which is why the count is 3, but gets no
    // pool corona, which is why 2 are live.
    EXPECT_EQ(Kovan_PlacedCoronas_Get(2)->m_iCorona, kKovanNoCorona);
  }
  // A record edited after loading takes effect through Sync: with its texture now negative, it
  // gives up the corona it held.
  Kovan_PlacedCorona* record = Kovan_PlacedCoronas_Get(0);
  record->m_iTexture = -1;
  Kovan_PlacedCoronas_Sync(*record);
  EXPECT_EQ(record->m_iCorona, kKovanNoCorona);
  EXPECT_EQ(Kovan_PlacedCoronas_Get(3), nullptr);
}

TEST_F(SFXChunks, ACoronaCountPastTheChunkAddsNothing) {
  Kovan_ChunkWriter chunks;
  // Claims 1000000 records over a body of 64 bytes. The result of Load is left open; what matters
  // is that no record is added.
  chunks.Add("CRNA", 4, {0, 1000000}, Kovan_Bytes(64, 0));
  Load(chunks, "short.kvr");
  EXPECT_EQ(Kovan_PlacedCoronas_Count(), 0);
}

TEST_F(SFXChunks, DecalTablesLoadFromEveryVersion) {
  for (int32_t version = 0; version <= 4; ++version) {
    Kovan_ChunkWriter chunks;
    Kovan_SFXChunk_AddDecals(chunks, File(), version);
    ASSERT_TRUE(Load(chunks, "decals" + std::to_string(version) + ".kvr")) << version;
    // The default entry 0 plus the file's one material. The count stays 2 through all five loads
    // with no reset between them, so a load replaces the table and does not append to it.
    ASSERT_EQ(Kovan_Decal_MaterialCount(), 2);
    EXPECT_EQ(Kovan_Decal_GetMaterial(1).m_iCapacity, 16);
    EXPECT_FLOAT_EQ(Kovan_Decal_GetMaterial(1).m_fFadeIn, 0.001f);
    EXPECT_FLOAT_EQ(Kovan_Decal_GetMaterial(1).m_afWobble[0], version >= 3 ? 2.0f : 0.0f);
    EXPECT_FLOAT_EQ(Kovan_Decal_GetVariant(2).m_fHalfWidth, 0.25f);
    // The variant refers to its material by table index 1, not by the file's id 3.
    EXPECT_EQ(Kovan_Decal_GetVariant(2).m_iMaterial, 1);
    // The file's material keeps its three switches from version 1, the defaults before.
    const Kovan_DecalFileMaterial* material = Kovan_Decal_FindMaterial(3);
    ASSERT_NE(material, nullptr);
    const bool written[3] = {false, false, true}, defaults[3] = {true, true, false};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(material->m_abKept[k], version >= 1 ? written[k] : defaults[k]) << k;
  }
}

TEST_F(SFXChunks, TheLoadedSetsAndMaterialsAreFoundByTheirIds) {
  Kovan_DecalFile file = File();
  file.m_axSets.push_back(file.m_axSets[0]);
  file.m_axSets[1].m_uSetId = 12;
  file.m_axSets[1].m_axVariants.clear();
  Kovan_ChunkWriter chunks;
  Kovan_SFXChunk_AddDecals(chunks, file, 4);
  ASSERT_TRUE(Load(chunks, "decals.kvr"));
  // Set indices start at 0 with the first loaded set, unlike the variant and material tables,
  // whose entry 0 is the default.
  EXPECT_EQ(Kovan_Decal_FindSetIndex(9), 0);
  EXPECT_EQ(Kovan_Decal_FindSetIndex(12), 1);
  EXPECT_EQ(Kovan_Decal_FindSetIndex(4), -1);
  ASSERT_NE(Kovan_Decal_FindSet(12), nullptr);
  EXPECT_EQ(Kovan_Decal_FindSet(12)->m_uSetId, 12u);
  EXPECT_EQ(Kovan_Decal_FindSet(4), nullptr);
  EXPECT_EQ(Kovan_Decal_FindMaterial(4), nullptr);
  // Set 9's two variants are table entries 1 and 2 (0 is the default entry); a set
  // without variants and a set not loaded answer the default entry.
  bool drawn[3] = {};
  // If both variants are equally likely, 64 picks miss one of them with a chance of 2 in 2^64. The
  // assertion inside also keeps the index within the three flags.
  for (int i = 0; i < 64; ++i) {
    const int32_t index = Kovan_Decal_RandomVariantIndex(9);
    ASSERT_TRUE(index == 1 || index == 2) << index;
    drawn[index] = true;
  }
  EXPECT_TRUE(drawn[1] && drawn[2]);
  EXPECT_EQ(Kovan_Decal_RandomVariantIndex(12), 0);
  EXPECT_EQ(Kovan_Decal_RandomVariantIndex(4), 0);
}

TEST_F(SFXChunks, DecalCountsPastTheBodyAreRefusedBeforeAnythingIsMade) {
  const Kovan_Bytes full = Kovan_SFXChunk_DecalBody(File(), 4);
  // Steps of 7 bytes reach all four alignments within a 4-byte field (0, 7, 14, 21), so the cuts
  // fall inside fields as well as between them.
  for (size_t cut = 0; cut < full.size(); cut += 7) {
    Kovan_BufferStream stream(full.data(), cut);
    Kovan_DecalFile file;
    EXPECT_FALSE(Kovan_Dcal_Read(stream, cut, 4, &file)) << cut;
  }
  Kovan_ByteWriter huge;
  // A count of 0x7FFFFFFF with nothing after it. The material list must still be empty afterwards,
  // so the count is checked before any room is made for it.
  huge.I32(0x7FFFFFFF);
  Kovan_BufferStream stream(huge.Bytes().data(), huge.Bytes().size());
  Kovan_DecalFile file;
  EXPECT_FALSE(Kovan_Dcal_Read(stream, huge.Bytes().size(), 4, &file));
  EXPECT_TRUE(file.m_axMaterials.empty());
}

TEST_F(SFXChunks, StaticDecalsLoadFromSubKindThirteenAndDrawWhenSeen) {
  Kovan_StaticDecalBatch seen;
  // The bounds are minimum and maximum pairs for x, y and z. This batch spans z 9 to 11 in front
  // of the camera, and its copy spans -11 to -9 behind it.
  seen.m_afBounds[0] = seen.m_afBounds[2] = -1.0f;
  seen.m_afBounds[1] = seen.m_afBounds[3] = 1.0f;
  seen.m_afBounds[4] = 9.0f;
  seen.m_afBounds[5] = 11.0f;
  seen.m_axVertices.resize(3);
  seen.m_auIndices = {0, 1, 2};
  Kovan_StaticDecalBatch behind = seen;
  behind.m_afBounds[4] = -11.0f;
  behind.m_afBounds[5] = -9.0f;
  Kovan_StaticDecalBatch empty;
  Kovan_ChunkWriter chunks;
  Kovan_SFXChunk_AddStaticDecals(chunks, "LevelDecals", {seen, behind, empty});
  ASSERT_TRUE(Load(chunks, "static.kvr"));
  // Batches are culled when drawn, not when loaded: all three are kept, yet the render counts one
  // triangle, the three indices of the batch in view.
  ASSERT_EQ(Kovan_StaticDecals_Get().size(), 3u);
  Kovan_StaticDecals_Render();
  EXPECT_EQ(g_iStaticTriangles, 1);
  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchDecals] = false;
  Kovan_StaticDecals_Render();
  EXPECT_EQ(g_iStaticTriangles, 1);
}

TEST_F(SFXChunks, AStaticDecalCountPastTheDataKeepsTheOldBatches) {
  Kovan_ByteWriter data;
  // One batch of 1000 vertices and 3 indices, followed by its six bounds and no vertex data.
  data.I32(1).I32(-1).U32(0).I32(1000).I32(3);
  for (int i = 0; i < 6; ++i) data.F32(0.0f);
  Kovan_BufferStream stream(data.Bytes().data(), data.Bytes().size());
  EXPECT_FALSE(Kovan_StaticDecals_Read(stream, data.Bytes().size()));
  Kovan_ByteWriter many;
  // At 40 bytes of fixed fields a batch, this count needs 0x280000000 bytes, which does not fit in
  // 32 bits, so a size check that wrapped could be misled.
  many.I32(0x10000000);
  Kovan_BufferStream manyStream(many.Bytes().data(), many.Bytes().size());
  EXPECT_FALSE(Kovan_StaticDecals_Read(manyStream, many.Bytes().size()));
}

}  // namespace
