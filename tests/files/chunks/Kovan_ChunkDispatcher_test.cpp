#include "engine/files/chunks/Kovan_ChunkDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "tests/files/chunks/Kovan_ChunkTestSupport.h"

namespace {

constexpr uint32_t kMarker = 0xC0FFEE;

std::vector<std::string> g_asVisits;

// Reads from wherever the file stands, so a loader gets its first body word only if the dispatcher
// has already consumed the whole header. The read moves the file on by 4 bytes.
uint32_t ReadWord(int32_t fileIndex) {
  Kovan_FileInputStream stream(fileIndex);
  uint32_t word = 0;
  stream.ReadUInt32(word);
  return word;
}

// Records the marker word its body starts with.
bool MarkerLoader(const Kovan_ChunkHeader&, int32_t fileIndex) {
  // Takes 4 of the marker chunk's 8 body bytes; the dispatcher has to step over the rest.
  g_asVisits.push_back("TEXT:" + std::to_string(ReadWord(fileIndex)));
  return true;
}

// Reads one word of its body and refuses the chunk.
bool HalfReadingLoader(const Kovan_ChunkHeader&, int32_t fileIndex) {
  ReadWord(fileIndex);
  g_asVisits.push_back("MTRL");
  return false;
}

// Reads its whole body and one word more.
bool OverReadingLoader(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  // A LITE header with its five extra words is 12 + 20 = 32 bytes, so Size() - 32 is the body.
  // With two body words the size is 40 and the skip is 12, 4 bytes past the chunk's end.
  Kovan_File_Skip(fileIndex, header.Size() - 32 + 4);
  g_asVisits.push_back("LITE");
  return true;
}

// Adds a 28-byte chunk: a 20-byte header and two body words. Placed after the chunk under test, it
// is visited only if the walk landed exactly on its first byte.
void AddMarker(Kovan_ChunkWriter& chunks) { chunks.Add("TEXT", 0, {0, 0}, Kovan_Test_Words({kMarker, 0})); }

// One container and what its walk must leave behind: the loader calls in order and the logged
// problems in order. An empty problem list demands a silent walk.
struct WalkCase {
  const char* m_pcName;
  std::function<void(Kovan_ChunkWriter&)> m_fnBuild;
  std::vector<std::string> m_asVisits;
  std::vector<Kovan_ChunkProblem> m_aeProblems;
};

// Must stay above the case table, which copies it while it is being initialised; within one source
// file such objects are built from top to bottom.
const std::string kMarkerVisit = "TEXT:" + std::to_string(kMarker);

const WalkCase kWalkCases[] = {
    {"FirstTypeZeroLoadsNothing", [](Kovan_ChunkWriter&) {}, {}, {}},
    {"UnknownTypeWithLongHeaderIsSkippedWhole",
     [](Kovan_ChunkWriter& c) {
       // The size word covers the 24-byte header and the 8-byte body, 32 in all. No table entry
       // gives this type's header length, so the size alone has to lead to the next chunk.
       c.Add("XXXX", 0, {1, 2, 3}, Kovan_Test_Words({9, 9}));
       AddMarker(c);
     },
     {kMarkerVisit},
     {}},
    {"EnguIsSkipped",
     [](Kovan_ChunkWriter& c) {
       c.Add("ENGU", 0, {0}, Kovan_Test_Words({7, 7, 7}));
       AddMarker(c);
     },
     {kMarkerVisit},
     {}},
    {"ListedTypeWithoutLoaderIsSkippedBySize",
     [](Kovan_ChunkWriter& c) {
       // The fixture installs nothing for this type, so the marker after it is reached only by
       // skipping.
       c.Add("HANM", 0, {0}, Kovan_Test_Words({5}));
       AddMarker(c);
     },
     {kMarkerVisit},
     {}},
    {"LoaderReturningFalseHalfWayLeavesTheStreamAtTheNextChunk",
     [](Kovan_ChunkWriter& c) {
       // The loader reads one of the three body words and returns false. The marker must still be
       // found, so the dispatcher skips the other 8 bytes and does not take the refusal as the end
       // of the walk.
       c.Add("MTRL", 0, {0, 0}, Kovan_Test_Words({1, 2, 3}));
       AddMarker(c);
     },
     {"MTRL", kMarkerVisit},
     {}},
    {"OverReadingLoaderStopsTheWalkAndIsLogged",
     [](Kovan_ChunkWriter& c) {
       AddMarker(c);
       c.Add("LITE", 0, {0, 0, 0, 0, 0}, Kovan_Test_Words({1, 2}));
       // Missing from the expected visits: after an over-read the file's position can't be relied
       // on, so the walk goes no further.
       AddMarker(c);
     },
     {kMarkerVisit, "LITE"},
     {Kovan_ChunkProblem::kStreamError}},
    {"FileCutInsideAChunkIsLogged",
     [](Kovan_ChunkWriter& c) {
       AddMarker(c);
       // A header that claims 64 body bytes, and then the data ends.
       c.AddRaw(Kovan_Test_Words({Kovan_ChunkWriter_Type("HANM"), 80, 0, 0}));
     },
     {kMarkerVisit},
     {Kovan_ChunkProblem::kChunkPastData}},
};

class Kovan_ChunkWalkTest : public Kovan_ChunkTest, public ::testing::WithParamInterface<WalkCase> {
 protected:
  // The visit list is cleared here because it is a global that keeps the entries of earlier tests
  // in the same process.
  void SetUp() override {
    Kovan_ChunkTest::SetUp();
    g_asVisits.clear();
    Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("TEXT"), MarkerLoader);
    Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("MTRL"), HalfReadingLoader);
    Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("LITE"), OverReadingLoader);
  }
};

