#include "engine/app/Kovan_PlatformWindow.h"

#include <cstdio>
#include <cstring>

#include "engine/app/Kovan_AppCommandLine.h"
#include "engine/core/Kovan_Memory.h"
#include "platform/kernel/Kovan_Thread.h"
#include "platform/process/Kovan_ProcessEnvironment.h"
#include "platform/process/Kovan_ProcessSignals.h"
#include "platform/window/Kovan_WindowClipboard.h"
#include "platform/window/Kovan_WindowConstants.h"
#include "platform/window/Kovan_WindowCursor.h"
#include "platform/window/Kovan_WindowKeyboard.h"
#include "platform/window/Kovan_WindowMessages.h"

namespace {

constexpr const char* kClassName = "Brakenhollow";
constexpr int kPauseSleepMilliseconds = 5;

Kovan_Platform_Window g_window;
Kovan_Platform_WindowSettings g_windowSettings;
Kovan_Platform_InputLink g_input;
Kovan_Platform_DeviceLink g_device;
Kovan_Platform_AudioLink g_audio;

Kovan_Wnd_Handle FirstWindow() { return g_window.windows != nullptr ? g_window.windows[0] : nullptr; }

template <typename... Args>
void CallInput(void (*function)(Args...), Args... args) {
  if (function != nullptr) function(args...);
}

bool AskInput(bool (*question)()) { return question != nullptr && question(); }

void RememberWindowPosition(int left, int top) {
  g_window.left = left;
  g_window.top = top;
  g_windowSettings.x = left;
  g_windowSettings.y = top;
}

uint32_t InactivePriority() {
  return g_window.idleWhenInactive ? win::IDLE_PRIORITY_CLASS : g_window.savedPriorityClass;
}

void SetCursorShown(bool show) {
  Kovan_Wnd_ShowCursor(show);
  g_window.cursorShown = show;
}

// Outer size of an overlapped window around a client area of w x h.
Kovan_Wnd_Rect OuterRectFor(int clientWidth, int clientHeight) {
  Kovan_Wnd_Rect rect{0, 0, clientWidth, clientHeight};
  Kovan_Wnd_AdjustWindowRect(&rect, win::WS_OVERLAPPEDWINDOW, false);
  return rect;
}

void ComputeGeometry(bool fullScreen) {
  g_window.fullScreen = fullScreen;
  if (fullScreen) {
    g_window.width = g_window.screenWidth;
    g_window.height = g_window.screenHeight;
    g_window.left = 0;
    g_window.top = 0;
    return;
  }
  const bool noPosition =
      g_windowSettings.x == kKovanNoWindowPosition || g_windowSettings.y == kKovanNoWindowPosition;
  if (noPosition) {
    g_window.clientWidth = g_window.screenWidth;
    g_window.clientHeight = g_window.screenHeight;
    RememberWindowPosition(0, 0);
  } else {
    g_window.left = g_windowSettings.x;
    g_window.top = g_windowSettings.y;
  }
  const Kovan_Wnd_Rect outer = OuterRectFor(g_window.clientWidth, g_window.clientHeight);
  g_window.width = outer.right - outer.left;
  g_window.height = outer.bottom - outer.top;
}

// The process's class, with the background classes read as normal: the program goes
// back to this one whenever it is in front again.
uint32_t ForegroundPriorityClass() {
  const uint32_t current = Kovan_Process_GetPriorityClass();
  if (current == win::IDLE_PRIORITY_CLASS || current == win::BELOW_NORMAL_PRIORITY_CLASS) {
    return win::NORMAL_PRIORITY_CLASS;
  }
  return current;
}

void RegisterClassOnce() {
  if (g_window.classRegistered) return;
  g_window.classRegistered =
      Kovan_Wnd_RegisterClass(Kovan_Wnd_ClassDesc{kClassName, win::CS_DBLCLKS, Kovan_Platform_WindowProc});
}

Kovan_Wnd_CreateDesc WindowDescFor(int monitor, const char* name) {
  Kovan_Wnd_CreateDesc desc;
  desc.className = kClassName;
  desc.title = name;
  const uint32_t visible = monitor == 0 ? win::WS_VISIBLE : 0;
  if (g_window.fullScreen) {
    desc.exStyle = win::WS_EX_TOPMOST;
    desc.style = win::WS_POPUP | visible;
    desc.x = g_window.left;
    desc.y = g_window.top;
    desc.width = 10;
    desc.height = 10;
    desc.parent = monitor > 0 ? FirstWindow() : nullptr;
  } else {
    desc.style = win::WS_OVERLAPPEDWINDOW | visible;
    desc.x = g_windowSettings.x;
    desc.y = g_windowSettings.y;
    desc.width = g_window.width;
    desc.height = g_window.height;
  }
  return desc;
}

void CreateWindows() {
  g_window.windowCount = Kovan_Wnd_GetSystemMetrics(win::SM_CMONITORS);
  g_window.windows =
      static_cast<Kovan_Wnd_Handle*>(Kovan_AlignedAlloc16(sizeof(Kovan_Wnd_Handle) * g_window.windowCount));
  if (g_window.windows == nullptr) {
    g_window.windowCount = 0;
    return;
  }
  for (int i = 0; i < g_window.windowCount; ++i) g_window.windows[i] = nullptr;
  RegisterClassOnce();
  if (!g_window.classRegistered) return;
  const char* name = g_window.title.IsEmpty() ? kClassName : g_window.title.Text();
  for (int i = 0; i < g_window.windowCount; ++i) {
    const Kovan_Wnd_Handle window = Kovan_Wnd_CreateWindow(WindowDescFor(i, name));
    if (window == nullptr) break;  // later windows are not created
    g_window.windows[i] = window;
    Kovan_Wnd_UpdateWindow(window);
  }
}

// Current geometry of the first window into the layer and the window settings.
void ReadWindowRect(Kovan_Wnd_Handle window) {
  Kovan_Wnd_Rect rect;
  if (Kovan_Wnd_GetWindowRect(window, &rect)) RememberWindowPosition(rect.left, rect.top);
}

void OnSize(Kovan_Wnd_Handle window, uintptr_t kind) {
  g_window.maximised = kind == win::SIZE_MAXIMIZED;
  if (window == FirstWindow()) g_window.minimised = kind == win::SIZE_MINIMIZED;
  if (g_window.fullScreen) return;
  Kovan_Wnd_Rect client;
  if (Kovan_Wnd_GetClientRect(window, &client)) {
    g_window.clientWidth = client.right;
    g_window.clientHeight = client.bottom;
  }
  ReadWindowRect(window);
}

void OnActivateApp(bool active) {
  g_window.active = active;
  CallInput(g_input.enableXInput, active);
  CallInput(g_device.applicationActivated, active);
  if (active) {
    CallInput(g_input.resetState);
    CallInput(g_input.setReactivated);
    if (!Kovan_App_GetSettings().mutedByOption) CallInput(g_audio.unmuteAll);
    return;
  }
  CallInput(g_audio.muteAll);
  if (g_window.fullScreen) Kovan_Process_SetPriorityClass(InactivePriority());
}

// The navigation key that a keypad digit stands for with Num Lock off; 0 for none.
int NavigationCodeOfKeypad(uint8_t virtualKey) {
  static constexpr int kCodes[10] = {301, 291, 296, 290, 293, 0, 295, 292, 294, 289};
  if (virtualKey < win::VK_NUMPAD0 || virtualKey > win::VK_NUMPAD9) return 0;
  return kCodes[virtualKey - win::VK_NUMPAD0];
}

bool IsKeypadKey(uint8_t virtualKey) { return virtualKey >= win::VK_NUMPAD0 && virtualKey <= win::VK_DIVIDE; }

void HandleKeyCodes(uintptr_t wparam, intptr_t lparam, bool press) {
  const uint8_t key = static_cast<uint8_t>(wparam & 0xFF);
  const uint8_t scan =
      static_cast<uint8_t>((static_cast<uintptr_t>(lparam) >> win::kKeyScanCodeShift) & 0xFF);
  const int extended = (lparam & win::kKeyExtendedBit) != 0 ? 1 : 0;
  void (*const change)(int) = press ? g_input.pressKey : g_input.releaseKey;
  const uint8_t character = g_window.charTable[key][scan];
  if (!IsKeypadKey(key) && character != 0) {
    CallInput(change, static_cast<int>(character));
  } else if (256 + key < kKovanKeyFirstMouse) {
    CallInput(change, 256 + key);
    const int navigation = NavigationCodeOfKeypad(key);
    if (!press && navigation != 0 && g_input.isKeyDown != nullptr && g_input.isKeyDown(navigation)) {
      CallInput(g_input.releaseKey, navigation);
    }
  }
  const int modifier = g_window.modifierTable[key][extended];
  if (modifier != 0) CallInput(change, modifier);
}

void OnKeyDown(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  const bool altReturn = message == win::WM_SYSKEYDOWN && (wparam & 0xFF) == win::VK_RETURN &&
                         (lparam & win::kKeyAltContextBit) != 0 && (lparam & win::kKeyPreviousStateBit) == 0;
  const int targets = g_device.countPresentationTargets != nullptr ? g_device.countPresentationTargets() : 0;
  if (altReturn && targets < 2 && g_window.onToggleFullScreen != nullptr) g_window.onToggleFullScreen();
  HandleKeyCodes(wparam, lparam, true);
}

// Returns whether the command is swallowed.
bool OnSysCommand(uintptr_t wparam) {
  switch (wparam & 0xFFF0) {
    case win::SC_MINIMIZE:
      if (g_window.onMinimise != nullptr) g_window.onMinimise();
      Kovan_Process_SetPriorityClass(InactivePriority());
      return false;
    case win::SC_MAXIMIZE:
    case win::SC_RESTORE:
      Kovan_Process_SetPriorityClass(g_window.savedPriorityClass);
      return false;
    case win::SC_SCREENSAVE:
    case win::SC_MONITORPOWER:
      return true;
    default:
      return false;
  }
}

void OnDoubleClick(bool leftButton) {
  if (!AskInput(g_input.isMouseUsable)) return;
  const bool primary = leftButton != AskInput(g_input.areMouseButtonsSwapped);
  CallInput(g_input.pulseKey, primary ? kKovanKeyPrimaryDoubleFirst : kKovanKeySecondaryDoubleFirst);
  CallInput(g_input.pulseKey, primary ? kKovanKeyPrimaryDouble : kKovanKeySecondaryDouble);
}

void OnWheel(uintptr_t word) {
  g_window.wheelDelta = static_cast<float>(static_cast<int16_t>(word & 0xFFFF));
}

// A recorded pair from the command line; false (outputs untouched) when none was given.
bool ReadGivenPair(bool given, int first, int second, int* outFirst, int* outSecond) {
  if (!given) return false;
  if (outFirst != nullptr) *outFirst = first;
  if (outSecond != nullptr) *outSecond = second;
  return true;
}

void ShowFirstWindowMaximised() {
  Kovan_Wnd_ShowWindow(FirstWindow(), win::SW_SHOWMAXIMIZED);
  g_window.maximised = true;
}

}  // namespace

