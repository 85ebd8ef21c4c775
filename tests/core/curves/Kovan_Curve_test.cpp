/*
 * Checks scalar and vector curves in memory and in their stored forms. The in-memory tests build a
 * curve from a sample table or from keys and compare lookups, integrals and baked tables with
 * values worked out by hand. The stream tests write through WrittenBytes, then compare the words
 * produced or hand a fresh reader to a second curve. Older headers and broken streams are built
 * word by word instead of by the curve's own writer. The sampled form carries no range, so a curve
 * read back needs its range set unless it is 0 to 1.
 */
#include "engine/core/curves/Kovan_Curve.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/curves/Kovan_CurveStorage.h"
#include "engine/core/curves/Kovan_VectorCurve.h"
#include "engine/core/stream/Kovan_BufferStream.h"

namespace {

// The bytes a writing routine produces, and a reader over them.
class WrittenBytes {
 public:
  template <typename Write>
  explicit WrittenBytes(Write write) {
    Kovan_BufferStream stream(64);
    write(stream);
    const uint8_t* data = stream.GetData();
    // Tell() after the write is the number of bytes produced. They are copied out because the
    // stream is local to this constructor.
    bytes_.assign(data, data + stream.Tell());
  }
  // The reader gets a pointer to bytes_. Each test keeps its WrittenBytes in a local declared
  // before the reader, so that pointer stays valid while reading.
  Kovan_BufferStream Reader() const { return Kovan_BufferStream(bytes_.data(), bytes_.size()); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint32_t> Words() const {
    std::vector<uint32_t> words;
    Kovan_BufferStream reader = Reader();
    // Whole words only: 10 bytes give two words and the last two bytes are dropped. Reading
    // through the stream keeps the word order the same as the one the curves read with.
    for (size_t i = 0; i + 4 <= bytes_.size(); i += 4) {
      uint32_t word = 0;
      reader.ReadUInt32(word);
      words.push_back(word);
    }
    return words;
  }

 private:
  std::vector<uint8_t> bytes_;
};

// Compares floats by bit pattern, so they can sit in the same expected list as counts and
// versions. The match is exact: 0.0f and -0.0f would differ.
uint32_t FloatWord(float value) { return std::bit_cast<uint32_t>(value); }

Kovan_Curve TableCurve(std::vector<float> samples, float start = 0.0f, float end = 1.0f) {
  Kovan_Curve curve;
  // EXPECT rather than ASSERT, since a fatal assertion returns without a value and won't compile
  // in a function that returns a curve.
  EXPECT_TRUE(curve.SetSamples(samples.data(), static_cast<uint32_t>(samples.size()), start, end));
  return curve;
}

// The name becomes the test's suffix, so it must be unique in its suite and hold no spaces or
// punctuation.
struct LookupCase {
  const char* name;
  float x;
  float expected;
};

// Five samples over [0, 1]: 10, 20, 40, 80, 160.
class CurveTableLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(CurveTableLookup, InterpolatesLinearlyAndHoldsTheEnds) {
  const Kovan_Curve curve = TableCurve({10, 20, 40, 80, 160});
  EXPECT_FLOAT_EQ(curve.SampleTable(GetParam().x), GetParam().expected);
  // With no keys, Evaluate must agree with the table lookup.
  EXPECT_FLOAT_EQ(curve.Evaluate(GetParam().x), GetParam().expected);
}

// Five samples over [0, 1] lie 0.25 apart. At 0.125, half a step in, the result is 10 + 0.5 * (20
// - 10) = 15; at -0.125 the same segment gives 10 - 0.5 * 10 = 5, while -2 is more than a step
// away and holds 10.
INSTANTIATE_TEST_SUITE_P(Inputs, CurveTableLookup,
                         ::testing::Values(LookupCase{"AtAKey", 0.5f, 40.0f},
                                           LookupCase{"BetweenKeys", 0.125f, 15.0f},
                                           LookupCase{"FirstSample", 0.0f, 10.0f},
                                           LookupCase{"LastSample", 1.0f, 160.0f},
                                           LookupCase{"AfterTheRange", 2.0f, 160.0f},
                                           LookupCase{"WellBeforeTheRange", -2.0f, 10.0f},
                                           // Within one step before the start the first segment extrapolates.
                                           LookupCase{"JustBeforeTheRange", -0.125f, 5.0f}),
                         [](const auto& info) { return info.param.name; });

TEST(CurveTable, HugeAndUndefinedInputsStayInTheTable) {
  const Kovan_Curve curve = TableCurve({1, 2, 3});
  // Converting a float of this size to an integer index is undefined in C++, so the lookup has to
  // limit the position before it converts. NaN fails every ordered comparison and is expected to
  // land on the first sample.
  EXPECT_FLOAT_EQ(curve.SampleTable(1e30f), 3.0f);
  EXPECT_FLOAT_EQ(curve.SampleTable(-1e30f), 1.0f);
  EXPECT_FLOAT_EQ(curve.SampleTable(std::numeric_limits<float>::quiet_NaN()), 1.0f);
  // Start and end are equal, so scaling by the range would divide zero by zero. The first sample
  // is the answer.
  const Kovan_Curve flat = TableCurve({4, 5}, 2.0f, 2.0f);
  EXPECT_FLOAT_EQ(flat.SampleTable(2.0f), 4.0f);
}

TEST(CurveTable, AnEmptyCurveEvaluatesToZero) {
  const Kovan_Curve curve;
  EXPECT_EQ(curve.Evaluate(0.5f), 0.0f);
  EXPECT_EQ(curve.Integrate(0.5f), 0.0f);
}

TEST(CurveKeys, RampIsStraightBetweenItsKeysAndBakesToThatLine) {
  Kovan_Curve curve;
  // Three samples from 10 to 20 over times 1 to 3 fall on times 1, 2 and 3. The slope is 5 per
  // unit of time, so 1.5 gives 10 + 0.5 * 5 = 12.5.
  curve.ConstructRamp(3, 10.0f, 20.0f, 1.0f, 3.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 15.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 12.5f);
  // Fatal, because the lines below index the table.
  ASSERT_EQ(curve.GetSampleCount(), 3u);
  EXPECT_FLOAT_EQ(curve.GetSamples()[0], 10.0f);
  EXPECT_FLOAT_EQ(curve.GetSamples()[1], 15.0f);
  EXPECT_FLOAT_EQ(curve.GetSamples()[2], 20.0f);
  EXPECT_FLOAT_EQ(curve.GetRangeStart(), 1.0f);
  EXPECT_FLOAT_EQ(curve.GetRangeEnd(), 3.0f);
}

TEST(CurveKeys, TwoKeysAreLinearAndIgnoreTheClampFlags) {
  Kovan_Curve curve;
  // AddKey takes the value first and the time second: this pair runs from 0 at time 0 to 10 at
  // time 1.
  curve.AddKey(0.0f, 0.0f);
  curve.AddKey(10.0f, 1.0f);
  Kovan_CurveKeyList* keys = curve.GetKeys();
  // Both limits would change the probes below if they applied: 1 would rise to the minimum 2, and
  // 9 would fall to the maximum 8.
  keys->flags = kKovanCurveClampBelow | kKovanCurveClampAbove;
  keys->minimum = 2.0f;
  keys->maximum = 8.0f;
  EXPECT_FLOAT_EQ(curve.Evaluate(0.1f), 1.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.9f), 9.0f);
  // Before the first key the first segment extrapolates; after the last it holds.
  EXPECT_FLOAT_EQ(curve.Evaluate(-1.0f), -10.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(5.0f), 10.0f);
}

TEST(CurveKeys, CatmullRomBetweenInnerKeysIsClamped) {
  Kovan_Curve curve;
  for (auto [value, time] : {std::pair{0.0f, 0.0f}, {0.0f, 1.0f}, {10.0f, 2.0f}, {10.0f, 3.0f}}) {
    curve.AddKey(value, time);
  }
  // Through the inner keys with the neighbours' tangents: 0.5 (p2 - p0) t + ...
  EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 5.0f);
  // With values 0, 0, 10, 10 and t = 0.25, the cubic is 0.5 * (10 t + 30 t^2 - 20 t^3) = 0.5 *
  // (2.5 + 1.875 - 0.3125) = 2.03125. A straight line would give 2.5.
  EXPECT_FLOAT_EQ(curve.Evaluate(1.25f), 2.03125f);
  curve.GetKeys()->flags = kKovanCurveClampAbove;
  curve.GetKeys()->maximum = 4.0f;
  // The same point gave 5 before the limit was set. Limits are applied at evaluation, so no key
  // has to be added again.
  EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 4.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(2.5f), 10.0f);  // the last segment is linear, unclamped
}

