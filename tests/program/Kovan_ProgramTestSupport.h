#pragma once
// A recording double of the game's hooks as the spine sees them: each hook counts its
// calls, and the frame hook ends the loop once a quit was requested, as the game's does.

#include "engine/program/Kovan_App.h"
#include "platform/process/Kovan_ProcessSignals.h"

struct RecordingGameLink {
  static inline int frames = 0;
  static inline int boots = 0;
  static inline int inits = 0;
  static inline int shutdowns = 0;

  static void Install() {
    frames = boots = inits = shutdowns = 0;
    Kovan_App_GameLink link;
    link.boot = [] { ++boots; };
    link.init = [] { ++inits; };
    link.frame = [] {
      ++frames;
      return !Kovan_Process_IsQuitRequested();
    };
    link.shutdown = [] { ++shutdowns; };
    Kovan_App_SetGameLink(link);
  }
  static void Remove() { Kovan_App_SetGameLink(Kovan_App_GameLink{}); }
};
