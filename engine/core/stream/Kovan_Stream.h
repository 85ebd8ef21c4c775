#pragma once
// Kovan_Stream: the byte stream through which all structured data of the engine is read
// and written (resource containers, level files, saved state, network snapshots). The
// concrete streams move bytes; this base fixes the encoding of every value type
// (little-endian, field by field, no alignment or type tags) and the chunk framing.
//
// A chunk is a header (type, total size, version, then further 32-bit words up to a
// header size that belongs to the type) followed by its body; a sequence of chunks ends
// with a type of 0. The stream frames one chunk at a time, without nesting.
//
// The value accessors return the stream so that calls chain. A read that the stream
// cannot satisfy delivers zeros for the missing bytes and puts the stream in the error
// state, so a truncated or hostile input never reads out of bounds, and the next chunk
// operation reports the failure.

#include "engine/core/stream/Kovan_LittleEndian.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

class Kovan_String;
struct Kovan_Vector2;
struct Kovan_Vector3;
struct Kovan_Vector4;
struct Kovan_Quaternion;
struct Kovan_Matrix33;
struct Kovan_SimdMatrix33;
struct Kovan_Bounds;

enum class Kovan_StreamState : int32_t {
  Error = -1,
  Idle = 0,
  EndOfChunks = 1,  // a chunk type of 0 was read
  ChunkTypeRead = 2,
  ChunkHeaderRead = 3,
  WritingChunk = 4,
};

// The chunk type whose bytes in file order spell `code`, e.g. Kovan_MakeChunkType("RSCF").
constexpr uint32_t Kovan_MakeChunkType(const char (&code)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[3])) << 24;
}

inline constexpr uint32_t kKovanResourceChunkType = Kovan_MakeChunkType("RSCF");
// The word that stands for a null string (the bytes 00 FF FF 00).
inline constexpr uint32_t kKovanNullStringWord = 0x00FFFF00u;
// ReadString keeps at most this many characters.
inline constexpr size_t kKovanStringReadLimit = 511;
// Chunk headers: type, size, version, one type word at least; 64 bytes at most.
inline constexpr size_t kKovanChunkHeaderMinSize = 16;
inline constexpr size_t kKovanChunkHeaderMaxSize = 64;
inline constexpr size_t kKovanChunkHeaderMaxWords = kKovanChunkHeaderMaxSize / 4;

// Enumerations and handles, stored as plain integers.
template <typename T>
concept Kovan_Enum = std::is_enum_v<T>;

// Types stored as one 32-bit word, for the array accessors.
template <typename T>
concept Kovan_Word32 = sizeof(T) == 4 && std::is_trivially_copyable_v<T>;

class Kovan_Stream {
 public:
  virtual ~Kovan_Stream() = default;

  // Raw bytes. Read, Skip and Write return the number of bytes moved and add it to the
  // byte count of the current chunk.
  size_t Read(size_t count, void* destination) { return Counted(DoRead(count, destination)); }
  size_t Skip(size_t count) { return Counted(DoSkip(count)); }
  size_t Write(size_t count, const void* source) { return Counted(DoWrite(count, source)); }
  // Writes at an absolute position without moving the stream (used to patch sizes);
  // false on failure. Not counted.
  virtual bool WriteAt(size_t count, const void* source, int64_t position) = 0;
  // The next four bytes as a little-endian word, without consuming them; 0 when the
  // stream cannot look ahead.
  virtual uint32_t PeekUInt32() = 0;
  // The file-layer index behind the stream, -1 for streams without one.
  virtual int32_t GetFileIndex() const { return -1; }
  // The current position.
  virtual int64_t Tell() const = 0;
  // The position after the last byte of the data (a file's length, a buffer's size), in
  // the same terms as Tell; -1 for streams that cannot tell.
  virtual int64_t GetDataEnd() const { return -1; }

  Kovan_StreamState GetState() const { return state_; }
  bool IsInError() const { return state_ == Kovan_StreamState::Error; }
  // Bytes read, written or skipped since the last chunk start.
  int64_t GetByteCount() const { return byteCount_; }
  uint32_t GetChunkType() const { return chunkType_; }
  int64_t GetChunkEnd() const { return chunkEnd_; }

  // Values, little-endian in their in-memory form.
  Kovan_Stream& ReadInt64(int64_t& value) { return ReadInteger(value); }
  Kovan_Stream& ReadUInt64(uint64_t& value) { return ReadInteger(value); }
  Kovan_Stream& ReadInt32(int32_t& value) { return ReadInteger(value); }
  Kovan_Stream& ReadUInt32(uint32_t& value) { return ReadInteger(value); }
  Kovan_Stream& ReadInt16(int16_t& value) { return ReadInteger(value); }
  Kovan_Stream& ReadUInt16(uint16_t& value) { return ReadInteger(value); }
  Kovan_Stream& ReadInt8(int8_t& value) { return ReadInteger(value); }
  Kovan_Stream& ReadUInt8(uint8_t& value) { return ReadInteger(value); }
  Kovan_Stream& ReadChar(char& value) { return ReadInteger(value); }
  Kovan_Stream& ReadFloat(float& value);
  // Any non-zero byte reads as true.
  Kovan_Stream& ReadBool(bool& value);

