#pragma once
// The headless window system: window classes with their window procedures, window
// objects with their geometry, and the monitors they are placed on. Nothing is drawn;
// every window keeps the state that a desktop window would report, so code written
// against a desktop window system runs unchanged and tests can check what it did.
//
// Handles are ids that are never reused, so a handle to a destroyed window is safely
// refused by every call. All of it is meant for the main thread; only the message
// queue (Kovan_WindowMessages.h) may be fed from other threads.
//
// Monitors: one by default, 1920 x 1080. The environment variables KOVAN_MONITORS
// (count, 1..8) and KOVAN_SCREEN_SIZE ("<width>x<height>") change the start-up set;
// tests, and the desktop backend with the real displays, set it with
// Kovan_Wnd_ConfigureMonitors.

#include <cstdint>

struct Kovan_Wnd_HandleTag;
// A window, or null for none.
using Kovan_Wnd_Handle = Kovan_Wnd_HandleTag*;

// A window procedure: handles one message and returns its result.
using Kovan_Wnd_Proc = intptr_t (*)(Kovan_Wnd_Handle window, uint32_t message, uintptr_t wparam,
                                    intptr_t lparam);

struct Kovan_Wnd_Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct Kovan_Wnd_ClassDesc {
  const char* name = nullptr;
  uint32_t style = 0;
  Kovan_Wnd_Proc procedure = nullptr;
};

struct Kovan_Wnd_CreateDesc {
  uint32_t exStyle = 0;
  const char* className = nullptr;
  const char* title = nullptr;
  uint32_t style = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  Kovan_Wnd_Handle parent = nullptr;
};

// Sets the monitors (count side by side, each width x height); count is kept in 1..8
// and sizes at least 1.
void Kovan_Wnd_ConfigureMonitors(int count, int width, int height);
// Forgets every window, class, registered message, queued message, key state, clipboard
// text and cursor setting, and reloads the monitors from the environment.
void Kovan_Wnd_Reset();

// SM_CXSCREEN, SM_CYSCREEN, SM_CMONITORS and the virtual-screen metrics; 0 for others.
int Kovan_Wnd_GetSystemMetrics(int index);

// False when the description has no name or procedure, or the name is taken.
bool Kovan_Wnd_RegisterClass(const Kovan_Wnd_ClassDesc& desc);
// The same name always gives the same number, from win::kFirstRegisteredMessage on;
// 0 for a null or empty name.
uint32_t Kovan_Wnd_RegisterWindowMessage(const char* name);

// Null when the class is unknown, the parent is not a window, or creation was made to
// fail (Kovan_Wnd_FailCreationAfter).
Kovan_Wnd_Handle Kovan_Wnd_CreateWindow(const Kovan_Wnd_CreateDesc& desc);
// Sends WM_DESTROY to the window's procedure, then removes the window. False for a
// handle that is not a window.
bool Kovan_Wnd_DestroyWindow(Kovan_Wnd_Handle window);
bool Kovan_Wnd_IsWindow(Kovan_Wnd_Handle window);
// The procedure of the window's class; null for a handle that is not a window.
Kovan_Wnd_Proc Kovan_Wnd_GetWindowProc(Kovan_Wnd_Handle window);
// The number of windows that exist.
int Kovan_Wnd_CountWindows();

// What the system does with a message the procedure leaves to it: WM_CLOSE destroys the
// window; WM_SYSCOMMAND minimises, maximises or restores it. Everything else: 0.
intptr_t Kovan_Wnd_DefWindowProc(Kovan_Wnd_Handle window, uint32_t message, uintptr_t wparam,
                                 intptr_t lparam);

// Outer rectangle needed for a client rectangle of a window of that style.
void Kovan_Wnd_AdjustWindowRect(Kovan_Wnd_Rect* rect, uint32_t style, bool hasMenu);
// Screen coordinates of the outer rectangle; false (rect untouched) for no window.
bool Kovan_Wnd_GetWindowRect(Kovan_Wnd_Handle window, Kovan_Wnd_Rect* rect);
// The client rectangle, (0, 0, client width, client height).
bool Kovan_Wnd_GetClientRect(Kovan_Wnd_Handle window, Kovan_Wnd_Rect* rect);
// Client coordinates to screen coordinates.
bool Kovan_Wnd_ClientToScreen(Kovan_Wnd_Handle window, int32_t* x, int32_t* y);
// Moves and sizes the outer rectangle, then sends WM_MOVE and WM_SIZE as the system does.
bool Kovan_Wnd_MoveWindow(Kovan_Wnd_Handle window, int32_t x, int32_t y, int32_t width, int32_t height,
                          bool repaint);
// Moves the window and keeps its size (no z-order change).
bool Kovan_Wnd_SetWindowPosition(Kovan_Wnd_Handle window, int32_t x, int32_t y);
// win::SW_HIDE, SW_SHOWNORMAL or SW_SHOWMAXIMIZED (which sends WM_SIZE SIZE_MAXIMIZED).
// Returns whether the window was visible before.
bool Kovan_Wnd_ShowWindow(Kovan_Wnd_Handle window, int command);
// Sends WM_PAINT to a visible window.
bool Kovan_Wnd_UpdateWindow(Kovan_Wnd_Handle window);
// The painting bracket of WM_PAINT; each completed bracket counts as one paint.
bool Kovan_Wnd_BeginPaint(Kovan_Wnd_Handle window);
bool Kovan_Wnd_EndPaint(Kovan_Wnd_Handle window);
bool Kovan_Wnd_SetWindowText(Kovan_Wnd_Handle window, const char* text);

// What a test reads back about a window.
struct Kovan_Wnd_WindowInfo {
  const char* title = "";  // valid until the window changes
  uint32_t style = 0;
  uint32_t exStyle = 0;
  Kovan_Wnd_Handle parent = nullptr;
  bool visible = false;
  bool minimised = false;
  bool maximised = false;
  int paintCount = 0;
};
bool Kovan_Wnd_GetWindowInfo(Kovan_Wnd_Handle window, Kovan_Wnd_WindowInfo* info);

// Test control: the next `successes` creations succeed, the ones after fail; -1 (the
// default) lets every creation succeed.
void Kovan_Wnd_FailCreationAfter(int successes);
