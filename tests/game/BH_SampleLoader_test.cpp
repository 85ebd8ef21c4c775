// The sample game as the program loads it: the builder's files read back through the
// chunk dispatcher by the game's interim loader, with what each file holds, and the
// reports for missing and broken files.
#include "game/flow/BH_SampleLoader.h"
#include "game/characters/BH_AnimTables.h"
#include "game/characters/BH_StanceAnims.h"
#include "game/characters/BH_WeaponAnims.h"
#include "game/objects/BH_GameChunks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkLog.h"
#include "engine/files/text/Kovan_FontTable.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "engine/files/text/Kovan_Subtitles.h"
#include "engine/fx/Kovan_FXGroup.h"
#include "engine/fx/Kovan_Sky.h"
#include "tests/files/Kovan_FilesTestSupport.h"
#include "tests/support/Kovan_SampleCopy.h"
#include "tools/sample/Kovan_SampleContent.h"
#include "tools/sample/Kovan_SampleHumanTables.h"
#include "tools/sample/Kovan_SampleRoutes.h"
#include "zell/Zell_AIServices.h"
#include "zell/anim/Zell_AnimTemplates.h"
#include "zell/nav/Kovan_RouteGraph.h"
#include "zell/route/Zell_RouteReport.h"

namespace {

// Property sets, texts and animations are looked up by a case-insensitive hash of their name, so
// the tests spell names out and hash them here.
uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

// A failed lookup yields a null pointer, which std::u16string must not be built from; "(none)"
// turns it into an ordinary mismatch in the test's output.
std::u16string Text(const char16_t* text) { return text != nullptr ? std::u16string(text) : u"(none)"; }

// Loading fills tables shared by the whole process, so each test starts them empty and leaves them
// empty. The content root itself, m_sRoot, comes from the base fixture and holds no sample until
// WriteSample is called.
class BH_SampleLoaderTest : public Kovan_ContentRootTest {
 protected:
  void SetUp() override {
    Kovan_ContentRootTest::SetUp();
    Kovan_Resource_ResetDispatcher();
    Kovan_ChunkTypeTable_Restore();
    Kovan_ChunkLog_ResetCount();
    // The empty sink swallows the log lines that broken files cause. The events are still counted,
    // as the "chunk-log events 1" expected further down shows.
    Kovan_ChunkLog_SetSink([](const Kovan_ChunkLogEvent&) {});
    Kovan_PropertyDatabase_Clear();
    // The route graph, AI services, sky and effect groups receive what the level file holds, so
    // they are started before any test loads it.
    Kovan_RouteGraph_InitLate();
    Zell_AIServices_Init();
    Kovan_Sky_Init();
    Kovan_FXGroup_Init();
  }
  void TearDown() override {
    // The four systems go down in the reverse of their start order, then the stores that loading
    // filled are emptied. Anything left here would be seen by the next test in the process.
    Kovan_FXGroup_Shutdown();
    Kovan_Sky_Shutdown();
    Zell_AIServices_Shutdown();
    Kovan_RouteGraph_Shutdown();
    Kovan_Localisation_ReleaseStore();
    Kovan_ResourceGroup_Shutdown();
    Kovan_Font_UnloadAll();
    Kovan_Subtitles_Clear();
    Kovan_PropertyDatabase_Clear();
    Kovan_ChunkLog_SetSink(nullptr);
    Kovan_ChunkTypeTable_Restore();
    Kovan_Resource_ResetDispatcher();
    // The base fixture was set up first, so it is torn down last.
    Kovan_ContentRootTest::TearDown();
  }

