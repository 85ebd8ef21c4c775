// Full-screen effect definitions read from FSX2 chunks, the definition store across resource
// groups and the substitution table read from AFSO.

#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "tests/render/fsfx/fsfx_fixture.h"

namespace {

// The name hash that definitions are stored under. Tests that load several definitions add to it,
// because a name already held returns the stored definition instead of reading the new one.
constexpr uint32_t kEffect = 0x1234;

// The body is taken as raw bytes and not checked against the type or version, which lets tests
// build records the reader must skip or refuse.
Kovan_FsfxElementDesc Element(int32_t type, int32_t version, const Kovan_Bytes& body) {
  Kovan_FsfxElementDesc element;
  element.m_iType = type;
  element.m_iVersion = version;
  element.m_xBody = body;
  return element;
}

// Writes the values one after another as 32-bit floats, so three values make a body of 12 bytes.
Kovan_Bytes Floats(std::initializer_list<float> values) {
  Kovan_ByteWriter body;
  for (float value : values) body.F32(value);
  return body.Bytes();
}

// Version 1 of this type is a single float. Tests place it behind the record under examination as
// a marker: if that record were skipped by the wrong size, this value would not come back.
Kovan_FsfxElementDesc Gamma(float gamma) { return Element(kKovanFsfxGamma, 1, Floats({gamma})); }

// Returns -1 for any other element type, so a misplaced element fails the comparison instead of
// dereferencing null. The gammas used in these tests are all positive.
float GammaOf(const Kovan_Fsfx_Element& element) {
  const auto* gamma = dynamic_cast<const Kovan_Fsfx_Element_Gamma*>(&element);
  return gamma != nullptr ? gamma->m_fGamma : -1.0f;
}

// Throws instead of asserting, because gtest's ASSERT macros need a function returning void, and
// this one returns a reference. An index past the end throws from at() as well. The element still
// belongs to the definition, so the reference must not outlive it.
template <typename Type>
const Type& Nth(const Kovan_Fsfx_Definition& definition, size_t index) {
  const Type* element = dynamic_cast<const Type*>(definition.m_axElements.at(index).get());
  if (element == nullptr) throw std::runtime_error("unexpected element type");
  return *element;
}

using FsfxDefinitionTest = FsfxFixture;

// These are the values expected after loading. Each case describes the same input, with priority
// 3, not exclusive and the region set, and differs only in chunk version.
struct HeaderCase {
  int32_t version;
  int32_t priority;
  bool exclusive;
  float regionX;
};

TEST_F(FsfxDefinitionTest, HeaderFieldsComeWithTheirChunkVersions) {
  // Priority is read from version 2, the exclusive flag from version 3 and the region from version
  // 4. Before that the defaults stand: priority 5, exclusive, and a region with 0 first and 1
  // third.
  const HeaderCase cases[] = {
      {1, 5, true, 0.0f}, {2, 3, true, 0.0f}, {3, 3, false, 0.0f}, {4, 3, false, 0.25f}};
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.version);
    // Each version needs its own name, or the later cases would get the definition stored by the
    // first.
    Kovan_FsfxDefinitionDesc desc = FsfxPlainDefinition(kEffect + c.version, 3, false);
    desc.m_iChunkVersion = c.version;
    const float region[4] = {0.25f, 0.5f, 0.5f, 0.25f};
    std::copy(region, region + 4, desc.m_afRegion);
    desc.m_axElements = {Gamma(2.0f)};
    const Kovan_Fsfx_Definition* definition = LoadDefinition(desc);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->m_iPriority, c.priority);
    EXPECT_EQ(definition->m_bExclusive, c.exclusive);
    EXPECT_FLOAT_EQ(definition->m_afRegion[0], c.regionX);
    EXPECT_FLOAT_EQ(definition->m_afRegion[2], c.version > 3 ? 0.5f : 1.0f);
    ASSERT_EQ(definition->m_axElements.size(), 1u);
    // The gamma follows the header, so it reads as 2 only if the header took exactly the bytes its
    // version has.
    EXPECT_FLOAT_EQ(GammaOf(*definition->m_axElements[0]), 2.0f);
  }
}

