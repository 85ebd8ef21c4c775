/*
 * Types command lines into the console through the fixture's Run and compares every printed line,
 * and in places the success flag, with exact expectations. Tests register their own commands,
 * variables and hooks first, then read the result back from the output or from the view, clock or
 * variable that the command changes. The batch tests also move into a scratch working folder,
 * where the Run command reads a file and feeds its lines through the same console.
 */
#include "engine/app/console/Kovan_ConsoleBuiltins.h"
#include "engine/app/console/Kovan_ConsoleBatchFile.h"
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/app/console/Kovan_ConsoleView.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "tests/app/console/Kovan_ConsoleTestSupport.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// One callback serves both uses: "Help Render.Test" calls it with help set to true, and it prints
// its own text. The returned value becomes the command's result.
bool RenderCommand(bool help) {
  if (help) Kovan_Console_Printf(u"Render help line");
  return true;
}

class ConsoleBuiltinsTest : public ConsoleTest {};

TEST_F(ConsoleBuiltinsTest, HelpWithoutArgumentPrintsTheUsage) {
  EXPECT_THAT(
      Run("Help"),
      ElementsAre("How to use the console:", "", "    Type 'listcmds' for a list of all available commands.",
                  "    Type 'listcmds <prefix>' for a list of commands beginning with <prefix>.",
                  "    Type 'help <command>' or '? <command>' for help with a specific command.",
                  "    Type '<command> [<parameter>]' to execute a command.", "",
                  "    Type 'listvars' for a list of all available variables.",
                  "    Type 'listvars <prefix>' for a list of variables beginning with <prefix>.",
                  "    Type '<var name>' to view the value of a variable.",
                  "    Type '<var name> <value>' to set the value of a variable."));
  // "?" is a second name for Help, and command names ignore case.
  EXPECT_EQ(Run("?"), Run("help"));
}

TEST_F(ConsoleBuiltinsTest, HelpNamesACommandOrAVariable) {
  ASSERT_TRUE(Kovan_Console_RegisterCommandNoArg({u"Render.Test", RenderCommand, 0, 0}));
  int32_t value = 0;
  ASSERT_TRUE(Kovan_Console_RegisterIntVar(u"Plain", &value, 1, 4, 0, 0));
  ASSERT_TRUE(Kovan_Console_RegisterIntVar(u"Helped", &value, 0, 1, 0, 0));
  ASSERT_TRUE(Kovan_Console_SetVarHelp(u"Helped", "Helps."));
  EXPECT_FALSE(Kovan_Console_SetVarHelp(u"Helped", "Again.")) << "help is set once";
  ASSERT_TRUE(Kovan_Console_SetVarReadOnly(u"Helped"));

  EXPECT_THAT(Run("Help Render.Test"), ElementsAre("Render help line"));
  EXPECT_THAT(Run("Help Help"), ElementsAre("Help", "    Describes how to use the console."));
  // Without a help text of its own, a variable gets a stock line and its allowed range.
  EXPECT_THAT(Run("? Plain"),
              ElementsAre("no help available for var Plain", "Allowed range of Plain: [1,4]"));
  // The lower-case name still finds the variable. A help text takes the place of the stock line,
  // and the read-only state is added after it.
  EXPECT_THAT(Run("Help helped"), ElementsAre("Helps.", "var is read-only"));
  // Starts as true so that the failed lookup is seen to clear it.
  bool result = true;
  EXPECT_THAT(Run("Help Nope", &result), ElementsAre("Command 'Nope' not found."));
  EXPECT_FALSE(result);
}

// Every built-in's help lines, exactly.
struct HelpCase {
  // Also becomes the test's name suffix, where GoogleTest accepts only letters, digits and
  // underscores. That rules out a case for "?" in this table.
  const char* command;
  std::vector<std::string> lines;
};

