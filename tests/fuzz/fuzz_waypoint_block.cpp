// Reads arbitrary bytes as the level's waypoint block (the first byte is the route
// graph's node count it is checked against), then asks every query of every node it
// may hold and removes its groups. Any input must read within its bytes, allocate
// nothing for a count the bytes cannot hold, and leave either whole data or none.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/ai/BH_WaypointManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint32_t graphNodes = data[0];
  Kovan_BufferStream stream(static_cast<const void*>(data + 1), size - 1);
  const bool loaded = BH_WaypointManager_LoadForNodes(stream, graphNodes);
  const BH_WaypointSummary summary = BH_WaypointManager_GetSummary();
  if (!loaded && summary.m_uNodes != 0) __builtin_trap();
  for (uint32_t node = 0; node <= summary.m_uNodes; ++node) {
    Kovan_Vector3 open;
    BH_WaypointManager_GetOpenDirection(static_cast<uint16_t>(node), &open);
    BH_WaypointManager_GetCoverRange(static_cast<uint16_t>(node), open);
    BH_WaypointManager_GetSightRange(static_cast<uint16_t>(node), {1, 0, -1});
    uint8_t dynamicLight = 0, staticLight = 0;
    BH_WaypointManager_GetLight(static_cast<uint16_t>(node), &dynamicLight, &staticLight);
  }
  for (uint32_t id = 0; id < 1000; ++id) {
    BH_WaypointManager_RemoveGroup(BH_WaypointManager_FindGroup(static_cast<uint16_t>(id)));
  }
  BH_WaypointManager_Free();
  return 0;
}
