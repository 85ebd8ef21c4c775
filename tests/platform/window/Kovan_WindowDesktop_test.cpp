// The desktop seam of the window system: the usage-to-key table, recorded desktop events
// turned into window messages, and what a backend is told and asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/Kovan_DesktopChoice.h"
#include "platform/window/Kovan_WindowBackend.h"
#include "platform/window/Kovan_WindowConstants.h"
#include "platform/window/Kovan_WindowDesktopEvents.h"
#include "platform/window/Kovan_WindowKeyboard.h"
#include "platform/window/Kovan_WindowMessages.h"
#include "platform/window/Kovan_WindowSystem.h"
#include "platform/window/Kovan_WindowUsageKeys.h"

namespace {

struct UsageCase {
  const char* name;
  uint32_t usage;
  uint8_t virtualKey;
  uint32_t scanCode;
  bool extended;
};

// Left and right Control share a virtual key and a scan code and differ only in the extended flag,
// as do Enter and keypad Enter. The two Shift keys differ by scan code instead, 0x2A and 0x36,
// with no flag. F11 and F12 do not carry on from the scan code of F10: after 0x44 come 0x57 and
// 0x58.
constexpr UsageCase kUsageCases[] = {
    {"A", 0x04, 'A', 0x1E, false},
    {"Z", 0x1D, 'Z', 0x2C, false},
    {"Q", 0x14, 'Q', 0x10, false},
    {"1", 0x1E, '1', 0x02, false},
    {"9", 0x26, '9', 0x0A, false},
    {"0", 0x27, '0', 0x0B, false},
    {"F1", 0x3A, win::VK_F1, 0x3B, false},
    {"F10", 0x43, win::VK_F1 + 9, 0x44, false},
    {"F11", 0x44, win::VK_F1 + 10, 0x57, false},
    {"F12", 0x45, win::VK_F1 + 11, 0x58, false},
    {"left Control", 0xE0, win::VK_CONTROL, 0x1D, false},
    {"right Control", 0xE4, win::VK_CONTROL, 0x1D, true},
    {"left Shift", 0xE1, win::VK_SHIFT, 0x2A, false},
    {"right Shift", 0xE5, win::VK_SHIFT, 0x36, false},
    {"left Alt", 0xE2, win::VK_MENU, 0x38, false},
    {"right Alt", 0xE6, win::VK_MENU, 0x38, true},
    {"keypad 0", 0x62, win::VK_NUMPAD0, 0x52, false},
    {"keypad 1", 0x59, win::VK_NUMPAD0 + 1, 0x4F, false},
    {"keypad 5", 0x5D, win::VK_NUMPAD0 + 5, 0x4C, false},
    {"keypad 9", 0x61, win::VK_NUMPAD9, 0x49, false},
    {"keypad Enter", 0x58, win::VK_RETURN, 0x1C, true},
    {"keypad divide", 0x54, win::VK_DIVIDE, 0x35, true},
    {"keypad point", 0x63, win::VK_DECIMAL, 0x53, false},
    {"Enter", 0x28, win::VK_RETURN, 0x1C, false},
    {"left arrow", 0x50, win::VK_LEFT, 0x4B, true},
    {"up arrow", 0x52, win::VK_UP, 0x48, true},
    {"right arrow", 0x4F, win::VK_RIGHT, 0x4D, true},
    {"down arrow", 0x51, win::VK_DOWN, 0x50, true},
    {"grave", 0x35, win::VK_OEM_3, 0x29, false},
};

TEST(WindowUsageKeys, MapsEachKeyToItsVirtualKeyScanCodeAndExtendedFlag) {
  for (const UsageCase& row : kUsageCases) {
    SCOPED_TRACE(row.name);
    Kovan_Wnd_UsageKey key;
    ASSERT_TRUE(Kovan_Wnd_KeyOfUsage(row.usage, &key));
    EXPECT_EQ(key.virtualKey, row.virtualKey);
    EXPECT_EQ(key.scanCode, row.scanCode);
    EXPECT_EQ(key.extended, row.extended);
  }
}

TEST(WindowUsageKeys, UnknownUsagesAreRefused) {
  Kovan_Wnd_UsageKey key;
  // A marker value: a refused usage must leave the caller's key untouched, so it has to be still
  // there after the loop.
  key.virtualKey = 0x77;
  for (uint32_t usage : {0u, 3u, 0x66u, 0xE8u, 0xFFFFu}) EXPECT_FALSE(Kovan_Wnd_KeyOfUsage(usage, &key)) << usage;
  EXPECT_EQ(key.virtualKey, 0x77);
}

struct Received {
  uint32_t message;
  uintptr_t wparam;
  intptr_t lparam;
};
// Global because a window procedure is a plain function with no place for a test's own data.
std::vector<Received> g_received;

intptr_t RecordingProc(Kovan_Wnd_Handle window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  // Recorded before the default handling runs, so a message comes ahead of those its handling
  // sends in turn. Tests that look at the front of the list depend on this order.
  g_received.push_back({message, wparam, lparam});
  // The default handling is part of what is tested: it destroys the window on a close request and
  // minimises it on the system command.
  return Kovan_Wnd_DefWindowProc(window, message, wparam, lparam);
}

struct BackendRecord {
  std::vector<Kovan_Wnd_BackendView> changes;
  std::vector<std::string> titles;
  int destroyed = 0;
  int pumps = 0;
};
BackendRecord g_backend;

void RecordChange(Kovan_Wnd_Handle, const Kovan_Wnd_BackendView& view) {
  g_backend.changes.push_back(view);
  // The title is kept as a string of its own, so the checks compare text and not pointers.
  g_backend.titles.emplace_back(view.title);
}
void RecordDestroy(Kovan_Wnd_Handle) { ++g_backend.destroyed; }
void RecordPump() { ++g_backend.pumps; }

class WindowDesktopTest : public ::testing::Test {
 protected:
  // The backend is set before the window is created, so the first showing of the window is
  // recorded as a change; TheBackendSeesShownWindowsAndTheirChanges counts on finding exactly that
  // one.
  void SetUp() override {
    Kovan_Wnd_Reset();
    // One monitor of 800 x 600: the full-screen checks compare window sizes with this.
    Kovan_Wnd_ConfigureMonitors(1, 800, 600);
    g_received.clear();
    g_backend = BackendRecord{};
    Kovan_Wnd_Backend backend;
    backend.windowChanged = RecordChange;
    backend.windowDestroyed = RecordDestroy;
    backend.pumpEvents = RecordPump;
    Kovan_Wnd_SetBackend(&backend);
    ASSERT_TRUE(Kovan_Wnd_RegisterClass({"Recording", 0, RecordingProc}));
    Kovan_Wnd_CreateDesc desc;
    desc.className = "Recording";
    desc.title = "Game";
    desc.style = win::WS_POPUP | win::WS_VISIBLE;
    desc.x = 0;
    desc.y = 0;
    desc.width = 640;
    desc.height = 360;
    // The wheel test and the key test count messages without clearing the list first, so creating
    // this window must not bring any message to RecordingProc.
    window_ = Kovan_Wnd_CreateWindow(desc);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // Removed before the reset, so nothing the reset does to the windows reaches the recording
    // functions.
    Kovan_Wnd_SetBackend(nullptr);
    Kovan_Wnd_Reset();
  }

