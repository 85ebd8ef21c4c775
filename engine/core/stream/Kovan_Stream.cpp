/*
 * Turns typed values into little-endian bytes and back, and frames them in chunks whose sizes are
 * filled in after the body is written. Value accessors funnel into ReadExact and WriteExact, which
 * turn a short transfer into the error state instead of a return value. A loader calls
 * ReadChunkType, ReadChunkHeader, the value accessors and then EndChunkRead; a writer puts its
 * body between a Begin and the matching End call. Both directions share the byte count, which
 * restarts at the chunk's first byte, and the state, where an error is sticky because the chunk
 * operations refuse to run once it is set.
 */
#include "engine/core/stream/Kovan_Stream.h"

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/core/text/Kovan_String.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Words converted per call of the array accessors.
constexpr size_t kWordsPerBlock = 256;
// Bytes of the resource chunk header before the name: seven words.
constexpr uint32_t kResourceHeaderFixedSize = 28;
constexpr int64_t kChunkSizeOffset = 4;
// Type, size, version, flags, kind and type word come first, 6 x 4 = 24 bytes, so this is the
// seventh word.
constexpr int64_t kResourcePayloadSizeOffset = 24;

// Marks the last word of a padded text. The writer adds at least one zero byte, so a text whose
// length is a multiple of 4 gets a whole word of zeros to end on.
bool HasZeroByte(const uint8_t* word) { return word[0] == 0 || word[1] == 0 || word[2] == 0 || word[3] == 0; }

// 4 x ceil((length + 1) / 4): the text, its terminator and the padding.
size_t PaddedTextSize(size_t length) { return (length / 4 + 1) * 4; }

}  // namespace

// Fills all of the destination even on failure, so callers can decode it without checking. With 4
// bytes asked for and 1 delivered, the last 3 become zero.
void Kovan_Stream::ReadExact(size_t count, void* destination) {
  const size_t got = Read(count, destination);
  if (got >= count) return;
  std::memset(static_cast<uint8_t*>(destination) + got, 0, count - got);
  SetError();
}

void Kovan_Stream::WriteExact(size_t count, const void* source) {
  if (Write(count, source) != count) SetError();
}

