#pragma once
// A fuzz target's seed corpus as the writers build it: (file name, bytes) pairs, written
// by kovan_fuzzseeds into tests/fuzz/corpus/<target>/.

#include <string>
#include <utility>
#include <vector>

#include "tools/container/Kovan_ContainerWriter.h"

using Kovan_SeedFiles = std::vector<std::pair<std::string, Kovan_Bytes>>;
