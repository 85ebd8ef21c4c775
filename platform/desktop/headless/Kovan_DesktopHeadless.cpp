// The build without SDL2: the program always runs headless.
#if !KOVAN_DESKTOP_SDL

#include <cstdio>

#include "platform/desktop/Kovan_Desktop.h"
#include "platform/desktop/Kovan_DesktopChoice.h"

bool Kovan_Desktop_Start() {
  if (Kovan_Desktop_IsWantedHere()) std::fprintf(stderr, "desktop: built without SDL2; running headless\n");
  return false;
}

void Kovan_Desktop_Stop() {}

bool Kovan_Desktop_IsRunning() { return false; }

#endif  // !KOVAN_DESKTOP_SDL
