#pragma once
// The GUI's platform hooks on this platform: text entry for edit boxes (one entry at a
// time, edited by the input layer's line editor from the frame's typed characters) and
// a few constant answers.

#include <cstdint>

// The text of `buffer` (`length` characters before its terminator, the buffer holding
// length + 1) becomes the entry's line, wholly selected so that the first key typed
// replaces it.
void Kovan_GuiPlatform_BeginTextEntry(char16_t* buffer, int32_t length);
// The frame's keys and typed characters applied to the line.
void Kovan_GuiPlatform_UpdateTextEntry();
// True when the entry began before this frame and Enter went down this frame.
bool Kovan_GuiPlatform_IsTextEntryDone();
void Kovan_GuiPlatform_EndTextEntry();
bool Kovan_GuiPlatform_IsTextEntryActive();
int32_t Kovan_GuiPlatform_GetTextEntryCursor();

bool Kovan_GuiPlatform_IsInputAllowed();
bool Kovan_GuiPlatform_IsDrawAllowed();
// With bits 14 and 29 of `flags` both set: whether bit 14 of `state` is clear; else false.
bool Kovan_GuiPlatform_TestMessageFlags(uint32_t flags, uint32_t state);
