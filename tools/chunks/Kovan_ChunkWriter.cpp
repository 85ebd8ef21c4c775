/*
 * Appends values to a byte buffer in little-endian order and frames chunks on top of it. The wider
 * integer writers split down to U8, so the result does not depend on the host's byte order.
 * Kovan_ChunkWriter collects chunks in one such buffer, and Finish returns a copy closed by a zero
 * word.
 */
#include "tools/chunks/Kovan_ChunkWriter.h"

#include <cstring>

Kovan_ByteWriter& Kovan_ByteWriter::U8(uint8_t value) {
  m_xBytes.push_back(value);
  return *this;
}

Kovan_ByteWriter& Kovan_ByteWriter::U16(uint16_t value) {
  return U8(static_cast<uint8_t>(value)).U8(static_cast<uint8_t>(value >> 8));
}

Kovan_ByteWriter& Kovan_ByteWriter::U32(uint32_t value) {
  return U16(static_cast<uint16_t>(value)).U16(static_cast<uint16_t>(value >> 16));
}

Kovan_ByteWriter& Kovan_ByteWriter::F32(float value) {
  uint32_t bits = 0;
  // Copies the bit pattern; a cast would convert the number instead.
  std::memcpy(&bits, &value, sizeof(bits));
  return U32(bits);
}

Kovan_ByteWriter& Kovan_ByteWriter::Raw(const Kovan_Bytes& bytes) {
  m_xBytes.insert(m_xBytes.end(), bytes.begin(), bytes.end());
  return *this;
}

Kovan_ByteWriter& Kovan_ByteWriter::Zeros(size_t count) {
  m_xBytes.insert(m_xBytes.end(), count, 0);
  return *this;
}

Kovan_ByteWriter& Kovan_ByteWriter::PaddedText(const std::string& text) {
  m_xBytes.insert(m_xBytes.end(), text.begin(), text.end());
  // Adds one to four zeros, never none, so the text is always terminated: "abc" gets one and
  // "abcd" four.
  return Zeros(4 - text.size() % 4);
}

Kovan_ByteWriter& Kovan_ByteWriter::FixedText(const std::string& text, size_t size) {
  // Text that fills the field loses its end to leave room for a zero: eight characters in a size
  // of 8 keep seven. The size must be at least 1.
  const size_t kept = text.size() < size ? text.size() : size - 1;
  m_xBytes.insert(m_xBytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(kept));
  return Zeros(size - kept);
}

Kovan_ByteWriter& Kovan_ByteWriter::Utf16(const std::u16string& text) {
  for (char16_t unit : text) U16(static_cast<uint16_t>(unit));
  return *this;
}

uint32_t Kovan_ChunkWriter_Type(const char* type) {
  // The first character lands in the lowest byte, so U32 writes the type in reading order. Needs
  // four characters.
  return static_cast<uint32_t>(static_cast<uint8_t>(type[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(type[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(type[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(type[3])) << 24;
}

Kovan_ChunkWriter& Kovan_ChunkWriter::Add(const char* type, int32_t version,
                                          std::initializer_list<uint32_t> words, const Kovan_Bytes& body) {
  // The explicit vector selects the other overload; passing the list on would call this one again.
  return Add(type, version, std::vector<uint32_t>(words), body);
}

Kovan_ChunkWriter& Kovan_ChunkWriter::Add(const char* type, int32_t version,
                                          const std::vector<uint32_t>& words, const Kovan_Bytes& body) {
  // The length covers the header too, 12 bytes for type, length and version: one word and an
  // 8-byte body give 12 + 4 + 8 = 24.
  const size_t headerLength = 12 + 4 * words.size();
  m_xChunks.U32(Kovan_ChunkWriter_Type(type))
      .U32(static_cast<uint32_t>(headerLength + body.size()))
      .I32(version);
  for (uint32_t word : words) m_xChunks.U32(word);
  m_xChunks.Raw(body);
  return *this;
}

Kovan_ChunkWriter& Kovan_ChunkWriter::AddRaw(const Kovan_Bytes& bytes) {
  m_xChunks.Raw(bytes);
  return *this;
}

Kovan_Bytes Kovan_ChunkWriter::Finish() const {
  Kovan_ByteWriter finished;
  // Works on a copy, so chunks can still be added afterwards and the zero word stays out of the
  // collected bytes.
  finished.Raw(m_xChunks.Bytes()).U32(0);
  return finished.Bytes();
}

Kovan_Bytes Kovan_ChunkWriter::FinishContainer() const { return Kovan_ContainerWriter_MakePlain(Finish()); }

void Kovan_ChunkWriter_AddFileInfo(Kovan_ChunkWriter& chunks, uint32_t totalBytes, bool languageVariant,
                                   int32_t version) {
  Kovan_ByteWriter body;
  body.U32(totalBytes);
  // Version 1 alone has a second body word.
  if (version == 1) body.U32(0);
  chunks.Add("FNFO", version, {languageVariant ? 1u : 0u}, body.Bytes());
}

void Kovan_ChunkWriter_AddPadding(Kovan_ChunkWriter& chunks, size_t bytes) {
  Kovan_ByteWriter body;
  body.Zeros(bytes);
  // The chunk takes 16 bytes more than asked for: the 12-byte header and one word.
  chunks.Add("PADD", 0, {0}, body.Bytes());
}
