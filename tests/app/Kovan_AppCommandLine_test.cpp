/*
 * Checks command line handling from raw text to applied settings. A tokeniser splits the line and
 * offers each token to a callback, which may refuse it or ask to skip ahead. One callback makes an
 * early pass for the working directory option, and another applies the remaining options to the
 * application and window settings. Separate tests cover the effect roots taken from the
 * environment and the folder cut from the program path. Settings, window state, environment and
 * working directory belong to the whole process, so tests reset or restore them.
 */
#include "engine/app/Kovan_AppCommandLine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Kovan_PlatformWindow.h"
#include "platform/process/Kovan_ProcessCommandLine.h"
#include "platform/process/Kovan_ProcessEnvironment.h"

namespace {

// The callback gets no context argument, so tokens are collected at file scope, where lambdas
// without captures can reach them too.
std::vector<std::string> g_tokens;

bool RecordToken(const char* token, int*) {
  g_tokens.emplace_back(token);
  return true;
}

void ResetEverything() {
  Kovan_App_ResetSettings();
  Kovan_Platform_ResetWindowLayer();
  g_tokens.clear();
}

struct TokenCase {
  const char* line;
  bool succeeds;
  // Tokens offered before the scan ended; a failing line may still have offered some.
  std::vector<std::string> tokens;
};

class TokeniserTest : public ::testing::TestWithParam<TokenCase> {
 protected:
  void SetUp() override { ResetEverything(); }
};

TEST_P(TokeniserTest, OffersEachToken) {
  const TokenCase& c = GetParam();
  EXPECT_EQ(Kovan_App_ParseCommandLine(c.line, RecordToken), c.succeeds);
  EXPECT_EQ(g_tokens, c.tokens);
}

// A quoted space does not split a token, and quotes are removed when a single pair wraps it, as in
// the program path. Text inside such a pair is trimmed. An unbalanced quote fails the line without
// offering its own token, but "bh" before it has already gone out.
INSTANTIATE_TEST_SUITE_P(
    Lines, TokeniserTest,
    ::testing::Values(TokenCase{"", true, {}}, TokenCase{"   \t ", true, {}},
                      TokenCase{"bh -mute  -subwindow", true, {"bh", "-mute", "-subwindow"}},
                      TokenCase{"\"C:\\My Games\\bh.exe\" x", true, {"C:\\My Games\\bh.exe", "x"}},
                      TokenCase{"a\"b c\"d", true, {"a\"b c\"d"}},  // inner quotes are kept
                      TokenCase{"\"a\"b\"\"", true, {"\"a\"b\"\""}},
                      TokenCase{"\"\" x", true, {"x"}},  // an empty quoted token is not offered
                      TokenCase{"\" padded \"", true, {"padded"}},
                      TokenCase{"bh \"unbalanced", false, {"bh"}}, TokenCase{"bh -mute\"", false, {"bh"}}));

TEST(Tokeniser, ARefusedTokenStopsTheScan) {
  g_tokens.clear();
  auto refuseSecond = [](const char* token, int*) {
    g_tokens.emplace_back(token);
    // Accepts the first token and refuses the second, so "c" must not be offered and the whole
    // parse reports failure.
    return g_tokens.size() < 2;
  };
  EXPECT_FALSE(Kovan_App_ParseCommandLine("a b c", refuseSecond));
  EXPECT_EQ(g_tokens, (std::vector<std::string>{"a", "b"}));
}

TEST(Tokeniser, ASkipPastTheEndStopsSafely) {
  g_tokens.clear();
  // The skip moves the scan forward past the token. Here it far exceeds the three characters of
  // the line, so the scan has to stop at the end and still succeed.
  auto skipFar = [](const char* token, int* skip) {
    g_tokens.emplace_back(token);
    *skip = 1000;
    return true;
  };
  EXPECT_TRUE(Kovan_App_ParseCommandLine("a b", skipFar));
  EXPECT_EQ(g_tokens, std::vector<std::string>{"a"});
}

struct PreParseCase {
  const char* line;
  bool useCurrentDirectory;
};

class PreParseTest : public ::testing::TestWithParam<PreParseCase> {
 protected:
  void SetUp() override { ResetEverything(); }
};

TEST_P(PreParseTest, FindsUseCwdAsAPrefixInAnyCase) {
  EXPECT_TRUE(Kovan_App_ParseCommandLine(GetParam().line, Kovan_App_PreParseOption));
  EXPECT_EQ(Kovan_App_GetSettings().useCurrentDirectory, GetParam().useCurrentDirectory);
}

// The dash and all of "usecwd" are required, while anything may follow: "-UseCwdLater" counts,
// "-usec" does not.
INSTANTIATE_TEST_SUITE_P(Lines, PreParseTest,
                         ::testing::Values(PreParseCase{"bh", false}, PreParseCase{"bh -usecwd", true},
                                           PreParseCase{"bh -USECWD", true},
                                           PreParseCase{"bh -UseCwdLater", true},
                                           PreParseCase{"bh -usec", false},
                                           PreParseCase{"bh usecwd", false}));

// What the second pass leaves behind.
struct Outcome {
  bool passResult = true;
  std::string file;
  bool windowed = false;
  bool muted = false;
  // The default means that no position was given; the test relies on it to decide whether a
  // position should be reported.
  int winX = kKovanNoWindowPosition;
  int winY = kKovanNoWindowPosition;
  bool sizeGiven = false;
  int sizeWidth = 0;
  int sizeHeight = 0;
};

struct OptionCase {
  const char* line;
  Outcome expected;
};

class ParseOptionTest : public ::testing::TestWithParam<OptionCase> {
 protected:
  void SetUp() override { ResetEverything(); }
  void TearDown() override { ResetEverything(); }
};

// Each field is compared, not just the one an option is about, so a side effect on another setting
// also fails the test.
TEST_P(ParseOptionTest, AppliesTheOptions) {
  const Outcome& expected = GetParam().expected;
  EXPECT_EQ(Kovan_App_ParseCommandLine(GetParam().line, Kovan_App_ParseOption), expected.passResult);
  const Kovan_App_Settings& settings = Kovan_App_GetSettings();
  EXPECT_EQ(settings.commandLineFile, expected.file);
  EXPECT_EQ(settings.windowed, expected.windowed);
  EXPECT_EQ(settings.mutedByOption, expected.muted);
  EXPECT_EQ(Kovan_Platform_GetWindowSettings().x, expected.winX);
  EXPECT_EQ(Kovan_Platform_GetWindowSettings().y, expected.winY);
  int x = 0;
  int y = 0;
  // The getter must succeed exactly when a position was parsed.
  EXPECT_EQ(Kovan_Platform_GetGivenPosition(&x, &y), expected.winX != kKovanNoWindowPosition);
  int width = 0;
  int height = 0;
  // Stops the test on a mismatch, before width and height are compared.
  ASSERT_EQ(Kovan_Platform_GetGivenSize(&width, &height), expected.sizeGiven);
  if (expected.sizeGiven) {
    EXPECT_EQ(width, expected.sizeWidth);
    EXPECT_EQ(height, expected.sizeHeight);
  }
}

Outcome Windowed() {
  Outcome o;
  o.windowed = true;
  return o;
}
Outcome Muted() {
  Outcome o;
  o.muted = true;
  return o;
}
// A false pass result still goes with a file name: the first file stays stored when a second one
// is refused.
Outcome File(const char* file, bool passResult = true) {
  Outcome o;
  o.file = file;
  o.passResult = passResult;
  return o;
}
Outcome At(int x, int y, bool windowed) {
  Outcome o;
  o.winX = x;
  o.winY = y;
  o.windowed = windowed;
  return o;
}
Outcome Sized(int width, int height) {
  Outcome o;
  o.sizeGiven = true;
  o.sizeWidth = width;
  o.sizeHeight = height;
  return o;
}

// Options taking a value consume the next token, so in "-logdir -subwindow" the window option is
// swallowed. A malformed position keeps the earlier one, here 1,2, and parsing goes on. "-mute"
// must match in full, unlike "-usecwd". In "a b -mute" the second file name ends the pass, so
// muting is not reached.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseOptionTest,
    ::testing::Values(OptionCase{"", Outcome{}}, OptionCase{"-subwindow", Windowed()},
                      OptionCase{"-SubWindow", Windowed()}, OptionCase{"-subwindow -fullscreen", Outcome{}},
                      OptionCase{"-winpos 10,20 -subwindow", At(10, 20, true)},
                      OptionCase{"-winpos   -5,7", At(-5, 7, false)},
                      OptionCase{"-winpos 1,2 -winpos oops -subwindow", At(1, 2, true)},
                      OptionCase{"-winpos", Outcome{}}, OptionCase{"-winsize 640,480", Sized(640, 480)},
                      OptionCase{"-logdir somewhere -mute", Muted()},
                      OptionCase{"-logdir -subwindow", Outcome{}}, OptionCase{"-mute", Muted()},
                      OptionCase{"-MUTE", Muted()}, OptionCase{"-muted", Outcome{}},
                      OptionCase{"-batchmode -noassertions -usecwd -quietupdate -unknown", Outcome{}},
                      OptionCase{"\"my level.kvr\"", File("my level.kvr")},
                      OptionCase{"a b -mute", File("a", false)}));

