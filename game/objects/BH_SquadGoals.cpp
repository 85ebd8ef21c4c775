#include "game/objects/BH_SquadGoals.h"

#include <vector>

#include "game/objects/BH_AIMarkers.h"
#include "game/objects/BH_AIZone.h"
#include "game/objects/BH_PopulationLink.h"

namespace {

BH_OrderZone* Goal(uint32_t guid) { return BH_OrderZone_Table().Find(guid); }

// The guids the goal's event points are taken from: its lists, else its AI zone's points.
std::vector<uint32_t> Candidates(const BH_OrderZone& goal) {
  std::vector<uint32_t> guids = goal.GetListA();
  guids.insert(guids.end(), goal.GetListB().begin(), goal.GetListB().end());
  if (!guids.empty()) return guids;
  const BH_AIZone* zone = BH_AIZone_Table().Find(goal.GetLinkedGuid());
  if (zone == nullptr) zone = BH_AIZone_FindContaining(goal.GetPosition(), kKovanGuidNone);
  return zone != nullptr ? zone->GetContents(kBHZoneEventPoints) : std::vector<uint32_t>{};
}

int32_t GoalEntities(uint32_t guid, int32_t kind, bool activeOnly, uint32_t* guids, int32_t capacity) {
  const BH_OrderZone* goal = Goal(guid);
  if (goal == nullptr) return 0;
  int32_t count = 0;
  for (uint32_t candidate : Candidates(*goal)) {
    const BH_EventPoint* point = BH_EventPoint_Table().Find(candidate);
    if (point == nullptr || point->GetSettingA() != kind || (activeOnly && !point->IsActive())) continue;
    if (count < capacity) guids[count++] = candidate;
  }
  return count;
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