  // ASSERT_TRUE needs a function returning void and leaves only this helper: after a failed write
  // the test is marked failed, but the caller's next line still runs.
  void WriteSample() const {
    std::string error;
    ASSERT_TRUE(Kovan_SampleCopy_Write(m_sRoot, &error)) << error;
  }
  // Returns one summary per file, failed loads included, in the order of the game's file list.
  // Tests rely on that order by index: 0 is Common, 1 is Frontend, 2 is the level.
  static std::vector<BH_SampleLoadSummary> LoadAll() {
    std::vector<BH_SampleLoadSummary> summaries;
    for (const BH_SampleFile& file : BH_SampleLoader_GetFiles())
      summaries.push_back(BH_SampleLoader_LoadFile(file));
    return summaries;
  }
};

struct SampleFileCase {
  const char* m_pcName;
  const char* m_pcMagic;  // the container form
  // Its m_sPath also selects which of the loaded files the case is about.
  BH_SampleLoadSummary m_xExpected;
};

// Every case loads all the files and then judges one, so each is checked as part of a whole load
// rather than alone.
class BH_SampleFiles : public BH_SampleLoaderTest, public ::testing::WithParamInterface<SampleFileCase> {};

TEST_P(BH_SampleFiles, LoadCleanlyWithWhatTheyHold) {
  WriteSample();
  const std::vector<BH_SampleLoadSummary> summaries = LoadAll();
  const BH_SampleLoadSummary& expected = GetParam().m_xExpected;
  // Points into summaries, which is not changed after this, so the pointer holds to the end of the
  // test.
  const BH_SampleLoadSummary* found = nullptr;
  for (const BH_SampleLoadSummary& summary : summaries) {
    if (summary.m_sPath == expected.m_sPath) found = &summary;
  }
  ASSERT_NE(found, nullptr);
  // Comparing the formatted lines covers the reported counts in one check and shows both lines in
  // full when they differ.
  EXPECT_EQ(BH_SampleLoader_Format(*found), BH_SampleLoader_Format(expected));
  std::string realPath = m_sRoot + "/" + expected.m_sPath;
  // Summary paths use backslashes, so the path is converted before the file is opened directly.
  Kovan_Platform_ToNativeSeparators(&realPath);
  const std::vector<uint8_t> bytes = ReadRealFile(realPath);
  // Without this check, begin() + 8 would run past the end of a shorter file.
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), GetParam().m_pcMagic);
}

// Counts not passed here keep the summary's defaults; LoadedLevel sets those that only the level
// has. The seven counts share one type, so a swapped pair compiles and shows only as a failing
// case.
BH_SampleLoadSummary Loaded(const char* path, int32_t chunks, int32_t categories, int32_t sets, int32_t texts,
                            int32_t subtitles, int32_t fonts, int32_t entities) {
  BH_SampleLoadSummary summary;
  summary.m_sPath = path;
  summary.m_bLoaded = true;
  summary.m_iChunks = chunks;
  summary.m_iPropertyCategories = categories;
  summary.m_iPropertySets = sets;
  summary.m_iTexts = texts;
  summary.m_iSubtitles = subtitles;
  summary.m_iFonts = fonts;
  summary.m_iEntityRecords = entities;
  return summary;
}

// The level, with its route graph: 8 x 4 nodes, four-neighbour links both ways but the one
// through the glass pane; its cube sky of six faces (one sharing another's texture), its
// two effect groups (the glass's and the breakable prop's) and its full-screen effect (its
// plants and grass are render data, which these loaders leave to the renderer's).
BH_SampleLoadSummary LoadedLevel() {
  // The cut-file test below depends on these two numbers: losing the last entity chunk leaves 212
  // chunks and 79 entity records. A change to the level's content must update both places.
  BH_SampleLoadSummary summary = Loaded("Envs\\Demo_SPS.pc", 213, 0, 0, 0, 0, 0, 80);
  summary.m_iSkyFaces = 6;
  summary.m_iEffectGroups = 2;
  summary.m_iRouteNodes = 32;
  // Each of the 4 rows has 7 links and each of the 8 columns has 3: 28 + 24 = 52, less the one
  // through the glass is 51, and both directions make 102.
  summary.m_iRouteLinks = 2 * (7 * 4 + 8 * 3 - 1);
  summary.m_iSequences = 1;
  return summary;
}

// The lambda at the end names each case after m_pcName, so the names must be unique and hold only
// characters gtest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(
    Sample, BH_SampleFiles,
    // Common: the file information, properties (the soldiers' "Dialogue" category among them), texts,
    // subtitles, and the font with its kerning.
    ::testing::Values(SampleFileCase{"Common", "KovanZlb", Loaded("Misc\\Common.kvr", 6, 21, 92, 4, 2, 1, 0)},
                      SampleFileCase{"Frontend", "KovanCmp",
                                     Loaded("Misc\\Frontend.kvr", 2, 0, 0, 3, 0, 0, 0)},
                      SampleFileCase{"Level", "Kovan   ", LoadedLevel()}),
    [](const auto& info) { return info.param.m_pcName; });

