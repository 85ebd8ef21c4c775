#pragma once
// Counts read from a record are checked against the bytes the record still holds, so a
// damaged count is refused before anything is allocated or read for it.

#include <cstdint>

#include "engine/core/stream/Kovan_Stream.h"

// The bytes left before the stream's chunk or data end; -1 when it knows neither.
inline int64_t BH_Stream_BytesLeft(const Kovan_Stream& stream) {
  const int64_t end = stream.GetChunkEnd() >= 0 ? stream.GetChunkEnd() : stream.GetDataEnd();
  return end < 0 ? -1 : end - stream.Tell();
}

// Whether `count` entries of `bytesEach` fit in what is left (a stream that knows no end
// takes any count its reads can serve); false for a stream already in error.
inline bool BH_Stream_HasRoomFor(const Kovan_Stream& stream, int64_t count, int64_t bytesEach) {
  if (stream.IsInError() || count < 0) return false;
  const int64_t left = BH_Stream_BytesLeft(stream);
  return left < 0 || count * bytesEach <= left;
}
