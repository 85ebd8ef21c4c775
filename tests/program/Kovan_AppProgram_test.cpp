// Runs the real program the way a person does: started, ended by SIGTERM, started twice,
// and given a broken command line.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Program {
  pid_t pid = -1;
  fs::path errorFile;
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kovan_program_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { fs::remove_all(directory_); }

  // Starts the program with its own lock folder and the lifecycle trace on standard error.
  Program Start(const std::vector<std::string>& arguments, const char* errorName) {
    Program program;
    program.errorFile = directory_ / errorName;
    std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + directory_.string(),
                                            "KOVAN_TRACE_LIFECYCLE=1"};
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      if (text.rfind("XDG_RUNTIME_DIR=", 0) != 0 && text.rfind("KOVAN_TRACE_LIFECYCLE=", 0) != 0) {
        environment.push_back(text);
      }
    }
    std::vector<std::string> argumentTexts = {KOVAN_PROGRAM_PATH};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = Pointers(argumentTexts);
    std::vector<char*> envp = Pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, program.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&program.pid, KOVAN_PROGRAM_PATH, &actions, nullptr, argv.data(), envp.data()) != 0) {
      program.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return program;
  }

  static std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
  }

  static std::string ReadAll(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // The exit code, or -1 when the program did not end normally within 120 seconds.
  static int WaitForExit(const Program& program) {
    for (int i = 0; i < 12000; ++i) {
      int status = 0;
      const pid_t done = waitpid(program.pid, &status, WNOHANG);
      if (done == program.pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(program.pid, SIGKILL);
    waitpid(program.pid, nullptr, 0);
    return -1;
  }

  static bool WaitForText(const fs::path& path, const std::string& text) {
    for (int i = 0; i < 12000; ++i) {
      if (ReadAll(path).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  fs::path directory_;
};

TEST_F(ProgramTest, EndsCleanlyOnTerminationAndTurnsAwayASecondCopy) {
  const Program first = Start({"-mute"}, "first.txt");
  ASSERT_GT(first.pid, 0);
  ASSERT_TRUE(WaitForText(first.errorFile, "lifecycle: BH_Game_Frame\n"));

  const Program second = Start({}, "second.txt");
  ASSERT_GT(second.pid, 0);
  EXPECT_EQ(WaitForExit(second), 0);
  // One line, and nothing of the start-up: it ended before any window.
  EXPECT_EQ(ReadAll(second.errorFile), "brakenhollow: another copy is already running; this one ends\n");

  ASSERT_EQ(kill(first.pid, SIGTERM), 0);
  EXPECT_EQ(WaitForExit(first), 0);
  const std::string trace = ReadAll(first.errorFile);
  const std::string shutdown =
      "lifecycle: BH_Game_Frame\n"
      "lifecycle: Kovan_Entity_TeardownAll\n"
      "lifecycle: BH_Game_Shutdown\n"
      "lifecycle: Kovan_Engine_Shutdown\n";
  EXPECT_NE(trace.find(shutdown), std::string::npos) << trace;
  EXPECT_TRUE(trace.ends_with("lifecycle: Kovan_Platform_DestroyWindows\n")) << trace;
}

// The game's own start-up fills every link whose provider it links: the spine prints
// one line for each it finds empty once the start-up is done, before the first frame.
TEST_F(ProgramTest, TheGameStartUpLeavesNoLinkEmpty) {
  const Program program = Start({"-mute"}, "links.txt");
  ASSERT_GT(program.pid, 0);
  ASSERT_TRUE(WaitForText(program.errorFile, "lifecycle: BH_Game_Frame\n"));
  ASSERT_EQ(kill(program.pid, SIGTERM), 0);
  EXPECT_EQ(WaitForExit(program), 0);
  const std::string trace = ReadAll(program.errorFile);
  EXPECT_NE(trace.find("lifecycle: Kovan_LevelLinks_Install\n"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("links: left empty"), std::string::npos) << trace;
}

TEST_F(ProgramTest, UnbalancedQuotesPrintTheMessageAndEndWithSuccess) {
  const Program program = Start({"\"level"}, "error.txt");
  ASSERT_GT(program.pid, 0);
  EXPECT_EQ(WaitForExit(program), 0);
  EXPECT_EQ(ReadAll(program.errorFile),
            "Failed to process Command Line correctly.\nToo early to generate a Log file.\n");
}

}  // namespace