// Insertion starts its search behind the first key, so the list is sorted by time from the second
// key on, and the first key need not be the earliest. Code that takes the first key's time as the
// minimum would be wrong here.
TEST(CurveKeys, AddKeyKeepsTimeOrderAndTheFirstKeyFirst) {
  Kovan_Curve curve;
  curve.AddKey(1.0f, 1.0f);
  curve.AddKey(3.0f, 3.0f);
  curve.AddKey(2.0f, 2.0f);
  curve.AddKey(22.0f, 2.0f);  // equal time: after the existing key
  curve.AddKey(0.0f, 0.0f);   // earlier than the first: placed after it
  std::vector<float> values;
  std::vector<float> backwards;
  const Kovan_CurveKey* last = nullptr;
  for (const Kovan_CurveKey* key = curve.GetKeys()->first; key != nullptr; key = key->next) {
    values.push_back(key->value);
    last = key;
  }
  // Walks back from the tail to check the previous links as well, since inserting between two keys
  // has to update both directions.
  for (const Kovan_CurveKey* key = last; key != nullptr; key = key->previous) backwards.push_back(key->value);
  EXPECT_EQ(values, (std::vector<float>{1, 0, 2, 22, 3}));
  EXPECT_EQ(backwards, (std::vector<float>{3, 22, 2, 0, 1}));
}

