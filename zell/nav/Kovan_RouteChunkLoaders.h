#pragma once
// The level chunks of the route graph: "NAV1" (the graph) and "WPSG" (the blocking
// margin). Installed into the chunk type table by the graph's late init. A refused NAV1
// keeps nothing and is reported with its file and offset to the chunk log and on
// standard error.

#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

bool Kovan_ChunkLoader_NAV1(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_WPSG(const Kovan_ChunkHeader& header, int32_t fileIndex);

void Kovan_RouteChunkLoaders_Install();
void Kovan_RouteChunkLoaders_Remove();

// Silences the standard error lines (the chunk log still hears), for tests of broken data.
void Kovan_RouteChunkLoaders_SetQuiet(bool quiet);
