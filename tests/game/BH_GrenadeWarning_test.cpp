// When a soldier who sees a grenade close by calls it out.
#include "game/ai/BH_GrenadeWarning.h"

#include <gtest/gtest.h>

namespace {

// Frames of 0.25 s (exact in binary, so the 5 s marks fall on whole frames).
constexpr float kFrame = 0.25f;

int32_t CalloutsOver(BH_GrenadeWarning& warning, int32_t frames, bool inSight, int32_t* firstFrame) {
  int32_t said = 0;
  for (int32_t frame = 0; frame < frames; ++frame) {
    if (warning.Update(kFrame, inSight)) {
      if (said == 0 && firstFrame != nullptr) *firstFrame = frame;
      ++said;
    }
  }
  return said;
}

TEST(GrenadeWarning, TheFirstGrenadeIsCalledAtOnceAndAgainEveryFiveSeconds) {
  BH_GrenadeWarning warning;
  int32_t first = -1;
  // 0 s, 5 s and 10 s within 10.25 s of seeing it.
  EXPECT_EQ(CalloutsOver(warning, 42, true, &first), 3);
  EXPECT_EQ(first, 0);
}

TEST(GrenadeWarning, TimeOutOfSightDoesNotCount) {
  BH_GrenadeWarning warning;
  ASSERT_TRUE(warning.Update(kFrame, true));
  EXPECT_EQ(CalloutsOver(warning, 100, false, nullptr), 0) << "looking away holds the timer";
  int32_t first = -1;
  EXPECT_EQ(CalloutsOver(warning, 20, true, &first), 1);
  EXPECT_EQ(first, 19) << "the call comes 5 s of sight after the first";
}

TEST(GrenadeWarning, OnlyGrenadesBetweenOneAndTenMetresCount) {
  const struct {
    float m_fSquaredDistance;
    bool m_bInRange;
  } kCases[] = {{0.5f, false}, {1.0f, true}, {50.0f, true}, {100.0f, true}, {100.5f, false}};
  for (const auto& c : kCases) {
    EXPECT_EQ(BH_GrenadeWarning::InRange(c.m_fSquaredDistance), c.m_bInRange) << c.m_fSquaredDistance;
  }
}

}  // namespace