TEST_P(Kovan_ChunkWalkTest, VisitsTheRightLoadersAndStillSucceeds) {
  const WalkCase& walk = GetParam();
  Kovan_ChunkWriter chunks;
  walk.m_fnBuild(chunks);
  WriteFile("walk.kvr", chunks.FinishContainer());
  // True even for the cases whose walk stops early; the log alone tells those apart.
  EXPECT_TRUE(Kovan_Resource_LoadFilePlain("walk.kvr"));
  EXPECT_EQ(g_asVisits, walk.m_asVisits);
  // Has to be an ASSERT: the loop below indexes the expected problems by the log's length and
  // would run past their end if the counts differed.
  ASSERT_EQ(LogEvents().size(), walk.m_aeProblems.size());
  for (size_t i = 0; i < LogEvents().size(); ++i) {
    EXPECT_EQ(LogEvents()[i].m_eProblem, walk.m_aeProblems[i]);
    EXPECT_EQ(LogEvents()[i].m_sFileName, "walk.kvr");
  }
  // -1 is the depth with no load under way. A walk that stops early must unwind both counters too,
  // or the next file would count as nested.
  EXPECT_EQ(Kovan_Resource_GetLoadDepth(), -1);
  EXPECT_EQ(Kovan_Resource_GetReaderNesting(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Kovan_ChunkWalkTest, ::testing::ValuesIn(kWalkCases),
                         [](const auto& info) { return std::string(info.param.m_pcName); });

TEST_F(Kovan_ChunkTest, OverReadIsLoggedWithTypeAndChunkOffset) {
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("LITE"), OverReadingLoader);
  Kovan_ChunkWriter chunks;
  Kovan_ChunkWriter_AddPadding(chunks, 8);  // 24 bytes at offset 8
  chunks.Add("LITE", 0, {0, 0, 0, 0, 0}, Kovan_Test_Words({1}));
  EXPECT_TRUE(Load(chunks, "broken.kvr"));
  ASSERT_EQ(LogEvents().size(), 1u);
  EXPECT_EQ(LogEvents()[0].m_uChunkType, Kovan_MakeChunkType("LITE"));
  // The offset is that of the chunk's own first byte, after the 8-byte magic and the 24 bytes of
  // padding, and not the place where the over-read was noticed.
  EXPECT_EQ(LogEvents()[0].m_iOffset, 8 + 24);
  // A find result of 0 means the message starts with this text; what follows it is left open.
  EXPECT_EQ(Kovan_ChunkLog_Format(LogEvents()[0])
                .find("chunk walk stopped in \"broken.kvr\": chunk \"LITE\" at offset 32"),
            0u);
  EXPECT_EQ(Kovan_ChunkLog_GetEventCount(), 1);
}

TEST_F(Kovan_ChunkTest, MissingFileAndRefusedHeaderFail) {
  EXPECT_FALSE(Kovan_Resource_LoadFilePlain("absent.kvr"));
  EXPECT_FALSE(Kovan_Resource_LoadFilePlain(nullptr));
  WriteText("text.kvr", "not a container");
  EXPECT_FALSE(Kovan_Resource_LoadFilePlain("text.kvr"));
  // Three loads fail but one event is logged: a missing file and a null name are reported by the
  // return value alone.
  ASSERT_EQ(LogEvents().size(), 1u);
  EXPECT_EQ(LogEvents()[0].m_eProblem, Kovan_ChunkProblem::kRefusedContainer);
  EXPECT_EQ(Kovan_Resource_GetLoadDepth(), -1);
}

// The game's hook, with or without reading the header itself.
bool g_bHookReadsHeader = false;
// When it reads the header itself, it takes all 16 bytes and then the first body word. Either way
// it returns true, and the dispatcher must end up at the same next chunk.
bool RecordingHook(Kovan_ChunkHeader& header, Kovan_Stream& stream) {
  g_asVisits.push_back("hook");
  if (g_bHookReadsHeader) {
    stream.ReadChunkHeader(header.m_auWords, 16);
    uint32_t word = 0;
    stream.ReadUInt32(word);
    g_asVisits.push_back("hook:" + std::to_string(word));
  }
  return true;
}

class Kovan_ChunkHookTest : public Kovan_ChunkTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Kovan_ChunkHookTest, UnlistedTypeGoesToTheHookAndIsReadOnce) {
  g_asVisits.clear();
  g_bHookReadsHeader = GetParam();
  Kovan_Resource_SetChunkHook(RecordingHook);
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("TEXT"), MarkerLoader);
  Kovan_ChunkWriter chunks;
  chunks.Add("wthr", 0, {0}, Kovan_Test_Words({42, 43}));
  AddMarker(chunks);
  EXPECT_TRUE(Load(chunks));
  std::vector<std::string> expected = {"hook"};
  // 42 is the first body word. Getting it shows that the hook was given the stream at the header's
  // start; had the header been consumed before, the hook's 16-byte read would have eaten the body.
  if (GetParam()) expected.push_back("hook:42");
  expected.push_back(kMarkerVisit);
  EXPECT_EQ(g_asVisits, expected);
  EXPECT_TRUE(LogEvents().empty());
}

