// Repeated lines: the first of a text prints, repeats within a minute are counted, the
// next after a minute prints with the count, distinct texts are apart, and tracing or a
// full table prints every line.

#include "engine/app/log/Kovan_RepeatedLines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(Kovan_RepeatedLinesTest, ARepeatPrintsOnceAMinuteWithItsCount) {
  Kovan_RepeatedLines lines;
  struct Step {
    double m_fAt;
    std::optional<std::string> m_xPrinted;
  };
  const Step steps[] = {
      {0.0, "light: 7 lit"},
      {1.0, std::nullopt},
      {59.9, std::nullopt},
      {60.0, "light: 7 lit (3 more in 60 s)"},
      {61.0, std::nullopt},
      {125.0, "light: 7 lit (2 more in 65 s)"},
  };
  for (const Step& step : steps) EXPECT_EQ(lines.Pass("light: 7 lit", step.m_fAt), step.m_xPrinted) << step.m_fAt;
}

TEST(Kovan_RepeatedLinesTest, EachTextKeepsItsOwnCount) {
  Kovan_RepeatedLines lines;
  EXPECT_EQ(lines.Pass("light: 7 lit", 0.0), "light: 7 lit");
  EXPECT_EQ(lines.Pass("light: 7 dark", 0.5), "light: 7 dark");
  EXPECT_EQ(lines.Pass("light: 8 lit", 0.5), "light: 8 lit");
  EXPECT_EQ(lines.Pass("light: 7 lit", 1.0), std::nullopt);
  EXPECT_EQ(lines.Pass("light: 7 dark", 60.5), "light: 7 dark (1 more in 60 s)");
  EXPECT_EQ(lines.Pass("light: 7 lit", 60.5), "light: 7 lit (2 more in 60 s)");
}

TEST(Kovan_RepeatedLinesTest, TracingPrintsEveryLine) {
  Kovan_RepeatedLines lines;
  lines.SetEveryLine(true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lines.Pass("light: 7 lit", i), "light: 7 lit");
}

// Lines whose texts never repeat (positions, counters) must not grow the table without
// bound; past its size a text is printed every time, never lost.
TEST(Kovan_RepeatedLinesTest, TextsPastTheTableAlwaysPrint) {
  Kovan_RepeatedLines lines;
  for (size_t i = 0; i < Kovan_RepeatedLines::kMaxTexts; ++i) lines.Pass("line " + std::to_string(i), 0.0);
  EXPECT_EQ(lines.Pass("one more", 0.0), "one more");
  EXPECT_EQ(lines.Pass("one more", 1.0), "one more");
  EXPECT_EQ(lines.Pass("line 0", 1.0), std::nullopt);
}

}  // namespace