Kovan_Platform_WindowSettings& Kovan_Platform_GetWindowSettings() { return g_windowSettings; }

void Kovan_Platform_SetInputLink(const Kovan_Platform_InputLink& link) { g_input = link; }

void Kovan_Platform_SetDeviceLink(const Kovan_Platform_DeviceLink& link) { g_device = link; }

bool Kovan_Platform_SetAudioLink(const Kovan_Platform_AudioLink& link) {
  if ((link.muteAll == nullptr) != (link.unmuteAll == nullptr)) return false;
  g_audio = link;
  return true;
}

Kovan_Platform_Window& Kovan_Platform_GetWindowState() { return g_window; }

void Kovan_Platform_ResetWindowLayer() {
  Kovan_Platform_DestroyWindows();
  g_window = Kovan_Platform_Window{};
  g_window.wheelMessage = Kovan_Wnd_RegisterWindowMessage("MSWHEEL_ROLLMSG");
  g_windowSettings = Kovan_Platform_WindowSettings{};
  g_input = Kovan_Platform_InputLink{};
  g_device = Kovan_Platform_DeviceLink{};
  g_audio = Kovan_Platform_AudioLink{};
}

void Kovan_Platform_InitWindow(Kovan_Platform_Instance instance, Kovan_Platform_Instance, const char*, int,
                               bool fullScreen) {
  if (g_window.wheelMessage == 0) g_window.wheelMessage = Kovan_Wnd_RegisterWindowMessage("MSWHEEL_ROLLMSG");
  g_window.screenWidth = Kovan_Wnd_GetSystemMetrics(win::SM_CXSCREEN);
  g_window.screenHeight = Kovan_Wnd_GetSystemMetrics(win::SM_CYSCREEN);
  ComputeGeometry(fullScreen);
  g_window.instance = instance;
  g_window.savedPriorityClass = ForegroundPriorityClass();
  CreateWindows();
  Kovan_Platform_BuildKeyTables();
  g_window.active = true;
  g_window.pauseWhenInactive = false;
  g_window.mainThreadId = Kovan_Thread_GetCurrentId();
  g_window.ready = true;
}

