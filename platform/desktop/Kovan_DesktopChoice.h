#pragma once
// Whether the program should open the desktop, from the environment's texts (each may be
// null): a non-empty DISPLAY or WAYLAND_DISPLAY asks for it, a KOVAN_HEADLESS other than
// empty or "0" forbids it.
bool Kovan_Desktop_IsWanted(const char* display, const char* waylandDisplay, const char* forceHeadless);
// The same from the process environment.
bool Kovan_Desktop_IsWantedHere();
