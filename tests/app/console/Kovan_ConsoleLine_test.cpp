/*
 * Feeds whole lines and single keys to the console and checks what was run, printed, kept in the
 * history or left in the input line. The fixture registers one command and one ranged variable
 * before each test, and the command's callback leaves its trace in two file-level globals that
 * SetUp clears. Lines go in either directly through the execute functions or as a user would enter
 * them, by setting the input line and pressing Enter. Printed text is normally collected with
 * TakePrinted; the tests that read the output ring first set the redirect to null, because
 * redirected text never gets there.
 */
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsoleInput.h"
#include "engine/app/console/Kovan_ConsoleOutput.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "tests/app/console/Kovan_ConsoleTestSupport.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The callback is a plain function with no context pointer, so its results have to live at file
// level.
std::string g_lastArgument;
int g_runs = 0;

// Ignores both flags and always reports success, so a failed line in these tests can't come from
// the command itself.
bool RecordText(const char16_t* argument, bool, bool) {
  g_lastArgument = Narrow(argument);
  ++g_runs;
  return true;
}

class ConsoleLineTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    g_lastArgument.clear();
    g_runs = 0;
    ASSERT_TRUE(Kovan_Console_RegisterCommandText({u"Echo", RecordText, 0, 0}));
    // The bounds are inclusive: 9 is accepted and 12 is refused. The console works on the
    // fixture's own field, so tests can read lives directly after a line has run.
    ASSERT_TRUE(Kovan_Console_RegisterIntVar(u"Game.Lives", &lives, 0, 9, 0, 0));
  }

  // Narrow returns a string of its own, so a result stays valid after later keys change the line.
  // GetInput accepts null for the part that isn't wanted, here the caret.
  std::string Input() {
    const char16_t* line = nullptr;
    Kovan_Console_GetInput(&line, nullptr);
    return Narrow(line);
  }

  // Types the text into the input line, then presses Enter.
  void Enter(const std::string& text) {
    Kovan_Console_SetInput(Wide(text).c_str());
    Kovan_Console_HandleKey(kKovanKeyEnter);
  }

  int32_t lives = 3;
};

// The parser's cases: what each line prints and whether the name was found.
struct LineCase {
  const char* line;
  // Says that the name was found, not that the line succeeded: "Game.Lives 12" is out of range and
  // still counts as found.
  bool found;
  std::vector<std::string> printed;
  // Calls of the Echo callback, which tells a line that ran it from one that was merely accepted.
  int runs;
};

// SetUp runs again for each case, so "game.lives 4" doesn't affect what another case prints for
// the variable.
class ConsoleLineCaseTest : public ConsoleLineTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ConsoleLineCaseTest, RunsAssignsPrintsOrRefuses) {
  const LineCase& c = GetParam();
  // Taking the lines also removes them, so this call drops whatever was printed before the line
  // under test.
  TakePrinted();
  EXPECT_EQ(Kovan_Console_ExecuteLine(Wide(c.line).c_str(), false, false, nullptr, nullptr), c.found);
  EXPECT_EQ(TakePrinted(), c.printed);
  EXPECT_EQ(g_runs, c.runs);
}

