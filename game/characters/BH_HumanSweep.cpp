// The human's sweep of an order zone: which of its event points are left to check, and
// the requests his agent takes to check them.
#include <algorithm>

#include "game/characters/BH_Human.h"
#include "game/objects/BH_AIMarkers.h"
#include "game/objects/BH_PopulationLink.h"
#include "game/objects/BH_Squad.h"

namespace {

// Passing kKovanGuidNone as the excluded point leaves out no real point, since that guid is
// refused anyway.
bool IsCheckable(uint32_t point, uint32_t excluded) { return point != kKovanGuidNone && point != excluded; }

}  // namespace

void BH_Human::CountAreaMembers(int32_t* first, int32_t* second, bool onlyActive) const {
  *first = *second = 0;
  if (m_pxSweep == nullptr) return;
  *first = static_cast<int32_t>(BH_Population_GoalEntities(m_pxSweep->m_uGoal, kBHGoalKindFirst, onlyActive).size());
  *second = static_cast<int32_t>(BH_Population_GoalEntities(m_pxSweep->m_uGoal, kBHGoalKindSecond, onlyActive).size());
}

// Both lists are emptied before the sweep is looked at, so a human without one never hands back
// what the caller's vectors held before. Unlike CountAreaMembers, the active filter is fixed on
// here.
void BH_Human::CollectAreaMembers(std::vector<uint32_t>* first, std::vector<uint32_t>* second) const {
  first->clear();
  second->clear();
  if (m_pxSweep == nullptr) return;
  *first = BH_Population_GoalEntities(m_pxSweep->m_uGoal, kBHGoalKindFirst, true);
  *second = BH_Population_GoalEntities(m_pxSweep->m_uGoal, kBHGoalKindSecond, true);
}

// A guid that the event point table no longer knows is dropped without a message.
void BH_Human::RequestCheck(uint32_t point) {
  if (BH_EventPoint_Table().Find(point) == nullptr) return;
  BH_SendGoalPoint(GetGuid(), GetType(), GetGuid(), point);
}

// Requests every checkable point of the first kind but at most one of the second. With first {A,
// B}, second {C, D}, B excluded and a shuffle giving D, C, the requests are A and D.
void BH_Human::PickNextCheck(uint32_t excluded) {
  std::vector<uint32_t> first, second;
  CollectAreaMembers(&first, &second);
  for (uint32_t point : first) {
    if (IsCheckable(point, excluded)) RequestCheck(point);
  }
  const std::vector<uint32_t> shuffled = BH_ShuffleGuids(second);
  const auto drawn = std::find_if(shuffled.begin(), shuffled.end(),
                                  [excluded](uint32_t point) { return IsCheckable(point, excluded); });
  if (drawn != shuffled.end()) RequestCheck(*drawn);
}
