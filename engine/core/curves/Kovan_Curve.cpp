/*
 * Stores a one-input curve as a linked key list, a baked sample table, or both, and evaluates,
 * integrates and serialises it. Evaluate prefers the keys and falls back to the table when there
 * are none, while Integrate reads the table alone, so changed keys reach it only after Bake.
 * InitRamp runs the whole path: it frees the old data, sets the range, allocates the table, adds
 * four keys and bakes them. The curve owns both blocks, and Read, the ramp builders and move
 * assignment release them before taking new data.
 */
#include "engine/core/curves/Kovan_Curve.h"

#include <cstring>
#include <new>
#include <utility>

#include "engine/core/Kovan_Memory.h"
#include "engine/core/curves/Kovan_CurveArray.h"
#include "engine/core/curves/Kovan_CurveStorage.h"
#include "engine/core/math/Kovan_Scalar.h"
#include "engine/core/stream/Kovan_Stream.h"

namespace {

// Keys and the key list are 16-byte aligned heap blocks of their own.
template <typename Record>
Record* NewRecord() {
  void* block = Kovan_AlignedAlloc16(sizeof(Record));
  return block == nullptr ? nullptr : new (block) Record();
}

template <typename Record>
void DeleteRecord(Record* record) {
  record->~Record();
  Kovan_AlignedFree16(record);
}

// The parameter of x between two key times; a segment of no length is taken at its start
// so that keys of equal time never divide by zero. A segment that runs backwards in time
// (a key added before the first key goes after it) follows the same formula.
float SegmentParameter(float x, float startTime, float endTime) {
  const float span = endTime - startTime;
  return span != 0.0f ? (x - startTime) / span : 0.0f;
}

// Passes through p1 at t = 0 and p2 at t = 1, with p0 and p3 shaping only the slopes. The result
// can leave the range of its inputs: values 0, 1, 1, 0 at t = 0.5 give 0.5 * (-0.25 + 0.5) + 1 =
// 1.125, which is why Evaluate clamps afterwards.
float CatmullRom(float p0, float p1, float p2, float p3, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * ((3.0f * p1 - 3.0f * p2 + p3 - p0) * t3 + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (p2 - p0) * t) +
         p1;
}

}  // namespace

// The default member initialisers have already run, so the Free inside the assignment finds an
// empty curve.
Kovan_Curve::Kovan_Curve(Kovan_Curve&& other) noexcept { *this = std::move(other); }

Kovan_Curve& Kovan_Curve::operator=(Kovan_Curve&& other) noexcept {
  // Without this test a self-move would free the very blocks it is about to take.
  if (this == &other) return *this;
  Free();
  keys_ = std::exchange(other.keys_, nullptr);
  samples_ = std::exchange(other.samples_, nullptr);
  sampleCount_ = std::exchange(other.sampleCount_, 0);
  rangeStart_ = other.rangeStart_;
  rangeEnd_ = other.rangeEnd_;
  return *this;
}

bool Kovan_Curve::ConstructFromStream(Kovan_Stream& stream) {
  Free();
  SetRange(0.0f, 1.0f);
  return Read(stream);
}

void Kovan_Curve::ConstructRamp(uint32_t sampleCount, float startValue, float endValue, float startTime,
                                float endTime) {
  Free();
  // InitRamp returns before setting the range when the key list cannot be allocated; the curve
  // then keeps 0 to 1.
  SetRange(0.0f, 1.0f);
  InitRamp(sampleCount, startValue, endValue, startTime, endTime);
}

void Kovan_Curve::Free() {
  Kovan_CurveArray_Delete(samples_);
  sampleCount_ = 0;
  FreeKeys();
}

void Kovan_Curve::FreeKeys() {
  if (keys_ == nullptr) return;
  Kovan_CurveKey* key = keys_->first;
  while (key != nullptr) {
    // The link must be read before the key that holds it is destroyed.
    Kovan_CurveKey* next = key->next;
    DeleteRecord(key);
    key = next;
  }
  DeleteRecord(keys_);
  keys_ = nullptr;
}

bool Kovan_Curve::EnsureKeyList() {
  if (keys_ == nullptr) keys_ = NewRecord<Kovan_CurveKeyList>();
  return keys_ != nullptr;
}

// Keeps the rule that a non-zero sampleCount_ comes with a table, so loops over the count need no
// null test. A request for 0 samples succeeds whether or not a pointer came back.
bool Kovan_Curve::AllocateSamples(uint32_t count) {
  Kovan_CurveArray_Delete(samples_);
  samples_ = Kovan_CurveArray_New<float>(count);
  sampleCount_ = samples_ != nullptr ? count : 0;
  return sampleCount_ == count;
}

void Kovan_Curve::SetRange(float rangeStart, float rangeEnd) {
  rangeStart_ = rangeStart;
  rangeEnd_ = rangeEnd;
}

