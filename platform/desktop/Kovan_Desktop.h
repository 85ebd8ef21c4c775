#pragma once
// The desktop backend: real windows, keyboard, mouse, pads and presented frames for the
// headless stand-ins. Headless is the default; with a display (DISPLAY or
// WAYLAND_DISPLAY set) and KOVAN_HEADLESS unset or "0", Start opens the desktop and
// installs the window backend and the present sink. A build without the desktop
// library's backend (no SDL2 when it was built) always stays headless.

// True when the desktop backend now runs. Any failure (no display, the library cannot
// start) prints one line on standard error and leaves the program headless.
bool Kovan_Desktop_Start();
// Removes the backend and closes every desktop window; safe when it never started.
void Kovan_Desktop_Stop();
bool Kovan_Desktop_IsRunning();