// The way from node 0 to node 31 needs 7 + 3 = 10 links, hence 11 nodes and 10 x 2.5 = 25.0 m.
// Many staircase paths share that length, so the link missing at the glass pane does not make it
// longer.
TEST_F(BH_SampleLoaderTest, TheLevelsRouteAcrossItsGraphIsTheShortestWayOverTheGrid) {
  WriteSample();
  LoadAll();
  // Corner to corner over a 2.5 m grid: 7 steps along, 3 across.
  EXPECT_EQ(Zell_RouteReport_Describe(0, 31), "route: node 0 to node 31: 11 nodes, length 25.0 m");
  EXPECT_FLOAT_EQ(Kovan_RouteGraph_GetBlockingMargin(), 0.5f);
  ASSERT_NE(Zell_AnimTemplates_FindSequence(kKovanSampleIdleSequence), nullptr);
}

TEST_F(BH_SampleLoaderTest, TuningTextsSubtitlesAndFontReadBackAsBuilt) {
  WriteSample();
  LoadAll();
  const Kovan_PropertySet* pistol = Kovan_PropertySet_Find(H("InventoryItems"), H("Pistol"));
  const Kovan_PropertySet* rifle = Kovan_PropertySet_Find(H("InventoryItems"), H("Rifle"));
  const Kovan_PropertySet* guard = Kovan_PropertySet_Find(H("AI"), H("Guard"));
  const Kovan_PropertySet* player = Kovan_PropertySet_Find(H("Players"), H("Player"));
  // Checked together before any of the four is dereferenced.
  ASSERT_TRUE(pistol != nullptr && rifle != nullptr && guard != nullptr && player != nullptr);
  // The second argument of these getters differs from the expected value throughout, so a missing
  // property cannot pass by way of its fallback.
  EXPECT_FLOAT_EQ(pistol->GetFloat(H("Damage"), 0.0f), 15.0f);  // the base weapon's 10, times 1.5
  EXPECT_EQ(pistol->GetInt(H("ClipSize"), 0), 12);              // inherited
  EXPECT_EQ(rifle->GetInt(H("ClipSize"), 0), 30);
  EXPECT_TRUE(rifle->GetBool(H("Automatic"), false));
  EXPECT_FLOAT_EQ(guard->GetFloat(H("Accuracy"), 0.0f), 0.7f);
  EXPECT_EQ(player->GetInt(H("Health"), 0), 100);
  EXPECT_EQ(Kovan_PropertyDatabase_GetValueType(H("Players"), H("FallDamage")), 1);

  // Texts are kept by table: the title is in the default one, while the next lookup has to name
  // the "Frontend" table.
  EXPECT_EQ(Text(Kovan_Localisation_GetText(kKovanDefaultTextTableHash, H("Sample.Title"))), u"Brakenhollow");
  EXPECT_EQ(Text(Kovan_Localisation_GetText(H("Frontend"), H("FE.Quit"))), u"Quit");
  float alpha = 0.0f;
  EXPECT_EQ(Text(Kovan_Subtitles_Find(1.5f, &alpha)), u"Hold the line.");
  const Kovan_Font* font = Kovan_Font_Get(Kovan_Font_GetCurrentIndex());
  ASSERT_NE(font, nullptr);
  // Asserted, not just expected, because the next line reads page 0.
  ASSERT_EQ(font->m_uPageCount, 1u);
  EXPECT_EQ(font->m_pxPages[0].m_uGlyphCount, 3u);

  // The counting wrappers are gone: the table holds its own loaders again.
  const Kovan_ChunkType* blue = Kovan_ChunkTypeTable_Find(Kovan_MakeChunkType("BLUE"));
  ASSERT_NE(blue, nullptr);
  EXPECT_EQ(blue->m_pfnLoader, Kovan_ChunkTypeTable_GetBuiltInLoader(blue->m_uType));
}

