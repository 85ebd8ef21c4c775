#pragma once
// The effects' chunk loaders read the rest of a chunk into memory and parse it from a
// bounded stream, so that the loaders, the tests and the fuzz targets share the readers.

#include <cstddef>
#include <cstdint>
#include <vector>

// `bytes` of the file from its current position; false when the file ends first.
bool Kovan_FX_ReadFileBytes(int32_t fileIndex, size_t bytes, std::vector<uint8_t>* body);
// What is left of the current chunk; false when nothing is or the file ends first.
bool Kovan_FX_ReadChunkRest(int32_t fileIndex, std::vector<uint8_t>* body);
// Skips `count` records of `each` bytes; false (nothing skipped) when the stream holds
// fewer, so that a huge count in a file ends its read instead of spinning.
class Kovan_Stream;
bool Kovan_FX_SkipRecords(Kovan_Stream& stream, uint64_t count, uint64_t each);
// The most bytes of records one count may take: far more than any effect file holds, and
// a bound for streams that do not know their end.
inline constexpr uint64_t kKovanFXLargestRecords = uint64_t{64} << 20;
// Whether `count` records of `each` bytes fit in what a bounded stream has left (an
// unbounded one answers whether it is still readable), and within kKovanFXLargestRecords.
bool Kovan_FX_HoldsRecords(const Kovan_Stream& stream, uint64_t count, uint64_t each);
