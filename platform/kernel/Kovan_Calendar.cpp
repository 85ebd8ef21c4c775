/*
 * Converts system time into Kovan_DateTime or std::tm, using the reentrant conversion calls and
 * leaving the output untouched when a Kovan_DateTime conversion fails.
 */
#include "platform/kernel/Kovan_Calendar.h"

#include <time.h>

namespace {

// Shifts the bases: tm_year 124 becomes 2024 and tm_mday 1 becomes 0. The weekday is left out, so
// only Kovan_Calendar_GetLocal sets it.
void CopyCalendarFields(Kovan_DateTime* out, const std::tm& calendar) {
  out->m_uYear = static_cast<uint16_t>(calendar.tm_year + 1900);
  out->m_uMonth = static_cast<uint8_t>(calendar.tm_mon);
  out->m_uDay = static_cast<uint8_t>(calendar.tm_mday - 1);
  out->m_uHour = static_cast<uint8_t>(calendar.tm_hour);
  out->m_uMinute = static_cast<uint8_t>(calendar.tm_min);
  out->m_uSecond = static_cast<uint8_t>(calendar.tm_sec);
}

}  // namespace

void Kovan_Calendar_GetLocal(Kovan_DateTime* out) {
  if (out == nullptr) return;
  const time_t now = time(nullptr);
  std::tm calendar{};
  if (localtime_r(&now, &calendar) == nullptr) return;
  CopyCalendarFields(out, calendar);
  out->m_uWeekday = static_cast<uint8_t>(calendar.tm_wday);
}

void Kovan_Calendar_FromSeconds(Kovan_DateTime* out, uint32_t secondsSince1970) {
  if (out == nullptr) return;
  const time_t stamp = static_cast<time_t>(secondsSince1970);
  std::tm calendar{};
  if (gmtime_r(&stamp, &calendar) != nullptr) CopyCalendarFields(out, calendar);
}

int Kovan_Calendar_GetTimeZoneBias() {
  // tzset loads the timezone global, in seconds west of UTC: one hour east is -3600, giving -60.
  tzset();
  return static_cast<int>(timezone / 60);
}

int64_t Kovan_Calendar_Now(int64_t* out) {
  const int64_t now = static_cast<int64_t>(time(nullptr));
  if (out != nullptr) *out = now;
  return now;
}

const std::tm* Kovan_Calendar_ToUtc(const int64_t* time) {
  // The next call on the same thread overwrites this result.
  thread_local std::tm calendar;
  if (time == nullptr) return nullptr;
  const time_t stamp = static_cast<time_t>(*time);
  return gmtime_r(&stamp, &calendar);
}