INSTANTIATE_TEST_SUITE_P(HeaderReadByHook, Kovan_ChunkHookTest, ::testing::Bool());

TEST_F(Kovan_ChunkTest, TableListsEveryTypeOnceWithItsHeaderLength) {
  // Adding or removing a table entry means changing this number as well.
  EXPECT_EQ(Kovan_ChunkTypeTable_GetCount(), 91);
  for (int32_t i = 0; i < Kovan_ChunkTypeTable_GetCount(); ++i) {
    const Kovan_ChunkType* entry = Kovan_ChunkTypeTable_GetEntry(i);
    // Comparing pointers also catches duplicates: if a type were listed twice, the lookup would
    // return the same entry for both and one of them would fail.
    EXPECT_EQ(Kovan_ChunkTypeTable_Find(entry->m_uType), entry);
    EXPECT_GE(entry->m_uHeaderLength, 16u);
    EXPECT_LE(entry->m_uHeaderLength, 64u);
    EXPECT_EQ(entry->m_uHeaderLength % 4, 0u);
  }
  EXPECT_EQ(Kovan_ChunkTypeTable_Find(Kovan_MakeChunkType("HCAN"))->m_uHeaderLength, 44u);
  EXPECT_EQ(Kovan_ChunkTypeTable_Find(Kovan_MakeChunkType("STPS"))->m_uHeaderLength, 64u);
  // Installing only fills entries that exist; a type without one is refused and not added.
  EXPECT_FALSE(Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("XXXX"), MarkerLoader));
  EXPECT_FALSE(Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("ENGU"), MarkerLoader));
}

