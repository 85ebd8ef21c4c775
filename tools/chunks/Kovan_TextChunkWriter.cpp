/*
 * Each function assembles a chunk body in memory and passes it to the chunk writer together with a
 * version and a list of words. The three text lists put their number of texts in that word list,
 * whereas subtitles, fonts and kerning store their counts inside the body. The text lists share
 * WriteListedText, so a change there alters all three formats.
 */
#include "tools/chunks/Kovan_TextChunkWriter.h"

namespace {

constexpr int32_t kFontVersion = 3;
constexpr size_t kFontNameSize = 100;

// A length in units (terminator included), the units and the terminator.
void WriteListedText(Kovan_ByteWriter& out, const std::u16string& text) {
  // The text "ab" is stored as length 3, its two units and a zero; an empty text is length 1 and
  // the zero.
  out.U32(static_cast<uint32_t>(text.size() + 1)).Utf16(text).U16(0);
}

uint32_t StorageBytes(size_t units) { return static_cast<uint32_t>(2 * units); }

}  // namespace

void Kovan_TextChunk_AddHashed(Kovan_ChunkWriter& chunks, int32_t version, uint32_t tableHash,
                               const std::vector<Kovan_HashedTextDesc>& texts) {
  size_t units = 0;
  // Must count units as WriteListedText writes them, one extra per text. "ab" and "c" give 3 + 2 =
  // 5 units, stored as 10 bytes; key hashes and length words are not included.
  for (const Kovan_HashedTextDesc& text : texts) units += text.m_sText.size() + 1;
  Kovan_ByteWriter body;
  if (version >= 1) body.U32(tableHash).U32(StorageBytes(units));
  for (const Kovan_HashedTextDesc& text : texts) {
    body.U32(text.m_uKeyHash);
    WriteListedText(body, text.m_sText);
  }
  if (version >= 2) body.PaddedText("table");
  // The closing zero word comes after the version 2 name, so the order of these two checks
  // matters.
  if (version >= 1) body.U32(0);
  chunks.Add("HTXT", version, {0, static_cast<uint32_t>(texts.size())}, body.Bytes());
}

void Kovan_TextChunk_AddLanguageList(Kovan_ChunkWriter& chunks, int32_t version, int32_t language,
                                     const std::vector<std::u16string>& texts) {
  Kovan_ByteWriter body;
  // For other versions the language argument is ignored.
  if (version == 4) body.I32(language);
  for (const std::u16string& text : texts) WriteListedText(body, text);
  chunks.Add("LTXT", version, {0, static_cast<uint32_t>(texts.size())}, body.Bytes());
}

void Kovan_TextChunk_AddIndexed(Kovan_ChunkWriter& chunks, int32_t version, uint32_t tableHash,
                                int32_t language, const std::string& name,
                                const std::vector<std::u16string>& texts) {
  Kovan_ByteWriter body;
  // Version 5 has the language and then the name, version 4 the name alone, and earlier versions
  // start directly with the texts.
  if (version == 5) body.I32(language);
  if (version >= 4) body.PaddedText(name);
  for (const std::u16string& text : texts) WriteListedText(body, text);
  // The table hash travels in the word list at every version, unlike the hashed texts, which keep
  // it in the body from version 1.
  chunks.Add("PTXT", version, {0, tableHash, static_cast<uint32_t>(texts.size())}, body.Bytes());
}

void Kovan_TextChunk_AddSubtitles(Kovan_ChunkWriter& chunks,
                                  const std::vector<Kovan_SubtitleDesc>& subtitles) {
  Kovan_ByteWriter body;
  body.U32(static_cast<uint32_t>(subtitles.size()));
  for (const Kovan_SubtitleDesc& subtitle : subtitles) {
    body.F32(subtitle.m_fStart).F32(subtitle.m_fEnd).U32(subtitle.m_uTextKey);
  }
  chunks.Add("SUBT", 0, {0}, body.Bytes());
}

void Kovan_TextChunk_AddFont(Kovan_ChunkWriter& chunks, const Kovan_FontDesc& font) {
  Kovan_ByteWriter body;
  // The height and page count follow the name field; each page then brings its own glyph count, so
  // pages can differ in length.
  body.FixedText(font.m_sFileName, kFontNameSize)
      .F32(font.m_fHeight)
      .U32(static_cast<uint32_t>(font.m_axPages.size()));
  for (const Kovan_FontPageDesc& page : font.m_axPages) {
    body.FixedText(page.m_sTextureName, kFontNameSize).I32(-1).I32(0);
    body.U16(page.m_uFirstCharacter).U16(page.m_uLastCharacter).U32(page.m_uTextureWidth).U32(page.m_uTextureHeight);
    body.U32(static_cast<uint32_t>(page.m_axGlyphs.size()));
    for (const Kovan_FontGlyphDesc& glyph : page.m_axGlyphs) {
      body.F32(glyph.m_fU)
          .F32(glyph.m_fV)
          .F32(glyph.m_fWidth)
          .U16(glyph.m_uCharacter)
          .U16(glyph.m_uKerningIndex);
    }
  }
  chunks.Add("FONT", kFontVersion, {0}, body.Bytes());
}

void Kovan_TextChunk_AddKerning(Kovan_ChunkWriter& chunks, const std::vector<uint16_t>& words) {
  Kovan_ByteWriter body;
  // Counts 16-bit words, not bytes.
  body.U32(static_cast<uint32_t>(words.size()));
  for (uint16_t word : words) body.U16(word);
  chunks.Add("FNTK", 0, {0}, body.Bytes());
}
