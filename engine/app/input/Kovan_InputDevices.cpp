/*
 * Starts and stops the mouse and pads together and runs their per-frame poll, keeping no state of
 * its own. Order matters in each function, since the devices depend on the interface and the poll
 * publishes earlier mouse counts before reading new ones.
 */
#include "engine/app/input/Kovan_InputDevices.h"

#include "engine/app/Kovan_PlatformWindow.h"
#include "engine/app/input/Kovan_InputMouse.h"
#include "engine/app/input/Kovan_InputPad.h"
#include "engine/app/input/Kovan_InputPadList.h"
#include "engine/app/input/Kovan_InputState.h"
#include "platform/input/Kovan_PlatformDirectInput.h"
#include "platform/input/Kovan_PlatformXInput.h"
#include "platform/window/Kovan_WindowKeyboard.h"

namespace {

constexpr int32_t kFirstVirtualKeyCode = 256;

}  // namespace

void Kovan_Input_InitDevices() {
  if (!Kovan_DI_Create(kKovanDIVersion)) return;
  Kovan_Input_InitMouse();
  Kovan_Input_EnumeratePads();
}

void Kovan_Input_ShutdownDevices() {
  Kovan_Input_ShutdownMouse();
  Kovan_Input_ResetPad();
  // The interface goes last because the devices were made through it.
  Kovan_Input_FreePads();
  Kovan_DI_Release();
}

void Kovan_Input_Poll() {
  Kovan_Input_TakeMouseMovement();
  Kovan_Input_TakeKeySnapshot();
  Kovan_Input_ReadMouse();
  Kovan_Platform_UpdateCursor();
  Kovan_Input_PollPad();
}

void Kovan_Input_EnableXInput(bool enable) { Kovan_XInput_Enable(enable); }

bool Kovan_Input_IsKeyToggled(int32_t code) {
  const int32_t virtualKey = code - kFirstVirtualKeyCode;
  if (virtualKey < 0 || virtualKey >= kKovanKeyStateSize) return false;
  // Bit 0x8000 means down and 0x0001 toggled, so code 276 (Caps Lock, 20) counts while lit.
  return (Kovan_Wnd_GetKeyState(virtualKey) & 0x8001) != 0;
}
