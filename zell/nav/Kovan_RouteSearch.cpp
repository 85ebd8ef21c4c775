#include "zell/nav/Kovan_RouteSearch.h"

#include <cassert>
#include <memory>
#include <new>
#include <thread>

#include "zell/nav/Kovan_RouteGraph.h"

namespace {

constexpr int32_t kNoRecord = -1;

struct SearchRecord {
  float m_fG = 0.0f;
  float m_fH = 0.0f;
  uint32_t m_uNode = 0;
  int32_t m_iParent = kNoRecord;

  float Key() const { return m_fG + m_fH; }
};

struct OpenEntry {
  float m_fKey;
  uint32_t m_uNode;
};

struct SearchState {
  std::unique_ptr<SearchRecord[]> m_pxRecords;
  std::unique_ptr<uint8_t[]> m_puOpen;
  std::unique_ptr<uint8_t[]> m_puClosed;
  std::unique_ptr<OpenEntry[]> m_pxOpenList;
  uint32_t m_uCapacity = 0;
  uint32_t m_uOpenCount = 0;
  uint32_t m_uPeakOpen = 0;
  uint16_t m_uGoal = kKovanRouteNoNode;
  bool m_bSameRegion = false;
  std::thread::id m_xThread;
};

SearchState g_xSearch;

bool IsStale(const OpenEntry& entry) {
  const SearchRecord& record = g_xSearch.m_pxRecords[entry.m_uNode];
  return g_xSearch.m_puClosed[entry.m_uNode] != 0 || entry.m_fKey > record.Key();
}

// A full list drops its stale entries (closed nodes, or keys above the node's g + h),
// keeping the others' order. Nodes are only reopened or improved with a lower key, so
// the entries left are at most one per open node and the new one always fits.
void Push(float key, uint32_t node) {
  SearchState& s = g_xSearch;
  if (s.m_uOpenCount == s.m_uCapacity) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < s.m_uOpenCount; ++i) {
      if (!IsStale(s.m_pxOpenList[i])) s.m_pxOpenList[kept++] = s.m_pxOpenList[i];
    }
    s.m_uOpenCount = kept;
  }
  assert(s.m_uOpenCount < s.m_uCapacity);
  if (s.m_uOpenCount == s.m_uCapacity) return;
  s.m_pxOpenList[s.m_uOpenCount++] = {key, node};
  if (s.m_uOpenCount > s.m_uPeakOpen) s.m_uPeakOpen = s.m_uOpenCount;
}

// The entry with the smallest key, the first of equal keys; the last entry takes its place.
bool Pop(uint32_t* node) {
  SearchState& s = g_xSearch;
  if (s.m_uOpenCount == 0) return false;
  uint32_t best = 0;
  for (uint32_t i = 1; i < s.m_uOpenCount; ++i) {
    if (s.m_pxOpenList[i].m_fKey < s.m_pxOpenList[best].m_fKey) best = i;
  }
  *node = s.m_pxOpenList[best].m_uNode;
  s.m_pxOpenList[best] = s.m_pxOpenList[--s.m_uOpenCount];
  return true;
}

void Relax(const SearchRecord& from, int32_t fromIndex, const Kovan_RouteNode& node, uint32_t flags,
           void* context, const Kovan_RouteCallbacks& callbacks) {
  SearchState& s = g_xSearch;
  for (int32_t i = 0; i < node.m_uLinkCount; ++i) {
    const Kovan_RouteLink& link = node.m_pxLinks[i];
    if (callbacks.skipLink(link, flags, context)) continue;
    const float cost = callbacks.linkCost(static_cast<uint16_t>(from.m_uNode), i, flags, context);
    if (cost < 0.0f) continue;
    const uint16_t target = link.m_uTarget;
    SearchRecord& record = s.m_pxRecords[target];
    const float g = from.m_fG + cost;
    if ((s.m_puOpen[target] != 0 || s.m_puClosed[target] != 0) && g >= record.m_fG) continue;
    record.m_iParent = fromIndex;
    record.m_fG = g;
    record.m_fH = callbacks.heuristic(target, context);
    s.m_puOpen[target] = 1;
    s.m_puClosed[target] = 0;
    Push(record.Key(), target);
  }
}

// The record the route ends at: the goal's, or with the partial flag the best expanded.
int32_t Expand(uint16_t start, uint32_t flags, void* context, const Kovan_RouteCallbacks& callbacks) {
  SearchState& s = g_xSearch;
  const uint16_t nodeCount = Kovan_RouteGraph_GetNodeCount();
  for (uint32_t i = 0; i < nodeCount; ++i) s.m_puOpen[i] = s.m_puClosed[i] = 0;
  s.m_uOpenCount = 0;
  s.m_uPeakOpen = 0;
  SearchRecord& first = s.m_pxRecords[start];
  first.m_fG = 0.0f;
  first.m_fH = callbacks.heuristic(start, context);
  first.m_iParent = kNoRecord;
  int32_t best = start;
  s.m_puOpen[start] = 1;
  Push(first.Key(), start);
  uint32_t node = 0;
  while (Pop(&node)) {
    if (callbacks.isGoal(static_cast<uint16_t>(node), context)) return static_cast<int32_t>(node);
    const SearchRecord& record = s.m_pxRecords[node];
    Relax(record, static_cast<int32_t>(node), *Kovan_RouteGraph_GetNode(static_cast<int32_t>(node)), flags,
          context, callbacks);
    s.m_puClosed[node] = 1;
    s.m_puOpen[node] = 0;
    if (s.m_pxRecords[best].Key() > record.Key()) best = static_cast<int32_t>(node);
  }
  return (flags & kKovanRoutePartial) != 0 ? best : kNoRecord;
}