intptr_t Kovan_Platform_WindowProc(Kovan_Wnd_Handle window, uint32_t message, uintptr_t wparam,
                                   intptr_t lparam) {
  if (message == g_window.wheelMessage && message != 0) {
    OnWheel(wparam);  // this older message carries the delta in the low word
    return 0;
  }
  switch (message) {
    case win::WM_DESTROY:
      Kovan_Wnd_PostQuitMessage(0);
      break;
    case win::WM_MOVE:
      if (!g_window.fullScreen && window != nullptr) ReadWindowRect(window);
      break;
    case win::WM_SIZE:
      OnSize(window, wparam);
      break;
    case win::WM_PAINT:
      Kovan_Wnd_BeginPaint(window);
      Kovan_Wnd_EndPaint(window);
      return 1;
    case win::WM_CLOSE:
      if (g_window.onClose != nullptr) g_window.onClose();
      return 0;
    case win::WM_ERASEBKGND:
      return 1;
    case win::WM_ENDSESSION:
      if (g_window.onEndSession != nullptr) g_window.onEndSession();
      break;
    case win::WM_ACTIVATEAPP:
      if (window != FirstWindow()) break;
      OnActivateApp(wparam != 0);
      return 0;
    case win::WM_INPUTLANGCHANGE:
      Kovan_Platform_BuildKeyTables();
      break;
    case win::WM_KEYDOWN:
    case win::WM_SYSKEYDOWN:
      OnKeyDown(message, wparam, lparam);
      break;
    case win::WM_KEYUP:
    case win::WM_SYSKEYUP:
      HandleKeyCodes(wparam, lparam, false);
      return 0;
    case win::WM_CHAR:
      if (g_window.charCount < kKovanCharQueueSize) {
        g_window.charQueue[g_window.charCount++] = static_cast<uint16_t>(wparam);
      }
      return 0;
    case win::WM_SYSCHAR:
      if ((Kovan_Wnd_GetKeyState(win::VK_RETURN) & 0x8000) != 0) return 0;
      break;
    case win::WM_SYSCOMMAND:
      if (OnSysCommand(wparam)) return 0;
      break;
    case win::WM_LBUTTONDBLCLK:
    case win::WM_RBUTTONDBLCLK:
      OnDoubleClick(message == win::WM_LBUTTONDBLCLK);
      return 0;
    case win::WM_MOUSEWHEEL:
      OnWheel(wparam >> 16);
      return 0;
    case win::WM_EXITSIZEMOVE:
      if (g_window.positionGiven) {
        g_window.givenX = g_window.left;
        g_window.givenY = g_window.top;
      }
      break;
    default:
      break;
  }
  return Kovan_Wnd_DefWindowProc(window, message, wparam, lparam);
}

