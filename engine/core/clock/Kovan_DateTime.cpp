/*
 * Formats dates and times as wide text, parses short dates and does calendar arithmetic. Days and
 * months are stored counting from 0, so formatting adds one while the arithmetic uses them as they
 * are. The formatters write to static buffers and return pointers to them, so a text lasts only
 * until the next call that uses the same buffer. Weekdays and the change from universal to local
 * time both rest on the day count since 1 January 1970, which adds leap days separately from a
 * table of plain month lengths.
 */
#include "engine/core/clock/Kovan_DateTime.h"

#include "engine/core/text/Kovan_Format.h"
#include "engine/core/text/Kovan_Text.h"
#include "engine/core/text/Kovan_TextParse.h"

#include <cstdarg>
#include <cstring>

namespace {

constexpr const char16_t* kWeekdayNames[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                              u"Thursday", u"Friday", u"Saturday"};
constexpr const char16_t* kWeekdayShortNames[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
constexpr const char16_t* kMonthNames[12] = {u"January",   u"February", u"March",    u"April",
                                             u"May",       u"June",     u"July",     u"August",
                                             u"September", u"October",  u"November", u"December"};
constexpr const char* kMonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// February stays at 28 here; DaysBeforeMonth adds the leap day when asked to.
constexpr int32_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kFebruary = 1;
constexpr int kMarch = 2;
constexpr int32_t kParseBufferSize = 256;

// The numeric date layouts by style: the format without and with the weekday name, and
// which of day (0), month (1), two-digit year (2) or year (3) comes in each place.
struct DateLayout {
  const char16_t* numeric;
  const char16_t* withWeekday;
  int fields[3];
};
// For 5 March 2004, stored as day 4 and month 2, style 1 gives 05/03/2004, style 3 gives
// 03/05/2004 and style 5 gives 2004/03/05. The field order must match the widths in both formats
// of a row.
constexpr DateLayout kDateLayouts[6] = {
    {u"%.2d/%.2d/%.2d", u"%s %.2d/%.2d/%.2d", {0, 1, 2}},
    {u"%.2d/%.2d/%.4d", u"%s %.2d/%.2d/%.4d", {0, 1, 3}},
    {u"%.2d/%.2d/%.2d", u"%s %.2d/%.2d/%.2d", {1, 0, 2}},
    {u"%.2d/%.2d/%.4d", u"%s %.2d/%.2d/%.4d", {1, 0, 3}},
    {u"%.2d/%.2d/%.2d", u"%s %.2d/%.2d/%.2d", {2, 1, 0}},
    {u"%.4d/%.2d/%.2d", u"%s %.4d/%.2d/%.2d", {3, 1, 0}},
};

// Kovan_DateTime_Now returns a reference to this one object, so a caller that wants to compare two
// moments must copy the first.
Kovan_DateTime g_now;
char16_t g_timeText[kKovanTimeTextSize];
char16_t g_dateText[kKovanDateTextSize];
// Separate from the two buffers above because FormatDateTime reads both of them while it writes
// this one.
char16_t g_dateTimeText[kKovanDateTextSize];

// The range check lets callers pass a weekday or month straight from a record without reading past
// the table.
const char16_t* NameAt(const char16_t* const* names, int count, int index) {
  return index >= 0 && index < count ? names[index] : u"";
}

int DateField(const Kovan_DateTime& date, int field) {
  switch (field) {
    case 0:
      return date.m_uDay + 1;
    case 1:
      return date.m_uMonth + 1;
    case 2:
      // The year 2004 becomes 4, which the two-digit format prints as 04.
      return date.m_uYear % 100;
    default:
      return date.m_uYear;
  }
}

// The index of the month among the leap-free month lengths, at most December.
int MonthIndex(const Kovan_DateTime& date) { return date.m_uMonth > 11 ? 11 : date.m_uMonth; }

int32_t DaysBeforeMonth(int month, bool longFebruary) {
  int32_t days = 0;
  for (int m = 0; m < month; ++m) days += kMonthDays[m];
  // The extra day counts only from March on: March of a leap year has 31 + 28 + 1 = 60 days before
  // it, while February still has 31.
  return days + (longFebruary && month > kFebruary ? 1 : 0);
}

int32_t DaysInYear(uint16_t year) { return Kovan_DateTime_IsLeapYear(year) ? 366 : 365; }

// -1, 0 or 1 as a is before, equal to or after b, field by field from the year down.
int CompareDateTimes(const Kovan_DateTime& a, const Kovan_DateTime& b) {
  // The weekday takes no part in the order.
  const int pairs[6][2] = {{a.m_uYear, b.m_uYear}, {a.m_uMonth, b.m_uMonth},   {a.m_uDay, b.m_uDay},
                           {a.m_uHour, b.m_uHour}, {a.m_uMinute, b.m_uMinute}, {a.m_uSecond, b.m_uSecond}};
  for (const auto& pair : pairs) {
    if (pair[0] != pair[1]) return pair[0] < pair[1] ? -1 : 1;
  }
  return 0;
}

bool ParseMonth(const char* token, uint8_t* month) {
  for (int m = 0; m < 12; ++m) {
    // Only the three-letter form matches, in either case; a full name such as "January" is
    // refused.
    if (Kovan_Text_CompareNoCase(token, kMonthAbbreviations[m]) == 0) {
      *month = static_cast<uint8_t>(m);
      return true;
    }
  }
  return false;
}

bool ParseInRange(const char* token, int32_t low, int32_t high, int32_t* value) {
  // The value is stored before the range is tested, so it means something only when the result is
  // true.
  return Kovan_Text_ParseInt(token, value, false) && *value >= low && *value <= high;
}

}  // namespace

const Kovan_DateTime& Kovan_DateTime_Now() {
  Kovan_Calendar_GetLocal(&g_now);
  return g_now;
}

// Style 1 is day, month and four-digit year.
int Kovan_DateTime_GetDateStyle() { return 1; }

// Style 1 is the twelve-hour clock with am or pm.
int Kovan_DateTime_GetClockStyle() { return 1; }

const char16_t* Kovan_DateTime_FormatTimeInStyle(const Kovan_DateTime& time, bool withSeconds,
                                                 int clockStyle) {
  if (clockStyle == 0) {
    if (withSeconds) {
      Kovan_String_FormatWide(g_timeText, u"%.2d:%.2d:%.2d", kKovanTimeTextSize, true, time.m_uHour,
                              time.m_uMinute, time.m_uSecond);
    } else {
      Kovan_String_FormatWide(g_timeText, u"%.2d:%.2d", kKovanTimeTextSize, true, time.m_uHour,
                              time.m_uMinute);
    }
  } else if (clockStyle == 1) {
    // Maps 0..23 to 1..12 with midnight and noon both as 12: hour 0 gives 11 % 12 + 1 = 12, hour
    // 12 gives 23 % 12 + 1 = 12 and hour 13 gives 24 % 12 + 1 = 1.
    const int hour = (time.m_uHour + 11) % 12 + 1;
    const char16_t* half = time.m_uHour < 12 ? u"am" : u"pm";
    if (withSeconds) {
      Kovan_String_FormatWide(g_timeText, u"%d:%.2d:%.2d%s", kKovanTimeTextSize, true, hour, time.m_uMinute,
                              time.m_uSecond, half);
    } else {
      Kovan_String_FormatWide(g_timeText, u"%d:%.2d%s", kKovanTimeTextSize, true, hour, time.m_uMinute, half);
    }
  }
  return g_timeText;
}

const char16_t* Kovan_DateTime_FormatTime(const Kovan_DateTime& time, bool withSeconds) {
  return Kovan_DateTime_FormatTimeInStyle(time, withSeconds, Kovan_DateTime_GetClockStyle());
}

const char16_t* Kovan_DateTime_FormatTimeNow(bool withSeconds) {
  return Kovan_DateTime_FormatTime(Kovan_DateTime_Now(), withSeconds);
}

const char16_t* Kovan_DateTime_FormatDateInStyle(const Kovan_DateTime& date, int type, int dateStyle) {
  // The long form ignores the date style, as in "Friday 05 March, 2004".
  if (type == 2) {
    Kovan_String_FormatWide(g_dateText, u"%s %.2d %s, %.4d", kKovanDateTextSize, true,
                            Kovan_DateTime_GetWeekdayName(date.m_uWeekday), date.m_uDay + 1,
                            Kovan_DateTime_GetMonthName(date.m_uMonth), date.m_uYear);
    return g_dateText;
  }
  // Keeps the style inside the six layouts. An unknown type or style formats nothing and returns
  // the text already in the buffer.
  if ((type != 0 && type != 1) || dateStyle < 0 || dateStyle > 5) return g_dateText;
  const DateLayout& layout = kDateLayouts[dateStyle];
  const int first = DateField(date, layout.fields[0]);
  const int second = DateField(date, layout.fields[1]);
  const int third = DateField(date, layout.fields[2]);
  if (type == 0) {
    Kovan_String_FormatWide(g_dateText, layout.numeric, kKovanDateTextSize, true, first, second, third);
  } else {
    Kovan_String_FormatWide(g_dateText, layout.withWeekday, kKovanDateTextSize, true,
                            Kovan_DateTime_GetWeekdayShortName(date.m_uWeekday), first, second, third);
  }
  return g_dateText;
}

const char16_t* Kovan_DateTime_FormatDate(const Kovan_DateTime& date, int type) {
  return Kovan_DateTime_FormatDateInStyle(date, type, Kovan_DateTime_GetDateStyle());
}

const char16_t* Kovan_DateTime_FormatDateNow(int type) {
  return Kovan_DateTime_FormatDate(Kovan_DateTime_Now(), type);
}

const char16_t* Kovan_DateTime_FormatDateTime(const Kovan_DateTime& dateTime, int type) {
  // Both arguments are formatted on the way, so this call also replaces the last texts of
  // FormatTime and FormatDate.
  Kovan_String_FormatWide(g_dateTimeText, u"%s %s", kKovanDateTextSize, true,
                          Kovan_DateTime_FormatTime(dateTime, false),
                          Kovan_DateTime_FormatDate(dateTime, type));
  return g_dateTimeText;
}

const char16_t* Kovan_DateTime_FormatDateTimeNow(int type) {
  return Kovan_DateTime_FormatDateTime(Kovan_DateTime_Now(), type);
}

const char16_t* Kovan_DateTime_GetWeekdayName(int weekday) { return NameAt(kWeekdayNames, 7, weekday); }

const char16_t* Kovan_DateTime_GetWeekdayShortName(int weekday) {
  return NameAt(kWeekdayShortNames, 7, weekday);
}

const char16_t* Kovan_DateTime_GetMonthName(int month) { return NameAt(kMonthNames, 12, month); }

bool Kovan_DateTime_IsLeapYear(uint16_t year) {
  // So 2000 is a leap year and 1900 is not.
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Counts the leap years from year 1 up to and including the given one: 2004 gives 5 + 501 - 20 =
// 486.
int32_t Kovan_DateTime_LeapDayCount(uint16_t year) { return year / 400 + year / 4 - year / 100; }

// Counts from 0, so 1 January is 0. 1 March 2004 is 60 with leapAware and 59 without.
int32_t Kovan_DateTime_DayOfYear(const Kovan_DateTime& date, bool leapAware) {
  const bool longFebruary = leapAware && Kovan_DateTime_IsLeapYear(date.m_uYear);
  return DaysBeforeMonth(MonthIndex(date), longFebruary) + date.m_uDay;
}

uint16_t Kovan_DateTime_NextLeapYear(const Kovan_DateTime& date) {
  // From March on this year's leap day has passed, so the search starts a year later: February
  // 2004 gives 2004, March 2004 gives 2008.
  uint16_t year = date.m_uYear + (date.m_uMonth >= kMarch ? 1 : 0);
  while (!Kovan_DateTime_IsLeapYear(year)) ++year;
  return year;
}

// Gives the last year whose leap day is fully behind the date: February 2004 gives 2000, March
// 2004 gives 2004.
uint16_t Kovan_DateTime_PreviousLeapYear(const Kovan_DateTime& date) {
  // Every day of January and February comes before its year's leap day is counted by
  // the month lengths, so those dates count leap days up to the year before.
  uint16_t year = date.m_uYear - (date.m_uMonth <= kFebruary ? 1 : 0);
  while (!Kovan_DateTime_IsLeapYear(year)) --year;
  return year;
}

int32_t Kovan_DateTime_DaysSinceEpoch(const Kovan_DateTime& date) {
  // The 1 puts 1972 itself back into the count, as the first leap year after 1970. For 1 March
  // 2004 this is 486 - 478 + 1 = 9, and for 1 January 1970 it is 477 - 478 + 1 = 0.
  const int32_t leapDays = Kovan_DateTime_LeapDayCount(Kovan_DateTime_PreviousLeapYear(date)) -
                           Kovan_DateTime_LeapDayCount(1972) + 1;
  // The month lengths are taken without a leap day because leapDays already holds it. 1 March 2004
  // gives 34 * 365 + 59 + 0 + 9 = 12478.
  return (date.m_uYear - 1970) * 365 + DaysBeforeMonth(MonthIndex(date), false) + date.m_uDay + leapDays;
}

int Kovan_DateTime_DayOfWeek(const Kovan_DateTime& date) {
  Kovan_DateTime reference;
  // Only the year is set; the offsets below fit 1 January 2004, a Thursday, which has weekday
  // index 4.
  reference.m_uYear = 2004;
  const int32_t days = Kovan_DateTime_DaysSinceEpoch(date);
  const int32_t referenceDays = Kovan_DateTime_DaysSinceEpoch(reference);
  if (days > referenceDays) return (days - referenceDays + 4) % 7;
  // Counts backwards without a negative remainder. The reference day itself gives 7 - 3 = 4, and
  // four days earlier gives (7 - 0) % 7 = 0, a Sunday; the outer remainder turns that 7 into 0.
  return (7 - (referenceDays - days + 3) % 7) % 7;
}

int32_t Kovan_DateTime_DaysBetween(const Kovan_DateTime& later, const Kovan_DateTime& earlier) {
  // The time of day matters only for this order check; after it whole calendar days are counted,
  // so 23:59 to 00:01 the next day is 1.
  if (CompareDateTimes(later, earlier) <= 0) return 0;
  int32_t days = Kovan_DateTime_DayOfYear(later, true) - Kovan_DateTime_DayOfYear(earlier, true);
  // Adds the length of each year from the earlier one up to, but not including, the later one. 31
  // December 2003 to 1 January 2004 is 0 - 364 + 365 = 1.
  for (uint16_t year = earlier.m_uYear; year < later.m_uYear; ++year) days += DaysInYear(year);
  return days;
}

void Kovan_DateTime_UniversalToLocal(Kovan_DateTime* dateTime) {
  // Working in minutes since 1970 lets the shift cross midnight, a month or a year without special
  // cases. The bias is subtracted, so a bias of -60 moves the time one hour later.
  const int64_t minutes =
      (static_cast<int64_t>(Kovan_DateTime_DaysSinceEpoch(*dateTime)) * 24 + dateTime->m_uHour) * 60 +
      dateTime->m_uMinute - Kovan_Calendar_GetTimeZoneBias();
  Kovan_Calendar_FromSeconds(dateTime, static_cast<uint32_t>(minutes * 60));
}

// Expects the formatted text to be month, day and year: "Mar 5 2004" stores month 2, day 4 and
// year 2004. The other fields of out are left as they were.
bool Kovan_DateTime_Parse(Kovan_DateTime* out, const char* format, ...) {
  char text[kParseBufferSize];
  va_list values;
  va_start(values, format);
  Kovan_String_FormatV(text, format, kParseBufferSize, true, values);
  va_end(values);

  const char* tokens[3] = {};
  int count = 0;
  // strtok writes into the text it splits, which is why the local buffer is used. Runs of spaces
  // count as one separator.
  for (char* token = std::strtok(text, " "); token != nullptr; token = std::strtok(nullptr, " ")) {
    // A fourth word refuses the text and also keeps the write below inside the array.
    if (count == 3) return false;
    tokens[count++] = token;
  }
  int32_t day = 0;
  int32_t year = 0;
  // The count is tested first because missing tokens are null. The month goes straight to out,
  // while day and year wait in locals until all three have passed.
  if (count != 3 || !ParseMonth(tokens[0], &out->m_uMonth) || !ParseInRange(tokens[1], 1, 31, &day) ||
      !ParseInRange(tokens[2], 0, 65535, &year)) {
    return false;
  }
  out->m_uDay = static_cast<uint8_t>(day - 1);
  // The upper limit of 65535 above makes this narrowing lossless.
  out->m_uYear = static_cast<uint16_t>(year);
  return true;
}