TEST_F(BH_SampleLoaderTest, TheSampleRiflesAnimationTablesAreBuiltFromTheLoadedTuning) {
  // The tables are built once per weapon and kept; an earlier test's, from other tuning, go.
  BH_StanceAnims_FreeAll();
  WriteSample();
  LoadAll();
  const uint32_t rifle = H(kKovanSampleWeapon);
  // "0x", eight hex digits and the terminator take 11 bytes, so 16 are enough.
  char key[16];
  std::snprintf(key, sizeof(key), "0x%08x", rifle);
  const std::vector<std::string> lines = BH_AnimTables_DescribeWeapon(rifle);
  // One line each for locomotion, cover and turret, in that order; the checks below index them.
  ASSERT_EQ(lines.size(), 3u);
  // rfind with position 0 tries only the start of the string, so a result of 0 means the line
  // begins with this text.
  EXPECT_EQ(lines[0].rfind(
                std::string("anim tables: weapon ") + key + " locomotion (20 of 20): Idle, Move.Slow,", 0),
            0u)
      << lines[0];
  EXPECT_NE(lines[0].find("Ironsights.Crouch.Move.Fast"), std::string::npos);
  EXPECT_NE(lines[1].find("cover (116 of 116): Stand: Aim, Stand: Idle Right,"), std::string::npos)
      << lines[1];
  EXPECT_NE(lines[2].find("turret (7 of 7): Turret: Aim Tilt,"), std::string::npos) << lines[2];
  EXPECT_EQ(BH_AnimTables_ReportWeapons(), 1) << "the sample's one weapon with animations";
  const BH_StanceAnimSet* peek =
      BH_StanceAnims_Get(rifle, kBHHumanStanceCoverPeekLeft, 0, kBHCoverVariantHigh);
  ASSERT_NE(peek, nullptr);
  // The expected name shows how the choice is made up: the weapon, then the high cover variant,
  // then the peek to the left.
  EXPECT_EQ(peek->GetPostureAnimation(), H("Sample.Rifle_HighCover~Cover.PeekLeft"));
  const Kovan_PropertySet* equipment = Kovan_PropertySet_Find(H("Equipment"), H(kKovanSampleEquipment));
  ASSERT_NE(equipment, nullptr);
  EXPECT_EQ(equipment->GetHash(H("helmet"), 0), H("Sample.Helmet"));
  const Kovan_PropertySet* outfits =
      Kovan_PropertySet_Find(H("Equipment Sets"), H(kKovanSampleEquipmentSets));
  ASSERT_NE(outfits, nullptr);
  // Outfits reach their items in two steps: the outfit's "Equipment01" names the equipment set,
  // whose "helmet" names the item checked above.
  EXPECT_EQ(outfits->GetHash(H("Equipment01"), 0), H(kKovanSampleEquipment));
  BH_AnimTables_EndLevel();
  // Ending the level empties both the weapon and the stance tables, so peek must not be used from
  // here on.
  EXPECT_EQ(BH_WeaponAnims_Count() + BH_StanceAnims_Count(), 0);
}

// Needs no fixture, as the files are built in memory. Two builds in one process must agree byte
// for byte, which catches content that depends on uninitialised memory or on state left by the
// first build.
TEST(BH_SampleContent, TheBuilderWritesTheFilesTheGameLoadsTheSameEveryTime) {
  const std::vector<Kovan_SampleFile> first = Kovan_SampleContent_Build();
  const std::vector<Kovan_SampleFile> second = Kovan_SampleContent_Build();
  ASSERT_EQ(first.size(), BH_SampleLoader_GetFiles().size());
  for (size_t i = 0; i < first.size(); ++i) {
    // Position matters as well as name, because the loader tests pick their summaries by index.
    EXPECT_EQ(first[i].m_sPath, BH_SampleLoader_GetFiles()[i].m_pcPath);
    EXPECT_FALSE(first[i].m_xBytes.empty());
    EXPECT_EQ(first[i].m_xBytes, second[i].m_xBytes) << first[i].m_sPath;
  }
}

// WriteSample is left out on purpose: the content root exists but is empty.
TEST_F(BH_SampleLoaderTest, NoContentIsOneClearLineAndLoadsNothing) {
  EXPECT_FALSE(BH_SampleLoader_IsContentPresent());
  EXPECT_EQ(BH_SampleLoader_FormatMissingContent(), "sample: no sample content under the content root \"" +
                                                        m_sRoot +
                                                        "\" (the build writes it there with kovan_sample)");
  std::string why;
  EXPECT_FALSE(BH_SampleLoader_LoadAndReport(BH_SampleLoader_GetFiles()[0], &why));
  EXPECT_EQ(why, "no such file or folder under the content root \"" + m_sRoot + "\"");
}

TEST_F(BH_SampleLoaderTest, AMissingFileIsAClearErrorNamingTheContentRoot) {
  WriteSample();
  // A result of 0 also proves that the level had been written under this name.
  ASSERT_EQ(std::remove((m_sRoot + "/Envs/Demo_SPS.pc").c_str()), 0);
  // Content counts as present even with the level gone, so the failure shows up as that file's own
  // error and not as missing content.
  EXPECT_TRUE(BH_SampleLoader_IsContentPresent());
  const std::vector<BH_SampleLoadSummary> summaries = LoadAll();
  ASSERT_EQ(summaries.size(), 3u);
  EXPECT_TRUE(summaries[0].m_bLoaded && summaries[1].m_bLoaded);
  EXPECT_EQ(BH_SampleLoader_Format(summaries[2]),
            "sample: cannot load \"Envs\\Demo_SPS.pc\": no such file or folder under the content root \"" +
                m_sRoot + "\"");
}

