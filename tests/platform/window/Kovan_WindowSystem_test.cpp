/*
 * Checks the in-process window layer through its Win32-shaped calls: what reaches a window
 * procedure, in what order, and what the calls return. Posted messages wait in a queue until
 * GetMessage takes them and DispatchMessage runs the procedure, while sending, moving and
 * destroying call it at once; both procedures here note the message number in one shared vector.
 * This state is process-wide, so the fixture resets it before and after each of its tests. The
 * character conversion needs no window and is checked on a key state array the test fills itself.
 */
#include "platform/window/Kovan_WindowSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/Kovan_WindowClipboard.h"
#include "platform/window/Kovan_WindowConstants.h"
#include "platform/window/Kovan_WindowCursor.h"
#include "platform/window/Kovan_WindowKeyboard.h"
#include "platform/window/Kovan_WindowMessages.h"

namespace {

// Message numbers in the order the procedures were called, without telling which window got them.
// Creating a window adds nothing here, so tests can compare the vector without clearing it after
// Create.
std::vector<uint32_t> g_received;

// The result 7 lets a test tell that a dispatch ran this procedure: a message whose window is gone
// gives 0 instead.
intptr_t RecordingProc(Kovan_Wnd_Handle, uint32_t message, uintptr_t, intptr_t) {
  g_received.push_back(message);
  return 7;
}

intptr_t DefaultingProc(Kovan_Wnd_Handle window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  g_received.push_back(message);
  return Kovan_Wnd_DefWindowProc(window, message, wparam, lparam);
}

class WindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset has to come first: a class name that is already registered is refused, so classes
    // left from an earlier test would fail the asserts below.
    Kovan_Wnd_Reset();
    Kovan_Wnd_ConfigureMonitors(1, 800, 600);
    g_received.clear();
    ASSERT_TRUE(Kovan_Wnd_RegisterClass({"Recording", 0, RecordingProc}));
    ASSERT_TRUE(Kovan_Wnd_RegisterClass({"Defaulting", 0, DefaultingProc}));
  }
  void TearDown() override { Kovan_Wnd_Reset(); }

  static Kovan_Wnd_Handle Create(const char* className, uint32_t style = win::WS_OVERLAPPEDWINDOW) {
    Kovan_Wnd_CreateDesc desc;
    desc.className = className;
    desc.title = "t";
    desc.style = style;
    desc.x = 10;
    desc.y = 20;
    desc.width = 300;
    desc.height = 200;
    return Kovan_Wnd_CreateWindow(desc);
  }
};

TEST_F(WindowSystemTest, QueueDeliversPostedMessagesBeforeQuitInOrder) {
  const Kovan_Wnd_Handle window = Create("Recording");
  // Asked for first, yet the quit is handed out after both posted messages.
  Kovan_Wnd_PostQuitMessage(3);
  ASSERT_TRUE(Kovan_Wnd_PostMessage(window, win::WM_USER, 1, 0));
  ASSERT_TRUE(Kovan_Wnd_PostMessage(window, win::WM_USER + 1, 2, 0));

  Kovan_Wnd_Message message;
  ASSERT_TRUE(Kovan_Wnd_PeekMessage(&message, win::PM_NOREMOVE));
  EXPECT_EQ(message.message, win::WM_USER);
  EXPECT_EQ(Kovan_Wnd_CountQueuedMessages(), 2u);  // peeking left it there

  EXPECT_EQ(Kovan_Wnd_GetMessage(&message), 1);
  EXPECT_EQ(Kovan_Wnd_DispatchMessage(&message), 7);
  EXPECT_EQ(Kovan_Wnd_GetMessage(&message), 1);
  EXPECT_EQ(message.message, win::WM_USER + 1u);
  // GetMessage reports the quit as 0, where ordinary messages gave 1, and the exit code 3 arrives
  // in wparam.
  EXPECT_EQ(Kovan_Wnd_GetMessage(&message), 0);
  EXPECT_EQ(message.message, win::WM_QUIT);
  EXPECT_EQ(message.wparam, 3u);
  EXPECT_FALSE(Kovan_Wnd_PeekMessage(nullptr, win::PM_NOREMOVE));  // the quit was taken
  EXPECT_EQ(Kovan_Wnd_GetMessage(nullptr), -1);
}

