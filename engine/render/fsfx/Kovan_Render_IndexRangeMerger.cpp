/*
 * Keeps ranges in a binary tree ordered by key, then by index, built from lent nodes. AddRange
 * either grows a node the new range touches or hangs a new node at the end of the path; Flush
 * walks the tree in order and joins what still touches. Set the callback first, then the storage,
 * add ranges, flush, and clear before the next round.
 */
#include "engine/render/fsfx/Kovan_Render_IndexRangeMerger.h"

#include <algorithm>

namespace {

void WidenVertices(Kovan_Render_IndexRange& into, const Kovan_Render_IndexRange& other) {
  into.minVertex = std::min(into.minVertex, other.minVertex);
  into.maxVertex = std::max(into.maxVertex, other.maxVertex);
}

// The link the new range follows from `node`, or null when the two share a key and touch
// or overlap.
Kovan_Render_IndexRangeNode** NextLink(Kovan_Render_IndexRangeNode* node,
                                       const Kovan_Render_IndexRange& range) {
  // The comparisons are strict, so ranges that merely touch are not passed by: [0, 3) and [3, 6)
  // of one key return null and go to Join.
  const Kovan_Render_IndexRange& here = node->range;
  if (range.key < here.key || range.endIndex < here.firstIndex) return &node->left;
  if (range.key > here.key || here.endIndex < range.firstIndex) return &node->right;
  return nullptr;
}

// Called for ranges of one key that touch or overlap; an overlap matches neither end and is
// refused with the node unchanged.
bool Join(Kovan_Render_IndexRange& node, const Kovan_Render_IndexRange& range) {
  if (range.endIndex == node.firstIndex)
    node.firstIndex = range.firstIndex;
  else if (range.firstIndex == node.endIndex)
    node.endIndex = range.endIndex;
  else
    return false;
  WidenVertices(node, range);
  return true;
}

bool Extends(Kovan_Render_IndexRange& run, const Kovan_Render_IndexRange& next) {
  if (next.key != run.key) return false;
  if (next.firstIndex == run.endIndex)
    run.endIndex = next.endIndex;
  else if (next.endIndex == run.firstIndex)
    run.firstIndex = next.firstIndex;
  else
    return false;
  WidenVertices(run, next);
  return true;
}

}  // namespace

// Also drops the storage, so it belongs before SetStorage; SetCallbackOnly changes the callback
// later on.
void Kovan_Render_IndexRangeMerger::SetCallback(Callback callback, void* user) {
  m_pfnCallback = callback;
  m_pUser = user;
  m_uCapacity = 0;
  m_uCount = 0;
  m_pxRoot = nullptr;
  m_pxNodes = nullptr;
  m_ppxStack = nullptr;
}

bool Kovan_Render_IndexRangeMerger::SetCallbackOnly(Callback callback, void* user) {
  m_pfnCallback = callback;
  m_pUser = user;
  return true;
}

// The count is left alone, so a merger that was already filled needs Clear for the new nodes to be
// used from the first.
void Kovan_Render_IndexRangeMerger::SetStorage(Kovan_Render_IndexRangeNode* nodes,
                                               Kovan_Render_IndexRangeNode** stack, uint32_t capacity) {
  m_pxNodes = nodes;
  m_ppxStack = stack;
  m_uCapacity = capacity;
  m_pxRoot = nullptr;
}

void Kovan_Render_IndexRangeMerger::Clear() {
  m_uCount = 0;
  m_pxRoot = nullptr;
}

bool Kovan_Render_IndexRangeMerger::IsEmpty() const {
  return m_pxRoot == nullptr || m_pxRoot->range.IsEmpty();
}

// Nodes are handed out in array order and come back only all together, when the count is reset.
Kovan_Render_IndexRangeNode* Kovan_Render_IndexRangeMerger::TakeNode() {
  if (m_pxNodes == nullptr || m_uCount >= m_uCapacity) return nullptr;
  return &m_pxNodes[m_uCount++];
}

bool Kovan_Render_IndexRangeMerger::AddRange(const Kovan_Render_IndexRange& range) {
  if (range.IsEmpty()) return true;
  // Points at the pointer to fill, so an empty tree and a missing child are handled alike.
  Kovan_Render_IndexRangeNode** link = &m_pxRoot;
  while (*link != nullptr) {
    Kovan_Render_IndexRangeNode** next = NextLink(*link, range);
    // A grown node may now touch another one: after [0, 3) and [6, 9), adding [3, 6) makes the
    // first [0, 6). Flush joins that with [6, 9) into [0, 9).
    if (next == nullptr) return Join((*link)->range, range);
    link = next;
  }
  Kovan_Render_IndexRangeNode* node = TakeNode();
  if (node == nullptr) return false;
  // Lent nodes may still hold links from earlier use.
  node->left = nullptr;
  node->right = nullptr;
  node->range = range;
  *link = node;
  return true;
}

void Kovan_Render_IndexRangeMerger::Emit(const Kovan_Render_IndexRange& run) const {
  if (!run.IsEmpty() && m_pfnCallback != nullptr) m_pfnCallback(&run, m_pUser);
}

// An in-order walk with the lent stack in place of recursion. The deepest case is a chain of left
// links, made by separate ranges of one key added in falling index order, which takes one entry
// per node. Child links are cleared on the way. The count stays, so nodes are not reused until
// Clear.
void Kovan_Render_IndexRangeMerger::Flush() {
  if (m_ppxStack == nullptr) return;
  const uint32_t stackSize = m_uCapacity + kKovanIndexRangeStackExtra;
  uint32_t depth = 0;
  Kovan_Render_IndexRangeNode* node = m_pxRoot;
  Kovan_Render_IndexRange run;
  bool started = false;
  while (node != nullptr || depth > 0) {
    while (node != nullptr && depth < stackSize) {
      m_ppxStack[depth++] = node;
      Kovan_Render_IndexRangeNode* left = node->left;
      node->left = nullptr;
      node = left;
    }
    node = m_ppxStack[--depth];
    if (!started || !Extends(run, node->range)) {
      if (started) Emit(run);
      run = node->range;
      started = true;
    }
    Kovan_Render_IndexRangeNode* right = node->right;
    node->right = nullptr;
    node = right;
  }
  if (started) Emit(run);
  m_pxRoot = nullptr;
}

// Leaves an empty range; the key and the vertex bounds keep their values.
void Kovan_Render_IndexRangeMerger::ClearRange(Kovan_Render_IndexRangeNode* node) {
  node->left = nullptr;
  node->right = nullptr;
  node->range.firstIndex = 0;
  node->range.endIndex = 0;
}