TEST(ParseOption, KeepsAtMost259CharactersOfTheFile) {
  ResetEverything();
  // 400 characters exceed the limit; the name is cut to 259 and the parse still succeeds.
  const std::string longName(400, 'x');
  EXPECT_TRUE(Kovan_App_ParseCommandLine(longName.c_str(), Kovan_App_ParseOption));
  EXPECT_EQ(std::string(Kovan_App_GetSettings().commandLineFile), std::string(259, 'x'));
}

struct EffectRootCase {
  const char* kovanRoot;  // null: unset
  const char* engineRoot;
  const char* gameRoot;
};

class LoadShadersTest : public ::testing::TestWithParam<EffectRootCase> {
 protected:
  void SetUp() override {
    ResetEverything();
    const char* previous = std::getenv("KOVAN_ROOT");
    hadPrevious_ = previous != nullptr;
    // Copied into a string, because the pointer from getenv may become invalid once setenv runs.
    if (hadPrevious_) previous_ = previous;
  }
  void TearDown() override {
    // An unset variable is restored by unsetting it, which differs from setting it to an empty
    // string.
    if (hadPrevious_) {
      setenv("KOVAN_ROOT", previous_.c_str(), 1);
    } else {
      unsetenv("KOVAN_ROOT");
    }
    ResetEverything();
  }
  static void RecordEngine(const char* root) { engineHandedOut = root; }
  static void RecordGame(const char* root) { gameHandedOut = root; }
  // Static because the recorders are called without an object. The values therefore survive from
  // case to case and are reset in the test body.
  static inline std::string engineHandedOut;
  static inline std::string gameHandedOut;
  bool hadPrevious_ = false;
  std::string previous_;
};

