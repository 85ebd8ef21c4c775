#pragma once
// The sample's multiplayer map: the sample level's two rooms with their collision, look and
// lights, the human figure the players' characters are drawn as, and four spawn points
// (type 41) whose property sets tag them for a team: two "SEAL" points in the hall, two
// "Communist" points in the store. No other characters, AI or effects, so a match's feed
// carries the players' deaths alone.

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

// The map's spawn points: guids from this one up, SEAL's first.
inline constexpr uint32_t kKovanSampleMapSpawnGuid = 106000;
inline constexpr int32_t kKovanSampleMapSpawnsPerTeam = 2;
// The category and sets the points' records name.
inline constexpr const char* kKovanSampleMapSpawnCategory = "Multiplayer";
inline constexpr const char* kKovanSampleMapSealSet = "Spawn-SEAL";
inline constexpr const char* kKovanSampleMapCommunistSet = "Spawn-Communist";

void Kovan_SampleMultiplayerMap_AddChunks(Kovan_ChunkWriter& chunks);
// The points' two sets, for the common file's multiplayer category.
std::vector<Kovan_PropertySetDesc> Kovan_SampleMultiplayerMap_SpawnTags();