class ConsoleBuiltinHelpTest : public ConsoleBuiltinsTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(ConsoleBuiltinHelpTest, PrintsItsUsage) {
  EXPECT_EQ(Run("Help " + std::string(GetParam().command)), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ConsoleBuiltinHelpTest,
    ::testing::Values(
        HelpCase{"Clear", {"Clear", "    Clears the console."}},
        HelpCase{
            "ListCmds",
            {"ListCmds [<prefix>]", "    Lists all available console commands. If the prefix",
             "    parameter is specified then only commands beginning", "    with that string are listed."}},
        HelpCase{
            "ListVars",
            {"ListVars [<prefix>]", "    Lists all available variables. If the prefix",
             "    parameter is specified then only variables beginning", "    with that string are listed."}},
        HelpCase{"Quit", {"Closes the application."}},
        HelpCase{
            "FontScale",
            {"FontScale <float size>", "    changes the console font scale. Must be between 0.3 and 2.0."}},
        HelpCase{"TextBorder", {"changes the horizontal border. value must be between 0.0 and 10.0"}},
        HelpCase{"SetFont", {"sets font handle. out-of-range values will cause default font to be used"}},
        HelpCase{"TimeScale", {"TimeScale: sets game time scale"}},
        HelpCase{"Run", {"Run", "    Runs the batch file with the specified file name."}}),
    [](const ::testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.command); });

TEST_F(ConsoleBuiltinsTest, ListCmdsFiltersByTheTrimmedPrefix) {
  ASSERT_TRUE(Kovan_Console_RegisterCommandNoArg({u"Render.B", RenderCommand, 0, 0}));
  ASSERT_TRUE(Kovan_Console_RegisterCommandNoArg({u"render.a", RenderCommand, 0, 0}));
  // Blanks around the prefix are dropped and case is ignored, so "Ren" finds both. The order
  // ignores case as well: a plain byte sort, or the order of registration, would put Render.B
  // first.
  EXPECT_THAT(Run("  ListCmds  Ren "),
              ElementsAre("Available console commands:", "    render.a", "    Render.B"));
  EXPECT_THAT(Run("ListCmds Zz"),
              ElementsAre("Available console commands:", "    [none found matching specified prefix]"));
  // The list is exact, so a built-in added to the normal start-up must be added here too. The late
  // commands are missing because this test does not register them.
  const std::vector<std::string> all = Run("ListCmds");
  EXPECT_THAT(
      all, ElementsAreArray({"Available console commands:", "    ?", "    Clear", "    FontScale", "    Help",
                             "    ListCmds", "    ListVars", "    Quit", "    render.a", "    Render.B",
                             "    Run", "    SetFont", "    TextBorder", "    TimeScale"}));
  // Frees the built-ins along with the test's own commands, which makes ListCmds itself an unknown
  // name.
  Kovan_Console_FreeCommands();
  EXPECT_THAT(Run("ListCmds"), ElementsAre("Invalid command or variable 'ListCmds'."));
}

TEST_F(ConsoleBuiltinsTest, ListVarsFiltersByPrefix) {
  // With no variables at all there is one plain message and no heading, unlike a prefix that
  // matches nothing.
  EXPECT_THAT(Run("ListVars"), ElementsAre("No variables available."));
  int32_t value = 0;
  ASSERT_TRUE(Kovan_Console_RegisterIntVar(u"Net.Port", &value, 0, 1, 0, 0));
  ASSERT_TRUE(Kovan_Console_RegisterIntVar(u"Game.Mode", &value, 0, 1, 0, 0));
  EXPECT_THAT(Run("ListVars"), ElementsAre("Available variables:", "    Game.Mode", "    Net.Port"));
  EXPECT_THAT(Run("ListVars net"), ElementsAre("Available variables:", "    Net.Port"));
  EXPECT_THAT(Run("ListVars x"),
              ElementsAre("Available variables:", "    [none found matching specified prefix]"));
}

