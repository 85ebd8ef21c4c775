/*
 * Reads chunk bytes into memory and checks record counts taken from files against what the stream
 * can hold, before a loader trusts them.
 */
#include "engine/fx/Kovan_FXChunkBody.h"

#include <cstdint>

#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"

bool Kovan_FX_ReadFileBytes(int32_t fileIndex, size_t bytes, std::vector<uint8_t>* body) {
  body->resize(bytes);
  Kovan_FileInputStream file(fileIndex);
  return file.Read(body->size(), body->data()) == body->size();
}

bool Kovan_FX_ReadChunkRest(int32_t fileIndex, std::vector<uint8_t>* body) {
  const int64_t left = Kovan_Resource_GetChunkBytesLeft(fileIndex);
  return left > 0 && Kovan_FX_ReadFileBytes(fileIndex, static_cast<size_t>(left), body);
}

bool Kovan_FX_SkipRecords(Kovan_Stream& stream, uint64_t count, uint64_t each) {
  // Dividing avoids the overflow that count * each could run into before the test.
  if (each != 0 && count > SIZE_MAX / each) return false;
  const auto bytes = static_cast<size_t>(count * each);
  return stream.SkipBytes(bytes) == bytes;
}

bool Kovan_FX_HoldsRecords(const Kovan_Stream& stream, uint64_t count, uint64_t each) {
  if (each != 0 && count > kKovanFXLargestRecords / each) return false;
  const int64_t end = stream.GetDataEnd();
  // A negative end means the stream does not know its length, so its error state decides.
  if (end < 0) return !stream.IsInError();
  const int64_t left = end - stream.Tell();
  // With 100 bytes left and 12-byte records, 8 fit and 9 do not.
  return left >= 0 && (each == 0 || count <= static_cast<uint64_t>(left) / each);
}
