// Level materials and render materials: ids and their range, the draw order, the
// default material, remap sets and their bucket rule, and what survives the reset.

#include <gtest/gtest.h>

#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_Material.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_UvAnimation.h"
#include "engine/render/Kovan_Texture.h"

namespace {

// Exercises two global registries: level materials, addressed by number, and render materials,
// addressed by name hash. Tests set fields straight on the returned objects and then check what
// lookups, comparisons and flag tests make of them. Because the registries and the UV animation
// functions outlive a test, teardown shuts both down and clears the functions. The exact ids
// expected below rely on that fresh start.
class MaterialTest : public ::testing::Test {
 protected:
  void SetUp() override { Kovan_Material_Init(); }
  void TearDown() override {
    Kovan_Material_Shutdown();
    Kovan_RenderMaterial_Shutdown();
    Kovan_Render_SetUvAnimationFunctions({});
  }
};

TEST_F(MaterialTest, IdsRunFrom1000To1999AndEverythingElseIsNone) {
  EXPECT_EQ(Kovan_Material_Create(), 1000);
  // 999 and 2000 lie just outside the range; 1001 is inside it but not created yet, so it must
  // read as none too.
  for (int32_t id : {999, 2000, -1, 1001}) {
    EXPECT_EQ(Kovan_Material_Get(id), nullptr) << id;
    EXPECT_EQ(Kovan_Material_GetTexture(id, 0), -1) << id;
    EXPECT_FALSE(Kovan_Material_TestFlag1(id)) << id;
  }
  // Starts at 1 because id 1000 is already taken. Ids come out in sequence until the table is
  // full, and the next create returns -1 instead of reusing one.
  for (int32_t i = 1; i < kKovanMaterialCount; ++i) ASSERT_EQ(Kovan_Material_Create(), 1000 + i);
  EXPECT_EQ(Kovan_Material_Create(), -1);
  Kovan_Material_Reset();
  EXPECT_EQ(Kovan_Material_Get(1500), nullptr);  // an id of the last level is none now
  EXPECT_EQ(Kovan_Material_Create(), 1000);
}

// A result of -1 puts the first argument earlier. Flags decide first: plain, then bit 1, bit 12
// and bit 17. With equal flags the higher texture word comes first, and with equal textures the
// later id does, so two different materials never compare equal here.
TEST_F(MaterialTest, CompareOrdersByFlagsThenTexturesThenId) {
  auto make = [](uint32_t flags, int32_t word0, int32_t word1) {
    const int32_t id = Kovan_Material_Create();
    Kovan_Material* m = Kovan_Material_Get(id);
    m->m_uFlags = flags;
    m->m_aiTextures[0] = word0;
    m->m_aiTextures[1] = word1;
    return id;
  };
  const int32_t plain = make(0, 5, 5);
  const int32_t bit17 = make(1u << 17, 5, 5);
  const int32_t bit12 = make(1u << 12, 5, 5);
  const int32_t bit1 = make(1u << 1, 5, 5);
  // Its word 1 is lower than plain's (0 against 5), yet it sorts first: word 0 settles the order
  // before word 1 is looked at.
  const int32_t higherWord0 = make(0, 9, 0);
  const int32_t higherWord1 = make(0, 5, 9);
  const int32_t sameAsPlain = make(0, 5, 5);
  struct Case {
    int32_t a, b, expected;
  };
  const Case cases[] = {
      {plain, plain, 0},          {plain, bit17, -1},         {bit17, plain, 1},
      {bit12, bit17, -1},         {bit1, bit12, -1},          {plain, bit1, -1},
      {higherWord0, plain, -1},   {plain, higherWord0, 1},    {higherWord1, plain, -1},
      {sameAsPlain, plain, -1},   {plain, sameAsPlain, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Kovan_Material_Compare(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST_F(MaterialTest, AnimationFlagsReachTheEvaluatedTestsOnly) {
  // Stands in for the animation system: id 77 gains bit 15 and other ids keep their flags.
  Kovan_Render_SetUvAnimationFunctions(
      {[](uint32_t id, const void*, uint32_t flags) { return id == 77 ? flags | (1u << 15) : flags; }, nullptr,
       nullptr});
  const int32_t id = Kovan_Material_Create();
  Kovan_Material_Get(id)->m_uAnimationId = 77;
  Kovan_Material_Get(id)->m_aiTextures[4] = 3;
  EXPECT_TRUE(Kovan_Material_TestFlag15(id));
  EXPECT_FALSE(Kovan_Material_TestFlag1(id));
  EXPECT_TRUE(Kovan_Material_HasDetailPair(id));
  EXPECT_FALSE(Kovan_Material_HasDetailPairFull(id));
  // The animated bit exists just in the evaluated result; the stored flags are not written back.
  EXPECT_EQ(Kovan_Material_Get(id)->m_uFlags, 0u);
}

TEST_F(MaterialTest, LevelTableAndTextureSearch) {
  Kovan_Material_SetLevelTableSize(2);
  const int32_t id = Kovan_Material_CreateForLevelIndex(1);
  EXPECT_EQ(Kovan_Material_IdFromLevelIndex(1), id);
  // A table of size 2 holds indices 0 and 1, so 2 and -1 fall on either side of it.
  EXPECT_EQ(Kovan_Material_IdFromLevelIndex(2), -1);
  EXPECT_EQ(Kovan_Material_IdFromLevelIndex(-1), -1);
  // With false the call searches without creating, so it fails until the next line makes a
  // material for texture 12.
  EXPECT_EQ(Kovan_Material_FindOrCreateForTexture(12, false), -1);
  const int32_t made = Kovan_Material_FindOrCreateForTexture(12, true);
  EXPECT_EQ(Kovan_Material_FindOrCreateForTexture(12, false), made);
  Kovan_Material_ReleasePool(Kovan_Texture_GetCurrentPool());  // materials take the current pool
  EXPECT_EQ(Kovan_Material_Get(made), nullptr);
}

TEST_F(MaterialTest, DefaultMaterialStandsInForHashZeroAndUnknownNames) {
  // Before a default material exists there is nothing to fall back on, so callers can get null.
  EXPECT_EQ(Kovan_RenderMaterial_Find(0, false), nullptr);
  Kovan_RenderMaterial* fallback = Kovan_RenderMaterial_Create(Kovan_Hash_NameNoCase("default"));
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->m_uNameHash, kKovanRenderMaterialDefaultHash);
  Kovan_RenderMaterial* stone = Kovan_RenderMaterial_Create(Kovan_Hash_NameNoCase("stone"));
  // A name hash already in use is refused with null; the existing material is not returned.
  EXPECT_EQ(Kovan_RenderMaterial_Create(Kovan_Hash_NameNoCase("stone")), nullptr);
  EXPECT_EQ(Kovan_RenderMaterial_Find(0, false), fallback);
  EXPECT_EQ(Kovan_RenderMaterial_Find(12345, false), fallback);
  EXPECT_EQ(Kovan_RenderMaterial_Find(Kovan_Hash_NameNoCase("STONE"), false), stone);
  EXPECT_FLOAT_EQ(stone->m_fParallaxScalar, 0.04f);
  EXPECT_EQ(stone->m_aiTextureSlots[9], -1);
}

TEST_F(MaterialTest, RemapSetsBucketByTheLargestPowerOfTwoAndSubstituteWhileCurrent) {
  Kovan_RenderMaterialRemapSet* five = Kovan_RenderMaterial_CreateRemapSet(1, 5);
  Kovan_RenderMaterialRemapSet* one = Kovan_RenderMaterial_CreateRemapSet(2, 1);
  // Set id 1 is taken, so a second set is refused even with a different count.
  EXPECT_EQ(Kovan_RenderMaterial_CreateRemapSet(1, 3), nullptr);
  // The bucket count is the largest power of two not above the requested size: 5 gives 4, and 1
  // gives 1.
  EXPECT_EQ(Kovan_RenderMaterial_GetRemapBucketCount(five), 4u);
  EXPECT_EQ(Kovan_RenderMaterial_GetRemapBucketCount(one), 1u);
  Kovan_RenderMaterial* wood = Kovan_RenderMaterial_Create(Kovan_Hash_NameNoCase("wood"));
  Kovan_RenderMaterial* metal = Kovan_RenderMaterial_Create(Kovan_Hash_NameNoCase("metal"));
  *Kovan_RenderMaterial_AddRemap(five, Kovan_Hash_NameNoCase("wood")) = Kovan_Hash_NameNoCase("metal");
  // AddRemap returns the place to write the replacement hash. A source name already in the set
  // gives null, so the result needs a check wherever duplicates can occur.
  EXPECT_EQ(Kovan_RenderMaterial_AddRemap(five, Kovan_Hash_NameNoCase("wood")), nullptr);
  EXPECT_EQ(Kovan_RenderMaterial_Find(Kovan_Hash_NameNoCase("wood"), true), wood);  // no set current
  EXPECT_EQ(Kovan_RenderMaterial_SelectRemapSet(1), five);
  // Substitution needs both a current set and true as the second argument; the next line passes
  // false and gets wood itself.
  EXPECT_EQ(Kovan_RenderMaterial_Find(Kovan_Hash_NameNoCase("wood"), true), metal);
  EXPECT_EQ(Kovan_RenderMaterial_Find(Kovan_Hash_NameNoCase("wood"), false), wood);
  EXPECT_TRUE(Kovan_RenderMaterial_DeleteRemapSet(1));
  // Deleting the current set also ends its substitution, so wood is found as itself again.
  EXPECT_EQ(Kovan_RenderMaterial_Find(Kovan_Hash_NameNoCase("wood"), true), wood);
  EXPECT_FALSE(Kovan_RenderMaterial_DeleteRemapSet(1));
}

TEST_F(MaterialTest, PermanentMaterialsSurviveTheResetAndLevelRowsStartAfterThem) {
  Kovan_RenderMaterial_Create(Kovan_Hash_NameNoCase("default"));
  Kovan_RenderMaterial_Create(Kovan_Hash_NameNoCase("skin"));
  // Materials made before this call form the permanent set; puddle, made after it, carries the
  // level flag and goes at the reset.
  Kovan_RenderMaterial_ClosePermanentSet();
  EXPECT_EQ(Kovan_RenderMaterial_GetPermanentCount(), 2);
  Kovan_RenderMaterial* level = Kovan_RenderMaterial_Create(Kovan_Hash_NameNoCase("puddle"));
  EXPECT_EQ(level->m_uFlags & kKovanRenderMaterialFlagLevel, kKovanRenderMaterialFlagLevel);
  Kovan_RenderMaterial_Reset();
  // Puddle is gone, so the lookup falls back to the default, which is permanent. Without that
  // default the result would be null and this line would crash.
  EXPECT_EQ(Kovan_RenderMaterial_Find(Kovan_Hash_NameNoCase("puddle"), false)->m_uNameHash,
            kKovanRenderMaterialDefaultHash);
  EXPECT_EQ(Kovan_RenderMaterial_Find(Kovan_Hash_NameNoCase("skin"), false)->m_uNameHash,
            Kovan_Hash_NameNoCase("skin"));
  // Level rows begin after the two permanent materials.
  EXPECT_EQ(Kovan_RenderMaterial_GetRowOffset(), 2);
}

TEST_F(MaterialTest, ModeTestsAndAnimationBit19) {
  Kovan_RenderMaterial* m = Kovan_RenderMaterial_Create(1);
  EXPECT_FALSE(m->TestModeTwo());
  m->m_iMode = 2;
  EXPECT_TRUE(m->TestModeTwo());
  EXPECT_FALSE(m->TestModeOne());
  // 0x80000 is bit 19.
  Kovan_Render_SetUvAnimationFunctions({[](uint32_t, const void*, uint32_t flags) { return flags | 0x80000u; },
                                        nullptr, nullptr});
  m->m_uAnimationId = 5;
  // The mode is still 2, so it is the animated bit 19 that makes this test pass; bit 21 was not
  // raised, so the last check stays false.
  EXPECT_TRUE(m->TestModeOne());
  EXPECT_FALSE(m->TestFlag21());
}

TEST_F(MaterialTest, PermutationWordOfAPair) {
  Kovan_RenderMaterial a, b;
  a.m_uPermutationBits = 0x5;
  b.m_uPermutationBits = 0xFFF00003;
  // The second material's top twelve bits are dropped and the rest moves up one before being
  // merged: 0xFFF00003 becomes 3, then 6, and 5 | 6 gives 7.
  EXPECT_EQ(Kovan_RenderMaterial_PermutationWord(&a, &b, false), 0x5u | (0x00003u << 1));
  // Passing true adds bit 28, and a null second material adds nothing.
  EXPECT_EQ(Kovan_RenderMaterial_PermutationWord(&a, nullptr, true), 0x10000005u);
  EXPECT_EQ(Kovan_RenderMaterial_PermutationWord(nullptr, nullptr, false), 0u);
}

}  // namespace
