/*
 * Fills a population link with functions that answer for a squad goal by its guid. Each call looks
 * the zone up afresh, so no pointer is held between calls, and a guid that finds no goal gives
 * false, zero or no action. Point queries go on to the goal's lists or AI zone and write guids
 * into the caller's array.
 */
#include "game/objects/BH_SquadGoals.h"

#include <vector>

#include "game/objects/BH_AIMarkers.h"
#include "game/objects/BH_AIZone.h"
#include "game/objects/BH_PopulationLink.h"
#include "game/objects/BH_Squad.h"

namespace {

BH_OrderZone* Goal(uint32_t guid) { return BH_OrderZone_Table().Find(guid); }

// A guid that finds no event point arrives as null and is left out, even when inactive points are
// wanted.
bool Counts(const BH_EventPoint* point, bool activeOnly) { return point != nullptr && (!activeOnly || point->IsActive()); }

// A goal with lists names its points of each kind in a list of its own.
int32_t Listed(const std::vector<uint32_t>& list, bool activeOnly, uint32_t* guids, int32_t capacity) {
  int32_t count = 0;
  for (uint32_t guid : list) {
    // The capacity test guards the write: five matching points with room for three give 3.
    if (Counts(BH_EventPoint_Table().Find(guid), activeOnly) && count < capacity) guids[count++] = guid;
  }
  return count;
}

// Else its points are the event points of the kind inside its AI zone.
int32_t InZone(const BH_OrderZone& goal, int32_t kind, bool activeOnly, uint32_t* guids, int32_t capacity) {
  const BH_AIZone* zone = BH_AIZone_Table().Find(goal.GetLinkedGuid());
  if (zone == nullptr) zone = BH_AIZone_FindContaining(goal.GetPosition(), kKovanGuidNone);
  if (zone == nullptr) return 0;
  int32_t count = 0;
  for (uint32_t guid : zone->GetContents(kBHZoneEventPoints)) {
    const BH_EventPoint* point = BH_EventPoint_Table().Find(guid);
    if (Counts(point, activeOnly) && point->GetSettingA() == kind && count < capacity) guids[count++] = guid;
  }
  return count;
}

int32_t GoalEntities(uint32_t guid, int32_t kind, bool activeOnly, uint32_t* guids, int32_t capacity) {
  const BH_OrderZone* goal = Goal(guid);
  if (goal == nullptr || (kind != kBHGoalKindFirst && kind != kBHGoalKindSecond)) return 0;
  // One filled list turns the zone search off for both kinds: with two guids in list A and none in
  // list B, the second kind gives 0, not the zone's points.
  if (goal->GetListA().empty() && goal->GetListB().empty()) return InZone(*goal, kind, activeOnly, guids, capacity);
  return Listed(kind == kBHGoalKindFirst ? goal->GetListA() : goal->GetListB(), activeOnly, guids, capacity);
}

}  // namespace

void BH_SquadGoals_AddPopulationEntries(BH_PopulationLink* link) {
  link->goalExists = [](uint32_t guid) { return Goal(guid) != nullptr; };
  link->goalFinished = [](uint32_t guid) {
    const BH_OrderZone* goal = Goal(guid);
    return goal != nullptr && goal->IsReached();
  };
  link->goalContains = [](uint32_t guid, const Kovan_Vector3& point) {
    const BH_OrderZone* goal = Goal(guid);
    return goal != nullptr && goal->ContainsPoint(point);
  };
  link->goalEntities = GoalEntities;
  link->startGoal = [](uint32_t guid) {
    if (BH_OrderZone* goal = Goal(guid)) goal->FireReached();
  };
  link->closeGoal = [](uint32_t guid) {
    if (BH_OrderZone* goal = Goal(guid)) {
      goal->FireLeft();
      goal->ClearReached();
    }
  };
}