// Where the last top-level chunk of a plain container starts.
size_t LastChunkOffset(const std::vector<uint8_t>& file) {
  // Chunks begin after the container's eight-byte magic; a file without chunks returns this
  // offset.
  size_t offset = 8;
  // The bound keeps the whole eight-byte chunk header, four of type and four of size, inside the
  // file.
  for (size_t next = offset; next + 8 <= file.size();) {
    // The size is little-endian. The top byte is widened to unsigned first, since shifting it by
    // 24 as an int could overflow.
    const uint32_t size =
        file[next + 4] | file[next + 5] << 8 | file[next + 6] << 16 | uint32_t{file[next + 7]} << 24;
    // A size of zero marks the end; going on would also never advance.
    if (size == 0) break;
    // Taken before stepping on, so a cut chunk is still the answer. With chunks at 8 (size 24) and
    // 32 (size 40) in a file cut to 60 bytes, offset becomes 32, next becomes 72 and the loop
    // ends.
    offset = next;
    next += size;
  }
  return offset;
}

TEST_F(BH_SampleLoaderTest, BrokenFilesAreReportedInTheirLines) {
  WriteSample();
  const std::string levelPath = m_sRoot + "/Envs/Demo_SPS.pc";
  std::vector<uint8_t> level = ReadRealFile(levelPath);
  ASSERT_GT(level.size(), 12u);
  level.erase(level.end() - 12, level.end());  // the end marker and part of the last entity record
  WriteFile("Envs/Demo_SPS.pc", level);
  // These 15 characters are long enough to hold a magic, so it is the bytes that are wrong, not
  // the length.
  WriteText("Misc/Frontend.kvr", "not a container");
  WriteFile("Misc/Common.kvr", {});
  const std::vector<BH_SampleLoadSummary> summaries = LoadAll();
  ASSERT_EQ(summaries.size(), 3u);
  EXPECT_EQ(BH_SampleLoader_Format(summaries[0]),
            "sample: cannot load \"Misc\\Common.kvr\": the file is empty");
  EXPECT_EQ(BH_SampleLoader_Format(summaries[1]),
            "sample: cannot load \"Misc\\Frontend.kvr\": not a resource container");
  // The walk stopped at the cut entity chunk: what came before it is reported, and why.
  const std::string line = BH_SampleLoader_Format(summaries[2]);
  // A find result of 0 makes this a prefix check. The offset is worked out from the cut bytes, so
  // it follows the level's content, while 212 is the full 213 less the cut chunk.
  EXPECT_EQ(line.find("sample: stopped in \"Envs\\Demo_SPS.pc\": chunk \"ENTI\" at offset " +
                      std::to_string(LastChunkOffset(level)) +
                      ": the chunk runs past the end of the data; read before it: chunks 212,"),
            0u)
      << line;
  // The commas on both sides keep 79 from matching inside a longer number.
  EXPECT_NE(line.find(", entity records 79,"), std::string::npos) << line;  // all but the cut one
  EXPECT_NE(line.find(", chunk-log events 1"), std::string::npos) << line;
}

}  // namespace

namespace {

// With the game's chunk hook installed, the count stands in for it without hiding the
// game's chunks from it: the level's faction table and map room are read, and counted.
TEST_F(BH_SampleLoaderTest, TheCountPassesTheGamesChunksToTheGamesHook) {
  WriteSample();
  // Installed before loading, so the loader finds a hook already in place and has to pass chunks
  // on to it while counting.
  BH_GameChunks_Install();
  const std::vector<BH_SampleLoadSummary> summaries = LoadAll();
  BH_GameChunks_Remove();
  // Removing the hook leaves what it read in place, so the state can still be examined.
  const BH_GameChunkState& state = BH_GameChunks_State();
  EXPECT_EQ(state.m_aiAlliances[0], 0x0102);
  EXPECT_TRUE(state.m_abRoomUsed[0]);
  EXPECT_EQ(state.m_axRooms[0].m_sName, "Hall");
  // The same count as without the game's hook: a chunk the hook takes is neither missed nor
  // counted twice.
  EXPECT_EQ(summaries[2].m_iChunks, 213);
  EXPECT_EQ(Kovan_Resource_GetChunkHook(), nullptr);
  // The fixture's TearDown does not clear this state, so the test does it itself.
  BH_GameChunks_Reset();
}

}  // namespace
