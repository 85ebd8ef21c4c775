/*
 * Writes text, language, font and subtitle chunks, loads them and checks the answers of the lookup
 * functions. Hashed texts are found by table and key through the localisation, indexed and
 * language texts by number, and subtitles by a time that leads to a text key and from there to the
 * default table. Subtitle drawing goes to a recording callback instead of the screen, so subtitle
 * tests load their chunks first, then install the callback, then draw. Chunks that are for another
 * language or are broken leave the load successful and show up as missing texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/locale/Kovan_Language.h"
#include "engine/core/locale/Kovan_LanguageText.h"
#include "engine/core/locale/Kovan_TextTable.h"
#include "engine/files/text/Kovan_FontTable.h"
#include "engine/files/text/Kovan_Subtitles.h"
#include "tests/files/chunks/Kovan_ChunkTestSupport.h"
#include "tools/chunks/Kovan_TextChunkWriter.h"

namespace {

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

// Building a string from a null pointer is undefined, so a missing text becomes a visible word and
// the comparison fails with a readable message.
std::u16string Text(const char16_t* text) { return text != nullptr ? std::u16string(text) : u"(null)"; }

class Kovan_TextChunkTest : public Kovan_ChunkTest {
 protected:
  // Subtitles and fonts are let go before the base teardown ends the localisation and the resource
  // group they were loaded under.
  void TearDown() override {
    Kovan_Subtitles_Clear();
    Kovan_Font_UnloadAll();
    Kovan_ChunkTest::TearDown();
  }
};

TEST_F(Kovan_TextChunkTest, UnnamedHashedTableTakesItsStorageFromTheChunkSize) {
  Kovan_ChunkWriter chunks;
  Kovan_TextChunk_AddHashed(chunks, 0, 0, {{H("hello"), u"hello"}, {H("world"), u"world"}});
  // Each text is 5 characters and a terminator, 12 bytes in UTF-16, so two take 24. Version 0 does
  // not state a storage size, which leaves the chunk size as the source from which the reader
  // derives it.
  ASSERT_EQ(chunks.Size(), 60u);  // 2 texts of 6 units: 60 - 16 - 20 = 24 bytes of storage
  ASSERT_TRUE(Load(chunks));
  Kovan_HashedTextTable* table = Kovan_Localisation_FindTable(kKovanDefaultTextTableHash);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Storage().GetSize(), 24u);
  EXPECT_EQ(Text(Kovan_Localisation_GetText(kKovanDefaultTextTableHash, H("world"))), u"world");
  EXPECT_EQ(Kovan_Localisation_GetTextCount(kKovanDefaultTextTableHash), 2);
}

TEST_F(Kovan_TextChunkTest, NamedTablesAnswerByTableAndKeyAndMissingKeysGiveNull) {
  Kovan_ChunkWriter chunks;
  // The key Start comes twice. The first text wins, so Start has index 0, Quit has index 1 and
  // there is no index 2.
  Kovan_TextChunk_AddHashed(
      chunks, 2, H("Menu"),
      {{H("Start"), u"Start game"}, {H("Quit"), u"Quit"}, {H("Start"), u"Second start"}});
  Kovan_TextChunk_AddHashed(chunks, 1, H("Hud"), {{H("Ammo"), u"Ammo"}});
  ASSERT_TRUE(Load(chunks));
  const Kovan_LocalisedTextId quit{H("Menu"), H("Quit")};
  EXPECT_EQ(Text(Kovan_Localisation_GetText(quit)), u"Quit");
  EXPECT_EQ(Text(Kovan_Localisation_GetText(H("Menu"), H("Start"))), u"Start game");
  EXPECT_EQ(Text(Kovan_Localisation_GetTextByIndex(H("Menu"), 1)), u"Quit");
  EXPECT_EQ(Kovan_Localisation_GetTextByIndex(H("Menu"), 2), nullptr);  // the duplicate took no index
  EXPECT_TRUE(Kovan_Localisation_HasText(H("Hud"), H("Ammo")));
  EXPECT_EQ(Kovan_Localisation_GetText(H("Hud"), H("Quit")), nullptr);
  EXPECT_EQ(Kovan_Localisation_GetText(H("Radio"), H("Quit")), nullptr);
  EXPECT_EQ(Kovan_Localisation_GetText(H("Menu"), 0), nullptr);
  EXPECT_TRUE(LogEvents().empty());
}

TEST_F(Kovan_TextChunkTest, EarliestGroupAnswersUntilItIsReleased) {
  Kovan_ChunkWriter level;
  Kovan_TextChunk_AddHashed(level, 1, H("Menu"), {{H("Title"), u"Level title"}});
  ASSERT_TRUE(Load(level, "level.kvr"));
  // The load returns true even though the table is turned away: a repeated table is not a failure
  // of the file, and nothing is logged.
  ASSERT_TRUE(Load(level, "level.kvr"));  // the same table in the same group is refused
  EXPECT_EQ(LogEvents().size(), 0u);
  ASSERT_TRUE(Kovan_ResourceGroup_Begin(H("Frontend"), "Frontend", 2));
  Kovan_ChunkWriter frontend;
  Kovan_TextChunk_AddHashed(frontend, 1, H("Menu"), {{H("Title"), u"Front end title"}});
  ASSERT_TRUE(Load(frontend, "frontend.kvr"));
  EXPECT_EQ(Text(Kovan_Localisation_GetText(H("Menu"), H("Title"))), u"Level title");
  // Both groups now hold a table called Menu, yet the count is 1, and the group begun first gives
  // the answers.
  EXPECT_EQ(Kovan_Localisation_GetTableCount(), 1);
  ASSERT_TRUE(Kovan_ResourceGroup_Release(H("Level")));
  // Releasing the first group uncovers the table of the second, so the same key now gives another
  // text. Text pointers from the released group must not be used after this.
  EXPECT_EQ(Text(Kovan_Localisation_GetText(H("Menu"), H("Title"))), u"Front end title");
  ASSERT_TRUE(Kovan_ResourceGroup_Release(H("Frontend")));
  EXPECT_EQ(Kovan_Localisation_GetTableCount(), 0);
  EXPECT_EQ(Kovan_Localisation_GetText(H("Menu"), H("Title")), nullptr);
}

TEST_F(Kovan_TextChunkTest, TextLongerThanItsChunkIsNotRead) {
  Kovan_ByteWriter body;
  // The table has 64 bytes of storage, and its one text claims 1000000 units while three
  // characters follow. The reader must go by the bytes that are there and drop the text.
  body.U32(H("Menu")).U32(64).U32(H("Key")).U32(1000000).Utf16(u"abc");
  Kovan_ChunkWriter chunks;
  chunks.Add("HTXT", 1, {0, 1}, body.Bytes());
  // A sound table behind the broken one shows that the walk goes on to the next chunk.
  Kovan_TextChunk_AddHashed(chunks, 1, H("Other"), {{H("Key"), u"fine"}});
  ASSERT_TRUE(Load(chunks));
  EXPECT_EQ(Kovan_Localisation_GetText(H("Menu"), H("Key")), nullptr);
  EXPECT_EQ(Text(Kovan_Localisation_GetText(H("Other"), H("Key"))), u"fine");
}

// A header that claims more texts than its chunk holds: the texts are read up to the
// first that is broken, and only those count as taken.
TEST_F(Kovan_TextChunkTest, AHashedTableStopsAtItsFirstBrokenTextAndCountsWhatItRead) {
  Kovan_ChunkWriter chunks;
  Kovan_TextChunk_AddHashed(chunks, 2, H("Menu"),
                            {{H("A"), u"Alpha"}, {H("B"), u"Beta"}, {H("C"), u"Gamma"}});
  Kovan_Bytes file = chunks.FinishContainer();
  // 8 bytes of container header, then 4 words of 4 bytes, lead to the count. It is raised from 3
  // to 5 while the chunk keeps its three texts.
  Kovan_Container_WriteU32(file.data() + 8 + 16, 5);  // header word 4: the text count
  WriteFile("claims.kvr", file);
  // Only the difference is compared, so texts taken earlier do not matter.
  const int32_t takenBefore = Kovan_Localisation_CountTextsTaken();
  ASSERT_TRUE(Kovan_Resource_LoadFilePlain("claims.kvr"));
  EXPECT_EQ(Kovan_Localisation_CountTextsTaken() - takenBefore, 3);
  EXPECT_EQ(Text(Kovan_Localisation_GetText(H("Menu"), H("C"))), u"Gamma");
}

// A version 4 list names its language and is taken only if that is the current one. Version 3 is
// taken whatever the current language is.
struct LanguageGateCase {
  const char* m_pcName;
  int32_t m_iVersion;
  int32_t m_iChunkLanguage;
  int32_t m_iCurrent;
  bool m_bTaken;
};

const LanguageGateCase kLanguageGates[] = {
    {"CurrentLanguageIsTaken", 4, 2, 2, true},
    {"OtherLanguageIsSkipped", 4, 1, 2, false},
    {"OldVersionIsAlwaysTaken", 3, 1, 2, true},
};

class Kovan_LanguageGateTest : public Kovan_TextChunkTest,
                               public ::testing::WithParamInterface<LanguageGateCase> {};

TEST_P(Kovan_LanguageGateTest, LanguageListOfTheCurrentLanguageOnly) {
  const LanguageGateCase& gate = GetParam();
  // The fixture has already started the localisation with language 0; starting it again sets the
  // language of the case before the chunk is loaded.
  Kovan_Localisation_Init(gate.m_iCurrent);
  Kovan_ChunkWriter chunks;
  Kovan_TextChunk_AddLanguageList(chunks, gate.m_iVersion, gate.m_iChunkLanguage, {u"Yes", u"No"});
  ASSERT_TRUE(Load(chunks));
  EXPECT_EQ(Kovan_LanguageText_GetCount(), gate.m_bTaken ? 2 : 0);
  if (gate.m_bTaken) {
    EXPECT_EQ(Text(Kovan_LanguageText_GetText(1)), u"No");
    // Two texts have the numbers 0 and 1, so 2 is the first number outside. Reading it gives null
    // and writing it is refused.
    EXPECT_EQ(Kovan_LanguageText_GetText(2), nullptr);
    EXPECT_FALSE(Kovan_LanguageText_SetText(2, u"x"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Kovan_LanguageGateTest, ::testing::ValuesIn(kLanguageGates),
                         [](const auto& info) { return std::string(info.param.m_pcName); });

// From version 5 on the chunk's own language is compared with the current one. Version 4 counts as
// language 0, so it is taken under language 0 and skipped under language 3.
struct IndexedCase {
  const char* m_pcName;
  int32_t m_iVersion;
  int32_t m_iChunkLanguage;
  int32_t m_iCurrent;
  bool m_bTaken;
};

const IndexedCase kIndexedCases[] = {
    {"VersionFiveOfTheCurrentLanguage", 5, 3, 3, true},
    {"VersionFiveOfAnotherLanguage", 5, 0, 3, false},
    {"VersionFourCountsAsTheFirstLanguage", 4, 0, 0, true},
    {"VersionFourIsSkippedForAnotherLanguage", 4, 0, 3, false},
    {"VersionZero", 0, 0, 0, true},
};

class Kovan_IndexedTextTest : public Kovan_TextChunkTest,
                              public ::testing::WithParamInterface<IndexedCase> {};

TEST_P(Kovan_IndexedTextTest, IndexedTableIsFilledFromItsChunk) {
  const IndexedCase& c = GetParam();
  Kovan_Localisation_Init(c.m_iCurrent);
  Kovan_ChunkWriter chunks;
  Kovan_TextChunk_AddIndexed(chunks, c.m_iVersion, H("Objectives"), c.m_iChunkLanguage, "objectives",
                             {u"Find the key", u"Open the door"});
  ASSERT_TRUE(Load(chunks));
  if (!c.m_bTaken) {
    // A skipped chunk leaves no table behind, not even an empty one. The checks after this need
    // the table, so the case ends here.
    EXPECT_EQ(Kovan_TextTable_Find(H("Objectives")), nullptr);
    return;
  }
  EXPECT_EQ(Text(Kovan_TextTable_GetText(1, H("Objectives"))), u"Open the door");
  EXPECT_EQ(Kovan_TextTable_GetText(2, H("Objectives")), nullptr);
  // The storage is exactly what the texts need: size - 4n - 4w - language word - 24.
  EXPECT_EQ(Kovan_TextTable_Find(H("Objectives"))->Texts().Storage().GetSize(), 2u * (13 + 14));
}

INSTANTIATE_TEST_SUITE_P(Cases, Kovan_IndexedTextTest, ::testing::ValuesIn(kIndexedCases),
                         [](const auto& info) { return std::string(info.param.m_pcName); });

TEST_F(Kovan_TextChunkTest, LanguagesHaveCodesNamesAndAConsoleVariable) {
  ASSERT_EQ(kKovanLanguageCount, 13);
  EXPECT_STREQ(Kovan_Language_GetCode(kKovanLanguageGerman), "ge");
  EXPECT_STREQ(Kovan_Language_GetName(kKovanLanguageNorwegian), "norwegian");
  EXPECT_STREQ(Kovan_Language_GetNameTable()[6], "american");
  // The valid languages are 0 to 12, so 13 is the first without a code.
  EXPECT_EQ(Kovan_Language_GetCode(13), nullptr);
  Kovan_Localisation_Init(kKovanLanguageSpanish);
  EXPECT_STREQ(Kovan_Language_GetCurrentCode(), "sp");
  EXPECT_STREQ(Kovan_Language_GetCurrentName(), "spanish");
  ASSERT_TRUE(Kovan_Console_SetVarInt("Kovan.CurrentLanguage", 7));
  EXPECT_EQ(Kovan_Language_GetCurrent(), kKovanLanguageJapanese);
  // A value outside the range is refused and the language set before stays: it is still Japanese,
  // not a default.
  EXPECT_FALSE(Kovan_Console_SetVarInt("Kovan.CurrentLanguage", 13));
  EXPECT_EQ(Kovan_Language_GetCurrent(), kKovanLanguageJapanese);
}

// The subtitle drawing calls, recorded.
struct DrawnSubtitle {
  std::u16string m_sText;
  uint32_t m_uColour;
  uint32_t m_uFlags;
};
std::vector<DrawnSubtitle> g_axDrawn;
// Keeps its value between tests, so each test that draws sets it first.
bool g_bSubtitlesOn = true;

// Call it after the load and before drawing; it also empties the list, so the number of entries is
// the number of draws since then.
void InstallRecordingDraw() {
  g_axDrawn.clear();
  Kovan_SubtitleDrawFunctions draw = {};
  draw.AreSubtitlesOn = [] { return g_bSubtitlesOn; };
  draw.DrawText = [](const char16_t* text, const float*, float, float, float, float, uint32_t colour,
                     uint32_t flags) {
    g_axDrawn.push_back({text, colour, flags});
  };
  Kovan_Subtitles_SetDrawFunctions(draw);
}

struct FadeCase {
  float m_fTime;
  float m_fAlpha;
  bool m_bShown;
};

class Kovan_SubtitleFadeTest : public Kovan_TextChunkTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(Kovan_SubtitleFadeTest, SubtitleFadesInAndOutOverAQuarterSecond) {
  Kovan_ChunkWriter chunks;
  Kovan_TextChunk_AddHashed(chunks, 0, 0, {{H("line1"), u"Get down!"}});
  Kovan_TextChunk_AddSubtitles(chunks, {{1.0f, 3.0f, H("line1")}, {3.5f, 4.0f, 0}});
  ASSERT_TRUE(Load(chunks));
  ASSERT_EQ(Kovan_Subtitles_GetCount(), 2u);
  InstallRecordingDraw();
  g_bSubtitlesOn = true;
  EXPECT_EQ(Kovan_Subtitles_DrawAt(GetParam().m_fTime), GetParam().m_bShown);
  ASSERT_EQ(g_axDrawn.size(), GetParam().m_bShown ? 1u : 0u);
  // Without a draw the list is empty and has no entry 0 to look at.
  if (!GetParam().m_bShown) return;
  EXPECT_EQ(g_axDrawn[0].m_sText, u"Get down!");
  // Alpha is the top byte of the colour: 0.4 gives 255 * 0.4 = 102.
  EXPECT_EQ(g_axDrawn[0].m_uColour >> 24, static_cast<uint32_t>(std::lround(255 * GetParam().m_fAlpha)));
  EXPECT_EQ(g_axDrawn[0].m_uFlags, 0x2185u);
}

// The clock of a movie: times before, inside, at the end of and after the spans.
INSTANTIATE_TEST_SUITE_P(Times, Kovan_SubtitleFadeTest,
                         ::testing::Values(FadeCase{0.5f, 0.0f, false}, FadeCase{1.1f, 0.4f, true},
                                           FadeCase{2.0f, 1.0f, true}, FadeCase{2.9f, 0.4f, true},
                                           FadeCase{3.0f, 0.0f, false}, FadeCase{3.7f, 0.0f, false}));

TEST_F(Kovan_TextChunkTest, SwitchedOffSubtitlesStillShowTextsMarkedAlwaysShown) {
  Kovan_ChunkWriter chunks;
  // The leading brace marks a text that is shown even with subtitles switched off. It is a mark
  // and not part of the text, so what gets drawn is "forced" without it.
  Kovan_TextChunk_AddHashed(chunks, 0, 0, {{H("a"), u"normal"}, {H("b"), u"}forced"}});
  Kovan_TextChunk_AddSubtitles(chunks, {{0.0f, 1.0f, H("a")}, {1.0f, 2.0f, H("b")}});
  ASSERT_TRUE(Load(chunks));
  InstallRecordingDraw();
  g_bSubtitlesOn = false;
  EXPECT_TRUE(Kovan_Subtitles_DrawAt(0.5f));  // active, though switched off
  EXPECT_TRUE(Kovan_Subtitles_DrawAt(1.5f));
  // Two calls, one draw: the result of DrawAt says that a subtitle is active, not that it was
  // drawn.
  ASSERT_EQ(g_axDrawn.size(), 1u);
  EXPECT_EQ(g_axDrawn[0].m_sText, u"forced");
  Kovan_Subtitles_Clear();
  float alpha = -1.0f;
  // 1.5 lay inside a span before the clearing, so null shows that the spans are gone and not that
  // the time was wrong.
  EXPECT_EQ(Kovan_Subtitles_Find(1.5f, &alpha), nullptr);
}

// One page for the characters A to B with a glyph for each; the widths 10 and 11 differ so that a
// test can tell which glyph it has read.
Kovan_FontDesc Font(const std::string& name) {
  Kovan_FontDesc font;
  font.m_sFileName = name + ".fnt";
  font.m_fHeight = 24.0f;
  Kovan_FontPageDesc page;
  page.m_sTextureName = name + ".dds";
  page.m_uFirstCharacter = 'A';
  page.m_uLastCharacter = 'B';
  page.m_axGlyphs = {{0.0f, 0.0f, 10.0f, 'A', 0xFFFF}, {0.5f, 0.0f, 11.0f, 'B', 0}};
  font.m_axPages = {page};
  return font;
}

TEST_F(Kovan_TextChunkTest, FontsFillEightSlotsAndKerningBelongsToTheLastOne) {
  Kovan_ChunkWriter chunks;
  for (int32_t i = 0; i < 9; ++i) {
    Kovan_TextChunk_AddFont(chunks, Font("font" + std::to_string(i)));
    // A kerning chunk names no font and belongs to the one loaded last, so its place in the file
    // matters. Here it follows the eighth font, which has index 7.
    if (i == 7) Kovan_TextChunk_AddKerning(chunks, {1, 'A', 2});
  }
  ASSERT_TRUE(Load(chunks));
  // The ninth font finds no free slot and is turned away; the eighth stays current and the load
  // still succeeds.
  EXPECT_EQ(Kovan_Font_GetCurrentIndex(), 7);
  const Kovan_Font* eighth = Kovan_Font_Get(7);
  ASSERT_NE(eighth, nullptr);
  // The file name was font7.fnt: the extension is dropped and the fonts folder is put in front.
  EXPECT_STREQ(eighth->m_acName, "\\fonts\\font7");
  EXPECT_FLOAT_EQ(eighth->m_fHeight, 24.0f);
  ASSERT_EQ(eighth->m_uPageCount, 1u);
  EXPECT_EQ(eighth->m_pxPages[0].m_uGlyphCount, 2u);
  EXPECT_EQ(eighth->m_pxPages[0].m_pxGlyphs[1].m_uCharacter, 'B');
  EXPECT_FLOAT_EQ(eighth->m_pxPages[0].m_pxGlyphs[1].m_fWidth, 11.0f);
  EXPECT_EQ(eighth->m_pxPages[0].m_iTextureSlot, -1);
  ASSERT_EQ(eighth->m_uKerningCount, 3u);
  EXPECT_EQ(eighth->m_puKerning[1], 'A');
  EXPECT_EQ(Kovan_Font_Get(6)->m_puKerning, nullptr);
}

TEST_F(Kovan_TextChunkTest, FontWithMorePagesThanItsChunkHoldsIsRefused) {
  Kovan_ByteWriter body;
  // Claims 100000 pages and ends right after the count. The font is refused, so no slot is taken
  // and the current index stays at -1.
  body.FixedText("big.fnt", 100).F32(10.0f).U32(100000);
  Kovan_ChunkWriter chunks;
  chunks.Add("FONT", 3, {0}, body.Bytes());
  chunks.Add("FNTK", 0, {0}, Kovan_Test_Words({2, 0}));  // no font: no owner for the table
  ASSERT_TRUE(Load(chunks));
  EXPECT_EQ(Kovan_Font_GetCurrentIndex(), -1);
  EXPECT_TRUE(LogEvents().empty());
}

}  // namespace
