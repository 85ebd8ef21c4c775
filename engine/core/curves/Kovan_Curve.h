#pragma once
// Kovan_Curve maps an input (a time, a distance, a normalised age) to a value: particle
// sizes over life, fades, light and fog ramps, speed profiles, GUI tweens. A curve has
// two forms that may coexist:
//  - a key list (value, time) in ascending time, evaluated linearly at its ends and with
//    Catmull-Rom between inner keys, with optional clamping of the Catmull-Rom result;
//  - a sample table spread evenly over [range start, range end], interpolated linearly.
// Stored curves carry only the table (see Kovan_CurveStorage.h for the stored header);
// keys are made at run time by ramps and editors, and Bake turns them into a table.
// Curves are embedded by value in their owners; evaluation never allocates.

#include <cstdint>

class Kovan_Stream;

// Flags of a key list: clamp Catmull-Rom results to the minimum and to the maximum.
inline constexpr uint32_t kKovanCurveClampBelow = 1u << 0;
inline constexpr uint32_t kKovanCurveClampAbove = 1u << 1;

struct Kovan_CurveKey {
  float value = 0.0f;
  float time = 0.0f;
  Kovan_CurveKey* next = nullptr;
  Kovan_CurveKey* previous = nullptr;
};

struct Kovan_CurveKeyList {
  Kovan_CurveKey* first = nullptr;
  float minimum = 0.0f;
  float maximum = 0.0f;
  uint32_t flags = 0;
};

class Kovan_Curve {
 public:
  // An empty curve: no keys, no samples, range 0 to 1.
  Kovan_Curve() = default;
  ~Kovan_Curve() { Free(); }
  Kovan_Curve(const Kovan_Curve&) = delete;
  Kovan_Curve& operator=(const Kovan_Curve&) = delete;
  Kovan_Curve(Kovan_Curve&& other) noexcept;
  Kovan_Curve& operator=(Kovan_Curve&& other) noexcept;

  // An empty curve read from `stream` (see Read).
  bool ConstructFromStream(Kovan_Stream& stream);
  // An empty curve made into a ramp (see InitRamp).
  void ConstructRamp(uint32_t sampleCount, float startValue, float endValue, float startTime, float endTime);

  // Frees the table, every key and the key list.
  void Free();

  float Evaluate(float x) const;
  // The sample table alone.
  float SampleTable(float x) const;
  // The integral of the table's linear interpolant from the range start to x.
  float Integrate(float x) const;
  // True when every key value (or, without keys, every sample) equals the value at the
  // range start exactly.
  bool IsConstant() const;

  // Adds a key, keeping ascending time; a key of equal time goes after the existing
  // ones. The first key always stays first. Null when the memory cannot be had.
  Kovan_CurveKey* AddKey(float value, float time);
  // A straight ramp from a at t0 to b at t1: four keys (two phantom end keys that make
  // the Catmull-Rom segment between t0 and t1 straight) baked into n samples over
  // [t0, t1].
  void InitRamp(uint32_t sampleCount, float a, float b, float t0, float t1);
  // Refills the sample table from Evaluate.
  void Bake();
  // Applies the key list's clamp flags to `value`.
  void ClampResult(float& value) const;

  // Writes the stored form: version 10003, the form word, then either the table
  // (`sampled`; of integrals with `integrate`) or the keys, limits and range. False when
  // the stream failed.
  bool Write(Kovan_Stream& stream, bool sampled, bool integrate) const;
  // Frees keys and samples and reads a stored table; the range keeps its value. False
  // when the stream ends early, leaving the curve without a table.
  bool Read(Kovan_Stream& stream);

  // Replaces the table with the `count` values and sets the range; false when the
  // memory cannot be had (the curve is then without a table).
  bool SetSamples(const float* values, uint32_t count, float rangeStart, float rangeEnd);

  const Kovan_CurveKeyList* GetKeys() const { return keys_; }
  Kovan_CurveKeyList* GetKeys() { return keys_; }
  uint32_t GetSampleCount() const { return sampleCount_; }
  const float* GetSamples() const { return samples_; }
  float GetRangeStart() const { return rangeStart_; }
  float GetRangeEnd() const { return rangeEnd_; }
  void SetRange(float rangeStart, float rangeEnd);

 private:
  int CountKeys() const;
  bool HasKeys() const { return keys_ != nullptr && keys_->first != nullptr; }
  void FreeKeys();
  bool EnsureKeyList();
  // Frees the table and allocates `count` samples (uninitialised).
  bool AllocateSamples(uint32_t count);
  void WriteSampled(Kovan_Stream& stream, bool integrate) const;
  void WriteKeys(Kovan_Stream& stream) const;

  Kovan_CurveKeyList* keys_ = nullptr;
  uint32_t sampleCount_ = 0;
  float* samples_ = nullptr;
  float rangeStart_ = 0.0f;
  float rangeEnd_ = 1.0f;
};
