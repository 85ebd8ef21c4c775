// The display options against a fake device: the start-up mode's fall-backs, the listed
// modes, anisotropy steps, the gamma ramp, the stencil hook, the video page's countdown
// and revert, and the driver error's exit code.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/options/BH_Video.h"
#include "game/persistence/BH_Profile.h"
#include "platform/process/Kovan_MessageBox.h"

namespace {

// Stands in for the display device, so the video options can be driven without changing a real
// screen. It offers whatever modes a test lists, declines the sizes a test marks as refused, and
// records what it was asked to do. The fixture installs it in the global video state, redirects
// console output into a list of lines and registers the console commands. Tests then call the
// video functions directly or through those commands, and check both the device's records and the
// stored state. The video state, live settings and console are shared by the whole process, so
// each test starts and ends by resetting them.
class FakeDisplay final : public BH_DisplayDevice {
 public:
  std::vector<BH_DisplayMode> modes;
  std::vector<std::pair<int32_t, int32_t>> refused;
  std::vector<std::pair<int32_t, int32_t>> tried;
  int32_t desktop[2] = {1280, 720};
  bool windowed = false;
  D3DGAMMARAMP ramp;
  int32_t exitCode = -1;

  std::vector<BH_DisplayMode> GetModes() override { return modes; }
  bool SetMode(int32_t width, int32_t height) override {
    tried.emplace_back(width, height);
    for (const auto& r : refused)
      if (r == std::make_pair(width, height)) return false;
    return true;
  }
  bool IsWindowed() override { return windowed; }
  void GetDesktopSize(int32_t* width, int32_t* height) override { *width = desktop[0], *height = desktop[1]; }
  uint32_t GetMaxAnisotropy() override { return 16; }
  void SetGammaRamp(const D3DGAMMARAMP& r) override { ramp = r; }
  void Exit(int32_t code) override { exitCode = code; }
};

// All modes share the same last two values, so a test's entries differ in size alone.
std::vector<BH_DisplayMode> ModeList(std::initializer_list<std::pair<int32_t, int32_t>> sizes) {
  std::vector<BH_DisplayMode> modes;
  for (const auto& [w, h] : sizes) modes.push_back({w, h, 60, 22});
  return modes;
}

// A function-level static, because the console's redirect captures nothing and so cannot reach the
// fixture. It outlives each test, which is why SetUp empties it.
std::vector<std::string>& Printed() {
  static std::vector<std::string> lines;
  return lines;
}

class BH_VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BH_Video_Reset();
    // Installed after the reset and before any test code asks for modes. The global state then
    // points into the fixture, so TearDown must take the pointer out before the fixture is
    // destroyed.
    BH_Video_SetDisplayDevice(&m_xDisplay);
    BH_Settings_GetLive().Construct();
    BH_GameVariables_Get().m_iResolutionIndex = 0;
    Kovan_Console_Init();
    Kovan_Console_SetOutputRedirect([](const char16_t* text) {
      std::string line;
      // Each UTF-16 unit is cut down to one char, which keeps the text only as long as the console
      // prints ASCII.
      for (const char16_t* c = text; *c != 0; ++c) line.push_back(static_cast<char>(*c));
      Printed().push_back(line);
    });
    Printed().clear();
    BH_Video_RegisterConsole();
  }
  void TearDown() override {
    // The redirect goes before the console shuts down, and the device before the video state is
    // reset, so nothing keeps using this fixture's objects.
    Kovan_Console_SetOutputRedirect(nullptr);
    Kovan_Console_Shutdown();
    BH_Video_SetDisplayDevice(nullptr);
    BH_Video_Reset();
    BH_Settings_GetLive().Construct();
    BH_GameVariables_Get().m_iResolutionIndex = 0;
  }
  // Two results are kept apart: RunCommand itself must answer true or the test fails here, while
  // the command's own answer is returned to the caller.
  static bool Run(const char16_t* command, const char16_t* argument = nullptr) {
    bool result = false;
    EXPECT_TRUE(Kovan_Console_RunCommand(command, argument, false, &result));
    return result;
  }
  FakeDisplay m_xDisplay;
};

