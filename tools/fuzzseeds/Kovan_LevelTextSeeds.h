#pragma once
// The seed corpora of the level-text targets: console variable, debug message and
// playlist records, message 88 payloads and playlist messages, each led by the byte that
// picks its kind, and box-region sets with and without their tree.

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_LevelTextSeeds_Records();
Kovan_SeedFiles Kovan_LevelTextSeeds_BoxRegionSets();