TEST_F(WindowSystemTest, DestroyedWindowsAreRefusedEverywhere) {
  const Kovan_Wnd_Handle window = Create("Recording");
  ASSERT_TRUE(Kovan_Wnd_PostMessage(window, win::WM_USER, 0, 0));
  ASSERT_TRUE(Kovan_Wnd_DestroyWindow(window));
  // WM_USER is missing because posting only queues it, while destroying the window calls the
  // procedure directly.
  EXPECT_EQ(g_received, std::vector<uint32_t>{win::WM_DESTROY});

  Kovan_Wnd_Rect rect;
  EXPECT_FALSE(Kovan_Wnd_IsWindow(window));
  EXPECT_FALSE(Kovan_Wnd_DestroyWindow(window));
  EXPECT_FALSE(Kovan_Wnd_GetWindowRect(window, &rect));
  EXPECT_FALSE(Kovan_Wnd_PostMessage(window, win::WM_USER, 0, 0));
  Kovan_Wnd_Message stale;
  // Destroying a window doesn't purge its queued messages. The stale one is still handed out, and
  // dispatching it gives 0, not 7, as the procedure isn't run.
  ASSERT_EQ(Kovan_Wnd_GetMessage(&stale), 1);
  EXPECT_EQ(Kovan_Wnd_DispatchMessage(&stale), 0);  // queued before the window went
  EXPECT_EQ(Kovan_Wnd_CountWindows(), 0);
}

TEST_F(WindowSystemTest, DefaultHandlingClosesAndMaximises) {
  const Kovan_Wnd_Handle window = Create("Defaulting");
  Kovan_Wnd_SendMessage(window, win::WM_SYSCOMMAND, win::SC_MAXIMIZE, 0);
  Kovan_Wnd_WindowInfo info;
  ASSERT_TRUE(Kovan_Wnd_GetWindowInfo(window, &info));
  EXPECT_TRUE(info.maximised);
  // The default handling of WM_CLOSE destroys the window within the call, so the handle is dead
  // without a message loop having run.
  Kovan_Wnd_SendMessage(window, win::WM_CLOSE, 0, 0);
  EXPECT_FALSE(Kovan_Wnd_IsWindow(window));
}

TEST_F(WindowSystemTest, GeometryFollowsTheFrameOfTheStyle) {
  // Starts as the wanted client area and is grown by the frame. Width and height are taken as
  // differences of the edges, since the frame can push left and top below 0.
  Kovan_Wnd_Rect outer{0, 0, 640, 480};
  Kovan_Wnd_AdjustWindowRect(&outer, win::WS_OVERLAPPEDWINDOW, false);
  const Kovan_Wnd_Handle framed = Create("Recording");
  ASSERT_TRUE(Kovan_Wnd_MoveWindow(framed, 5, 6, outer.right - outer.left, outer.bottom - outer.top, true));
  Kovan_Wnd_Rect client;
  ASSERT_TRUE(Kovan_Wnd_GetClientRect(framed, &client));
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  EXPECT_EQ((std::vector<uint32_t>{win::WM_MOVE, win::WM_SIZE}), g_received);

  // A popup has no frame: its client width is the whole 300 that Create asks for, and client point
  // 0, 0 lies at the window's own corner, 10, 20.
  const Kovan_Wnd_Handle popup = Create("Recording", win::WS_POPUP);
  ASSERT_TRUE(Kovan_Wnd_GetClientRect(popup, &client));
  EXPECT_EQ(client.right, 300);
  int32_t x = 0;
  int32_t y = 0;
  ASSERT_TRUE(Kovan_Wnd_ClientToScreen(popup, &x, &y));
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
}

