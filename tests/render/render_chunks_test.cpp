// The chunks of a level's look: render materials at every version (read, and skipped by
// exactly their size when present), their blending fields, remap sets, the texture list
// with its flags and level materials, resource chunks and their refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/core/locale/Kovan_Language.h"
#include "engine/render/Kovan_RenderMaterialChunks.h"
#include "tests/render/render_chunk_fixture.h"

namespace {

// Writes chunks from descriptions, loads them through the fixture and checks what the registries
// then hold. Most tests run a table of versions, because a field is read only from the version
// that introduced it and otherwise keeps a default. The registries outlive a single load, so a
// loop that reuses a hash or level index shuts the registry down at the start of each pass;
// otherwise the entry left by the pass before would be found instead of the one just loaded. The
// two hashes stand for a material created before the load and one that comes only from the file.
constexpr uint32_t kPresent = 0x1111, kFresh = 0x2222;

class RenderChunksTest : public RenderChunkFixture {};

Kovan_RenderMaterialDesc Desc(uint32_t hash) {
  Kovan_RenderMaterialDesc desc;
  desc.m_uNameHash = hash;
  desc.m_iLookupRow = 7;
  // Each slot gets its own hash, so a texture read into the wrong slot shows up as a wrong number.
  for (uint32_t i = 0; i < 10; ++i) desc.m_auTextureHashes[i] = 0xA000 + i;
  desc.m_afColour[0] = 0.25f;
  desc.m_uSurfaceSet = 0x5E7;
  desc.m_uSortValue = 42;
  // This one value is checked in two places after loading: the reflectivity scalar and, from
  // version 21, the third scalar.
  desc.m_fParameter = 0.75f;
  return desc;
}

TEST_F(RenderChunksTest, APresentMaterialIsSkippedByItsSizeAtEveryVersion) {
  EXPECT_EQ(Kovan_RenderMaterial_RecordSize(21), 308u);
  EXPECT_EQ(Kovan_RenderMaterial_RecordSize(8), 244u);
  // Versions outside 8 to 21 have no record size and give 0.
  EXPECT_EQ(Kovan_RenderMaterial_RecordSize(7), 0u);
  EXPECT_EQ(Kovan_RenderMaterial_RecordSize(22), 0u);
  for (int32_t version = kKovanMareFirstVersion; version <= kKovanMareLastVersion; ++version) {
    SCOPED_TRACE(version);
    Kovan_RenderMaterial_Shutdown();
    ASSERT_NE(Kovan_RenderMaterial_Create(kPresent), nullptr);
    EXPECT_EQ(Kovan_RenderChunk_RenderMaterialRecord(version, Desc(kPresent)).size(),
              Kovan_RenderMaterial_RecordSize(version));
    Kovan_ChunkWriter chunks;
    // The present material comes first on purpose: the fresh one is read correctly only if the
    // reader steps over exactly one record. At version 21 that is 308 bytes; a byte more or less
    // would shift the next hash and all its fields.
    Kovan_RenderChunk_AddRenderMaterials(chunks, version, {Desc(kPresent), Desc(kFresh)});
    ASSERT_TRUE(Load(chunks));
    EXPECT_EQ(Kovan_Render_GetLoadLogCount(), 0);
    const Kovan_RenderMaterial* present = Kovan_RenderMaterial_Find(kPresent, false);
    // The file's record says 7, while the material created above has 0, so a 0 here means the
    // record was not applied.
    EXPECT_EQ(present->m_iLookupRow, 0);  // untouched
    const Kovan_RenderMaterial* fresh = Kovan_RenderMaterial_Find(kFresh, false);
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(fresh->m_uNameHash, kFresh);
    EXPECT_EQ(fresh->m_iLookupRow, 7);
    EXPECT_EQ(fresh->m_auTextureHashes[0], 0xA000u);
    EXPECT_EQ(fresh->m_auTextureHashes[6], 0xA006u);
    // Slots 0 to 6 are read at every version, slot 7 from version 9 and slot 9 from version 16.
    // The sort value follows from version 19.
    EXPECT_EQ(fresh->m_auTextureHashes[7], version > 8 ? 0xA007u : 0u);
    EXPECT_EQ(fresh->m_auTextureHashes[9], version > 15 ? 0xA009u : 0u);
    EXPECT_EQ(fresh->m_afColour[0], 0.25f);
    EXPECT_EQ(fresh->m_uSurfaceSet, 0x5E7u);
    EXPECT_EQ(fresh->m_fReflectivityScalar, 0.75f);
    EXPECT_EQ(fresh->m_uSortValue, version > 18 ? 42u : 0u);
    EXPECT_EQ(fresh->m_fScalar3, version > 20 ? 0.75f : 0.0f);
    EXPECT_NE(fresh->m_uFlags & kKovanRenderMaterialFlagResolved, 0u);
  }
}

// The water values land in their fields in order (the ripple scale only from version
// 13), and a material is water exactly when the installed surface test says so of its set
// (and, without a test, none is).
TEST_F(RenderChunksTest, WaterValuesAndTheSurfaceTestReachTheMaterial) {
  // The surface test is global. The destructor removes it even when an ASSERT leaves the function
  // early, so it cannot affect later tests.
  struct Uninstall {
    ~Uninstall() { Kovan_RenderMaterial_SetWaterSurfaceTest(nullptr); }
  } uninstall;
  Kovan_RenderMaterial_SetWaterSurfaceTest([](uint32_t set) { return set == 0x5E7u; });
  // Versions 12 and 13 lie on either side of the ripple scale's introduction.
  for (int32_t version : {12, 13, kKovanMareLastVersion}) {
    SCOPED_TRACE(version);
    Kovan_RenderMaterial_Shutdown();
    Kovan_RenderMaterialDesc water = Desc(kFresh);
    Kovan_WaterValuesDesc& v = water.m_xWater;
    v.m_afReflection[0] = 0.1f, v.m_afRefraction[3] = 0.2f, v.m_afFog[1] = 0.3f, v.m_fVolumetricDepth = 6.0f;
    v.m_afScrolls[0] = 0.4f, v.m_afScrolls[5] = 2.0f, v.m_afScales[0] = 0.6f, v.m_afScales[1] = 0.7f;
    v.m_afScales[2] = 0.8f, v.m_afWaves[0] = 0.9f, v.m_afWaves[5] = 3.0f;
    Kovan_RenderMaterialDesc dry = Desc(kPresent);
    // One more than the set the surface test accepts, so this material must not count as water.
    dry.m_uSurfaceSet = 0x5E8;
    Kovan_ChunkWriter chunks;
    Kovan_RenderChunk_AddRenderMaterials(chunks, version, {water, dry});
    ASSERT_TRUE(Load(chunks));
    const Kovan_RenderMaterial* m = Kovan_RenderMaterial_Find(kFresh, false);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(Kovan_RenderMaterial_IsWater(*m));
    EXPECT_FALSE(Kovan_RenderMaterial_IsWater(*Kovan_RenderMaterial_Find(kPresent, false)));
    // Reflection and refraction share one array: refraction value 3 lands at index 7, after the
    // four reflection values. The scrolls go to range A and the waves to range B. At version 12
    // the ripple scale is not read and stays at 1.
    const struct {
      float actual, expected;
    } kFields[] = {{m->m_afHalfParameters[0], 0.1f},  {m->m_afHalfParameters[7], 0.2f},
                   {m->m_afQuarterParameters[1], 0.3f}, {m->m_fUnitParameter, 6.0f},
                   {m->m_afRangeA[0], 0.4f},          {m->m_afRangeA[5], 2.0f},
                   {m->m_afUnitParameters[0], 0.6f},  {m->m_afUnitParameters[1], version > 12 ? 0.7f : 1.0f},
                   {m->m_afUnitParameters[2], 0.8f},  {m->m_afRangeB[0], 0.9f},
                   {m->m_afRangeB[5], 3.0f},          {m->m_fReflectivityScalar, 0.75f}};
    for (size_t i = 0; i < std::size(kFields); ++i) EXPECT_FLOAT_EQ(kFields[i].actual, kFields[i].expected) << i;
  }
  Kovan_RenderMaterial_SetWaterSurfaceTest(nullptr);
  // The material was loaded while the test was installed, yet it is no longer water: the answer is
  // worked out when asked, not stored at load.
  EXPECT_FALSE(Kovan_RenderMaterial_IsWater(*Kovan_RenderMaterial_Find(kFresh, false)));
}

// The blend mode has a different source as versions rise: the two bytes at 12, the packed word at
// 15 and the explicit mode at 17. Each case fills in only the fields its version should use, apart
// from the level word at 11, which must be ignored.
TEST_F(RenderChunksTest, BlendingFieldsByVersion) {
  struct Case {
    int32_t version;
    uint32_t levelWord, packed, drawFlags;
    int32_t explicitMode;
    uint8_t notBlended, a, b;
    int32_t mode;
    bool notBlendedBit;
  } cases[] = {
      {12, 0, 0, 0, 0, 0, 1, 0, 0, false},  // a = 1, b = 0
      {12, 0, 0, 0, 0, 1, 1, 1, 2, true},   // a = 1, b = 1
      {10, 5, 0, 0, 0, 0, 0, 0, 0, true},   // up to 10 the level word decides bit 0
      {11, 5, 0, 0, 0, 0, 0, 0, 0, false},  // from 11 its own byte does
      {15, 0, 0x7, 0, 0, 0, 0, 0, 2, true},
      {15, 0, 0x6, 0, 0, 0, 0, 0, 0, true},  // mode needs bit 0 of the word
      {17, 0, 0, 0x13, 1, 0, 0, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Kovan_RenderMaterial_Shutdown();
    Kovan_RenderMaterialDesc desc = Desc(kFresh);
    desc.m_uLevelWord = c.levelWord;
    desc.m_uPackedBlend = c.packed;
    desc.m_uDrawFlags = c.drawFlags;
    desc.m_iMode = c.explicitMode;
    desc.m_uNotBlended = c.notBlended;
    desc.m_uBlendA = c.a;
    desc.m_uBlendB = c.b;
    Kovan_ChunkWriter chunks;
    Kovan_RenderChunk_AddRenderMaterials(chunks, c.version, {desc});
    ASSERT_TRUE(Load(chunks));
    const Kovan_RenderMaterial* m = Kovan_RenderMaterial_Find(kFresh, false);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_iBlendMode, c.mode);
    // Only bit 0 of the draw flags is compared; version 17 supplies the whole word, and 0x13 has
    // that bit set.
    EXPECT_EQ((m->m_uDrawFlags & 1) != 0, c.notBlendedBit);
  }
}

// The record names no shader permutation: a material's bits are one per texture it names
// (bit 2 x slot), so that its pair's word finds the shader that reads those maps. Version 9
// has no further maps, version 8 no parallax map either.
TEST_F(RenderChunksTest, AMaterialsPermutationBitsAreTheTexturesItNames) {
  // Slot 4 gives bit 8, so slots 0 and 4 make 0x1 + 0x100 = 0x101, and slot 9 gives bit 18,
  // 0x40000. At version 9 slots 8 and 9 are not read, which leaves only slot 0's bit.
  const struct {
    int32_t version;
    std::vector<uint32_t> slots;
    uint32_t bits;
  } cases[] = {{21, {}, 0x0},         {21, {0}, 0x1},      {21, {0, 4}, 0x101},
               {21, {9}, 0x40000},    {9, {0, 8, 9}, 0x1}, {8, {7}, 0x0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << ", bits " << c.bits);
    Kovan_RenderMaterial_Shutdown();
    Kovan_RenderMaterialDesc desc = Desc(kFresh);
    // Desc names a texture in all ten slots; a zero hash counts as none, so the slots are emptied
    // before the case's own are filled.
    std::fill(std::begin(desc.m_auTextureHashes), std::end(desc.m_auTextureHashes), 0u);
    for (uint32_t slot : c.slots) desc.m_auTextureHashes[slot] = 0xA000 + slot;
    Kovan_ChunkWriter chunks;
    Kovan_RenderChunk_AddRenderMaterials(chunks, c.version, {desc});
    ASSERT_TRUE(Load(chunks));
    const Kovan_RenderMaterial* m = Kovan_RenderMaterial_Find(kFresh, false);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_uPermutationBits, c.bits);
  }
}

