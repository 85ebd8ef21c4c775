#pragma once
// The keyboard of the headless window system: the key-state array, a United States
// keyboard layout for character translation, and the test control surface that types
// keys into a window's queue as the desktop system would.

#include <cstdint>

#include "platform/window/Kovan_WindowSystem.h"

inline constexpr int kKovanKeyStateSize = 256;

// The character of a key in the United States layout under the given key state
// (Shift, Caps Lock, Ctrl and Num Lock are honoured). Returns 1 and stores the
// character, or 0 when the key gives none. `flags` is unused.
int Kovan_Wnd_ToAscii(uint32_t virtualKey, uint32_t scanCode, const uint8_t keyState[kKovanKeyStateSize],
                      uint16_t* outCharacter, uint32_t flags);
// The scan code (set 1) of a virtual key in that layout, 0 when none.
uint32_t Kovan_Wnd_ScanCodeOf(uint8_t virtualKey);

void Kovan_Wnd_GetKeyboardState(uint8_t outState[kKovanKeyStateSize]);
void Kovan_Wnd_SetKeyboardState(const uint8_t state[kKovanKeyStateSize]);
// High bit (0x8000 as a signed 16-bit value) when down, low bit when toggled.
int16_t Kovan_Wnd_GetKeyState(int virtualKey);
void Kovan_Wnd_ResetKeyboard();

// Test control: a key goes down or up. The key state follows (a press flips the toggle
// bit, as the desktop system does), and WM_KEYDOWN / WM_KEYUP, or WM_SYSKEYDOWN /
// WM_SYSKEYUP while Alt is held, is posted to the window with the lparam the desktop
// system builds (scan code, extended flag, Alt context, previous state, transition).
bool Kovan_Wnd_InjectKey(Kovan_Wnd_Handle window, uint8_t virtualKey, bool down, bool extended);
// The same with the scan code the keyboard reported (a desktop backend knows it; the
// right Shift key, for one, shares its virtual key with the left one).
bool Kovan_Wnd_InjectScannedKey(Kovan_Wnd_Handle window, uint8_t virtualKey, uint32_t scanCode, bool down,
                                bool extended);
// The lparam of a key message for those fields.
intptr_t Kovan_Wnd_KeyMessageLParam(uint8_t virtualKey, bool extended, bool altDown, bool wasDown,
                                    bool releasing);
intptr_t Kovan_Wnd_ScannedKeyMessageLParam(uint32_t scanCode, bool extended, bool altDown, bool wasDown,
                                           bool releasing);
