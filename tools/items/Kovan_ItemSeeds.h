#pragma once
// Seeds of the item records' fuzz target: the first byte picks what the rest is (0 an
// inventory checkpoint record, 1 to 3 the payload of 0x809D, 0x809E, 0x809F).

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_ItemSeeds_Records();
// Seeds of the throw requests' target: the first byte picks the message (even 0x8075,
// odd 0x80CC) and, by its second bit, the sending machine (the host, or a client that
// controls nothing); the rest is the payload.
Kovan_SeedFiles Kovan_ItemSeeds_ThrowRequests();
