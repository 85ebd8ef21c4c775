#pragma once
// Load-time reports of the renderer's chunk readers: why a chunk or a record was refused
// or dropped. Lines go to standard error and the console; the count lets tests and the
// loading states see that something was reported.

#include <cstdint>

// printf-style; the line is prefixed with the chunk type.
void Kovan_Render_LoadLog(const char* chunkType, const char* format, ...) __attribute__((format(printf, 2, 3)));
int32_t Kovan_Render_GetLoadLogCount();
void Kovan_Render_ResetLoadLogCount();
// Silences the output (the count still rises), for tests that feed broken data.
void Kovan_Render_SetLoadLogQuiet(bool quiet);