int Kovan_Platform_PumpMessages() {
  g_window.charCount = 0;
  for (;;) {
    Kovan_Wnd_Message message;
    while (Kovan_Wnd_PeekMessage(nullptr, win::PM_NOREMOVE)) {
      const int got = Kovan_Wnd_GetMessage(&message);
      if (got <= 0) return got;
      Kovan_Wnd_TranslateMessage(&message);
      Kovan_Wnd_DispatchMessage(&message);
    }
    // A quit asked for while paused in the background (a signal, or the window closed)
    // must reach the game's frame, which alone ends the loop in order.
    if (!g_window.pauseWhenInactive || g_window.active || Kovan_Process_IsQuitRequested()) return 0;
    Kovan_Thread_Sleep(kPauseSleepMilliseconds / 1000.0f);
  }
}

Kovan_Wnd_Handle Kovan_Platform_GetWindowHandle(int monitor) {
  if (g_window.windows == nullptr || monitor < 0 || monitor >= g_window.windowCount) return nullptr;
  return g_window.windows[monitor];
}

void Kovan_Platform_DestroyWindows() {
  if (g_window.windows != nullptr) {
    for (int i = 0; i < g_window.windowCount; ++i) {
      if (g_window.windows[i] != nullptr) Kovan_Wnd_DestroyWindow(g_window.windows[i]);
    }
    Kovan_AlignedFree16(g_window.windows);
  }
  g_window.windows = nullptr;
  g_window.windowCount = 0;
}

