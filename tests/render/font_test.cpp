// Fonts from the builder: the table (selection, scales, lookups, unload), measuring
// (kerning, widths, dense and sparse pages, replacement), line breaks (hyphenated Latin
// wrap, the Japanese rules), the layout of a draw (justification, alignment, the size
// prefix) and the glyph quads as pixels against images composed from the glyph bitmaps.

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_DebugFont.h"
#include "engine/render/Kovan_DebugText.h"
#include "tests/render/font_fixture.h"

namespace {

// Checks the font library against text whose answers can be worked out by hand. A FontTest case
// starts with the layout design built, kept in m_xBuild and loaded as font 0 on a 64 by 32 device.
// Layout cases send a request through LayOut, which collects the glyph places, and pick characters
// out with Find. Pixel cases print, flush the batches and compare the device with an Expected
// image composed from the same build. The expected numbers rest on that design's sizes: 10 for a
// letter, 5 for a blank or hyphen, 14 for a line.
constexpr uint32_t kWidth = 64, kHeight = 32;

struct Placed {
  char16_t character;
  float x, y;
};

// The cast is unchecked, so the context has to be the vector of Placed that LayOut hands over.
bool Record(const Kovan_FontLayout&, const Kovan_FontGlyphPlace& place, void* context) {
  static_cast<std::vector<Placed>*>(context)->push_back({place.character, place.x, place.y});
  return true;
}

// When Prepare refuses the request the vector stays empty, and Find then gives null whatever the
// character.
std::vector<Placed> LayOut(const Kovan_Font_TextDraw& request) {
  std::vector<Placed> placed;
  Kovan_FontLayout layout;
  if (Kovan_FontDraw_Prepare(request, &layout)) Kovan_FontDraw_Lines(layout, Record, &placed, -1);
  return placed;
}

// Gives the first match only, so texts checked by letter use each checked letter once. The pointer
// leads into `placed` and is dead once that vector is assigned again.
const Placed* Find(const std::vector<Placed>& placed, char16_t character) {
  for (const Placed& p : placed)
    if (p.character == character) return &p;
  return nullptr;
}

// Counts what is waiting in the batches, at four vertices to a quad, so it has to be called before
// a flush.
uint32_t QuadsInBatches() {
  uint32_t count = 0;
  Kovan_PC_QuadBatch* batches = Kovan_PC_GetQuadBatches(&count);
  uint32_t quads = 0;
  for (uint32_t b = 0; b < count; ++b) quads += batches[b].m_uVertexCount / 4;
  return quads;
}

// The design's glyph pixel in the page image, by the glyph's place on its page.
bool GlyphBit(const Kovan_FontBuild& build, char16_t character, uint32_t x, uint32_t y) {
  // Only page 0 is searched. A character that is not on it gives false for each pixel, which
  // leaves the background in an Expected image.
  const Kovan_FontPageDesc& page = build.m_xFont.m_axPages[0];
  for (const Kovan_FontGlyphDesc& glyph : page.m_axGlyphs) {
    if (glyph.m_uCharacter != character) continue;
    // The glyph's u and v are fractions of the page texture; times its size they give the texel of
    // the glyph's top left corner.
    const uint32_t left = static_cast<uint32_t>(glyph.m_fU * static_cast<float>(page.m_uTextureWidth));
    const uint32_t top = static_cast<uint32_t>(glyph.m_fV * static_cast<float>(page.m_uTextureHeight));
    return (build.m_axPageImages[0].At(left + x, top + y) >> 24) != 0;
  }
  return false;
}

// The pixels a draw should give: the background, with the glyph bitmaps at their places
// (cut at the clip's right edge) in `colour`.
struct Expected {
  // Has to stay declared before `pixels`, whose default initialiser reads it: Expected{0xFF000000}
  // sets this member first and then fills the image with it.
  uint32_t background;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kWidth * kHeight, background);
  void Glyph(const Kovan_FontBuild& build, char16_t c, int32_t left, int32_t top, uint32_t colour,
             int32_t clipRight = kWidth) {
    // Covers a cell of 10 by 14 pixels and writes only where the glyph has a set bit. Clear bits
    // keep what is there, so the cells of a kerned pair may overlap: with A at 3 and V at 10, V's
    // cell does not wipe A's columns 10 to 12.
    for (int32_t y = 0; y < 14; ++y)
      for (int32_t x = 0; x < 10; ++x)
        if (left + x < clipRight && left + x >= 0 && top + y < static_cast<int32_t>(kHeight) &&
            GlyphBit(build, c, static_cast<uint32_t>(x), static_cast<uint32_t>(y)))
          pixels[static_cast<size_t>(top + y) * kWidth + static_cast<size_t>(left + x)] = colour;
  }
};

