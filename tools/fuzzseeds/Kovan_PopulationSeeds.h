#pragma once
// Seed corpora of the AI population's fuzz targets, built with the population record
// writers: level records (the first byte picks the class, as fuzz_population_records
// reads it) and message payloads (the first byte picks the message and its receiver, as
// fuzz_population_payloads reads it).

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_PopulationSeeds_Records();
Kovan_SeedFiles Kovan_PopulationSeeds_Payloads();
