/*
 * Feeds window messages to the platform layer's window procedure and pump on a simulated window
 * system, and checks what reaches the recording input, audio and device links. Start tears down
 * what is up, sets up the monitors, installs fresh input and audio recorders and creates the
 * windows, so a test may call it again for another mode. Send and Key call the window procedure
 * directly, while posted or injected messages wait for Kovan_Platform_PumpMessages. Window state,
 * settings, recorders and process priority are shared by the whole process, so the fixture resets
 * or reinstalls them around each test.
 */
#include "engine/app/Kovan_PlatformWindow.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/app/Kovan_AppCommandLine.h"
#include "platform/process/Kovan_ProcessPriority.h"
#include "platform/process/Kovan_ProcessSignals.h"
#include "platform/window/Kovan_WindowConstants.h"
#include "platform/window/Kovan_WindowKeyboard.h"
#include "platform/window/Kovan_WindowMessages.h"
#include "tests/app/Kovan_WindowTestSupport.h"

namespace {

class PlatformWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(false, 1); }
  void TearDown() override { Stop(); }

  // The links go in before the windows are created, and creation must leave the input recorder
  // empty, because tests compare its whole event list from the first entry.
  void Start(bool fullScreen, int monitors) {
    Stop();
    Kovan_Wnd_ConfigureMonitors(monitors, 1280, 720);
    RecordingInputLink::Install();
    RecordingAudioLink::Install();
    Kovan_Platform_InitWindow(nullptr, nullptr, "", win::SW_SHOWNORMAL, fullScreen);
    window_ = Kovan_Platform_GetWindowHandle(0);
  }
  // Takes down the window layer first and the simulated window system under it second. The
  // priority is reset too, since the activation and minimise tests change it for the whole
  // process.
  static void Stop() {
    Kovan_Platform_ResetWindowLayer();
    Kovan_Wnd_Reset();
    Kovan_App_ResetSettings();
    Kovan_Process_ResetPriority();
  }
  intptr_t Send(uint32_t message, uintptr_t wparam, intptr_t lparam = 0) {
    return Kovan_Platform_WindowProc(window_, message, wparam, lparam);
  }
  void Key(uint8_t key, bool down, bool extended = false) {
    // A Windows key-up message has both its previous-state and its transition bit set, so both
    // flags are !down. A press made here therefore counts as a first press and not as an
    // auto-repeat.
    const intptr_t lparam = Kovan_Wnd_KeyMessageLParam(key, extended, false, !down, !down);
    Send(down ? win::WM_KEYDOWN : win::WM_KEYUP, key, lparam);
  }
  // Only Start refreshes this handle. A test that calls Stop and then Kovan_Platform_InitWindow
  // itself has to ask for the handle again.
  Kovan_Wnd_Handle window_ = nullptr;
};

struct KeyCase {
  uint8_t key;
  bool extended;
  // Exact events of the press, in order, where "+" and a number is a pressed code. A key that must
  // send nothing has an empty list.
  std::vector<std::string> pressed;
};

class KeyCodeTest : public PlatformWindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyCodeTest, PressAndReleaseSendTheEngineCodes) {
  const KeyCase& c = GetParam();
  Key(c.key, true, c.extended);
  EXPECT_EQ(RecordingInputLink::events, c.pressed);
  Key(c.key, false, c.extended);
  // The release is checked by the held set alone, so every code the press sent has to be let go,
  // in whatever order.
  EXPECT_TRUE(RecordingInputLink::down.empty());
}

