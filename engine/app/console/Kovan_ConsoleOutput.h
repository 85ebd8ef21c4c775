#pragma once
// The console's output: a ring of the 64 newest lines of up to 127 characters. Printed
// text is wrapped into lines where the view says it no longer fits. A view that keeps
// its own output gets the text instead and no ring is allocated.

#include <cstdint>

// Allocates the ring (unless the view keeps its own output) and empties it; frees it.
bool Kovan_Console_CreateOutput();
void Kovan_Console_FreeOutput();

// Adds text to the output, cut into as many lines as it needs.
void Kovan_Console_AppendLine(const char16_t* text);
// Empties the output (the "Clear" command).
void Kovan_Console_Clear();

// For the view; each out pointer may be null. `outLines` receives the ring's 64 line
// pointers (null when there is no ring); scroll comes from the view.
void Kovan_Console_GetOutput(char16_t* const** outLines, int32_t* outOldest, int32_t* outLineCount,
                             int32_t* outScroll);
