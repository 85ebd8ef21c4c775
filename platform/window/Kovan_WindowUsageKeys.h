#pragma once
// Keyboard usages to the keys of the window messages. Desktop keyboards report keys by
// their USB HID usage (what the key is on the board, whatever the layout); the window
// messages carry a virtual key, a set-1 scan code and the extended flag. The table is
// the United States layout's, like the headless keyboard's.

#include <cstdint>

struct Kovan_Wnd_UsageKey {
  uint8_t virtualKey = 0;
  uint32_t scanCode = 0;
  bool extended = false;
};

// False (out untouched) for a usage the table does not know.
bool Kovan_Wnd_KeyOfUsage(uint32_t usage, Kovan_Wnd_UsageKey* out);
