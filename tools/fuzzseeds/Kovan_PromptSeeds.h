#pragma once
// Seed corpus of the prompt's use as the host reads it: the first byte's low bit names the
// sending machine's player (1) or a stranger (0), the rest is the door's command word.

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_PromptSeeds_UsePayloads();
