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
  uint32_t m_uTextureWidth = 0;
  uint32_t m_uTextureHeight = 0;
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
// The current font's slot (the font registered or selected last), -1 when none.
int32_t Kovan_Font_GetCurrentIndex();
// Frees every font (their textures go with the texture pools), empties the slots and
// clears the text-available flag.
void Kovan_Font_UnloadAll();
// Set by every registration, cleared by Kovan_Font_UnloadAll; text is drawn and measured
// only while it is set.
bool Kovan_Font_IsTextAvailable();
// Makes the font current; -1 or an empty slot selects font 0. Returns the index given.
int32_t Kovan_Font_Select(int32_t index);
// The current font, null when there is none.
Kovan_Font* Kovan_Font_GetCurrent();
// Ignored for -1 or an empty slot; the scale of those is 1.
void Kovan_Font_SetScale(int32_t index, float scale);
float Kovan_Font_GetScale(int32_t index);
// Case-insensitive on the whole name ("\fonts\Name"); -1 when absent.
int32_t Kovan_FontTable_FindByName(const char* name);
// By the name's Kovan_Hash_NameNoCase; -1 when absent.
int32_t Kovan_FontTable_FindByHash(uint32_t hash);
bool Kovan_Font_Exists(const char* name);
bool Kovan_Font_ExistsByHash(uint32_t hash);
// Empties the slot and hands its font to the caller (null for an empty slot), who frees
// it after releasing what the table cannot reach.
Kovan_Font* Kovan_Font_Detach(int32_t index);
