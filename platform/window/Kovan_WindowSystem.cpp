/*
 * Keeps the windows, classes, registered message names and monitor sizes in one process-wide
 * object, and carries out the window calls on it. Each call looks its handle up afresh, changes
 * the stored state, then tells the backend and, for geometry changes, the window's procedure.
 * Procedures run synchronously inside these calls and may destroy the very window being worked on,
 * so state is written before notifying and the window is not touched afterwards without a new
 * lookup. Changes that come from the desktop enter through the two ApplyDesktop functions.
 */
#include "platform/window/Kovan_WindowSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/Kovan_WindowBackend.h"
#include "platform/window/Kovan_WindowClipboard.h"
#include "platform/window/Kovan_WindowConstants.h"
#include "platform/window/Kovan_WindowCursor.h"
#include "platform/window/Kovan_WindowKeyboard.h"
#include "platform/window/Kovan_WindowMessages.h"

namespace {

// Frame metrics of an overlapped window: border on every side plus a caption on top.
constexpr int32_t kFrameBorder = 8;
constexpr int32_t kCaptionHeight = 23;
constexpr int kMaxMonitors = 8;
constexpr int kDefaultScreenWidth = 1920;
constexpr int kDefaultScreenHeight = 1080;

struct WindowClass {
  std::string name;
  uint32_t style = 0;
  Kovan_Wnd_Proc procedure = nullptr;
};

struct Window {
  uintptr_t id = 0;
  Kovan_Wnd_Proc procedure = nullptr;
  std::string title;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  Kovan_Wnd_Handle parent = nullptr;
  // The only rectangle stored, in screen coordinates. The client rectangle is derived from it and
  // the style, so the two cannot drift apart.
  Kovan_Wnd_Rect outer;
  bool visible = false;
  bool minimised = false;
  bool maximised = false;
  // True between BeginPaint and EndPaint; EndPaint counts a paint only when it finds this set.
  bool painting = false;
  int paintCount = 0;
};

struct WindowSystem {
  // Set by any explicit configuration, so that the lazy load from the environment does not
  // overwrite it.
  bool monitorsConfigured = false;
  int monitorCount = 1;
  int screenWidth = kDefaultScreenWidth;
  int screenHeight = kDefaultScreenHeight;
  std::vector<WindowClass> classes;
  std::vector<std::string> registeredMessages;
  // Held by pointer so that a Window stays at its address when the vector grows, for instance when
  // a procedure creates another window while a caller still holds a Window pointer.
  std::vector<std::unique_ptr<Window>> windows;
  // Starts at 1 so that a null handle, which reads as id 0, matches no window. Kovan_Wnd_Reset
  // leaves it alone, which keeps handles from before a reset invalid.
  uintptr_t nextId = 1;
  // Negative means no limit, 0 means creation fails, and a positive value is the number of
  // creations that still succeed.
  int creationsBeforeFailure = -1;
};

WindowSystem& System() {
  static WindowSystem system;
  return system;
}

// The handle is the id in pointer form and must not be dereferenced.
Kovan_Wnd_Handle HandleOf(const Window& window) { return reinterpret_cast<Kovan_Wnd_Handle>(window.id); }

Window* Find(Kovan_Wnd_Handle handle) {
  const uintptr_t id = reinterpret_cast<uintptr_t>(handle);
  for (auto& window : System().windows) {
    if (window->id == id) return window.get();
  }
  return nullptr;
}

// The result points into the class vector, so registering another class or resetting can
// invalidate it. Use it at once, as window creation does by copying the procedure.
const WindowClass* FindClass(const char* name) {
  if (name == nullptr) return nullptr;
  for (const auto& windowClass : System().classes) {
    if (windowClass.name == name) return &windowClass;
  }
  return nullptr;
}

// WS_POPUP rules out a frame whatever else is set; otherwise any single bit of WS_OVERLAPPEDWINDOW
// is enough for one.
bool HasFrame(uint32_t style) {
  return (style & win::WS_POPUP) == 0 && (style & win::WS_OVERLAPPEDWINDOW) != 0;
}

// For a framed window with outer (100, 100, 900, 700), the client is (108, 131, 892, 692), or 784
// x 561.
Kovan_Wnd_Rect ClientOf(const Window& window) {
  Kovan_Wnd_Rect client = window.outer;
  if (HasFrame(window.style)) {
    client.left += kFrameBorder;
    client.top += kFrameBorder + kCaptionHeight;
    client.right -= kFrameBorder;
    client.bottom -= kFrameBorder;
  }
  // A window smaller than its frame gets an empty client, not a negative one: outer width 10 gives
  // left 8 and right 2, and right is raised to 8.
  client.right = std::max(client.right, client.left);
  client.bottom = std::max(client.bottom, client.top);
  return client;
}

// Each value is cut to 16 bits before packing, so that a negative low word does not spill its sign
// into the high word: (-8, 23) becomes 0x0017FFF8.
uintptr_t PackWords(int32_t low, int32_t high) {
  return (static_cast<uintptr_t>(static_cast<uint16_t>(high)) << 16) | static_cast<uint16_t>(low);
}

// The system tells a window about its new place and size, as after a move on the desktop.
void NotifyGeometry(Window& window, uintptr_t sizeKind) {
  const Kovan_Wnd_Handle handle = HandleOf(window);
  Kovan_Wnd_BackendWindowChanged(handle);
  // Taken once before any message goes out, so WM_MOVE and WM_SIZE describe the same geometry and
  // `window` need not be read after the procedure has run.
  const Kovan_Wnd_Rect client = ClientOf(window);
  Kovan_Wnd_SendMessage(handle, win::WM_MOVE, 0, static_cast<intptr_t>(PackWords(client.left, client.top)));
  if (Find(handle) == nullptr) return;  // the procedure may destroy its window
  Kovan_Wnd_SendMessage(
      handle, win::WM_SIZE, sizeKind,
      static_cast<intptr_t>(PackWords(client.right - client.left, client.bottom - client.top)));
}

// Accepts 1 to 99999 and gives the fallback for anything else. Text after the digits is ignored,
// so "2abc" reads as 2.
int ReadEnvironmentInt(const char* text, int fallback) {
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return (end != text && value > 0 && value < 100000) ? static_cast<int>(value) : fallback;
}

void LoadMonitorsFromEnvironment() {
  int width = kDefaultScreenWidth;
  int height = kDefaultScreenHeight;
  if (const char* size = std::getenv("KOVAN_SCREEN_SIZE")) {
    int w = 0;
    int h = 0;
    // Both numbers must be present and positive. "1280x720" is taken, while "1280" alone keeps the
    // default width as well as the default height.
    if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
      width = w;
      height = h;
    }
  }
  Kovan_Wnd_ConfigureMonitors(ReadEnvironmentInt(std::getenv("KOVAN_MONITORS"), 1), width, height);
}

