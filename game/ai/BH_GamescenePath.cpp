/*
 * Finds a route over the node graph with an A* search. BH_GamescenePath_Find seeds the open list
 * with the start, then repeatedly takes the first record and relaxes its active links. When the
 * target is taken, the previous pointers are followed back to collect the links. The records
 * belong to one Search and go with it.
 */
#include "game/ai/BH_GamescenePath.h"

#include <cmath>
#include <list>
#include <unordered_map>

#include "engine/world/types/Kovan_GamesceneNodeEntity.h"
#include "engine/world/types/Kovan_PathEntity.h"
#include "game/ai/BH_GamesceneActor.h"

namespace {

struct SearchRecord {
  uint32_t m_uNode = kBHGamesceneNone;
  float m_fCost = 0.0f;
  float m_fEstimate = 0.0f;
  float m_fTotal = 0.0f;
  SearchRecord* m_pxPrevious = nullptr;
  uint32_t m_uArrivalLink = kBHGamesceneNone;
  bool m_bOpen = false;
  bool m_bClosed = false;
};

float Distance(const Kovan_GamesceneNodeEntity& a, const Kovan_GamesceneNodeEntity& b) {
  return (a.GetPosition() - b.GetPosition()).Length();
}

// The records of one search: found by node, all dropped when it ends.
class Search {
 public:
  explicit Search(const Kovan_GamesceneNodeEntity& target) : m_xTarget(target) {}

  SearchRecord& RecordOf(uint32_t node) {
    // An unordered_map keeps its elements in place as it grows. The open list and m_pxPrevious
    // hold pointers to them and depend on that.
    SearchRecord& record = m_xRecords[node];
    record.m_uNode = node;
    return record;
  }
  // Before the first record whose total is not below this one's by more than 0.5.
  void Insert(SearchRecord* record) {
    // Rounding the difference sets the order: with 10 and 12 open, a total of 10.4 goes before the
    // 10 (0.4 rounds to 0), while 11 goes between them.
    auto at = m_xOpen.begin();
    for (; at != m_xOpen.end(); ++at)
      if (std::nearbyint(record->m_fTotal - (*at)->m_fTotal) <= 0.0f) break;
    m_xOpen.insert(at, record);
  }
  SearchRecord* TakeFirst() {
    if (m_xOpen.empty()) return nullptr;
    SearchRecord* first = m_xOpen.front();
    m_xOpen.pop_front();
    return first;
  }
  void Relax(SearchRecord& current, const Kovan_GamesceneLinkEntity& link) {
    const Kovan_GamesceneNodeEntity* neighbour = Kovan_GamesceneNodeTable().Find(link.GetEndNode());
    if (neighbour == nullptr) return;
    const float cost = current.m_fCost + BH_GamescenePath_LinkCost(link.GetGuid());
    SearchRecord& next = RecordOf(neighbour->GetGuid());
    // A known node is touched only by a strictly cheaper route; on a tie the earlier one stays.
    if ((next.m_bOpen || next.m_bClosed) && !(cost < next.m_fCost)) return;
    // A record already open moves to its new place.
    if (next.m_bOpen) m_xOpen.remove(&next);
    next.m_fCost = cost;
    next.m_fEstimate = Distance(*neighbour, m_xTarget);
    next.m_fTotal = next.m_fCost + next.m_fEstimate;
    next.m_pxPrevious = &current;
    next.m_uArrivalLink = link.GetGuid();
    next.m_bOpen = true;
    // A closed record reached more cheaply is opened again, so that its neighbours get the lower
    // cost too.
    next.m_bClosed = false;
    Insert(&next);
  }

 private:
  const Kovan_GamesceneNodeEntity& m_xTarget;
  std::unordered_map<uint32_t, SearchRecord> m_xRecords;
  std::list<SearchRecord*> m_xOpen;
};

}  // namespace

float BH_GamescenePath_LinkCost(uint32_t linkId) {
  const Kovan_GamesceneLinkEntity* link = Kovan_GamesceneLinkTable().Find(linkId);
  if (link == nullptr) return 0.0f;
  const std::vector<Kovan_PathNode>& nodes = link->GetPathNodes();
  return nodes.empty() ? link->GetLength() : nodes.back().m_fDistance;
}

void BH_GamescenePath_Find(uint32_t targetNode, uint32_t startId, std::vector<uint32_t>* path) {
  // Cleared first, so each early return leaves an empty path.
  path->clear();
  if (startId == targetNode) return;
  Kovan_GamesceneNodeEntity* target = Kovan_GamesceneNodeTable().Find(targetNode);
  if (target == nullptr) return;
  // A start id found among the links stands for that link's end node. If that is the target, the
  // search ends at once with an empty path.
  if (const Kovan_GamesceneLinkEntity* link = Kovan_GamesceneLinkTable().Find(startId))
    startId = link->GetEndNode();
  const Kovan_GamesceneNodeEntity* start = Kovan_GamesceneNodeTable().Find(startId);
  if (start == nullptr) return;
  Search search(*target);
  SearchRecord& first = search.RecordOf(startId);
  first.m_fEstimate = first.m_fTotal = Distance(*start, *target);
  first.m_bOpen = true;
  search.Insert(&first);
  while (SearchRecord* current = search.TakeFirst()) {
    current->m_bOpen = false;
    // Tested when taken, not when first reached, so a cheaper route can still replace the target's
    // record while it is open.
    if (current->m_uNode == targetNode) {
      // The walk runs from target to start, so each link goes in at the front. The start has no
      // previous record and adds none.
      for (const SearchRecord* at = current; at->m_pxPrevious != nullptr; at = at->m_pxPrevious)
        path->insert(path->begin(), at->m_uArrivalLink);
      return;
    }
    const Kovan_GamesceneNodeEntity* node = Kovan_GamesceneNodeTable().Find(current->m_uNode);
    if (node != nullptr) {
      for (uint32_t linkId : node->GetLinks()) {
        const Kovan_GamesceneLinkEntity* link = Kovan_GamesceneLinkTable().Find(linkId);
        if (link != nullptr && link->IsActive()) search.Relax(*current, *link);
      }
    }
    current->m_bClosed = true;
  }
}
