// A chunk's size is checked against the data at the dispatcher, before any loader sees
// it: every loader of text, subtitles, fonts, properties and entities, handed one chunk
// whose size word is broken in each way, must leave the walk refused (or, for a size
// the data can hold, loaded) and allocate nothing near what the header claims.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/files/text/Kovan_FontTable.h"
#include "engine/files/text/Kovan_Subtitles.h"
#include "tests/files/chunks/Kovan_ChunkTestSupport.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"
#include "tools/chunks/Kovan_TextChunkWriter.h"

namespace {

constexpr size_t kMagic = 8;
constexpr size_t kSizeWord = kMagic + 4;
// What a load may allocate whatever its file says: the loaders' own records and tables.
constexpr size_t kFixedAllocations = 16 * 1024;

struct LoaderCase {
  const char* m_pcName;
  uint32_t m_uHeaderLength;
  std::function<void(Kovan_ChunkWriter&)> m_fnAdd;
};

const LoaderCase kLoaders[] = {
    {"HTXT", 20,
     [](Kovan_ChunkWriter& c) {
       Kovan_TextChunk_AddHashed(c, 2, 7, {{1, u"Start"}, {2, u"Quit"}});
     }},
    {"LTXT", 20,
     [](Kovan_ChunkWriter& c) {
       Kovan_TextChunk_AddLanguageList(c, 4, 0, {u"Yes", u"No"});
     }},
    {"PTXT", 24, [](Kovan_ChunkWriter& c) { Kovan_TextChunk_AddIndexed(c, 5, 9, 0, "Menu", {u"Back"}); }},
    {"SUBT", 16,
     [](Kovan_ChunkWriter& c) {
       Kovan_TextChunk_AddSubtitles(c, {{0.5f, 2.0f, 1}, {3, 4, 2}});
     }},
    {"FONT", 16,
     [](Kovan_ChunkWriter& c) {
       Kovan_TextChunk_AddFont(
           c, {"Menu.fnt", 16.0f, {{"page", 32, 33, 0, 0, {{0, 0, 0.1f, 32}, {0.1f, 0, 0.1f, 33}}}}});
     }},
    {"BLUE", 16,
     [](Kovan_ChunkWriter& c) {
       Kovan_PropertyChunk_Add(
           c, 2, {{Kovan_Hash_NameNoCase("Weapons"), "Weapons", {{5, 0, 7, {}, "Pistol"}}, {}}});
     }},
    {"ENTI", 24,
     [](Kovan_ChunkWriter& c) {
       Kovan_EntityChunk_Add(c, 0, 100, 33, Kovan_Test_Words({1, 2}));
     }},
};

// The size word written over the chunk's own, from the file's length.
struct SizeCase {
  const char* m_pcName;
  std::function<uint32_t(uint32_t headerLength, size_t fileSize)> m_fnSize;
  bool m_bRefused;  // false: the data holds the chunk, so the walk goes on to its end
  Kovan_ChunkProblem m_eProblem;
};

const SizeCase kSizes[] = {
    {"Zero", [](uint32_t, size_t) { return 0u; }, true, Kovan_ChunkProblem::kChunkSizeBelowHeader},
    {"BelowTheHeader", [](uint32_t header, size_t) { return header - 4; }, true,
     Kovan_ChunkProblem::kChunkSizeBelowHeader},
    // The chunk takes the end word too, so the file then ends without one.
    {"ExactlyTheRemainder", [](uint32_t, size_t file) { return static_cast<uint32_t>(file - kMagic); }, false,
     Kovan_ChunkProblem::kMissingEnd},
    {"OnePastTheRemainder", [](uint32_t, size_t file) { return static_cast<uint32_t>(file - kMagic + 1); },
     true, Kovan_ChunkProblem::kChunkPastData},
    {"AllOnes", [](uint32_t, size_t) { return 0xFFFFFFFFu; }, true, Kovan_ChunkProblem::kChunkPastData},
};

class Kovan_ChunkSizeTest : public Kovan_ChunkTest,
                            public ::testing::WithParamInterface<std::tuple<LoaderCase, SizeCase>> {
 protected:
  void SetUp() override {
    Kovan_ChunkTest::SetUp();
    Kovan_EntityWorldFunctions world = {};
    world.HasServerWorld = [] { return true; };
    Kovan_Entity_SetWorldFunctions(world);
  }
  void TearDown() override {
    Kovan_EntityDispatch_Reset();
    Kovan_Subtitles_Clear();
    Kovan_Font_UnloadAll();
    Kovan_ChunkTest::TearDown();
  }
};

TEST_P(Kovan_ChunkSizeTest, IsCheckedAgainstTheDataBeforeTheLoaderSeesIt) {
  const auto& [loader, size] = GetParam();
  Kovan_ChunkWriter chunks;
  loader.m_fnAdd(chunks);
  Kovan_Bytes file = chunks.FinishContainer();
  const uint32_t claimed = size.m_fnSize(loader.m_uHeaderLength, file.size());
  Kovan_Container_WriteU32(file.data() + kSizeWord, claimed);
  WriteFile("sizes.kvr", file);
  Kovan_Test_LargestAllocation() = 0;
  EXPECT_TRUE(Kovan_Resource_LoadFilePlain("sizes.kvr"));
  EXPECT_LE(Kovan_Test_LargestAllocation(), file.size() + kFixedAllocations) << "claimed " << claimed;
  ASSERT_EQ(LogEvents().size(), 1u);
  EXPECT_EQ(LogEvents()[0].m_eProblem, size.m_eProblem);
  EXPECT_EQ(LogEvents()[0].m_uChunkType, size.m_bRefused ? Kovan_ChunkWriter_Type(loader.m_pcName) : 0u);
  EXPECT_EQ(LogEvents()[0].m_iOffset,
            size.m_bRefused ? static_cast<int64_t>(kMagic) : static_cast<int64_t>(file.size()));
  if (size.m_bRefused) {
    EXPECT_EQ(Kovan_Subtitles_GetCount(), 0u);
    EXPECT_EQ(Kovan_Font_GetCurrentIndex(), -1);
    EXPECT_EQ(Kovan_PropertyDatabase_GetCategoryCount(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Loaders, Kovan_ChunkSizeTest,
                         ::testing::Combine(::testing::ValuesIn(kLoaders), ::testing::ValuesIn(kSizes)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).m_pcName) + "_" +
                                  std::get<1>(info.param).m_pcName;
                         });

// A compressed container whose header claims a larger uncompressed size than its bytes
// could ever decode to: its data ends where its bytes run out, not where it claims.
struct CompressedCase {
  const char* m_pcName;
  Kovan_Bytes (*m_pfnPack)(const Kovan_Bytes& plain);
  size_t m_uUncompressedSizeOffset;
};

Kovan_Bytes PackZlib(const Kovan_Bytes& plain) { return Kovan_ContainerWriter_MakeZlib(plain); }

class Kovan_CompressedClaimTest : public Kovan_ChunkTest,
                                  public ::testing::WithParamInterface<CompressedCase> {
 protected:
  void TearDown() override {
    Kovan_Subtitles_Clear();
    Kovan_ChunkTest::TearDown();
  }
};

TEST_P(Kovan_CompressedClaimTest, ASizeClaimPastWhatTheBytesHoldIsRefused) {
  Kovan_ChunkWriter chunks;
  // A subtitle chunk of 2 GB with as many records as would fill it.
  chunks.AddRaw(Kovan_Test_Words({Kovan_ChunkWriter_Type("SUBT"), 0x80000000u, 0, 0, 0x0AAAAAAAu}));
  Kovan_Bytes file = GetParam().m_pfnPack(chunks.FinishContainer());
  ASSERT_FALSE(file.empty());
  Kovan_Container_WriteU32(file.data() + GetParam().m_uUncompressedSizeOffset, 0xFFFFFFFFu);
  WriteFile("claims.kvr", file);
  Kovan_Test_LargestAllocation() = 0;
  EXPECT_TRUE(Kovan_Resource_LoadFilePlain("claims.kvr"));
  EXPECT_LE(Kovan_Test_LargestAllocation(), kFixedAllocations);
  ASSERT_FALSE(LogEvents().empty());
  EXPECT_EQ(LogEvents()[0].m_eProblem, Kovan_ChunkProblem::kChunkPastData);
  EXPECT_EQ(Kovan_Subtitles_GetCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Forms, Kovan_CompressedClaimTest,
                         ::testing::Values(CompressedCase{"Zlib", PackZlib, kMagic + 8},
                                           CompressedCase{"Huffman", Kovan_ContainerWriter_MakeHuffman,
                                                          kMagic + 4}),
                         [](const auto& info) { return std::string(info.param.m_pcName); });

// A loader that walks the chunks nested in its own body, and notes what is left of its
// own chunk once they are done.
std::vector<int64_t> g_aiLeftAfterNested;
bool NestingLoader(const Kovan_ChunkHeader&, int32_t fileIndex) {
  Kovan_FileInputStream stream(fileIndex);
  while (Kovan_Resource_ReadChunk(stream)) {
  }
  g_aiLeftAfterNested.push_back(Kovan_Resource_GetChunkBytesLeft(fileIndex));
  return true;
}

class Kovan_NestedChunkTest : public Kovan_ChunkTest {
 protected:
  void SetUp() override {
    Kovan_ChunkTest::SetUp();
    g_aiLeftAfterNested.clear();
    Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("HANM"), NestingLoader);
  }
  void TearDown() override {
    Kovan_Subtitles_Clear();
    Kovan_ChunkTest::TearDown();
  }
  // A parent whose body is the nested chunks (and their end word) and 8 bytes more.
  static Kovan_ChunkWriter Parent(const Kovan_ChunkWriter& nested) {
    Kovan_Bytes body = nested.Finish();
    body.insert(body.end(), 8, 0);
    Kovan_ChunkWriter parent;
    parent.Add("HANM", 0, {0}, body);
    return parent;
  }
};

TEST_F(Kovan_NestedChunkTest, ANestedChunkIsReadAndItsParentKeepsItsEnd) {
  Kovan_ChunkWriter nested;
  Kovan_TextChunk_AddSubtitles(nested, {{0.5f, 2.0f, 1}});
  ASSERT_TRUE(Load(Parent(nested)));
  EXPECT_TRUE(LogEvents().empty());
  EXPECT_EQ(Kovan_Subtitles_GetCount(), 1u);
  EXPECT_EQ(g_aiLeftAfterNested, std::vector<int64_t>{8});
}

TEST_F(Kovan_NestedChunkTest, ANestedChunkPastItsParentIsRefused) {
  Kovan_ChunkWriter nested;
  Kovan_TextChunk_AddSubtitles(nested, {{0.5f, 2.0f, 1}});
  Kovan_ChunkWriter parent = Parent(nested);
  Kovan_ChunkWriter_AddPadding(parent, 32);  // data the nested size may reach
  Kovan_Bytes file = parent.FinishContainer();
  // The nested chunk claims 12 bytes more than its parent's body holds: still inside the file.
  const uint32_t nestedSize = Kovan_Container_ReadU32(file.data() + kMagic + 16 + 4);
  Kovan_Container_WriteU32(file.data() + kMagic + 16 + 4, nestedSize + 8 + 4 + 12);
  WriteFile("nested.kvr", file);
  EXPECT_TRUE(Kovan_Resource_LoadFilePlain("nested.kvr"));
  ASSERT_FALSE(LogEvents().empty());
  EXPECT_EQ(LogEvents()[0].m_eProblem, Kovan_ChunkProblem::kChunkPastParent);
  EXPECT_EQ(LogEvents()[0].m_uChunkType, Kovan_MakeChunkType("SUBT"));
  EXPECT_EQ(LogEvents()[0].m_iOffset, static_cast<int64_t>(kMagic + 16));
  EXPECT_EQ(Kovan_Subtitles_GetCount(), 0u);
}

}  // namespace
