/*
 * Finds glyphs in bitmap fonts, measures and breaks text with them, and turns the printing calls
 * into draw requests. Each glyph lookup goes through Kovan_Font_FindGlyph, where the game's hooks
 * and the font's pages meet; widths and kerning build on it, and Kovan_Font_BreakLine builds on
 * those. Measuring calls that take no flags use those of the last Kovan_FontDraw_Prepare, so that
 * call has to come first when a measurement must match a draw. The printing calls format or widen
 * into stack buffers, which stay alive until Kovan_Font_DrawText returns. The hooks and the blend
 * preset are file-wide state.
 */
#include "engine/render/Kovan_Font.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

#include "engine/core/locale/Kovan_Language.h"
#include "engine/core/text/Kovan_Format.h"
#include "engine/core/text/Kovan_TextParse.h"
#include "engine/render/Kovan_FontDraw.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_Texture.h"

namespace {

constexpr int32_t kJapanese = 7;
// The wrap width of unwrapped text. No practical line reaches it, so Kovan_Font_BreakLine then
// ends lines only at newlines and the terminator.
constexpr float kUnbounded = 1e30f;

Kovan_FontTextHooks g_xHooks;
int32_t g_iBlendPreset = 1;

bool IsBlank(char16_t c) { return c == u' '; }

const char16_t* SkipBlanks(const char16_t* text) {
  while (IsBlank(*text)) ++text;
  return text;
}

// Tries the direct answers first and falls back to a binary search, which needs the page's glyphs
// sorted by rising character code.
const Kovan_Font_Glyph* GlyphOfPage(const Kovan_Font_Page& page, char16_t c) {
  if (page.m_pxGlyphs == nullptr || page.m_uGlyphCount == 0) return nullptr;
  if (c < page.m_uFirstCharacter || c > page.m_uLastCharacter) return nullptr;
  const uint32_t offset = static_cast<uint32_t>(c - page.m_uFirstCharacter);
  // A dense page has one glyph for each code of its range, so the offset is the index: with first
  // 32, last 126 and 95 glyphs, 'A' (65) is glyph 33. In a page with gaps the offset is usable
  // only for the first character.
  const bool dense = page.m_uLastCharacter - page.m_uFirstCharacter + 1u == page.m_uGlyphCount;
  if ((dense || offset == 0) && offset < page.m_uGlyphCount) return &page.m_pxGlyphs[offset];
  if (c == page.m_uLastCharacter) return &page.m_pxGlyphs[page.m_uGlyphCount - 1];
  // The range is half open, [low, high). It runs empty when the character falls into a gap of the
  // page, and the caller then tries the next page.
  uint32_t low = 0, high = page.m_uGlyphCount;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    const uint16_t code = page.m_pxGlyphs[middle].m_uCharacter;
    if (code == c) return &page.m_pxGlyphs[middle];
    if (code < c) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return nullptr;
}

// The first page with the glyph wins, so page order decides where ranges overlap. outPage is
// written only on a hit.
const Kovan_Font_Glyph* LookUp(const Kovan_Font* font, char16_t c, const Kovan_Font_Page** outPage) {
  for (uint32_t index = 0; index < font->m_uPageCount; ++index) {
    const Kovan_Font_Page& page = font->m_pxPages[index];
    if (const Kovan_Font_Glyph* glyph = GlyphOfPage(page, c)) {
      if (outPage != nullptr) *outPage = &page;
      return glyph;
    }
  }
  return nullptr;
}

// The pair's amount at size 1; a kerning index or pair count that points past the table
// means no kerning.
float TableKerning(const Kovan_Font* font, const Kovan_Font_Glyph* glyph, char16_t second) {
  const uint32_t index = glyph->m_uKerningIndex;
  if (font->m_puKerning == nullptr || index == 0xFFFF || index >= font->m_uKerningCount) return 0.0f;
  const uint32_t pairs = font->m_puKerning[index];
  // The index is already known to be below the table size, so the subtraction cannot wrap. With 10
  // entries and index 3, six entries follow the count, which leaves room for at most 3 pairs.
  if (pairs > (font->m_uKerningCount - index - 1) / 2) return 0.0f;
  for (uint32_t pair = 0; pair < pairs; ++pair) {
    // After the count come entries of two values, the second character and its amount. The amount
    // is signed: a stored 0xFFFF reads as -1 and draws the two characters closer.
    if (font->m_puKerning[index + 1 + 2 * pair] == second)
      return static_cast<float>(static_cast<int16_t>(font->m_puKerning[index + 2 + 2 * pair]));
  }
  return 0.0f;
}

bool MayNotStartLine(char16_t c) {
  return c == 0x3002 || c == u'!' || c == u'?' || c == 0x30FC || c == 0x300D || c == 0x300F || c == u')';
}
bool MayNotEndLine(char16_t c) { return c == 0x300C || c == 0x300E || c == u'('; }
bool IsAlphanumeric(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
         (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A);
}
// Tells whether a Japanese line may end between two neighbouring characters. Runs of letters and
// digits stay together, so a number or a Latin word is not split. A terminator as next forbids
// nothing.
bool JapaneseBreakAfter(char16_t c, char16_t next) {
  return !MayNotStartLine(next) && !MayNotEndLine(c) && !(IsAlphanumeric(c) && IsAlphanumeric(next));
}

// The text as wide characters, at most 255 of them.
void Widen(const char* text, char16_t* out) {
  int32_t length = 0;
  // The step through uint8_t keeps bytes above 127 positive: 0xE9 becomes 0x00E9, where a signed
  // char would be extended to 0xFFE9.
  for (; text[length] != '\0' && length < kKovanFontTextBuffer - 1; ++length)
    out[length] = static_cast<char16_t>(static_cast<uint8_t>(text[length]));
  out[length] = 0;
}

// The request is taken by value, so its text pointer can be turned to the local buffer without
// touching the caller's request.
bool DrawWideFormatted(Kovan_Font_TextDraw request, va_list values) {
  char16_t text[kKovanFontTextBuffer];
  // Without the format flag the text is drawn as it stands, percent signs included, and is not cut
  // to the buffer. A null text passes through and is refused by Kovan_FontDraw_Prepare.
  if ((request.flags & kKovanFontFormat) != 0 && request.text != nullptr) {
    Kovan_String_FormatWideV(text, request.text, kKovanFontTextBuffer, true, values);
    request.text = text;
  }
  return Kovan_Font_DrawText(request);
}

// Goes through two buffers, since the formatting works on narrow text and the drawing on wide
// text. Unlike the wide path, unformatted text is copied as well.
bool DrawNarrowFormatted(const char* format, const Kovan_FontRect* clip, float x, float y, float spacing,
                         float size, uint32_t colour, uint32_t flags, va_list values) {
  if (format == nullptr) return false;
  char text[kKovanFontTextBuffer];
  if ((flags & kKovanFontFormat) != 0) {
    Kovan_String_FormatV(text, format, kKovanFontTextBuffer, true, values);
  } else {
    // The text is passed as an argument and not as the format, so a '%' in it is drawn and reads
    // no missing value.
    Kovan_String_Format(text, "%s", kKovanFontTextBuffer, true, format);
  }
  char16_t wide[kKovanFontTextBuffer];
  Widen(text, wide);
  // The formatting is done by now, so its flag is removed and neither the layout nor the hooks see
  // it.
  return Kovan_Font_DrawText({wide, clip, x, y, spacing, size, colour, flags & ~kKovanFontFormat});
}

}  // namespace