// Stands in for the loading bar and keeps each fraction it is given. It also stores the fraction
// in the base class's field, which the tests set beforehand as the starting point of a load.
class RecordingProgress : public Kovan_LoadProgress {
 public:
  bool SetFraction(float fraction) override {
    m_afFractions.push_back(fraction);
    m_fFraction = fraction;
    return true;
  }
  void Draw() override { ++m_iDraws; }
  std::vector<float> m_afFractions;
  int32_t m_iDraws = 0;
};

struct ProgressCase {
  uint32_t m_uPosition;
  float m_fFraction;
};

class Kovan_ChunkProgressTest : public Kovan_ChunkTest, public ::testing::WithParamInterface<ProgressCase> {};

// The fraction is base + (target - base) * position / total. With 0.2, 0.3 and 1000, position 500
// gives 0.25. Position 2000 gives 0.4, past the target, as only 1.0 is a limit: 20000 would give
// 2.2 and is cut to 1.0.
TEST_P(Kovan_ChunkProgressTest, FractionRunsFromBaseTowardsTargetClampedToOne) {
  RecordingProgress progress;
  progress.m_fFraction = 0.2f;
  Kovan_Resource_SetLoadProgress(&progress, 0.3f, nullptr);
  // Without a total there is nothing to divide by, so the update is refused and, as the count of
  // one below shows, reports no fraction.
  EXPECT_FALSE(Kovan_Resource_UpdateLoadProgress(10));  // no total yet
  Kovan_Resource_SetLoadTotal(1000);
  ASSERT_TRUE(Kovan_Resource_UpdateLoadProgress(GetParam().m_uPosition));
  ASSERT_EQ(progress.m_afFractions.size(), 1u);
  EXPECT_FLOAT_EQ(progress.m_afFractions[0], GetParam().m_fFraction);
  EXPECT_EQ(progress.m_iDraws, 1);
}

INSTANTIATE_TEST_SUITE_P(Positions, Kovan_ChunkProgressTest,
                         ::testing::Values(ProgressCase{0, 0.2f}, ProgressCase{500, 0.25f},
                                           ProgressCase{2000, 0.4f}, ProgressCase{20000, 1.0f}));

// Loads "inner.kvr" from inside the outer file's walk.
bool NestingLoader(const Kovan_ChunkHeader&, int32_t) {
  g_asVisits.push_back("nest");
  return Kovan_Resource_LoadFilePlain("inner.kvr");
}

TEST_F(Kovan_ChunkTest, OuterFileReportsProgressAndNestedLoadsDoNot) {
  g_asVisits.clear();
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("TEXT"), MarkerLoader);
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("MTNM"), NestingLoader);
  Kovan_ChunkWriter inner;
  // The inner file claims a total quite unlike the outer one's, so the fractions below would come
  // out wrong if a nested load replaced the total.
  Kovan_ChunkWriter_AddFileInfo(inner, 5000, false);
  AddMarker(inner);
  WriteFile("inner.kvr", inner.FinishContainer());

  // The total is the outer file's own size, so the last report reaches the target.
  const auto buildOuter = [](uint32_t total) {
    Kovan_ChunkWriter outer;
    Kovan_ChunkWriter_AddFileInfo(outer, total, false);
    outer.Add("MTNM", 0, {0, 0}, {});
    AddMarker(outer);
    return outer;
  };
  // Built twice: the first pass, with total 0, only measures the file, 80 bytes. The total fills a
  // fixed-size field, so putting the real value in doesn't change the length.
  const Kovan_ChunkWriter sized = buildOuter(static_cast<uint32_t>(buildOuter(0).FinishContainer().size()));

  RecordingProgress progress;
  progress.m_fFraction = 0.5f;
  Kovan_Resource_SetLoadProgress(&progress, 0.6f, nullptr);
  EXPECT_TRUE(Load(sized, "outer.kvr"));
  // The inner marker comes between "nest" and the outer marker: the nested walk runs to its end
  // inside the loader, and the outer walk then resumes at its own next chunk.
  EXPECT_EQ(g_asVisits, (std::vector<std::string>{"nest", kMarkerVisit, kMarkerVisit}));
  // One report after each outer chunk (FNFO ends at 28, MTNM at 48, TEXT at 76) and one at
  // the walk's end (80, the total); the nested load left the base at 0.5.
  const std::vector<float> expected = {0.5f + 0.1f * 28 / 80, 0.5f + 0.1f * 48 / 80, 0.5f + 0.1f * 76 / 80,
                                       0.6f};
  ASSERT_EQ(progress.m_afFractions.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(progress.m_afFractions[i], expected[i]);
}