void WriteRoute(int32_t end, uint16_t* nodes, int32_t* count, int32_t capacity) {
  int32_t length = 0;
  for (int32_t r = end; r != kNoRecord; r = g_xSearch.m_pxRecords[r].m_iParent) ++length;
  if (length == 0 || length >= capacity) return;
  *count = length;
  for (int32_t r = end; r != kNoRecord; r = g_xSearch.m_pxRecords[r].m_iParent)
    nodes[--length] = static_cast<uint16_t>(g_xSearch.m_pxRecords[r].m_uNode);
}

}  // namespace

void Kovan_RouteSearch_Run(uint16_t* nodes, int32_t* count, int32_t capacity, uint16_t start, uint32_t flags,
                           void* context, const Kovan_RouteCallbacks& callbacks) {
  SearchState& s = g_xSearch;
  // The buffers are shared by every search: one thread only.
  assert(s.m_xThread == std::thread::id{} || s.m_xThread == std::this_thread::get_id());
  *count = 0;
  const uint16_t nodeCount = Kovan_RouteGraph_GetNodeCount();
  if (start >= nodeCount || nodeCount == 0 || s.m_uCapacity < nodeCount) return;
  if (s.m_bSameRegion && (flags & kKovanRouteAnyRegionFlag) == 0) {
    const Kovan_RouteNode* goal = Kovan_RouteGraph_GetNode(s.m_uGoal);
    if (goal == nullptr || goal->m_uRegion != Kovan_RouteGraph_GetNode(start)->m_uRegion) return;
  }
  WriteRoute(Expand(start, flags, context, callbacks), nodes, count, capacity);
}

void Kovan_RouteSearch_FindToGoal(uint16_t* nodes, int32_t* count, int32_t capacity, uint16_t start,
                                  uint16_t goal, uint32_t flags, void* context,
                                  const Kovan_RouteCallbacks& callbacks) {
  g_xSearch.m_uGoal = goal;
  g_xSearch.m_bSameRegion = true;
  Kovan_RouteSearch_Run(nodes, count, capacity, start, flags, context, callbacks);
}

void Kovan_RouteSearch_Find(uint16_t* nodes, int32_t* count, int32_t capacity, uint16_t start, uint32_t flags,
                            void* context, const Kovan_RouteCallbacks& callbacks) {
  g_xSearch.m_bSameRegion = false;
  Kovan_RouteSearch_Run(nodes, count, capacity, start, flags, context, callbacks);
}

float Kovan_RouteGraph_HeuristicToGoal(uint16_t node) {
  const Kovan_RouteNode* from = Kovan_RouteGraph_GetNode(node);
  const Kovan_RouteNode* goal = Kovan_RouteGraph_GetNode(g_xSearch.m_uGoal);
  return from != nullptr && goal != nullptr ? (goal->m_xPosition - from->m_xPosition).Length() : 0.0f;
}

float Kovan_RouteGraph_DefaultLinkCost(uint16_t node, int32_t link) {
  const Kovan_RouteNode* from = Kovan_RouteGraph_GetNode(node);
  if (from == nullptr || link < 0 || link >= from->m_uLinkCount) return -1.0f;
  return from->m_pxLinks[link].LengthMetres() +
         Kovan_RouteGraph_GetPenaltyWeight() * Kovan_RouteGraph_GetPenalty(node);
}

bool Kovan_RouteGraph_IsGoalNode(uint16_t node) { return node == g_xSearch.m_uGoal; }

bool Kovan_RouteGraph_DefaultLinkFilter(const Kovan_RouteLink& link, uint32_t flags) {
  const uint16_t f = link.m_uFlags;
  return (f & kKovanRouteLinkBlocked) != 0 ||
         ((f & kKovanRouteLinkNeedsPermission2) != 0 && (flags & kKovanRoutePermission2) == 0) ||
         ((f & kKovanRouteLinkNeedsPermission1) != 0 && (flags & kKovanRoutePermission1) == 0) ||
         ((f & kKovanRouteLinkNeedsPermission4) != 0 && (flags & kKovanRoutePermission4) == 0);
}

uint16_t Kovan_RouteGraph_GetGoalNode() { return g_xSearch.m_uGoal; }

uint32_t Kovan_RouteSearch_GetPeakOpen() { return g_xSearch.m_uPeakOpen; }

bool Kovan_RouteSearch_AllocBuffers(uint32_t nodeCount) {
  Kovan_RouteSearch_FreeBuffers();
  if (nodeCount == 0) return true;
  SearchState& s = g_xSearch;
  s.m_pxRecords.reset(new (std::nothrow) SearchRecord[nodeCount]);
  s.m_puOpen.reset(new (std::nothrow) uint8_t[nodeCount]);
  s.m_puClosed.reset(new (std::nothrow) uint8_t[nodeCount]);
  s.m_pxOpenList.reset(new (std::nothrow) OpenEntry[nodeCount]);
  if (!s.m_pxRecords || !s.m_puOpen || !s.m_puClosed || !s.m_pxOpenList) {
    Kovan_RouteSearch_FreeBuffers();
    return false;
  }
  for (uint32_t i = 0; i < nodeCount; ++i) s.m_pxRecords[i].m_uNode = i;
  s.m_uCapacity = nodeCount;
  return true;
}

void Kovan_RouteSearch_FreeBuffers() {
  SearchState& s = g_xSearch;
  s.m_pxRecords.reset();
  s.m_puOpen.reset();
  s.m_puClosed.reset();
  s.m_pxOpenList.reset();
  s.m_uCapacity = 0;
  s.m_uOpenCount = 0;
  s.m_uGoal = kKovanRouteNoNode;
  s.m_bSameRegion = false;
}

void Kovan_RouteSearch_ClaimThread() { g_xSearch.m_xThread = std::this_thread::get_id(); }
