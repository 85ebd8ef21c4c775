#pragma once
// The seed corpora of the special effects' fuzz targets, made with the writers the tests
// use: "fx_chunks" (a selector byte, a version byte, then a "CONA", "CRNA", "DCAL",
// sub-kind 13 or "APFO" body) and "fx_messages" (a selector byte, then a message 176,
// 139, 175, 123 or 172 payload).

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_SFXFuzzSeeds_Chunks();
Kovan_SeedFiles Kovan_SFXFuzzSeeds_Messages();
