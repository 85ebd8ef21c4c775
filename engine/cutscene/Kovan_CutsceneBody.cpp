/*
 * Converts typed values to chunk bytes and back, and reports chunks that cannot be read. Writer
 * calls end in Bytes, which feeds the stream or the cursor if there is one and adds to the count;
 * Pool does the same by itself. On the reading side a short read leaves the stream in error
 * instead of stopping, so a reader can run through its fields and ask Finish at the end. Refusals
 * share one global log counter.
 */
#include "engine/cutscene/Kovan_CutsceneBody.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/curves/Kovan_Curve.h"
#include "engine/core/locale/Kovan_StringSlotTable.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/core/text/Kovan_String.h"

namespace {

int32_t g_iLogCount = 0;
bool g_bLogQuiet = false;

// Low byte first whatever the host's order: 0x11223344 becomes 44 33 22 11.
void PutWord(uint8_t* at, uint32_t word) {
  for (int32_t i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(word >> (8 * i));
}

}  // namespace

size_t Kovan_Cutscene_TextSize(const Kovan_String& text) {
  if (text.Text() == nullptr) return 4;
  // Adding 4 is one for the closing zero and three for rounding up: length 3 gives 4, length 4
  // gives 8. An empty text also takes 4, like a null one.
  return (static_cast<size_t>(text.Length()) + 4) & ~static_cast<size_t>(3);
}

Kovan_CutsceneOut Kovan_CutsceneOut::ToStream(Kovan_Stream& stream) { return Kovan_CutsceneOut(&stream, nullptr); }
Kovan_CutsceneOut Kovan_CutsceneOut::ToMemory(uint8_t** cursor) { return Kovan_CutsceneOut(nullptr, cursor); }
Kovan_CutsceneOut Kovan_CutsceneOut::Counting() { return Kovan_CutsceneOut(nullptr, nullptr); }

void Kovan_CutsceneOut::Bytes(const void* data, size_t count) {
  if (m_pxStream != nullptr) m_pxStream->Write(count, data);
  if (m_ppuCursor != nullptr) {
    // Nothing checks the room left, so the caller must have sized the buffer with a counting pass.
    std::memcpy(*m_ppuCursor, data, count);
    *m_ppuCursor += count;
  }
  m_uWritten += count;
}

Kovan_CutsceneOut& Kovan_CutsceneOut::U32(uint32_t value) {
  uint8_t bytes[4];
  PutWord(bytes, value);
  Bytes(bytes, 4);
  return *this;
}

Kovan_CutsceneOut& Kovan_CutsceneOut::F32(float value) {
  uint32_t word = 0;
  // Copies the bits unchanged: 1.0f is stored as the word 0x3F800000.
  std::memcpy(&word, &value, 4);
  return U32(word);
}

Kovan_CutsceneOut& Kovan_CutsceneOut::U8(uint8_t value) {
  Bytes(&value, 1);
  return *this;
}

Kovan_CutsceneOut& Kovan_CutsceneOut::Text(const Kovan_String& text) {
  if (text.Text() == nullptr) return U32(kKovanNullStringWord);
  const size_t size = Kovan_Cutscene_TextSize(text);
  Bytes(text.Text(), static_cast<size_t>(text.Length()));
  static const uint8_t kZeros[4] = {};
  // The padding is 1 to 4 bytes, so kZeros is long enough: length 4 pads to 8 with four zeros,
  // length 7 with one.
  Bytes(kZeros, size - static_cast<size_t>(text.Length()));
  return *this;
}

Kovan_CutsceneOut& Kovan_CutsceneOut::Rotation(const Kovan_Quaternion& q) { return F32(q.x).F32(q.y).F32(q.z).F32(q.w); }

Kovan_CutsceneOut& Kovan_CutsceneOut::Pool(const Kovan_StringSlotTable& pool) {
  if (m_pxStream != nullptr) pool.Write(*m_pxStream);
  if (m_ppuCursor != nullptr) pool.WriteToMemory(m_ppuCursor);
  m_uWritten += pool.GetWriteSize();
  return *this;
}

Kovan_CutsceneOut& Kovan_CutsceneOut::Curve(const Kovan_Curve& curve) {
  // The curve is serialised into a scratch buffer even when counting, since its size is taken from
  // the result.
  Kovan_BufferStream buffer(256);
  curve.Write(buffer, true, false);
  Bytes(buffer.GetData(), static_cast<size_t>(buffer.Tell()));
  return *this;
}

Kovan_CutsceneIn::Kovan_CutsceneIn(const uint8_t* body, size_t size, int32_t version, const char* type,
                                   int32_t fileIndex)
    : m_xStream(body, size), m_uSize(size), m_iVersion(version), m_iFileIndex(fileIndex) {
  // Copies exactly four characters; the fifth byte of m_acType stays zero and ends the string for
  // the log.
  std::memcpy(m_acType, type, 4);
}

// Clamped at 0 so that the unsigned casts in Skip and Holds cannot turn a negative rest into a
// huge one.
int64_t Kovan_CutsceneIn::Left() const { return std::max<int64_t>(static_cast<int64_t>(m_uSize) - m_xStream.Tell(), 0); }

uint32_t Kovan_CutsceneIn::U32() {
  uint32_t value = 0;
  m_xStream.ReadUInt32(value);
  return value;
}

float Kovan_CutsceneIn::F32() {
  float value = 0.0f;
  m_xStream.ReadFloat(value);
  return value;
}

uint8_t Kovan_CutsceneIn::U8() {
  uint8_t value = 0;
  m_xStream.ReadUInt8(value);
  return value;
}

void Kovan_CutsceneIn::Text(Kovan_String& text) { m_xStream.ReadString(text); }

void Kovan_CutsceneIn::Vector(Kovan_Vector3& v) {
  v.x = F32();
  v.y = F32();
  v.z = F32();
}

void Kovan_CutsceneIn::Rotation(Kovan_Quaternion& q) {
  q.x = F32();
  q.y = F32();
  q.z = F32();
  q.w = F32();
}

void Kovan_CutsceneIn::Skip(uint64_t bytes) {
  if (bytes > static_cast<uint64_t>(Left())) {
    // Reading the missing bytes puts the stream in error, as any short read does.
    m_xStream.SkipBytes(static_cast<size_t>(Left()));
    U8();
    return;
  }
  m_xStream.SkipBytes(static_cast<size_t>(bytes));
}

bool Kovan_CutsceneIn::Holds(uint64_t count, uint64_t bytes, const char* what) {
  // Dividing avoids the overflow that count * bytes could cause. With 100 bytes left and 24 per
  // record, 4 fit and 5 are refused.
  if (count <= static_cast<uint64_t>(Left()) / std::max<uint64_t>(bytes, 1)) return true;
  return Refuse("%llu %s do not fit the chunk", static_cast<unsigned long long>(count), what);
}

bool Kovan_CutsceneIn::FitsAfter(int64_t entries, const char* what) {
  // A 20-byte header and one word.
  constexpr int64_t kSmallestChunk = 24;
  // Until SetBytesAfter is called the rest counts as 0, so just zero entries pass.
  if (entries >= 0 && entries <= std::max<int64_t>(m_iBytesAfter, 0) / kSmallestChunk) return true;
  return Refuse("%lld %s cannot follow in the file", static_cast<long long>(entries), what);
}

bool Kovan_CutsceneIn::Refuse(const char* format, ...) {
  char text[200];
  va_list arguments;
  va_start(arguments, format);
  // Longer messages are cut to 199 characters.
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  Kovan_Cutscene_Log("chunk \"%s\" of file %d refused at offset %lld: %s", m_acType, m_iFileIndex,
                     static_cast<long long>(m_xStream.Tell()), text);
  return false;
}

// Checks for reading too far; unread bytes at the end are accepted.
bool Kovan_CutsceneIn::Finish() { return Ok() ? true : Refuse("the chunk ends inside its data"); }

void Kovan_Cutscene_Log(const char* format, ...) {
  ++g_iLogCount;
  if (g_bLogQuiet) return;
  va_list arguments;
  va_start(arguments, format);
  std::fputs("cutscene: ", stderr);
  std::vfprintf(stderr, format, arguments);
  std::fputc('\n', stderr);
  va_end(arguments);
}

int32_t Kovan_Cutscene_GetLogCount() { return g_iLogCount; }
void Kovan_Cutscene_ResetLogCount() { g_iLogCount = 0; }
void Kovan_Cutscene_SetLogQuiet(bool quiet) { g_bLogQuiet = quiet; }