bool Kovan_Platform_ResizeClient(int clientWidth, int clientHeight) {
  if (g_window.fullScreen) return false;
  g_window.clientWidth = clientWidth;
  g_window.clientHeight = clientHeight;
  const Kovan_Wnd_Rect outer = OuterRectFor(clientWidth, clientHeight);
  const int outerWidth = outer.right - outer.left;
  const int outerHeight = outer.bottom - outer.top;
  int left = g_window.givenX;
  int top = g_window.givenY;
  if (!g_window.positionGiven) {
    Kovan_Wnd_Rect current;
    Kovan_Wnd_GetWindowRect(FirstWindow(), &current);
    left = current.left;
    top = current.top;
    const int virtualX = Kovan_Wnd_GetSystemMetrics(win::SM_XVIRTUALSCREEN);
    const int virtualY = Kovan_Wnd_GetSystemMetrics(win::SM_YVIRTUALSCREEN);
    const int virtualWidth = Kovan_Wnd_GetSystemMetrics(win::SM_CXVIRTUALSCREEN);
    const int virtualHeight = Kovan_Wnd_GetSystemMetrics(win::SM_CYVIRTUALSCREEN);
    if (virtualWidth < left + outerWidth)
      left = virtualWidth < outerWidth ? virtualX : virtualWidth - outerWidth;
    if (virtualHeight < top + outerHeight)
      top = virtualHeight < outerHeight ? virtualY : virtualHeight - outerHeight;
  }
  const bool moved = Kovan_Wnd_MoveWindow(FirstWindow(), left, top, outerWidth, outerHeight, true);
  g_window.left = left;
  g_window.top = top;
  g_window.width = outerWidth;
  g_window.height = outerHeight;
  return moved;
}