void EnsureMonitorsLoaded() {
  if (!System().monitorsConfigured) LoadMonitorsFromEnvironment();
}

}  // namespace

void Kovan_Wnd_ConfigureMonitors(int count, int width, int height) {
  WindowSystem& system = System();
  system.monitorsConfigured = true;
  // A count of 0 becomes 1 and a count of 12 becomes 8.
  system.monitorCount = std::clamp(count, 1, kMaxMonitors);
  system.screenWidth = std::max(width, 1);
  system.screenHeight = std::max(height, 1);
}

void Kovan_Wnd_Reset() {
  WindowSystem& system = System();
  system.classes.clear();
  system.registeredMessages.clear();
  // The windows go without WM_DESTROY, so no procedure runs in the middle of a reset.
  system.windows.clear();
  system.creationsBeforeFailure = -1;
  // Called directly and not through EnsureMonitorsLoaded, so it also replaces monitors that were
  // configured explicitly.
  LoadMonitorsFromEnvironment();
  Kovan_Wnd_ResetQueue();
  Kovan_Wnd_ResetKeyboard();
  Kovan_Wnd_ResetClipboard();
  Kovan_Wnd_ResetCursor();
}

int Kovan_Wnd_GetSystemMetrics(int index) {
  EnsureMonitorsLoaded();
  const WindowSystem& system = System();
  switch (index) {
    case win::SM_CXSCREEN:
      return system.screenWidth;
    case win::SM_CYSCREEN:
    case win::SM_CYVIRTUALSCREEN:
      return system.screenHeight;
    case win::SM_CMONITORS:
      return system.monitorCount;
    case win::SM_CXVIRTUALSCREEN:
      // Monitors stand side by side, so only the width grows: two of 1920 give 3840, while the
      // virtual height stays that of one screen.
      return system.screenWidth * system.monitorCount;
    default:
      return 0;  // the virtual screen starts at the origin
  }
}

