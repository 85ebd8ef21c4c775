#pragma once
// Seed corpora of the game AI's fuzz targets, built with the tools' writers: waypoint
// blocks of every version read (the first byte is the route graph's node count, as
// fuzz_waypoint_block reads it), the sample level's own block among them; game agent
// records of versions 1 to 3 and attitude changes (the first two bytes pick the reader
// and the sender, as fuzz_game_agent reads them).

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_AISeeds_WaypointBlocks();
Kovan_SeedFiles Kovan_AISeeds_GameAgent();
Kovan_SeedFiles Kovan_AISeeds_GamesceneBehaviours();
