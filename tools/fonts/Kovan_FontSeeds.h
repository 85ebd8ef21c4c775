#pragma once
// The seed corpora of the font fuzz targets, made with the font builder and the writers
// the tests use.

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

// Text to lay out (a length byte, then UTF-16), then a builder font's chunks.
Kovan_SeedFiles Kovan_FontSeeds_FontChunks();
// Text effect records, one or two in a row.
Kovan_SeedFiles Kovan_FontSeeds_TextEffects();