TEST_F(ConsoleBuiltinsTest, FontScaleAndTextBorderKeepToTheirRanges) {
  EXPECT_THAT(Run("FontScale"), ElementsAre("    current font scale is 0.8."));
  // The limits belong to the range, so 0.3 is accepted, and a successful change prints nothing.
  EXPECT_THAT(Run("FontScale 0.3"), ElementsAre());
  EXPECT_EQ(Kovan_Console_GetView()->GetFontScale(), 0.3f);
  bool result = true;
  EXPECT_THAT(Run("FontScale 0.29", &result), ElementsAre("value must be between 0.3 and 2.0."));
  EXPECT_FALSE(result);
  EXPECT_THAT(Run("FontScale 2.01"), ElementsAre("value must be between 0.3 and 2.0."));
  // 3.25 lies exactly halfway between 3.2 and 3.3, and printing one decimal rounds the tie to the
  // even digit.
  EXPECT_THAT(Run("TextBorder"), ElementsAre("cur border is 3.2.")) << "3.25 at start-up";
  EXPECT_THAT(Run("TextBorder 10.5"), ElementsAre("value must be between 0.0 and 10.0"));
  EXPECT_THAT(Run("TextBorder 4"), ElementsAre());
  EXPECT_EQ(Kovan_Console_GetView()->GetBorder(), 4.0f);
}

TEST_F(ConsoleBuiltinsTest, TimeScaleClampsToThree) {
  // Unlike the Game.TimeScale variable, which refuses what lies outside 0 to 2, the command pulls
  // the value into 0 to 3: 5 becomes 3 and -1 becomes 0.
  EXPECT_THAT(Run("TimeScale 5"), ElementsAre("Timescale set to 3.00"));
  EXPECT_EQ(Kovan_Time_GetTimeScale(), 3.0f);
  EXPECT_THAT(Run("TimeScale"), ElementsAre("Timescale = 3.00"));
  EXPECT_THAT(Run("TimeScale -1"), ElementsAre("Timescale set to 0.00"));
  // The clock is shared by the whole process, so later tests need the normal speed back.
  Kovan_Time_SetTimeScale(1.0f);
}

TEST_F(ConsoleBuiltinsTest, QuitNeedsTheGameToAccept) {
  bool result = true;
  // Without a hook that accepts, Quit fails silently: no "Bye!" and a false result.
  EXPECT_THAT(Run("Quit", &result), ElementsAre());
  EXPECT_FALSE(result) << "no game has accepted the request";
  Kovan_Console_Hooks().requestQuit = [] { return true; };
  // Opened first, so that the closed console at the end is the work of Quit.
  Kovan_Console_Open();
  EXPECT_THAT(Run("Quit", &result), ElementsAre("Bye!"));
  EXPECT_TRUE(result);
  EXPECT_FALSE(Kovan_Console_IsOpen());
}

TEST_F(ConsoleBuiltinsTest, LateCommandsShowAndSetTheirSettings) {
  // These commands are not among the normal built-ins and stay unknown until this call.
  Kovan_Console_RegisterLateCommands();
  EXPECT_THAT(Run("NetSim"), ElementsAre("NetSim currently: off"));
  // The three settings can be changed while the simulation is off. They are kept, and "NetSim 1"
  // prints them when it turns the simulation on.
  Run("NetSim_Latency 120");
  Run("NetSim_LatencyStdDev 15");
  Run("NetSim_PacketLoss 2.5");
  EXPECT_THAT(Run("NetSim 1"),
              ElementsAre("NetSim now: on", "  PacketLoss: 2.5%, Latency Mean 120, Latency StdDev 15"));
  EXPECT_THAT(Run("NetSim_Latency"), ElementsAre("Mean Latency currently: 120"));
  EXPECT_THAT(Run("NetSim_LatencyStdDev"), ElementsAre("Latency standard deviation currently: 15"));
  EXPECT_THAT(Run("NetSim_PacketLoss"), ElementsAre("Packet loss currently: 2.5%"));
  EXPECT_THAT(Run("NetSim_Latency -5"), ElementsAre("NetSim_Latency: ERROR: Parameter cannot be negative."));
  EXPECT_THAT(Run("MultiThreadJobQueues"), ElementsAre("Multithreaded job queues currently Enabled"));
  Run("MultiThreadJobQueues 0");
  // The hook points to a flag with the opposite sense of the command: 0 switches the threading off
  // and so sets the flag to true.
  EXPECT_TRUE(*Kovan_Console_Hooks().jobQueueThreadingDisabled);
  EXPECT_THAT(Run("MultiThreadJobQueues"), ElementsAre("Multithreaded job queues currently Disabled"));
}

