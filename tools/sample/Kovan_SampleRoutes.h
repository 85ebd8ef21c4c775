#pragma once
// The sample level's AI data: a route-node graph over the floor of its two rooms (nodes
// of 1.25 m on a 2.5 m grid, linked to their four neighbours, none through the store's
// glass pane), the blocking margin, and the level's animation-template sequences. The
// first node lies in the hall's far corner, the last in the store's: the program plans a
// route between them when play begins. The waypoint block gives every node its cover and
// sight ranges (both end at the rooms' outer walls) and two groups.

#include "tools/chunks/Kovan_AIScorePropertyWriter.h"
#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_WaypointBlockWriter.h"
#include "tools/nav/Kovan_Nav1Writer.h"

inline constexpr float kKovanSampleBlockingMargin = 0.5f;
// The one sequence: the figure's idle, counted twice, led in, named by hash.
inline constexpr int32_t kKovanSampleIdleSequence = 100;
inline constexpr uint32_t kKovanSampleIdleFlags = (1u << 0) | (1u << 1) | (1u << 6);
inline constexpr const char* kKovanSampleIdleAnimation = "FigureIdle";

inline constexpr int32_t kKovanSampleWaypointChunkVersion = 2;
inline constexpr uint32_t kKovanSampleWaypointVersion = 7;
inline constexpr uint16_t kKovanSampleWaypointGroup = 1;

Kovan_ToolNav1 Kovan_SampleRoutes_Graph();
Kovan_WaypointBlockDesc Kovan_SampleRoutes_Waypoints();
// The node-scoring rows of the game's tuning, the two profiles the soldiers ask for: their
// sets join the category of that hash when the tuning has one already (a second category
// of the hash would replace the first).
inline constexpr uint32_t kKovanSampleScoreAttackRow = 0x616ECE12;
inline constexpr uint32_t kKovanSampleScoreCoverRow = 0x2ADE72E4;
void Kovan_SampleRoutes_AddScoreRows(std::vector<Kovan_PropertyCategoryDesc>& categories);
void Kovan_SampleRoutes_AddChunks(Kovan_ChunkWriter& chunks);
