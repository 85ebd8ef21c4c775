// Log files: path remapping, the header and first-write rule, backups of a log folder,
// the fixed date texts and debugger output.

#include "engine/app/log/Kovan_Log.h"

#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/log/Kovan_DebugPrint.h"
#include "engine/app/log/Kovan_LogDate.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the line ends as written. A missing file reads as an empty text.
std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// True for "<long date> <time>" as the log writes them: "Monday, December 21, 2026 1:05:09 PM".
bool IsStamp(const std::string& text) {
  // The sizes match the scan widths of 15 and 2 plus the terminating zero.
  char weekday[16], month[16], half[3];
  int day = 0, year = 0, hour = 0, minute = 0, second = 0, used = 0;
  const int fields = std::sscanf(text.c_str(), "%15[A-Za-z], %15[A-Za-z] %d, %d %d:%d:%d %2[AMP]%n", weekday,
                                 month, &day, &year, &hour, &minute, &second, half, &used);
  // The %n is not counted as a field, so a full match gives 8, and comparing its position with the
  // length rejects trailing text. A weekday of three letters is an abbreviation and fails; the
  // month is not held to this, since May has just three.
  return fields == 8 && used == static_cast<int>(text.size()) && std::string(weekday).size() > 3 &&
         (std::string(half) == "AM" || std::string(half) == "PM");
}

// The lines of a text, split at '\n'.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  // A final line end does not produce an extra empty line, so "a\n\n" gives "a" and one empty
  // line.
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Splits "<text><separator><stamp><end>" and checks each part.
void ExpectStamped(const std::string& line, const std::string& text, const std::string& separator,
                   const std::string& end) {
  // Guards the subtraction below, which would wrap around to a huge length on a line that is too
  // short. ASSERT leaves this helper and not the calling test.
  ASSERT_GE(line.size(), text.size() + separator.size() + end.size()) << line;
  EXPECT_EQ(line.substr(0, text.size() + separator.size()), text + separator);
  EXPECT_EQ(line.substr(line.size() - end.size()), end);
  EXPECT_TRUE(IsStamp(
      line.substr(text.size() + separator.size(), line.size() - text.size() - separator.size() - end.size())))
      << line;
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/kovan_log_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    Kovan_Log_Reset();
    // From here on each relative log path lands in this test's own folder, which TearDown removes
    // as a whole.
    Kovan_Log_SetRoot(root_.c_str());
  }
  void TearDown() override {
    Kovan_Log_Reset();
    fs::remove_all(root_);
  }
  fs::path root_;
};

struct RemapCase {
  const char* folder;  // null: no folder set
  const char* path;
  const char* expected;
};

class LogRemap : public LogTest, public ::testing::WithParamInterface<RemapCase> {};