TEST_F(RenderChunksTest, RefusedMaterialVersionsReadNothing) {
  for (int32_t version : {7, 22}) {
    Kovan_ByteWriter body;
    // A well-formed version 21 body: a count of one, the hash, then the record. Only the version
    // on the chunk gives a reason to refuse it.
    body.I32(1).U32(kFresh).Raw(Kovan_RenderChunk_RenderMaterialRecord(21, Desc(kFresh)));
    Kovan_ChunkWriter chunks;
    chunks.Add("MARE", version, {0}, body.Bytes());
    // A refused chunk does not fail the load; the missing material is the only sign looked at
    // here.
    ASSERT_TRUE(Load(chunks));
    EXPECT_EQ(Kovan_RenderMaterial_Find(kFresh, false), nullptr) << version;
  }
}

TEST_F(RenderChunksTest, RemapSetsKeepTheFirstTargetOfASource) {
  Kovan_ChunkWriter chunks;
  // Set 9 appears twice and its entries merge, the first target of a source winning: 1 goes to 10
  // (not 30), 2 to 20 (not 40), and 3 to 50 from the second appearance.
  Kovan_RenderChunk_AddRemapSets(chunks, 1, {{9, {{1, 10}, {2, 20}, {1, 30}}}, {9, {{2, 40}, {3, 50}}}});
  Kovan_RenderChunk_AddRemapSets(chunks, 2, {{8, {{1, 10}}}});
  ASSERT_TRUE(Load(chunks));
  ASSERT_NE(Kovan_RenderMaterial_FindRemapSet(9), nullptr);
  EXPECT_EQ(Kovan_RenderMaterial_FindRemapSet(8), nullptr);  // version 2 refused
  // Only the expected targets exist. The remap is followed by a lookup with true as its second
  // argument, and only once the set is selected.
  ASSERT_NE(Kovan_RenderMaterial_Create(10), nullptr);
  ASSERT_NE(Kovan_RenderMaterial_Create(20), nullptr);
  ASSERT_NE(Kovan_RenderMaterial_Create(50), nullptr);
  Kovan_RenderMaterial_SelectRemapSet(9);
  EXPECT_EQ(Kovan_RenderMaterial_Find(1, true)->m_uNameHash, 10u);
  EXPECT_EQ(Kovan_RenderMaterial_Find(2, true)->m_uNameHash, 20u);
  EXPECT_EQ(Kovan_RenderMaterial_Find(3, true)->m_uNameHash, 50u);
  // Deselects the set so that later lookups are not redirected.
  Kovan_RenderMaterial_ClearRemapSet();
}

