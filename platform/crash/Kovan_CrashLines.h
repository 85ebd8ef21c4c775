#pragma once
// Source file and line for an address, from the DWARF line tables (.debug_line,
// versions 2 to 5) of the program's own file. Start-up indexes which addresses each
// unit covers; a lookup then runs only the matching units' line programs over the
// mapped file and allocates nothing, so it also works in the crash path. A broken table
// ends the search for that unit; it never reads outside the section.

#include <cstddef>
#include <cstdint>

// Builds the index once; false when the program has no line tables. Not for a signal
// handler.
bool Kovan_CrashLines_Load();
// The source line of a run-time address of the program: the file path (joined with
// its folder when relative) in file (size bytes, terminated) and the line in *line.
// False when the program has no line table for it (or the index was not built).
bool Kovan_CrashLines_Find(uint64_t address, char* file, size_t size, int32_t* line);