TEST_F(FsfxDefinitionTest, UnknownVersionsAndTypesAreSkippedBySizeAndTheNextElementReads) {
  Kovan_FsfxDefinitionDesc desc = FsfxPlainDefinition(kEffect);
  Kovan_FsfxElementDesc masked = Gamma(3.0f);
  masked.m_uEnableMask = 6;
  // Two different outcomes are mixed here. A known type in a version it does not read stays as an
  // element with its defaults, while the unknown type 77 leaves no element at all. Four records
  // therefore give three elements.
  desc.m_axElements = {Element(kKovanFsfxBlur, 2, Floats({9.0f, 9.0f, 9.0f})), Element(77, 1, Floats({1, 2})),
                       Element(kKovanFsfxGammaRGB, 5, {}), masked};
  const Kovan_Fsfx_Definition* definition = LoadDefinition(desc);
  ASSERT_NE(definition, nullptr);
  ASSERT_EQ(definition->m_axElements.size(), 3u);
  const auto& blur = Nth<Kovan_Fsfx_Element_Blur>(*definition, 0);
  // The radius is the default 4 and not the 9 in the body, which shows that no field of the unread
  // version was taken.
  EXPECT_FLOAT_EQ(blur.m_fRadius, 4.0f);
  EXPECT_FLOAT_EQ(blur.m_fStrength, 100.0f);
  EXPECT_FLOAT_EQ(Nth<Kovan_Fsfx_Element_GammaRGB>(*definition, 1).m_afGamma[1], 1.0f);
  EXPECT_FLOAT_EQ(GammaOf(*definition->m_axElements[2]), 3.0f);
  EXPECT_EQ(definition->m_axElements[2]->m_uEnableMask, 6u);
}

TEST_F(FsfxDefinitionTest, EveryTypeAtEveryVersionItReadsKeepsTheRecordsFramed) {
  for (int32_t type = 0; type < kKovanFsfxEngineTypeCount; ++type) {
    // The versions come from the chunk helper, so a version added there is covered here without a
    // change to this test.
    for (int32_t version : Kovan_FsfxChunk_ReadVersions(type)) {
      SCOPED_TRACE(::testing::Message() << "type " << type << " version " << version);
      // Type and version both go into the name, 100 apart per type, so no two combinations share a
      // definition while versions stay below 100.
      Kovan_FsfxDefinitionDesc desc = FsfxPlainDefinition(kEffect + 100 * type + version);
      desc.m_axElements = {Element(type, version, Kovan_FsfxChunk_PatternBody(type, version)), Gamma(1.5f)};
      const Kovan_Fsfx_Definition* definition = LoadDefinition(desc);
      ASSERT_NE(definition, nullptr);
      ASSERT_EQ(definition->m_axElements.size(), 2u);
      EXPECT_EQ(definition->m_axElements[0]->GetType(), type);
      EXPECT_FLOAT_EQ(GammaOf(*definition->m_axElements[1]), 1.5f);
    }
  }
}

TEST_F(FsfxDefinitionTest, GrainVersionsReadTheirFieldsAndLookTheTextureUp) {
  Kovan_FsfxDefinitionDesc desc = FsfxPlainDefinition(kEffect);
  Kovan_ByteWriter v2, v3;
  // Version 1 has the intensity alone. Version 2 adds the two repeat counts and a texture name,
  // and version 3 puts a texture hash in front of all that.
  v2.F32(40.0f).U32(8).U32(4).PaddedText("Grain\\noise.tga");
  v3.U32(0xBEEF).F32(60.0f).U32(16).U32(2).PaddedText("dropped");
  desc.m_axElements = {Element(kKovanFsfxGrain, 1, Floats({20.0f})), Element(kKovanFsfxGrain, 2, v2.Bytes()),
                       Element(kKovanFsfxGrain, 3, v3.Bytes())};
  const Kovan_Fsfx_Definition* definition = LoadDefinition(desc);
  ASSERT_NE(definition, nullptr);
  const auto& g1 = Nth<Kovan_Fsfx_Element_Grain>(*definition, 0);
  const auto& g2 = Nth<Kovan_Fsfx_Element_Grain>(*definition, 1);
  const auto& g3 = Nth<Kovan_Fsfx_Element_Grain>(*definition, 2);
  EXPECT_FLOAT_EQ(g1.m_fIntensity, 20.0f);
  EXPECT_EQ(g1.m_uRepeatsX, 32u);
  EXPECT_EQ(g1.m_uTextureHash, 0u);
  // Version 2 has no hash of its own, so it is made from the name without its extension. In
  // version 3 the stored hash wins, and the text after it must be read past without effect.
  EXPECT_EQ(g2.m_uTextureHash, Kovan_Hash_NameNoExtension("Grain\\noise.tga"));
  EXPECT_EQ(g2.m_uRepeatsX, 8u);
  EXPECT_EQ(g2.m_uRepeatsY, 4u);
  EXPECT_EQ(g3.m_uTextureHash, 0xBEEFu);
  EXPECT_FLOAT_EQ(g3.m_fIntensity, 60.0f);
  EXPECT_EQ(g3.m_uRepeatsY, 2u);
  // No texture registry runs: every slot is unknown, and no name text is kept.
  for (const auto* grain : {&g1, &g2, &g3}) {
    EXPECT_EQ(grain->GetTextureSlot(0), -1);
    EXPECT_EQ(grain->GetTextureName(0), nullptr);
  }
}