TEST_F(WindowSystemTest, MonitorsAndCreationFailures) {
  Kovan_Wnd_ConfigureMonitors(3, 1024, 768);
  EXPECT_EQ(Kovan_Wnd_GetSystemMetrics(win::SM_CMONITORS), 3);
  EXPECT_EQ(Kovan_Wnd_GetSystemMetrics(win::SM_CXSCREEN), 1024);
  EXPECT_EQ(Kovan_Wnd_GetSystemMetrics(win::SM_CXVIRTUALSCREEN), 3072);
  // Values out of range are clamped rather than refused: 99 monitors become 8 and a height of 0
  // becomes 1.
  Kovan_Wnd_ConfigureMonitors(99, 0, 0);
  EXPECT_EQ(Kovan_Wnd_GetSystemMetrics(win::SM_CMONITORS), 8);
  EXPECT_EQ(Kovan_Wnd_GetSystemMetrics(win::SM_CYSCREEN), 1);

  Kovan_Wnd_FailCreationAfter(1);
  EXPECT_NE(Create("Recording"), nullptr);
  EXPECT_EQ(Create("Recording"), nullptr);
  EXPECT_EQ(Create("Unknown class"), nullptr);
  EXPECT_FALSE(Kovan_Wnd_RegisterClass({"Recording", 0, RecordingProc}));
  EXPECT_EQ(Kovan_Wnd_RegisterWindowMessage("MSWHEEL_ROLLMSG"),
            Kovan_Wnd_RegisterWindowMessage("MSWHEEL_ROLLMSG"));
  EXPECT_GE(Kovan_Wnd_RegisterWindowMessage("other"), win::kFirstRegisteredMessage);
}

struct CharacterCase {
  uint8_t key;
  std::vector<uint8_t> held;  // keys down (or toggled, for the lock keys)
  int expected;               // 0: no character
};

class ToAsciiTest : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(ToAsciiTest, UnitedStatesLayout) {
  const CharacterCase& c = GetParam();
  uint8_t state[kKovanKeyStateSize] = {};
  for (uint8_t key : c.held) {
    // The two lock keys count through their toggled bit, the other keys through the down bit, so
    // each needs its own value in the array.
    const bool lock = key == win::VK_CAPITAL || key == win::VK_NUMLOCK;
    state[key] = lock ? win::kKeyToggledBit : win::kKeyDownBit;
  }
  uint16_t character = 0;
  const int produced = Kovan_Wnd_ToAscii(c.key, Kovan_Wnd_ScanCodeOf(c.key), state, &character, 0);
  EXPECT_EQ(produced, c.expected != 0 ? 1 : 0);
  if (c.expected != 0) {
    EXPECT_EQ(character, c.expected);
  }
}

// Shift and Caps Lock cancel each other, so 'A' with both gives 'a'. Control turns a letter into
// its place in the alphabet, 3 for 'C'. Key 0x65 needs Num Lock for its '5', while VK_MULTIPLY
// gives '*' without it.
INSTANTIATE_TEST_SUITE_P(
    Keys, ToAsciiTest,
    ::testing::Values(CharacterCase{'A', {}, 'a'}, CharacterCase{'A', {win::VK_SHIFT}, 'A'},
                      CharacterCase{'A', {win::VK_CAPITAL}, 'A'},
                      CharacterCase{'A', {win::VK_CAPITAL, win::VK_SHIFT}, 'a'},
                      CharacterCase{'C', {win::VK_CONTROL}, 3}, CharacterCase{'1', {win::VK_SHIFT}, '!'},
                      CharacterCase{win::VK_OEM_2, {win::VK_SHIFT}, '?'},
                      CharacterCase{win::VK_OEM_7, {}, '\''}, CharacterCase{0x65, {}, 0},
                      CharacterCase{0x65, {win::VK_NUMLOCK}, '5'}, CharacterCase{win::VK_MULTIPLY, {}, '*'},
                      CharacterCase{win::VK_RETURN, {}, '\r'}, CharacterCase{win::VK_F1, {}, 0},
                      CharacterCase{win::VK_SHIFT, {}, 0}));