// A key added before the first goes after it, so the first segment runs backwards in time;
// before the first key's time it is still the straight line through the two keys.
TEST(CurveKeys, SegmentRunningBackwardsFollowsTheLineThroughItsKeys) {
  Kovan_Curve curve;
  curve.AddKey(10.0f, 1.0f);
  curve.AddKey(0.0f, 0.0f);
  // Value 10 at time 1 and 0 at time 0 give the line value = 10 * time, hence -5 at -0.5. The time
  // difference between the keys is negative, so the slope must keep its sign.
  EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(-0.5f), -5.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(-1.0f), -10.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.0f);  // past the second key's time: its value
}

TEST(CurveKeys, KeysOfEqualTimeNeverDivideByZero) {
  Kovan_Curve curve;
  curve.AddKey(4.0f, 0.0f);
  curve.AddKey(6.0f, 0.0f);
  // The segment has no length in time, so no fraction can be computed. Up to the shared time the
  // first key's value holds, and after it the second's.
  EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 4.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(-1.0f), 4.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 6.0f);
}

TEST(CurveBake, SamplesTheKeysEvenlyOverTheRange) {
  Kovan_Curve curve;
  curve.AddKey(0.0f, 0.0f);
  curve.AddKey(8.0f, 4.0f);
  const float start[5] = {};
  // This call gives the table its size and range. It must leave the keys in place, as Bake fills
  // the table from them; the zeros make sure that the later values come from Bake.
  curve.SetSamples(start, 5, 0.0f, 4.0f);
  curve.Bake();
  // Keys 0 at time 0 and 8 at time 4 rise by 2 per unit, and five samples over that range lie one
  // unit apart.
  for (uint32_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(curve.GetSamples()[i], 2.0f * i) << i;
}

TEST(CurveIntegrate, AccumulatesTheTableInterpolant) {
  const Kovan_Curve curve = TableCurve({0, 2}, 0.0f, 2.0f);
  // The samples 0 and 2 over [0, 2] describe f(x) = x, whose integral is x * x / 2: 0.5 at 1 and 2
  // at 2. Past the end nothing more accumulates.
  EXPECT_FLOAT_EQ(curve.Integrate(1.0f), 0.5f);
  EXPECT_FLOAT_EQ(curve.Integrate(2.0f), 2.0f);
  EXPECT_FLOAT_EQ(curve.Integrate(5.0f), 2.0f);
  const Kovan_Curve three = TableCurve({1, 1, 3}, 0.0f, 2.0f);
  // One whole interval of area 1, then half of the next, a trapezoid of width 0.5 between 1 and 2:
  // 1 + 0.75 = 1.75.
  EXPECT_FLOAT_EQ(three.Integrate(1.5f), 1.0f + 0.5f * 0.5f * (1.0f + 2.0f));
  const Kovan_Curve constant = TableCurve({3});
  // A single sample has no interval to add up, so the integral is the value times the distance
  // from the start: 3 * 0.5.
  EXPECT_FLOAT_EQ(constant.Integrate(0.5f), 1.5f);
}

TEST(CurveIsConstant, ComparesKeysOrSamplesWithTheStartValue) {
  EXPECT_TRUE(TableCurve({2, 2, 2}).IsConstant());
  EXPECT_FALSE(TableCurve({2, 2, 3}).IsConstant());
  Kovan_Curve keyed;
  // No table is set on this curve, so the answer has to come from its keys.
  keyed.AddKey(1.0f, 0.0f);
  keyed.AddKey(1.0f, 1.0f);
  EXPECT_TRUE(keyed.IsConstant());
  keyed.AddKey(2.0f, 2.0f);
  EXPECT_FALSE(keyed.IsConstant());
}

// Stored forms.

TEST(CurveWrite, AConstantCurveIsOneSampleAndReadsBackAsOne) {
  const Kovan_Curve curve = TableCurve({7, 7, 7});
  const WrittenBytes written([&](Kovan_Stream& s) { EXPECT_TRUE(curve.Write(s, true, false)); });
  // The words are the version, 1 for the sampled form, the sample count and the samples. Three
  // equal samples shrink to one.
  EXPECT_EQ(written.Words(), (std::vector<uint32_t>{10003, 1, 1, FloatWord(7.0f)}));
  Kovan_BufferStream reader = written.Reader();
  Kovan_Curve back;
  EXPECT_TRUE(back.ConstructFromStream(reader));
  ASSERT_EQ(back.GetSampleCount(), 1u);
  EXPECT_FLOAT_EQ(back.Evaluate(0.3f), 7.0f);
}

TEST(CurveWrite, SampledFormsByCase) {
  Kovan_Curve ramp;
  ramp.ConstructRamp(9, 2.0f, 4.0f, 0.0f, 1.0f);
  const WrittenBytes rampBytes([&](Kovan_Stream& s) { ramp.Write(s, true, false); });
  // Nine samples of a straight ramp reduce to its two end values, which interpolate to the same
  // line.
  EXPECT_EQ(rampBytes.Words(), (std::vector<uint32_t>{10003, 1, 2, FloatWord(2.0f), FloatWord(4.0f)}));

  const Kovan_Curve constant = TableCurve({3, 3}, 0.0f, 2.0f);
  const WrittenBytes integrated([&](Kovan_Stream& s) { constant.Write(s, true, true); });
  // The integral of a constant is a straight line, so two samples are enough: 0 at the start and 3
  // * 2 = 6 at the end of the range.
  EXPECT_EQ(integrated.Words(), (std::vector<uint32_t>{10003, 1, 2, FloatWord(0.0f), FloatWord(6.0f)}));

  const Kovan_Curve table = TableCurve({0, 2, 2}, 0.0f, 2.0f);
  const WrittenBytes integrals([&](Kovan_Stream& s) { table.Write(s, true, true); });
  // Each stored sample is the integral up to its own time: 0, then 0.5 * (0 + 2) = 1, then 1 + 2 =
  // 3.
  EXPECT_EQ(integrals.Words(),
            (std::vector<uint32_t>{10003, 1, 3, FloatWord(0.0f), FloatWord(1.0f), FloatWord(3.0f)}));
}

TEST(CurveWrite, SampledTableRoundTrips) {
  const Kovan_Curve curve = TableCurve({1, -2, 5.5f, 0.25f}, 0.0f, 3.0f);
  const WrittenBytes written([&](Kovan_Stream& s) { curve.Write(s, true, false); });
  Kovan_BufferStream reader = written.Reader();
  Kovan_Curve back;
  // The stored words hold no range. Left at 0 to 1, the curve would answer with its last sample
  // for 1.5 and 2.9.
  back.SetRange(0.0f, 3.0f);
  ASSERT_TRUE(back.Read(reader));
  ASSERT_EQ(back.GetSampleCount(), 4u);
  for (float x : {0.0f, 0.7f, 1.5f, 2.9f}) EXPECT_FLOAT_EQ(back.Evaluate(x), curve.Evaluate(x)) << x;
}

TEST(CurveWrite, KeyFormHoldsKeysLimitsAndRange) {
  Kovan_Curve curve;
  curve.AddKey(1.0f, 0.0f);
  curve.AddKey(2.0f, 0.5f);
  curve.GetKeys()->minimum = -1.0f;
  curve.GetKeys()->maximum = 9.0f;
  curve.GetKeys()->flags = kKovanCurveClampAbove;
  curve.SetRange(0.0f, 0.5f);
  const WrittenBytes written([&](Kovan_Stream& s) { curve.Write(s, false, false); });
  // Here the form word is 0 and the count is that of the keys. Each key is stored as value, then
  // time, followed by the minimum, the maximum, the flag value 2, a zero word, and the range start
  // and end.
  EXPECT_EQ(
      written.Words(),
      (std::vector<uint32_t>{10003, 0, 2, FloatWord(1.0f), FloatWord(0.0f), FloatWord(2.0f), FloatWord(0.5f),
                             FloatWord(-1.0f), FloatWord(9.0f), 2, 0, FloatWord(0.0f), FloatWord(0.5f)}));
}

// Every stored header kind, built word by word: the reader must land on the count.
struct HeaderCase {
  const char* name;
  std::vector<uint32_t> header;  // everything before the sample count
};

class CurveStoredHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(CurveStoredHeader, ReadsTheSampleTableAfterIt) {
  const WrittenBytes written([&](Kovan_Stream& s) {
    for (uint32_t word : GetParam().header) s.WriteUInt32(word);
    // Two samples, 3 and 5, follow each header. A reader that stops a word early or late takes
    // something else for the count, so the midpoint 4 shows that the header was skipped exactly.
    s.WriteUInt32(2).WriteFloat(3.0f).WriteFloat(5.0f);
  });
  Kovan_BufferStream reader = written.Reader();
  Kovan_Curve curve;
  ASSERT_TRUE(curve.Read(reader));
  ASSERT_EQ(curve.GetSampleCount(), 2u);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 4.0f);
  // The table must also be consumed to its last byte, so that data stored after a curve can be
  // read next.
  EXPECT_EQ(reader.Tell(), static_cast<int64_t>(written.Bytes().size()));
}