// The size must be at most 8. Each byte is widened before the shift, since a shift by up to 56
// bits needs a 64-bit operand. The bytes 34 12 give 0x34 | 0x12 << 8 = 0x1234.
uint64_t Kovan_Stream::ReadLittleEndian(size_t size) {
  uint8_t bytes[8] = {};
  ReadExact(size, bytes);
  uint64_t value = 0;
  for (size_t i = 0; i < size; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  return value;
}

// Keeps just the low bytes of the value, so a sign-extended negative comes out right: an int16 of
// -2 arrives as FF..FE and is stored as FE FF.
void Kovan_Stream::WriteLittleEndian(uint64_t value, size_t size) {
  uint8_t bytes[8];
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  WriteExact(size, bytes);
}

// Moves the bit pattern through an integer, so the byte order is fixed without any numeric
// conversion.
Kovan_Stream& Kovan_Stream::ReadFloat(float& value) {
  value = std::bit_cast<float>(static_cast<uint32_t>(ReadLittleEndian(4)));
  return *this;
}

Kovan_Stream& Kovan_Stream::WriteFloat(float value) {
  WriteLittleEndian(std::bit_cast<uint32_t>(value), 4);
  return *this;
}

Kovan_Stream& Kovan_Stream::ReadBool(bool& value) {
  value = ReadLittleEndian(1) != 0;
  return *this;
}

Kovan_Stream& Kovan_Stream::ReadVector2(Kovan_Vector2& v) { return ReadFloat(v.x).ReadFloat(v.y); }

Kovan_Stream& Kovan_Stream::WriteVector2(const Kovan_Vector2& v) { return WriteFloat(v.x).WriteFloat(v.y); }

Kovan_Stream& Kovan_Stream::ReadVector3(Kovan_Vector3& v) {
  return ReadFloat(v.x).ReadFloat(v.y).ReadFloat(v.z);
}

Kovan_Stream& Kovan_Stream::WriteVector3(const Kovan_Vector3& v) {
  return WriteFloat(v.x).WriteFloat(v.y).WriteFloat(v.z);
}

Kovan_Stream& Kovan_Stream::ReadVector4(Kovan_Vector4& v) {
  return ReadFloat(v.x).ReadFloat(v.y).ReadFloat(v.z).ReadFloat(v.w);
}

Kovan_Stream& Kovan_Stream::WriteVector4(const Kovan_Vector4& v) {
  return WriteFloat(v.x).WriteFloat(v.y).WriteFloat(v.z).WriteFloat(v.w);
}

Kovan_Stream& Kovan_Stream::ReadQuaternion(Kovan_Quaternion& q) {
  return ReadFloat(q.x).ReadFloat(q.y).ReadFloat(q.z).ReadFloat(q.w);
}

Kovan_Stream& Kovan_Stream::WriteQuaternion(const Kovan_Quaternion& q) {
  return WriteFloat(q.x).WriteFloat(q.y).WriteFloat(q.z).WriteFloat(q.w);
}

Kovan_Stream& Kovan_Stream::ReadAlignedVector3(Kovan_Vector4& v) {
  v.w = 0.0f;
  return ReadFloat(v.x).ReadFloat(v.y).ReadFloat(v.z);
}

Kovan_Stream& Kovan_Stream::WriteAlignedVector3(const Kovan_Vector4& v) {
  return WriteFloat(v.x).WriteFloat(v.y).WriteFloat(v.z);
}

Kovan_Stream& Kovan_Stream::ReadMatrix33(Kovan_Matrix33& m) {
  for (auto& row : m.m) ReadFloat(row[0]).ReadFloat(row[1]).ReadFloat(row[2]);
  return *this;
}

Kovan_Stream& Kovan_Stream::WriteMatrix33(const Kovan_Matrix33& m) {
  for (const auto& row : m.m) WriteFloat(row[0]).WriteFloat(row[1]).WriteFloat(row[2]);
  return *this;
}

Kovan_Stream& Kovan_Stream::ReadAlignedMatrix33(Kovan_SimdMatrix33& m) {
  for (auto& row : m.rows) ReadAlignedVector3(row);
  return *this;
}

Kovan_Stream& Kovan_Stream::WriteAlignedMatrix33(const Kovan_SimdMatrix33& m) {
  for (const auto& row : m.rows) WriteAlignedVector3(row);
  return *this;
}

// Minimum and maximum alternate per axis; the order must stay the same as in WriteBounds.
Kovan_Stream& Kovan_Stream::ReadBounds(Kovan_Bounds& b) {
  return ReadFloat(b.minX).ReadFloat(b.maxX).ReadFloat(b.minY).ReadFloat(b.maxY).ReadFloat(b.minZ).ReadFloat(
      b.maxZ);
}

Kovan_Stream& Kovan_Stream::WriteBounds(const Kovan_Bounds& b) {
  return WriteFloat(b.minX)
      .WriteFloat(b.maxX)
      .WriteFloat(b.minY)
      .WriteFloat(b.maxY)
      .WriteFloat(b.minZ)
      .WriteFloat(b.maxZ);
}

// After a short read the loop still runs to the end, so every element is assigned, with zeros for
// the missing bytes. An array of 600 words takes blocks of 256, 256 and 88.
Kovan_Stream& Kovan_Stream::ReadWords(void* words, size_t count) {
  auto* out = static_cast<uint8_t*>(words);
  uint8_t bytes[kWordsPerBlock * 4];
  for (size_t done = 0; done < count;) {
    const size_t block = std::min(count - done, kWordsPerBlock);
    ReadExact(block * 4, bytes);
    for (size_t i = 0; i < block; ++i) {
      const uint32_t word = Kovan_LoadLittleEndian32(bytes + 4 * i);
      // Copied as bytes because the element may be any 4-byte trivially copyable type, such as a
      // float.
      std::memcpy(out + 4 * (done + i), &word, 4);
    }
    done += block;
  }
  return *this;
}

// Converts into a local block, which leaves the caller's array unchanged.
Kovan_Stream& Kovan_Stream::WriteWords(const void* words, size_t count) {
  const auto* in = static_cast<const uint8_t*>(words);
  uint8_t bytes[kWordsPerBlock * 4];
  for (size_t done = 0; done < count;) {
    const size_t block = std::min(count - done, kWordsPerBlock);
    for (size_t i = 0; i < block; ++i) {
      uint32_t word;
      std::memcpy(&word, in + 4 * (done + i), 4);
      Kovan_StoreLittleEndian32(word, bytes + 4 * i);
    }
    WriteExact(block * 4, bytes);
    done += block;
  }
  return *this;
}

Kovan_Stream& Kovan_Stream::WriteRepeatedByte(size_t count, uint8_t value) {
  uint8_t bytes[256];
  std::memset(bytes, value, sizeof(bytes));
  for (size_t done = 0; done < count;) {
    const size_t block = std::min(count - done, sizeof(bytes));
    WriteExact(block, bytes);
    done += block;
  }
  return *this;
}

Kovan_Stream& Kovan_Stream::WritePaddedText(const char* text) {
  if (text == nullptr) return WriteUInt32(kKovanNullStringWord);
  const size_t length = std::strlen(text);
  WriteExact(length, text);
  // Adds 1 to 4 zero bytes: a length of 5 pads to 8 with 3, a length of 4 pads to 8 with 4.
  return WriteRepeatedByte(PaddedTextSize(length) - length, 0);
}

Kovan_Stream& Kovan_Stream::WriteString(const Kovan_String& string) { return WritePaddedText(string.Text()); }

// Consumes words until one holds a zero byte, whether or not they still fit, so the stream
// position does not depend on the buffer size. With a size of 10, 8 bytes are usable: "abcdefghij"
// stores "abcdefgh", drops the last word and ends as "abcdefg".
uint32_t Kovan_Stream::ReadPaddedWords(char* buffer, size_t size) {
  const size_t usable = size & ~static_cast<size_t>(3);
  size_t stored = 0;
  bool cut = false;
  uint32_t firstWord = 0;
  for (bool first = true;; first = false) {
    // A word the stream cannot deliver reads as zeros, which ends the text.
    uint8_t word[4] = {};
    ReadExact(4, word);
    if (first) firstWord = Kovan_LoadLittleEndian32(word);
    if (buffer != nullptr && stored + 4 <= usable) {
      std::memcpy(buffer + stored, word, 4);
      stored += 4;
    } else {
      cut = true;
    }
    if (HasZeroByte(word)) break;
  }
  // A text that fitted brought its own terminator in its last word; only a cut one needs it
  // written here. With a size of 1 to 3 nothing was stored and the first byte becomes the
  // terminator.
  if (buffer != nullptr && cut && size > 0) buffer[usable > 0 ? usable - 1 : 0] = 0;
  return firstWord;
}

Kovan_Stream& Kovan_Stream::ReadPaddedText(char* buffer, size_t size) {
  ReadPaddedWords(buffer, size);
  return *this;
}

Kovan_Stream& Kovan_Stream::ReadString(Kovan_String& string) {
  char buffer[kKovanStringReadLimit + 1] = {};
  // The null word cannot be confused with a written text: an empty one is four zero bytes, and any
  // other starts with a non-zero byte.
  if (ReadPaddedWords(buffer, sizeof(buffer)) == kKovanNullStringWord) {
    string.Clear();
  } else {
    string.Assign(buffer);
  }
  return *this;
}

Kovan_Stream& Kovan_Stream::SkipString() {
  ReadPaddedWords(nullptr, 0);
  return *this;
}

bool Kovan_Stream::ReadChunkType(uint32_t* headerWords) {
  if (!IsUsable()) return false;
  // Reset before the type is read, so that the count covers the header too.
  byteCount_ = 0;
  uint8_t bytes[4] = {};
  // Uses Read directly because ReadExact would deliver zeros, which would look like the regular
  // end of the sequence.
  if (Read(4, bytes) < 4) {
    // The data ends without the zero word that ends a chunk sequence: it was cut short.
    SetError();
    return false;
  }
  headerWords[0] = chunkType_ = Kovan_LoadLittleEndian32(bytes);
  state_ = chunkType_ == 0 ? Kovan_StreamState::EndOfChunks : Kovan_StreamState::ChunkTypeRead;
  return chunkType_ != 0;
}

// Must follow ReadChunkType, which has already consumed the first 4 bytes; headerWords needs room
// for headerSize / 4 words. An unsupported headerSize returns false before anything is read and
// leaves the state as it was.
bool Kovan_Stream::ReadChunkHeader(uint32_t* headerWords, size_t headerSize, int64_t enclosingEnd) {
  if (!IsUsable()) return false;
  if (headerSize < kKovanChunkHeaderMinSize || headerSize > kKovanChunkHeaderMaxSize || headerSize % 4 != 0) {
    return false;
  }
  uint8_t bytes[kKovanChunkHeaderMaxSize] = {};
  const size_t rest = headerSize - 4;
  const size_t got = Read(rest, bytes);
  for (size_t word = 1; word < headerSize / 4; ++word)
    headerWords[word] = Kovan_LoadLittleEndian32(bytes + 4 * (word - 1));
  const uint32_t chunkSize = headerWords[1];
  // Rejecting a size below the header's also keeps the unsigned subtraction below from wrapping.
  if (got < rest || chunkSize < headerSize) {
    SetError();
    return false;
  }
  // The stream now stands behind the header, so only the body is added. For a chunk at 0 with a
  // 16-byte header and a size of 100, the end is 16 + 84 = 100.
  const int64_t end = Tell() + static_cast<int64_t>(chunkSize - headerSize);
  const int64_t dataEnd = GetDataEnd();
  if ((dataEnd >= 0 && end > dataEnd) || (enclosingEnd >= 0 && end > enclosingEnd)) {
    SetError();
    return false;
  }
  chunkEnd_ = end;
  state_ = Kovan_StreamState::ChunkHeaderRead;
  return true;
}

bool Kovan_Stream::EndChunkRead() {
  if (!IsUsable()) return false;
  const int64_t position = Tell();
  if (position <= chunkEnd_) {
    const auto unread = static_cast<size_t>(chunkEnd_ - position);
    if (unread == 0 || Skip(unread) == unread) {
      state_ = Kovan_StreamState::Idle;
      return true;
    }
  }
  SetError();
  return false;
}

// Must run before the type is written, because later patches are relative to the position recorded
// here.
void Kovan_Stream::StartChunkWrite() {
  byteCount_ = 0;
  chunkStart_ = Tell();
  state_ = Kovan_StreamState::WritingChunk;
}

bool Kovan_Stream::BeginChunkWrite(uint32_t type, uint32_t version, uint32_t typeWord) {
  if (!IsUsable()) return false;
  StartChunkWrite();
  WriteUInt32(type);
  WriteUInt32(static_cast<uint32_t>(byteCount_));  // size placeholder, patched at the end
  WriteUInt32(version).WriteUInt32(typeWord);
  return IsUsable();
}

bool Kovan_Stream::BeginResourceChunkWrite(uint32_t version, uint32_t flags, uint32_t kind, uint32_t typeWord,
                                           const char* name) {
  if (!IsUsable()) return false;
  StartChunkWrite();
  // A null name counts as length 0 and gives 4 bytes, which matches the null word that
  // WritePaddedText stores. "abc" also takes 4, for a header of 32; "abcd" takes 8, for 36.
  const size_t nameSize = PaddedTextSize(name != nullptr ? std::strlen(name) : 0);
  headerLength_ = kResourceHeaderFixedSize + static_cast<uint32_t>(nameSize);
  WriteUInt32(kKovanResourceChunkType);
  WriteUInt32(static_cast<uint32_t>(byteCount_));  // size placeholder, patched at the end
  WriteUInt32(version).WriteUInt32(flags).WriteUInt32(kind).WriteUInt32(typeWord);
  WriteUInt32(headerLength_);  // becomes the payload size at the end
  WritePaddedText(name);
  return IsUsable();
}

// The count is 64-bit while the size field is 32-bit; a larger chunk fails instead of being stored
// with a truncated size.
bool Kovan_Stream::ChunkSizeSoFar(uint32_t* size) const {
  if (byteCount_ < 0 || byteCount_ > static_cast<int64_t>(UINT32_MAX)) return false;
  *size = static_cast<uint32_t>(byteCount_);
  return true;
}

// Goes through WriteAt, which neither moves the stream nor adds to the byte count, so the size
// stays valid between two patches.
bool Kovan_Stream::PatchChunkWord(int64_t offset, uint32_t value) {
  uint8_t bytes[4];
  Kovan_StoreLittleEndian32(value, bytes);
  return WriteAt(4, bytes, chunkStart_ + offset);
}

bool Kovan_Stream::EndChunkWrite() {
  uint32_t size = 0;
  // The tests run in this order, so nothing is patched when the stream is in error or the size
  // does not fit.
  if (!IsUsable() || !ChunkSizeSoFar(&size) || !PatchChunkWord(kChunkSizeOffset, size)) {
    SetError();
    return false;
  }
  state_ = Kovan_StreamState::Idle;
  return true;
}

// Patches the payload size first and leaves the total size and the return to Idle to
// EndChunkWrite. With a 32-byte header and 100 bytes of payload, the count is 132: 100 goes to
// offset 24 and 132 to offset 4.
bool Kovan_Stream::EndChunkWriteWithPayload() {
  uint32_t size = 0;
  if (!IsUsable() || !ChunkSizeSoFar(&size) || size < headerLength_ ||
      !PatchChunkWord(kResourcePayloadSizeOffset, size - headerLength_)) {
    SetError();
    return false;
  }
  return EndChunkWrite();
}
