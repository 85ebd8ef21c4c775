#pragma once
// Seeds of the match payload target: the first byte picks the message (0 loaded, 1 ready,
// 2 spawn request, 3 match state, 4 kill record, 5 scripted vibration), the second the
// sender (bit 0: the client's machine, bit 1: the client's player as source).

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_MatchSeeds_Payloads();
