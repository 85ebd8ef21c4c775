/*
 * Checks the pseudo-random generator and the global helpers built on it, from exact state words up
 * to ranges, deviates, cones, planar rotations and index permutations. The fixture puts the shared
 * global generator back to its unseeded state around each test, so literal outputs can be expected
 * and the sampled checks repeat from run to run. Arithmetic tests compare exact words, while
 * distribution tests draw many values and check bounds. Cases that need no randomness also check
 * that the global state has not moved.
 */
#include "engine/core/math/Kovan_Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "tests/core/math/Kovan_MathTestSupport.h"

namespace {

// Every case starts from the unseeded global generator.
class MathRandom : public ::testing::Test {
 protected:
  void SetUp() override { Kovan_Random_ResetGlobal(); }
  // The second reset keeps a seed or position left by one test from reaching tests outside this
  // fixture.
  void TearDown() override { Kovan_Random_ResetGlobal(); }

  static void ExpectGlobalState(uint32_t s0, uint32_t s1) {
    EXPECT_EQ(Kovan_Random_Global().GetS0(), s0);
    EXPECT_EQ(Kovan_Random_Global().GetS1(), s1);
  }
};

TEST_F(MathRandom, FirstStepsFromUnseededState) {
  ExpectGlobalState(0xFFFFFFFFu, 0u);
  EXPECT_EQ(Kovan_Random_Global().Next(), 0x7FFF7FFFu);
  // The word produced by a step becomes s0, and Next returns it shifted right by one: 0xFFFEFFFF
  // gives 0x7FFF7FFF.
  ExpectGlobalState(0xFFFEFFFFu, 0xFFFEFFFFu);
  // d = 0xFFFFFFFE + 0xFFFF0000 + 0xFFFEFFFF (mod 2^32).
  EXPECT_EQ(Kovan_Random_Global().Step(), 0xFFFDFFFDu);
  ExpectGlobalState(0xFFFDFFFDu, 0xFFFCFFFCu);
}

TEST_F(MathRandom, SeedOfZeroIsTheUnseededState) {
  Kovan_Random seeded;
  seeded.Seed(0);
  EXPECT_EQ(seeded.GetS0(), Kovan_Random::kUnseededS0);
  EXPECT_EQ(seeded.GetS1(), Kovan_Random::kUnseededS1);
  seeded.Seed(0x12345678u);
  // Seeding stores the seed in s1 and its bitwise complement in s0, which is why seed 0 lands on
  // 0xFFFFFFFF and 0.
  EXPECT_EQ(seeded.GetS0(), 0xEDCBA987u);
  EXPECT_EQ(seeded.GetS1(), 0x12345678u);
}

TEST_F(MathRandom, ResetRestoresTheSequence) {
  Kovan_Random_SeedGlobalFromProcess();
  Kovan_Random_Global().Next();
  Kovan_Random_ResetGlobal();
  EXPECT_EQ(Kovan_Random_Global().Next(), 0x7FFF7FFFu);
}

TEST_F(MathRandom, UnitStaysBelowOneForTheTopOutputs) {
  // s0 = 0, s1 = 0xFFFFFFFF steps to d = 0xFFFFFFFF: output 2^31 - 1, which a float
  // rounds up to 2^31.
  Kovan_Random top(0u, 0xFFFFFFFFu);
  // Dividing that rounded value by 2^31 would give exactly 1.0, so the result has to be held below
  // one explicitly.
  EXPECT_LT(top.NextUnit(), 1.0f);
  // The first unseeded output, 0x7FFF7FFF, as a float: 0.99998474.
  EXPECT_FLOAT_EQ(Kovan_Random_UnitFloat(), 2147450880.0f / 2147483648.0f);
}

struct IntRangeCase {
  const char* name;
  int32_t a;
  int32_t b;
  int32_t low;
  int32_t high;
};

// WithParamInterface supplies just the parameter; TestWithParam would bring in a second
// testing::Test base beside the one from MathRandom.
class MathRandomIntRange : public MathRandom, public ::testing::WithParamInterface<IntRangeCase> {};

// The Widest bounds admit any int32_t, so that case tests that the call copes with a span of zero,
// which could not serve as a divisor.
TEST_P(MathRandomIntRange, StaysInRange) {
  for (int i = 0; i < 2000; ++i) {
    const int32_t value = Kovan_Random_IntInRange(GetParam().a, GetParam().b);
    ASSERT_GE(value, GetParam().low);
    ASSERT_LE(value, GetParam().high);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MathRandomIntRange,
    ::testing::Values(IntRangeCase{"Single", 5, 5, 5, 5},
                      // b below a: the range of a alone.
                      IntRangeCase{"Reversed", 5, 2, 5, 5}, IntRangeCase{"Digits", 0, 9, 0, 9},
                      IntRangeCase{"AcrossZero", -3, 3, -3, 3},
                      // Every 32-bit value: the span wraps to 0.
                      IntRangeCase{"Widest", INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX}),
    [](const auto& info) { return info.param.name; });

TEST_F(MathRandom, IntRangeTakesOutputModuloSpan) {
  // 0x7FFF7FFF = 2147450879, which is 9 modulo 10.
  EXPECT_EQ(Kovan_Random_IntInRange(0, 9), 9);
  std::set<int32_t> seen;
  for (int i = 0; i < 500; ++i) seen.insert(Kovan_Random_IntInRange(0, 9));
  EXPECT_EQ(seen.size(), 10u);
}

TEST_F(MathRandom, FloatRangeOfOneValue) {
  EXPECT_EQ(Kovan_Random_FloatInRange(2.0f, 2.0f), 2.0f);
  for (int i = 0; i < 1000; ++i) {
    const float value = Kovan_Random_FloatInRange(-1.0f, 3.0f);
    ASSERT_GE(value, -1.0f);
    // The upper bound is exclusive here, unlike the integer range, which can return its upper
    // bound.
    ASSERT_LT(value, 3.0f);
  }
}

TEST_F(MathRandom, GaussianCachesTheSecondDeviate) {
  Kovan_Random generator(0x1234u, 0x5678u);
  generator.NextGaussian();
  const Kovan_Random afterPair = generator;
  // Deviates are made in pairs. The second call must hand out the stored one, so neither state
  // word may differ from the copy taken after the first.
  generator.NextGaussian();
  EXPECT_EQ(generator.GetS0(), afterPair.GetS0());
  EXPECT_EQ(generator.GetS1(), afterPair.GetS1());
}

TEST_F(MathRandom, GaussianHasUnitDeviation) {
  Kovan_Random generator(0x1234u, 0x5678u);
  double sum = 0.0;
  double sumOfSquares = 0.0;
  constexpr int kDraws = 20000;
  for (int i = 0; i < kDraws; ++i) {
    const double value = generator.NextGaussian();
    sum += value;
    sumOfSquares += value * value;
  }
  // For 20000 draws the standard error of the mean is about 1/sqrt(20000) = 0.007, and that of the
  // mean square about 0.01, so 0.05 leaves wide room.
  EXPECT_NEAR(sum / kDraws, 0.0, 0.05);
  EXPECT_NEAR(sumOfSquares / kDraws, 1.0, 0.05);
}

TEST_F(MathRandom, UnitVector2IsUnitLength) {
  for (int i = 0; i < 500; ++i) {
    const Kovan_Vector2 v = Kovan_Random_UnitVector2(Kovan_Random_Global());
    ASSERT_NEAR(std::sqrt(v.x * v.x + v.y * v.y), 1.0f, 1e-6f);
  }
}

// The cosine is clamped because rounding can carry it just past 1, where acos returns NaN. A
// zero-length input gives 0/0, which fmax drops in favour of -1, so the angle comes out as pi and
// fails the cone limits.
float AngleBetween(const Kovan_Vector3& a, const Kovan_Vector3& b) {
  return std::acos(std::fmin(1.0f, std::fmax(-1.0f, Kovan_Dot(a, b) / (a.Length() * b.Length()))));
}

// The outer angle comes before the inner one. With 0.1 and 0.2 no angle fits, so the result is the
// input divided by its length of 5.
TEST_F(MathRandom, ConeWithInnerPastOuterGivesTheDirectionWithoutDrawing) {
  ExpectVectorNear(Kovan_Random_DirectionInCone({0, 3, 4}, 0.1f, 0.2f), {0, 0.6f, 0.8f}, 1e-6f);
  ExpectGlobalState(Kovan_Random::kUnseededS0, Kovan_Random::kUnseededS1);
}

// Directions that take each branch of the perpendicular choice.
class MathRandomCone : public MathRandom, public ::testing::WithParamInterface<Kovan_Vector3> {};

TEST_P(MathRandomCone, EqualAnglesGiveThatAngle) {
  for (int i = 0; i < 100; ++i) {
    const Kovan_Vector3 v = Kovan_Random_DirectionInCone(GetParam(), 0.3f, 0.3f);
    ASSERT_NEAR(v.Length(), 1.0f, 1e-5f);
    ASSERT_NEAR(AngleBetween(v, GetParam()), 0.3f, 1e-3f);
  }
}

TEST_P(MathRandomCone, AnglesStayBetweenInnerAndOuter) {
  for (int i = 0; i < 200; ++i) {
    // Limits are passed maximum first: angles 0.8 and 0.2, then lengths 3 and 2. The input's own
    // length does not carry over; {3, 2, 1} is about 3.74 long.
    const Kovan_Vector3 v = Kovan_Random_VectorInCone(GetParam(), 0.8f, 0.2f, 3.0f, 2.0f);
    ASSERT_GE(v.Length(), 2.0f - 1e-5f);
    ASSERT_LE(v.Length(), 3.0f + 1e-5f);
    const float angle = AngleBetween(v, GetParam());
    ASSERT_GE(angle, 0.2f - 1e-3f);
    ASSERT_LE(angle, 0.8f + 1e-3f);
  }
}

// The first four vary which component is largest and which is smallest; the last two lie on an
// axis, with two components tied at zero.
INSTANTIATE_TEST_SUITE_P(Directions, MathRandomCone,
                         ::testing::Values(Kovan_Vector3{3, 2, 1}, Kovan_Vector3{3, 1, 2},
                                           Kovan_Vector3{2, 3, 1}, Kovan_Vector3{1, 3, 2},
                                           Kovan_Vector3{0, 0, 1}, Kovan_Vector3{1, 0, 0}));

TEST_F(MathRandom, RotateVector2OfZeroIsZeroWithoutDrawing) {
  const Kovan_Vector2 v = Kovan_Random_RotateVector2({0, 0}, 1.0f, 0.5f);
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.y, 0.0f);
  ExpectGlobalState(Kovan_Random::kUnseededS0, Kovan_Random::kUnseededS1);
}

TEST_F(MathRandom, RotateVector2TurnsWithinTheAngles) {
  for (int i = 0; i < 300; ++i) {
    const Kovan_Vector2 v = Kovan_Random_RotateVector2Scaled({2, 0}, 1.0f, 0.5f, 4.0f, 3.0f);
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    ASSERT_GE(length, 3.0f - 1e-5f);
    ASSERT_LE(length, 4.0f + 1e-5f);
    // The input lies along +x, so atan2 of the result is the turn itself, and fabs accepts a turn
    // to either side.
    const float turn = std::fabs(std::atan2(v.y, v.x));
    ASSERT_GE(turn, 0.5f - 1e-4f);
    ASSERT_LE(turn, 1.0f + 1e-4f);
  }
}

// The expected modulus is the first entry of the prime table that is at least n, and never below
// 2. It need not be the next prime: 252 gives 509, although 257 is prime.
struct SequenceCase {
  int32_t n;
  int32_t modulus;
};

class MathRandomSequence : public MathRandom, public ::testing::WithParamInterface<SequenceCase> {};

// Collects a whole permutation, checking each value is new and in range.
std::vector<int32_t> Drain(Kovan_RandomSequence* sequence, int32_t n) {
  std::vector<int32_t> values;
  std::vector<bool> seen(static_cast<size_t>(n > 0 ? n : 0), false);
  for (int32_t value = sequence->Next(); value != -1; value = sequence->Next()) {
    EXPECT_GE(value, 0);
    EXPECT_LT(value, n);
    // A bad value must end the loop before it indexes seen out of range. ASSERT macros cannot do
    // this here, as they need a function returning void.
    if (value < 0 || value >= n) break;
    EXPECT_FALSE(seen[static_cast<size_t>(value)]) << "value " << value << " twice";
    seen[static_cast<size_t>(value)] = true;
    values.push_back(value);
  }
  return values;
}

TEST_P(MathRandomSequence, VisitsEveryIndexOnceThenEnds) {
  const int32_t n = GetParam().n;
  Kovan_RandomSequence sequence(n);
  EXPECT_EQ(sequence.GetModulus(), GetParam().modulus);
  // Drain has checked for repeats and for values outside 0 to n - 1, so a count of n means that
  // each index came out once.
  EXPECT_EQ(Drain(&sequence, n).size(), static_cast<size_t>(n));
  EXPECT_EQ(sequence.Next(), -1);
  sequence.NewStart();
  EXPECT_EQ(Drain(&sequence, n).size(), static_cast<size_t>(n));
  sequence.Restart();
  EXPECT_EQ(Drain(&sequence, n).size(), static_cast<size_t>(n));
}

INSTANTIATE_TEST_SUITE_P(Sizes, MathRandomSequence,
                         ::testing::Values(SequenceCase{0, 2}, SequenceCase{1, 2}, SequenceCase{2, 2},
                                           SequenceCase{3, 3}, SequenceCase{10, 11}, SequenceCase{251, 251},
                                           SequenceCase{252, 509}, SequenceCase{13001, 13001}));

// One more than 13001, the largest size in the cases above, already yields the end marker on the
// first call.
TEST_F(MathRandom, SequenceBeyondThePrimeTableIsEmpty) {
  Kovan_RandomSequence sequence(13002);
  EXPECT_EQ(sequence.Next(), -1);
}

}  // namespace