TEST_F(WindowSystemTest, InjectedKeysCarryTheDesktopLParamAndTranslate) {
  const Kovan_Wnd_Handle window = Create("Recording");
  ASSERT_TRUE(Kovan_Wnd_InjectKey(window, win::VK_SHIFT, true, false));
  ASSERT_TRUE(Kovan_Wnd_InjectKey(window, 'Q', true, false));
  Kovan_Wnd_Message message;
  Kovan_Wnd_GetMessage(&message);  // Shift
  Kovan_Wnd_GetMessage(&message);
  EXPECT_EQ(message.message, win::WM_KEYDOWN);
  // Bits 16 to 23 hold the scan code, 0x10 for Q; the previous-state bit is clear because the key
  // was up before.
  EXPECT_EQ((static_cast<uintptr_t>(message.lparam) >> 16) & 0xFF, 0x10u);
  EXPECT_EQ(message.lparam & win::kKeyPreviousStateBit, 0);
  ASSERT_TRUE(Kovan_Wnd_TranslateMessage(&message));
  // Injected while WM_CHAR is still unread, so that the order of the two is put to the test. The
  // Shift that is still down makes the character a capital.
  ASSERT_TRUE(Kovan_Wnd_InjectKey(window, 'Q', false, false));
  Kovan_Wnd_GetMessage(&message);
  EXPECT_EQ(message.message, win::WM_CHAR);  // in front of the key release
  EXPECT_EQ(message.wparam, static_cast<uintptr_t>('Q'));
  Kovan_Wnd_GetMessage(&message);
  EXPECT_EQ(message.message, win::WM_KEYUP);
  EXPECT_NE(message.lparam & win::kKeyTransitionBit, 0);

  ASSERT_TRUE(Kovan_Wnd_InjectKey(window, win::VK_MENU, true, false));
  ASSERT_TRUE(Kovan_Wnd_InjectKey(window, win::VK_RETURN, true, false));
  Kovan_Wnd_GetMessage(&message);
  Kovan_Wnd_GetMessage(&message);
  EXPECT_EQ(message.message, win::WM_SYSKEYDOWN);
  EXPECT_NE(message.lparam & win::kKeyAltContextBit, 0);
  EXPECT_NE(Kovan_Wnd_GetKeyState(win::VK_RETURN) & 0x8000, 0);
}

TEST_F(WindowSystemTest, ClipboardBelongsToOneOpenerAtATime) {
  const Kovan_Wnd_Handle first = Create("Recording");
  const Kovan_Wnd_Handle second = Create("Recording");
  EXPECT_FALSE(Kovan_Wnd_SetClipboardText("x", 1));  // not open
  ASSERT_TRUE(Kovan_Wnd_OpenClipboard(first));
  EXPECT_FALSE(Kovan_Wnd_OpenClipboard(second));
  // The length decides, not the terminator: 5 of the 11 characters are kept.
  ASSERT_TRUE(Kovan_Wnd_SetClipboardText("hello world", 5));
  EXPECT_STREQ(Kovan_Wnd_GetClipboardText(), "hello");
  Kovan_Wnd_CloseClipboard();
  EXPECT_EQ(Kovan_Wnd_GetClipboardText(), nullptr);  // only while open
  EXPECT_TRUE(Kovan_Wnd_IsClipboardFormatAvailable(win::CF_TEXT));
  EXPECT_FALSE(Kovan_Wnd_IsClipboardFormatAvailable(2));
}

TEST_F(WindowSystemTest, CursorShowsWhileTheCounterIsNotNegative) {
  EXPECT_TRUE(Kovan_Wnd_IsCursorVisible());
  // The call returns the new counter: 0 at the start, -1 after hiding, 0 after showing.
  EXPECT_EQ(Kovan_Wnd_ShowCursor(false), -1);
  EXPECT_FALSE(Kovan_Wnd_IsCursorVisible());
  EXPECT_EQ(Kovan_Wnd_ShowCursor(true), 0);
  EXPECT_TRUE(Kovan_Wnd_IsCursorVisible());
}

}  // namespace
