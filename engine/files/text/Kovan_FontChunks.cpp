/*
 * Loads fonts from FONT chunks and kerning words from FNTK chunks, both straight from the open
 * file. A FONT chunk becomes a font with an array of pages, each with its own glyph array and a
 * texture slot looked up through installed functions, and is then registered in the font table. An
 * FNTK chunk names no font and needs a current one, so it has to follow a font that was
 * registered. Counts from the file are checked against the chunk before they size an array.
 */
#include "engine/files/text/Kovan_FontChunks.h"

#include <cstring>
#include <new>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/core/text/Kovan_Format.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/text/Kovan_FontTable.h"

namespace {

constexpr int32_t kFontVersion = 3;
// Texture name, two ignored words, characters, two values and the glyph count.
constexpr int64_t kSmallestPage = kKovanFontNameSize + 4 + 4 + 2 + 2 + 4 + 4 + 4;
// Three floats and two 16-bit values: 12 + 4 bytes.
constexpr int64_t kGlyphSize = 16;

Kovan_FontTextureFunctions g_xTextures = {};

// A fixed-size, zero-padded name; the last byte is forced to 0.
void ReadName(Kovan_Stream& stream, char* name) {
  stream.Read(kKovanFontNameSize, name);
  name[kKovanFontNameSize - 1] = 0;
}

// "\fonts\" and the file name, cut at its first '.'.
void SetFontName(Kovan_Font* font, const char* fileName) {
  Kovan_String_Format(font->m_acName, "\\fonts\\%s", kKovanFontNameSize, 1, fileName);
  char* dot = std::strchr(font->m_acName, '.');
  if (dot != nullptr) *dot = 0;
}

// -1 means no slot. Registration is tried when the lookup finds nothing or is not installed, and
// with neither function the page keeps -1.
int32_t TextureSlotOf(const char* textureName) {
  int32_t slot = g_xTextures.FindByHash != nullptr
                     ? g_xTextures.FindByHash(Kovan_Hash_NameNoExtension(textureName))
                     : -1;
  if (slot == -1 && g_xTextures.Register != nullptr) slot = g_xTextures.Register(textureName);
  return slot;
}

bool ReadPage(Kovan_Stream& stream, int32_t fileIndex, Kovan_Font_Page* page) {
  ReadName(stream, page->m_acTextureName);
  stream.Skip(8);  // the slot and a word of the tool that wrote the file
  stream.ReadUInt16(page->m_uFirstCharacter).ReadUInt16(page->m_uLastCharacter);
  stream.ReadUInt32(page->m_uTextureWidth).ReadUInt32(page->m_uTextureHeight).ReadUInt32(page->m_uGlyphCount);
  page->m_iTextureSlot = TextureSlotOf(page->m_acTextureName);
  // The glyph count goes back to 0 on failure so that it does not promise glyphs while the array
  // is missing. A page of 95 glyphs needs 95 * 16 = 1520 bytes.
  if (stream.IsInError() || !Kovan_Resource_ChunkHolds(fileIndex, page->m_uGlyphCount, kGlyphSize)) {
    page->m_uGlyphCount = 0;
    return false;
  }
  if (page->m_uGlyphCount == 0) return true;
  page->m_pxGlyphs = new (std::nothrow) Kovan_Font_Glyph[page->m_uGlyphCount];
  if (page->m_pxGlyphs == nullptr) {
    page->m_uGlyphCount = 0;
    return false;
  }
  for (uint32_t i = 0; i < page->m_uGlyphCount && !stream.IsInError(); ++i) {
    Kovan_Font_Glyph& glyph = page->m_pxGlyphs[i];
    stream.ReadFloat(glyph.m_fU).ReadFloat(glyph.m_fV).ReadFloat(glyph.m_fWidth);
    stream.ReadUInt16(glyph.m_uCharacter).ReadUInt16(glyph.m_uKerningIndex);
  }
  return !stream.IsInError();
}

bool ReadFont(Kovan_Stream& stream, int32_t fileIndex, Kovan_Font* font) {
  char fileName[kKovanFontNameSize];
  ReadName(stream, fileName);
  SetFontName(font, fileName);
  uint32_t pageCount = 0;
  stream.ReadFloat(font->m_fHeight).ReadUInt32(pageCount);
  if (stream.IsInError() || !Kovan_Resource_ChunkHolds(fileIndex, pageCount, kSmallestPage)) return false;
  if (pageCount == 0) return true;
  font->m_pxPages = new (std::nothrow) Kovan_Font_Page[pageCount];
  if (font->m_pxPages == nullptr) return false;
  // Set once the array exists, so count and pointer agree when the caller frees a font that failed
  // partway through its pages.
  font->m_uPageCount = pageCount;
  for (uint32_t page = 0; page < pageCount; ++page) {
    if (!ReadPage(stream, fileIndex, &font->m_pxPages[page])) return false;
  }
  return true;
}

}  // namespace

// Slots are resolved while a page is read, so these must be installed before the first FONT chunk;
// later changes do not touch loaded pages.
void Kovan_FontChunks_SetTextureFunctions(const Kovan_FontTextureFunctions& functions) {
  g_xTextures = functions;
}

bool Kovan_ChunkLoader_FONT(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  if (header.Version() != kFontVersion) return false;
  auto* font = new (std::nothrow) Kovan_Font();
  if (font == nullptr) return false;
  Kovan_FileInputStream stream(fileIndex);
  if (!ReadFont(stream, fileIndex, font)) {
    // Also releases the pages read before the failure.
    Kovan_Font_Free(font);
    return false;
  }
  // With every slot taken the font is dropped, and the current font stays.
  if (!Kovan_Font_Register(font)) Kovan_Font_Free(font);
  return true;
}

bool Kovan_ChunkLoader_FNTK(const Kovan_ChunkHeader&, int32_t fileIndex) {
  Kovan_FileInputStream stream(fileIndex);
  uint32_t count = 0;
  stream.ReadUInt32(count);
  // Each kerning word takes 2 bytes. The test for a current font comes before the allocation, so
  // nothing has to be released when there is none.
  if (count == 0 || !Kovan_Resource_ChunkHolds(fileIndex, count, 2) || Kovan_Font_GetCurrentIndex() < 0)
    return false;
  auto* words = new (std::nothrow) uint16_t[count];
  if (words == nullptr) return false;
  for (uint32_t i = 0; i < count && !stream.IsInError(); ++i) stream.ReadUInt16(words[i]);
  if (stream.IsInError()) {
    delete[] words;
    return false;
  }
  // The block is handed over with this call; nothing here frees it afterwards.
  return Kovan_Font_SetKerningTable(words, count);
}
