#pragma once
// Collects draw ranges (a key such as a material, a vertex range and an index range) and
// hands them back as few long runs: ranges of one key whose index ranges touch are joined,
// so a caller gathering many small visible pieces of one index buffer issues one indexed
// draw per contiguous run. It allocates nothing: the caller lends node and stack storage.
// The tree is not balanced; ranges added in index order form a chain, so the stack must
// hold capacity + 1 entries (kKovanIndexRangeStackExtra).

#include <cstdint>

inline constexpr uint32_t kKovanIndexRangeStackExtra = 1;

struct Kovan_Render_IndexRange {
  uint32_t key = 0;
  uint32_t minVertex = 0;
  uint32_t maxVertex = 0;
  uint32_t firstIndex = 0;
  uint32_t endIndex = 0;  // one past the last; first == end is empty

  bool IsEmpty() const { return firstIndex == endIndex; }
};

struct Kovan_Render_IndexRangeNode {
  Kovan_Render_IndexRangeNode* left = nullptr;
  Kovan_Render_IndexRangeNode* right = nullptr;
  Kovan_Render_IndexRange range;
};

class Kovan_Render_IndexRangeMerger {
 public:
  using Callback = int (*)(const Kovan_Render_IndexRange* run, void* user);

  // Stores both and forgets any storage (capacity and count 0).
  void SetCallback(Callback callback, void* user);
  // Stores both and keeps the rest.
  bool SetCallbackOnly(Callback callback, void* user);
  // `stack` holds capacity + kKovanIndexRangeStackExtra pointers.
  void SetStorage(Kovan_Render_IndexRangeNode* nodes, Kovan_Render_IndexRangeNode** stack, uint32_t capacity);
  void Clear();
  bool IsEmpty() const;
  // True when kept or joined; false for an overlap of one key or full storage.
  bool AddRange(const Kovan_Render_IndexRange& range);
  // Hands the merged runs to the callback in key order; the tree is consumed and the
  // merger must be cleared before it is filled again.
  void Flush();
  uint32_t NodeCount() const { return m_uCount; }

  static void ClearRange(Kovan_Render_IndexRangeNode* node);

 private:
  Kovan_Render_IndexRangeNode* TakeNode();
  void Emit(const Kovan_Render_IndexRange& run) const;

  uint32_t m_uCapacity = 0;
  uint32_t m_uCount = 0;
  Kovan_Render_IndexRangeNode* m_pxRoot = nullptr;
  Kovan_Render_IndexRangeNode* m_pxNodes = nullptr;
  Kovan_Render_IndexRangeNode** m_ppxStack = nullptr;
  Callback m_pfnCallback = nullptr;
  void* m_pUser = nullptr;
};
