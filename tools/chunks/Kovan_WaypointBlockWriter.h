#pragma once
// Writer of the AI's waypoint block (the body of a "krvn" chunk): version 6, 7 or 8, the
// two light bytes per node, the groups, the direction ranges (16 bytes a node: 8 cover
// octants, then 8 sight octants; version 6 writes the flag word before them) and the
// pad to a multiple of 4.

#include <array>
#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_WaypointGroupDesc {
  uint16_t m_uId = 0;
  std::vector<uint32_t> m_auValues;
};

struct Kovan_WaypointBlockDesc {
  uint32_t m_uVersion = 7;
  std::vector<uint8_t> m_auDynamicLight;  // one a node: their count is the node count
  std::vector<uint8_t> m_auStaticLight;   // as many as the dynamic bytes
  std::vector<Kovan_WaypointGroupDesc> m_axGroups;
  std::vector<std::array<uint8_t, 16>> m_axRanges;  // one a node, or none
  uint32_t m_uRangeFlag = 1;                        // version 6's word before the ranges
};

Kovan_Bytes Kovan_WaypointBlock_Write(const Kovan_WaypointBlockDesc& block);
