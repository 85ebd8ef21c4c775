#include "game/ai/BH_GameAILevel.h"

#include <cstdio>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/ai/BH_WaypointManager.h"
#include "game/objects/BH_GameChunks.h"

namespace {

void LoadKeptWaypoints() {
  const std::vector<uint8_t>& bytes = BH_GameChunks_State().m_auWaypointData;
  BH_WaypointManager_Free();
  if (bytes.empty()) return;
  Kovan_BufferStream stream(static_cast<const void*>(bytes.data()), bytes.size());
  BH_WaypointManager_Load(stream);
}

}  // namespace

void BH_GameAI_StartLevel() {
  LoadKeptWaypoints();
  std::printf("%s\n", BH_GameAI_FormatWaypoints().c_str());
  std::fflush(stdout);
}

void BH_GameAI_EndLevel() { BH_WaypointManager_Free(); }

std::string BH_GameAI_FormatWaypoints() {
  const BH_WaypointSummary summary = BH_WaypointManager_GetSummary();
  if (summary.m_uVersion == 0) return "ai: no waypoint data";
  return "ai: waypoints version " + std::to_string(summary.m_uVersion) + ", nodes " +
         std::to_string(summary.m_uNodes) + ", groups " + std::to_string(summary.m_iGroups) + ", ranges " +
         std::to_string(summary.m_uRangeNodes);
}
