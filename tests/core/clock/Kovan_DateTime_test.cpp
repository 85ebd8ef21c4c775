// Calendar arithmetic and the date and time texts.
#include "engine/core/clock/Kovan_DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// A date from a 1-based month and day, as people write them.
Kovan_DateTime Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                    int weekday = 0) {
  // Month and day are stored counting from 0, the rest as given: Date(2004, 3, 1) holds m_uMonth 2
  // and m_uDay 0. Nothing checks the range, and a month or day of 0 would wrap to 255 in the 8-bit
  // field.
  Kovan_DateTime date;
  date.m_uYear = static_cast<uint16_t>(year);
  date.m_uMonth = static_cast<uint8_t>(month - 1);
  date.m_uDay = static_cast<uint8_t>(day - 1);
  date.m_uHour = static_cast<uint8_t>(hour);
  date.m_uMinute = static_cast<uint8_t>(minute);
  date.m_uSecond = static_cast<uint8_t>(second);
  date.m_uWeekday = static_cast<uint8_t>(weekday);
  return date;
}

// Copies the text into a string, so that EXPECT_EQ compares characters and not the addresses of
// two char16_t arrays.
std::u16string Text(const char16_t* text) { return text; }

// The month and day are 1-based here, and weekday counts from 0 for Sunday, so Thursday 1 January
// 1970 is day 0 with weekday 4.
struct DayCase {
  int year, month, day;
  int32_t daysSinceEpoch;
  int weekday;
};

class CalendarDays : public ::testing::TestWithParam<DayCase> {};

TEST_P(CalendarDays, DaysSinceEpochAndWeekday) {
  const auto& param = GetParam();
  // The stored weekday stays at the default 0, so the nonzero weekdays expected below can only
  // come from the year, month and day.
  const Kovan_DateTime date = Date(param.year, param.month, param.day);
  EXPECT_EQ(Kovan_DateTime_DaysSinceEpoch(date), param.daysSinceEpoch);
  EXPECT_EQ(Kovan_DateTime_DayOfWeek(date), param.weekday);
}

// The dates sit on the edges of the arithmetic: the turn of a year (12417 to 12418), the leap day
// and the day after it (12477 and 12478), and March of a leap century year. For 1 March 2000, 30
// years of 365 days, 7 earlier leap days, 31 days and 29 days make 11017.
INSTANTIATE_TEST_SUITE_P(Dates, CalendarDays,
                         ::testing::Values(DayCase{1970, 1, 1, 0, 4}, DayCase{2003, 12, 31, 12417, 3},
                                           DayCase{2004, 1, 1, 12418, 4}, DayCase{2004, 1, 31, 12448, 6},
                                           DayCase{2004, 2, 29, 12477, 0}, DayCase{2004, 3, 1, 12478, 1},
                                           DayCase{2000, 3, 1, 11017, 3}, DayCase{2006, 12, 3, 13485, 0},
                                           DayCase{2024, 12, 31, 20088, 2}));

TEST(Calendar, LeapYears) {
  EXPECT_FALSE(Kovan_DateTime_IsLeapYear(1900));
  EXPECT_TRUE(Kovan_DateTime_IsLeapYear(2000));
  EXPECT_TRUE(Kovan_DateTime_IsLeapYear(2004));
  EXPECT_FALSE(Kovan_DateTime_IsLeapYear(2100));
  // The count includes the given year: 2000/4 - 2000/100 + 2000/400 = 500 - 20 + 5 = 485.
  EXPECT_EQ(Kovan_DateTime_LeapDayCount(2000), 485);
  // The leap day decides, not the year alone: 29 February 2004 still yields 2004, while one day
  // later the next is 2008. From 2097 the answer skips 2100, a common year, and lands on 2104.
  EXPECT_EQ(Kovan_DateTime_NextLeapYear(Date(2004, 2, 29)), 2004);
  EXPECT_EQ(Kovan_DateTime_NextLeapYear(Date(2004, 3, 1)), 2008);
  EXPECT_EQ(Kovan_DateTime_NextLeapYear(Date(2097, 6, 1)), 2104);
  // In January 2004 the leap day of that year is yet to come, so the previous leap year is 2000.
  EXPECT_EQ(Kovan_DateTime_PreviousLeapYear(Date(2004, 1, 31)), 2000);
  EXPECT_EQ(Kovan_DateTime_PreviousLeapYear(Date(2004, 3, 1)), 2004);
}

TEST(Calendar, DayOfYearKnowsLongFebruaries) {
  // The result counts from 0, so 1 March 2004 is 31 + 29 = 60. With the flag false February has 28
  // days whatever the year, and in 2003 the flag changes nothing.
  EXPECT_EQ(Kovan_DateTime_DayOfYear(Date(2004, 3, 1), true), 60);
  EXPECT_EQ(Kovan_DateTime_DayOfYear(Date(2004, 3, 1), false), 59);
  EXPECT_EQ(Kovan_DateTime_DayOfYear(Date(2003, 3, 1), true), 59);
  EXPECT_EQ(Kovan_DateTime_DayOfYear(Date(2003, 12, 31), true), 364);
}

