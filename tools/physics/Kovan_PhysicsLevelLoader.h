#pragma once
// Puts a generated level straight into the physics environment, as the "PHEN" loader
// would, for benchmarks and tools that need a level without a container file.

#include "tools/physics/Kovan_PhysicsChunkWriter.h"

// Writes the level as a "PHEN" chunk and reads it into Kovan_Physics_GetEnvironment();
// false when the environment refuses it.
bool Kovan_PhysicsLevelLoader_Load(const Kovan_ToolPhen& level);