// The prefix matches in either case and with either slash, and the result uses a backslash:
// "logfiles/x.log" becomes "run1\x.log". Without a separator after it, as in "logfilesx.log", the
// prefix is part of a name and stays.
TEST_P(LogRemap, ReplacesOnlyTheLogPrefix) {
  if (GetParam().folder != nullptr) Kovan_Log_SetFolder(GetParam().folder, false);
  char out[kKovanLogPathSize] = "";
  EXPECT_STREQ(Kovan_Log_RemapPath(GetParam().path, out, sizeof(out)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, LogRemap,
                         ::testing::Values(RemapCase{nullptr, "logfiles\\x.log", "logfiles\\x.log"},
                                           RemapCase{"run1", "logfiles\\x.log", "run1\\x.log"},
                                           RemapCase{"run1", "LogFiles\\x.log", "run1\\x.log"},
                                           RemapCase{"run1", "logfiles/x.log", "run1\\x.log"},
                                           RemapCase{"run1", "other\\x.log", "other\\x.log"},
                                           RemapCase{"run1", "logfilesx.log", "logfilesx.log"},
                                           RemapCase{"run1", "logfiles", "logfiles"}));

TEST_F(LogTest, WithoutFolderThePathIsUsedUnderTheRoot) {
  Kovan_Log_Write("logfiles\\x.log", "hello");
  // The backslash in the log path becomes a folder level on disk.
  EXPECT_TRUE(fs::exists(root_ / "logfiles" / "x.log"));
}

TEST_F(LogTest, FirstWriteStartsAfreshWithHeaderAndLaterWritesAppend) {
  fs::create_directories(root_ / "run1");
  // The leftover text must disappear: the first write to a path in a run replaces the file, and
  // later ones append to it.
  std::ofstream(root_ / "run1" / "x.log") << "left from an earlier run\n";
  Kovan_Log_SetFolder("run1", false);
  Kovan_Log_Write("logfiles\\x.log", "first %d", 1);
  Kovan_Log_Write("logfiles\\x.log", "second %s", "two");
  const std::vector<std::string> lines = Lines(ReadText(root_ / "run1" / "x.log"));
  // The header and the two messages are each followed by an empty line, which makes six.
  ASSERT_EQ(lines.size(), 6u);
  ExpectStamped(lines[0], "Kovan Logfile \"run1\\x.log\"", " - opened ", "");
  // The header names the remapped path, not the one that was passed in.
  ExpectStamped(lines[2], "first 1", "\t(", ")");
  ExpectStamped(lines[4], "second two", "\t(", ")");
  EXPECT_EQ(lines[1] + lines[3] + lines[5], "");
}

TEST_F(LogTest, OpenWritesOnlyTheHeader) {
  ASSERT_TRUE(Kovan_Log_Open("logfiles\\y.log"));
  const std::string text = ReadText(root_ / "logfiles" / "y.log");
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
  ExpectStamped(text.substr(0, text.size() - 2), "Kovan Logfile \"logfiles\\y.log\"", " - opened ", "");
}

TEST_F(LogTest, OverlongMessageIsCutAt8191Characters) {
  const std::string longText(10000, 'a');
  // Append adds neither header nor stamp, so the file holds exactly the cut message: 10,000
  // characters become 8191, one less than the message size.
  Kovan_Log_Append("logfiles\\long.log", "%s", longText.c_str());
  EXPECT_EQ(ReadText(root_ / "logfiles" / "long.log"), std::string(kKovanLogMessageSize - 1, 'a'));
}

TEST_F(LogTest, AppendAddsRawTextWithoutHeader) {
  Kovan_Log_Append("logfiles\\raw.log", "a=%d;", 1);
  Kovan_Log_Append("logfiles\\raw.log", "b=%d;", 2);
  EXPECT_EQ(ReadText(root_ / "logfiles" / "raw.log"), "a=1;b=2;");
}

TEST_F(LogTest, NullPathsAndEscapingPathsWriteNothing) {
  Kovan_Log_Write(nullptr, "x");
  Kovan_Log_Append(nullptr, "x");
  EXPECT_FALSE(Kovan_Log_Open("logfiles\\..\\..\\escape.log"));
  Kovan_Log_Append("logfiles/../../escape.log", "x");
  // A path with ".." is refused even where, as here, it would still end inside the root.
  EXPECT_EQ(Kovan_Log_ResolvePath("logfiles\\..\\x.log"), "");
  EXPECT_FALSE(fs::exists(root_.parent_path() / "escape.log"));
  // The refused calls do not even leave an empty "logfiles" folder behind.
  EXPECT_TRUE(fs::is_empty(root_));
}

TEST_F(LogTest, ParentFolderNeedsASeparatorAndOnlyOneLevelIsMade) {
  // A bare file name has no parent folder to create, which is reported as false.
  EXPECT_FALSE(Kovan_Log_CreateParentFolder("plain.log"));
  EXPECT_TRUE(Kovan_Log_CreateParentFolder("made\\x.log"));
  EXPECT_TRUE(fs::is_directory(root_ / "made"));
  // Two levels are missing here and one at most is created, so the file cannot be opened.
  EXPECT_FALSE(Kovan_Log_Open("deep\\deeper\\x.log"));
}

// Local time of Wed Jan 02 02:03:55 1980.
std::time_t January2nd1980() {
  std::tm local{};
  local.tm_year = 80;
  local.tm_mon = 0;
  local.tm_mday = 2;
  local.tm_hour = 2;
  local.tm_min = 3;
  local.tm_sec = 55;
  // A negative value lets mktime work out daylight saving time. Since the time is built as local
  // time, the expected folder name is the same in every time zone.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

TEST_F(LogTest, BackupMovesTheOldFolderAwayByItsModificationTime) {
  fs::create_directories(root_ / "logs");
  std::ofstream(root_ / "logs" / "old.log") << "old";
  // Access and modification time, in that order. They are set after old.log is written, because
  // creating a file in a folder renews the folder's modification time.
  const timeval times[2] = {{January2nd1980(), 0}, {January2nd1980(), 0}};
  ASSERT_EQ(utimes((root_ / "logs").c_str(), times), 0);
  EXPECT_TRUE(Kovan_Log_SetFolder("logs", true));
  // The name is built from the folder and its modification time, with underscores for spaces and
  // dashes for the colons that file names on some systems cannot hold.
  const fs::path backup = root_ / "logfile_backups" / "logs_Wed_Jan_02_02-03-55_1980";
  EXPECT_EQ(ReadText(backup / "old.log"), "old");
  EXPECT_FALSE(fs::exists(root_ / "logs"));
  // The old folder was moved away whole, so this write has to create it again.
  Kovan_Log_Write("logfiles\\new.log", "fresh");
  EXPECT_TRUE(fs::exists(root_ / "logs" / "new.log"));
}

TEST_F(LogTest, NoBackupLeavesTheFolderInPlace) {
  fs::create_directories(root_ / "logs");
  Kovan_Log_SetFolder("logs", false);
  EXPECT_TRUE(fs::exists(root_ / "logs"));
  EXPECT_FALSE(fs::exists(root_ / "logfile_backups"));
}

// Holds the calendar values as people write them; the test converts them to the tm fields, where
// years count from 1900 and months from 0. The weekday is passed through and counts from Sunday as
// 0.
struct DateCase {
  int year, month, day, weekday, hour, minute, second;
  const char* date;
  const char* time;
};

class LogDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(LogDate, UsesTheFixedLongFormats) {
  const DateCase& c = GetParam();
  std::tm time{};
  time.tm_year = c.year - 1900;
  time.tm_mon = c.month - 1;
  time.tm_mday = c.day;
  time.tm_wday = c.weekday;
  time.tm_hour = c.hour;
  time.tm_min = c.minute;
  time.tm_sec = c.second;
  char text[99];
  Kovan_Log_FormatLongDate(time, text, sizeof(text));
  EXPECT_STREQ(text, c.date);
  Kovan_Log_FormatTime(time, text, sizeof(text));
  EXPECT_STREQ(text, c.time);
}

// Covers both ends of the twelve-hour clock: hour 0 prints as 12 AM, hour 12 as 12 PM and hour 23
// as 11 PM. Day and hour have no leading zero, while minutes and seconds do.
INSTANTIATE_TEST_SUITE_P(
    Times, LogDate,
    ::testing::Values(DateCase{1980, 1, 2, 3, 2, 3, 55, "Wednesday, January 2, 1980", "2:03:55 AM"},
                      DateCase{2026, 12, 21, 1, 12, 0, 0, "Monday, December 21, 2026", "12:00:00 PM"},
                      DateCase{2026, 12, 21, 1, 0, 5, 9, "Monday, December 21, 2026", "12:05:09 AM"},
                      DateCase{2026, 7, 4, 6, 23, 59, 59, "Saturday, July 4, 2026", "11:59:59 PM"}));

std::string g_debugText;
// Assigns instead of appending, so g_debugText holds the latest output alone and the length check
// below is not thrown off by the earlier line.
void CaptureDebugText(const char* text) { g_debugText = text; }

TEST(DebugPrint, FormatsAndCutsAt8191Characters) {
  Kovan_Debug_SetOutputSink(CaptureDebugText);
  Kovan_DebugPrintf("value %d\n", 42);
  EXPECT_EQ(g_debugText, "value 42\n");
  const std::string longText(9000, 'b');
  Kovan_DebugPrintf("%s", longText.c_str());
  EXPECT_EQ(g_debugText.size(), static_cast<size_t>(kKovanLogMessageSize - 1));
  // The sink is global, so it is taken out again before other tests print.
  Kovan_Debug_SetOutputSink(nullptr);
}

}  // namespace
