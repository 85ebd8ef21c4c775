// The build without a desktop library: the program always runs headless.
#include <cstdio>

#include "platform/desktop/Kovan_Desktop.h"
#include "platform/desktop/Kovan_DesktopChoice.h"

bool Kovan_Desktop_Start() {
  if (Kovan_Desktop_IsWantedHere()) std::fprintf(stderr, "desktop: built without SDL2; running headless\n");
  return false;
}

void Kovan_Desktop_Stop() {}

bool Kovan_Desktop_IsRunning() { return false; }
