#pragma once
// Seeds of the client human's message target: a selector byte (122 or 123 from a human,
// 122 from the character type, the ladder grab, the climbing record after a grab, a
// speech line), then the message's payload from the humans' writers.

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_HumanClientSeeds_Messages();
