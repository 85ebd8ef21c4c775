#pragma once
// Load-time reports of the animation chunk readers: why a chunk was refused, with the
// file, the chunk type and the offset in the chunk's body where reading stopped. The
// count lets tests and the loading states see that something was reported.

#include <cstdint>

void Kovan_Animation_LoadLog(int32_t fileIndex, const char* chunkType, int64_t offset, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int32_t Kovan_Animation_GetLoadLogCount();
void Kovan_Animation_ResetLoadLogCount();
// Silences the output (the count still rises), for tests that feed broken data.
void Kovan_Animation_SetLoadLogQuiet(bool quiet);