// Leading spaces and tabs are skipped, but a carriage return is not and ends in a syntax error.
// After C++ escaping, the comment case holds two backslashes, which silence the line; a single one
// is read as a name and reported as invalid. Test names come from the index, so inserting a case
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConsoleLineCaseTest,
    ::testing::Values(
        LineCase{"Echo  some words ", true, {}, 1}, LineCase{"\techo x", true, {}, 1},
        LineCase{"Game.Lives", true, {"Game.Lives: 3"}, 0}, LineCase{"game.lives 4", true, {}, 0},
        LineCase{"Game.Lives 12",
                 true,
                 {"Could not set integer variable 'Game.Lives' because value specified was outside "
                  "permitted range.",
                  "Allowed range of Game.Lives: [0,9]"},
                 0},
        LineCase{"x", false, {"Invalid command or variable 'x'."}, 0},
        LineCase{"x 1", false, {"Invalid command or variable 'x'."}, 0},
        LineCase{"   \\\\ Echo comment", false, {}, 0},
        LineCase{" \\ Echo", false, {"Invalid command or variable '\\'."}, 0}, LineCase{"", false, {}, 0},
        LineCase{"   ", false, {}, 0}, LineCase{"\r", false, {"Syntax error: command \"\r\" found."}, 0}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(ConsoleLineTest, TrimsTheArgumentAndAssignsWithIt) {
  Run("Echo   padded text   ");
  EXPECT_EQ(g_lastArgument, "padded text");
  // Starts false, so the true checked below must have been written by the run.
  bool result = false;
  Run("Game.Lives 7", &result);
  EXPECT_TRUE(result);
  EXPECT_EQ(lives, 7);
}

TEST_F(ConsoleLineTest, ReadOnlyVariableIsReported) {
  ASSERT_TRUE(Kovan_Console_SetVarReadOnly(u"Game.Lives"));
  EXPECT_THAT(Run("Game.Lives 1"), ElementsAre("Variable 'Game.Lives' is read-only."));
  EXPECT_EQ(lives, 3);
  EXPECT_THAT(Run("Game.Lives"), ElementsAre("Game.Lives: 3")) << "still printable";
}

TEST_F(ConsoleLineTest, LinesOf128CharactersOrMoreAreIgnored) {
  // Five characters of "Echo " and 122 of argument make 127, the longest line that still runs;
  // adding "b" makes 128. The run count of 1 at the end proves that the longer line was dropped,
  // not cut.
  const std::string line127 = "Echo " + std::string(122, 'a');
  ASSERT_EQ(line127.size(), 127u);
  EXPECT_TRUE(Kovan_Console_Execute(Wide(line127).c_str(), nullptr, nullptr));
  EXPECT_EQ(g_lastArgument.size(), 122u);
  EXPECT_FALSE(Kovan_Console_Execute(Wide(line127 + "b").c_str(), nullptr, nullptr));
  EXPECT_EQ(g_runs, 1);
}

TEST_F(ConsoleLineTest, EchoPrintsTheLineFirst) {
  TakePrinted();
  Kovan_Console_ExecuteLine(u"Game.Lives", true, false, nullptr, nullptr);
  EXPECT_THAT(TakePrinted(), ElementsAre("> Game.Lives", "Game.Lives: 3"));
}

TEST_F(ConsoleLineTest, RedirectOnlyLastsForTheLine) {
  Kovan_Console_SetOutputRedirect(nullptr);
  // The redirect is a plain function pointer, so the lambda can't capture and needs a static. It
  // outlives the test body, hence the clear before use.
  static std::vector<std::string> redirected;
  redirected.clear();
  Kovan_Console_Execute(u"Game.Lives", nullptr,
                        [](const char16_t* text) { redirected.push_back(Narrow(text)); });
  EXPECT_THAT(redirected, ElementsAre("Game.Lives: 3"));
  EXPECT_EQ(Kovan_Console_GetOutputRedirect(), nullptr);
  int32_t lineCount = 0;
  Kovan_Console_GetOutput(nullptr, nullptr, &lineCount, nullptr);
  EXPECT_EQ(lineCount, 0) << "redirected text does not reach the ring";
}

TEST_F(ConsoleLineTest, HistoryKeepsTheEightNewestLines) {
  // Nine lines go into eight places, so "Game.Lives 1" is pushed out. The values 1 to 9 are all
  // within the variable's range.
  for (int i = 1; i <= 9; ++i) Enter("Game.Lives " + std::to_string(i % 10));
  EXPECT_EQ(Input(), "") << "Enter empties the input line";
  std::vector<std::string> shown;
  // Eight presses walk from the newest line to the oldest; the ninth leaves browsing and shows an
  // empty line.
  for (int i = 0; i < 9; ++i) {
    Kovan_Console_HandleKey(kKovanKeyUp);
    shown.push_back(Input());
  }
  EXPECT_THAT(shown, ElementsAre("Game.Lives 9", "Game.Lives 8", "Game.Lives 7", "Game.Lives 6",
                                 "Game.Lives 5", "Game.Lives 4", "Game.Lives 3", "Game.Lives 2", ""));
  // Down from not browsing starts at the oldest; from the newest it stops.
  Kovan_Console_HandleKey(kKovanKeyDown);
  EXPECT_EQ(Input(), "Game.Lives 2");
  Kovan_Console_HandleKey(kKovanKeyUp);
  EXPECT_EQ(Input(), "") << "past the oldest";
  // Having left at the oldest end, Up starts over at the newest line, and Down from there leaves
  // browsing again.
  Kovan_Console_HandleKey(kKovanKeyUp);
  EXPECT_EQ(Input(), "Game.Lives 9");
  Kovan_Console_HandleKey(kKovanKeyDown);
  EXPECT_EQ(Input(), "");
}

TEST_F(ConsoleLineTest, BrowsingAnEmptyHistoryDoesNothing) {
  Kovan_Console_SetInput(u"typed");
  // With no entry to show the result is -1, and the text being typed must survive.
  EXPECT_EQ(Kovan_Console_BrowseHistory(1), -1);
  EXPECT_EQ(Input(), "typed");
}

TEST_F(ConsoleLineTest, CompletionStopsAtDotsAndCycles) {
  Kovan_Console_Shutdown();
  Kovan_Console_Init();
  Kovan_Console_FreeCommands();  // only the two variables below
  int32_t value = 0;
  ASSERT_TRUE(Kovan_Console_RegisterIntVar(u"A.B.C", &value, 0, 1, 0, 0));
  ASSERT_TRUE(Kovan_Console_RegisterIntVar(u"A.D", &value, 0, 1, 0, 0));

  // Completion goes as far as the next dot and leaves the dot out, so "A" is already complete for
  // both names.
  Kovan_Console_SetInput(u"A");
  Kovan_Console_HandleKey(kKovanKeyTab);
  EXPECT_EQ(Input(), "A");

  Kovan_Console_HandleKey(kKovanKeyEscape);
  Kovan_Console_SetInput(u"A.");
  std::vector<std::string> steps;
  for (int i = 0; i < 4; ++i) {
    Kovan_Console_HandleKey(kKovanKeyTab);
    steps.push_back(Input());
  }
  // "A." first gives "A.B", the part of "A.B.C" before its next dot. "A.D" is a whole name and so
  // gets a trailing space. The third Tab wraps around to the first candidate.
  EXPECT_THAT(steps, ElementsAre("A.B", "A.D ", "A.B", "A.D "));
  int32_t cursor = 0;
  Kovan_Console_GetInput(nullptr, &cursor);
  EXPECT_EQ(cursor, 4) << "the caret follows the end of the line";
}

TEST_F(ConsoleLineTest, CompletionPrefersTheSmallerOfCommandAndVariable) {
  ASSERT_TRUE(Kovan_Console_RegisterCommandText({u"Zed.Cmd", RecordText, 0, 0}));
  int32_t value = 0;
  ASSERT_TRUE(Kovan_Console_RegisterIntVar(u"Zed.Alpha", &value, 0, 1, 0, 0));
  Kovan_Console_SetInput(u"zed.");
  // Commands and variables are merged in name order, so the variable Zed.Alpha comes before the
  // command Zed.Cmd. The typed "zed." is replaced by the registered spelling.
  EXPECT_EQ(Kovan_Console_Complete(false), 1);
  EXPECT_EQ(Input(), "Zed.Alpha ");
  Kovan_Console_HandleKey(kKovanKeyTab);
  EXPECT_EQ(Input(), "Zed.Cmd ");
  Kovan_Console_SetInput(u"Nothing");
  // Ends the cycle begun by the completions above, so that the next call searches for the new
  // text.
  Kovan_Console_ClearCompletion();
  EXPECT_EQ(Kovan_Console_Complete(false), 0);
  EXPECT_EQ(Input(), "Nothing");
}

TEST_F(ConsoleLineTest, EditorInsertsAndRemovesAtTheCaret) {
  for (char16_t c : std::u16string(u"abc")) Kovan_Console_TypeKey(c);
  // Two steps left put the caret between a and b, so Backspace removes the a and leaves the caret
  // at the start.
  Kovan_Console_TypeKey(kKovanKeyLeft);
  Kovan_Console_TypeKey(kKovanKeyLeft);
  Kovan_Console_TypeKey(kKovanKeyBackspace);
  EXPECT_EQ(Input(), "bc");
  // Keypad digits have consecutive codes, so the first plus 7 types a 7. The caret then stands
  // after it, and Delete takes the b.
  Kovan_Console_TypeKey(kKovanKeyPadFirstDigit + 7);
  EXPECT_EQ(Input(), "7bc");
  Kovan_Console_TypeKey(kKovanKeyDelete);
  EXPECT_EQ(Input(), "7c");
  Kovan_Console_TypeKey(kKovanKeyHome);
  Kovan_Console_TypeKey(kKovanKeyBackspace);
  EXPECT_EQ(Input(), "7c");
  // The line holds at most 127 characters.
  Kovan_Console_SetInput(Wide(std::string(127, 'x')).c_str());
  // A full line refuses the character and returns false instead of dropping one from either end.
  EXPECT_FALSE(Kovan_Console_TypeKey(u'y'));
  EXPECT_EQ(Input().size(), 127u);
}

TEST_F(ConsoleLineTest, ControlEndScrollsOnlyWithControlHeld) {
  EXPECT_FALSE(Kovan_Console_HandleKey(kKovanKeyEnd));
  // Replaces the key-level hook so that Control seems held; End is then taken, while a plain
  // letter is still left unhandled.
  Kovan_Console_Hooks().isKeyDown = [](int32_t code) { return code == kKovanKeyEitherControl; };
  EXPECT_TRUE(Kovan_Console_HandleKey(kKovanKeyEnd));
  EXPECT_FALSE(Kovan_Console_HandleKey(u'a'));
}

TEST_F(ConsoleLineTest, OutputRingKeepsTheNewest64Lines) {
  Kovan_Console_SetOutputRedirect(nullptr);
  for (int i = 0; i < 65; ++i) Kovan_Console_Printf(u"line %d", i);
  char16_t* const* lines = nullptr;
  int32_t oldest = -1;
  int32_t lineCount = 0;
  Kovan_Console_GetOutput(&lines, &oldest, &lineCount, nullptr);
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lineCount, 64);
  EXPECT_EQ(oldest, 1);
  EXPECT_EQ(Narrow(lines[0]), "line 64") << "the 65th line overwrote the oldest";
  EXPECT_EQ(Narrow(lines[oldest]), "line 1");
  Run("Clear");
  Kovan_Console_GetOutput(nullptr, nullptr, &lineCount, nullptr);
  EXPECT_EQ(lineCount, 0);
}

TEST_F(ConsoleLineTest, PrintfCutsToOneLineAndDropsTrailingSpace) {
  Kovan_Console_Printf(u"%s   \t", u"value");
  // Unlike AppendLine, which wraps, the printf functions cut: of 300 characters 127 stay, and the
  // rest is not printed on a second line.
  const std::string longText(300, 'q');
  Kovan_Console_PrintfA("%s", longText.c_str());
  EXPECT_THAT(TakePrinted(), ElementsAre("value", std::string(127, 'q')));
}

TEST_F(ConsoleLineTest, AppendLineWrapsLongText) {
  Kovan_Console_SetOutputRedirect(nullptr);
  // There is no space to break at, so the first line is filled to 127 characters and the second
  // takes the remaining 73.
  const std::u16string text(200, u'w');
  Kovan_Console_AppendLine(text.c_str());
  char16_t* const* lines = nullptr;
  int32_t lineCount = 0;
  Kovan_Console_GetOutput(&lines, nullptr, &lineCount, nullptr);
  EXPECT_EQ(lineCount, 2);
  EXPECT_EQ(Narrow(lines[0]).size(), 127u);
  EXPECT_EQ(Narrow(lines[1]).size(), 73u);
}

}  // namespace
