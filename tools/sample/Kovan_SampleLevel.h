#pragma once
// What the sample level shows: the environment geometry of its two rooms (floors in
// stone, walls in plaster, a glass pane in the second room, the hall's pool and the
// blinking lamp panel on the hall's back wall), each batch one strip of
// unit tiles in its room's module, the skeleton its two-bone model is drawn on, and the
// start point, in the hall looking at the figure that stands in it.

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

// Where the figure (a rigid body showing the two-bone model) stands, a unit above the
// floor (y grows downwards).
inline constexpr float kKovanSampleFigurePosition[3] = {5.0f, -1.0f, 6.0f};

// The lamp panel on the hall's back wall, two tiles square, a hair in front of the wall,
// to the right of the figure and above the soldier beside the pool: its left edge, its
// lower edge (y grows downwards: it rises from there by 2, to the top of the wall) and its
// depth.
inline constexpr float kKovanSampleLampPanel[3] = {7.0f, -2.0f, 9.98f};
inline constexpr float kKovanSampleLampPanelSize = 2.0f;

void Kovan_SampleLevel_AddChunks(Kovan_ChunkWriter& chunks);
// The two-bone skeleton, its bone boxes and its tip marker under `name`; with part
// records its model's parts are shown by the instance's mesh switches.
void Kovan_SampleLevel_AddTwoBoneSkeleton(Kovan_ChunkWriter& chunks, const char* name, uint32_t partRecords);
// The game's objects beside the rigid bodies (a pickup, and a state-model object showing
// the two-bone model, both behind the start point) and the game's level chunks.
void Kovan_SampleLevel_AddGameObjects(Kovan_ChunkWriter& chunks);
// The rifle's ammunition lying at the player's start, taken as the player's character
// first stands there (its item's set goes into the tuning categories).
inline constexpr uint32_t kKovanSampleAmmoGuid = 104920;
inline constexpr const char* kKovanSampleAmmoItem = "Sample.Ammo";
// The hall's respawning pickup: the rifle, for a character who asks for it.
inline constexpr uint32_t kKovanSamplePickupGuid = 100013;
inline constexpr const char* kKovanSamplePickupItem = "Sample.Pickup";
Kovan_PropertyCategoryDesc Kovan_SampleLevel_PickupItems();
// Wraps the actor's agent record in the record of the agent its type makes
// (Kovan_TypesAgentRecord_Write); a soldier's agent record is first given its running
// combat root (3000).
void Kovan_SampleLevel_GiveTypesAgent(Kovan_ActorRecordDesc& actor, uint16_t type);
// The level record (version 10) of an actor at `position` turned by `yaw` about y, with
// an agent that runs no behaviour yet.
Kovan_ActorRecordDesc Kovan_SampleLevel_Actor(const Kovan_EntityRecordDesc& server, const float (&position)[3], float yaw,
                                              int32_t allegiance);
