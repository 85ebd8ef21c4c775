#pragma once
// Kovan_Curve2, Kovan_Curve3 and Kovan_Curve4: curves whose values have 2, 3 or 4
// components (sizes with aspect, positions, colours). Their owners read them from chunk
// bodies, so only the stored sample table is kept; it is read with the same header rules
// as Kovan_Curve (Kovan_CurveStorage.h), with legacy key records of 12, 16 and 20 bytes,
// and looked up component by component like Kovan_Curve::SampleTable.

#include <array>
#include <cstdint>

class Kovan_Stream;

template <int Components>
class Kovan_VectorCurve {
 public:
  static_assert(Components >= 2 && Components <= 4, "vector curves hold 2 to 4 components");
  using Value = std::array<float, Components>;

  Kovan_VectorCurve() = default;
  ~Kovan_VectorCurve() { Free(); }
  Kovan_VectorCurve(const Kovan_VectorCurve&) = delete;
  Kovan_VectorCurve& operator=(const Kovan_VectorCurve&) = delete;

  void Free();
  // Frees the table and reads a stored one; the range keeps its value. False when the
  // stream ends early, leaving the curve without a table.
  bool Read(Kovan_Stream& stream);
  // Writes the sampled stored form (version 10003) of the table.
  bool Write(Kovan_Stream& stream) const;

  // Replaces the table with `count` values of Components floats each and sets the range.
  bool SetSamples(const float* values, uint32_t count, float rangeStart, float rangeEnd);
  Value SampleTable(float x) const;

  uint32_t GetSampleCount() const { return sampleCount_; }
  const float* GetSamples() const { return samples_; }
  float GetRangeStart() const { return rangeStart_; }
  float GetRangeEnd() const { return rangeEnd_; }
  void SetRange(float rangeStart, float rangeEnd) {
    rangeStart_ = rangeStart;
    rangeEnd_ = rangeEnd;
  }

 private:
  uint32_t sampleCount_ = 0;
  float* samples_ = nullptr;
  float rangeStart_ = 0.0f;
  float rangeEnd_ = 1.0f;
};

using Kovan_Curve2 = Kovan_VectorCurve<2>;
using Kovan_Curve3 = Kovan_VectorCurve<3>;
using Kovan_Curve4 = Kovan_VectorCurve<4>;

extern template class Kovan_VectorCurve<2>;
extern template class Kovan_VectorCurve<3>;
extern template class Kovan_VectorCurve<4>;
