#pragma once
// The platform window layer: the program's top-level windows (one per monitor), their
// geometry in windowed and full-screen mode, the window procedure that turns window
// messages into the engine's key codes, a typed-character queue and a wheel value, the
// process priority while the program is in the background, the message pump of the main
// loop, the cursor's visibility, and small services (clipboard, user name, screen size).
// One global instance, touched only on the main thread.

#include <cstddef>
#include <cstdint>

#include "engine/core/text/Kovan_String.h"
#include "platform/process/Kovan_ProcessPriority.h"
#include "platform/window/Kovan_WindowSystem.h"

using Kovan_Platform_Instance = void*;

// The position of windowed mode, shared with the command line: -9999 in either
// coordinate means none was given, and the window is placed at the screen's origin.
struct Kovan_Platform_WindowSettings {
  int32_t x = -9999;
  int32_t y = -9999;
};
inline constexpr int32_t kKovanNoWindowPosition = -9999;
Kovan_Platform_WindowSettings& Kovan_Platform_GetWindowSettings();

// Key codes handed to the input layer.
inline constexpr int kKovanKeyShift = 416;          // 417 with the extended flag
inline constexpr int kKovanKeyAlt = 418;            // 419 extended
inline constexpr int kKovanKeyControl = 420;        // 421 extended
inline constexpr int kKovanKeyFirstMouse = 425;     // codes from here on are not sent for keys
inline constexpr int kKovanKeyPrimaryDouble = 425;  // pulsed after 430
inline constexpr int kKovanKeySecondaryDouble = 426;
inline constexpr int kKovanKeyPrimaryDoubleFirst = 430;
inline constexpr int kKovanKeySecondaryDoubleFirst = 431;
inline constexpr int kKovanCharQueueSize = 100;

// What the window procedure hands to, and asks of, the input layer. The input layer
// installs it; a null entry is skipped (asked: false).
struct Kovan_Platform_InputLink {
  void (*pressKey)(int code) = nullptr;
  void (*releaseKey)(int code) = nullptr;
  void (*pulseKey)(int code) = nullptr;
  bool (*isKeyDown)(int code) = nullptr;
  void (*resetState)() = nullptr;
  void (*setReactivated)() = nullptr;
  void (*enableXInput)(bool enable) = nullptr;
  bool (*isMouseUsable)() = nullptr;
  bool (*areMouseButtonsSwapped)() = nullptr;
  bool (*isCursorWanted)() = nullptr;
};
// What the window layer asks of, and tells, the graphics device; the renderer installs
// it. Null entries answer 0 / false (no device yet) or do nothing.
struct Kovan_Platform_DeviceLink {
  int (*countPresentationTargets)() = nullptr;
  bool (*deviceExists)() = nullptr;
  // The main window was activated (true) or deactivated (false).
  void (*applicationActivated)(bool active) = nullptr;
};
// What the window procedure tells the sound manager: mute while the program is in the
// background, unmute when it comes back (unless "-mute" was given). The audio layer
// installs it; null entries do nothing, and the two come as a pair.
struct Kovan_Platform_AudioLink {
  void (*muteAll)() = nullptr;
  void (*unmuteAll)() = nullptr;
};
// Each link is installed by the layer above in its start-up and cleared (installed
// empty) in its shutdown.
void Kovan_Platform_SetInputLink(const Kovan_Platform_InputLink& link);
void Kovan_Platform_SetDeviceLink(const Kovan_Platform_DeviceLink& link);
// False, keeping the link installed before, when only one of the pair is given.
bool Kovan_Platform_SetAudioLink(const Kovan_Platform_AudioLink& link);

// Notification hooks; neither the engine nor the game installs one today.
using Kovan_Platform_NotifyHook = void (*)();

