#pragma once
// Writers of the text and font chunks: "HTXT", "LTXT", "PTXT", "SUBT", "FONT", "FNTK".
// Texts are given without terminator; the writers store each with its terminator.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_HashedTextDesc {
  uint32_t m_uKeyHash = 0;
  std::u16string m_sText;
};

// Versions 0..2; version 0 carries neither table hash nor storage size (the default
// table, storage from the chunk size).
void Kovan_TextChunk_AddHashed(Kovan_ChunkWriter& chunks, int32_t version, uint32_t tableHash,
                               const std::vector<Kovan_HashedTextDesc>& texts);
// Versions 3 (no language word) and 4.
void Kovan_TextChunk_AddLanguageList(Kovan_ChunkWriter& chunks, int32_t version, int32_t language,
                                     const std::vector<std::u16string>& texts);
// Versions 0..5: a name from version 4, a language word in version 5.
void Kovan_TextChunk_AddIndexed(Kovan_ChunkWriter& chunks, int32_t version, uint32_t tableHash,
                                int32_t language, const std::string& name,
                                const std::vector<std::u16string>& texts);

struct Kovan_SubtitleDesc {
  float m_fStart = 0.0f;
  float m_fEnd = 0.0f;
  uint32_t m_uTextKey = 0;
};
void Kovan_TextChunk_AddSubtitles(Kovan_ChunkWriter& chunks,
                                  const std::vector<Kovan_SubtitleDesc>& subtitles);

struct Kovan_FontGlyphDesc {
  float m_fU = 0.0f;
  float m_fV = 0.0f;
  float m_fWidth = 0.0f;
  uint16_t m_uCharacter = 0;
  uint16_t m_uKerningIndex = 0xFFFF;
};
struct Kovan_FontPageDesc {
  std::string m_sTextureName;
  uint16_t m_uFirstCharacter = 0;
  uint16_t m_uLastCharacter = 0;
  uint32_t m_uTextureWidth = 0;
  uint32_t m_uTextureHeight = 0;
  std::vector<Kovan_FontGlyphDesc> m_axGlyphs;
};
struct Kovan_FontDesc {
  std::string m_sFileName;
  float m_fHeight = 0.0f;
  std::vector<Kovan_FontPageDesc> m_axPages;
};
// Version 3.
void Kovan_TextChunk_AddFont(Kovan_ChunkWriter& chunks, const Kovan_FontDesc& font);
void Kovan_TextChunk_AddKerning(Kovan_ChunkWriter& chunks, const std::vector<uint16_t>& words);