bool Kovan_Wnd_RegisterClass(const Kovan_Wnd_ClassDesc& desc) {
  // Names are compared exactly, including case. A taken name is refused, so the first registration
  // stays in force.
  if (desc.name == nullptr || desc.procedure == nullptr || FindClass(desc.name) != nullptr) return false;
  System().classes.push_back(WindowClass{desc.name, desc.style, desc.procedure});
  return true;
}

uint32_t Kovan_Wnd_RegisterWindowMessage(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  auto& names = System().registeredMessages;
  auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) found = names.insert(names.end(), name);
  // The number comes from the position in the list: the third new name gets the first number plus
  // 2. Names must therefore only be appended, since removing or sorting them would change numbers
  // already handed out.
  return win::kFirstRegisteredMessage + static_cast<uint32_t>(found - names.begin());
}

Kovan_Wnd_Handle Kovan_Wnd_CreateWindow(const Kovan_Wnd_CreateDesc& desc) {
  EnsureMonitorsLoaded();
  WindowSystem& system = System();
  const WindowClass* windowClass = FindClass(desc.className);
  // Checked before the failure countdown, so a request refused for a bad class or parent does not
  // use up one of the allowed successes.
  if (windowClass == nullptr || (desc.parent != nullptr && Find(desc.parent) == nullptr)) return nullptr;
  if (system.creationsBeforeFailure == 0) return nullptr;
  // After Kovan_Wnd_FailCreationAfter(2) the counter goes 2, 1, 0, and the third creation returns
  // null.
  if (system.creationsBeforeFailure > 0) --system.creationsBeforeFailure;

  auto window = std::make_unique<Window>();
  window->id = system.nextId++;
  window->procedure = windowClass->procedure;
  window->title = desc.title != nullptr ? desc.title : "";
  window->style = desc.style;
  window->exStyle = desc.exStyle;
  window->parent = desc.parent;
  // A negative width or height counts as 0, which keeps right and bottom from falling before left
  // and top.
  window->outer = {desc.x, desc.y, desc.x + std::max(desc.width, 0), desc.y + std::max(desc.height, 0)};
  window->visible = (desc.style & win::WS_VISIBLE) != 0;
  system.windows.push_back(std::move(window));
  // The local pointer was emptied by the move, so the window is reached through the vector.
  const Kovan_Wnd_Handle handle = HandleOf(*system.windows.back());
  Kovan_Wnd_BackendWindowChanged(handle);
  return handle;
}

bool Kovan_Wnd_DestroyWindow(Kovan_Wnd_Handle handle) {
  if (Find(handle) == nullptr) return false;
  // The window is still listed while its procedure handles WM_DESTROY and while the backend is
  // told, so the handle can still be queried in both.
  Kovan_Wnd_SendMessage(handle, win::WM_DESTROY, 0, 0);
  Kovan_Wnd_BackendWindowDestroyed(handle);
  auto& windows = System().windows;
  const uintptr_t id = reinterpret_cast<uintptr_t>(handle);
  // Removal goes by id, not by an iterator or pointer from before the message, because the
  // procedure may have created or destroyed windows meanwhile.
  std::erase_if(windows, [id](const std::unique_ptr<Window>& window) { return window->id == id; });
  return true;
}

bool Kovan_Wnd_IsWindow(Kovan_Wnd_Handle handle) { return Find(handle) != nullptr; }

Kovan_Wnd_Proc Kovan_Wnd_GetWindowProc(Kovan_Wnd_Handle handle) {
  const Window* window = Find(handle);
  return window != nullptr ? window->procedure : nullptr;
}

int Kovan_Wnd_CountWindows() { return static_cast<int>(System().windows.size()); }

intptr_t Kovan_Wnd_DefWindowProc(Kovan_Wnd_Handle handle, uint32_t message, uintptr_t wparam, intptr_t) {
  Window* window = Find(handle);
  if (window == nullptr) return 0;
  if (message == win::WM_CLOSE) {
    // This frees the object `window` points to, so nothing after it may use that pointer.
    Kovan_Wnd_DestroyWindow(handle);
  } else if (message == win::WM_SYSCOMMAND) {
    // The low four bits of the command are masked off before comparing, so 0xF032 is treated as
    // 0xF030.
    switch (wparam & 0xFFF0) {
      case win::SC_MINIMIZE:
        window->minimised = true;
        window->maximised = false;
        // The flags are set first, so a procedure that queries the window during WM_SIZE already
        // sees it as minimised.
        NotifyGeometry(*window, win::SIZE_MINIMIZED);
        break;
      case win::SC_MAXIMIZE:
        Kovan_Wnd_ShowWindow(handle, win::SW_SHOWMAXIMIZED);
        break;
      case win::SC_RESTORE:
        window->minimised = false;
        window->maximised = false;
        NotifyGeometry(*window, win::SIZE_RESTORED);
        break;
      default:
        break;
    }
  }
  return 0;
}

