/*
 * Steps through the stored curve header, loads the samples behind it and interpolates the
 * resulting table. The header reader leaves the stream at the first sample, where the float reader
 * can carry on with a count derived from the one it returned. Lookup and sample spacing work on
 * plain values and touch no stream.
 */
#include "engine/core/curves/Kovan_CurveStorage.h"

#include <cstring>

#include "engine/core/curves/Kovan_CurveArray.h"
#include "engine/core/stream/Kovan_Stream.h"

namespace {

// Values read per step before the block is grown.
constexpr size_t kFirstReadBlock = 1024;

// The old block is freed even when the larger one cannot be had, so a null result leaves the
// caller nothing to release.
float* GrowFloats(float* block, size_t used, size_t capacity) {
  float* grown = Kovan_CurveArray_New<float>(capacity);
  if (grown != nullptr) std::memcpy(grown, block, used * sizeof(float));
  Kovan_CurveArray_Delete(block);
  return grown;
}

}  // namespace

bool Kovan_CurveStorage_ReadSampleCount(Kovan_Stream& stream, int components, uint32_t* count) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  const size_t keyRecord = Kovan_CurveStorage_KeyRecordSize(components);
  if (version >= kKovanCurveVersionForm) {
    uint32_t form = 0;
    stream.ReadUInt32(form);
  } else {
    uint32_t keyCount = version;
    if (version >= kKovanCurveVersionNoLimits) stream.ReadUInt32(keyCount);
    // Five legacy keys of three components skip 5 x 16 = 80 bytes; a 10001 header adds 12.
    size_t skipped = keyCount * keyRecord;
    if (version == kKovanCurveVersionLimits) skipped += kKovanCurveLimitsSize;
    // A skip past the end is refused without moving, so a short one means bad data.
    if (stream.IsInError() || stream.SkipBytes(skipped) != skipped) return false;
  }
  stream.ReadUInt32(*count);
  return !stream.IsInError();
}

float* Kovan_CurveStorage_ReadFloats(Kovan_Stream& stream, size_t count) {
  if (count == 0 || stream.IsInError()) return nullptr;
  size_t capacity = count < kFirstReadBlock ? count : kFirstReadBlock;
  float* block = Kovan_CurveArray_New<float>(capacity);
  size_t done = 0;
  while (block != nullptr && done < count) {
    if (done == capacity) {
      // Comparing the remainder avoids overflow in the doubling: a count of 3000 grows through
      // 1024 and 2048 to 3000, not 4096.
      capacity = count - capacity < capacity ? count : capacity * 2;
      block = GrowFloats(block, done, capacity);
      continue;
    }
    stream.ReadArray32(block + done, capacity - done);
    done = capacity;
    // Deleting also nulls the block, which ends the loop and becomes the result.
    if (stream.IsInError()) Kovan_CurveArray_Delete(block);
  }
  return block;
}

void Kovan_CurveStorage_Lookup(const float* samples, uint32_t count, int components, float rangeStart,
                               float rangeEnd, float x, float* out) {
  if (count == 0) {
    for (int c = 0; c < components; ++c) out[c] = 0.0f;
    return;
  }
  const float last = static_cast<float>(count - 1);
  const float u = (x - rangeStart) / (rangeEnd - rangeStart) * last;
  // Compared as floats so that huge or undefined inputs never reach the conversion.
  const float* chosen = nullptr;
  // Written as a negation so that NaN, as from 0/0 on an empty range, also picks the first sample.
  if (!(u > -1.0f)) chosen = samples;
  if (u >= last) chosen = samples + static_cast<size_t>(count - 1) * components;
  if (chosen != nullptr) {
    for (int c = 0; c < components; ++c) out[c] = chosen[c];
    return;
  }
  // The conversion truncates towards zero, so u = -0.25 gives i = 0 and f = -0.25: 1.25 x low -
  // 0.25 x high.
  const int i = static_cast<int>(u);
  const float f = u - static_cast<float>(i);
  const float* low = samples + static_cast<size_t>(i) * components;
  const float* high = low + components;
  for (int c = 0; c < components; ++c) out[c] = (1.0f - f) * low[c] + f * high[c];
}

float Kovan_CurveStorage_SampleInput(uint32_t i, uint32_t count, float rangeStart, float rangeEnd) {
  if (rangeStart == rangeEnd || count < 2) return rangeStart;
  const float t = static_cast<float>(i) / static_cast<float>(count - 1);
  if (t <= 0.0f) return rangeStart;
  if (t >= 1.0f) return rangeEnd;
  return (1.0f - t) * rangeStart + t * rangeEnd;
}
