#pragma once
// The seed corpus of the movie reader's fuzz target: a few tiny movies with and without
// sound tracks, of one and of several frames.

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_MovieSeeds_MovieFiles();