// Keys without a character send 256 plus the virtual key: Up is 38 and gives 294, F1 is 112 and
// gives 368. Shift sends two codes, the general one (256 + 16 = 272) and then that of its side,
// 416 for the left or 417 when the extended flag marks the right.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCodeTest,
    ::testing::Values(
        KeyCase{'A', false, {"+97"}},  // the character of the plain key
        KeyCase{'7', false, {"+55"}}, KeyCase{win::VK_OEM_2, false, {"+47"}},
        KeyCase{win::VK_SPACE, false, {"+32"}}, KeyCase{win::VK_UP, true, {"+294"}},
        KeyCase{win::VK_F1, false, {"+368"}}, KeyCase{0x68, false, {"+360"}},  // keypad 8: always 256 + key
        KeyCase{win::VK_MULTIPLY, false, {"+362"}}, KeyCase{win::VK_SHIFT, false, {"+272", "+416"}},
        KeyCase{win::VK_SHIFT, true, {"+272", "+417"}}, KeyCase{win::VK_CONTROL, true, {"+273", "+421"}},
        KeyCase{win::VK_MENU, false, {"+274", "+418"}},
        KeyCase{0xC1, false, {}}));  // 256 + 0xC1 is a mouse code: not sent

TEST_F(PlatformWindowTest, KeypadDigitsWorkTheSameWithNumLockOn) {
  uint8_t state[kKovanKeyStateSize] = {};
  state[win::VK_NUMLOCK] = win::kKeyToggledBit;
  // The toggled Num Lock has to be in place before the tables are built. Keypad 5 is 0x65, or 101,
  // and must still give 256 + 101 = 357 and not 53, the character '5'.
  Kovan_Wnd_SetKeyboardState(state);
  Kovan_Platform_BuildKeyTables();
  Key(0x65, true);
  EXPECT_EQ(RecordingInputLink::events, std::vector<std::string>{"+357"});
}

// One physical key arrives under two virtual keys when Num Lock changes while it is held. Its
// release comes only as the digit, so without the extra -294 the Up code would stay held for good.
TEST_F(PlatformWindowTest, ReleasingAKeypadDigitReleasesItsNavigationKey) {
  Key(win::VK_UP, true, false);  // keypad 8 with Num Lock off comes as Up
  Key(0x68, true);               // Num Lock turned on while it is held
  Key(0x68, false);
  EXPECT_EQ(RecordingInputLink::events, (std::vector<std::string>{"+294", "+360", "-360", "-294"}));
  RecordingInputLink::events.clear();
  // The layer asks the link's isKeyDown before it releases the navigation key. The earlier release
  // took 294 out of the held set, so this one adds nothing for Up.
  Key(0x68, false);  // Up no longer down: only the keypad code
  EXPECT_EQ(RecordingInputLink::events, std::vector<std::string>{"-360"});
}

TEST_F(PlatformWindowTest, CharacterQueueKeepsAHundredPerPump) {
  // Sends one character more than fits. The last slot must hold the hundredth, 99 % 26 = 21 or
  // 'v'; a 'w' there would mean that the extra character had overwritten it.
  for (int i = 0; i < kKovanCharQueueSize + 1; ++i) Send(win::WM_CHAR, 'a' + i % 26);
  ASSERT_EQ(Kovan_Platform_GetCharCount(), kKovanCharQueueSize);
  EXPECT_EQ(Kovan_Platform_GetCharQueue()[99], 'a' + 99 % 26);
  Kovan_Platform_PumpMessages();
  EXPECT_EQ(Kovan_Platform_GetCharCount(), 0);
}

// Injected keys wait in the queue until the pump turns them into key and character messages. Only
// the press of H yields a character, in upper case because Shift is held, and it stays readable
// after the pump that produced it.
TEST_F(PlatformWindowTest, TypedKeysReachTheQueueThroughThePump) {
  Kovan_Wnd_InjectKey(window_, win::VK_SHIFT, true, false);
  Kovan_Wnd_InjectKey(window_, 'H', true, false);
  Kovan_Wnd_InjectKey(window_, 'H', false, false);
  Kovan_Platform_PumpMessages();
  ASSERT_EQ(Kovan_Platform_GetCharCount(), 1);
  EXPECT_EQ(Kovan_Platform_GetCharQueue()[0], 'H');
  // Shift was never released, so its left-hand code is still held.
  EXPECT_TRUE(RecordingInputLink::down.count(416));
}

