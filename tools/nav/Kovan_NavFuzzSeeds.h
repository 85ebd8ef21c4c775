#pragma once
// The seed corpora of the AI's fuzz targets, from the writers: route graphs (the target's
// six leading bytes, version, flags, node and point counts, then a body) of every version
// the writer knows; "AXAT" bodies (a leading chunk version byte) of both chunk versions
// and every sequence kind; parameter records (a leading form byte) in the tree form, the
// old form and as single blocks.

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_NavFuzzSeeds_Nav1();
Kovan_SeedFiles Kovan_NavFuzzSeeds_Axat();
Kovan_SeedFiles Kovan_NavFuzzSeeds_ParameterTree();
// The game's parameter blocks (kinds 1000 to 1003) in every version, alone and as a tree.
Kovan_SeedFiles Kovan_NavFuzzSeeds_GameParameterBlocks();
