#pragma once
// The process's command line as one string, program path first, the way a desktop
// system hands it to a program: the argument vector is joined with blanks, and an
// argument that is empty or holds a blank or a tab is enclosed in double quotes. Other
// characters, double quotes included, pass unchanged, so the engine's own tokeniser
// sees exactly what was typed.

#include <string>

// Joins a program path and arguments [first, count) of `arguments` into one line.
std::string Kovan_Process_JoinCommandLine(const char* programPath, int count, const char* const* arguments,
                                          int first);
// Builds the line from main's arguments. The program path is the running program's
// full path (from the system), or arguments[0] when the system cannot tell it.
void Kovan_Process_SetCommandLine(int count, const char* const* arguments);
// The line built by Kovan_Process_SetCommandLine, program path first; "" before it.
const char* Kovan_Process_GetCommandLine();
// The same line without the program path: what the program's entry point is handed.
const char* Kovan_Process_GetArgumentLine();
// The running program's full path, "" when the system cannot tell it.
std::string Kovan_Process_GetExecutablePath();
// True when an argument after the program path asks for the usage: "--help", "-help",
// "-h" or "-?", in any letter case.
bool Kovan_Process_AsksForHelp(int count, const char* const* arguments);
