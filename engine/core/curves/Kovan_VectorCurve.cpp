/*
 * Holds a table of multi-component samples as one flat float array, so every size passed to the
 * storage helpers is the sample count times the component count. Loading and setting both free the
 * old table first, and lookups hand the table and its range to the shared curve code. The member
 * templates are defined here and instantiated at the end for the three supported sizes.
 */
#include "engine/core/curves/Kovan_VectorCurve.h"

#include <cstring>

#include "engine/core/curves/Kovan_CurveArray.h"
#include "engine/core/curves/Kovan_CurveStorage.h"
#include "engine/core/stream/Kovan_Stream.h"

template <int Components>
void Kovan_VectorCurve<Components>::Free() {
  Kovan_CurveArray_Delete(samples_);
  sampleCount_ = 0;
}

template <int Components>
bool Kovan_VectorCurve<Components>::Read(Kovan_Stream& stream) {
  Free();
  uint32_t count = 0;
  if (!Kovan_CurveStorage_ReadSampleCount(stream, Components, &count)) return false;
  samples_ = Kovan_CurveStorage_ReadFloats(stream, static_cast<size_t>(count) * Components);
  sampleCount_ = samples_ != nullptr ? count : 0;
  // A missing array is a failure only when samples were expected: with a count of 0 both sides are
  // 0 and the read succeeds.
  return sampleCount_ == count;
}

template <int Components>
bool Kovan_VectorCurve<Components>::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kKovanCurveVersion).WriteUInt32(kKovanCurveFormSampled).WriteUInt32(sampleCount_);
  stream.WriteArray32(samples_, static_cast<size_t>(sampleCount_) * Components);
  return !stream.IsInError();
}

template <int Components>
bool Kovan_VectorCurve<Components>::SetSamples(const float* values, uint32_t count, float rangeStart,
                                               float rangeEnd) {
  // The old table goes before the copy, so values must not point into this curve's own samples.
  Free();
  SetRange(rangeStart, rangeEnd);
  const size_t floats = static_cast<size_t>(count) * Components;
  samples_ = Kovan_CurveArray_New<float>(floats);
  if (samples_ == nullptr) return count == 0;
  std::memcpy(samples_, values, floats * sizeof(float));
  sampleCount_ = count;
  return true;
}

template <int Components>
typename Kovan_VectorCurve<Components>::Value Kovan_VectorCurve<Components>::SampleTable(float x) const {
  Value value{};
  Kovan_CurveStorage_Lookup(samples_, sampleCount_, Components, rangeStart_, rangeEnd_, x, value.data());
  return value;
}

template class Kovan_VectorCurve<2>;
template class Kovan_VectorCurve<3>;
template class Kovan_VectorCurve<4>;
