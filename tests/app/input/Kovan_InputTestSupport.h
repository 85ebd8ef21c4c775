#pragma once
// A headless machine for input tests: one window (active, cursor inside it), the input
// device model with no pads, a frame clock stepping exactly 50 frames a second, and the
// input layer started. Frame() runs one input frame as the game's frame does.

#include <gtest/gtest.h>

#include "engine/app/Kovan_PlatformWindow.h"
#include "engine/app/input/Kovan_InputActionStacks.h"
#include "engine/app/input/Kovan_InputMouse.h"
#include "engine/app/input/Kovan_InputPad.h"
#include "engine/app/input/Kovan_InputPadList.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "platform/input/Kovan_PlatformDirectInput.h"
#include "platform/kernel/Kovan_Timer.h"
#include "platform/window/Kovan_WindowConstants.h"
#include "platform/window/Kovan_WindowCursor.h"
#include "platform/window/Kovan_WindowKeyboard.h"
#include "platform/window/Kovan_WindowSystem.h"

struct InputFakeTime {
  static inline int64_t ticks = 0;
  static bool ReadCounter(int64_t* out) {
    *out = ticks;
    return true;
  }
  static bool WaitRelative(int64_t units100ns) {
    ticks += units100ns;
    return true;
  }
};

class InputTest : public ::testing::Test {
 protected:
  static constexpr int64_t kTicksPerFrame = kKovanTimerTicksPerSecond / 50;
  static constexpr float kFrameTime = 0.02f;

  void SetUp() override {
    Kovan_DI_TestResetAll();
    Kovan_Wnd_Reset();
    Kovan_Platform_ResetWindowLayer();
    Kovan_Wnd_ConfigureMonitors(1, 1280, 720);
    Kovan_Platform_InitWindow(nullptr, nullptr, "", win::SW_SHOWNORMAL, false);
    Kovan_Platform_GetWindowState().active = true;
    PutCursorInside(true);
    InputFakeTime::ticks = 1000000;
    Kovan_Timer_SetSource(&kSource);
    Kovan_Time_SetFrameRateCap(0.0f);
    Kovan_Time_Init();
    Kovan_Input_ResetMouse();
    Kovan_Input_ResetPad();
    Kovan_Input_ResetState();
  }

  void TearDown() override {
    Kovan_Input_ClearActionStacks();
    Kovan_Input_Shutdown();
    Kovan_Input_ResetMouse();
    Kovan_Input_ResetPad();
    Kovan_Input_ResetState();
    Kovan_Time_Shutdown();
    Kovan_Timer_SetSource(nullptr);
    Kovan_Platform_ResetWindowLayer();
    Kovan_Wnd_Reset();
    Kovan_DI_TestResetAll();
  }

  // Starts the input layer (after the test attached its pads).
  static void StartInput() { Kovan_Input_Init(); }

  // One frame: the clock steps 1/50 s, the input snapshot is taken, the maps evaluated.
  static void Frame() {
    InputFakeTime::ticks += kTicksPerFrame;
    Kovan_Time_UpdateFrame();
    Kovan_Input_BeginFrame();
    Kovan_Input_UpdateActionMaps();
  }
  // A frame in which a device holds the axis at `value` (set before the maps run).
  static void FrameWithAxis(int32_t axis, float value) {
    InputFakeTime::ticks += kTicksPerFrame;
    Kovan_Time_UpdateFrame();
    Kovan_Input_BeginFrame();
    Kovan_Input_SetAxis(axis, value);
    Kovan_Input_UpdateActionMaps();
  }
  static void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }

  // A key message from the desktop, as the window procedure receives it.
  static void Key(uint8_t virtualKey, bool down) {
    const intptr_t lparam = Kovan_Wnd_KeyMessageLParam(virtualKey, false, false, !down, !down);
    Kovan_Platform_WindowProc(Kovan_Platform_GetWindowHandle(0), down ? win::WM_KEYDOWN : win::WM_KEYUP,
                              virtualKey, lparam);
  }

  static void PutCursorInside(bool inside) {
    Kovan_Wnd_Rect client;
    Kovan_Platform_GetClientRectOnScreen(&client);
    if (inside) {
      Kovan_Wnd_SetCursorPos(client.left + 10, client.top + 10);
    } else {
      Kovan_Wnd_SetCursorPos(client.right + 50, client.bottom + 50);
    }
  }

 private:
  static inline const Kovan_Timer_Source kSource = {InputFakeTime::ReadCounter, InputFakeTime::WaitRelative};
};
