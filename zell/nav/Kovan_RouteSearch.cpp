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

// An open entry at its place in the open list; `m_uHeapSlot` is where the heap refers
// to that place.
struct OpenEntry {
  float m_fKey;
  uint32_t m_uNode;
  uint32_t m_uHeapSlot;
};

struct HeapItem {
  float m_fKey;
  uint32_t m_uPlace;
};

// A node's search state is valid for the search whose number it carries, so a search
// starts without clearing every node's state.
struct NodeState {
  uint32_t m_uSearch = 0;
  uint8_t m_uOpen = 0;
  uint8_t m_uClosed = 0;
};

struct SearchState {
  std::unique_ptr<SearchRecord[]> m_pxRecords;
  std::unique_ptr<NodeState[]> m_pxStates;
  std::unique_ptr<OpenEntry[]> m_pxOpenList;
  // Places in the open list with their keys, ordered as a heap on (key, place);
  // the keys are kept beside the places so that ordering reads no list entry.
  std::unique_ptr<HeapItem[]> m_pxHeap;
  uint32_t m_uCapacity = 0;
  uint32_t m_uOpenCount = 0;
  uint32_t m_uPeakOpen = 0;
  uint32_t m_uSearch = 0;
  uint16_t m_uGoal = kKovanRouteNoNode;
  bool m_bSameRegion = false;
  std::thread::id m_xThread;
};

SearchState g_xSearch;

NodeState& StateOf(uint32_t node) {
  NodeState& state = g_xSearch.m_pxStates[node];
  if (state.m_uSearch != g_xSearch.m_uSearch) state = NodeState{g_xSearch.m_uSearch, 0, 0};
  return state;
}

// Starts a search: every node's state reads as neither open nor closed.
void BeginSearch() {
  SearchState& s = g_xSearch;
  if (++s.m_uSearch == 0) {
    for (uint32_t i = 0; i < s.m_uCapacity; ++i) s.m_pxStates[i] = NodeState{};
    s.m_uSearch = 1;
  }
  s.m_uOpenCount = 0;
  s.m_uPeakOpen = 0;
}

bool IsStale(const OpenEntry& entry) {
  const SearchRecord& record = g_xSearch.m_pxRecords[entry.m_uNode];
  return StateOf(entry.m_uNode).m_uClosed != 0 || entry.m_fKey > record.Key();
}

// The pop order is the linear scan's over the open list: the smallest key, and of equal
// keys the entry earliest in the list. The heap orders places by (key, place) and
// follows every entry that changes place, so it pops exactly that entry.
bool Before(const HeapItem& a, const HeapItem& b) {
  if (a.m_fKey != b.m_fKey) return a.m_fKey < b.m_fKey;
  return a.m_uPlace < b.m_uPlace;
}

void PutInHeap(uint32_t slot, const HeapItem& item) {
  g_xSearch.m_pxHeap[slot] = item;
  g_xSearch.m_pxOpenList[item.m_uPlace].m_uHeapSlot = slot;
}

HeapItem ItemAt(uint32_t place) { return {g_xSearch.m_pxOpenList[place].m_fKey, place}; }

// Four children a slot: a pop's sift down, most of a search's heap work, takes half the
// levels of a binary heap, and the four keys it compares lie in one cache line.
constexpr uint32_t kHeapArity = 4;

void SiftUp(uint32_t slot) {
  HeapItem* heap = g_xSearch.m_pxHeap.get();
  const HeapItem item = heap[slot];
  while (slot > 0) {
    const uint32_t parent = (slot - 1) / kHeapArity;
    if (!Before(item, heap[parent])) break;
    PutInHeap(slot, heap[parent]);
    slot = parent;
  }
  PutInHeap(slot, item);
}

void SiftDown(uint32_t slot, uint32_t count) {
  HeapItem* heap = g_xSearch.m_pxHeap.get();
  const HeapItem item = heap[slot];
  for (;;) {
    const uint32_t first = kHeapArity * slot + 1;
    if (first >= count) break;
    uint32_t child = first;
    const uint32_t end = first + kHeapArity < count ? first + kHeapArity : count;
    for (uint32_t other = first + 1; other < end; ++other) {
      if (Before(heap[other], heap[child])) child = other;
    }
    if (!Before(heap[child], item)) break;
    PutInHeap(slot, heap[child]);
    slot = child;
  }
  PutInHeap(slot, item);
}

