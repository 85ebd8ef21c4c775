#pragma once
// The sample level's logic: a one-second repeating timer counts a counter up, whose
// threshold completes the level's Ready objective, and triggers a teleporter whose blue
// fade moves the player's object to the far end of the hall, so a run shows the
// objective made, its state change and the teleport; a view trigger fires once the
// player's view has looked down the hall for half a second, and a trigger volume
// around the player's start says when the player walks out of it. A trigger box at the
// hall's far end, which only level logic could set off, announces its box to the clients,
// and a spawn point (it draws nothing) marks a place by the player's start.

#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"

inline constexpr uint32_t kKovanSampleTimerGuid = 100020;
inline constexpr uint32_t kKovanSampleCounterGuid = 100021;
inline constexpr uint32_t kKovanSampleObjectiveGuid = 100022;
inline constexpr uint32_t kKovanSampleTeleporterGuid = 100023;
inline constexpr uint32_t kKovanSampleTargetGuid = 100024;
inline constexpr uint32_t kKovanSamplePlaceSpawnPointGuid = 100025;
inline constexpr uint32_t kKovanSampleViewTriggerGuid = 101500;
inline constexpr uint32_t kKovanSampleStartVolumeGuid = 101501;
inline constexpr uint32_t kKovanSampleTriggerBoxGuid = 101502;

// Two events, the timer's tick and the counter's threshold, for bank 0's slots from
// `firstSlot` on, and the entities that fire them; the threshold also triggers the
// sample's checkpoint, and the objective's completion fires the level's start event
// (slot 0).
std::vector<Kovan_EventSlotDesc> Kovan_SampleLogic_Events();
void Kovan_SampleLogic_AddEntities(Kovan_ChunkWriter& chunks, uint16_t firstSlot);
