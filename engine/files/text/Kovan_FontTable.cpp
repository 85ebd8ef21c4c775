#include "engine/files/text/Kovan_FontTable.h"

namespace {

Kovan_Font* g_apxFonts[kKovanFontSlots] = {};
int32_t g_iCurrentFont = -1;

}  // namespace

bool Kovan_Font_Register(Kovan_Font* font) {
  for (int32_t slot = 0; slot < kKovanFontSlots; ++slot) {
    if (g_apxFonts[slot] == nullptr) {
      g_apxFonts[slot] = font;
      g_iCurrentFont = slot;
      return true;
    }
  }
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
}
