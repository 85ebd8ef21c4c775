#pragma once
// The in-process clipboard of the headless window system: text only (win::CF_TEXT),
// opened by one window at a time as on the desktop.

#include <cstdint>

#include "platform/window/Kovan_WindowSystem.h"

// False when another window holds it open.
bool Kovan_Wnd_OpenClipboard(Kovan_Wnd_Handle owner);
bool Kovan_Wnd_CloseClipboard();
// Drops the text; false unless the clipboard is open.
bool Kovan_Wnd_EmptyClipboard();
// Stores a copy of `length` bytes of text as CF_TEXT; false unless open.
bool Kovan_Wnd_SetClipboardText(const char* text, uint32_t length);
bool Kovan_Wnd_IsClipboardFormatAvailable(uint32_t format);
// The text held as CF_TEXT, valid until the clipboard changes; null unless the
// clipboard is open and holds that format.
const char* Kovan_Wnd_GetClipboardText();
void Kovan_Wnd_ResetClipboard();
