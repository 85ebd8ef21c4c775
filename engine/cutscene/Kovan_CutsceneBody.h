#pragma once
// The two ends of every cutscene chunk body. Kovan_CutsceneOut is one writer with three
// forms (a stream, a memory cursor, a byte count), so that each class writes its body
// once and its size can never disagree with what it writes. Kovan_CutsceneIn reads a
// body held in memory, knows what is left of it, and refuses (logged) a count that the
// bytes left cannot hold.

#include <cstddef>
#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "engine/core/stream/Kovan_BufferStream.h"

class Kovan_Curve;
class Kovan_Stream;
class Kovan_String;
class Kovan_StringSlotTable;
struct Kovan_Quaternion;

// The padded size of a text: its characters and a zero rounded up to whole words (4 for
// a null text).
size_t Kovan_Cutscene_TextSize(const Kovan_String& text);

class Kovan_CutsceneOut {
 public:
  static Kovan_CutsceneOut ToStream(Kovan_Stream& stream);
  static Kovan_CutsceneOut ToMemory(uint8_t** cursor);
  static Kovan_CutsceneOut Counting();

  Kovan_CutsceneOut& U32(uint32_t value);
  Kovan_CutsceneOut& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
  Kovan_CutsceneOut& F32(float value);
  Kovan_CutsceneOut& U8(uint8_t value);
  // A null text is the null word.
  Kovan_CutsceneOut& Text(const Kovan_String& text);
  Kovan_CutsceneOut& Vector(const Kovan_Vector3& v) { return F32(v.x).F32(v.y).F32(v.z); }
  Kovan_CutsceneOut& Rotation(const Kovan_Quaternion& q);
  Kovan_CutsceneOut& Pool(const Kovan_StringSlotTable& pool);
  // The stored form of the curve's sample table.
  Kovan_CutsceneOut& Curve(const Kovan_Curve& curve);

  size_t Written() const { return m_uWritten; }

 private:
  Kovan_CutsceneOut(Kovan_Stream* stream, uint8_t** cursor) : m_pxStream(stream), m_ppuCursor(cursor) {}
  void Bytes(const void* data, size_t count);

  Kovan_Stream* m_pxStream;
  uint8_t** m_ppuCursor;
  size_t m_uWritten = 0;
};

class Kovan_CutsceneIn {
 public:
  // `type` names the chunk in reports; `fileIndex` the file (-1 for memory).
  Kovan_CutsceneIn(const uint8_t* body, size_t size, int32_t version, const char* type, int32_t fileIndex);

  int32_t Version() const { return m_iVersion; }
  Kovan_Stream& Stream() { return m_xStream; }
  int64_t Left() const;
  // True while nothing was read past the body.
  bool Ok() const { return !m_xStream.IsInError(); }

  uint32_t U32();
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32();
  uint8_t U8();
  void Text(Kovan_String& text);
  void Vector(Kovan_Vector3& v);
  void Rotation(Kovan_Quaternion& q);
  void Skip(uint64_t bytes);

  // Whether `count` records of at least `bytes` each fit in what is left; when not, the
  // chunk is refused with a report naming `what`.
  bool Holds(uint64_t count, uint64_t bytes, const char* what);
  // Logs the refusal and returns false.
  bool Refuse(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Refuses when the body ended inside what was read.
  bool Finish();
  // What the file holds after this chunk: entries counted here whose chunks follow
  // (tracks, attachments) must fit there, each at least one small chunk.
  void SetBytesAfter(int64_t bytes) { m_iBytesAfter = bytes; }
  bool FitsAfter(int64_t entries, const char* what);

 private:
  Kovan_BufferStream m_xStream;
  size_t m_uSize;
  int32_t m_iVersion;
  int32_t m_iFileIndex;
  int64_t m_iBytesAfter = 0;
  char m_acType[5] = {};
};

// Load-time reports of the cutscene readers (and a count for tests and loading states).
void Kovan_Cutscene_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
int32_t Kovan_Cutscene_GetLogCount();
void Kovan_Cutscene_ResetLogCount();
// Silences the output (the count still rises), for tests that feed broken data.
void Kovan_Cutscene_SetLogQuiet(bool quiet);
