/*
 * Turns std::tm values into the texts for log stamps, headers and backup folder names. The names
 * come from fixed English tables, not from the locale, and a weekday or month out of range falls
 * back to the first entry of its table.
 */
#include "engine/app/log/Kovan_LogDate.h"

#include "engine/core/text/Kovan_Format.h"

namespace {

constexpr const char* kWeekdays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

// A field of std::tm that may be out of range, as an index of a table of `count`.
int InRange(int value, int count) { return value >= 0 && value < count ? value : 0; }

}  // namespace

void Kovan_Log_FormatLongDate(const std::tm& time, char* out, size_t size) {
  // tm_mon counts from 0 and tm_year from 1900, so 11 and 126 give December and 2026.
  Kovan_String_Format(out, "%s, %s %d, %d", static_cast<int32_t>(size), 1,
                      kWeekdays[InRange(time.tm_wday, 7)], kMonths[InRange(time.tm_mon, 12)], time.tm_mday,
                      time.tm_year + 1900);
}

void Kovan_Log_FormatTime(const std::tm& time, char* out, size_t size) {
  // Hours 0 and 12 both leave remainder 0 and show as 12: 0 is 12 AM, 12 is 12 PM, 13 is 1 PM.
  const int hour12 = time.tm_hour % 12 == 0 ? 12 : time.tm_hour % 12;
  Kovan_String_Format(out, "%d:%02d:%02d %s", static_cast<int32_t>(size), 1, hour12, time.tm_min, time.tm_sec,
                      time.tm_hour < 12 ? "AM" : "PM");
}

void Kovan_Log_FormatBackupStamp(const std::tm& time, char* out, size_t size) {
  Kovan_String_Format(out, "%.3s_%.3s_%02d_%02d-%02d-%02d_%d", static_cast<int32_t>(size), 1,
                      kWeekdays[InRange(time.tm_wday, 7)], kMonths[InRange(time.tm_mon, 12)], time.tm_mday,
                      time.tm_hour, time.tm_min, time.tm_sec, time.tm_year + 1900);
}

std::tm Kovan_Log_LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}
