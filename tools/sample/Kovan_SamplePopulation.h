#pragma once
// The sample level's AI population: a spawn controller that keeps two soldiers of the
// "Guard" set alive out of three in all, over two spawn points by the hall's far wall,
// its soldiers joining the sample squad, a second controller that makes one soldier for
// the squad in the near AI zone (at one of the zone's spawn points), and a checkpoint at
// the player's start that the level logic triggers a second in (the counter's threshold
// event), and an AI flag volume over the near AI zone that assigns the actors standing
// in it to itself, and the follow squad that gathers around the player's character with
// the two soldiers at the back of the hall as its members, with two facing points either
// side of the player's start in the ring its sight scan looks at, and the level's AI
// director, whose agent list the soldiers register with.

#include <cstdint>

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr uint32_t kKovanSampleControllerGuid = 100040;
inline constexpr uint32_t kKovanSampleSpawnPointGuid = 100041;  // and the next
inline constexpr uint32_t kKovanSampleCheckpointGuid = 100043;
inline constexpr uint32_t kKovanSampleSquadGuid = 100044;
inline constexpr uint32_t kKovanSampleZoneControllerGuid = 100660;
inline constexpr uint32_t kKovanSampleFlagVolumeGuid = 101750;
inline constexpr uint32_t kKovanSampleFollowSquadGuid = 102050;
inline constexpr uint32_t kKovanSampleFollowerGuids[] = {100002, 100003};
inline constexpr uint32_t kKovanSampleDirectorGuid = 104200;
inline constexpr uint32_t kKovanSampleFollowPointGuids[] = {105620, 105621};

void Kovan_SamplePopulation_AddEntities(Kovan_ChunkWriter& chunks);
