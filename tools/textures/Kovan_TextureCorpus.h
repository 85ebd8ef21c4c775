#pragma once
// Seed inputs of the texture fuzz targets, built with the texture writers: image files
// for fuzz_texture_file (one choice byte, then the file) and stream levels for
// fuzz_texture_stream (record count, offset and size pairs, then the streaming file).

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_TextureCorpus_FileSeeds();
Kovan_SeedFiles Kovan_TextureCorpus_StreamSeeds();