void Kovan_Platform_GetClientRectOnScreen(Kovan_Wnd_Rect* rect) {
  if (rect == nullptr) return;
  if (g_window.fullScreen) {
    *rect = {0, 0, g_window.width, g_window.height};
    return;
  }
  Kovan_Wnd_Rect client;
  if (!Kovan_Wnd_GetClientRect(FirstWindow(), &client)) {
    *rect = {};
    return;
  }
  int32_t x = 0;
  int32_t y = 0;
  Kovan_Wnd_ClientToScreen(FirstWindow(), &x, &y);
  *rect = {x, y, x + client.right, y + client.bottom};
}

void Kovan_Platform_UpdateCursor() {
  bool show = AskInput(g_input.isCursorWanted);
  if (!g_window.fullScreen) {
    Kovan_Wnd_Rect client;
    Kovan_Platform_GetClientRectOnScreen(&client);
    int32_t x = 0;
    int32_t y = 0;
    Kovan_Wnd_GetCursorPos(&x, &y);
    const bool outside = x < client.left || x >= client.right || y < client.top || y >= client.bottom;
    show = show || outside || Kovan_Wnd_GetForegroundWindow() != FirstWindow();
  }
  if (show != g_window.cursorShown) SetCursorShown(show);
}

const uint16_t* Kovan_Platform_GetCharQueue() { return g_window.charQueue; }

int Kovan_Platform_GetCharCount() { return g_window.charCount; }

bool Kovan_Platform_GetScreenSize(int* width, int* height) {
  if (width != nullptr) *width = Kovan_Wnd_GetSystemMetrics(win::SM_CXSCREEN);
  if (height != nullptr) *height = Kovan_Wnd_GetSystemMetrics(win::SM_CYSCREEN);
  return false;
}

void Kovan_Platform_BuildKeyTables() {
  uint8_t state[kKovanKeyStateSize];
  Kovan_Wnd_GetKeyboardState(state);
  const uint8_t toggles[3] = {win::VK_NUMLOCK, win::VK_CAPITAL, win::VK_SCROLL};
  uint8_t toggleBits[3];
  for (int i = 0; i < 3; ++i) toggleBits[i] = state[toggles[i]] & win::kKeyToggledBit;
  std::memset(state, 0, sizeof(state));
  for (int key = 0; key < 256; ++key) {
    for (int scan = 0; scan < 256; ++scan) {
      uint16_t character = 0;
      const int produced = Kovan_Wnd_ToAscii(key, scan, state, &character, 0);
      g_window.charTable[key][scan] = produced != 0 ? static_cast<uint8_t>(character & 0xFF) : 0;
    }
  }
  for (int i = 0; i < 3; ++i) state[toggles[i]] = toggleBits[i];
  uint16_t unused = 0;
  Kovan_Wnd_ToAscii(0, 0, state, &unused, 0);
  std::memset(g_window.modifierTable, 0, sizeof(g_window.modifierTable));
  g_window.modifierTable[win::VK_SHIFT][0] = kKovanKeyShift;
  g_window.modifierTable[win::VK_SHIFT][1] = kKovanKeyShift + 1;
  g_window.modifierTable[win::VK_CONTROL][0] = kKovanKeyControl;
  g_window.modifierTable[win::VK_CONTROL][1] = kKovanKeyControl + 1;
  g_window.modifierTable[win::VK_MENU][0] = kKovanKeyAlt;
  g_window.modifierTable[win::VK_MENU][1] = kKovanKeyAlt + 1;
}

bool Kovan_Platform_SetWindowPosition(int x, int y) {
  const bool moved = Kovan_Wnd_SetWindowPosition(FirstWindow(), x, y);
  g_window.left = x;
  g_window.top = y;
  if (!g_window.fullScreen) {
    g_windowSettings.x = x;
    g_windowSettings.y = y;
  }
  return moved;
}

void Kovan_Platform_SetTitle(const char* text) {
  g_window.title.Assign(text);
  if (FirstWindow() != nullptr) Kovan_Wnd_SetWindowText(FirstWindow(), g_window.title.TextOrEmpty());
}

void Kovan_Platform_SetGivenPosition(int x, int y) {
  g_window.positionGiven = true;
  g_window.givenX = x;
  g_window.givenY = y;
}