// A full list drops its stale entries (closed nodes, or keys above the node's g + h),
// keeping the others' order, and the heap is made again over the places left. Nodes are
// only reopened or improved with a lower key, so the entries left are at most one per
// open node and the new one always fits.
void DropStale() {
  SearchState& s = g_xSearch;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < s.m_uOpenCount; ++i) {
    if (!IsStale(s.m_pxOpenList[i])) s.m_pxOpenList[kept++] = s.m_pxOpenList[i];
  }
  s.m_uOpenCount = kept;
  for (uint32_t place = 0; place < kept; ++place) PutInHeap(place, ItemAt(place));
  for (uint32_t slot = kept / kHeapArity + 1; slot-- > 0;) SiftDown(slot, kept);
}

void Push(float key, uint32_t node) {
  SearchState& s = g_xSearch;
  if (s.m_uOpenCount == s.m_uCapacity) DropStale();
  assert(s.m_uOpenCount < s.m_uCapacity);
  if (s.m_uOpenCount == s.m_uCapacity) return;
  const uint32_t place = s.m_uOpenCount++;
  s.m_pxOpenList[place] = {key, node, place};
  s.m_pxHeap[place] = {key, place};
  SiftUp(place);
  if (s.m_uOpenCount > s.m_uPeakOpen) s.m_uPeakOpen = s.m_uOpenCount;
}

// The entry with the smallest key, the first of equal keys; the last entry takes its place.
bool Pop(OpenEntry* entry) {
  SearchState& s = g_xSearch;
  if (s.m_uOpenCount == 0) return false;
  const uint32_t best = s.m_pxHeap[0].m_uPlace;
  *entry = s.m_pxOpenList[best];
  const uint32_t last = --s.m_uOpenCount;
  if (last > 0) {
    PutInHeap(0, s.m_pxHeap[last]);
    SiftDown(0, last);
  }
  if (best != last) {
    // The last entry moves to an earlier place, which can only bring it forward.
    s.m_pxOpenList[best] = s.m_pxOpenList[last];
    const uint32_t slot = s.m_pxOpenList[best].m_uHeapSlot;
    s.m_pxHeap[slot].m_uPlace = best;
    SiftUp(slot);
  }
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
    NodeState& state = StateOf(target);
    const bool reached = state.m_uOpen != 0 || state.m_uClosed != 0;
    if (reached && g >= record.m_fG) continue;
    record.m_iParent = fromIndex;
    record.m_fG = g;
    // A node's estimate depends on the node alone, so one reached before keeps its own.
    if (!reached) record.m_fH = callbacks.heuristic(target, context);
    state.m_uOpen = 1;
    state.m_uClosed = 0;
    Push(record.Key(), target);
  }
}

// The record the route ends at: the goal's, or with the partial flag the best expanded.
int32_t Expand(uint16_t start, uint32_t flags, void* context, const Kovan_RouteCallbacks& callbacks) {
  SearchState& s = g_xSearch;
  BeginSearch();
  SearchRecord& first = s.m_pxRecords[start];
  first.m_fG = 0.0f;
  first.m_fH = callbacks.heuristic(start, context);
  first.m_iParent = kNoRecord;
  int32_t best = start;
  StateOf(start).m_uOpen = 1;
  Push(first.Key(), start);
  OpenEntry entry{};
  while (Pop(&entry)) {
    // An improved node leaves its older, higher entry behind. Expanding the node again
    // from that entry would change nothing (its record and its neighbours' costs are
    // what they were), so it is passed over, as the goal test would have ended the
    // search at the node's first pop.
    if (IsStale(entry)) continue;
    const uint32_t node = entry.m_uNode;
    if (callbacks.isGoal(static_cast<uint16_t>(node), context)) return static_cast<int32_t>(node);
    const SearchRecord& record = s.m_pxRecords[node];
    Relax(record, static_cast<int32_t>(node), *Kovan_RouteGraph_GetNode(static_cast<int32_t>(node)), flags,
          context, callbacks);
    NodeState& state = StateOf(node);
    state.m_uClosed = 1;
    state.m_uOpen = 0;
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
  s.m_pxStates.reset(new (std::nothrow) NodeState[nodeCount]);
  s.m_pxOpenList.reset(new (std::nothrow) OpenEntry[nodeCount]);
  s.m_pxHeap.reset(new (std::nothrow) HeapItem[nodeCount]);
  if (!s.m_pxRecords || !s.m_pxStates || !s.m_pxOpenList || !s.m_pxHeap) {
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
  s.m_pxStates.reset();
  s.m_pxOpenList.reset();
  s.m_pxHeap.reset();
  s.m_uCapacity = 0;
  s.m_uOpenCount = 0;
  s.m_uSearch = 0;
  s.m_uGoal = kKovanRouteNoNode;
  s.m_bSameRegion = false;
}

void Kovan_RouteSearch_ClaimThread() { g_xSearch.m_xThread = std::this_thread::get_id(); }
