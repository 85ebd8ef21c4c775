#include "tools/fuzzseeds/Kovan_AISeeds.h"

#include "tools/chunks/Kovan_WaypointBlockWriter.h"
#include "tools/sample/Kovan_SampleRoutes.h"

namespace {

Kovan_Bytes ForGraphOf(uint8_t graphNodes, const Kovan_WaypointBlockDesc& block) {
  Kovan_Bytes bytes{graphNodes};
  const Kovan_Bytes written = Kovan_WaypointBlock_Write(block);
  bytes.insert(bytes.end(), written.begin(), written.end());
  return bytes;
}

Kovan_WaypointBlockDesc ThreeNodes(uint32_t version) {
  Kovan_WaypointBlockDesc block;
  block.m_uVersion = version;
  block.m_auDynamicLight = {10, 20, 30};
  block.m_auStaticLight = {1, 2, 3};
  block.m_axGroups = {{4, {0, 1}}, {4, {2}}, {999, {1}}};
  block.m_axRanges = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {}, {}};
  return block;
}

}  // namespace

Kovan_SeedFiles Kovan_AISeeds_WaypointBlocks() {
  Kovan_WaypointBlockDesc noRanges = ThreeNodes(6);
  noRanges.m_uRangeFlag = 0;
  noRanges.m_axRanges.clear();
  return {{"version6", ForGraphOf(3, ThreeNodes(6))},
          {"version6_no_ranges", ForGraphOf(3, noRanges)},
          {"version7", ForGraphOf(3, ThreeNodes(7))},
          {"version8", ForGraphOf(8, ThreeNodes(8))},
          {"sample", ForGraphOf(32, Kovan_SampleRoutes_Waypoints())}};
}
