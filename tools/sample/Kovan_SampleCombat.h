#pragma once
// The sample level's combat: the "Explosions" database with one template, and a strike
// beside a destructible prop in the hall. The level's start event triggers the strike,
// whose warned blast breaks the prop into its damaged form (the two-bone figure), so a
// run shows the strike's schedule, the damage applied and the form change; and a single-use
// switch by the wall, out of the blast's reach, with the box a user stands in; and a door
// further along the same wall that the start event opens half a second in; and a grenade
// dispenser by the door that the start event fires a second in (a grenade of the default
// template, which goes quietly when its short fuse ends); and a glass pane on the strike's
// far side that its blast breaks into falling shards.

#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

// The rebound of the level's loose props (the crate, the broken prop): a body record's
// default of 1 would have them bounce off the ground at full speed for ever. Fixed bodies
// keep 1, because a contact rebounds by the product of both bodies' values: they leave the
// rebound to what hits them, as the ground does.
inline constexpr float kKovanSamplePropElasticity = 0.2f;

inline constexpr uint32_t kKovanSampleStrikeGuid = 100050;
inline constexpr uint32_t kKovanSampleDestructibleGuid = 100051;
inline constexpr uint32_t kKovanSampleSwitchGuid = 100052;
inline constexpr uint32_t kKovanSampleDoorGuid = 100640;
inline constexpr uint32_t kKovanSampleDispenserGuid = 100641;
inline constexpr uint32_t kKovanSampleGlassPaneGuid = 102150;

Kovan_PropertyCategoryDesc Kovan_SampleCombat_Explosions();
// The thrown-object templates: the player's grenade.
inline constexpr const char* kKovanSampleGrenadeTemplate = "Sample.Grenade";
Kovan_PropertyCategoryDesc Kovan_SampleCombat_ThrownObjects();
// The start event's actions: the strike's trigger, the door's opening and the dispenser's
// throw.
std::vector<Kovan_EventActionDesc> Kovan_SampleCombat_StartActions();
void Kovan_SampleCombat_AddEntities(Kovan_ChunkWriter& chunks);