class FontTest : public FontFixture {
 protected:
  void SetUp() override {
    FontFixture::SetUp();
    CreateDevice(kWidth, kHeight);
    // The build is kept for the whole test because GlyphBit reads the expected bitmaps from its
    // page images.
    m_xBuild = Kovan_FontBuilder_Build(LayoutDesign());
    // Load gives the slot the font went into; the tests count on slot 0.
    ASSERT_EQ(Load(m_xBuild), 0);
  }
  Kovan_FontBuild m_xBuild;
  // Compares the three colour bytes one at a time and leaves alpha out. The ASSERT ends only this
  // function, at the first pixel that differs, so a bad draw reports one pixel and not thousands.
  static void ExpectPixels(const Expected& expected, int tolerance = 0) {
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        const uint32_t want = expected.pixels[y * kWidth + x] & 0xFFFFFF;
        const uint32_t got = PixelAt(x, y);
        for (int shift = 0; shift < 24; shift += 8) {
          const int difference = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
          ASSERT_LE(std::abs(difference), tolerance) << "pixel " << x << "," << y << " got " << std::hex << got
                                                     << " want " << want;
        }
      }
    }
  }
};

TEST_F(FontTest, TableSelectsScalesFindsAndUnloads) {
  EXPECT_TRUE(Kovan_Font_IsTextAvailable());
  // The lookup by name and the one by hash both ignore case.
  EXPECT_EQ(Kovan_FontTable_FindByName("\\FONTS\\layout"), 0);
  EXPECT_EQ(Kovan_Font_FindByHash(Kovan_Hash_NameNoCase("\\fonts\\Layout")), 0);
  EXPECT_FALSE(Kovan_Font_Exists("\\fonts\\Other"));
  Kovan_Font* second = new Kovan_Font;
  ASSERT_TRUE(Kovan_Font_Register(second));
  // Registering a font also makes it the current one.
  EXPECT_EQ(Kovan_Font_GetCurrentIndex(), 1);
  // Select hands back the number it was asked for, not the slot it settled on: -1 comes back as -1
  // while the current font becomes 0.
  EXPECT_EQ(Kovan_Font_Select(-1), -1);
  EXPECT_EQ(Kovan_Font_GetCurrentIndex(), 0);
  EXPECT_EQ(Kovan_Font_Select(5), 5);  // empty: font 0
  EXPECT_EQ(Kovan_Font_GetCurrentIndex(), 0);
  Kovan_Font_SetScale(1, 2.0f);
  // A scale for a slot outside the table is dropped, and reading it gives the neutral 1. Slot 6,
  // which nobody has set, reads as 1 too.
  Kovan_Font_SetScale(-1, 3.0f);
  EXPECT_FLOAT_EQ(Kovan_Font_GetScale(1), 2.0f);
  EXPECT_FLOAT_EQ(Kovan_Font_GetScale(-1), 1.0f);
  EXPECT_FLOAT_EQ(Kovan_Font_GetScale(6), 1.0f);
  // Slots 0 and 1 are taken, so this fills the rest of the table and the next font has to be
  // refused.
  for (int32_t slot = 2; slot < kKovanFontSlots; ++slot) ASSERT_TRUE(Kovan_Font_Register(new Kovan_Font));
  Kovan_Font ninth;
  EXPECT_FALSE(Kovan_Font_Register(&ninth));
  // The texture slot is read while the font is still there; after the unload Get(0) gives null and
  // the page could not be reached.
  const int32_t page = Kovan_Font_Get(0)->m_pxPages[0].m_iTextureSlot;
  ASSERT_NE(Kovan_PC_GetLoadedTexture(page), nullptr);
  Kovan_Font_Unload(0);
  EXPECT_EQ(Kovan_Font_Get(0), nullptr);
  EXPECT_EQ(Kovan_PC_GetLoadedTexture(page), nullptr);
  Kovan_Font_Unload(0);  // an empty slot stays as it is
  Kovan_Font_UnloadAll();
  EXPECT_FALSE(Kovan_Font_IsTextAvailable());
  EXPECT_FALSE(Kovan_Font_PrintA(0, 0, 0xFFFFFFFF, 0, "A"));
}