// A scalar key takes two words. In WithLimits, 2 keys fill four words and the limits the last
// three; in WithoutLimits, 1 key fills two words and no limits follow.
INSTANTIATE_TEST_SUITE_P(Versions, CurveStoredHeader,
                         ::testing::Values(HeaderCase{"Current", {10003, 1}},
                                           HeaderCase{"FormWord", {10002, 0}},
                                           HeaderCase{"WithLimits", {10001, 2, 0, 0, 0, 0, 0xAA, 0xBB, 0xCC}},
                                           HeaderCase{"WithoutLimits", {10000, 1, 0, 0}},
                                           // The first word is the key count: 3 keys, 24 bytes skipped.
                                           HeaderCase{"LegacyKeyCount", {3, 1, 2, 3, 4, 5, 6}},
                                           HeaderCase{"NoKeys", {0}}),
                         [](const auto& info) { return info.param.name; });

struct BrokenCase {
  const char* name;
  std::vector<uint32_t> words;
};

class CurveBrokenStream : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(CurveBrokenStream, LeavesTheCurveWithoutATable) {
  const WrittenBytes written([&](Kovan_Stream& s) {
    for (uint32_t word : GetParam().words) s.WriteUInt32(word);
  });
  Kovan_BufferStream reader = written.Reader();
  // Starts with a valid table, so a failed read must drop the old samples and not merely refrain
  // from adding new ones.
  Kovan_Curve curve = TableCurve({1, 2});
  EXPECT_FALSE(curve.Read(reader));
  EXPECT_EQ(curve.GetSampleCount(), 0u);
  EXPECT_EQ(curve.GetSamples(), nullptr);
}

