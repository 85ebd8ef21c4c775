#pragma once
// Seeds of the item records' fuzz target: the first byte picks what the rest is (0 an
// inventory checkpoint record, 1 to 3 the payload of 0x809D, 0x809E, 0x809F).

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_ItemSeeds_Records();
