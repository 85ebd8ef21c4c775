#pragma once
// The table of loaded fonts: eight slots and a current font. The font chunk loaders fill
// it; the text drawing code reads the fonts' pages, glyphs and kerning from it.

#include <cstdint>

inline constexpr int32_t kKovanFontSlots = 8;
inline constexpr int32_t kKovanFontNameSize = 100;

struct Kovan_Font_Glyph {
  float m_fU = 0.0f;
  float m_fV = 0.0f;
  float m_fWidth = 0.0f;  // pixels at size 1: drawn width and advance
  uint16_t m_uCharacter = 0;
  uint16_t m_uKerningIndex = 0xFFFF;  // 0xFFFF: no kerning entries
};

struct Kovan_Font_Page {
  char m_acTextureName[kKovanFontNameSize] = {};
  int32_t m_iTextureSlot = -1;
  uint16_t m_uFirstCharacter = 0;
  uint16_t m_uLastCharacter = 0;
  uint32_t m_uValueA = 0;
  uint32_t m_uValueB = 0;
  uint32_t m_uGlyphCount = 0;
  Kovan_Font_Glyph* m_pxGlyphs = nullptr;
};

struct Kovan_Font {
  float m_fHeight = 0.0f;
  Kovan_Font_Page* m_pxPages = nullptr;
  uint32_t m_uPageCount = 0;
  char m_acName[kKovanFontNameSize] = {};
  float m_fScale = 1.0f;
  uint16_t* m_puKerning = nullptr;
  uint32_t m_uKerningCount = 0;
};

// Puts the font in the first empty slot and makes it current; false when all are used.
bool Kovan_Font_Register(Kovan_Font* font);
// Frees the font's kerning table, glyph arrays, pages and the font itself.
void Kovan_Font_Free(Kovan_Font* font);
// Attaches the words to the current font, which owns them from then on; false (the
// words are freed) when no font is current.
bool Kovan_Font_SetKerningTable(uint16_t* words, uint32_t count);
// The font of a slot, null for an empty slot or an index outside 0..7.
Kovan_Font* Kovan_Font_Get(int32_t index);
// The slot of the font registered last, -1 when none.
int32_t Kovan_Font_GetCurrentIndex();
// Frees every font and empties the slots.
void Kovan_Font_UnloadAll();
