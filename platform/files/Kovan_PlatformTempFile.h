#pragma once
// Writing files so that a crash or a power loss never leaves a half-written target: the
// data goes to a unique temporary file next to the target, is flushed to the disk, and
// one atomic rename puts it in the target's place; the folder is then flushed too, so
// the rename itself survives a power loss. Paths are real paths (the user's own files),
// with '\' read as '/'.

#include <cstddef>
#include <cstdint>
#include <string>

// Creates and opens (write only) the temporary file that will replace `target`:
// "<target>.tmp.XXXXXX" with a unique ending, in the target's folder. The new file gets
// the mode of the target it replaces, or 0666 less the umask when there is none yet.
// Temporaries of the same target that a killed writer left behind are removed first; a
// writer holds a lock on its own temporary while it lives, so a live one is never taken.
// Returns the descriptor, or -1 with `error` set: "not a regular file" when the target
// exists as anything else (a symbolic link, a FIFO, a device, a folder), which is never
// replaced; otherwise the system's error text.
int Kovan_Platform_CreateReplacementFile(const std::string& target, std::string* outPath, std::string* error);
// Writes every byte (retrying short writes); false on an error.
bool Kovan_Platform_WriteAll(int file, const void* source, size_t n);
// The same at an absolute offset, the file position unchanged.
bool Kovan_Platform_WriteAllAt(int file, const void* source, size_t n, uint64_t offset);
// Flushes the file's data to the disk and closes it; false when either fails (the
// descriptor is closed either way).
bool Kovan_Platform_SyncAndClose(int file);
// Renames `from` over `to` in one step (the old `to`, if any, is replaced atomically),
// then flushes the folder of `to`. On failure `to` is untouched.
bool Kovan_Platform_ReplaceFile(const std::string& from, const std::string& to);
bool Kovan_Platform_DeleteFile(const std::string& path);
bool Kovan_Platform_PathExists(const std::string& path);
// True when the file exists and nobody may write it (no write permission bit set): the
// read-only attribute of the file systems the data comes from.
bool Kovan_Platform_IsReadOnly(const std::string& path);

// Test control surface: called with a running step number before every write, flush,
// rename and folder flush, so a test can end the process at each point of a write.
using Kovan_PlatformWriteStepHook = void (*)(int32_t step);
void Kovan_PlatformTest_SetWriteStepHook(Kovan_PlatformWriteStepHook hook);