TEST_P(LoadShadersTest, HandsTheRootsToTheEffectSystem) {
  const EffectRootCase& c = GetParam();
  if (c.kovanRoot != nullptr) {
    setenv("KOVAN_ROOT", c.kovanRoot, 1);
  } else {
    unsetenv("KOVAN_ROOT");
  }
  // A marker text instead of an empty string, so that a setter called with "" can be told apart
  // from one not called at all.
  engineHandedOut = "not handed out";
  gameHandedOut.clear();
  Kovan_App_SetEffectRootSetters(RecordEngine, RecordGame);
  // The option matches as a prefix, hence the trailing "Now".
  EXPECT_TRUE(Kovan_App_ParseCommandLine("-loadshadersNow", Kovan_App_ParseOption));
  EXPECT_STREQ(Kovan_App_GetEngineEffectRoot(), c.engineRoot);
  // Without the variable the engine setter is not called, while the game setter still receives its
  // path.
  EXPECT_EQ(engineHandedOut, c.kovanRoot != nullptr ? c.engineRoot : "not handed out");
  EXPECT_STREQ(Kovan_App_GetGameEffectRoot(), c.gameRoot);
  EXPECT_EQ(gameHandedOut, c.gameRoot);
}

INSTANTIATE_TEST_SUITE_P(Environment, LoadShadersTest,
                         ::testing::Values(EffectRootCase{"/src", "/src\\Kovan\\PC\\",
                                                          "/src/Project/Brakenhollow/Game/PC/"},
                                           EffectRootCase{nullptr, "", "/Project/Brakenhollow/Game/PC/"}));

