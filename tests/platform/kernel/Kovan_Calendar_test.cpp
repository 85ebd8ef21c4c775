#include "platform/kernel/Kovan_Calendar.h"

#include <gtest/gtest.h>

namespace {

struct FromSecondsCase {
  uint32_t m_uSeconds;
  Kovan_DateTime m_xExpected;
};

class KovanCalendarFromSecondsTest : public testing::TestWithParam<FromSecondsCase> {};

TEST_P(KovanCalendarFromSecondsTest, GivesTheUniversalTimeWithZeroBasedMonthAndDay) {
  Kovan_DateTime date;
  date.m_uWeekday = 5;
  Kovan_Calendar_FromSeconds(&date, GetParam().m_uSeconds);
  const Kovan_DateTime& expected = GetParam().m_xExpected;
  EXPECT_EQ(date.m_uYear, expected.m_uYear);
  EXPECT_EQ(date.m_uMonth, expected.m_uMonth);
  EXPECT_EQ(date.m_uDay, expected.m_uDay);
  EXPECT_EQ(date.m_uHour, expected.m_uHour);
  EXPECT_EQ(date.m_uMinute, expected.m_uMinute);
  EXPECT_EQ(date.m_uSecond, expected.m_uSecond);
  EXPECT_EQ(date.m_uWeekday, 5) << "the weekday is left as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, KovanCalendarFromSecondsTest,
    testing::Values(FromSecondsCase{0, {1970, 0, 0, 0, 0, 0, 0}},
                    FromSecondsCase{951782400, {2000, 1, 28, 0, 0, 0, 0}},       // 29 February 2000
                    FromSecondsCase{1167609599, {2006, 11, 30, 0, 23, 59, 59}},  // 31 December 2006
                    FromSecondsCase{4294967295u, {2106, 1, 6, 0, 6, 28, 15}}));  // the last 32-bit stamp

TEST(KovanCalendarTest, UniversalTimeOfAStamp) {
  const int64_t stamp = 86400 * 365;
  const std::tm* calendar = Kovan_Calendar_ToUtc(&stamp);
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->tm_year, 71);
  EXPECT_EQ(calendar->tm_yday, 0);
  EXPECT_EQ(Kovan_Calendar_ToUtc(nullptr), nullptr);
}

TEST(KovanCalendarTest, NowAndLocalTimeAreInRange) {
  int64_t stored = 0;
  const int64_t now = Kovan_Calendar_Now(&stored);
  EXPECT_EQ(now, stored);
  EXPECT_GT(now, 1600000000);
  Kovan_DateTime local;
  Kovan_Calendar_GetLocal(&local);
  EXPECT_GE(local.m_uYear, 2020);
  EXPECT_LE(local.m_uMonth, 11);
  EXPECT_LE(local.m_uDay, 30);
  EXPECT_LE(local.m_uWeekday, 6);
  EXPECT_LE(local.m_uHour, 23);
  const int bias = Kovan_Calendar_GetTimeZoneBias();
  EXPECT_GE(bias, -14 * 60);
  EXPECT_LE(bias, 12 * 60);
}

}  // namespace