const Kovan_FontTextHooks& Kovan_Font_GetTextHooks() { return g_xHooks; }
void Kovan_Font_SetTextHooks(const Kovan_FontTextHooks& hooks) { g_xHooks = hooks; }
int32_t Kovan_Font_GetBlendMode() { return g_iBlendPreset; }

void Kovan_Font_Unload(int32_t index) {
  Kovan_Font* font = Kovan_Font_Get(index);
  if (font == nullptr) return;
  // The texture slot is read from the font's own page, so the release has to come before the font
  // is freed. A negative slot is left alone.
  if (font->m_uPageCount > 0 && font->m_pxPages[0].m_iTextureSlot >= 0)
    Kovan_Texture_Release(font->m_pxPages[0].m_iTextureSlot);
  Kovan_Font_Free(Kovan_Font_Detach(index));
}

int32_t Kovan_Font_FindByName(const char* name) { return Kovan_FontTable_FindByName(name); }
int32_t Kovan_Font_FindByHash(uint32_t hash) { return Kovan_FontTable_FindByHash(hash); }

int32_t Kovan_Font_SetBlendMode(int32_t preset) {
  const int32_t previous = g_iBlendPreset;
  g_iBlendPreset = preset;
  return previous;
}

float Kovan_Font_GetHeight(const Kovan_Font* font) { return font != nullptr ? font->m_fHeight : 0.0f; }

