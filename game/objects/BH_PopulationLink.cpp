/*
 * Forwards questions and commands from the spawning and squad code to whichever link table is
 * installed, and supplies a fixed answer when an entry is null: false, 0, 999, null, an empty list
 * or no action. Each wrapper reads g_pxLink at the time of the call, so installing another table
 * changes all later answers at once. Nothing is cached here. The two list questions share Listed,
 * which turns the table's fill-a-buffer entries into vectors.
 */
#include "game/objects/BH_PopulationLink.h"

#include <algorithm>

namespace {

// More event points than a goal names, and spawners than a zone lists.
constexpr int32_t kMostGoalEntities = 64;
// These limits size the buffers, so guids beyond them are not returned.
constexpr int32_t kMostZoneSpawners = 64;

// Up to `capacity` guids from the entry; none when it is missing.
std::vector<uint32_t> Listed(int32_t capacity, int32_t (*entry)(uint32_t*, int32_t, const void*),
                             const void* context) {
  // The buffer needs its full length before the call, because the entry writes through a raw
  // pointer.
  std::vector<uint32_t> guids(static_cast<size_t>(capacity));
  const int32_t count = entry(guids.data(), capacity, context);
  // The reported count is not taken at its word: with a capacity of 64, a count of 70 keeps 64
  // guids and -1 keeps none.
  guids.resize(static_cast<size_t>(std::clamp(count, 0, capacity)));
  return guids;
}

const BH_PopulationLink kEmpty{};
// Starts at the empty table and is never null, so the wrappers test only their own entry.
const BH_PopulationLink* g_pxLink = &kEmpty;

}  // namespace

// Stores the address without copying, so the caller must keep the table alive while it is
// installed.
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
  // The count is passed on unclamped, unlike in Listed, so an entry must report no more than it
  // wrote.
  return g_pxLink->viewers != nullptr ? g_pxLink->viewers(viewers, capacity) : 0;
}

bool BH_Population_CastRay(const Kovan_Vector3& from, const Kovan_Vector3& direction, float length,
                           uint32_t ignored, float* hitDistance) {
  // The entry is tested first, so with an empty table hitDistance stays untouched; callers should
  // read it only after true.
  return g_pxLink->castRay != nullptr && g_pxLink->castRay(from, direction, length, ignored, hitDistance);
}

bool BH_Population_GoalExists(uint32_t goal) {
  return g_pxLink->goalExists != nullptr && g_pxLink->goalExists(goal);
}

bool BH_Population_GoalFinished(uint32_t goal) {
  return g_pxLink->goalFinished != nullptr && g_pxLink->goalFinished(goal);
}

bool BH_Population_GoalContains(uint32_t goal, const Kovan_Vector3& point) {
  return g_pxLink->goalContains != nullptr && g_pxLink->goalContains(goal, point);
}

std::vector<uint32_t> BH_Population_GoalEntities(uint32_t goal, int32_t kind, bool activeOnly) {
  if (g_pxLink->goalEntities == nullptr) return {};
  // Listed takes a plain function pointer, which a capturing lambda cannot become, so the
  // arguments travel in this struct through the context pointer. It lives on the stack, which is
  // enough because Listed calls the entry before returning.
  struct Query {
    uint32_t m_uGoal;
    int32_t m_iKind;
    bool m_bActiveOnly;
  } query{goal, kind, activeOnly};
  return Listed(
      kMostGoalEntities,
      [](uint32_t* guids, int32_t capacity, const void* context) {
        const auto& q = *static_cast<const Query*>(context);
        return g_pxLink->goalEntities(q.m_uGoal, q.m_iKind, q.m_bActiveOnly, guids, capacity);
      },
      &query);
}

std::vector<uint32_t> BH_Population_ZoneSpawners(uint32_t zoneGuid) {
  if (g_pxLink->zoneSpawners == nullptr) return {};
  return Listed(
      kMostZoneSpawners,
      [](uint32_t* guids, int32_t capacity, const void* context) {
        // The context is the address of the wrapper's own zoneGuid parameter, so the cast must
        // match that type.
        return g_pxLink->zoneSpawners(*static_cast<const uint32_t*>(context), guids, capacity);
      },
      &zoneGuid);
}

void BH_Population_StartGoal(uint32_t goal) {
  // With no entry the command is dropped silently, and the caller gets no sign of it.
  if (g_pxLink->startGoal != nullptr) g_pxLink->startGoal(goal);
}

void BH_Population_CloseGoal(uint32_t goal) {
  if (g_pxLink->closeGoal != nullptr) g_pxLink->closeGoal(goal);
}

bool BH_Population_MemberAgent(uint32_t member, BH_MemberAgent* agent) {
  return g_pxLink->memberAgent != nullptr && g_pxLink->memberAgent(member, agent);
}

void BH_Population_RequestAction(uint32_t member, uint32_t bit) {
  if (g_pxLink->requestAction != nullptr) g_pxLink->requestAction(member, bit);
}

void BH_Population_PassToAgent(uint32_t member, BH_SquadShare what, const void* record, int32_t value) {
  if (g_pxLink->passToAgent != nullptr) g_pxLink->passToAgent(member, what, record, value);
}

uint32_t BH_Population_CurrentSquad() {
  // 999 is the "none" guid here, whereas a count falls back to 0.
  return g_pxLink->currentSquad != nullptr ? g_pxLink->currentSquad() : 999;
}

bool BH_Population_FollowPlayer(BH_FollowPlayer* player) {
  return g_pxLink->followPlayer != nullptr && g_pxLink->followPlayer(player);
}

bool BH_Population_MemberMovement(uint32_t member, BH_MemberMovement* movement) {
  return g_pxLink->memberMovement != nullptr && g_pxLink->memberMovement(member, movement);
}

bool BH_Population_EnsureMemberOrder(uint32_t member) {
  return g_pxLink->ensureMemberOrder != nullptr && g_pxLink->ensureMemberOrder(member);
}

BH_FacingPointFacts BH_Population_FacingPointFacts(uint32_t point) {
  BH_FacingPointFacts facts;
  // An entry may have filled part of the record before returning false, so it is reset to its
  // defaults and no half-written facts get out.
  if (g_pxLink->facingPointFacts != nullptr && !g_pxLink->facingPointFacts(point, &facts)) facts = {};
  return facts;
}

bool BH_Population_NearestRouteNode(const Kovan_Vector3& point, Kovan_Vector3* position, float* radius) {
  return g_pxLink->nearestRouteNode != nullptr && g_pxLink->nearestRouteNode(point, position, radius);
}

uint32_t BH_Population_ActorWithSquadNumber(int32_t number) {
  // The fallback matches what an entry returns when no actor has the number, so callers need a
  // single test.
  return g_pxLink->actorWithSquadNumber != nullptr ? g_pxLink->actorWithSquadNumber(number) : 999;
}

bool BH_Population_DoorPlacement(uint32_t door, Kovan_Vector3* position, Kovan_Vector3* firstColumn) {
  // Both outputs hold meaningful values only when this returns true.
  return g_pxLink->doorPlacement != nullptr && g_pxLink->doorPlacement(door, position, firstColumn);
}
