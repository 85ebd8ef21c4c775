#pragma once
// Seed corpora of the game's fuzz targets, built with the game record and chunk writers:
// records of the game's objects (the first byte picks the class), game chunk streams, and
// damage payloads (the first byte picks the message).

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_GameSeeds_Records();
Kovan_SeedFiles Kovan_GameSeeds_Chunks();
Kovan_SeedFiles Kovan_GameSeeds_DamagePayloads();
Kovan_SeedFiles Kovan_GameSeeds_ThrowPayloads();
// The first byte: 0 a scripted rumble, 1 a surface impact, 2 and 3 the foliage disturbances.
Kovan_SeedFiles Kovan_GameSeeds_EffectMessages();