TEST_F(FsfxDefinitionTest, TintAndFishEyeVersionsReadTheirFields) {
  Kovan_FsfxDefinitionDesc desc = FsfxPlainDefinition(kEffect);
  Kovan_ByteWriter fish1, fish2, fish3;
  // Each version is the one before with fields appended, so the bodies are built from each other.
  // The fifth field is the mode, version 2 ends with the pulse speed and version 3 adds the
  // threshold.
  fish1.F32(2.0f).F32(3.0f).F32(1.0f).F32(0.5f).I32(2);
  fish2.Raw(fish1.Bytes()).U32(1).F32(0.25f).F32(0.75f).F32(4.0f);
  fish3.Raw(fish2.Bytes()).F32(0.5f);
  // Version 1 of the tint has one level that fills all three colour channels, 0.3 here, and its
  // third float must not reach the strength or the colour. Version 2 stores the channels
  // separately after the strength.
  desc.m_axElements = {Element(kKovanFsfxTint, 1, Floats({0.8f, 0.3f, 99.0f})),
                       Element(kKovanFsfxTint, 2, Floats({0.8f, 0.1f, 0.2f, 0.3f})),
                       Element(kKovanFsfxFishEye, 1, fish1.Bytes()),
                       Element(kKovanFsfxFishEye, 2, fish2.Bytes()),
                       Element(kKovanFsfxFishEye, 3, fish3.Bytes())};
  const Kovan_Fsfx_Definition* definition = LoadDefinition(desc);
  ASSERT_NE(definition, nullptr);
  const auto& t1 = Nth<Kovan_Fsfx_Element_Tint>(*definition, 0);
  const auto& t2 = Nth<Kovan_Fsfx_Element_Tint>(*definition, 1);
  EXPECT_FLOAT_EQ(t1.m_fStrength, 0.8f);
  for (float channel : t1.m_afColour) EXPECT_FLOAT_EQ(channel, 0.3f);
  EXPECT_FLOAT_EQ(t2.m_afColour[0], 0.1f);
  EXPECT_FLOAT_EQ(t2.m_afColour[2], 0.3f);
  const auto& f1 = Nth<Kovan_Fsfx_Element_FishEye>(*definition, 2);
  const auto& f2 = Nth<Kovan_Fsfx_Element_FishEye>(*definition, 3);
  const auto& f3 = Nth<Kovan_Fsfx_Element_FishEye>(*definition, 4);
  EXPECT_EQ(f1.m_iMode, 2);
  EXPECT_EQ(f1.m_uPulseFlags, 0u);
  EXPECT_FLOAT_EQ(f1.m_fPulseMaximum, 1.0f);
  EXPECT_EQ(f2.m_uPulseFlags, 1u);
  EXPECT_FLOAT_EQ(f2.m_fPulseSpeed, 4.0f);
  // Version 2 has no threshold, so the default of -1 remains.
  EXPECT_FLOAT_EQ(f2.m_fPulseThreshold, -1.0f);
  EXPECT_FLOAT_EQ(f3.m_fPulseThreshold, 0.5f);
}