  Kovan_Stream& WriteInt64(int64_t value) { return WriteInteger(value); }
  Kovan_Stream& WriteUInt64(uint64_t value) { return WriteInteger(value); }
  Kovan_Stream& WriteInt32(int32_t value) { return WriteInteger(value); }
  Kovan_Stream& WriteUInt32(uint32_t value) { return WriteInteger(value); }
  Kovan_Stream& WriteInt16(int16_t value) { return WriteInteger(value); }
  Kovan_Stream& WriteUInt16(uint16_t value) { return WriteInteger(value); }
  Kovan_Stream& WriteInt8(int8_t value) { return WriteInteger(value); }
  Kovan_Stream& WriteUInt8(uint8_t value) { return WriteInteger(value); }
  Kovan_Stream& WriteChar(char value) { return WriteInteger(value); }
  Kovan_Stream& WriteFloat(float value);
  // 1 for true, 0 for false.
  Kovan_Stream& WriteBool(bool value) { return WriteUInt8(value ? 1 : 0); }

  // Enumerations and handles stored as 32- or 16-bit integers.
  template <Kovan_Enum Enum>
  Kovan_Stream& ReadEnum32(Enum& value) {
    return ReadEnumAs<int32_t>(value);
  }
  template <Kovan_Enum Enum>
  Kovan_Stream& ReadEnum16(Enum& value) {
    return ReadEnumAs<int16_t>(value);
  }
  template <Kovan_Enum Enum>
  Kovan_Stream& WriteEnum32(Enum value) {
    return WriteInt32(static_cast<int32_t>(value));
  }
  template <Kovan_Enum Enum>
  Kovan_Stream& WriteEnum16(Enum value) {
    return WriteInt16(static_cast<int16_t>(value));
  }

  // Maths records, float by float: x, y (8 bytes); x, y, z (12, also used for other
  // three-word records); x, y, z, w (16).
  Kovan_Stream& ReadVector2(Kovan_Vector2& v);
  Kovan_Stream& WriteVector2(const Kovan_Vector2& v);
  Kovan_Stream& ReadVector3(Kovan_Vector3& v);
  Kovan_Stream& WriteVector3(const Kovan_Vector3& v);
  Kovan_Stream& ReadVector4(Kovan_Vector4& v);
  Kovan_Stream& WriteVector4(const Kovan_Vector4& v);
  Kovan_Stream& ReadQuaternion(Kovan_Quaternion& q);
  Kovan_Stream& WriteQuaternion(const Kovan_Quaternion& q);
  // x, y, z of a 16-byte vector (12 bytes); w is set to 0 on reading and not written.
  Kovan_Stream& ReadAlignedVector3(Kovan_Vector4& v);
  Kovan_Stream& WriteAlignedVector3(const Kovan_Vector4& v);
  // Nine floats, row by row (36 bytes).
  Kovan_Stream& ReadMatrix33(Kovan_Matrix33& m);
  Kovan_Stream& WriteMatrix33(const Kovan_Matrix33& m);
  // x, y, z of each of three 16-byte rows (36 bytes).
  Kovan_Stream& ReadAlignedMatrix33(Kovan_SimdMatrix33& m);
  Kovan_Stream& WriteAlignedMatrix33(const Kovan_SimdMatrix33& m);
  // min x, max x, min y, max y, min z, max z (24 bytes).
  Kovan_Stream& ReadBounds(Kovan_Bounds& b);
  Kovan_Stream& WriteBounds(const Kovan_Bounds& b);

  // The elements of an array as 32-bit words; the count itself is not stored.
  template <Kovan_Word32 Word>
  Kovan_Stream& ReadArray32(Word* words, size_t count) {
    return ReadWords(words, count);
  }
  template <Kovan_Word32 Word>
  Kovan_Stream& WriteArray32(const Word* words, size_t count) {
    return WriteWords(words, count);
  }

  // Padded text: the characters, a zero byte and zero bytes up to a multiple of 4 (at
  // least 4 bytes); a null string is the word 00 FF FF 00.
  Kovan_Stream& WriteString(const Kovan_String& string);
  // The same for a zero-terminated text; null writes the null word.
  Kovan_Stream& WritePaddedText(const char* text);
  // Reads a padded text into a zeroed 512-byte buffer (at most 511 characters kept) and
  // assigns it; the null word clears the string. The stream ends up after the text.
  Kovan_Stream& ReadString(Kovan_String& string);
  // Reads a padded text and drops it.
  Kovan_Stream& SkipString();
  // Reads a padded text into `buffer` of `size` bytes. The usable size is rounded down to
  // a multiple of 4; a longer text is cut to usable - 1 characters and the rest of it is
  // read and dropped, so the stream ends up after the text either way.
  Kovan_Stream& ReadPaddedText(char* buffer, size_t size);