// A file that does not tell its size moves no bar, whatever size the file before it told:
// before, the last file's size stood for it and a bigger file ran the bar past its target.
TEST_F(Kovan_ChunkTest, AFileWithoutItsSizeMovesNoBar) {
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("TEXT"), MarkerLoader);
  Kovan_ChunkWriter small;
  Kovan_ChunkWriter_AddFileInfo(small, 16, false);
  WriteFile("small.kvr", small.FinishContainer());
  Kovan_ChunkWriter unsized;
  // Four markers make a file of 8 + 4 * 28 + 4 = 124 bytes, far more than the 16 that the first
  // file tells.
  for (int32_t i = 0; i < 4; ++i) AddMarker(unsized);
  RecordingProgress progress;
  progress.m_fFraction = 0.5f;
  Kovan_Resource_SetLoadProgress(&progress, 0.6f, nullptr);
  ASSERT_TRUE(Kovan_Resource_LoadFilePlain("small.kvr"));
  // Drops the first load's reports, so the final check sees those of the second load alone.
  progress.m_afFractions.clear();
  Kovan_Resource_SetLoadProgress(&progress, 0.7f, nullptr);
  EXPECT_TRUE(Load(unsized, "unsized.kvr"));
  EXPECT_TRUE(progress.m_afFractions.empty());
}

TEST_F(Kovan_ChunkTest, FileInfoLoadsTheLanguageVariantFirst) {
  g_asVisits.clear();
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("TEXT"), MarkerLoader);
  Kovan_ChunkWriter variant;
  variant.Add("TEXT", 0, {0, 0}, Kovan_Test_Words({1, 0}));
  WriteFile("menu.fr", variant.FinishContainer());
  Kovan_ChunkWriter main;
  Kovan_ChunkWriter_AddFileInfo(main, 100, true);
  main.Add("TEXT", 0, {0, 0}, Kovan_Test_Words({2, 0}));
  // Has to precede the load, because the language decides which variant, here "menu.fr", is looked
  // for.
  Kovan_Localisation_Init(1);  // French
  EXPECT_TRUE(Load(main, "menu.kvr"));
  // The variant's 1 comes before the main file's 2 because the variant is loaded while the file
  // info chunk, the first in the file, is handled.
  EXPECT_EQ(g_asVisits, (std::vector<std::string>{"TEXT:1", "TEXT:2"}));
}

TEST_F(Kovan_ChunkTest, FileInfoOfAVariantLoadsNothingMore) {
  g_asVisits.clear();
  Kovan_ChunkTypeTable_Install(Kovan_MakeChunkType("TEXT"), MarkerLoader);
  Kovan_ChunkWriter chunks;
  Kovan_ChunkWriter_AddFileInfo(chunks, 100, true, 1);
  AddMarker(chunks);
  EXPECT_TRUE(Load(chunks, "menu.en"));  // already the English variant
  EXPECT_TRUE(Load(chunks, "noextension"));
  // One marker for each load: neither a name that already ends in a language nor one without an
  // extension leads to a second file. The empty log shows that this doesn't count as a problem.
  EXPECT_EQ(g_asVisits, (std::vector<std::string>{kMarkerVisit, kMarkerVisit}));
  EXPECT_TRUE(LogEvents().empty());
}

}  // namespace