// Stands in for an element type that the game supplies and the engine cannot create by itself.
class TestStencilElement : public Kovan_Fsfx_Element {
 public:
  Kovan_Fsfx_Element* Clone() const override { return new TestStencilElement(*this); }
  int32_t GetType() const override { return kKovanFsfxGameTypeStencilMask; }
  int32_t GetVersion() const override { return 2; }
  uint32_t m_uReadMask = 0;

 protected:
  // Returning false refuses any version but 2. The second word is read although nothing keeps it,
  // so the whole body of eight bytes is consumed.
  bool ReadBody(Kovan_Stream& stream, int32_t version) override {
    if (version != 2) return false;
    uint32_t reference = 0;
    stream.ReadUInt32(m_uReadMask).ReadUInt32(reference);
    return true;
  }
};

TEST_F(FsfxDefinitionTest, TheGamesTypesComeThroughItsCreatorAndAreSkippedWithoutOne) {
  Kovan_ByteWriter stencil;
  stencil.U32(5).U32(1);
  Kovan_FsfxDefinitionDesc desc = FsfxPlainDefinition(kEffect);
  desc.m_axElements = {Element(kKovanFsfxGameTypeStencilMask, 2, stencil.Bytes()), Gamma(2.0f)};
  const Kovan_Fsfx_Definition* without = LoadDefinition(desc);
  ASSERT_NE(without, nullptr);
  // Only the gamma remains: with no creator installed the stencil record is passed over by its
  // size.
  ASSERT_EQ(without->m_axElements.size(), 1u);

  // The creator hands back a new element, or null for a type it does not know. It captures nothing
  // and so can be passed as a plain function pointer.
  Kovan_Fsfx_SetGameElementCreator([](int32_t type) -> Kovan_Fsfx_Element* {
    return type == kKovanFsfxGameTypeStencilMask ? new TestStencilElement() : nullptr;
  });
  // The first definition is still loaded, so the second load needs a new name to be read at all.
  desc.m_uNameHash = kEffect + 1;
  const Kovan_Fsfx_Definition* with = LoadDefinition(desc);
  // The creator is global. It is removed before the assertions because a failing ASSERT leaves the
  // test at once and would keep it installed for later tests.
  Kovan_Fsfx_SetGameElementCreator(nullptr);
  ASSERT_NE(with, nullptr);
  ASSERT_EQ(with->m_axElements.size(), 2u);
  EXPECT_EQ(Nth<TestStencilElement>(*with, 0).m_uReadMask, 5u);
  EXPECT_FLOAT_EQ(GammaOf(*with->m_axElements[1]), 2.0f);
}

// An override of -1 keeps the true value. The fields are 64 bits wide so that 0xFFFFFFFF, which
// reads as -1 from a 32-bit field, stays distinct from that marker.
struct RefusedCase {
  const char* name;
  int64_t countOverride;
  int64_t sizeOverride;
};

TEST_F(FsfxDefinitionTest, BrokenBodiesAreLoggedFailuresAndStoreNothing) {
  // One gamma is written, with a body of four bytes. A count of 3 asks for two records that are
  // not there, 0xFFFFFFF0 reads as -16, and a size of 2 ends in the middle of the float.
  const RefusedCase cases[] = {
      {"count beyond the chunk", 3, -1},
      {"count negative", 0xFFFFFFFF, -1},
      {"size beyond the chunk", -1, 4000},
      {"size negative", -1, 0xFFFFFFF0},
      {"size shorter than the version's fields", -1, 2},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the count of 1 below belongs to that case alone and not to the
    // ones before it.
    Kovan_Render_ResetLoadLogCount();
    // One name can serve all cases, since a refused definition is not stored and so cannot answer
    // for the next.
    Kovan_FsfxDefinitionDesc desc = FsfxPlainDefinition(kEffect);
    desc.m_iCountOverride = c.countOverride;
    Kovan_FsfxElementDesc gamma = Gamma(2.0f);
    gamma.m_iSizeOverride = c.sizeOverride;
    desc.m_axElements = {gamma};
    EXPECT_EQ(LoadDefinition(desc), nullptr);
    EXPECT_EQ(Kovan_Render_GetLoadLogCount(), 1);
  }
}