  // The byte `value` count times (padding).
  Kovan_Stream& WriteRepeatedByte(size_t count, uint8_t value);
  // Skip; a count of 0 does nothing. Returns the bytes skipped.
  size_t SkipBytes(size_t count) { return count == 0 ? 0 : Skip(count); }

  // Chunk reading. ReadChunkType reads the type into headerWords[0]: true and state
  // ChunkTypeRead for a non-zero type, false and state EndOfChunks for 0, false and the
  // error state when the data ends before a whole type word.
  bool ReadChunkType(uint32_t* headerWords);
  // Reads the rest of a header of `headerSize` bytes (16..64, a multiple of 4) into
  // headerWords[1 .. headerSize / 4 - 1] and records where the chunk ends. False when the
  // header is cut short, its size field is smaller than the header, or the chunk would
  // end past the data's end or past `enclosingEnd` (the end of the chunk that holds it;
  // -1 for none); the stream is then in error. Every size a loader trusts is thus one
  // the data can satisfy.
  bool ReadChunkHeader(uint32_t* headerWords, size_t headerSize, int64_t enclosingEnd = -1);
  // Skips what the loader left unread of the body: true and state Idle when the stream
  // reaches the chunk end; false and the error state when the loader read past it or the
  // skip falls short. Every chunk operation fails once the stream is in error.
  bool EndChunkRead();

  // Chunk writing: a 16-byte header (type, size placeholder, version, type word); the
  // body follows; EndChunkWrite patches the size with the chunk's total size, header
  // included. False when the stream cannot write or patch.
  bool BeginChunkWrite(uint32_t type, uint32_t version, uint32_t typeWord);
  bool EndChunkWrite();
  // The "RSCF" resource chunk: type, size placeholder, version, flags, kind, type word,
  // the header length (28 + the padded name), then the name as padded text; the payload
  // follows. EndChunkWriteWithPayload patches the total size at offset 4 and the payload
  // size (total - header length) at offset 24.
  bool BeginResourceChunkWrite(uint32_t version, uint32_t flags, uint32_t kind, uint32_t typeWord,
                               const char* name);
  bool EndChunkWriteWithPayload();

 protected:
  // The byte movers of the concrete streams; each returns the bytes moved.
  virtual size_t DoRead(size_t count, void* destination) = 0;
  virtual size_t DoSkip(size_t count) = 0;
  virtual size_t DoWrite(size_t count, const void* source) = 0;

  // For streams that save and restore their position around a look-ahead.
  void SetByteCount(int64_t count) { byteCount_ = count; }
  // Marks the stream as broken: every later chunk operation fails.
  void SetError() { state_ = Kovan_StreamState::Error; }

 private:
  size_t Counted(size_t moved) {
    byteCount_ += static_cast<int64_t>(moved);
    return moved;
  }

  // Reads exactly count bytes; missing bytes become zeros and put the stream in error.
  void ReadExact(size_t count, void* destination);
  // Writes exactly count bytes; a short write puts the stream in error.
  void WriteExact(size_t count, const void* source);

  // Little-endian integers of 1, 2, 4 or 8 bytes.
  uint64_t ReadLittleEndian(size_t size);
  void WriteLittleEndian(uint64_t value, size_t size);

  template <std::integral Integer>
  Kovan_Stream& ReadInteger(Integer& value) {
    value = static_cast<Integer>(ReadLittleEndian(sizeof(Integer)));
    return *this;
  }
  template <std::integral Integer>
  Kovan_Stream& WriteInteger(Integer value) {
    WriteLittleEndian(static_cast<uint64_t>(value), sizeof(Integer));
    return *this;
  }
  template <std::integral Stored, typename Enum>
  Kovan_Stream& ReadEnumAs(Enum& value) {
    Stored stored = 0;
    ReadInteger(stored);
    value = static_cast<Enum>(stored);
    return *this;
  }

  // count 32-bit words, converted in blocks so that large arrays take few calls.
  Kovan_Stream& ReadWords(void* words, size_t count);
  Kovan_Stream& WriteWords(const void* words, size_t count);

  // Reads padded text into buffer (may be null to drop it); returns the first word.
  uint32_t ReadPaddedWords(char* buffer, size_t size);

  // Starts a chunk at the current position: byte count 0, state WritingChunk.
  void StartChunkWrite();
  // Patches a 32-bit word at an offset from the chunk start.
  bool PatchChunkWord(int64_t offset, uint32_t value);
  // The chunk's total size so far as a 32-bit value; false when it does not fit.
  bool ChunkSizeSoFar(uint32_t* size) const;
  bool IsUsable() const { return state_ != Kovan_StreamState::Error; }

  Kovan_StreamState state_ = Kovan_StreamState::Idle;
  uint32_t chunkType_ = 0;
  int64_t chunkEnd_ = -1;
  int64_t chunkStart_ = 0;
  int64_t byteCount_ = 0;
  uint32_t headerLength_ = 0;
};