float Kovan_Curve::SampleTable(float x) const {
  float value = 0.0f;
  Kovan_CurveStorage_Lookup(samples_, sampleCount_, 1, rangeStart_, rangeEnd_, x, &value);
  return value;
}

float Kovan_Curve::Evaluate(float x) const {
  if (!HasKeys()) return SampleTable(x);
  const Kovan_CurveKey* key = keys_->first;
  while (key->next != nullptr && x > key->next->time) key = key->next;
  // The search stops at the first segment whose end is not before x, or at the last key, whose
  // value then holds for every later x. An x before the first key extends the first segment's
  // line: keys of value 2 at time 0 and 4 at time 1 give t = -0.5 and value 1 at x = -0.5.
  const Kovan_CurveKey* next = key->next;
  if (next == nullptr) return key->value;
  const float t = SegmentParameter(x, key->time, next->time);
  // Catmull-Rom needs a neighbour on both sides, so the first and last segments are linear, and
  // their results are not clamped.
  if (key->previous == nullptr || next->next == nullptr) return (1.0f - t) * key->value + t * next->value;
  float value = CatmullRom(key->previous->value, key->value, next->value, next->next->value, t);
  ClampResult(value);
  return value;
}

void Kovan_Curve::ClampResult(float& value) const {
  if (keys_ == nullptr) return;
  if (keys_->flags & kKovanCurveClampBelow) Kovan_Math_ClampBelow(&value, &keys_->minimum, 1);
  if (keys_->flags & kKovanCurveClampAbove) Kovan_Math_ClampAbove(&value, &keys_->maximum, 1);
}

// Sums whole trapezoids up to the segment holding x, then adds the part of that segment under its
// sloped line. With samples 0, 2, 4 over 0 to 2 and x = 1.5, the first segment adds 1 and the half
// segment (2 * 0.5 * 0.5 + 2) * 0.5 = 1.25, in all 2.25. On an ascending range, an x at or past
// the end gives the full area.
float Kovan_Curve::Integrate(float x) const {
  if (sampleCount_ == 0) return 0.0f;
  const float step = (rangeEnd_ - rangeStart_) / static_cast<float>(sampleCount_ - 1);
  // One sample, or a range of no length, is a constant.
  if (sampleCount_ == 1 || step == 0.0f) return (x - rangeStart_) * samples_[0];
  float total = 0.0f;
  for (uint32_t i = 1; i < sampleCount_; ++i) {
    const float segmentStart = rangeStart_ + step * static_cast<float>(i - 1);
    if (x < rangeStart_ + step * static_cast<float>(i)) {
      const float d = x - segmentStart;
      const float slope = (samples_[i] - samples_[i - 1]) / step;
      return total + (slope * d * 0.5f + samples_[i - 1]) * d;
    }
    total += (samples_[i - 1] + samples_[i]) * 0.5f * step;
  }
  return total;
}

bool Kovan_Curve::IsConstant() const {
  if (HasKeys()) {
    // The comparison covers the end keys too, so a curve that is flat over its range but has a
    // differing outer key is not constant. A curve with neither keys nor samples counts as
    // constant.
    const float reference = Evaluate(rangeStart_);
    for (const Kovan_CurveKey* key = keys_->first; key != nullptr; key = key->next) {
      if (key->value != reference) return false;
    }
    return true;
  }
  const float reference = SampleTable(rangeStart_);
  for (uint32_t i = 0; i < sampleCount_; ++i) {
    if (samples_[i] != reference) return false;
  }
  return true;
}

Kovan_CurveKey* Kovan_Curve::AddKey(float value, float time) {
  // If the key itself cannot be allocated, an empty list may remain; HasKeys treats that as having
  // no keys.
  if (!EnsureKeyList()) return nullptr;
  Kovan_CurveKey* key = NewRecord<Kovan_CurveKey>();
  if (key == nullptr) return nullptr;
  key->value = value;
  key->time = time;
  Kovan_CurveKey* after = keys_->first;
  if (after == nullptr) {
    keys_->first = key;
    return key;
  }
  while (after->next != nullptr && time >= after->next->time) after = after->next;
  // The search above never compares with the first key, so adding times 5, 2, 3 in turn gives the
  // order 5, 2, 3. The new key copies its neighbour's link before after->next is overwritten
  // below.
  key->previous = after;
  key->next = after->next;
  if (after->next != nullptr) after->next->previous = key;
  after->next = key;
  return key;
}