TEST(Calendar, DaysBetweenCountsForwardOnly) {
  const Kovan_DateTime later = Date(2006, 12, 3);
  const Kovan_DateTime earlier = Date(2003, 12, 31);
  // The later date goes first. With the two swapped the result is 0 and not -1068.
  EXPECT_EQ(Kovan_DateTime_DaysBetween(later, earlier), 13485 - 12417);
  EXPECT_EQ(Kovan_DateTime_DaysBetween(earlier, later), 0);
  EXPECT_EQ(Kovan_DateTime_DaysBetween(later, later), 0);
  // The span crosses 29 February 2004, so it is two days rather than one.
  EXPECT_EQ(Kovan_DateTime_DaysBetween(Date(2004, 3, 1), Date(2004, 2, 28)), 2);
  // Same day, later hour: no whole day between them.
  EXPECT_EQ(Kovan_DateTime_DaysBetween(Date(2004, 3, 1, 5), Date(2004, 3, 1, 4)), 0);
}

// Style 1 is the 12-hour clock with am or pm, style 0 the 24-hour clock.
struct TimeCase {
  int hour, minute, second;
  bool withSeconds;
  int style;
  std::u16string expected;
};

class TimeText : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeText, ByClockStyle) {
  const auto& p = GetParam();
  const Kovan_DateTime time = Date(2006, 12, 3, p.hour, p.minute, p.second);
  EXPECT_EQ(Text(Kovan_DateTime_FormatTimeInStyle(time, p.withSeconds, p.style)), p.expected);
}

// Hours 0 and 12 both read as 12 in style 1, and a one-digit hour has no leading zero there
// (1:07:09pm), whereas style 0 pads it (00:05).
INSTANTIATE_TEST_SUITE_P(
    Styles, TimeText,
    ::testing::Values(TimeCase{0, 5, 0, false, 1, u"12:05am"}, TimeCase{12, 30, 0, false, 1, u"12:30pm"},
                      TimeCase{13, 7, 9, true, 1, u"1:07:09pm"}, TimeCase{23, 59, 59, true, 1, u"11:59:59pm"},
                      TimeCase{13, 7, 9, true, 0, u"13:07:09"}, TimeCase{0, 5, 0, false, 0, u"00:05"}));

struct DateCase {
  int type;
  int style;
  std::u16string expected;
};

class DateText : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateText, ByTypeAndDateStyle) {
  const Kovan_DateTime sunday = Date(2006, 12, 3, 13, 7, 0, 0);
  EXPECT_EQ(Text(Kovan_DateTime_FormatDateInStyle(sunday, GetParam().type, GetParam().style)),
            GetParam().expected);
}

// Type 0 is the numeric date, type 1 puts the short weekday before it, and type 2 writes the names
// out. The style picks the order of day, month and year and whether the year has two or four
// digits.
INSTANTIATE_TEST_SUITE_P(Styles, DateText,
                         ::testing::Values(DateCase{0, 0, u"03/12/06"}, DateCase{0, 1, u"03/12/2006"},
                                           DateCase{0, 2, u"12/03/06"}, DateCase{0, 3, u"12/03/2006"},
                                           DateCase{0, 4, u"06/12/03"}, DateCase{0, 5, u"2006/12/03"},
                                           DateCase{1, 1, u"Sun 03/12/2006"},
                                           DateCase{1, 5, u"Sun 2006/12/03"},
                                           DateCase{2, 1, u"Sunday 03 December, 2006"}));

TEST(DateText, StylesInUseAndUnknownRequests) {
  const Kovan_DateTime sunday = Date(2006, 12, 3, 13, 7, 0, 0);
  // The order of calls matters from here on, as later checks expect the text of an earlier call.
  // With no style given, both texts come out as in style 1.
  EXPECT_EQ(Text(Kovan_DateTime_FormatDate(sunday, 0)), u"03/12/2006");
  EXPECT_EQ(Text(Kovan_DateTime_FormatTime(sunday, false)), u"1:07pm");
  // An unknown type or style leaves the text as it was.
  EXPECT_EQ(Text(Kovan_DateTime_FormatDate(sunday, 7)), u"03/12/2006");
  // The date passed is another one, yet the text of 3 December 2006 comes back, because style 9
  // writes nothing.
  EXPECT_EQ(Text(Kovan_DateTime_FormatDateInStyle(Date(2000, 1, 1), 0, 9)), u"03/12/2006");
  EXPECT_EQ(Text(Kovan_DateTime_FormatDateTime(sunday, 2)), u"1:07pm Sunday 03 December, 2006");
  // Weekdays run from 0 to 6, so 7 is the first index without a name. Months count from 0, which
  // makes 11 December.
  EXPECT_EQ(Text(Kovan_DateTime_GetWeekdayName(7)), u"");
  EXPECT_EQ(Text(Kovan_DateTime_GetMonthName(11)), u"December");
}