  // Posts the event and delivers everything it queued.
  void Deliver(const Kovan_DesktopEvent& event) {
    // A failed ASSERT leaves only this helper, not the test that called it, and then nothing is
    // dispatched.
    ASSERT_TRUE(Kovan_Wnd_PostDesktopEvent(window_, event));
    DeliverQueue();
  }
  static void DeliverQueue() {
    Kovan_Wnd_Message message;
    // Runs until the queue is empty, so messages posted while another is being handled are
    // delivered too.
    while (Kovan_Wnd_PeekMessage(&message, win::PM_REMOVE)) {
      // The quit message belongs to no window, so it ends the loop instead of being dispatched.
      if (message.message == win::WM_QUIT) break;
      Kovan_Wnd_DispatchMessage(&message);
    }
  }
  static Kovan_DesktopEvent Event(Kovan_DesktopEventKind kind) {
    Kovan_DesktopEvent event;
    event.kind = kind;
    return event;
  }
  static Kovan_DesktopEvent Key(Kovan_DesktopEventKind kind, uint32_t usage) {
    Kovan_DesktopEvent event = Event(kind);
    event.usage = usage;
    return event;
  }
  static Kovan_DesktopEvent Text(const char* utf8) {
    Kovan_DesktopEvent event = Event(Kovan_DesktopEventKind::Text);
    // snprintf cuts the text to the size of the event's buffer and always closes it with a zero.
    std::snprintf(event.text, sizeof(event.text), "%s", utf8);
    return event;
  }

