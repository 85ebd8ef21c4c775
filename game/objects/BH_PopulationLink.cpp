#include "game/objects/BH_PopulationLink.h"

namespace {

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
