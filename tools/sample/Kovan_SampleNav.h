#pragma once
// The sample level's AI data: a guard patrol of three nodes in the hall, two linked AI
// zones (the hall's near and far halves) holding the patrol, a facing point, markers and
// an investigation point, and a lift shaft of two timed paths between three nodes with
// markers along them, with the lift that travels it; two cover points in the near zone,
// one before each of the squad's spawn points, facing the player's start.

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr uint32_t kKovanSampleNearZoneGuid = 100300;
inline constexpr uint32_t kKovanSampleFarZoneGuid = 100301;
inline constexpr uint32_t kKovanSamplePatrolGuid = 100310;
inline constexpr uint32_t kKovanSampleInvestigationGuid = 100320;
inline constexpr uint32_t kKovanSampleCoverPointGuid = 100325;  // and the next
inline constexpr uint32_t kKovanSampleLiftPathGuid = 100330;
inline constexpr uint32_t kKovanSampleLiftGuid = 100620;

void Kovan_SampleNav_AddEntities(Kovan_ChunkWriter& chunks);