  Kovan_Wnd_Handle window_ = nullptr;
};

TEST_F(WindowDesktopTest, TheBackendSeesShownWindowsAndTheirChanges) {
  ASSERT_EQ(g_backend.changes.size(), 1u);
  EXPECT_TRUE(g_backend.changes[0].visible);
  EXPECT_FALSE(g_backend.changes[0].fullScreen);  // 640 x 360 on an 800 x 600 monitor
  EXPECT_EQ(g_backend.changes[0].client.right, 640);
  Kovan_Wnd_SetWindowText(window_, "Renamed");
  // The window now covers the 800 x 600 monitor exactly, which makes even a plain popup
  // full-screen.
  Kovan_Wnd_MoveWindow(window_, 0, 0, 800, 600, true);
  ASSERT_EQ(g_backend.titles.back(), "Renamed");
  EXPECT_TRUE(g_backend.changes.back().fullScreen);
  // Hiding is told to the backend as a change with visible off; the destroy call comes only when
  // the window itself goes.
  Kovan_Wnd_ShowWindow(window_, win::SW_HIDE);
  EXPECT_FALSE(g_backend.changes.back().visible);
  Kovan_Wnd_DestroyWindow(window_);
  EXPECT_EQ(g_backend.destroyed, 1);
}

// The program's full-screen window is a small topmost popup: the backend must still
// show it over the whole monitor. Its children (one per further monitor) are not.
TEST_F(WindowDesktopTest, ATopmostTopLevelPopupIsFullScreenAtAnySize) {
  struct Case {
    const char* name;
    uint32_t exStyle;
    bool child;
    bool fullScreen;
  };
  const Case cases[] = {
      {"topmost", win::WS_EX_TOPMOST, false, true},
      {"topmost child", win::WS_EX_TOPMOST, true, false},
      {"plain", 0, false, false},
  };
  for (const Case& each : cases) {
    Kovan_Wnd_CreateDesc desc;
    desc.className = "Recording";
    desc.style = win::WS_POPUP | win::WS_VISIBLE;
    desc.exStyle = each.exStyle;
    // At 10 x 10 the size cannot be what makes the window full-screen, so only the topmost style
    // and the missing parent decide.
    desc.width = 10;
    desc.height = 10;
    desc.parent = each.child ? window_ : nullptr;
    const Kovan_Wnd_Handle window = Kovan_Wnd_CreateWindow(desc);
    ASSERT_NE(window, nullptr) << each.name;
    Kovan_Wnd_BackendView view;
    // The view is asked for directly, so the result does not depend on which changes the backend
    // has been told about.
    ASSERT_TRUE(Kovan_Wnd_GetBackendView(window, &view)) << each.name;
    EXPECT_EQ(view.fullScreen, each.fullScreen) << each.name;
    Kovan_Wnd_DestroyWindow(window);
  }
}

TEST_F(WindowDesktopTest, LookingAtTheQueuePumpsTheBackendFirst) {
  const int before = g_backend.pumps;
  // Even a look that removes nothing, with no message to fill, pumps the backend. Without that,
  // desktop events would wait until something else pumped them.
  Kovan_Wnd_PeekMessage(nullptr, win::PM_NOREMOVE);
  EXPECT_EQ(g_backend.pumps, before + 1);
}

TEST_F(WindowDesktopTest, FocusMinimiseAndCloseBecomeTheirMessages) {
  struct Row {
    Kovan_DesktopEventKind kind;
    uint32_t message;
    uintptr_t wparam;
  };
  // The order matters: the restore follows the minimise, and the close request has to stay last
  // because it destroys the window the other rows need.
  const Row rows[] = {
      {Kovan_DesktopEventKind::FocusLost, win::WM_ACTIVATEAPP, 0},
      {Kovan_DesktopEventKind::FocusGained, win::WM_ACTIVATEAPP, 1},
      {Kovan_DesktopEventKind::Minimised, win::WM_SYSCOMMAND, win::SC_MINIMIZE},
      {Kovan_DesktopEventKind::Restored, win::WM_SYSCOMMAND, win::SC_RESTORE},
      {Kovan_DesktopEventKind::CloseRequested, win::WM_CLOSE, 0},
  };
  for (const Row& row : rows) {
    g_received.clear();
    Deliver(Event(row.kind));
    ASSERT_FALSE(g_received.empty());
    // Only the first message is compared, since default handling may send more after it, such as
    // the size message that follows minimising.
    EXPECT_EQ(g_received.front().message, row.message);
    EXPECT_EQ(g_received.front().wparam, row.wparam);
  }
  // The default handling of the close request destroyed the window, as on the desktop.
  EXPECT_FALSE(Kovan_Wnd_IsWindow(window_));
}

TEST_F(WindowDesktopTest, MinimisingFromTheDesktopSendsTheMinimisedSize) {
  Deliver(Event(Kovan_DesktopEventKind::Minimised));
  Kovan_Wnd_WindowInfo info;
  ASSERT_TRUE(Kovan_Wnd_GetWindowInfo(window_, &info));
  EXPECT_TRUE(info.minimised);
  bool sawMinimisedSize = false;
  // Searches the whole list, because the size message is sent while the system command is being
  // handled and so is not the first one.
  for (const Received& each : g_received) sawMinimisedSize |= each.message == win::WM_SIZE && each.wparam == win::SIZE_MINIMIZED;
  EXPECT_TRUE(sawMinimisedSize);
}

TEST_F(WindowDesktopTest, ADesktopResizeReachesTheWindowButIsNotSentBack) {
  const size_t changesBefore = g_backend.changes.size();
  Kovan_DesktopEvent resized = Event(Kovan_DesktopEventKind::Resized);
  resized.width = 1024;
  resized.height = 576;
  Deliver(resized);
  ASSERT_FALSE(g_received.empty());
  EXPECT_EQ(g_received.back().message, win::WM_SIZE);
  // The height is in the high word and the width in the low word: 576 is 0x240 and 1024 is 0x400,
  // which gives 0x02400400.
  EXPECT_EQ(g_received.back().lparam, static_cast<intptr_t>((576u << 16) | 1024u));
  Kovan_Wnd_Rect client;
  ASSERT_TRUE(Kovan_Wnd_GetClientRect(window_, &client));
  EXPECT_EQ(client.right, 1024);
  // The desktop already knows the new size. Telling the backend about it again could start a loop
  // of resizes between the two.
  EXPECT_EQ(g_backend.changes.size(), changesBefore);

  g_received.clear();
  Deliver(resized);  // the same size again changes nothing
  EXPECT_TRUE(g_received.empty());
}

TEST_F(WindowDesktopTest, KeysCarryTheirScanCodeExtendedFlagAndAltContext) {
  Deliver(Key(Kovan_DesktopEventKind::KeyDown, 0xE4));  // right Control
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_EQ(g_received[0].message, win::WM_KEYDOWN);
  EXPECT_EQ(g_received[0].wparam, win::VK_CONTROL);
  EXPECT_EQ((g_received[0].lparam >> win::kKeyScanCodeShift) & 0xFF, 0x1D);
  EXPECT_NE(g_received[0].lparam & win::kKeyExtendedBit, 0);
  // The high bit means that the key is down. The right-hand key sets the state of the common
  // Control key, as the message does.
  EXPECT_NE(Kovan_Wnd_GetKeyState(win::VK_CONTROL) & 0x8000, 0);

  g_received.clear();
  Deliver(Key(Kovan_DesktopEventKind::KeyDown, 0xE5));  // right Shift
  EXPECT_EQ((g_received[0].lparam >> win::kKeyScanCodeShift) & 0xFF, 0x36);

  g_received.clear();
  // Alt is not released until the test ends, so the Enter presses and the release below all arrive
  // as system key messages with the Alt context.
  Deliver(Key(Kovan_DesktopEventKind::KeyDown, 0xE2));  // Alt, then Enter under it
  Deliver(Key(Kovan_DesktopEventKind::KeyDown, 0x28));
  EXPECT_EQ(g_received.back().message, win::WM_SYSKEYDOWN);
  EXPECT_NE(g_received.back().lparam & win::kKeyAltContextBit, 0);

  g_received.clear();
  // The same key again without a release in between counts as a repeat, which the previous-state
  // bit tells the window.
  Deliver(Key(Kovan_DesktopEventKind::KeyDown, 0x28));  // held: a repeat
  EXPECT_NE(g_received.back().lparam & win::kKeyPreviousStateBit, 0);
  Deliver(Key(Kovan_DesktopEventKind::KeyUp, 0x28));
  EXPECT_EQ(g_received.back().message, win::WM_SYSKEYUP);
  EXPECT_NE(g_received.back().lparam & win::kKeyTransitionBit, 0);

  // A usage missing from the key table is refused when it is posted, so it never becomes a
  // message.
  EXPECT_FALSE(Kovan_Wnd_PostDesktopEvent(window_, Key(Kovan_DesktopEventKind::KeyDown, 0x03)));
}

TEST_F(WindowDesktopTest, TypedTextGivesCharactersOnlyOutsideAscii) {
  struct Row {
    const char* utf8;
    std::vector<uintptr_t> characters;
  };
  // C3 A9 decodes to 0xE9 and E3 80 82 to 0x3002, while the ASCII letters around them give
  // nothing. The four-byte case is 0x1F600, beyond 16 bits, so it comes as two surrogates: 0xF600
  // remains after taking off 0x10000, which splits into 0xD800 + 0x3D and 0xDC00 + 0x200. A letter
  // from a to f straight after a hex escape would be read as part of it, so the trailing letters
  // here are z and x.
  const Row rows[] = {
      {"a", {}},
      {"\xC3\xA9", {0xE9}},
      {"a\xE3\x80\x82z", {0x3002}},
      {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
      {"\xC3", {}},              // cut sequence: nothing
      {"\xE9\x41\x82x", {}},     // broken continuation: the rest is dropped
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.utf8);
    g_received.clear();
    // Posting must succeed even for text that gives no characters, because Deliver treats a
    // refused event as a failure.
    Deliver(Text(row.utf8));
    std::vector<uintptr_t> characters;
    for (const Received& each : g_received) {
      if (each.message == win::WM_CHAR) characters.push_back(each.wparam);
    }
    EXPECT_EQ(characters, row.characters);
  }
}

TEST_F(WindowDesktopTest, TheWheelGivesNotchesOf120) {
  Kovan_DesktopEvent wheel = Event(Kovan_DesktopEventKind::MouseWheel);
  wheel.y = -2;
  Deliver(wheel);
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_EQ(g_received[0].message, win::WM_MOUSEWHEEL);
  // Two notches down are -2 * 120 = -240, kept in the high word as 0xFF10; the cast to 16 bits
  // brings the sign back.
  EXPECT_EQ(static_cast<int16_t>(g_received[0].wparam >> 16), -240);
}

TEST(DesktopChoice, OpensTheDesktopOnlyWithADisplayAndNotWhenForcedHeadless) {
  struct Row {
    const char* display;
    const char* wayland;
    const char* headless;
    bool wanted;
  };
  // Either display variable is enough, and an empty one counts as missing. Headless is forced by
  // "1" but not by "0" or an empty value, so merely setting the variable does not turn the desktop
  // off.
  const Row rows[] = {
      {nullptr, nullptr, nullptr, false}, {":0", nullptr, nullptr, true}, {"", nullptr, nullptr, false},
      {nullptr, "wayland-0", nullptr, true}, {":0", nullptr, "1", false}, {":0", nullptr, "0", true},
      {":0", nullptr, "", true},
  };
  for (const Row& row : rows) {
    // A null pointer must not be written to the stream as text, so missing values are shown as a
    // dash.
    EXPECT_EQ(Kovan_Desktop_IsWanted(row.display, row.wayland, row.headless), row.wanted)
        << (row.display ? row.display : "-") << " " << (row.wayland ? row.wayland : "-") << " "
        << (row.headless ? row.headless : "-");
  }
}

}  // namespace