TEST_F(RenderChunksTest, VersionZeroTextureFlagsGiveTheMaterialItsBits) {
  Kovan_ChunkWriter chunks;
  Kovan_RenderChunk_AddTextureList(chunks, 2, {"Textures\\rock.dds", "Textures\\moss.dds"});
  // The words are split between two owners: 0x5e87 goes to the material and 0x20 to the texture.
  // The second word, 0x5ea7, thus gives its material the same flags as the first and its texture
  // 0x20.
  Kovan_RenderChunk_AddTextureFlags(chunks, 0, {0x5e87, 0x5e87 | 0x20});
  ASSERT_TRUE(Load(chunks));
  for (int32_t i = 0; i < 2; ++i) {
    const int32_t id = Kovan_Material_IdFromLevelIndex(i);
    ASSERT_NE(Kovan_Material_Get(id), nullptr);
    EXPECT_EQ(Kovan_Material_Get(id)->m_uFlags, 0x5e87u);
    // No level material chunk is written here, yet each listed texture has a material at its own
    // index, with that texture in word 0.
    EXPECT_EQ(Kovan_Material_Get(id)->m_aiTextures[0], Kovan_Texture_GetLevelTexture(i));
  }
  EXPECT_EQ(Kovan_Texture_GetFlags(Kovan_Texture_GetLevelTexture(0)), 0u);
  EXPECT_EQ(Kovan_Texture_GetFlags(Kovan_Texture_GetLevelTexture(1)), 0x20u);
}

