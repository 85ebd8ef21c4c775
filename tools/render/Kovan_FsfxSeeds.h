#pragma once
// The seed inputs of the full-screen effects' fuzz target: FSX2 definitions at every chunk
// version, one holding every element type at every version it reads, unknown types and
// versions, and an AFSO table, as chunk sequences without the container header.

#include "tools/fuzzseeds/Kovan_SeedFiles.h"

Kovan_SeedFiles Kovan_FsfxSeeds_Fsx2();