bool Kovan_Platform_GetGivenPosition(int* x, int* y) {
  return ReadGivenPair(g_window.positionGiven, g_window.givenX, g_window.givenY, x, y);
}

void Kovan_Platform_SetGivenSize(int width, int height) {
  g_window.sizeGiven = true;
  g_window.givenWidth = width;
  g_window.givenHeight = height;
}

bool Kovan_Platform_GetGivenSize(int* width, int* height) {
  return ReadGivenPair(g_window.sizeGiven, g_window.givenWidth, g_window.givenHeight, width, height);
}

void Kovan_Platform_SetIdleWhenInactive(bool idle) {
  g_window.idleWhenInactive = idle;
  if (!g_window.active) Kovan_Process_SetPriorityClass(InactivePriority());
}

void Kovan_Platform_RequestMaximise() {
  g_window.maximiseRequested = true;
  g_window.maximised = true;
}

bool Kovan_Platform_ShowMaximised() {
  ShowFirstWindowMaximised();
  return true;
}

void Kovan_Platform_ShowMaximisedIfRequested() {
  if (!g_window.maximiseRequested) return;
  g_window.maximiseRequested = false;
  ShowFirstWindowMaximised();
}

void Kovan_Platform_MinimiseFullScreen() {
  if (!g_window.fullScreen || !AskInput(g_device.deviceExists)) return;
  Kovan_Wnd_SendMessage(FirstWindow(), win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0);
  SetCursorShown(true);
}

void Kovan_Platform_RestoreFullScreen() {
  if (!g_window.fullScreen || !AskInput(g_device.deviceExists)) return;
  CallInput(g_input.resetState);
  Kovan_Wnd_SendMessage(FirstWindow(), win::WM_SYSCOMMAND, win::SC_MAXIMIZE, 0);
  SetCursorShown(false);
}

bool Kovan_Platform_SetClipboardText(const char* text) {
  if (!Kovan_Wnd_OpenClipboard(FirstWindow())) return false;
  Kovan_Wnd_EmptyClipboard();
  bool stored = true;
  if (text != nullptr && *text != '\0') {
    stored = Kovan_Wnd_SetClipboardText(text, static_cast<uint32_t>(std::strlen(text)));
  }
  Kovan_Wnd_CloseClipboard();
  return stored;
}

bool Kovan_Platform_GetClipboardText(char* buffer, int length) {
  if (buffer == nullptr || length < 1 || !Kovan_Wnd_IsClipboardFormatAvailable(win::CF_TEXT)) return false;
  if (!Kovan_Wnd_OpenClipboard(FirstWindow())) return false;
  const char* text = Kovan_Wnd_GetClipboardText();
  if (text != nullptr) {
    std::strncpy(buffer, text, static_cast<size_t>(length - 1));
    buffer[length - 1] = '\0';
  }
  Kovan_Wnd_CloseClipboard();
  return text != nullptr;
}

int Kovan_Platform_GetUserName(char* buffer, uint32_t* length) {
  if (buffer == nullptr || length == nullptr || *length == 0) return 0;
  uint32_t size = *length;
  if (!Kovan_Process_GetUserName(buffer, &size)) {
    buffer[0] = '\0';
    return 0;
  }
  *length = size;
  return static_cast<int>(size - 1);
}

void* Kovan_Platform_ReadWholeFile(const char* path, size_t* size) {
  if (size != nullptr) *size = 0;
  if (path == nullptr) return nullptr;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return nullptr;
  void* block = nullptr;
  long length = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  if (length >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
    block = Kovan_AlignedAlloc16(static_cast<size_t>(length) + 1);
    if (block != nullptr &&
        std::fread(block, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
      Kovan_AlignedFree16(block);
      block = nullptr;
    }
  }
  std::fclose(file);
  if (block != nullptr && size != nullptr) *size = static_cast<size_t>(length);
  return block;
}