struct FolderCase {
  const char* line;
  const char* folder;  // null: the working directory is left alone
};

class ProgramFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ProgramFolderTest, CutsAtTheLastSeparator) {
  // Filled beforehand to show that a failed search leaves the buffer as it was.
  char folder[260] = "untouched";
  const bool found = Kovan_App_FindProgramFolder(GetParam().line, folder, sizeof(folder));
  EXPECT_EQ(found, GetParam().folder != nullptr);
  EXPECT_STREQ(folder, found ? GetParam().folder : "untouched");
}

// The first token alone counts, with its quotes removed. "/brakenhollow" gives no folder, since
// cutting at its one separator would leave an empty path, and a bare name has nothing to cut at.
INSTANTIATE_TEST_SUITE_P(
    Lines, ProgramFolderTest,
    ::testing::Values(FolderCase{"/opt/bh/brakenhollow -mute", "/opt/bh"},
                      FolderCase{"  \"/my games/bh/brakenhollow\" -mute", "/my games/bh"},
                      FolderCase{"C:\\Games\\BH\\bh.exe", "C:\\Games\\BH"},
                      FolderCase{"C:\\Games/sub\\bh.exe", "C:\\Games/sub"},  // backslash wins
                      FolderCase{"brakenhollow -usecwd", nullptr}, FolderCase{"/brakenhollow", nullptr},
                      FolderCase{"\"/unterminated/bh", nullptr}, FolderCase{"\"\" x", nullptr},
                      FolderCase{"", nullptr}));

TEST(ProgramFolder, APathLongerThanTheBufferChangesNothing) {
  // The folder part is 301 characters long against a buffer of 260; it must be refused whole
  // instead of being cut to a different path.
  const std::string line = "/" + std::string(300, 'd') + "/bh";
  char folder[260] = "untouched";
  EXPECT_FALSE(Kovan_App_FindProgramFolder(line.c_str(), folder, sizeof(folder)));
  EXPECT_STREQ(folder, "untouched");
}

TEST(ProgramFolder, SetDirectoryToExeEntersTheProgramsFolder) {
  const std::string before = Kovan_Process_GetCurrentDirectory();
  // The first argument is deliberately not a path: the folder has to come from the executable's
  // real location.
  const char* arguments[] = {"ignored", "-mute"};
  Kovan_Process_SetCommandLine(2, arguments);
  // Moves away first, so that ending up in the program's folder proves a change.
  ASSERT_EQ(Kovan_Process_SetCurrentDirectory("/"), true);
  EXPECT_TRUE(Kovan_App_SetDirectoryToExe());
  EXPECT_EQ(Kovan_Process_GetCurrentDirectory(),
            std::filesystem::path(Kovan_Process_GetExecutablePath()).parent_path().string());
  // The working directory is shared by the process, so later tests need the old one back.
  Kovan_Process_SetCurrentDirectory(before.c_str());
}

}  // namespace
