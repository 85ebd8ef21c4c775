#pragma once
// The particle system's one log line: refused chunks, effects detached from released
// templates. Counted so tests see that a refusal was reported.

#include <cstdint>

void Kovan_PFX_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
int32_t Kovan_PFX_GetLogCount();
void Kovan_PFX_ResetLogCount();
// Stops the lines reaching standard error (fuzz runs); they are still counted.
void Kovan_PFX_SetLogQuiet(bool quiet);