TEST_F(RenderChunksTest, LevelMaterialLayersByVersion) {
  Kovan_LevelMaterialDesc desc;
  // Even words name texture 0 and odd words texture 1, so word % 2 gives the expected texture
  // below.
  for (int32_t i = 0; i < 6; ++i) desc.m_aiTextures[i] = i % 2;  // list indices 0 and 1
  desc.m_uFlags = 0x8000;
  desc.m_iValueA = 5;
  desc.m_uAnimationId = 0xAB;
  desc.m_iValueB = 3;
  struct Case {
    int32_t version;
    int32_t textured;  // how many of the six words are read
  } cases[] = {{1, 1}, {3, 4}, {5, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Kovan_Material_Shutdown();
    Kovan_Material_Init();
    Kovan_ChunkWriter chunks;
    Kovan_RenderChunk_AddTextureList(chunks, 3, {"a.dds", "b.dds"});
    Kovan_RenderChunk_AddLevelMaterials(chunks, c.version, {desc});
    ASSERT_TRUE(Load(chunks));
    const Kovan_Material* m = Kovan_Material_Get(Kovan_Material_IdFromLevelIndex(0));
    ASSERT_NE(m, nullptr);
    const int32_t order[6] = {0, 2, 4, 1, 3, 5};  // layer 0 first: pairs' word 0, then word 1
    for (int32_t k = 0; k < 6; ++k) {
      const int32_t word = order[k];
      // Version 1 reads word 0 alone, version 3 words 0 to 3 and version 5 all six. A word that is
      // not read stays at -1.
      const bool read = (c.version > 1 || word == 0) && (c.version > 2 || word < 2) && (c.version > 4 || word < 4);
      EXPECT_EQ(m->m_aiTextures[word], read ? Kovan_Texture_GetLevelTexture(word % 2) : -1) << word;
    }
    EXPECT_EQ(m->m_uFlags, 0x8000u);
    EXPECT_EQ(m->m_uAnimationId, c.version > 3 ? 0xABu : 0u);
    EXPECT_EQ(m->m_iValueB, c.version > 5 ? 3 : -1);
  }
}

TEST_F(RenderChunksTest, ResourceChunksByClass) {
  Kovan_ChunkWriter chunks;
  Kovan_RenderChunk_AddResource(chunks, 0, 0, 2, 0x20, "Graphics", Kovan_Bytes(16, 0));  // too short a name
  Kovan_RenderChunk_AddResource(chunks, 0, 0, 9, 0, "odd", {});
  Kovan_RenderChunk_AddRender(chunks, 0, "ignored");
  ASSERT_TRUE(Load(chunks));
  // Refusals are counted in the load log while the load itself still succeeds.
  EXPECT_EQ(Kovan_Render_GetLoadLogCount(), 2);
  EXPECT_EQ(Kovan_Texture_GetRegisteredCount(), 0);

  // Class 6 loads the further file, its extension replaced by the language's code.
  Kovan_ChunkWriter further;
  Kovan_RenderChunk_AddRenderMaterials(further, 21, {Desc(kFresh)});
  // The chunk below names more.kvr, but the file on disk carries the language code as its
  // extension. It must exist before the outer file is loaded.
  WriteFile(std::string("more.") + Kovan_Language_GetCurrentCode(), further.FinishContainer());
  Kovan_ChunkWriter outer;
  Kovan_RenderChunk_AddResource(outer, 0, 1, 6, 0, "more.kvr", {});
  ASSERT_TRUE(Load(outer));
  // The outer file holds no material, so finding this one proves that the further file was read.
  EXPECT_NE(Kovan_RenderMaterial_Find(kFresh, false), nullptr);
}

}  // namespace
