/*
 * Reduces three environment texts to one yes or no; the rule itself takes them as arguments and
 * only its wrapper reads the process environment.
 */
#include "platform/desktop/Kovan_DesktopChoice.h"

#include <cstdlib>
#include <cstring>

namespace {

bool IsSet(const char* text) { return text != nullptr && text[0] != '\0'; }

}  // namespace

bool Kovan_Desktop_IsWanted(const char* display, const char* waylandDisplay, const char* forceHeadless) {
  // Tested first, so "1" wins over a set DISPLAY.
  if (IsSet(forceHeadless) && std::strcmp(forceHeadless, "0") != 0) return false;
  return IsSet(display) || IsSet(waylandDisplay);
}

bool Kovan_Desktop_IsWantedHere() {
  return Kovan_Desktop_IsWanted(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                std::getenv("KOVAN_HEADLESS"));
}
