#pragma once
// Writers of chunk streams with headers of any listed length, and the little-endian
// byte writer that the chunk body writers use. Tests, benchmarks and the sample content
// build their resource files with these, so fixtures and content share one encoding.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/container/Kovan_ContainerWriter.h"

// Appends values little-endian, field by field.
class Kovan_ByteWriter {
 public:
  Kovan_ByteWriter& U8(uint8_t value);
  Kovan_ByteWriter& U16(uint16_t value);
  Kovan_ByteWriter& U32(uint32_t value);
  Kovan_ByteWriter& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
  Kovan_ByteWriter& F32(float value);
  Kovan_ByteWriter& Raw(const Kovan_Bytes& bytes);
  Kovan_ByteWriter& Zeros(size_t count);
  // The engine's padded text: characters, a zero and zeros up to a multiple of 4.
  Kovan_ByteWriter& PaddedText(const std::string& text);
  // A fixed-size field: the text cut to size - 1 bytes, zero-padded.
  Kovan_ByteWriter& FixedText(const std::string& text, size_t size);
  // UTF-16LE units, as given (no terminator is added).
  Kovan_ByteWriter& Utf16(const std::u16string& text);

  const Kovan_Bytes& Bytes() const { return m_xBytes; }
  size_t Size() const { return m_xBytes.size(); }

 private:
  Kovan_Bytes m_xBytes;
};

// Builds a sequence of chunks closed by a zero type.
class Kovan_ChunkWriter {
 public:
  // A chunk of `type` (four characters in file order) whose header holds the type, the
  // size (header included), the version and then `words` (header word 3 onwards).
  Kovan_ChunkWriter& Add(const char* type, int32_t version, std::initializer_list<uint32_t> words,
                         const Kovan_Bytes& body);
  Kovan_ChunkWriter& Add(const char* type, int32_t version, const std::vector<uint32_t>& words,
                         const Kovan_Bytes& body);
  // Bytes appended as they are (for broken files).
  Kovan_ChunkWriter& AddRaw(const Kovan_Bytes& bytes);
  // The chunks and the zero type that ends them.
  Kovan_Bytes Finish() const;
  // "Kovan   " and the finished chunks.
  Kovan_Bytes FinishContainer() const;
  size_t Size() const { return m_xChunks.Size(); }

 private:
  Kovan_ByteWriter m_xChunks;
};

// The little-endian word of four characters in file order.
uint32_t Kovan_ChunkWriter_Type(const char* type);

// "FNFO": the total byte count of the file, and whether a language variant exists.
void Kovan_ChunkWriter_AddFileInfo(Kovan_ChunkWriter& chunks, uint32_t totalBytes, bool languageVariant,
                                   int32_t version = 0);
// "PADD": `bytes` bytes of padding.
void Kovan_ChunkWriter_AddPadding(Kovan_ChunkWriter& chunks, size_t bytes);