TEST_F(PlatformWindowTest, WheelMessagesReplaceTheDelta) {
  // The wheel delta is the signed high word of wparam: 0xFF88 is 65416, and 65416 - 65536 = -120.
  // Read as unsigned it would scroll the other way.
  Send(win::WM_MOUSEWHEEL, static_cast<uintptr_t>(0xFF88) << 16);  // -120
  EXPECT_FLOAT_EQ(Kovan_Platform_GetWindowState().wheelDelta, -120.0f);
  // The registered wheel message carries the delta as the whole wparam, with no shift. A result of
  // 240 and not 120 shows that the new delta replaces the old one and is not added to it.
  Send(Kovan_Platform_GetWindowState().wheelMessage, 240);
  EXPECT_FLOAT_EQ(Kovan_Platform_GetWindowState().wheelDelta, 240.0f);
}

struct ActivationCase {
  bool fullScreen;
  bool idleWhenInactive;
  bool mutedByOption;
  // Priority expected while inactive. It drops to idle only when the window is full screen and
  // idleWhenInactive is set; either one alone leaves it normal.
  uint32_t inactivePriority;
  // Coming back lifts the mute unless the player's own option asks for silence, as in the last
  // case of the table.
  bool mutedAfterReturn;
};

class ActivationTest : public PlatformWindowTest, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(ActivationTest, BackgroundMutesAndLowersThePriority) {
  const ActivationCase& c = GetParam();
  // SetUp has already started a windowed layer, so this restarts it in the mode of the case. The
  // two options are set afterwards because the restart resets what they are stored in.
  Start(c.fullScreen, 1);
  Kovan_Platform_GetWindowState().idleWhenInactive = c.idleWhenInactive;
  Kovan_App_GetSettings().mutedByOption = c.mutedByOption;
  EXPECT_EQ(Send(win::WM_ACTIVATEAPP, 0), 0);
  EXPECT_FALSE(Kovan_Platform_GetWindowState().active);
  EXPECT_TRUE(RecordingAudioLink::muted);
  EXPECT_EQ(Kovan_Process_GetPriorityClass(), c.inactivePriority);
  Send(win::WM_ACTIVATEAPP, 1);
  EXPECT_TRUE(Kovan_Platform_GetWindowState().active);
  EXPECT_EQ(RecordingAudioLink::muted, c.mutedAfterReturn);
  // A single reset covers the whole trip to the background and back; a second one would show up in
  // this list.
  EXPECT_EQ(RecordingInputLink::events, std::vector<std::string>{"reset"});
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ActivationTest,
    ::testing::Values(ActivationCase{true, true, false, win::IDLE_PRIORITY_CLASS, false},
                      ActivationCase{true, false, false, win::NORMAL_PRIORITY_CLASS, false},
                      ActivationCase{false, true, false, win::NORMAL_PRIORITY_CLASS, false},
                      ActivationCase{false, true, true, win::NORMAL_PRIORITY_CLASS, true}));

TEST_F(PlatformWindowTest, OnlyTheFirstWindowFollowsActivation) {
  Start(true, 2);
  // The message goes to the second monitor's window, which must neither change the active flag nor
  // mute the sound.
  Kovan_Platform_WindowProc(Kovan_Platform_GetWindowHandle(1), win::WM_ACTIVATEAPP, 0, 0);
  EXPECT_TRUE(Kovan_Platform_GetWindowState().active);
  EXPECT_FALSE(RecordingAudioLink::muted);
}

