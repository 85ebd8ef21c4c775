#pragma once
// Recording doubles of the window procedure's links, installed by a test in place of the
// layers above: each records what the window procedure told it, in order.

#include <set>
#include <string>
#include <vector>

#include "engine/app/Kovan_PlatformWindow.h"

// The input layer as the window procedure sees it: key events in order, and held keys.
struct RecordingInputLink {
  static inline std::vector<std::string> events;
  static inline std::set<int> down;
  static inline bool mouseUsable = true;
  static inline bool buttonsSwapped = false;

  static void Install() {
    events.clear();
    down.clear();
    mouseUsable = true;
    buttonsSwapped = false;
    Kovan_Platform_InputLink link;
    link.pressKey = [](int code) {
      events.push_back("+" + std::to_string(code));
      down.insert(code);
    };
    link.releaseKey = [](int code) {
      events.push_back("-" + std::to_string(code));
      down.erase(code);
    };
    link.pulseKey = [](int code) { events.push_back("*" + std::to_string(code)); };
    link.isKeyDown = [](int code) { return down.count(code) != 0; };
    link.resetState = [] { events.push_back("reset"); };
    link.isMouseUsable = [] { return mouseUsable; };
    link.areMouseButtonsSwapped = [] { return buttonsSwapped; };
    Kovan_Platform_SetInputLink(link);
  }
};

// The sound manager's mute as the window procedure drives it.
struct RecordingAudioLink {
  static inline std::vector<std::string> calls;
  static inline bool muted = false;

  static void Install() {
    calls.clear();
    muted = false;
    Kovan_Platform_AudioLink link;
    link.muteAll = [] {
      calls.push_back("mute");
      muted = true;
    };
    link.unmuteAll = [] {
      calls.push_back("unmute");
      muted = false;
    };
    Kovan_Platform_SetAudioLink(link);
  }
};

// The graphics device as the window layer asks and tells it.
struct RecordingDeviceLink {
  static inline std::vector<std::string> calls;
  static inline int presentationTargets = 1;

  static void Install() {
    calls.clear();
    presentationTargets = 1;
    Kovan_Platform_DeviceLink link;
    link.countPresentationTargets = [] { return presentationTargets; };
    link.deviceExists = [] { return true; };
    link.applicationActivated = [](bool active) { calls.push_back(active ? "active" : "inactive"); };
    Kovan_Platform_SetDeviceLink(link);
  }
};
