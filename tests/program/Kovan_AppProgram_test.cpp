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
  fs::path outputFile;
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
  // `settings` ("NAME=value") come before the test's own environment, replacing its entries.
  Program Start(const std::vector<std::string>& arguments, const char* errorName,
                const std::vector<std::string>& settings = {}, const char* outputName = nullptr) {
    Program program;
    program.errorFile = directory_ / errorName;
    std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + directory_.string(),
                                            "KOVAN_TRACE_LIFECYCLE=1"};
    environment.insert(environment.end(), settings.begin(), settings.end());
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      const std::string name = text.substr(0, text.find('=') + 1);
      bool replaced = false;
      for (const std::string& set : environment) replaced = replaced || set.rfind(name, 0) == 0;
      if (!replaced) environment.push_back(text);
    }
    std::vector<std::string> argumentTexts = {KOVAN_PROGRAM_PATH};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = Pointers(argumentTexts);
    std::vector<char*> envp = Pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, program.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    if (outputName != nullptr) program.outputFile = directory_ / outputName;
    posix_spawn_file_actions_addopen(&actions, 1,
                                     outputName != nullptr ? program.outputFile.c_str() : "/dev/null",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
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

// SIGTERM from each place a person can be, the sample level played headless on a batch
// file of console commands: the connection ends, then the game, in that order, and the
// program ends with success, its shutdown list run to the end. The wait is generous: it
// catches an exit that waits on something (a level frame, a host), not a slow machine.
TEST_F(ProgramTest, ASignalLeavesInOrderFromEveryPlace) {
  struct Case {
    const char* m_pcWhere;
    std::vector<std::string> m_asScript;  // one line per visit of a page or the level
    const char* m_pcSignalAfter;          // the output line after which SIGTERM is sent
    std::vector<std::string> m_asEnd;     // lines the output then holds, in this order
  };
  const std::vector<std::string> levelEnd = {", Terminated\n", "state: Connection, Terminated, (none)\n",
                                             "state: Core, Game, Shutting Down\n"};
  const Case cases[] = {
      {"the front end",
       {"BH.OpenMenuPage FE_ART_Mainmenu"},
       "state: Core, Loading Frontend, Frontend\n",
       {"state: Core, Frontend, Shutting Down\n"}},
      {"a level loading",
       {"BH.OpenMenuPage FE_ART_Mainmenu", "FrontEnd.SelectLevel 0"},
       "state: Connection, (none), Loading\n",
       levelEnd},
      {"play",
       {"BH.OpenMenuPage FE_ART_Mainmenu", "FrontEnd.SelectLevel 0"},
       "state: Connection, Initialise game, Playing\n",
       levelEnd},
      {"play as the host",
       {"BH.Sample.HostLevel"},
       "state: Connection, Initialise game, Playing\n",
       levelEnd},
  };
  const fs::path folder = fs::path(KOVAN_PROGRAM_PATH).parent_path();
  const std::string scriptName = "SignalExit-" + std::to_string(getpid()) + ".txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_pcWhere);
    {
      std::ofstream script(folder / scriptName);
      for (const std::string& line : c.m_asScript) script << line << '\n';
    }
    fs::create_directories(directory_ / "data");
    const Program program = Start({"-mute"}, "trace.txt",
                                  {"KOVAN_HEADLESS=1", "KOVAN_SAMPLE_SCRIPT=" + scriptName,
                                   "XDG_DATA_HOME=" + (directory_ / "data").string()},
                                  "output.txt");
    ASSERT_GT(program.pid, 0);
    const bool reached = WaitForText(program.outputFile, c.m_pcSignalAfter);
    ASSERT_EQ(kill(program.pid, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(program), 0);
    fs::remove(folder / scriptName);
    ASSERT_TRUE(reached) << ReadAll(program.outputFile);
    const std::string output = ReadAll(program.outputFile);
    size_t at = output.find(c.m_pcSignalAfter);
    for (const std::string& line : c.m_asEnd) {
      at = output.find(line, at);
      ASSERT_NE(at, std::string::npos) << line << " after the signal in\n" << output;
    }
    EXPECT_NE(output.find("program: the main loop ended after", at), std::string::npos) << output;
    const std::string trace = ReadAll(program.errorFile);
    EXPECT_NE(trace.find("lifecycle: Kovan_Entity_TeardownAll\nlifecycle: BH_Game_Shutdown\n"),
              std::string::npos)
        << trace;
    EXPECT_TRUE(trace.ends_with("lifecycle: Kovan_Platform_DestroyWindows\n")) << trace;
  }
}

TEST_F(ProgramTest, UnbalancedQuotesPrintTheMessageAndEndWithSuccess) {
  const Program program = Start({"\"level"}, "error.txt");
  ASSERT_GT(program.pid, 0);
  EXPECT_EQ(WaitForExit(program), 0);
  EXPECT_EQ(ReadAll(program.errorFile),
            "Failed to process Command Line correctly.\nToo early to generate a Log file.\n");
}

}  // namespace
