// The content tools' curve and spline writers, read back by the engine's readers.
#include "tools/curves/Kovan_CurveWriter.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/curves/Kovan_Curve.h"
#include "engine/core/curves/Kovan_Spline.h"
#include "engine/core/curves/Kovan_VectorCurve.h"
#include "engine/core/stream/Kovan_BufferStream.h"

namespace {

// One header form to write. Both numbers go straight to the writer, and the name becomes the
// test's suffix, so it must be unique and made of letters and digits.
struct FormCase {
  const char* name;
  uint32_t version;
  uint32_t legacyKeys;
};

class CurveWriterForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(CurveWriterForms, EveryHeaderReadsBackAsTheTable) {
  const float values[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::vector<uint8_t> scalar =
      Kovan_CurveWriter_SampleTable(values, 3, 1, GetParam().version, GetParam().legacyKeys);
  Kovan_BufferStream scalarReader(scalar.data(), scalar.size());
  Kovan_Curve curve;
  ASSERT_TRUE(curve.Read(scalarReader));
  // Ending exactly on the last byte shows that the reader took the header for the form that was
  // written; a wrong header length would leave bytes over or run out of them.
  EXPECT_EQ(scalarReader.Tell(), static_cast<int64_t>(scalar.size()));
  // The samples 1, 2, 3 lie evenly over 0 to 1, so 0.75 falls halfway between 2 and 3.
  EXPECT_FLOAT_EQ(curve.Evaluate(0.75f), 2.5f);

  const std::vector<uint8_t> colour =
      Kovan_CurveWriter_SampleTable(values, 3, 4, GetParam().version, GetParam().legacyKeys);
  Kovan_BufferStream colourReader(colour.data(), colour.size());
  Kovan_Curve4 curve4;
  ASSERT_TRUE(curve4.Read(colourReader));
  EXPECT_EQ(colourReader.Tell(), static_cast<int64_t>(colour.size()));
  // The twelve values make three rows of four channels; 1.0 picks the last row, 9 to 12, whose
  // channel 3 is 12.
  EXPECT_FLOAT_EQ(curve4.SampleTable(1.0f)[3], 12.0f);
}

INSTANTIATE_TEST_SUITE_P(Versions, CurveWriterForms,
                         ::testing::Values(FormCase{"Current", 10003, 0}, FormCase{"WithLimits", 10001, 3},
                                           FormCase{"WithoutLimits", 10000, 2},
                                           FormCase{"LegacyKeyCount", 5, 0}),
                         [](const auto& info) { return info.param.name; });

TEST(SplineWriter, BuildsAReadableSplineThroughThePoints) {
  Kovan_Spline spline;
  ASSERT_TRUE(Kovan_SplineWriter_FromPoints({{0, 0, 0}, {3, 4, 0}, {3, 4, 12}}, {1, 1, 0}, &spline));
  // The two segments are 5 (a 3-4-5 triangle) and 12 long, 17 together.
  EXPECT_FLOAT_EQ(spline.GetLength(), 17.0f);
  const std::vector<uint8_t> bytes = Kovan_SplineWriter_Bytes(spline);
  Kovan_BufferStream reader(bytes.data(), bytes.size());
  Kovan_Spline back;
  ASSERT_TRUE(back.Read(reader));
  // 2.5 is half of the first segment's length, so the position is half of (3, 4, 0).
  const Kovan_Vector3 middle = back.PositionAtDistance(2.5f);
  EXPECT_FLOAT_EQ(middle.x, 1.5f);
  EXPECT_FLOAT_EQ(middle.y, 2.0f);
  EXPECT_FALSE(Kovan_SplineWriter_FromPoints({{0, 0, 0}}, {0}, &spline));
  // The second list needs one value for each point; two points with one value are refused, as is
  // the lone point above.
  EXPECT_FALSE(Kovan_SplineWriter_FromPoints({{0, 0, 0}, {1, 0, 0}}, {0}, &spline));
}

}  // namespace