TEST_F(FsfxDefinitionTest, ANameInTwoGroupsIsOneDefinitionUntilBothAreReleased) {
  const Kovan_Fsfx_Definition* first = LoadDefinition(FsfxPlainDefinition(kEffect, 2));
  ASSERT_NE(first, nullptr);
  // Definitions loaded from here on are held by the new group, which makes the next load a second
  // holder of the same name.
  ASSERT_TRUE(Kovan_ResourceGroup_Begin(Kovan_Hash_NameNoCase("Second"), "Second", 3));
  EXPECT_EQ(LoadDefinition(FsfxPlainDefinition(kEffect, 9)), first);
  // The second load's priority of 9 is ignored: it adds a holder but does not change the stored
  // definition.
  EXPECT_EQ(first->m_iPriority, 2);
  EXPECT_EQ(Kovan_Fsfx_CountDefinitionHolders(kEffect), 2);
  ASSERT_TRUE(Kovan_ResourceGroup_Release(Kovan_Hash_NameNoCase(kGroup)));
  // The group that first loaded the definition is gone, yet the same pointer stays valid because
  // the other group still holds it.
  EXPECT_EQ(Kovan_Fsfx_FindDefinition(kEffect), first);
  ASSERT_TRUE(Kovan_ResourceGroup_Release(Kovan_Hash_NameNoCase("Second")));
  EXPECT_EQ(Kovan_Fsfx_FindDefinition(kEffect), nullptr);
}

TEST_F(FsfxDefinitionTest, SubstitutionTableKeepsTheFirstMappingAndRedirectsLookups) {
  constexpr uint32_t kSet = 0x51;
  constexpr uint32_t kOther = 0x5678;
  Kovan_ChunkWriter chunks;
  Kovan_FsfxChunk_AddDefinition(chunks, FsfxPlainDefinition(kEffect, 1));
  Kovan_FsfxChunk_AddDefinition(chunks, FsfxPlainDefinition(kOther, 8));
  // The pairs cover the odd inputs: a source of 0 is ignored, a repeated source keeps its first
  // target, so 0x999 never applies, and a source mapped to itself is replaced by a later pair.
  Kovan_FsfxChunk_AddSubstitutions(
      chunks, {{kSet, {{0, kOther}, {kEffect, kOther}, {kEffect, 0x999}, {7, 7}, {7, 8}}}});
  ASSERT_TRUE(Load(chunks));
  EXPECT_EQ(Kovan_Fsfx_FindDefinition(kEffect)->m_iPriority, 1);  // no set active
  Kovan_Fsfx_SetSubstitutionSet(kSet);
  EXPECT_EQ(Kovan_Fsfx_Substitute(kEffect), kOther);
  EXPECT_EQ(Kovan_Fsfx_Substitute(0), 0u);
  EXPECT_EQ(Kovan_Fsfx_Substitute(7), 8u);  // a self mapping gives way
  // The lookup substitutes by itself: asking for kEffect now finds the definition stored under
  // kOther, with its priority of 8.
  EXPECT_EQ(Kovan_Fsfx_FindDefinition(kEffect)->m_iPriority, 8);
  // The active set is global, so it goes back to 0, meaning none, for the tests that follow.
  Kovan_Fsfx_SetSubstitutionSet(0);
}

TEST_F(FsfxDefinitionTest, ASubstitutionTableCountBeyondTheChunkIsALoggedFailure) {
  Kovan_ByteWriter body;
  // The words are one set, its id 0x51, a claimed 1000 pairs, and then the single pair 1 to 2.
  body.U32(1).U32(0x51).U32(1000).U32(1).U32(2);
  Kovan_ChunkWriter chunks;
  chunks.Add("AFSO", 0, {0}, body.Bytes());
  // The load as a whole still succeeds. The refused table shows only in the log count.
  ASSERT_TRUE(Load(chunks));
  EXPECT_EQ(Kovan_Render_GetLoadLogCount(), 1);
  Kovan_Fsfx_SetSubstitutionSet(0x51);
  // Even the one complete pair is not kept, as 1 still maps to itself with the set selected.
  EXPECT_EQ(Kovan_Fsfx_Substitute(1), 1u);
  Kovan_Fsfx_SetSubstitutionSet(0);
}

}  // namespace
