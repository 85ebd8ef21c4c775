// Reads arbitrary bytes as every stored curve and spline form, then evaluates what was
// read. Any input must be refused or read within the data, never beyond it, and what
// was read must evaluate without faults.
#include <cstddef>
#include <cstdint>

#include "engine/core/curves/Kovan_Curve.h"
#include "engine/core/curves/Kovan_Spline.h"
#include "engine/core/curves/Kovan_VectorCurve.h"
#include "engine/core/stream/Kovan_BufferStream.h"

namespace {

constexpr float kProbes[] = {-1e30f, -1.0f, 0.0f, 0.25f, 0.5f, 1.0f, 3.0f, 1e30f};

template <typename Curve, typename Evaluate>
void ReadAndEvaluate(const uint8_t* data, size_t size, Evaluate evaluate) {
  Kovan_BufferStream stream(data, size);
  Curve curve;
  curve.Read(stream);
  for (float x : kProbes) evaluate(curve, x);
}

template <typename Spline>
void ReadSpline(const uint8_t* data, size_t size) {
  Kovan_BufferStream stream(data, size);
  Spline spline;
  if (!spline.Read(stream)) return;
  for (float d : kProbes) spline.PositionAtDistance(d);
  Spline copy;
  copy.Assign(spline);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  volatile float sink = 0.0f;
  ReadAndEvaluate<Kovan_Curve>(data, size, [&](const Kovan_Curve& c, float x) {
    sink = c.Evaluate(x) + c.Integrate(x) + (c.IsConstant() ? 1.0f : 0.0f);
  });
  ReadAndEvaluate<Kovan_Curve2>(data, size,
                                [&](const Kovan_Curve2& c, float x) { sink = c.SampleTable(x)[1]; });
  ReadAndEvaluate<Kovan_Curve3>(data, size,
                                [&](const Kovan_Curve3& c, float x) { sink = c.SampleTable(x)[2]; });
  ReadAndEvaluate<Kovan_Curve4>(data, size,
                                [&](const Kovan_Curve4& c, float x) { sink = c.SampleTable(x)[3]; });
  ReadSpline<Kovan_Spline>(data, size);
  ReadSpline<Kovan_OrientedSpline>(data, size);
  (void)sink;
  return 0;
}
