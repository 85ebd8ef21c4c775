#pragma once
// Formatted debugger output. Without a debugger's output window the text goes to
// standard error; tests can take it instead.

using Kovan_DebugOutputSink = void (*)(const char* text);

// Formats into 8192 characters (8191 and a terminator when cut) and sends the text on.
void Kovan_DebugPrintf(const char* format, ...);
// Where the text goes; null: standard error.
void Kovan_Debug_SetOutputSink(Kovan_DebugOutputSink sink);