TEST_F(PlatformWindowTest, TheDeviceHearsOfActivationAndAltReturnTogglesWithOneTarget) {
  RecordingDeviceLink::Install();
  // Being static, the counter can be used by a lambda without a capture. It is set to 0 again so
  // that a repeated run in the same process starts afresh.
  static int toggles = 0;
  toggles = 0;
  Kovan_Platform_GetWindowState().onToggleFullScreen = [] { ++toggles; };
  Send(win::WM_ACTIVATEAPP, 0);
  Send(win::WM_ACTIVATEAPP, 1);
  EXPECT_EQ(RecordingDeviceLink::calls, (std::vector<std::string>{"inactive", "active"}));
  // The third argument marks Alt as held, as Windows does for a system key press.
  const intptr_t altReturn = Kovan_Wnd_KeyMessageLParam(win::VK_RETURN, false, true, false, false);
  Send(win::WM_SYSKEYDOWN, win::VK_RETURN, altReturn);
  RecordingDeviceLink::presentationTargets = 2;  // one device drives two heads: no toggle
  Send(win::WM_SYSKEYDOWN, win::VK_RETURN, altReturn);
  EXPECT_EQ(toggles, 1);
}

TEST_F(PlatformWindowTest, AnAudioLinkWithHalfItsPairIsRefusedAndTheOldOneKept) {
  Kovan_Platform_AudioLink half;
  // unmuteAll stays unset. Had this link been accepted, the mute below would have gone to its
  // empty function and the recorder would have stayed empty.
  half.muteAll = [] {};
  EXPECT_FALSE(Kovan_Platform_SetAudioLink(half));
  Send(win::WM_ACTIVATEAPP, 0);
  EXPECT_EQ(RecordingAudioLink::calls, std::vector<std::string>{"mute"});
}

TEST_F(PlatformWindowTest, WithoutAnAudioLinkActivationStillWorks) {
  // A link with neither function is valid and means no audio, unlike one with only half the pair.
  // The empty call list at the end shows that the recorder was really replaced.
  EXPECT_TRUE(Kovan_Platform_SetAudioLink(Kovan_Platform_AudioLink{}));
  Send(win::WM_ACTIVATEAPP, 0);
  Send(win::WM_ACTIVATEAPP, 1);
  EXPECT_TRUE(Kovan_Platform_GetWindowState().active);
  EXPECT_TRUE(RecordingAudioLink::calls.empty());
}

struct DoubleClickCase {
  uint32_t message;
  bool swapped;
  bool usable;
  // Codes sent as a momentary pulse, marked "*". Swapped buttons make the right button pulse the
  // primary pair 430 and 425, and an unusable mouse pulses nothing although the message still
  // counts as handled.
  std::vector<std::string> pulses;
};

class DoubleClickTest : public PlatformWindowTest, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(DoubleClickTest, PulsesThePrimaryOrSecondaryCodes) {
  RecordingInputLink::buttonsSwapped = GetParam().swapped;
  RecordingInputLink::mouseUsable = GetParam().usable;
  EXPECT_EQ(Send(GetParam().message, 0), 0);
  EXPECT_EQ(RecordingInputLink::events, GetParam().pulses);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, DoubleClickTest,
    ::testing::Values(DoubleClickCase{win::WM_LBUTTONDBLCLK, false, true, {"*430", "*425"}},
                      DoubleClickCase{win::WM_RBUTTONDBLCLK, false, true, {"*431", "*426"}},
                      DoubleClickCase{win::WM_RBUTTONDBLCLK, true, true, {"*430", "*425"}},
                      DoubleClickCase{win::WM_LBUTTONDBLCLK, false, false, {}}));

TEST_F(PlatformWindowTest, PumpReturnsOnQuitEvenWhilePausedInTheBackground) {
  // With this option an inactive window makes the pump wait for messages, so a pump that missed
  // the quit would hang the test here.
  Kovan_Platform_GetWindowState().pauseWhenInactive = true;
  Send(win::WM_ACTIVATEAPP, 0);
  Kovan_Wnd_DestroyWindow(window_);  // WM_DESTROY posts the quit
  EXPECT_EQ(Kovan_Platform_PumpMessages(), 0);
  // The peek leaves messages in place, so finding none shows that the pump took the quit off the
  // queue as well.
  EXPECT_FALSE(Kovan_Wnd_PeekMessage(nullptr, win::PM_NOREMOVE));
}

