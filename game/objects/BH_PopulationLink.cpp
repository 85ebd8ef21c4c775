#include "game/objects/BH_PopulationLink.h"

#include <algorithm>

namespace {

// More event points than a goal names.
constexpr int32_t kMostGoalEntities = 64;

const BH_PopulationLink kEmpty{};
const BH_PopulationLink* g_pxLink = &kEmpty;

}  // namespace

void BH_PopulationLink_Install(const BH_PopulationLink* link) { g_pxLink = link != nullptr ? link : &kEmpty; }

const BH_PopulationLink& BH_PopulationLink_Get() { return *g_pxLink; }

BH_SpawnPointQuery* BH_Population_FindZoneQuery(uint32_t zoneGuid) {
  return g_pxLink->findZoneQuery != nullptr ? g_pxLink->findZoneQuery(zoneGuid) : nullptr;
}

bool BH_Population_ZoneTableAcceptsNone() {
  return g_pxLink->zoneTableAcceptsNone != nullptr && g_pxLink->zoneTableAcceptsNone();
}

uint32_t BH_Population_FindContainingZone(const Kovan_Vector3& point, uint32_t hint) {
  return g_pxLink->findContainingZone != nullptr ? g_pxLink->findContainingZone(point, hint) : 999;
}

bool BH_Population_AverageAgentPosition(Kovan_Vector3* position) {
  return g_pxLink->averageAgentPosition != nullptr && g_pxLink->averageAgentPosition(position);
}

int32_t BH_Population_Viewers(BH_SpawnViewer* viewers, int32_t capacity) {
  return g_pxLink->viewers != nullptr ? g_pxLink->viewers(viewers, capacity) : 0;
}

bool BH_Population_CastRay(const Kovan_Vector3& from, const Kovan_Vector3& direction, float length,
                           uint32_t ignored, float* hitDistance) {
  return g_pxLink->castRay != nullptr && g_pxLink->castRay(from, direction, length, ignored, hitDistance);
}

bool BH_Population_GoalExists(uint32_t goal) { return g_pxLink->goalExists != nullptr && g_pxLink->goalExists(goal); }

bool BH_Population_GoalFinished(uint32_t goal) {
  return g_pxLink->goalFinished != nullptr && g_pxLink->goalFinished(goal);
}

bool BH_Population_GoalContains(uint32_t goal, const Kovan_Vector3& point) {
  return g_pxLink->goalContains != nullptr && g_pxLink->goalContains(goal, point);
}

std::vector<uint32_t> BH_Population_GoalEntities(uint32_t goal, int32_t kind, bool activeOnly) {
  std::vector<uint32_t> guids(kMostGoalEntities);
  const int32_t count = g_pxLink->goalEntities != nullptr
                            ? g_pxLink->goalEntities(goal, kind, activeOnly, guids.data(), kMostGoalEntities)
                            : 0;
  guids.resize(static_cast<size_t>(std::clamp(count, 0, kMostGoalEntities)));
  return guids;
}

void BH_Population_StartGoal(uint32_t goal) {
  if (g_pxLink->startGoal != nullptr) g_pxLink->startGoal(goal);
}

void BH_Population_CloseGoal(uint32_t goal) {
  if (g_pxLink->closeGoal != nullptr) g_pxLink->closeGoal(goal);
}