// Batch files, written into a scratch folder that becomes the working directory.
class ConsoleBatchTest : public ConsoleBuiltinsTest {
 protected:
  void SetUp() override {
    ConsoleBuiltinsTest::SetUp();
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/kovan_console_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    // Saved before the change of folder, because TearDown needs it to get back.
    ASSERT_NE(getcwd(previousFolder, sizeof(previousFolder)), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    ASSERT_TRUE(Kovan_Console_RegisterIntVar(u"Count", &count, 0, 1000, 0, 0));
  }

  void TearDown() override {
    // rmdir removes only an empty folder, so the batch file goes first. A test that wrote none
    // makes this call fail, which does no harm.
    std::remove((folder + "/batch.txt").c_str());
    EXPECT_EQ(chdir(previousFolder), 0);
    rmdir(folder.c_str());
    ConsoleBuiltinsTest::TearDown();
  }

  void WriteBatch(const std::string& contents) {
    // Binary mode keeps the \r\n and \n endings as the test wrote them. The temporary stream
    // closes at the end of the statement, so the file is complete before a command reads it.
    std::ofstream(folder + "/batch.txt", std::ios::binary) << contents;
  }

  std::string folder;
  char previousFolder[4096] = {};
  // The console writes here through the address given at registration, which lets a test see which
  // line of the batch took effect.
  int32_t count = 0;
};

TEST_F(ConsoleBatchTest, MissingFileIsReportedAndSucceeds) {
  // Starts as false, so the check below proves that a missing file still counts as success.
  bool result = false;
  EXPECT_THAT(Run("Run missing.txt", &result), ElementsAre("Run", "    Could not find the specified file."));
  EXPECT_TRUE(result);
}

TEST_F(ConsoleBatchTest, RunsEveryLineAndSkipsCommentsAndLongLines) {
  // "Count 7" padded with blanks to 127 and to 128 characters.
  const std::string line127 = "Count 7" + std::string(120, ' ');
  const std::string line128 = "Count 9" + std::string(121, ' ');
  const std::string line300 = "Count 8" + std::string(293, ' ');
  // The bare Count in the middle prints 1, which shows that the line after the two backslashes and
  // the lines of 128 and 300 characters never ran. Skipped lines are not echoed either. The line
  // of 127 characters is the longest tried here that runs; it is echoed without its blanks and
  // leaves 7.
  WriteBatch("Count 1\r\n\\\\ Count 2\n\n" + line128 + "\n" + line300 + "\nCount\n" + line127 + "\n");
  EXPECT_THAT(Run("Run batch.txt"),
              ElementsAre("> Count 1", "> Count", "Count: 1", "> " + line127.substr(0, 7)));
  EXPECT_EQ(count, 7);
}

TEST_F(ConsoleBatchTest, NamesOutsideTheWorkingFolderAreRefused) {
  WriteBatch("Count 5\n");
  // Three ways out of the folder: straight up, an absolute path, and down into a subfolder and
  // then up twice. Each gets the same message as a missing file.
  for (const std::string name : {"../batch.txt", "/etc/passwd", "sub/../../batch.txt"}) {
    EXPECT_THAT(Run("Run " + name), ElementsAre("Run", "    Could not find the specified file.")) << name;
  }
  EXPECT_THAT(Run("Run .\\batch.txt"), ElementsAre("> Count 5")) << "backslashes are separators";
  EXPECT_EQ(count, 5);
}

}  // namespace