// The counts are picked at the edges of size arithmetic. 0xFFFFFFFF samples of 4 bytes wrap in 32
// bits to 0xFFFFFFFC, and 0x10000000 keys of 8 bytes make 0x80000000, which is negative as a
// signed 32-bit size. 9999 is just below the first version number, so it is read as a key count.
INSTANTIATE_TEST_SUITE_P(Inputs, CurveBrokenStream,
                         ::testing::Values(BrokenCase{"Empty", {}}, BrokenCase{"NoCount", {10003, 1}},
                                           BrokenCase{"HugeCount", {10003, 1, 0xFFFFFFFFu, 0, 0}},
                                           BrokenCase{"ShortTable", {10003, 1, 3, 0, 0}},
                                           BrokenCase{"KeysBeyondTheEnd", {10000, 0x10000000u, 2, 0, 0}},
                                           BrokenCase{"LegacyKeysBeyondTheEnd", {9999, 2, 0, 0}}),
                         [](const auto& info) { return info.param.name; });

// Vector variants share the header table with wider key records and values.
template <typename Curve>
class VectorCurveTest : public ::testing::Test {};

using VectorCurves = ::testing::Types<Kovan_Curve2, Kovan_Curve3, Kovan_Curve4>;
TYPED_TEST_SUITE(VectorCurveTest, VectorCurves);

