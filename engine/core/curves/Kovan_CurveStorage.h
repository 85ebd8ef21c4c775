#pragma once
// Storage shared by the scalar and vector curves: their sample tables (16-byte aligned
// float blocks), the lookup that interpolates a table, and the reading of the stored
// form, which all four curve kinds share apart from the size of a legacy key record.
//
// Stored curve header, by its first word v:
//   v >= 10002  form word (read, not examined), sample count
//   v == 10001  key count k, k legacy key records, 12 bytes (minimum, maximum, flags),
//               sample count
//   v == 10000  key count k, k legacy key records, sample count
//   v <  10000  v is the key count: v legacy key records, sample count
// The samples follow: count values of one to four floats each.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/curves/Kovan_CurveArray.h"

class Kovan_Stream;

inline constexpr uint32_t kKovanCurveVersionNoLimits = 10000;
inline constexpr uint32_t kKovanCurveVersionLimits = 10001;
inline constexpr uint32_t kKovanCurveVersionForm = 10002;
inline constexpr uint32_t kKovanCurveVersion = 10003;
inline constexpr uint32_t kKovanCurveFormKeys = 0;
inline constexpr uint32_t kKovanCurveFormSampled = 1;
// Minimum, maximum and flags of a 10001 header.
inline constexpr size_t kKovanCurveLimitsSize = 12;

// A legacy key record holds the components and the time, 4 bytes each.
constexpr size_t Kovan_CurveStorage_KeyRecordSize(int components) {
  return 4 * static_cast<size_t>(components) + 4;
}

// Reads the header up to and including the sample count. False when the stream ends
// inside it.
bool Kovan_CurveStorage_ReadSampleCount(Kovan_Stream& stream, int components, uint32_t* count);

// Reads `count` floats into a new block (free it with Kovan_CurveArray_Delete). The count comes from the
// data, so the block grows as the values arrive rather than being sized from the count up front: a count
// larger than the stream holds costs no more memory than the stream itself. Null, with
// nothing kept, when the stream ends first or `count` is 0.
float* Kovan_CurveStorage_ReadFloats(Kovan_Stream& stream, size_t count);

// Reads `count` records made only of floats (vectors, quaternions) the same way.
template <typename Record>
Record* Kovan_CurveStorage_ReadRecords(Kovan_Stream& stream, size_t count) {
  static_assert(sizeof(Record) % sizeof(float) == 0, "records of whole floats");
  constexpr size_t kFloatsPerRecord = sizeof(Record) / sizeof(float);
  if (count > SIZE_MAX / sizeof(Record)) return nullptr;
  float* values = Kovan_CurveStorage_ReadFloats(stream, count * kFloatsPerRecord);
  Record* records = values != nullptr ? Kovan_CurveArray_New<Record>(count) : nullptr;
  if (records != nullptr) std::memcpy(static_cast<void*>(records), values, count * sizeof(Record));
  Kovan_CurveArray_Delete(values);
  return records;
}

// The table lookup: `count` samples of `components` floats spread evenly over
// [rangeStart, rangeEnd], interpolated linearly at x into out[0 .. components - 1].
// u = (x - rangeStart) / (rangeEnd - rangeStart) x (count - 1) selects the samples; u at
// or beyond the last gives the last sample, u at or below -1 the first, and u in (-1, 0)
// extrapolates from the first two. An empty table gives zeros.
void Kovan_CurveStorage_Lookup(const float* samples, uint32_t count, int components, float rangeStart,
                               float rangeEnd, float x, float* out);

// The input of sample i of `count` evenly spaced over [rangeStart, rangeEnd], as the
// bake and the writer space them.
float Kovan_CurveStorage_SampleInput(uint32_t i, uint32_t count, float rangeStart, float rangeEnd);
