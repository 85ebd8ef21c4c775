#pragma once
// What the level-logic types share when they read records and messages: a count read
// from a record is believed only when that many items can still follow in it, and a
// message's payload words are read only when the payload holds them.

#include <cstdint>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"

// Whether `count` items of `itemSize` bytes fit in what is left of the record (streams
// that cannot tell their end are trusted up to a million items).
inline bool Kovan_Record_CountFits(const Kovan_Stream& stream, int64_t count, int64_t itemSize) {
  constexpr int64_t kUntoldLimit = 1000000;
  if (count < 0) return false;
  const int64_t end = stream.GetDataEnd();
  if (end < 0) return count <= kUntoldLimit;
  return count * itemSize <= end - stream.Tell();
}

// The bytes left in the record; streams that cannot tell their end are trusted up to a
// bound no level record reaches.
inline int64_t Kovan_Record_BytesLeft(const Kovan_Stream& stream) {
  constexpr int64_t kUntold = int64_t{1} << 30;
  return stream.GetDataEnd() >= 0 ? stream.GetDataEnd() - stream.Tell() : kUntold;
}

// Payload word `index` of the message; false when the payload is too short.
bool Kovan_Payload_Word(const Kovan_Message* message, uint32_t index, uint32_t* word);
bool Kovan_Payload_Float(const Kovan_Message* message, uint32_t index, float* value);
// Skips a count word and that many bytes; false when the count does not fit.
bool Kovan_Record_SkipCounted(Kovan_Stream& stream);
