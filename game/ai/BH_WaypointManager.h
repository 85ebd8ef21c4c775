#pragma once
// BH_WaypointManager: what the game knows about each route node beyond the graph: how
// far the nearest cover and how far one can see from it in eight compass directions,
// two light bytes, and the level's waypoint groups. It is read with the level's
// waypoint block and freed between levels; without data every query answers its
// neutral value (0 ranges, the zero direction, no group).
//
// Waypoint block (little-endian): version word (6, 7 or 8), node count N, N dynamic
// light bytes and N static light bytes, group count K and K groups {id u16, count u16,
// count words}, then N x 16 range bytes (8 cover octants, 8 sight octants; version 6
// only when a flag word before them is 1), then pad bytes to the next multiple of 4.
// Every count is checked before it is read: N against the route graph's nodes and all
// counts against the bytes the block still holds. A block that fails leaves no data.
//
// Octants: only x and z of a direction count; they run clockwise seen from above,
// 45 degrees each, octant 0 starting at +z.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"

class Kovan_Stream;

inline constexpr uint16_t kBHWaypointNoNode = 0xFFFF;
inline constexpr uint16_t kBHWaypointNoneGroup = 999;
inline constexpr int32_t kBHWaypointOctants = 8;
inline constexpr int32_t kBHWaypointRangeBytes = 2 * kBHWaypointOctants;

struct BH_WaypointGroup {
  uint16_t m_uId = 0;
  std::vector<uint32_t> m_auValues;
};

// Reads a waypoint block whose nodes must be no more than the loaded route graph's.
bool BH_WaypointManager_Load(Kovan_Stream& stream);
// The same against a node count of the caller's (tests, tools).
bool BH_WaypointManager_LoadForNodes(Kovan_Stream& stream, uint32_t graphNodes);
void BH_WaypointManager_Free();
void BH_WaypointManager_Reset();
// The frame's step: the light changes queued since the last frame are taken.
void BH_WaypointManager_Update();
void BH_WaypointManager_QueueLightChange(uint32_t entityId);
int32_t BH_WaypointManager_GetQueuedLightChanges();

float BH_WaypointManager_GetCoverRange(uint16_t node, const Kovan_Vector3& direction);
float BH_WaypointManager_GetSightRange(uint16_t node, const Kovan_Vector3& direction);
// The centre direction of the octant with the longest sight (the first of equals).
void BH_WaypointManager_GetOpenDirection(uint16_t node, Kovan_Vector3* direction);
// The light bytes of a node; false without data for it.
bool BH_WaypointManager_GetLight(uint16_t node, uint8_t* dynamicLight, uint8_t* staticLight);

// The first group of the id not removed; null for none (and for 999 unless allowed).
const BH_WaypointGroup* BH_WaypointManager_FindGroup(uint16_t id);
// While the map is locked a removed group is only marked.
bool BH_WaypointManager_RemoveGroup(const BH_WaypointGroup* group);
void BH_WaypointManager_SetGroupsLocked(bool locked);
void BH_WaypointManager_SetNoneGroupAllowed(bool allowed);

// What was loaded: nodes, groups kept, nodes with direction ranges.
struct BH_WaypointSummary {
  uint32_t m_uVersion = 0;
  uint32_t m_uNodes = 0;
  int32_t m_iGroups = 0;
  uint32_t m_uRangeNodes = 0;
};
BH_WaypointSummary BH_WaypointManager_GetSummary();

int32_t BH_Math_Octant(const Kovan_Vector3& direction);
Kovan_Vector3 BH_Math_OctantDirection(int32_t octant);
