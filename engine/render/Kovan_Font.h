#pragma once
// Measuring and drawing text in the bitmap fonts of the font table: glyph lookup over the
// texture pages, kerning, widths, line breaks (hyphenated Latin wrap, the Japanese rules),
// alignment and justification inside a clip rectangle, drop shadows. Every glyph becomes
// one clipped quad of the shared screen quad. Nothing here allocates while drawing.

#include <cstdint>

#include "engine/files/text/Kovan_FontTable.h"

class Kovan_TextEffect;

inline constexpr uint32_t kKovanFontFractionOfScreen = 0x1;
inline constexpr uint32_t kKovanFontCentre = 0x4;
inline constexpr uint32_t kKovanFontRight = 0x8;
inline constexpr uint32_t kKovanFontFractionOfView = 0x10;
inline constexpr uint32_t kKovanFontBottom = 0x20;
inline constexpr uint32_t kKovanFontMiddle = 0x40;
inline constexpr uint32_t kKovanFontWrap = 0x80;
inline constexpr uint32_t kKovanFontInRect = 0x100;
inline constexpr uint32_t kKovanFontUpperCase = 0x200;
inline constexpr uint32_t kKovanFontMeasureOnly = 0x400;
inline constexpr uint32_t kKovanFontJustify = 0x800;
inline constexpr uint32_t kKovanFontFormat = 0x1000;
inline constexpr uint32_t kKovanFontShadow = 0x2000;
inline constexpr uint32_t kKovanFontFaintShadow = 0x4000;

inline constexpr int32_t kKovanFontTextBuffer = 256;
inline constexpr char16_t kKovanFontIconMark = 0xE000;

struct Kovan_FontRect {
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

struct Kovan_Font_TextDraw {
  const char16_t* text = nullptr;
  const Kovan_FontRect* clip = nullptr;  // null: the whole screen
  float x = 0.0f, y = 0.0f;
  float spacing = 1.0f;
  float size = 1.0f;
  uint32_t colour = 0xFFFFFFFF;
  uint32_t flags = 0;
};

// The game's text hooks; a null entry answers its default (no substitution, no
// replacement, no override, no extra kerning, no icon).
struct Kovan_FontTextHooks {
  // A pseudo glyph drawn by drawIcon instead of as a font glyph, or null.
  const Kovan_Font_Glyph* (*substituteGlyph)(char16_t character, uint32_t flags) = nullptr;
  // The character shown for one without a glyph, 0 for none.
  char16_t (*replacementCharacter)(uint32_t flags) = nullptr;
  // A positive width replaces the glyph's width x size.
  float (*widthOverride)(char16_t character, float size, uint32_t flags) = nullptr;
  float (*extraKerning)(char16_t first, char16_t second, float size, uint32_t flags) = nullptr;
  // Draws an icon glyph at the pen with the unscaled size; whether it drew.
  bool (*drawIcon)(const Kovan_Font_Glyph* glyph, float x, float y, float size, uint32_t colour,
                   uint32_t flags) = nullptr;
};
void Kovan_Font_SetTextHooks(const Kovan_FontTextHooks& hooks);

// Table operations that reach the renderer.
// Releases the first page's texture, frees the font and empties the slot.
void Kovan_Font_Unload(int32_t index);
int32_t Kovan_Font_FindByName(const char* name);
int32_t Kovan_Font_FindByHash(uint32_t hash);
// The blend preset of glyph quads (default 1); returns the previous one.
int32_t Kovan_Font_SetBlendMode(int32_t preset);
float Kovan_Font_GetHeight(const Kovan_Font* font);

// Measuring, on the current font.
const Kovan_Font_Glyph* Kovan_Font_FindGlyph(const Kovan_Font* font, char16_t character, uint32_t flags,
                                             const Kovan_Font_Page** outPage);
float Kovan_Font_GetCharWidth(char16_t character, float size);
float Kovan_Font_GetCharWidthScaled(char16_t character, float size);
float Kovan_Font_GetKerning(char16_t first, char16_t second, float size);
float Kovan_Font_GetLineHeight();
float Kovan_Font_GetTextWidthA(const char* text, float size, int32_t maxCharacters);
float Kovan_Font_GetTextWidthW(const char16_t* text, float size, int32_t maxCharacters);

struct Kovan_FontLine {
  const char16_t* end = nullptr;   // the line's characters stop here
  const char16_t* next = nullptr;  // the next line starts here (the terminator at the end)
  float width = 0.0f;
  int32_t words = 0;
  bool hyphen = false;  // a '-' is drawn after the line
  bool endsWithNewline = false;
};
// Lays out one line from `text`; every line ends a character or more further on.
const char16_t* Kovan_Font_FindLineBreak(const char16_t* text, float width, float size, float* outWidth,
                                         int32_t* outWords, bool* outHyphen);
Kovan_FontLine Kovan_Font_BreakLine(const char16_t* text, float width, float size);
const char16_t* Kovan_Font_FindLineBreakScaled(const char16_t* text, float width, float size, float* outWidth,
                                               int32_t* outWords);
float Kovan_Font_MeasureTextHeight(const char16_t* text, uint32_t flags, float lineHeight, float width,
                                   float size, float lineAdvance);
float Kovan_Font_MeasureTextWidth(const char16_t* text, uint32_t flags, float width, float size);
float Kovan_Font_MeasureHeightInRect(const char16_t* text, const Kovan_FontRect* clip, float spacing, float size,
                                     uint32_t flags);
float Kovan_Font_MeasureWidthInRect(const char16_t* text, const Kovan_FontRect* clip, float size, uint32_t flags);
// The size multiplier of a leading U+E000 prefix; 1 without one.
float Kovan_Font_IconScale(const char16_t* text);

// Drawing; each returns whether anything was drawn.
bool Kovan_Font_DrawText(const Kovan_Font_TextDraw& request);
bool Kovan_Font_DrawAnimatedText(const Kovan_Font_TextDraw& request, const Kovan_TextEffect& effect);
bool Kovan_Font_PrintW(float x, float y, uint32_t colour, uint32_t flags, const char16_t* text, ...);
bool Kovan_Font_PrintScaledW(float x, float y, float size, uint32_t colour, uint32_t flags, const char16_t* text,
                             ...);
bool Kovan_Font_PrintInRectW(const Kovan_FontRect* clip, float x, float y, float spacing, float size,
                             uint32_t colour, uint32_t flags, const char16_t* text, ...);
bool Kovan_Font_DrawTextA(const char* text, const Kovan_FontRect* clip, float x, float y, float spacing,
                          float size, uint32_t colour, uint32_t flags);
bool Kovan_Font_PrintA(float x, float y, uint32_t colour, uint32_t flags, const char* text, ...);
bool Kovan_Font_PrintScaledA(float x, float y, float size, uint32_t colour, uint32_t flags, const char* text, ...);
bool Kovan_Font_PrintInRectA(const Kovan_FontRect* clip, float x, float y, float spacing, float size,
                             uint32_t colour, uint32_t flags, const char* text, ...);

// One narrow line at size 1 in the current font (the statistics' drawing callback).
void Kovan_Font_DrawLineA(float x, float y, uint32_t colour, const char* text);
// One narrow line at the size in the font of the slot (-1 the current font), the memory
// report's drawing.
void Kovan_Font_DrawTextInFontA(const char* text, float x, float y, float size, uint32_t colour, int32_t font);

// The engine init list's font hook (nothing to do) and the debug text's font: installs
// the measuring and drawing that flag 0x4 of the debug text uses.
void Kovan_Font_Init();
void Kovan_Font_Shutdown();
