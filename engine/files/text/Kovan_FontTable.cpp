/*
 * Holds loaded fonts in eight slots and tracks which slot is current. A font enters through
 * Kovan_Font_Register, which also makes it current, so a kerning table set right afterwards lands
 * on that font. The bounds and empty-slot check sits in Kovan_Font_Get, and the other calls that
 * take an index go through it. A registered font belongs to the table until it is unloaded or
 * detached.
 */
#include "engine/files/text/Kovan_FontTable.h"

#include <strings.h>

#include "engine/core/Kovan_Hash.h"

namespace {

Kovan_Font* g_apxFonts[kKovanFontSlots] = {};
int32_t g_iCurrentFont = -1;
bool g_bTextAvailable = false;

}  // namespace

bool Kovan_Font_Register(Kovan_Font* font) {
  for (int32_t slot = 0; slot < kKovanFontSlots; ++slot) {
    if (g_apxFonts[slot] == nullptr) {
      g_apxFonts[slot] = font;
      g_iCurrentFont = slot;
      g_bTextAvailable = true;
      return true;
    }
  }
  // With all eight slots used nothing changes, and the font still belongs to the caller.
  return false;
}

void Kovan_Font_Free(Kovan_Font* font) {
  if (font == nullptr) return;
  for (uint32_t page = 0; page < font->m_uPageCount; ++page) delete[] font->m_pxPages[page].m_pxGlyphs;
  delete[] font->m_pxPages;
  delete[] font->m_puKerning;
  delete font;
}

bool Kovan_Font_SetKerningTable(uint16_t* words, uint32_t count) {
  Kovan_Font* font = Kovan_Font_Get(g_iCurrentFont);
  if (font == nullptr) {
    delete[] words;
    return false;
  }
  // A second table for the same font replaces the first, so the old words are freed before the
  // pointer is overwritten.
  delete[] font->m_puKerning;
  font->m_puKerning = words;
  font->m_uKerningCount = count;
  return true;
}

Kovan_Font* Kovan_Font_Get(int32_t index) {
  return index >= 0 && index < kKovanFontSlots ? g_apxFonts[index] : nullptr;
}

int32_t Kovan_Font_GetCurrentIndex() { return g_iCurrentFont; }

void Kovan_Font_UnloadAll() {
  for (Kovan_Font*& font : g_apxFonts) {
    Kovan_Font_Free(font);
    font = nullptr;
  }
  g_iCurrentFont = -1;
  g_bTextAvailable = false;
}

bool Kovan_Font_IsTextAvailable() { return g_bTextAvailable; }

int32_t Kovan_Font_Select(int32_t index) {
  // With slot 5 empty, Select(5) makes slot 0 current yet returns 5, so the result does not tell
  // which font is in use.
  g_iCurrentFont = Kovan_Font_Get(index) != nullptr ? index : 0;
  return index;
}

Kovan_Font* Kovan_Font_GetCurrent() { return Kovan_Font_Get(g_iCurrentFont); }

void Kovan_Font_SetScale(int32_t index, float scale) {
  if (Kovan_Font* font = Kovan_Font_Get(index)) font->m_fScale = scale;
}

float Kovan_Font_GetScale(int32_t index) {
  const Kovan_Font* font = Kovan_Font_Get(index);
  return font != nullptr ? font->m_fScale : 1.0f;
}

int32_t Kovan_FontTable_FindByName(const char* name) {
  if (name == nullptr) return -1;
  for (int32_t slot = 0; slot < kKovanFontSlots; ++slot)
    if (g_apxFonts[slot] != nullptr && strcasecmp(g_apxFonts[slot]->m_acName, name) == 0) return slot;
  return -1;
}

int32_t Kovan_FontTable_FindByHash(uint32_t hash) {
  for (int32_t slot = 0; slot < kKovanFontSlots; ++slot)
    if (g_apxFonts[slot] != nullptr && Kovan_Hash_NameNoCase(g_apxFonts[slot]->m_acName) == hash) return slot;
  return -1;
}

bool Kovan_Font_Exists(const char* name) { return Kovan_FontTable_FindByName(name) != -1; }
bool Kovan_Font_ExistsByHash(uint32_t hash) { return Kovan_FontTable_FindByHash(hash) != -1; }

Kovan_Font* Kovan_Font_Detach(int32_t index) {
  Kovan_Font* font = Kovan_Font_Get(index);
  // The current index and the text flag stay as they are: after detaching the current font,
  // Kovan_Font_GetCurrent returns null until another is selected or registered.
  if (font != nullptr) g_apxFonts[index] = nullptr;
  return font;
}
