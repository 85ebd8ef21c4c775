#pragma once
// The seed corpora of the network fuzz targets: golden packed headers and a batch,
// connection datagrams of every system message, and replication streams of the seed list.

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_NetSeeds_PackedHeaders();
Kovan_SeedFiles Kovan_NetSeeds_Packets();
// Streams sent by the replication layer for three entities over three passes.
Kovan_SeedFiles Kovan_NetSeeds_Streams();
// Message 124 batches for this machine's engine dispatcher: one member of every id the
// dispatcher owns, with payloads of the lengths its services read, behind the selector byte.
Kovan_SeedFiles Kovan_NetSeeds_DispatcherBatches();