TEST(DateText, NowTextsComeFromTheLocalClock) {
  const Kovan_DateTime& now = Kovan_DateTime_Now();
  // The value depends on the machine's clock, so only limits can be checked.
  EXPECT_GE(now.m_uYear, 2020);
  EXPECT_LE(now.m_uMonth, 11);
  EXPECT_FALSE(Text(Kovan_DateTime_FormatDateTimeNow(0)).empty());
}

// The expected month and day are 1-based. For a text that must fail they are zeros that are not
// compared.
struct ParseCase {
  const char* text;
  bool ok;
  int month, day, year;
};

class DateParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DateParse, MonthDayYear) {
  const auto& p = GetParam();
  Kovan_DateTime date;
  ASSERT_EQ(Kovan_DateTime_Parse(&date, "%s", p.text), p.ok) << p.text;
  if (!p.ok) return;
  EXPECT_EQ(date.m_uMonth, p.month - 1);
  EXPECT_EQ(date.m_uDay, p.day - 1);
  EXPECT_EQ(date.m_uYear, p.year);
}

// Accepted are a month name in either case and two spaces before a one-digit day, the layout of
// the __DATE__ macro. An unknown month, trailing text, a day that is no number or is 0, and a
// missing year each fail the parse.
INSTANTIATE_TEST_SUITE_P(
    Texts, DateParse,
    ::testing::Values(ParseCase{"Dec  3 2006", true, 12, 3, 2006},
                      ParseCase{"jan 31 1999", true, 1, 31, 1999}, ParseCase{"Foo 3 2006", false, 0, 0, 0},
                      ParseCase{"Dec 3 2006 extra", false, 0, 0, 0}, ParseCase{"Dec x 2006", false, 0, 0, 0},
                      ParseCase{"Dec 0 2006", false, 0, 0, 0}, ParseCase{"Dec 3", false, 0, 0, 0},
                      ParseCase{"", false, 0, 0, 0}));

TEST(DateParse, FormatsItsArgumentsFirst) {
  Kovan_DateTime date;
  // The format and its arguments first make the text "Mar 5 2010", which is then parsed to the
  // 0-based month 2 and day 4.
  ASSERT_TRUE(Kovan_DateTime_Parse(&date, "%s %d %d", "Mar", 5, 2010));
  EXPECT_EQ(date.m_uMonth, 2);
  EXPECT_EQ(date.m_uDay, 4);
}

// Sets the process time zone for one test.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    if (old != nullptr) saved_ = old;
    // Kept apart from the text, so that a TZ that was unset is removed again and not left behind
    // as an empty one.
    hadZone_ = old != nullptr;
    setenv("TZ", zone, 1);
    // The C library takes up a changed TZ here, and once more in the destructor after the old
    // value is back.
    tzset();
  }
  ~TimeZone() {
    if (hadZone_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::string saved_;
  bool hadZone_ = false;
};

TEST(UniversalToLocal, AppliesTheStandardBiasToTheMinute) {
  // In a TZ text a positive number lies west of Greenwich: EST5 turns 13:07 into 8:07, JST-9 into
  // 22:07, and XYZ-12 reaches 25 hours, which is 1:07 on the 4th. None of the zones names a summer
  // time.
  const struct {
    const char* zone;
    int hour;
    int day;
  } cases[] = {{"UTC0", 13, 3}, {"EST5", 8, 3}, {"JST-9", 22, 3}, {"XYZ-12", 1, 4}};
  for (const auto& c : cases) {
    // Lives for one pass of the loop, so the former zone is back before the next case sets its
    // own.
    TimeZone zone(c.zone);
    // Weekday 6 is not that of 3 December 2006, a Sunday. It must come back unchanged, even from
    // the zone that moves the day, which shows that the conversion leaves the field alone.
    Kovan_DateTime time = Date(2006, 12, 3, 13, 7, 9, 6);
    Kovan_DateTime_UniversalToLocal(&time);
    EXPECT_EQ(time.m_uHour, c.hour) << c.zone;
    EXPECT_EQ(time.m_uDay, c.day - 1) << c.zone;
    EXPECT_EQ(time.m_uMinute, 7) << c.zone;
    // The 9 seconds passed in are dropped, as the conversion works to the minute.
    EXPECT_EQ(time.m_uSecond, 0) << c.zone;
    EXPECT_EQ(time.m_uWeekday, 6) << c.zone;
  }
}

}  // namespace