void Kovan_Curve::InitRamp(uint32_t sampleCount, float a, float b, float t0, float t1) {
  Free();
  if (!EnsureKeyList()) return;
  SetRange(t0, t1);
  // The result may be ignored: a failed allocation leaves a count of 0, Bake then does nothing,
  // and the keys still evaluate.
  AllocateSamples(sampleCount);
  // The outer keys continue the line by one full span on each side. A ramp from 0 at time 0 to 1
  // at time 1 gets -1 at -1 and 2 at 2, which cancels the cubic and square terms and leaves
  // exactly t.
  Kovan_CurveKey* first = AddKey(2.0f * a - b, 2.0f * t0 - t1);
  Kovan_CurveKey* second = AddKey(a, t0);
  Kovan_CurveKey* third = AddKey(b, t1);
  Kovan_CurveKey* last = AddKey(2.0f * b - a, 2.0f * t1 - t0);
  if (first == nullptr || second == nullptr || third == nullptr || last == nullptr) return;
  // The end values mirror their inner neighbours, whatever order the keys took.
  Kovan_CurveKey* keys[4] = {};
  int index = 0;
  for (Kovan_CurveKey* key = keys_->first; key != nullptr && index < 4; key = key->next) keys[index++] = key;
  keys[0]->value = 2.0f * keys[1]->value - keys[2]->value;
  keys[3]->value = 2.0f * keys[2]->value - keys[1]->value;
  Bake();
}

void Kovan_Curve::Bake() {
  if (sampleCount_ == 1) {
    samples_[0] = Evaluate(0.0f);
    return;
  }
  for (uint32_t i = 0; i < sampleCount_; ++i) {
    samples_[i] = Evaluate(Kovan_CurveStorage_SampleInput(i, sampleCount_, rangeStart_, rangeEnd_));
  }
}

bool Kovan_Curve::SetSamples(const float* values, uint32_t count, float rangeStart, float rangeEnd) {
  SetRange(rangeStart, rangeEnd);
  // The old table is freed before the copy, so `values` must not point into this curve's own
  // samples. The new range stays set even when the allocation fails.
  if (!AllocateSamples(count)) return false;
  if (count > 0) std::memcpy(samples_, values, count * sizeof(float));
  return true;
}

int Kovan_Curve::CountKeys() const {
  int count = 0;
  if (keys_ == nullptr) return 0;
  for (const Kovan_CurveKey* key = keys_->first; key != nullptr; key = key->next) ++count;
  return count;
}

bool Kovan_Curve::Write(Kovan_Stream& stream, bool sampled, bool integrate) const {
  stream.WriteUInt32(kKovanCurveVersion);
  stream.WriteUInt32(sampled ? kKovanCurveFormSampled : kKovanCurveFormKeys);
  if (sampled) {
    WriteSampled(stream, integrate);
  } else {
    WriteKeys(stream);
  }
  // Writes are not checked one by one; the stream's error state is tested once at the end.
  return !stream.IsInError();
}

void Kovan_Curve::WriteSampled(Kovan_Stream& stream, bool integrate) const {
  if (IsConstant()) {
    if (integrate) {
      // The integral of a constant is a straight line, so its two ends describe it: a table of 3s
      // over 0 to 2 is stored as 0 and 6.
      stream.WriteUInt32(2).WriteFloat(Integrate(rangeStart_)).WriteFloat(Integrate(rangeEnd_));
    } else {
      stream.WriteUInt32(1).WriteFloat(Evaluate(rangeStart_));
    }
    return;
  }
  // The four keys of an InitRamp curve form a straight line over the range, so two end samples are
  // enough for it.
  if (CountKeys() == 4 && !integrate) {
    stream.WriteUInt32(2).WriteFloat(Evaluate(rangeStart_)).WriteFloat(Evaluate(rangeEnd_));
    return;
  }
  stream.WriteUInt32(sampleCount_);
  for (uint32_t i = 0; i < sampleCount_; ++i) {
    stream.WriteFloat(integrate
                          ? Integrate(Kovan_CurveStorage_SampleInput(i, sampleCount_, rangeStart_, rangeEnd_))
                          : samples_[i]);
  }
}

void Kovan_Curve::WriteKeys(Kovan_Stream& stream) const {
  stream.WriteUInt32(static_cast<uint32_t>(CountKeys()));
  if (keys_ != nullptr) {
    for (const Kovan_CurveKey* key = keys_->first; key != nullptr; key = key->next) {
      stream.WriteFloat(key->value).WriteFloat(key->time);
    }
  }
  // A curve without a key list writes zeros here, so the fields after the keys are laid out alike
  // in both cases. Of the table only its count is written.
  stream.WriteFloat(keys_ != nullptr ? keys_->minimum : 0.0f);
  stream.WriteFloat(keys_ != nullptr ? keys_->maximum : 0.0f);
  stream.WriteUInt32(keys_ != nullptr ? keys_->flags : 0u);
  stream.WriteUInt32(sampleCount_);
  stream.WriteFloat(rangeStart_).WriteFloat(rangeEnd_);
}

bool Kovan_Curve::Read(Kovan_Stream& stream) {
  Free();
  uint32_t count = 0;
  if (!Kovan_CurveStorage_ReadSampleCount(stream, 1, &count)) return false;
  samples_ = Kovan_CurveStorage_ReadFloats(stream, count);
  sampleCount_ = samples_ != nullptr ? count : 0;
  return sampleCount_ == count;
}