struct Kovan_Platform_Window {
  Kovan_Platform_Instance instance = nullptr;
  int windowCount = 0;
  Kovan_Wnd_Handle* windows = nullptr;  // windowCount entries, null-filled
  int screenWidth = 0;
  int screenHeight = 0;
  bool fullScreen = false;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  bool positionGiven = false;
  int givenX = 0;
  int givenY = 0;
  bool sizeGiven = false;
  int givenWidth = 0;
  int givenHeight = 0;
  bool maximised = false;
  bool minimised = false;  // the first window, by its last WM_SIZE
  bool maximiseRequested = false;
  bool active = false;
  bool pauseWhenInactive = false;
  bool idleWhenInactive = true;
  uint32_t savedPriorityClass = win::NORMAL_PRIORITY_CLASS;
  bool cursorShown = true;
  int32_t mainThreadId = -1;
  bool ready = false;
  bool classRegistered = false;
  Kovan_String title;
  uint16_t charQueue[kKovanCharQueueSize] = {};
  int charCount = 0;
  float wheelDelta = 0.0f;
  uint8_t charTable[256][256] = {};
  int modifierTable[256][2] = {};
  uint32_t wheelMessage = 0;
  Kovan_Platform_NotifyHook onClose = nullptr;
  Kovan_Platform_NotifyHook onEndSession = nullptr;
  Kovan_Platform_NotifyHook onMinimise = nullptr;
  Kovan_Platform_NotifyHook onToggleFullScreen = nullptr;
};

// The global instance (read by tests and the device).
Kovan_Platform_Window& Kovan_Platform_GetWindowState();
// Destroys the windows and puts every field, the window settings and the links back
// to their values at load (tests and restarts).
void Kovan_Platform_ResetWindowLayer();

void Kovan_Platform_InitWindow(Kovan_Platform_Instance instance, Kovan_Platform_Instance previousInstance,
                               const char* commandLine, int showCommand, bool fullScreen);
intptr_t Kovan_Platform_WindowProc(Kovan_Wnd_Handle window, uint32_t message, uintptr_t wparam,
                                   intptr_t lparam);
// Dispatches every pending message; while the window is inactive and pauses then, waits
// for it to become active again or for the process's quit request. 0, or GetMessage's
// result when that is 0 (WM_QUIT) or negative.
int Kovan_Platform_PumpMessages();
Kovan_Wnd_Handle Kovan_Platform_GetWindowHandle(int monitor);
void Kovan_Platform_DestroyWindows();
bool Kovan_Platform_ResizeClient(int clientWidth, int clientHeight);
void Kovan_Platform_GetClientRectOnScreen(Kovan_Wnd_Rect* rect);
void Kovan_Platform_UpdateCursor();
const uint16_t* Kovan_Platform_GetCharQueue();
int Kovan_Platform_GetCharCount();
// Always false; either output may be null.
bool Kovan_Platform_GetScreenSize(int* width, int* height);
void Kovan_Platform_BuildKeyTables();
bool Kovan_Platform_SetWindowPosition(int x, int y);
void Kovan_Platform_SetTitle(const char* text);
void Kovan_Platform_SetGivenPosition(int x, int y);
bool Kovan_Platform_GetGivenPosition(int* x, int* y);
void Kovan_Platform_SetGivenSize(int width, int height);
bool Kovan_Platform_GetGivenSize(int* width, int* height);
void Kovan_Platform_SetIdleWhenInactive(bool idle);
void Kovan_Platform_RequestMaximise();
bool Kovan_Platform_ShowMaximised();
void Kovan_Platform_ShowMaximisedIfRequested();
void Kovan_Platform_MinimiseFullScreen();
void Kovan_Platform_RestoreFullScreen();
bool Kovan_Platform_SetClipboardText(const char* text);
// Copies at most length - 1 characters and a terminator.
bool Kovan_Platform_GetClipboardText(char* buffer, int length);
// The length written, or 0 with an empty buffer on failure; *length is the buffer size.
int Kovan_Platform_GetUserName(char* buffer, uint32_t* length);
// The whole file in one 16-byte aligned block (release with Kovan_AlignedFree16) with
// its size in *size (may be null); null when the file cannot be read.
void* Kovan_Platform_ReadWholeFile(const char* path, size_t* size);
