/*
 * Produces stored curves and splines in memory: each byte writer fills a buffer stream and returns
 * a copy of what was written, while Kovan_SplineWriter_FromPoints prepares the control points and
 * knots of a spline.
 */
#include "tools/curves/Kovan_CurveWriter.h"

#include "engine/core/curves/Kovan_CurveStorage.h"
#include "engine/core/curves/Kovan_Spline.h"
#include "engine/core/stream/Kovan_BufferStream.h"

namespace {

std::vector<uint8_t> Written(const Kovan_BufferStream& stream) {
  return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.Tell());
}

void WriteHeader(Kovan_Stream& stream, int components, uint32_t version, uint32_t legacyKeyCount) {
  stream.WriteUInt32(version);
  if (version >= kKovanCurveVersionForm) {
    stream.WriteUInt32(kKovanCurveFormSampled);
    return;
  }
  // Below 10000 the word already written is the key count, so version 3 is followed directly by 3
  // zeroed records.
  uint32_t keyCount = version;
  if (version >= kKovanCurveVersionNoLimits) {
    keyCount = legacyKeyCount;
    stream.WriteUInt32(keyCount);
  }
  stream.WriteRepeatedByte(keyCount * Kovan_CurveStorage_KeyRecordSize(components), 0);
  if (version == kKovanCurveVersionLimits) stream.WriteRepeatedByte(kKovanCurveLimitsSize, 0);
}

}  // namespace

std::vector<uint8_t> Kovan_CurveWriter_SampleTable(const float* values, uint32_t count, int components,
                                                   uint32_t version, uint32_t legacyKeyCount) {
  Kovan_BufferStream stream(256);
  WriteHeader(stream, components, version, legacyKeyCount);
  stream.WriteUInt32(count);
  // Widening `count` first keeps the product from wrapping at 32 bits where size_t is wider.
  stream.WriteArray32(values, static_cast<size_t>(count) * components);
  return Written(stream);
}

bool Kovan_SplineWriter_FromPoints(const std::vector<Kovan_Vector3>& interior,
                                   const std::vector<uint8_t>& straight, Kovan_Spline* spline) {
  if (interior.size() < 2 || straight.size() != interior.size()) return false;
  std::vector<Kovan_Vector3> points;
  // With x at 1 and then 4, the added first point lies at 2 * 1 - 4 = -2. This needs the two
  // points checked for above.
  points.push_back(2.0f * interior[0] - interior[1]);
  points.insert(points.end(), interior.begin(), interior.end());
  points.push_back(2.0f * interior.back() - interior[interior.size() - 2]);
  // One knot per interior point, none for the two added ends: points at x = 0, 3 and 7 give knots
  // 0, 3 and 7.
  std::vector<float> knots{0.0f};
  for (size_t i = 1; i < interior.size(); ++i)
    knots.push_back(knots.back() + (interior[i] - interior[i - 1]).Length());
  return spline->Set(static_cast<uint32_t>(points.size()), points.data(), knots.data(), straight.data());
}

std::vector<uint8_t> Kovan_SplineWriter_Bytes(const Kovan_Spline& spline) {
  Kovan_BufferStream stream(256);
  spline.Write(stream);
  return Written(stream);
}