TEST_F(FontTest, KerningWidthsAndTheWidestLine) {
  // A pair is looked up in order: A before V moves 3 closer, V before A has no entry. The scale
  // multiplies the kerning as well as the widths.
  EXPECT_FLOAT_EQ(Kovan_Font_GetKerning(u'A', u'V', 1.0f), -3.0f);
  EXPECT_FLOAT_EQ(Kovan_Font_GetKerning(u'A', u'B', 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(Kovan_Font_GetKerning(u'V', u'A', 2.0f), 0.0f);
  // The widest line counts: "AV" is 10 - 3 + 10 = 17, "ABC" is 30. At scale 2 "AV" gives 34.
  EXPECT_FLOAT_EQ(Kovan_Font_GetTextWidthW(u"AV\nABC", 1.0f, -1), 30.0f);
  EXPECT_FLOAT_EQ(Kovan_Font_GetTextWidthW(u"AV", 2.0f, -1), 34.0f);
  // The last argument limits the characters measured, and -1 takes the whole text. Two characters
  // of "AVAV" give 17.
  EXPECT_FLOAT_EQ(Kovan_Font_GetTextWidthA("AVAV", 1.0f, 2), 17.0f);
  EXPECT_FLOAT_EQ(Kovan_Font_GetTextWidthW(nullptr, 1.0f, -1), 0.0f);
  EXPECT_FLOAT_EQ(Kovan_Font_MeasureTextWidth(u"AB CD\nA", 0, 0.0f, 1.0f), 45.0f);
  EXPECT_FLOAT_EQ(Kovan_Font_GetLineHeight(), 14.0f);
}

TEST_F(FontTest, KerningIndexOrPairCountPastTheTableMeansNoKerning) {
  Kovan_Font* font = Kovan_Font_Get(0);
  // The const is cast away so that the loaded glyph itself can be damaged, as a broken font would
  // arrive.
  Kovan_Font_Glyph* a = const_cast<Kovan_Font_Glyph*>(Kovan_Font_FindGlyph(font, u'A', 0, nullptr));
  ASSERT_NE(a, nullptr);
  const uint16_t index = a->m_uKerningIndex;
  // An index equal to the count is the first one past the table's end.
  a->m_uKerningIndex = static_cast<uint16_t>(font->m_uKerningCount);
  EXPECT_FLOAT_EQ(Kovan_Font_GetKerning(u'A', u'V', 1.0f), 0.0f);
  // The good index goes back first, so that the next check fails on the pair count alone.
  a->m_uKerningIndex = index;
  // The entry at a glyph's kerning index is its number of pairs, and the pairs follow it. One pair
  // too many would reach past the end of the table, so the lookup gives no kerning even for the
  // pair that is there.
  font->m_puKerning[index] = 2;  // two pairs where the table holds one
  EXPECT_FLOAT_EQ(Kovan_Font_GetKerning(u'A', u'V', 1.0f), 0.0f);
}

TEST_F(FontTest, DenseAndSparsePagesAndTheReplacementCharacter) {
  Kovan_FontDesign design;
  design.m_sName = "Pages";
  Kovan_FontDesignPage sparse;
  // The gaps between the letters make this page sparse, while the ranges on either side of it hold
  // each character from first to last.
  sparse.m_axGlyphs = {{u'a', 5}, {u'c', 6}, {u'k', 7}, {u'q', 8}, {u'z', 9}};
  design.m_axPages = {Kovan_FontBuilder_Range(u'0', u'9', 4), sparse, Kovan_FontBuilder_Range(u'?', u'?', 3)};
  ASSERT_EQ(Load(Kovan_FontBuilder_Build(design), "pages.kvr"), 1);
  const Kovan_Font* font = Kovan_Font_Get(1);
  const Kovan_Font_Page* page = nullptr;
  // Takes both ends of the digit range and of the sparse page as well as characters between them,
  // where an off-by-one in the search would show.
  for (const char16_t c : {u'0', u'7', u'9', u'a', u'c', u'k', u'q', u'z'}) {
    const Kovan_Font_Glyph* glyph = Kovan_Font_FindGlyph(font, c, 0, &page);
    ASSERT_NE(glyph, nullptr) << static_cast<int>(c);
    EXPECT_EQ(glyph->m_uCharacter, c);
  }
  EXPECT_EQ(Kovan_Font_FindGlyph(font, u'b', 0, nullptr), nullptr);  // inside the sparse range, absent
  // The upper-case flag does not make the lookup fall back on the 'q' that the font does have.
  EXPECT_EQ(Kovan_Font_FindGlyph(font, u'Q', kKovanFontUpperCase, nullptr), nullptr);
  EXPECT_EQ(Kovan_Font_FindGlyph(font, u'q', 0, &page)->m_uCharacter, u'q');
  EXPECT_EQ(page, &font->m_pxPages[1]);
  Kovan_FontTextHooks hooks;
  // With no hook set, an absent character gave null above; from here it gives the glyph of '?'. A
  // carriage return still gets none.
  hooks.replacementCharacter = [](uint32_t) { return u'?'; };
  Kovan_Font_SetTextHooks(hooks);
  EXPECT_EQ(Kovan_Font_FindGlyph(font, u'b', 0, nullptr)->m_uCharacter, u'?');
  EXPECT_EQ(Kovan_Font_FindGlyph(font, u'\r', 0, nullptr), nullptr);
}

// One text broken once. `line` leaves out an added hyphen, but `lineWidth` includes it: "ABC" with
// a hyphen is 30 + 5 = 35. Blanks dropped at the break count in neither.
struct BreakCase {
  const char* name;
  int32_t language;
  const char16_t* text;
  float width;
  const char16_t* line;  // the characters drawn
  const char16_t* next;  // where the next line starts
  float lineWidth;
  bool hyphen;
};

// Built on FontFixture and not on FontTest, so that slot 0 is still free for the design with the
// extra Japanese page.
class LineBreakTest : public FontFixture, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(LineBreakTest, BreaksWhereTheRulesSay) {
  const BreakCase& c = GetParam();
  CreateDevice(kWidth, kHeight);
  Kovan_FontDesign design = LayoutDesign();
  Kovan_FontDesignPage japanese;
  japanese.m_axGlyphs = {{0x3002, 10}, {0x300C, 10}, {0x3042, 10}, {0x3044, 10}, {0xFF10, 10}, {0xFF11, 10}};
  design.m_axPages.push_back(japanese);
  ASSERT_EQ(Load(Kovan_FontBuilder_Build(design)), 0);
  // The break rules depend on the current language, so it has to be set before the line is broken.
  ASSERT_TRUE(Kovan_Language_SetCurrent(c.language));
  const Kovan_FontLine line = Kovan_Font_BreakLine(c.text, c.width, 1.0f);
  EXPECT_EQ(Chars(c.text, line.end), std::u16string(c.line)) << c.name;
  EXPECT_EQ(std::u16string(line.next), std::u16string(c.next)) << c.name;
  EXPECT_FLOAT_EQ(line.width, c.lineWidth) << c.name;
  EXPECT_EQ(line.hyphen, c.hyphen) << c.name;
  // A line has to use up at least one character, even when nothing fits, or a loop over the lines
  // would never end.
  EXPECT_GT(line.next, c.text) << c.name;
}

// A line may fill the width exactly: "AB CD" is 45 wide and fits in 45. In "ABCDEFGH" at 40 four
// letters would fit, but not with the hyphen (45), so the line stops after three. At 25 two
// Japanese glyphs fit, yet the break moves back by one when U+3002 would start the next line or
// U+300C would end this one.
INSTANTIATE_TEST_SUITE_P(
    Rules, LineBreakTest,
    ::testing::Values(
        BreakCase{"long word gets a hyphen", 0, u"ABCDEFGH", 40, u"ABC", u"DEFGH", 35, true},
        BreakCase{"blank at the break is dropped", 0, u"AB CD EF", 45, u"AB CD", u"EF", 45, false},
        BreakCase{"earlier blank wins over a hyphen", 0, u"AB CDEFG", 45, u"AB", u"CDEFG", 20, false},
        BreakCase{"after a hyphen", 0, u"AB-CDEF", 40, u"AB-", u"CDEF", 25, false},
        BreakCase{"newline ends the line, blanks after it skipped", 0, u"AB\n  CD", 100, u"AB", u"CD", 20, false},
        BreakCase{"rest of the text", 0, u"AB CD", 100, u"AB CD", u"", 45, false},
        BreakCase{"a glyph wider than the line stands alone", 0, u"AB", 4, u"A", u"B", 10, false},
        BreakCase{"no line starts with U+3002", 7, u"\u3042\u3044\u3002", 25, u"\u3042", u"\u3044\u3002", 10, false},
        BreakCase{"no line ends with U+300C", 7, u"\u3042\u300C\u3044", 25, u"\u3042", u"\u300C\u3044", 10, false},
        BreakCase{"alphanumeric pairs never break: cut after one", 7, u"AB12", 25, u"A", u"B12", 10, false},
        BreakCase{"full-width digits stay together", 7, u"\uFF10\uFF11\u3042", 25, u"\uFF10\uFF11", u"\u3042", 20,
                  false}),
    [](const ::testing::TestParamInfo<BreakCase>& info) {
      // GoogleTest takes only letters, digits and underscores in a parameter name, so the rest is
      // replaced: "U+3002" becomes "U_3002". Two cases must not end up with the same name.
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST_F(FontTest, JustificationSpreadsTheSpareWidthButNotOnLastOrNewlineLines) {
  const Kovan_FontRect clip{0, 0, 80, 100};
  const uint32_t flags = kKovanFontWrap | kKovanFontJustify | kKovanFontInRect;
  // "AB CD EF" is 70 wide in a clip of 80, and " GH" does not fit. The spare 10 goes to the two
  // blanks, so C stands at 20 + 5 + 5 = 30.
  std::vector<Placed> placed = LayOut({u"AB CD EF GH", &clip, 0, 0, 1, 1, 0xFFFFFFFF, flags});
  ASSERT_NE(Find(placed, u'C'), nullptr);
  EXPECT_FLOAT_EQ(Find(placed, u'C')->x, 30.0f);  // spare 10: round(10 / 2) at the first blank
  EXPECT_FLOAT_EQ(Find(placed, u'E')->x, 60.0f);  // and the rest at the second
  EXPECT_FLOAT_EQ(Find(placed, u'G')->x, 0.0f);
  EXPECT_FLOAT_EQ(Find(placed, u'G')->y, 14.0f);
  EXPECT_FLOAT_EQ(Find(placed, u'H')->x, 10.0f);  // the last line is not spread
  // The same clip leaves 35 spare on "AB CD", but a line ended by a newline keeps its plain
  // blanks: 20 + 5 = 25.
  placed = LayOut({u"AB CD\nEF GH", &clip, 0, 0, 1, 1, 0xFFFFFFFF, flags});
  EXPECT_FLOAT_EQ(Find(placed, u'C')->x, 25.0f);  // ended by '\n'
}

TEST_F(FontTest, AlignmentHyphenAndTheSizePrefix) {
  const Kovan_FontRect clip{0, 0, 100, 50};
  std::vector<Placed> placed = LayOut({u"AB", &clip, 0, 0, 1, 1, 0, kKovanFontBottom | kKovanFontInRect});
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_FLOAT_EQ(placed[0].y + 14.0f, 50.0f);  // the last line's bottom on the clip bottom
  // Centred in the clip: (100 - 20) / 2 = 40.
  placed = LayOut({u"AB", &clip, 0, 0, 1, 1, 0, kKovanFontCentre | kKovanFontInRect});
  EXPECT_FLOAT_EQ(placed[0].x, 40.0f);
  // Without a clip, x is the right edge of the text: 50 - 20 = 30.
  placed = LayOut({u"AB", nullptr, 50, 0, 1, 1, 0, kKovanFontRight});
  EXPECT_FLOAT_EQ(placed[0].x, 30.0f);
  placed = LayOut({u"ABCDEFGH", &clip, 0, 0, 1, 1, 0, kKovanFontWrap | kKovanFontInRect});
  EXPECT_EQ(Find(placed, u'-'), nullptr);  // it fits
  const Kovan_FontRect narrow{0, 0, 40, 50};
  placed = LayOut({u"ABCDEFGH", &narrow, 0, 0, 1, 1, 0, kKovanFontWrap | kKovanFontInRect});
  // The text has no hyphen of its own, so one found here was put in by the wrap, after "ABC" at
  // 30.
  ASSERT_NE(Find(placed, u'-'), nullptr);
  EXPECT_FLOAT_EQ(Find(placed, u'-')->x, 30.0f);
  EXPECT_FLOAT_EQ(Find(placed, u'D')->y, 14.0f);
  placed = LayOut({u"\uE0002\uE000AB", nullptr, 0, 0, 1, 1, 0, 0});
  ASSERT_EQ(placed.size(), 3u);  // the prefix's '2' is a character like any other
  EXPECT_FLOAT_EQ(placed[1].x, 20.0f);
  EXPECT_FLOAT_EQ(placed[2].x, 40.0f);
  EXPECT_FLOAT_EQ(Kovan_Font_MeasureHeightInRect(u"\uE0002\uE000AB", &clip, 1, 1, 0), 28.0f);
  // Two lines give one line step of 20 and one height of 14. An empty text has no line and so no
  // height.
  EXPECT_FLOAT_EQ(Kovan_Font_MeasureTextHeight(u"A\nB", 0, 14, 100, 1, 20), 34.0f);
  EXPECT_FLOAT_EQ(Kovan_Font_MeasureTextHeight(u"", kKovanFontWrap, 14, 100, 1, 20), 0.0f);
}

TEST_F(FontTest, MeasureOnlyAndEmptyClipDrawNothing) {
  // No flush in this test, so the quads stay in the batches where they can be counted.
  Kovan_PC_BeginFrame();
  const Kovan_FontRect empty{10, 10, 10, 30};
  EXPECT_FALSE(Kovan_Font_DrawText({u"AB", nullptr, 0, 0, 1, 1, 0xFFFFFFFF, kKovanFontMeasureOnly}));
  EXPECT_FALSE(Kovan_Font_DrawText({u"AB", &empty, 0, 0, 1, 1, 0xFFFFFFFF, 0}));
  EXPECT_FALSE(Kovan_Font_DrawText({nullptr, nullptr, 0, 0, 1, 1, 0xFFFFFFFF, 0}));
  EXPECT_EQ(QuadsInBatches(), 0u);
  // The same text drawn plainly gives one quad for each letter, which shows that the zero above
  // comes from the refused requests.
  EXPECT_TRUE(Kovan_Font_DrawText({u"AB", nullptr, 0, 0, 1, 1, 0xFFFFFFFF, 0}));
  EXPECT_EQ(QuadsInBatches(), 2u);
}

TEST_F(FontTest, GlyphsComeOutAsTheirBitmapsTimesTheColourAtTheirPlaces) {
  BeginFrame(0xFF000000);
  ASSERT_TRUE(Kovan_Font_PrintA(3, 5, 0xFFFFFF00, 0, "AV B"));
  // Printing only fills the batches; the quads have to be flushed before the pixels are read.
  Kovan_PC_FlushBatches();
  Expected expected{0xFF000000};
  expected.Glyph(m_xBuild, u'A', 3, 5, 0xFFFFFF00);
  expected.Glyph(m_xBuild, u'V', 10, 5, 0xFFFFFF00);  // kerned 3 to the left
  // V ends at 20 and the blank takes 5, so B starts at 25.
  expected.Glyph(m_xBuild, u'B', 25, 5, 0xFFFFFF00);
  ExpectPixels(expected);
}

TEST_F(FontTest, GlyphsAreCutAtTheClipRectangle) {
  BeginFrame(0xFF000000);
  // The right edge at 8 leaves columns 3 to 7 of A. B would start at 13, wholly outside, so it is
  // not in the expected image.
  const Kovan_FontRect clip{0, 0, 8, 32};
  ASSERT_TRUE(Kovan_Font_DrawText({u"AB", &clip, 3, 5, 1, 1, 0xFFFFFFFF, 0}));
  Kovan_PC_FlushBatches();
  Expected expected{0xFF000000};
  expected.Glyph(m_xBuild, u'A', 3, 5, 0xFFFFFFFF, 8);
  ExpectPixels(expected);
}

// `shadowAlpha` is the alpha byte expected for a text whose own alpha is 0x80, or 128.
struct ShadowCase {
  uint32_t flags;
  uint32_t shadowAlpha;
};

class FontShadowTest : public FontTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(FontShadowTest, TheShadowGoesFirstInBlackWithItsShareOfTheAlpha) {
  const ShadowCase& c = GetParam();
  Kovan_PC_BeginFrame();
  ASSERT_TRUE(Kovan_Font_PrintA(3, 5, 0x80FFFFFF, c.flags, "A"));
  const std::vector<BatchQuad> quads = FirstBatchQuads();
  // One letter gives two quads in drawing order: the shadow, 1.5 to the right and below, and then
  // the glyph over it.
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].colour, c.shadowAlpha << 24);
  EXPECT_FLOAT_EQ(quads[0].x - quads[1].x, 1.5f);
  EXPECT_FLOAT_EQ(quads[0].y - quads[1].y, 1.5f);
  EXPECT_EQ(quads[1].colour, 0x80FFFFFFu);
}

// With both flags set the faint shadow wins: 32 and not 80.
INSTANTIATE_TEST_SUITE_P(Shadows, FontShadowTest,
                         ::testing::Values(ShadowCase{kKovanFontShadow, 80},  // round(128 / 255 x 160)
                                           ShadowCase{kKovanFontFaintShadow, 32},
                                           ShadowCase{kKovanFontShadow | kKovanFontFaintShadow, 32}));

TEST_F(FontTest, DebugTextFlag4PrintsInTheDebugFont) {
  const Kovan_FontBuild debugFont = Kovan_FontBuilder_Build(Kovan_FontBuilder_DebugFontDesign());
  for (const auto& [path, bytes] : Kovan_FontBuilder_PageFiles(debugFont)) {
    std::string relative = path;
    // The builder's page paths use backslashes, while the files are written by paths with forward
    // slashes.
    for (char& ch : relative)
      if (ch == '\\') ch = '/';
    WriteFile(relative, bytes);
  }
  Kovan_ChunkWriter chunks;
  Kovan_FontBuilder_AddChunks(chunks, debugFont);
  WriteFile("Fonts/Tools/ToolsFont.kvr", chunks.FinishContainer());
  Kovan_Font_Init();
  EXPECT_FLOAT_EQ(Kovan_DebugText_GetWidth("AB", kKovanDebugTextFont), 2.0f);  // no debug font yet: cells
  Kovan_DebugText_LoadFont();
  Kovan_Texture_LoadPending();
  ASSERT_EQ(Kovan_DebugText_GetFont(), 1);
  // Widths are in text cells. Each letter of the debug font takes 0.8 of a cell, so two give 1.6
  // where plain cells gave 2.
  EXPECT_FLOAT_EQ(Kovan_DebugText_GetWidth("AB", kKovanDebugTextFont), 1.6f);
  BeginFrame(0xFF000000);
  Kovan_DebugText_Print(0.5f, 0.5f, 0xFF00FF00, kKovanDebugTextFont, "%c", 'A');
  Kovan_PC_FlushBatches();
  Expected expected{0xFF000000};
  // Half a cell in each direction puts the glyph at pixel 5, 7, as a cell is 10 by 14. The glyph
  // is 8 pixels wide, and its bits come straight from the builder and not from m_xBuild, which
  // holds the layout font.
  for (uint32_t y = 0; y < 14; ++y)
    for (uint32_t x = 0; x < 8; ++x)
      if (Kovan_FontBuilder_GlyphPixel(u'A', x, y)) expected.pixels[(7 + y) * kWidth + 5 + x] = 0xFF00FF00;
  ExpectPixels(expected);
  Kovan_Font_Shutdown();
  EXPECT_EQ(Kovan_DebugText_GetFont(), -1);
}

}  // namespace
