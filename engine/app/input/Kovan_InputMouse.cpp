/*
 * Turns the system mouse's buffered events into key codes and axis values, with all state in one
 * record. Reading adds movement to raw counts, and the next frame's take step scales them into
 * axes and zeroes them. The exclusive setting and the free-cursor flag together decide the mode in
 * force, and changing either one reconfigures an existing device.
 */
#include "engine/app/input/Kovan_InputMouse.h"

#include "engine/app/Kovan_PlatformWindow.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "platform/input/Kovan_PlatformDirectInput.h"
#include "platform/input/Kovan_PlatformMouse.h"
#include "platform/process/Kovan_ProcessEnvironment.h"
#include "platform/window/Kovan_WindowCursor.h"

namespace {

Kovan_InputMouse g_mouse;

uint32_t CooperativeFlags() {
  return (g_mouse.exclusiveInForce ? kKovanDisclExclusive : kKovanDisclNonExclusive) | kKovanDisclForeground;
}

void ApplyMode() {
  // A free cursor suspends exclusive mode without losing the setting, so clearing the flag brings
  // exclusive mode back.
  const bool wanted = g_mouse.exclusive && !g_mouse.freeCursor;
  if (wanted == g_mouse.exclusiveInForce) return;
  g_mouse.exclusiveInForce = wanted;
  // Without a device the mode is only recorded, and SetUpDevice applies it when the mouse is
  // created.
  if (!g_mouse.deviceExists) return;
  // The cooperative level has to be set while the device is not acquired, hence the release before
  // and the acquire after.
  Kovan_DI_UnacquireMouse();
  Kovan_DI_SetMouseCooperativeLevel(Kovan_Platform_GetWindowHandle(0), CooperativeFlags());
  Kovan_DI_AcquireMouse();
}

bool SetUpDevice() {
  if (!Kovan_DI_CreateMouse()) return false;
  if (!Kovan_DI_SetMouseCooperativeLevel(Kovan_Platform_GetWindowHandle(0), CooperativeFlags()) ||
      !Kovan_DI_SetMouseBufferSize(kKovanInputMouseBufferSize)) {
    Kovan_DI_ReleaseMouse();
    return false;
  }
  Kovan_DI_SetMouseNotification(true);
  Kovan_DI_AcquireMouse();  // a refused acquisition is retried by the next read
  return true;
}

void PressOrRelease(int32_t code, bool down) {
  if (down) {
    Kovan_Input_PressKey(code);
  } else {
    Kovan_Input_ReleaseKey(code);
  }
}

void ApplyEvent(const Kovan_DI_MouseEvent& event) {
  // Movement is signed but arrives in an unsigned field: 0xFFFFFFFD becomes -3 here.
  const int32_t value = static_cast<int32_t>(event.data);
  if (event.offset == kKovanMouseOffsetX) {
    g_mouse.horizontalCounts += static_cast<float>(value);
  } else if (event.offset == kKovanMouseOffsetY) {
    g_mouse.verticalCounts += static_cast<float>(value);
  } else if (event.offset == kKovanMouseOffsetZ) {
    if (value != 0) Kovan_Input_PulseKey(value > 0 ? kKovanInputWheelUp : kKovanInputWheelDown);
  } else if (event.offset >= kKovanMouseOffsetButton0 &&
             event.offset < kKovanMouseOffsetButton0 + kKovanInputMouseButtons) {
    // The table maps the physical button to its code, so after a swap button 0 yields 426.
    const int32_t code = g_mouse.buttonCodes[event.offset - kKovanMouseOffsetButton0];
    const bool down = (event.data & 0x80) != 0;
    // A click outside the window in shared mode belongs to the desktop, but its release
    // must still let go of a code pressed inside.
    if (!down || Kovan_Input_IsMouseUsable()) PressOrRelease(code, down);
  }
}

void ReadWholeState() {
  Kovan_DI_MouseState state;
  if (Kovan_DI_GetMouseState(&state) != kKovanDIOk) return;
  for (int32_t button = 0; button < kKovanInputMouseButtons; ++button) {
    // After an overflow some edges are gone. Setting each code from the device's present level
    // lets go of a button whose release was lost.
    PressOrRelease(g_mouse.buttonCodes[button], (state.buttons[button] & 0x80) != 0);
  }
}

void CentreCursor() {
  Kovan_Wnd_Rect client;
  Kovan_Platform_GetClientRectOnScreen(&client);
  Kovan_Wnd_SetCursorPos((client.left + client.right) / 2, (client.top + client.bottom) / 2);
}

}  // namespace

const Kovan_InputMouse& Kovan_Input_GetMouse() { return g_mouse; }

void Kovan_Input_InitMouse() {
  // Under a debugger the mouse starts shared and is recentred instead. This changes the settings
  // themselves, so it lasts until they are set again or reset.
  if (Kovan_Process_IsDebuggerPresent() && g_mouse.exclusive) {
    g_mouse.centreCursor = true;
    g_mouse.exclusive = false;
  }
  // The device is created in the mode the settings ask for.
  ApplyMode();
  g_mouse.deviceExists = SetUpDevice();
  g_mouse.scaledVertical = g_mouse.scaledHorizontal = 0.0f;
  g_mouse.horizontalCounts = g_mouse.verticalCounts = 0.0f;
}