// Asks in a fixed order: the substitution hook, the font's pages, then the replacement character.
// The hook sees the character before upper-casing, and it may answer for characters that the font
// also has.
const Kovan_Font_Glyph* Kovan_Font_FindGlyph(const Kovan_Font* font, char16_t c, uint32_t flags,
                                             const Kovan_Font_Page** outPage) {
  // Cleared first, because a null page beside a returned glyph is how Kovan_FontDraw_Glyph
  // recognises an icon from the substitution hook.
  if (outPage != nullptr) *outPage = nullptr;
  if (c == 0 || font == nullptr) return nullptr;
  if (g_xHooks.substituteGlyph != nullptr) {
    if (const Kovan_Font_Glyph* glyph = g_xHooks.substituteGlyph(c, flags)) return glyph;
  }
  // Only a to z are changed; accented letters keep their case.
  if ((flags & kKovanFontUpperCase) != 0 && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  if (const Kovan_Font_Glyph* glyph = LookUp(font, c, outPage)) return glyph;
  // A carriage return without a glyph stays invisible, so text with \r\n line ends shows no
  // replacement character before each break.
  if (c == u'\r' || g_xHooks.replacementCharacter == nullptr) return nullptr;
  const char16_t replacement = g_xHooks.replacementCharacter(flags);
  // The replacement is looked up directly and only once, so a replacement that has no glyph itself
  // ends in null and not in a loop.
  return replacement != 0 ? LookUp(font, replacement, outPage) : nullptr;
}

// The override is asked before the glyph lookup, so it can give a width even to a character that
// has no glyph. The font's own scale is not applied here; size must already contain it.
float Kovan_Font_CharWidthWith(uint32_t flags, char16_t c, float size) {
  if (!Kovan_Font_IsTextAvailable()) return 0.0f;
  if (g_xHooks.widthOverride != nullptr) {
    const float width = g_xHooks.widthOverride(c, size, flags);
    if (width > 0.0f) return width;
  }
  const Kovan_Font_Glyph* glyph = Kovan_Font_FindGlyph(Kovan_Font_GetCurrent(), c, flags, nullptr);
  return glyph != nullptr ? glyph->m_fWidth * size : 0.0f;
}

// The table amount hangs on the first character's glyph, while the hook's amount is added even
// when there is no such glyph. Negative results are normal and move the second character left.
float Kovan_Font_KerningWith(uint32_t flags, char16_t first, char16_t second, float size) {
  const Kovan_Font* font = Kovan_Font_GetCurrent();
  if (!Kovan_Font_IsTextAvailable() || font == nullptr) return 0.0f;
  float amount = 0.0f;
  if (const Kovan_Font_Glyph* glyph = Kovan_Font_FindGlyph(font, first, flags, nullptr))
    amount = TableKerning(font, glyph, second) * size;
  if (g_xHooks.extraKerning != nullptr) amount += g_xHooks.extraKerning(first, second, size, flags);
  return amount;
}

// Measures with the flags of the last prepared layout. They matter because upper-casing and the
// hooks can change which glyph, and so which width, a character gets.
float Kovan_Font_GetCharWidth(char16_t c, float size) {
  return Kovan_Font_CharWidthWith(Kovan_FontDraw_CurrentFlags(), c, size);
}
float Kovan_Font_GetCharWidthScaled(char16_t c, float size) {
  return Kovan_Font_GetCharWidth(c, size * Kovan_Font_GetScale(Kovan_Font_GetCurrentIndex()));
}
float Kovan_Font_GetKerning(char16_t first, char16_t second, float size) {
  return Kovan_Font_KerningWith(Kovan_FontDraw_CurrentFlags(), first, second, size);
}

// The height of a line at size 1. A font of height 32 and scale 0.5 gives 16 at a text aspect of
// 1.
float Kovan_Font_GetLineHeight() {
  const Kovan_Font* font = Kovan_Font_GetCurrent();
  if (font == nullptr) return 0.0f;
  return font->m_fScale * font->m_fHeight * Kovan_FontDraw_TextAspect();
}

// Gives the width of the widest line, without wrapping. A negative maxCharacters means no limit,
// and newlines count towards the limit: a limit of 4 on "abc\nd" measures "abc" alone.
template <typename Character>
float TextWidth(const Character* text, float size, int32_t maxCharacters) {
  if (text == nullptr || maxCharacters == 0 || Kovan_Font_GetCurrent() == nullptr) return 0.0f;
  const float scaled = size * Kovan_Font_GetScale(Kovan_Font_GetCurrentIndex());
  float widest = 0.0f, line = 0.0f;
  char16_t previous = 0;
  for (int32_t index = 0; text[index] != 0 && (maxCharacters < 0 || index < maxCharacters); ++index) {
    // The unsigned step keeps narrow bytes above 127 from being sign-extended, so they look up the
    // same characters as text that went through Widen.
    const char16_t c = static_cast<char16_t>(static_cast<std::make_unsigned_t<Character>>(text[index]));
    if (c == u'\n') {
      widest = std::fmax(widest, line);
      line = 0.0f;
      // Clearing the previous character keeps the first one of a new line from being kerned
      // against the end of the line above.
      previous = 0;
      continue;
    }
    if (previous != 0) line += Kovan_Font_GetKerning(previous, c, size);
    line += Kovan_Font_GetCharWidth(c, scaled);
    previous = c;
  }
  // The last line has no newline to close it, so it is compared here.
  return std::fmax(widest, line);
}

float Kovan_Font_GetTextWidthA(const char* text, float size, int32_t maxCharacters) {
  return TextWidth(text, size, maxCharacters);
}
float Kovan_Font_GetTextWidthW(const char16_t* text, float size, int32_t maxCharacters) {
  return TextWidth(text, size, maxCharacters);
}

// Walks forward with h as the width so far and remembers the latest permitted break that fits,
// returning it once a character overflows. With 10 wide characters and a width of 80, "hello
// world" overflows at the 'r' and goes back to the blank: the line is "hello", width 50, one word,
// and next points at "world".
Kovan_FontLine Kovan_Font_BreakLine(const char16_t* text, float width, float size) {
  const bool japanese = Kovan_Language_GetCurrent() == kJapanese;
  const float hyphenWidth = Kovan_Font_GetCharWidth(u'-', size);
  Kovan_FontLine line, candidate;
  bool haveCandidate = false, seenBreakCharacter = false, inWord = false;
  int32_t runs = 0;
  float h = 0.0f;
  char16_t previous = 0;
  for (const char16_t* p = text;; ++p) {
    const char16_t c = *p;
    if (c == 0 || c == u'\n') {
      line.end = p;
      // Blanks after a newline are skipped too, so a line cannot be indented with them. At the
      // terminator next stays on it, which is how callers see the end.
      line.next = c == 0 ? p : SkipBlanks(p + 1);
      line.width = h;
      line.words = runs;
      line.endsWithNewline = c == u'\n';
      return line;
    }
    // A break before c with an added '-' needs room for the hyphen only, so it is weighed
    // before c itself, which may be the character that no longer fits.
    if (!japanese && !IsBlank(c) && !seenBreakCharacter && p != text) {
      // Hyphenating stops once the line has a blank or a '-', so only a word that starts the line
      // and is too long for it gets split. With 10 wide characters and a width of 40, "hello"
      // becomes "hel-" and "lo": three letters and the hyphen fill the 40.
      const float hyphenKerning = Kovan_Font_GetKerning(previous, u'-', size);
      if (h + hyphenKerning + hyphenWidth <= width) {
        candidate = {p, p, h + hyphenKerning + hyphenWidth, runs, true, false};
        haveCandidate = true;
      }
    }
    const float kerning = previous != 0 ? Kovan_Font_GetKerning(previous, c, size) : 0.0f;
    const float t = h + kerning + Kovan_Font_GetCharWidth(c, size);
    if (t > width) {
      // A blank that overflows is itself the break: the words before it stay whole.
      if (!japanese && IsBlank(c)) return {p, SkipBlanks(p), h, runs, false, false};
      if (haveCandidate) return candidate;
      // Not even one character and its break fit, so the first character is taken regardless of
      // the width. This keeps the callers' loops moving when the width is tiny.
      return {text + 1, SkipBlanks(text + 1), Kovan_Font_GetCharWidth(*text, size), 1, false, false};
    }
    if (japanese) {
      if (!IsBlank(c) && !inWord) ++runs;
      inWord = !IsBlank(c);
      // The character must also fit without its kerning. A negative kerning can make t fit where
      // the plain width does not, and then no break is recorded after it.
      if (JapaneseBreakAfter(c, p[1]) && h + Kovan_Font_GetCharWidth(c, size) <= width) {
        candidate = {p + 1, SkipBlanks(p + 1), t, runs, false, false};
        haveCandidate = true;
      }
    } else if (IsBlank(c)) {
      // The line ends before the blank and the next one starts after the whole run of blanks, so
      // neither line carries them. The width is h, which leaves this blank out.
      candidate = {p, SkipBlanks(p), h, runs, false, false};
      haveCandidate = seenBreakCharacter = true;
      inWord = false;
    } else {
      if (!inWord) ++runs;
      inWord = true;
      // A '-' in the text stays on the line, so the break lies behind it and the width t includes
      // it. No extra hyphen is asked for.
      if (c == u'-') {
        candidate = {p + 1, SkipBlanks(p + 1), t, runs, false, false};
        haveCandidate = seenBreakCharacter = true;
      }
    }
    h = t;
    previous = c;
  }
}

// Splits the result of Kovan_Font_BreakLine into optional outputs and returns the next line's
// start. The line's end is not passed on, so the blanks skipped between lines cannot be told from
// this call.
const char16_t* Kovan_Font_FindLineBreak(const char16_t* text, float width, float size, float* outWidth,
                                         int32_t* outWords, bool* outHyphen) {
  const Kovan_FontLine line = Kovan_Font_BreakLine(text, width, size);
  if (outWidth != nullptr) *outWidth = line.width;
  if (outWords != nullptr) *outWords = line.words;
  if (outHyphen != nullptr) *outHyphen = line.hyphen;
  return line.next;
}

const char16_t* Kovan_Font_FindLineBreakScaled(const char16_t* text, float width, float size, float* outWidth,
                                               int32_t* outWords) {
  return Kovan_Font_FindLineBreak(text, width, size * Kovan_Font_GetScale(Kovan_Font_GetCurrentIndex()), outWidth,
                                  outWords, nullptr);
}

// The first line counts with its full height and each further one with the advance: three lines at
// height 20 and advance 30 give 20 + 30 + 30 = 80.
float Kovan_Font_MeasureTextHeight(const char16_t* text, uint32_t flags, float lineHeight, float width, float size,
                                   float lineAdvance) {
  if (text == nullptr) return 0.0f;
  // Unwrapped text needs no widths: each newline adds a line, a trailing one too, and empty text
  // still counts as one line.
  if ((flags & kKovanFontWrap) == 0) {
    float height = lineHeight;
    for (const char16_t* c = text; *c != 0; ++c)
      if (*c == u'\n') height += lineAdvance;
    return height;
  }
  // Wrapped empty text has no height. The loop below also stops at a terminator, so a trailing
  // newline adds nothing here.
  if (*text == 0) return 0.0f;
  float height = lineHeight;
  for (const char16_t* line = Kovan_Font_BreakLine(text, width, size).next; *line != 0;
       line = Kovan_Font_BreakLine(line, width, size).next)
    height += lineAdvance;
  return height;
}

// Of the flags only the wrap flag is read here. The glyph widths follow the flags of the last
// prepared layout, because Kovan_Font_BreakLine takes none.
float Kovan_Font_MeasureTextWidth(const char16_t* text, uint32_t flags, float width, float size) {
  if (text == nullptr) return 0.0f;
  const float wrap = (flags & kKovanFontWrap) != 0 ? width : kUnbounded;
  float widest = 0.0f;
  const char16_t* line = text;
  // The body runs before the test, so empty text passes through once and gives 0.
  do {
    const Kovan_FontLine broken = Kovan_Font_BreakLine(line, wrap, size);
    widest = std::fmax(widest, broken.width);
    line = broken.next;
  } while (*line != 0);
  return widest;
}

// The number stands between two marks at the very start of the text: mark, "1.5", mark gives 1.5.
// Text that does not parse as a number leaves the scale at 1.
float Kovan_Font_IconScale(const char16_t* text) {
  if (text == nullptr || text[0] != kKovanFontIconMark) return 1.0f;
  char digits[10];
  int32_t count = 0;
  // Stops at 9 characters to leave the tenth place of the buffer for the terminator. The closing
  // mark may be missing.
  for (const char16_t* c = text + 1; *c != 0 && *c != kKovanFontIconMark && count < 9; ++c)
    digits[count++] = static_cast<char>(*c);
  digits[count] = '\0';
  float scale = 1.0f;
  return Kovan_Text_ParseFloat(digits, &scale) ? scale : 1.0f;
}

// Runs the same preparation as a draw, so the height matches what would be drawn, icon scale and
// wrapping included. The position is 0 because it does not affect the height. The answer is 0 when
// the preparation refuses, as for null text or an empty clip.
float Kovan_Font_MeasureHeightInRect(const char16_t* text, const Kovan_FontRect* clip, float spacing, float size,
                                     uint32_t flags) {
  Kovan_FontLayout layout;
  if (!Kovan_FontDraw_Prepare({text, clip, 0.0f, 0.0f, spacing, size, 0, flags}, &layout)) return 0.0f;
  return Kovan_FontDraw_ToCallerHeight(layout.blockHeight, flags);
}

float Kovan_Font_MeasureWidthInRect(const char16_t* text, const Kovan_FontRect* clip, float size, uint32_t flags) {
  Kovan_FontLayout layout;
  if (!Kovan_FontDraw_Prepare({text, clip, 0.0f, 0.0f, 1.0f, size, 0, flags}, &layout)) return 0.0f;
  // Has to follow the preparation, which sets the flags that the character widths are read with
  // and turns the clip and size into pixels.
  const float width = Kovan_Font_MeasureTextWidth(text, flags, layout.clip.right - layout.clip.left, layout.size);
  return Kovan_FontDraw_ToCallerWidth(width, flags);
}

// Draws without a clip rectangle at size 1 and spacing 1. The values are read only when flags
// contain the format flag.
bool Kovan_Font_PrintW(float x, float y, uint32_t colour, uint32_t flags, const char16_t* text, ...) {
  va_list values;
  va_start(values, text);
  const bool drew = DrawWideFormatted({text, nullptr, x, y, 1.0f, 1.0f, colour, flags}, values);
  va_end(values);
  return drew;
}

bool Kovan_Font_PrintScaledW(float x, float y, float size, uint32_t colour, uint32_t flags, const char16_t* text,
                             ...) {
  va_list values;
  va_start(values, text);
  const bool drew = DrawWideFormatted({text, nullptr, x, y, 1.0f, size, colour, flags}, values);
  va_end(values);
  return drew;
}

// Adds the rectangle flag itself, so x and y count from the clip's corner even if the caller
// leaves that flag out.
bool Kovan_Font_PrintInRectW(const Kovan_FontRect* clip, float x, float y, float spacing, float size,
                             uint32_t colour, uint32_t flags, const char16_t* text, ...) {
  va_list values;
  va_start(values, text);
  const bool drew = DrawWideFormatted({text, clip, x, y, spacing, size, colour, flags | kKovanFontInRect}, values);
  va_end(values);
  return drew;
}

// Never formats: a '%' is drawn as it stands, whatever the flags say. Text beyond 255 characters
// is cut by Widen.
bool Kovan_Font_DrawTextA(const char* text, const Kovan_FontRect* clip, float x, float y, float spacing, float size,
                          uint32_t colour, uint32_t flags) {
  if (text == nullptr) return false;
  char16_t wide[kKovanFontTextBuffer];
  Widen(text, wide);
  return Kovan_Font_DrawText({wide, clip, x, y, spacing, size, colour, flags});
}

bool Kovan_Font_PrintA(float x, float y, uint32_t colour, uint32_t flags, const char* text, ...) {
  va_list values;
  va_start(values, text);
  const bool drew = DrawNarrowFormatted(text, nullptr, x, y, 1.0f, 1.0f, colour, flags, values);
  va_end(values);
  return drew;
}

bool Kovan_Font_PrintScaledA(float x, float y, float size, uint32_t colour, uint32_t flags, const char* text, ...) {
  va_list values;
  va_start(values, text);
  const bool drew = DrawNarrowFormatted(text, nullptr, x, y, 1.0f, size, colour, flags, values);
  va_end(values);
  return drew;
}

// As in the wide version, the rectangle flag is added here; the narrow path also cuts the text to
// its buffer.
bool Kovan_Font_PrintInRectA(const Kovan_FontRect* clip, float x, float y, float spacing, float size,
                             uint32_t colour, uint32_t flags, const char* text, ...) {
  va_list values;
  va_start(values, text);
  const bool drew =
      DrawNarrowFormatted(text, clip, x, y, spacing, size, colour, flags | kKovanFontInRect, values);
  va_end(values);
  return drew;
}

void Kovan_Font_DrawLineA(float x, float y, uint32_t colour, const char* text) {
  Kovan_Font_DrawTextA(text, nullptr, x, y, 1.0f, 1.0f, colour, 0);
}

void Kovan_Font_DrawTextInFontA(const char* text, float x, float y, float size, uint32_t colour, int32_t font) {
  // Selected before the draw, since measuring and drawing both work on the current font. A
  // negative slot leaves the selection alone.
  if (font >= 0) Kovan_Font_Select(font);
  Kovan_Font_DrawTextA(text, nullptr, x, y, 1.0f, size, colour, 0);
}
