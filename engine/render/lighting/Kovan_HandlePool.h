#pragma once
// Records handed out by integer handle from blocks that never move: a pointer to a
// record stays valid until the pool is cleared. Blocks form a list, newest first; block
// k covers the handles base + k x capacity .. + capacity - 1 (the smallest such range no
// block uses). Each block's slot table keeps the slots in use in [0, used) and the free
// ones after them, so a released slot is the next one handed out. A one-entry cache
// answers repeated finds of the same handle. A clear moves the base past every block there
// was, so a handle kept from before it names nothing afterwards.
//
// Main thread only.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

template <typename T, int32_t Capacity>
class Kovan_HandlePool {
 public:
  struct Block {
    T m_axElements[Capacity];
    int32_t m_aiSlots[Capacity];
    int32_t m_iUsed = 0;
    int32_t m_iFirst = 0;
    std::unique_ptr<Block> m_pxNext;

    Block() {
      for (int32_t i = 0; i < Capacity; ++i) m_aiSlots[i] = i;
    }
    int32_t UsedPosition(int32_t slot) const {
      for (int32_t i = 0; i < m_iUsed; ++i)
        if (m_aiSlots[i] == slot) return i;
      return -1;
    }
    T* Find(int32_t handle) {
      const int32_t slot = handle - m_iFirst;
      return UsedPosition(slot) >= 0 ? &m_axElements[slot] : nullptr;
    }
    bool Covers(int32_t handle) const { return handle >= m_iFirst && handle < m_iFirst + Capacity; }
  };

  explicit Kovan_HandlePool(int32_t base = 0) : m_iFirstBase(base), m_iBase(base) {}

  // A free handle, adding a block when every block is full; -1 when none can be had.
  int32_t Alloc() {
    for (Block* block = m_pxHead.get(); block != nullptr; block = block->m_pxNext.get())
      if (block->m_iUsed < Capacity) return Take(*block);
    Block* block = AddBlock();
    return block != nullptr ? Take(*block) : -1;
  }

  T* Find(int32_t handle) {
    if (handle == -1) return nullptr;
    if (handle == m_iCachedHandle) return m_pxCached;
    Block* block = FindBlock(handle);
    T* element = block != nullptr ? block->Find(handle) : nullptr;
    if (element != nullptr) {
      m_iCachedHandle = handle;
      m_pxCached = element;
    }
    return element;
  }

  // Gives the handle's slot back; a slot not in use changes nothing.
  void Release(int32_t handle) {
    if (handle == m_iCachedHandle) m_iCachedHandle = -1;
    Block* block = FindBlock(handle);
    if (block == nullptr) return;
    const int32_t position = block->UsedPosition(handle - block->m_iFirst);
    if (position < 0) return;
    const int32_t slot = block->m_aiSlots[position];
    block->m_aiSlots[position] = block->m_aiSlots[block->m_iUsed - 1];
    block->m_aiSlots[block->m_iUsed - 1] = slot;
    --block->m_iUsed;
  }

  // Frees every block. Owners that outlive the clear (an effect dying after a level reset)
  // may still hold handles: the blocks made afterwards take handles past all of them, so
  // such a handle finds nothing rather than another owner's record.
  void Clear() {
    m_iBase = BaseAfterClear();
    // Unlinked one by one so that a long list does not recurse in the destructors.
    while (m_pxHead != nullptr) m_pxHead = std::move(m_pxHead->m_pxNext);
    m_iCachedHandle = -1;
    m_pxCached = nullptr;
  }

  // Clears and hands out handles from the first base again: the owning system starts anew.
  void Restart() {
    Clear();
    m_iBase = m_iFirstBase;
  }

  Block* FindBlock(int32_t handle) {
    for (Block* block = m_pxHead.get(); block != nullptr; block = block->m_pxNext.get())
      if (block->Covers(handle)) return block;
    return nullptr;
  }

  // Calls fn(element) for every record in use: blocks from the newest, in each the used
  // slots from the last to the first.
  template <typename Fn>
  void ForEach(Fn&& fn) {
    for (Block* block = m_pxHead.get(); block != nullptr; block = block->m_pxNext.get())
      for (int32_t i = block->m_iUsed - 1; i >= 0; --i) fn(block->m_axElements[block->m_aiSlots[i]]);
  }

  int32_t CountBlocks() const {
    int32_t count = 0;
    for (const Block* block = m_pxHead.get(); block != nullptr; block = block->m_pxNext.get()) ++count;
    return count;
  }

  ~Kovan_HandlePool() { Clear(); }
  Kovan_HandlePool(const Kovan_HandlePool&) = delete;
  Kovan_HandlePool& operator=(const Kovan_HandlePool&) = delete;

 private:
  int32_t Take(Block& block) {
    const int32_t slot = block.m_aiSlots[block.m_iUsed++];
    return block.m_iFirst + slot;
  }

  // Past the end of the highest block; back to the first base once that passes half the
  // handle range, so that the search for a free range in AddBlock cannot overflow.
  int32_t BaseAfterClear() const {
    int32_t end = m_iBase;
    for (const Block* block = m_pxHead.get(); block != nullptr; block = block->m_pxNext.get())
      end = std::max(end, block->m_iFirst + Capacity);
    return end <= std::numeric_limits<int32_t>::max() / 2 ? end : m_iFirstBase;
  }

  Block* AddBlock() {
    int32_t first = m_iBase;
    while (FindBlock(first) != nullptr) first += Capacity;
    std::unique_ptr<Block> block(new (std::nothrow) Block());
    if (block == nullptr) return nullptr;
    block->m_iFirst = first;
    block->m_pxNext = std::move(m_pxHead);
    m_pxHead = std::move(block);
    return m_pxHead.get();
  }

  std::unique_ptr<Block> m_pxHead;
  int32_t m_iFirstBase;
  int32_t m_iBase;
  int32_t m_iCachedHandle = -1;
  T* m_pxCached = nullptr;
};
