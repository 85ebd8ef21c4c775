/*
 * Sets up the level's AI data and hooks, and takes them down again. The waypoints come first at
 * the start because the routes' sight ranges and the printed line are taken from them. At the end
 * the sight-range function is cleared before the waypoints behind it are freed.
 */
#include "game/ai/BH_GameAILevel.h"

#include <cstdio>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/ai/BH_AICeaseFire.h"
#include "game/ai/BH_AIScore.h"
#include "game/ai/BH_AIScoreGame.h"
#include "game/ai/BH_AISpeakers.h"
#include "game/ai/BH_WaypointManager.h"
#include "game/objects/BH_GameChunks.h"
#include "zell/nav/Kovan_RouteGraph.h"
#include "zell/route/Zell_RouteNodeFilter.h"
#include "zell/route/Zell_RoutePolicies.h"
#include "zell/route/Zell_RouteRegions.h"

namespace {

void LoadKeptWaypoints() {
  const std::vector<uint8_t>& bytes = BH_GameChunks_State().m_auWaypointData;
  // The old waypoints are freed before the empty test, so a level without a waypoint block does
  // not keep the last one's.
  BH_WaypointManager_Free();
  if (bytes.empty()) return;
  Kovan_BufferStream stream(static_cast<const void*>(bytes.data()), bytes.size());
  BH_WaypointManager_Load(stream);
}

}  // namespace

void BH_GameAI_StartLevel() {
  LoadKeptWaypoints();
  BH_AI_SetSpecialAttackGate(0);
  BH_AISpeakers_StartLevel();
  BH_AIScore_LoadRows();
  BH_AIScore_SetWorld(&BH_AIScoreGame_World());
  // Concealed routes judge a node seen by the waypoints' sight ranges; ropes join regions.
  Zell_RoutePolicy_Concealed::SetSightRange(BH_WaypointManager_GetSightRange);
  Zell_Route_BuildRegionConnections();
  // A session without a level's route graph (the front end's) has nothing to tell.
  if (BH_WaypointManager_GetSummary().m_uVersion == 0 && !Kovan_RouteGraph_IsLoaded()) return;
  // Reached with a route graph but no waypoints too; the line then reads "ai: no waypoint data,
  // score rows 2" for two rows.
  std::printf("%s\n", BH_GameAI_FormatWaypoints().c_str());
  std::fflush(stdout);
}

void BH_GameAI_EndLevel() {
  BH_AISpeakers_EndLevel();
  Zell_Route_ClearRegionConnections();
  Zell_RoutePolicy_Concealed::SetSightRange(nullptr);
  BH_AIScore_SetWorld(nullptr);
  BH_AIScore_FreeRows();
  BH_WaypointManager_Free();
}

std::string BH_GameAI_FormatWaypoints() {
  const BH_WaypointSummary summary = BH_WaypointManager_GetSummary();
  const std::string rows = ", score rows " + std::to_string(BH_AIScore_GetRowCount());
  if (summary.m_uVersion == 0) return "ai: no waypoint data" + rows;
  return "ai: waypoints version " + std::to_string(summary.m_uVersion) + ", nodes " +
         std::to_string(summary.m_uNodes) + ", groups " + std::to_string(summary.m_iGroups) + ", ranges " +
         std::to_string(summary.m_uRangeNodes) + rows;
}
