#pragma once
// Calendar utilities beside the frame clock: the local date and time as wide text for
// menus and save lists, and day arithmetic on Kovan_DateTime records (month and day
// 0-based, weekday 0 = Sunday). The texts live in shared static buffers that the next
// call of the same family overwrites. The names are English only.

#include "platform/kernel/Kovan_Calendar.h"

#include <cstdint>

// Buffer sizes in characters, terminator included.
inline constexpr int32_t kKovanTimeTextSize = 16;
inline constexpr int32_t kKovanDateTextSize = 64;

// The current local time, refreshed from the system.
const Kovan_DateTime& Kovan_DateTime_Now();

// Styles in use: day/month/four-digit year dates (1) and the 12-hour clock (1).
int Kovan_DateTime_GetDateStyle();
int Kovan_DateTime_GetClockStyle();

// Time text in the clock style: 0 is "13:07:09" / "13:07", 1 is "1:07:09pm" / "1:07pm".
const char16_t* Kovan_DateTime_FormatTime(const Kovan_DateTime& time, bool withSeconds);
const char16_t* Kovan_DateTime_FormatTimeInStyle(const Kovan_DateTime& time, bool withSeconds,
                                                 int clockStyle);
const char16_t* Kovan_DateTime_FormatTimeNow(bool withSeconds);

// Date text in the date style. Type 0 is numeric: styles 0/1 day/month/year, 2/3
// month/day/year, 4/5 year/month/day, the even styles with two-digit years. Type 1 puts
// the short weekday name first ("Sun 03/12/2006"); type 2 is "Sunday 03 December, 2006".
// An unknown style or type leaves the buffer as it was.
const char16_t* Kovan_DateTime_FormatDate(const Kovan_DateTime& date, int type);
const char16_t* Kovan_DateTime_FormatDateInStyle(const Kovan_DateTime& date, int type, int dateStyle);
const char16_t* Kovan_DateTime_FormatDateNow(int type);

// The time without seconds, a blank and the date: "1:07pm 03/12/2006".
const char16_t* Kovan_DateTime_FormatDateTime(const Kovan_DateTime& dateTime, int type);
const char16_t* Kovan_DateTime_FormatDateTimeNow(int type);

// Names by index ("" outside the range): weekdays 0..6 from Sunday, months 0..11.
const char16_t* Kovan_DateTime_GetWeekdayName(int weekday);
const char16_t* Kovan_DateTime_GetWeekdayShortName(int weekday);
const char16_t* Kovan_DateTime_GetMonthName(int month);

// Divisible by 4 and (not by 100, or by 400).
bool Kovan_DateTime_IsLeapYear(uint16_t year);
// year / 400 + year / 4 - year / 100.
int32_t Kovan_DateTime_LeapDayCount(uint16_t year);
// The days of the months before the date's month plus its day index; February has 29
// days when leap aware and the year is a leap year.
int32_t Kovan_DateTime_DayOfYear(const Kovan_DateTime& date, bool leapAware);
// The first leap year whose 29 February is not before the date.
uint16_t Kovan_DateTime_NextLeapYear(const Kovan_DateTime& date);
// The leap year whose leap day the date has passed: from the year (the year before in
// January and February), stepped down to a leap year.
uint16_t Kovan_DateTime_PreviousLeapYear(const Kovan_DateTime& date);
// Days since 1 January 1970 (that day is 0).
int32_t Kovan_DateTime_DaysSinceEpoch(const Kovan_DateTime& date);
// 0..6 from Sunday, counted from 1 January 2004, a Thursday.
int Kovan_DateTime_DayOfWeek(const Kovan_DateTime& date);
// Whole days from `earlier` to `later`; 0 when they are equal or `earlier` is the later.
int32_t Kovan_DateTime_DaysBetween(const Kovan_DateTime& later, const Kovan_DateTime& earlier);
// Universal time to local time in place, to the minute (the second becomes 0; the
// weekday is kept).
void Kovan_DateTime_UniversalToLocal(Kovan_DateTime* dateTime);
// Formats the text (at most 255 characters) and reads "month-abbreviation day year",
// e.g. "Dec  3 2006": the month matched without case, the day stored 0-based. False for
// an unknown month, a number that does not parse or lies outside the calendar (day
// 1..31), or a token count other than three.
bool Kovan_DateTime_Parse(Kovan_DateTime* out, const char* format, ...);