TEST_F(BH_VideoTest, TheStartUpModeFallsBackByTheDesktopsAspect) {
  using Sizes = std::vector<std::pair<int32_t, int32_t>>;
  // The expected attempts show the order of choice. For the refused 1280 x 1024 desktop that size
  // is tried twice, first as the desktop's own mode and again as the first narrow candidate; the
  // rest follow from large to small, although the device lists them from small to large. The
  // aspect follows the mode finally set: 800 / 600 is 4:3, while the desktop's 1280 / 1024 would
  // be 5:4.
  const struct {
    const char* what;
    int32_t desktop[2];
    bool windowed;
    std::vector<BH_DisplayMode> modes;
    Sizes refused;
    Sizes tried;
    float aspect;
  } cases[] = {
      {"wide 1920 x 1200 without its mode: 1280 x 720 only",
       {1920, 1200},
       false,
       ModeList({{1280, 1024}, {1024, 768}, {800, 600}, {1280, 720}}),
       {},
       {{1280, 720}},
       16.0f / 9.0f},
      {"narrow 1280 x 1024 refused: each narrow candidate in turn",
       {1280, 1024},
       false,
       ModeList({{800, 600}, {1024, 768}, {1280, 1024}}),
       {{1280, 1024}, {1024, 768}},
       {{1280, 1024}, {1280, 1024}, {1024, 768}, {800, 600}},
       4.0f / 3.0f},
      {"the desktop's own mode",
       {1600, 900},
       false,
       ModeList({{1600, 900}}),
       {},
       {{1600, 900}},
       16.0f / 9.0f},
      {"windowed: 1280 x 720 whatever the desktop", {1920, 1200}, true, {}, {}, {{1280, 720}}, 16.0f / 9.0f},
      {"no candidate: 1280 x 720 unchecked",
       {1024, 768},
       false,
       ModeList({{640, 480}}),
       {},
       {{1280, 720}},
       16.0f / 9.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_xDisplay.desktop[0] = c.desktop[0], m_xDisplay.desktop[1] = c.desktop[1];
    m_xDisplay.windowed = c.windowed;
    m_xDisplay.modes = c.modes;
    m_xDisplay.refused = c.refused;
    // Attempts pile up in the fake, so they are emptied before each case.
    m_xDisplay.tried.clear();
    BH_Video_ChooseStartupMode();
    EXPECT_EQ(m_xDisplay.tried, c.tried);
    EXPECT_FLOAT_EQ(BH_Video_GetState().m_fAspect, c.aspect);
  }
}

TEST_F(BH_VideoTest, TheOptionsFirstLookKeepsTheModeTheStartUpChose) {
  // Without its own mode a 16:10 desktop starts at 1280 x 720; the mode list's entry
  // nearest the desktop (1280 x 1024) must not replace it when the options first read it.
  for (const bool windowed : {false, true}) {
    SCOPED_TRACE(windowed ? "windowed" : "full screen");
    // Makes the second pass a first look again; otherwise the options would already have been read
    // in the windowed pass.
    BH_Video_Reset();
    m_xDisplay.desktop[0] = 1600, m_xDisplay.desktop[1] = 1000;
    m_xDisplay.windowed = windowed;
    m_xDisplay.modes = ModeList({{1920, 1080}, {1280, 1024}, {1280, 720}});
    m_xDisplay.tried.clear();
    BH_Video_ChooseStartupMode();
    BH_Video_InitOptions();
    // A single entry means the options set no mode of their own after the start-up did.
    EXPECT_EQ(m_xDisplay.tried, (std::vector<std::pair<int32_t, int32_t>>{{1280, 720}}));
    EXPECT_EQ(BH_Video_GetState().m_aiCurrentResolution[0], 1280);
    EXPECT_EQ(BH_Video_GetState().m_aiCurrentResolution[1], 720);
  }
}

TEST_F(BH_VideoTest, TheOptionsListOnlyModesOfAtLeast800x600AndKeepARefusedModeOut) {
  m_xDisplay.modes = ModeList({{640, 480}, {800, 600}, {1024, 768}, {1280, 720}});
  // Listed indices skip modes that are too small, so index 0 is 800 x 600 although the device puts
  // 640 x 480 first. Index 3 is past the three listed modes and prints nothing.
  for (const char16_t* index : {u"0", u"1", u"2", u"3"}) Run(u"Profile.CMD.ResolutionsList", index);
  EXPECT_EQ(Printed(), (std::vector<std::string>{"800 x 600", "1024 x 768", "1280 x 720"}));
  m_xDisplay.refused = {{1024, 768}};
  // The device declines 1024 x 768, so the command answers false and the stored resolution must
  // stay as it was.
  EXPECT_FALSE(Run(u"Profile.CMD.ChangeResolution", u"1"));
  EXPECT_EQ(BH_Video_GetState().m_aiCurrentResolution[0], 1280);
  EXPECT_TRUE(Run(u"Profile.CMD.ChangeResolution", u"0"));
  EXPECT_EQ(BH_Video_GetState().m_aiCurrentResolution[0], 800);
  EXPECT_FALSE(BH_Video_SetListedMode(3));
}

TEST_F(BH_VideoTest, AnisotropyStepsSkipLevelOneAndWrap) {
  // Level 1 is left out in both directions: 0 steps right to 2, and 2 steps left to 0. The ends
  // wrap, 16 going right to 0 and 0 going left to 16, the maximum passed in.
  const struct {
    uint32_t from;
    uint32_t right;
    uint32_t left;
  } cases[] = {{0, 2, 16}, {2, 3, 0}, {3, 4, 2}, {16, 0, 15}};
  for (const auto& c : cases) {
    EXPECT_EQ(BH_Video_StepAnisotropyRight(c.from, 16), c.right) << c.from;
    EXPECT_EQ(BH_Video_StepAnisotropyLeft(c.from, 16), c.left) << c.from;
  }
  // The command takes its maximum from the device, 16 in the fake, so a step right from 16 wraps
  // to 0.
  BH_Settings_GetLive().m_xRender.m_uAnisotropy = 16;
  Run(u"Profile.CMD.ChangeAniFilterRight");
  EXPECT_EQ(BH_Settings_GetLive().m_xRender.m_uAnisotropy, 0u);
  Run(u"Profile.CMD.ChangeVisualDetails");
  EXPECT_EQ(BH_Settings_GetLive().m_xRender.m_uVisualDetails, 0u);  // from the default 2
  Run(u"Profile.CMD.ChangeVisualDetails");
  EXPECT_EQ(BH_Settings_GetLive().m_xRender.m_uVisualDetails, 2u);
}

TEST_F(BH_VideoTest, GammaZeroIsTheIdentityRamp) {
  BH_Video_SetGamma(0.0f);
  const struct {
    int32_t entry;
    uint16_t value;
  } cases[] = {{0, 0}, {1, 256}, {128, 32768}, {255, 65279}};
  // Entries 0, 1 and 128 hold their index times 256, for example 128 x 256 = 32768; the last one
  // is expected at 65279.
  for (const auto& c : cases) {
    EXPECT_EQ(m_xDisplay.ramp.red[c.entry], c.value) << c.entry;
    EXPECT_EQ(m_xDisplay.ramp.blue[c.entry], c.value) << c.entry;
  }
  BH_Video_SetGamma(1.0f);
  EXPECT_GT(m_xDisplay.ramp.green[128], 32768);
  EXPECT_EQ(m_xDisplay.ramp.green[0], 0);
  // Kept for comparison with a gamma beyond the range: 7.0 has to give the same middle entry as
  // 1.0.
  const uint16_t brightest = m_xDisplay.ramp.green[128];
  // A profile's gamma that is not a number gives the identity ramp; one past the range
  // the ramp of its end.
  BH_Video_SetGamma(std::nanf(""));
  EXPECT_EQ(m_xDisplay.ramp.green[128], 32768);
  // Infinity is handled like a value that is not a number and gives the identity ramp; it is not
  // held to the end of the range as 7.0 is.
  BH_Video_SetGamma(std::numeric_limits<float>::infinity());
  EXPECT_EQ(m_xDisplay.ramp.green[128], 32768);
  BH_Video_SetGamma(7.0f);
  EXPECT_EQ(m_xDisplay.ramp.green[128], brightest);
}

TEST_F(BH_VideoTest, TheStencilHookIsOffForNoFirstValueElseWritesTheReference) {
  // A first value of -1 turns the hook off whatever the second is. A second of -1 adds nothing, so
  // 3 stays 3. Otherwise the two are combined, 2 and 4 giving 6, and only the low three bits
  // remain: 9 is binary 1001, which leaves 1.
  const struct {
    int32_t first;
    int32_t second;
    bool on;
    uint32_t reference;
  } cases[] = {{-1, -1, false, 0}, {-1, 5, false, 0}, {3, -1, true, 3}, {2, 4, true, 6}, {9, 0, true, 1}};
  for (const auto& c : cases) {
    const BH_StencilState s = BH_Video_StencilFor(c.first, c.second);
    EXPECT_EQ(s.m_bEnabled, c.on) << c.first << ", " << c.second;
    if (!c.on) continue;
    EXPECT_EQ(s.m_uReference, c.reference);
    EXPECT_EQ(s.m_uWriteMask, 7u);
    EXPECT_EQ(s.m_uFunction, 8u);
    EXPECT_EQ(s.m_uPass, 3u);
    EXPECT_EQ(s.m_uFail, 1u);
    EXPECT_EQ(s.m_uDepthFail, 1u);
  }
}

// A profile's index is used as stored only within the mode list; past it the mode the
// start-up chose (1280 x 720 here, the second mode) stands in.
TEST_F(BH_VideoTest, AProfilesResolutionIndexPastTheModeListTakesTheStartUpMode) {
  m_xDisplay.desktop[0] = 1280, m_xDisplay.desktop[1] = 720;
  m_xDisplay.modes = ModeList({{800, 600}, {1280, 720}, {1920, 1080}});
  BH_Video_ChooseStartupMode();
  // With three modes, 2 is the last index used as stored and 3 the first replaced. The largest
  // unsigned value must be replaced too, though it would turn into -1 if it were read as signed.
  const struct {
    uint32_t stored;
    uint32_t used;
  } cases[] = {{0, 0}, {2, 2}, {3, 1}, {5000, 1}, {UINT32_MAX, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(BH_Video_HoldResolutionIndex(c.stored), c.used);
  }
  m_xDisplay.modes.clear();
  EXPECT_EQ(BH_Video_HoldResolutionIndex(4), 0u) << "no modes at all";
}

TEST_F(BH_VideoTest, TheDriverErrorShowsItsTextAndExitsWithFailure) {
  // The list of message boxes belongs to the process and may hold earlier ones, so the test counts
  // from its present size.
  const size_t boxes = Kovan_Process_GetMessageBoxes().size();
  BH_Video_DriverError();
  ASSERT_EQ(Kovan_Process_GetMessageBoxes().size(), boxes + 1);
  EXPECT_EQ(Kovan_Process_GetMessageBoxes().back().text, "Direct3d driver error");
  // The fake's Exit only stores the code and returns, which lets the test go on; the -1 it starts
  // with would mean that Exit was not called.
  EXPECT_EQ(m_xDisplay.exitCode, 1);
}

}  // namespace
