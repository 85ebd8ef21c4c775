/*
 * Checks the process services: building and reading the command line, the single-instance lock,
 * quit signals, message boxes, the user name and the priority class. Much of this state belongs to
 * the whole process, such as the quit flag, the recorded message boxes, the environment and the
 * held locks. Tests that touch it therefore clear it before or after their checks, so they can run
 * in any order or repeatedly. The lock tests work in a temporary directory of their own, reached
 * through an environment variable.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process/Kovan_MessageBox.h"
#include "platform/process/Kovan_ProcessCommandLine.h"
#include "platform/process/Kovan_ProcessEnvironment.h"
#include "platform/process/Kovan_ProcessPriority.h"
#include "platform/process/Kovan_ProcessSignals.h"
#include "platform/process/Kovan_ProcessSingleInstance.h"

namespace {

struct JoinCase {
  std::vector<const char*> arguments;  // arguments[0] is the program path
  std::string expected;
};

class JoinCommandLineTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinCommandLineTest, QuotesOnlyEmptyAndBlankArguments) {
  const JoinCase& c = GetParam();
  // The last argument is the index of the first argument to add; 1 skips arguments[0], which is
  // already passed as the program path.
  EXPECT_EQ(Kovan_Process_JoinCommandLine(c.arguments[0], static_cast<int>(c.arguments.size()),
                                          c.arguments.data(), 1),
            c.expected);
}

// A tab counts as a blank as much as a space does, and an empty argument becomes a pair of quotes
// so that it keeps its place. A quote inside an argument is copied as it is, with no escape and no
// quoting around it.
INSTANTIATE_TEST_SUITE_P(Lines, JoinCommandLineTest,
                         ::testing::Values(JoinCase{{"/opt/game/brakenhollow"}, "/opt/game/brakenhollow"},
                                           JoinCase{{"/my games/bh", "-mute"}, "\"/my games/bh\" -mute"},
                                           JoinCase{{"bh", "a b", "", "c\td"}, "bh \"a b\" \"\" \"c\td\""},
                                           JoinCase{{"bh", "-winpos", "10,20"}, "bh -winpos 10,20"},
                                           JoinCase{{"bh", "say\"hi"}, "bh say\"hi"}));

// The match ignores case but must cover the whole argument, so --HELP asks for help while -helpful
// and --help=yes do not. Index 0 is skipped, even if the program itself is called --help.
TEST(ProcessCommandLine, OnlyAHelpArgumentAfterTheProgramAsksForTheUsage) {
  struct Case {
    std::vector<const char*> arguments;
    bool asks;
  };
  const Case cases[] = {
      {{"bh"}, false},
      {{"--help"}, false},  // the program path itself
      {{"bh", "-subwindow", "--HELP"}, true},
      {{"bh", "-h"}, true},
      {{"bh", "-?"}, true},
      {{"bh", "-help"}, true},
      {{"bh", "-helpful", "help", "--help=yes"}, false},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(Kovan_Process_AsksForHelp(static_cast<int>(each.arguments.size()), each.arguments.data()), each.asks)
        << Kovan_Process_JoinCommandLine(each.arguments[0], static_cast<int>(each.arguments.size()),
                                         each.arguments.data(), 1);
  }
}

class TemporaryLockDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this buffer, so it has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kovan_lock_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    const char* previous = std::getenv("XDG_RUNTIME_DIR");
    // The text is copied because setenv below may invalidate the pointer from getenv. Whether the
    // variable existed is kept apart, since an empty variable and an unset one are restored
    // differently.
    if (previous != nullptr) previous_ = previous;
    hadPrevious_ = previous != nullptr;
    setenv("XDG_RUNTIME_DIR", directory_.c_str(), 1);
  }
  void TearDown() override {
    // Locks are held by the process and outlast the test body, so they are released before their
    // directory is removed.
    Kovan_Process_ReleaseSingleInstances();
    if (hadPrevious_) {
      setenv("XDG_RUNTIME_DIR", previous_.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    std::filesystem::remove_all(directory_);
  }
  std::string directory_;
  std::string previous_;
  bool hadPrevious_ = false;
};

TEST_F(TemporaryLockDirectory, SecondHolderIsTurnedAway) {
  // This has to be the very file the lock code opens for the name "Tested", or the two locks would
  // not meet.
  const std::string path = directory_ + "/Tested.lock";
  const int other = open(path.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(other, 0);
  // flock belongs to the open file description, not to the process, so this separate open
  // conflicts with the tested code as another process would.
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);  // as another running copy would
  EXPECT_EQ(Kovan_Process_AcquireSingleInstance("Tested"), Kovan_SingleInstance::kAlreadyRunning);
  close(other);  // that copy ends: its lock dies with it
  EXPECT_EQ(Kovan_Process_AcquireSingleInstance("Tested"), Kovan_SingleInstance::kAcquired);
  // Asking again for a lock this process already holds succeeds and is not reported as another
  // running copy.
  EXPECT_EQ(Kovan_Process_AcquireSingleInstance("Tested"), Kovan_SingleInstance::kAcquired);
}

TEST_F(TemporaryLockDirectory, UnsafeNamesAndFoldersAreRefused) {
  // A name with a path in it could place the lock file outside the lock directory, so it is
  // refused, as is an empty name.
  EXPECT_EQ(Kovan_Process_AcquireSingleInstance("../escape"), Kovan_SingleInstance::kFailed);
  EXPECT_EQ(Kovan_Process_AcquireSingleInstance(""), Kovan_SingleInstance::kFailed);
  // A relative folder is passed over in favour of /tmp, but an absolute one that does not exist
  // makes the acquire fail, as the last check shows.
  setenv("XDG_RUNTIME_DIR", "relative/folder", 1);
  EXPECT_EQ(Kovan_Process_GetLockDirectory(), "/tmp");
  setenv("XDG_RUNTIME_DIR", (directory_ + "/missing").c_str(), 1);
  EXPECT_EQ(Kovan_Process_AcquireSingleInstance("Tested"), Kovan_SingleInstance::kFailed);
}

TEST(ProcessSignals, TerminationBecomesAQuitRequest) {
  Kovan_Process_ClearQuitRequest();
  // The handlers must be installed before the first raise, because the default action of SIGTERM
  // would end the test program. raise returns after the handler has run, so the flag can be
  // checked at once.
  Kovan_Process_InstallQuitSignals();
  EXPECT_FALSE(Kovan_Process_IsQuitRequested());
  std::raise(SIGTERM);
  EXPECT_TRUE(Kovan_Process_IsQuitRequested());
  // Cleared in between, so that SIGINT has to set the flag by itself.
  Kovan_Process_ClearQuitRequest();
  std::raise(SIGINT);
  EXPECT_TRUE(Kovan_Process_IsQuitRequested());
  Kovan_Process_ClearQuitRequest();
}

std::vector<std::string> g_logged;
// The sink is a plain function without a context argument, hence the global list. It builds a
// string from the caption, so a box without a caption must arrive here as an empty string; the
// expected "|two" shows that it does.
void LogSink(const char* caption, const char* text) { g_logged.push_back(std::string(caption) + "|" + text); }

TEST(MessageBoxStandIn, WritesTheTextToStandardErrorAndTheLog) {
  Kovan_Process_ClearMessageBoxes();
  g_logged.clear();  // a run before this one in the same process logged too
  Kovan_Process_SetMessageBoxLogSink(LogSink);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Kovan_Process_MessageBox(nullptr, "one\n", "Error", win::MB_OK), win::IDOK);
  Kovan_Process_MessageBox(nullptr, "two", nullptr, win::MB_ICONERROR);
  // A line end is added only where the text has none: "one\n" is not doubled and "two" gets one.
  // The log gets the texts unchanged.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "one\ntwo\n");
  // The sink is removed before the ASSERT below, which could leave the test early with it still
  // set.
  Kovan_Process_SetMessageBoxLogSink(nullptr);
  ASSERT_EQ(Kovan_Process_GetMessageBoxes().size(), 2u);
  EXPECT_EQ(Kovan_Process_GetMessageBoxes()[1].flags, win::MB_ICONERROR);
  EXPECT_EQ(g_logged, (std::vector<std::string>{"Error|one\n", "|two"}));
  Kovan_Process_ClearMessageBoxes();
}

TEST(ProcessEnvironment, UserNameFromThePasswordDatabase) {
  const struct passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  // The size includes the closing zero, so a name of five letters needs 6.
  const uint32_t needed = static_cast<uint32_t>(std::string(entry->pw_name).size()) + 1;
  char small[1];
  uint32_t size = sizeof(small);
  // The size goes both ways: it brings in the room in the buffer and comes back as the room
  // needed. It therefore has to be set again before the second call.
  EXPECT_FALSE(Kovan_Process_GetUserName(small, &size));
  EXPECT_EQ(size, needed);
  char name[256];
  size = sizeof(name);
  ASSERT_TRUE(Kovan_Process_GetUserName(name, &size));
  EXPECT_STREQ(name, entry->pw_name);
  EXPECT_EQ(size, needed);
}

TEST(ProcessPriority, RecordsOnlyRealClasses) {
  Kovan_Process_ResetPriority();
  EXPECT_EQ(Kovan_Process_GetPriorityClass(), win::NORMAL_PRIORITY_CLASS);
  EXPECT_TRUE(Kovan_Process_SetPriorityClass(win::IDLE_PRIORITY_CLASS));
  // The refused value changes neither the stored class nor the count of changes, which stays at 1.
  EXPECT_FALSE(Kovan_Process_SetPriorityClass(0x1234));
  EXPECT_EQ(Kovan_Process_GetPriorityClass(), win::IDLE_PRIORITY_CLASS);
  EXPECT_EQ(Kovan_Process_CountPriorityChanges(), 1);
  Kovan_Process_ResetPriority();
}

}  // namespace

namespace {

TEST(ProcessCommandLine, EntryLineLeavesTheProgramPathOut) {
  // The first entry should not show up in any result: the program path comes from the running
  // executable, not from the arguments.
  const char* arguments[] = {"ignored", "-winpos", "1,2", "my level"};
  Kovan_Process_SetCommandLine(4, arguments);
  const std::string program = Kovan_Process_GetExecutablePath();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(std::string(Kovan_Process_GetArgumentLine()), "-winpos 1,2 \"my level\"");
  // Joining with no arguments gives just the program path, quoted if needed, so the check also
  // holds when the test runs from a folder with a blank in its name.
  EXPECT_EQ(std::string(Kovan_Process_GetCommandLine()),
            Kovan_Process_JoinCommandLine(program.c_str(), 0, nullptr, 0) + " -winpos 1,2 \"my level\"");
  // A second call replaces the stored line; with a count of 1 only the program is left, so the
  // argument line is empty and not null.
  Kovan_Process_SetCommandLine(1, arguments);
  EXPECT_STREQ(Kovan_Process_GetArgumentLine(), "");
}

}  // namespace
