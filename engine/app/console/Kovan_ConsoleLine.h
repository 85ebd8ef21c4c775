#pragma once
// The console line parser: a line is a name and an optional argument. A command name
// runs the command with the argument; a variable name with an argument assigns it,
// without one prints it. Comment lines (starting with two backslashes), empty lines and
// lines of 128 characters or more are ignored.

#include "engine/app/console/Kovan_ConsoleState.h"

// Runs one line. With `echo` the line is printed first ("> line"); with `addToHistory`
// it becomes the newest history entry and the input line is emptied. While the line
// runs, printed text goes to `redirect` when one is given. `outResult` (may be null)
// receives the command's or the assignment's success. Returns whether the name was a
// command or a variable (true also after a refused assignment); false for ignored lines.
bool Kovan_Console_ExecuteLine(const char16_t* line, bool echo, bool addToHistory, bool* outResult,
                               Kovan_Console_RedirectFn redirect);
// The same without echo and history, as menus run their console lines.
bool Kovan_Console_Execute(const char16_t* line, bool* outResult, Kovan_Console_RedirectFn redirect);
