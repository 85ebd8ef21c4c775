#pragma once
// The date and time texts of log files, in the United States English long formats:
// "Monday, December 21, 2026" and "1:05:09 PM". One fixed format, so that log files
// read the same on every machine.

#include <cstddef>
#include <ctime>

// Both write at most size characters, terminator included.
void Kovan_Log_FormatLongDate(const std::tm& time, char* out, size_t size);
void Kovan_Log_FormatTime(const std::tm& time, char* out, size_t size);
// The time as in "Wed_Jan_02_02-03-55_1980": the layout "Wed Jan 02 02:03:55 1980"
// with blanks as '_' and ':' as '-', for names of backup folders.
void Kovan_Log_FormatBackupStamp(const std::tm& time, char* out, size_t size);
// The local time now.
std::tm Kovan_Log_LocalNow();
