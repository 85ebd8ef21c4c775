#pragma once
// The seed corpus of the route graph's fuzz target: the target's six leading bytes
// (version, flags, node and point counts) and a body from the level writer, for every
// version the writer knows.

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_NavFuzzSeeds_Nav1();