// The inverse of ClientOf, and it must use the same frame sizes: a client of (0, 0, 784, 561)
// becomes (-8, -31, 792, 569), which is 800 x 600. A frameless style leaves the rectangle as it
// is.
void Kovan_Wnd_AdjustWindowRect(Kovan_Wnd_Rect* rect, uint32_t style, bool) {
  if (rect == nullptr || !HasFrame(style)) return;
  rect->left -= kFrameBorder;
  rect->top -= kFrameBorder + kCaptionHeight;
  rect->right += kFrameBorder;
  rect->bottom += kFrameBorder;
}

bool Kovan_Wnd_GetWindowRect(Kovan_Wnd_Handle handle, Kovan_Wnd_Rect* rect) {
  const Window* window = Find(handle);
  if (window == nullptr || rect == nullptr) return false;
  *rect = window->outer;
  return true;
}

bool Kovan_Wnd_GetClientRect(Kovan_Wnd_Handle handle, Kovan_Wnd_Rect* rect) {
  const Window* window = Find(handle);
  if (window == nullptr || rect == nullptr) return false;
  const Kovan_Wnd_Rect client = ClientOf(*window);
  *rect = {0, 0, client.right - client.left, client.bottom - client.top};
  return true;
}

// Converts in place by adding the client origin. For a framed window at (100, 100), the point (10,
// 10) becomes (118, 141).
bool Kovan_Wnd_ClientToScreen(Kovan_Wnd_Handle handle, int32_t* x, int32_t* y) {
  const Window* window = Find(handle);
  if (window == nullptr || x == nullptr || y == nullptr) return false;
  const Kovan_Wnd_Rect client = ClientOf(*window);
  *x += client.left;
  *y += client.top;
  return true;
}

bool Kovan_Wnd_MoveWindow(Kovan_Wnd_Handle handle, int32_t x, int32_t y, int32_t width, int32_t height,
                          bool) {
  Window* window = Find(handle);
  if (window == nullptr) return false;
  window->outer = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
  NotifyGeometry(*window, window->maximised ? win::SIZE_MAXIMIZED : win::SIZE_RESTORED);
  return true;
}

bool Kovan_Wnd_SetWindowPosition(Kovan_Wnd_Handle handle, int32_t x, int32_t y) {
  const Window* window = Find(handle);
  if (window == nullptr) return false;
  // Passes through MoveWindow, so a pure move also sends WM_SIZE, with the size unchanged.
  return Kovan_Wnd_MoveWindow(handle, x, y, window->outer.right - window->outer.left,
                              window->outer.bottom - window->outer.top, true);
}

bool Kovan_Wnd_ShowWindow(Kovan_Wnd_Handle handle, int command) {
  Window* window = Find(handle);
  if (window == nullptr) return false;
  // Saved before the notification below, which may end with the window destroyed.
  const bool wasVisible = window->visible;
  window->visible = command != win::SW_HIDE;
  if (command == win::SW_SHOWMAXIMIZED) {
    window->maximised = true;
    window->minimised = false;
    NotifyGeometry(*window, win::SIZE_MAXIMIZED);
  } else {
    // Hiding and normal showing only inform the backend; WM_MOVE and WM_SIZE are sent for
    // maximising alone.
    Kovan_Wnd_BackendWindowChanged(handle);
  }
  return wasVisible;
}

bool Kovan_Wnd_UpdateWindow(Kovan_Wnd_Handle handle) {
  const Window* window = Find(handle);
  if (window == nullptr) return false;
  // Sent directly and not queued, so painting has finished when this returns. A hidden window gets
  // no message, yet the result is still true.
  if (window->visible) Kovan_Wnd_SendMessage(handle, win::WM_PAINT, 0, 0);
  return true;
}

bool Kovan_Wnd_BeginPaint(Kovan_Wnd_Handle handle) {
  Window* window = Find(handle);
  if (window == nullptr) return false;
  window->painting = true;
  return true;
}

