#pragma once
// Load-time reports of the physics chunk readers: why a chunk was refused, or what was
// skipped inside it. Lines go to standard error and the console; the count lets tests
// and the loading states see that something was reported.

#include <cstdint>

// printf-style; the line is prefixed with the chunk type.
void Kovan_Physics_LoadLog(const char* chunkType, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
int32_t Kovan_Physics_GetLoadLogCount();
void Kovan_Physics_ResetLoadLogCount();
// Silences the output (the count still rises), for tests that feed broken data.
void Kovan_Physics_SetLoadLogQuiet(bool quiet);
