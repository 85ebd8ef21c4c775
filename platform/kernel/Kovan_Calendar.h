#pragma once
// Calendar time from the system: the local time, time stamps and the time-zone bias.

#include <cstdint>
#include <ctime>

// A calendar time in eight bytes.
struct Kovan_DateTime {
  uint16_t m_uYear = 0;
  uint8_t m_uMonth = 0;    // 0 = January
  uint8_t m_uDay = 0;      // 0 = the first of the month
  uint8_t m_uWeekday = 0;  // 0 = Sunday
  uint8_t m_uHour = 0;     // 0..23
  uint8_t m_uMinute = 0;
  uint8_t m_uSecond = 0;
};

// The local time now, month and day 0-based.
void Kovan_Calendar_GetLocal(Kovan_DateTime* out);
// The universal time of a time stamp (seconds since 1970-01-01 UTC); the weekday is left
// as it was.
void Kovan_Calendar_FromSeconds(Kovan_DateTime* out, uint32_t secondsSince1970);
// Minutes to add to local time to get universal time (standard time, no daylight term).
int Kovan_Calendar_GetTimeZoneBias();
// Seconds since 1970-01-01 UTC, also stored in *out when it is not null.
int64_t Kovan_Calendar_Now(int64_t* out);
// The universal calendar time of *time in storage of the calling thread; null for a null
// pointer or a time that cannot be converted.
const std::tm* Kovan_Calendar_ToUtc(const int64_t* time);
