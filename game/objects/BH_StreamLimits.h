#pragma once
// Counts read from a record are checked against the bytes the record still holds, so a
// damaged count is refused before anything is allocated or read for it.

#include <algorithm>
#include <cstdint>

#include "engine/core/stream/Kovan_Stream.h"

// The bytes left before the stream's chunk end or data end, whichever comes first (a
// chunk's size may claim more than the data holds); -1 when it knows neither.
inline int64_t BH_Stream_BytesLeft(const Kovan_Stream& stream) {
  const int64_t chunkEnd = stream.GetChunkEnd(), dataEnd = stream.GetDataEnd();
  const int64_t end = chunkEnd < 0 ? dataEnd : (dataEnd < 0 ? chunkEnd : std::min(chunkEnd, dataEnd));
  return end < 0 ? -1 : std::max<int64_t>(end - stream.Tell(), 0);
}

// Whether `count` entries of `bytesEach` fit in what is left (a stream that knows no end
// takes any count its reads can serve); false for a stream already in error.
inline bool BH_Stream_HasRoomFor(const Kovan_Stream& stream, int64_t count, int64_t bytesEach) {
  if (stream.IsInError() || count < 0) return false;
  const int64_t left = BH_Stream_BytesLeft(stream);
  return left < 0 || count * bytesEach <= left;
}
