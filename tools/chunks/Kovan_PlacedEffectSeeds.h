#pragma once
// The seed corpus of the placed effect types' fuzz target: emitter records of every
// version for both sides, fog zone records of every zone version for both sides, affector
// volume records, light, projector and shard effect records of every version for both sides,
// foliage affector and wind source records and a message 85 payload, each led by the byte
// that picks its creator.

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_PlacedEffectSeeds_Records();
