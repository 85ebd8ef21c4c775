#pragma once
// Main windows for device tests: headless windows of 1024 x 768 side by side (one per
// monitor), handed to the window layer in place of its own, in full screen or windowed,
// until Close puts the layer's windows and mode back.

#include "engine/app/Kovan_PlatformWindow.h"
#include "platform/window/Kovan_WindowSystem.h"

class RenderWindows {
 public:
  static constexpr int kMaxWindows = 20;  // as many heads as the device tests open

  void Open(int count, bool fullScreen) {
    Kovan_Wnd_Reset();
    Kovan_Wnd_RegisterClass({"RenderTestWindow", 0, Kovan_Wnd_DefWindowProc});
    for (int i = 0; i < count && i < kMaxWindows; ++i) {
      Kovan_Wnd_CreateDesc desc;
      desc.className = "RenderTestWindow";
      desc.x = 1024 * i;
      desc.width = 1024;
      desc.height = 768;
      windows_[i] = Kovan_Wnd_CreateWindow(desc);
    }
    Kovan_Platform_Window& state = Kovan_Platform_GetWindowState();
    savedWindows_ = state.windows;
    savedCount_ = state.windowCount;
    savedFullScreen_ = state.fullScreen;
    state.windows = windows_;
    state.windowCount = count;
    state.fullScreen = fullScreen;
  }
  void Close() {
    Kovan_Platform_Window& state = Kovan_Platform_GetWindowState();
    state.windows = savedWindows_;
    state.windowCount = savedCount_;
    state.fullScreen = savedFullScreen_;
    Kovan_Wnd_Reset();
  }
  Kovan_Wnd_Handle Window(int index) const { return windows_[index]; }

 private:
  Kovan_Wnd_Handle windows_[kMaxWindows] = {};
  Kovan_Wnd_Handle* savedWindows_ = nullptr;
  int savedCount_ = 0;
  bool savedFullScreen_ = false;
};