// The pump waits in the background only until the process is asked to quit (a signal, or
// the window closed), so that the game's frame can end the loop in order.
TEST_F(PlatformWindowTest, PumpReturnsWhilePausedInTheBackgroundOnceAQuitIsAsked) {
  Kovan_Platform_GetWindowState().pauseWhenInactive = true;
  // Links the two ways of quitting: WM_CLOSE reaches the process only through this hook.
  Kovan_Platform_GetWindowState().onClose = Kovan_Process_RequestQuit;
  Send(win::WM_ACTIVATEAPP, 0);
  for (const bool bySignal : {true, false}) {
    SCOPED_TRACE(bySignal ? "a signal" : "the window closed");
    if (bySignal) {
      Kovan_Process_RequestQuit();
    } else {
      // Posted and not sent, so the pump itself has to dispatch the close before it can see the
      // request and stop waiting.
      Kovan_Wnd_PostMessage(window_, win::WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(Kovan_Platform_PumpMessages(), 0);
    EXPECT_TRUE(Kovan_Process_IsQuitRequested());
    EXPECT_FALSE(Kovan_Platform_GetWindowState().active) << "still in the background";
    // Without this the second round would return because of the first round's request and prove
    // nothing about WM_CLOSE.
    Kovan_Process_ClearQuitRequest();
  }
}

TEST_F(PlatformWindowTest, CloseKeepsTheWindowAndScreenSaverIsSwallowed) {
  // Windows' default handling of WM_CLOSE destroys the window, so the procedure has to answer it
  // itself.
  EXPECT_EQ(Send(win::WM_CLOSE, 0), 0);
  EXPECT_TRUE(Kovan_Wnd_IsWindow(window_));
  EXPECT_EQ(Send(win::WM_SYSCOMMAND, win::SC_SCREENSAVE), 0);
  // Minimising lowers the priority even in windowed mode, where merely losing activation leaves it
  // normal.
  Send(win::WM_SYSCOMMAND, win::SC_MINIMIZE);
  EXPECT_EQ(Kovan_Process_GetPriorityClass(), win::IDLE_PRIORITY_CLASS);
  Send(win::WM_SYSCOMMAND, win::SC_RESTORE);
  EXPECT_EQ(Kovan_Process_GetPriorityClass(), win::NORMAL_PRIORITY_CLASS);
}

// The game leaves a minimised window's level undrawn: the layer must know it in either mode.
TEST_F(PlatformWindowTest, MinimiseAndRestoreAreKeptInEitherWindowMode) {
  for (const bool fullScreen : {false, true}) {
    SCOPED_TRACE(fullScreen ? "full screen" : "windowed");
    Start(fullScreen, 1);
    // A reference to the live state, so the later checks see each change without asking for it
    // again.
    const Kovan_Platform_Window& state = Kovan_Platform_GetWindowState();
    EXPECT_FALSE(state.minimised);
    Send(win::WM_SYSCOMMAND, win::SC_MINIMIZE);
    EXPECT_TRUE(state.minimised);
    Send(win::WM_SYSCOMMAND, win::SC_RESTORE);
    EXPECT_FALSE(state.minimised);
  }
}

TEST_F(PlatformWindowTest, WindowedStartCoversTheScreenThenTheDeviceResizesIt) {
  Stop();
  Kovan_Wnd_ConfigureMonitors(1, 1280, 720);
  Kovan_Platform_InitWindow(nullptr, nullptr, "", win::SW_SHOWNORMAL, false);
  const Kovan_Platform_Window& state = Kovan_Platform_GetWindowState();
  EXPECT_EQ(state.clientWidth, 1280);
  EXPECT_EQ(state.clientHeight, 720);
  EXPECT_EQ(Kovan_Platform_GetWindowSettings().x, 0);
  EXPECT_EQ(Kovan_Platform_GetWindowSettings().y, 0);
  ASSERT_TRUE(Kovan_Platform_ResizeClient(640, 480));
  Kovan_Wnd_Rect client;
  ASSERT_TRUE(Kovan_Wnd_GetClientRect(Kovan_Platform_GetWindowHandle(0), &client));
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  EXPECT_EQ(state.clientWidth, 640);
}

TEST_F(PlatformWindowTest, ResizeKeepsTheWindowInsideTheVirtualScreen) {
  Stop();
  Kovan_Wnd_ConfigureMonitors(1, 1280, 720);
  // The position has to be in the settings before the window is created, and Start leaves no gap
  // for that between its Stop and the creation.
  Kovan_Platform_GetWindowSettings() = {1000, 600};
  Kovan_Platform_InitWindow(nullptr, nullptr, "", win::SW_SHOWNORMAL, false);
  // At x 1000 a client 640 wide would reach 1640, and at y 600 one 480 high would reach 1080. The
  // window is moved up and left until its outer edges meet 1280 and 720.
  ASSERT_TRUE(Kovan_Platform_ResizeClient(640, 480));
  Kovan_Wnd_Rect outer;
  ASSERT_TRUE(Kovan_Wnd_GetWindowRect(Kovan_Platform_GetWindowHandle(0), &outer));
  EXPECT_EQ(outer.right, 1280);
  EXPECT_EQ(outer.bottom, 720);
  EXPECT_EQ(Kovan_Platform_GetWindowSettings().x, outer.left);  // WM_MOVE kept it
}

TEST_F(PlatformWindowTest, FullScreenMakesOnePopupPerMonitor) {
  Start(true, 3);
  ASSERT_EQ(Kovan_Platform_GetWindowState().windowCount, 3);
  Kovan_Wnd_WindowInfo first;
  Kovan_Wnd_WindowInfo third;
  ASSERT_TRUE(Kovan_Wnd_GetWindowInfo(Kovan_Platform_GetWindowHandle(0), &first));
  ASSERT_TRUE(Kovan_Wnd_GetWindowInfo(Kovan_Platform_GetWindowHandle(2), &third));
  // Only the first window is shown; the third stays hidden and has the first as its parent.
  EXPECT_TRUE(first.visible);
  EXPECT_FALSE(third.visible);
  EXPECT_EQ(third.parent, Kovan_Platform_GetWindowHandle(0));
  EXPECT_EQ(first.exStyle, win::WS_EX_TOPMOST);
  EXPECT_STREQ(first.title, "Brakenhollow");
  Kovan_Platform_DestroyWindows();
  EXPECT_EQ(Kovan_Platform_GetWindowHandle(0), nullptr);
  EXPECT_EQ(Kovan_Wnd_CountWindows(), 0);
}

TEST_F(PlatformWindowTest, AFailedCreationStopsTheLaterWindows) {
  Stop();
  Kovan_Wnd_ConfigureMonitors(3, 1280, 720);
  // Lets one creation succeed and fails the next. The layer then gives up on the third window too,
  // but still reports itself ready with the one it has.
  Kovan_Wnd_FailCreationAfter(1);
  Kovan_Platform_InitWindow(nullptr, nullptr, "", win::SW_SHOWNORMAL, true);
  EXPECT_NE(Kovan_Platform_GetWindowHandle(0), nullptr);
  EXPECT_EQ(Kovan_Platform_GetWindowHandle(1), nullptr);
  EXPECT_EQ(Kovan_Platform_GetWindowHandle(2), nullptr);
  EXPECT_TRUE(Kovan_Platform_GetWindowState().ready);
}

TEST_F(PlatformWindowTest, ClipboardRoundTripIsBoundedByTheBuffer) {
  ASSERT_TRUE(Kovan_Platform_SetClipboardText("clipboard text"));
  // Room for four characters and the terminator, so the text is cut to "clip". A size of 0 cannot
  // even hold the terminator and is refused.
  char buffer[5];
  ASSERT_TRUE(Kovan_Platform_GetClipboardText(buffer, sizeof(buffer)));
  EXPECT_STREQ(buffer, "clip");
  EXPECT_TRUE(Kovan_Platform_SetClipboardText(""));
  EXPECT_FALSE(Kovan_Platform_GetClipboardText(buffer, 0));
}

}  // namespace