bool Kovan_Wnd_EndPaint(Kovan_Wnd_Handle handle) {
  Window* window = Find(handle);
  // An end without a begin fails and is not counted. Two begins followed by one end count as a
  // single paint.
  if (window == nullptr || !window->painting) return false;
  window->painting = false;
  ++window->paintCount;
  return true;
}

bool Kovan_Wnd_SetWindowText(Kovan_Wnd_Handle handle, const char* text) {
  Window* window = Find(handle);
  if (window == nullptr) return false;
  window->title = text != nullptr ? text : "";
  Kovan_Wnd_BackendWindowChanged(handle);
  return true;
}

bool Kovan_Wnd_GetWindowInfo(Kovan_Wnd_Handle handle, Kovan_Wnd_WindowInfo* info) {
  const Window* window = Find(handle);
  if (window == nullptr || info == nullptr) return false;
  info->title = window->title.c_str();
  info->style = window->style;
  info->exStyle = window->exStyle;
  info->parent = window->parent;
  info->visible = window->visible;
  info->minimised = window->minimised;
  info->maximised = window->maximised;
  info->paintCount = window->paintCount;
  return true;
}

void Kovan_Wnd_FailCreationAfter(int successes) {
  // All negative values become -1, so the counter never holds another negative number.
  System().creationsBeforeFailure = successes < 0 ? -1 : successes;
}

bool Kovan_Wnd_GetBackendView(Kovan_Wnd_Handle handle, Kovan_Wnd_BackendView* view) {
  const Window* window = Find(handle);
  if (window == nullptr || view == nullptr) return false;
  const WindowSystem& system = System();
  const Kovan_Wnd_Rect client = ClientOf(*window);
  view->title = window->title.c_str();
  view->client = client;
  view->visible = window->visible;
  view->minimised = window->minimised;
  // Only the size is compared, not the position, so a window covering any of the equally sized
  // monitors qualifies.
  const bool coversMonitor =
      client.right - client.left == system.screenWidth && client.bottom - client.top == system.screenHeight;
  const bool topmostTopLevel = (window->exStyle & win::WS_EX_TOPMOST) != 0 && window->parent == nullptr;
  // A popup of 1920 x 1080 on such a screen is full screen, and so is a smaller topmost popup
  // without a parent. A window without WS_POPUP is not, whatever its size.
  view->fullScreen = (window->style & win::WS_POPUP) != 0 && (coversMonitor || topmostTopLevel);
  return true;
}

bool Kovan_Wnd_ApplyDesktopGeometry(Kovan_Wnd_Handle handle, int32_t clientX, int32_t clientY,
                                    int32_t clientWidth, int32_t clientHeight) {
  Window* window = Find(handle);
  if (window == nullptr) return false;
  // The desktop reports the client area, so the frame is added to get the stored rectangle: client
  // (100, 100) of 784 x 561 gives outer (92, 69, 892, 669) for a framed window.
  Kovan_Wnd_Rect outer{clientX, clientY, clientX + std::max(clientWidth, 0), clientY + std::max(clientHeight, 0)};
  Kovan_Wnd_AdjustWindowRect(&outer, window->style, false);
  const Kovan_Wnd_Rect before = window->outer;
  // A report that matches the stored rectangle ends here, so repeated reports send the procedure
  // no further WM_MOVE or WM_SIZE.
  if (before.left == outer.left && before.top == outer.top && before.right == outer.right &&
      before.bottom == outer.bottom) {
    return true;
  }
  window->outer = outer;
  // Must be declared before NotifyGeometry, which calls the backend first. It stays in scope until
  // the function returns, so it spans the procedure's handling of both messages too.
  Kovan_Wnd_BackendSilenced silence;
  NotifyGeometry(*window, window->maximised ? win::SIZE_MAXIMIZED : win::SIZE_RESTORED);
  return true;
}

bool Kovan_Wnd_ApplyDesktopMinimised(Kovan_Wnd_Handle handle, bool minimised) {
  Window* window = Find(handle);
  if (window == nullptr) return false;
  // An unchanged state sends nothing, so the procedure sees one WM_SIZE for each real change.
  if (window->minimised == minimised) return true;
  window->minimised = minimised;
  Kovan_Wnd_BackendSilenced silence;
  NotifyGeometry(*window, minimised ? win::SIZE_MINIMIZED : win::SIZE_RESTORED);
  return true;
}