TYPED_TEST(VectorCurveTest, RoundTripsAndInterpolatesEachComponent) {
  constexpr int kComponents = static_cast<int>(std::tuple_size_v<typename TypeParam::Value>);
  std::vector<float> samples;
  // Squares are all different and don't lie on one line, so a swapped component or a wrong stride
  // changes the result.
  for (int i = 0; i < 3 * kComponents; ++i) samples.push_back(static_cast<float>(i * i));
  TypeParam curve;
  ASSERT_TRUE(curve.SetSamples(samples.data(), 3, 0.0f, 1.0f));
  const WrittenBytes written([&](Kovan_Stream& s) { EXPECT_TRUE(curve.Write(s)); });
  Kovan_BufferStream reader = written.Reader();
  TypeParam back;
  ASSERT_TRUE(back.Read(reader));
  ASSERT_EQ(back.GetSampleCount(), 3u);
  // Three samples over [0, 1] lie 0.5 apart, so 0.25 is the mean of the first two. With two
  // components those are (0, 1) and (4, 9), giving (2, 5).
  const auto value = back.SampleTable(0.25f);
  for (int c = 0; c < kComponents; ++c) {
    EXPECT_FLOAT_EQ(value[c], 0.5f * (samples[c] + samples[kComponents + c])) << c;
  }
  EXPECT_FLOAT_EQ(back.SampleTable(9.0f)[kComponents - 1], samples.back());
}

TYPED_TEST(VectorCurveTest, SkipsLegacyKeyRecordsOfItsWidth) {
  constexpr int kComponents = static_cast<int>(std::tuple_size_v<typename TypeParam::Value>);
  const WrittenBytes written([&](Kovan_Stream& s) {
    s.WriteUInt32(kKovanCurveVersionLimits).WriteUInt32(2);
    // The filler stands for two key records and the limits. The record size depends on the
    // component count, and with a wrong size the reader would take 0xEEEEEEEE or a later float for
    // the sample count.
    s.WriteRepeatedByte(2 * Kovan_CurveStorage_KeyRecordSize(kComponents) + kKovanCurveLimitsSize, 0xEE);
    s.WriteUInt32(1);
    for (int c = 0; c < kComponents; ++c) s.WriteFloat(static_cast<float>(c + 1));
  });
  Kovan_BufferStream reader = written.Reader();
  TypeParam curve;
  ASSERT_TRUE(curve.Read(reader));
  ASSERT_EQ(curve.GetSampleCount(), 1u);
  EXPECT_FLOAT_EQ(curve.SampleTable(0.0f)[kComponents - 1], static_cast<float>(kComponents));
}

TYPED_TEST(VectorCurveTest, ATruncatedTableLeavesNoSamples) {
  // Announces four samples and then ends.
  const WrittenBytes written([&](Kovan_Stream& s) { s.WriteUInt32(10003).WriteUInt32(1).WriteUInt32(4); });
  Kovan_BufferStream reader = written.Reader();
  TypeParam curve;
  EXPECT_FALSE(curve.Read(reader));
  EXPECT_EQ(curve.GetSamples(), nullptr);
}

}  // namespace