void Kovan_Input_ShutdownMouse() {
  if (g_mouse.deviceExists) Kovan_DI_ReleaseMouse();
  g_mouse.deviceExists = false;
}

void Kovan_Input_ResetMouse() {
  // Shutdown must come first: it relies on deviceExists, which the fresh record sets to false.
  Kovan_Input_ShutdownMouse();
  g_mouse = Kovan_InputMouse{};
}

void Kovan_Input_TakeMouseMovement() {
  const float frameRate = Kovan_Time_GetClock().frameRate;
  // Multiplying by the frame rate gives counts per second: 8 counts at 60 frames per second make
  // 480, an axis value of 480 / 512 = 0.9375.
  g_mouse.scaledHorizontal = g_mouse.horizontalCounts * frameRate;
  g_mouse.scaledVertical = g_mouse.verticalCounts * frameRate;
  g_mouse.horizontalCounts = g_mouse.verticalCounts = 0.0f;
  Kovan_Input_SetAxis(kKovanInputAxisMouseX, g_mouse.scaledHorizontal / kKovanInputMouseAxisScale);
  Kovan_Input_SetAxis(kKovanInputAxisMouseY, g_mouse.scaledVertical / kKovanInputMouseAxisScale);
  // A reference, so that the zero below consumes the window's delta; otherwise one turn would
  // pulse every frame. The size of the delta is ignored and only its sign counts.
  float& wheel = Kovan_Platform_GetWindowState().wheelDelta;
  if (wheel > 0.0f) Kovan_Input_PulseKey(kKovanInputWheelUp);
  if (wheel < 0.0f) Kovan_Input_PulseKey(kKovanInputWheelDown);
  wheel = 0.0f;
}

void Kovan_Input_ReadMouse() {
  if (!g_mouse.deviceExists || !Kovan_Platform_GetWindowState().active) return;
  Kovan_DI_MouseEvent events[kKovanInputMouseBufferSize];
  int32_t count = kKovanInputMouseBufferSize;
  const int32_t result = Kovan_DI_GetMouseData(events, &count);
  // Access was lost, so this frame has no events to apply; reading resumes in a later frame once
  // the mouse is acquired again.
  if (result == kKovanDIErrInputLost || result == kKovanDIErrNotAcquired) {
    Kovan_DI_AcquireMouse();
    return;
  }
  // An overflow still delivers the events that fitted, so it is handled as a successful read.
  if (result != kKovanDIOk && result != kKovanDIBufferOverflow) return;
  // The check follows the read so that the unwanted events have already left the device buffer.
  if (g_mouse.dropNextBatch) {
    g_mouse.dropNextBatch = false;
    return;
  }
  for (int32_t i = 0; i < count; ++i) ApplyEvent(events[i]);
  if (result == kKovanDIBufferOverflow) ReadWholeState();
  if (g_mouse.centreCursor && !g_mouse.freeCursor) CentreCursor();
}

bool Kovan_Input_IsMouseUsable() {
  if (g_mouse.exclusiveInForce) return true;
  Kovan_Wnd_Rect client;
  Kovan_Platform_GetClientRectOnScreen(&client);
  int32_t x = 0;
  int32_t y = 0;
  Kovan_Wnd_GetCursorPos(&x, &y);
  // The right and bottom edges are outside: in a client area from 0 to 800, x = 799 is usable and
  // 800 is not.
  return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

bool Kovan_Input_AreMouseButtonsSwapped() { return g_mouse.buttonCodes[0] != kKovanInputMouseButton0; }

bool Kovan_Input_IsCursorWanted() { return g_mouse.freeCursor; }

void Kovan_Input_SetMouseExclusive(bool exclusive) {
  g_mouse.exclusive = exclusive;
  ApplyMode();
}

void Kovan_Input_SetCursorFree(bool free) {
  g_mouse.freeCursor = free;
  ApplyMode();
}

void Kovan_Input_SetCentreCursor(bool centre) { g_mouse.centreCursor = centre; }

void Kovan_Input_SwapMouseButtons(bool swap) {
  g_mouse.buttonCodes[0] = swap ? kKovanInputMouseButton0 + 1 : kKovanInputMouseButton0;
  g_mouse.buttonCodes[1] = swap ? kKovanInputMouseButton0 : kKovanInputMouseButton0 + 1;
  // A button held across the swap would send its release to the other code and leave the first one
  // stuck, so both are let go.
  Kovan_Input_ReleaseKey(kKovanInputMouseButton0);
  Kovan_Input_ReleaseKey(kKovanInputMouseButton0 + 1);
}

void Kovan_Input_DropNextMouseBatch() { g_mouse.dropNextBatch = true; }
