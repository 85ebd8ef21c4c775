#pragma once
// The process's surroundings: its working directory, the user it runs for and whether a
// debugger is attached.

#include <cstdint>
#include <string>

// chdir; false when the folder cannot be entered.
bool Kovan_Process_SetCurrentDirectory(const char* path);
// "" when the system cannot tell it.
std::string Kovan_Process_GetCurrentDirectory();
// The login name of the effective user, from the password database. On entry *size is
// the buffer's size in bytes; on success the name and a terminator are written and
// *size becomes the bytes written, terminator included. False (buffer untouched, *size
// the size needed or 0 when the name is unknown) otherwise.
bool Kovan_Process_GetUserName(char* buffer, uint32_t* size);
// True when a tracer (debugger) is attached to the process.
bool Kovan_Process_IsDebuggerPresent();
