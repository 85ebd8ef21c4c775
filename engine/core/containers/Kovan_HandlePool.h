#pragma once
// Kovan_HandlePool: records addressed by integer handles, kept in a chain of blocks of
// kBlockSize records each (newest block first). A record never moves while the pool
// lives, so a pointer to one stays good until the pool is cleared. Each block keeps its
// slot table as a permutation of 0..kBlockSize-1 whose first `used` entries are taken;
// a slot given back becomes the next one handed out. Lookups go through a one-entry
// cache, because callers tend to find the same handle several times in a row.
// Main thread only.

#include <cstdint>
#include <new>

inline constexpr int32_t kKovanNoHandle = -1;

template <typename T, int32_t kBlockSize>
class Kovan_HandlePool {
 public:
  explicit Kovan_HandlePool(int32_t baseHandle = 0) : m_iBase(baseHandle) {}
  ~Kovan_HandlePool() { Clear(); }
  Kovan_HandlePool(const Kovan_HandlePool&) = delete;
  Kovan_HandlePool& operator=(const Kovan_HandlePool&) = delete;

  // A fresh record (value-initialised) and its handle, or -1 when a new block is needed
  // and cannot be allocated.
  int32_t Take() {
    Block* block = m_pxHead;
    while (block != nullptr && block->used == kBlockSize) block = block->next;
    if (block == nullptr && (block = AddBlock()) == nullptr) return kKovanNoHandle;
    const int32_t slot = block->slots[block->used++];
    block->records[slot] = T{};
    return block->first + slot;
  }

  // The record of a taken handle; null for -1 or a handle that is not taken.
  T* Find(int32_t handle) {
    if (handle == kKovanNoHandle) return nullptr;
    if (handle == m_iCachedHandle) return m_pxCached;
    Block* block = FindBlock(handle);
    if (block == nullptr || !block->IsTaken(handle - block->first)) return nullptr;
    m_iCachedHandle = handle;
    m_pxCached = &block->records[handle - block->first];
    return m_pxCached;
  }

  // Gives a taken handle back; anything else changes nothing.
  void Release(int32_t handle) {
    Block* block = FindBlock(handle);
    if (block == nullptr) return;
    if (handle == m_iCachedHandle) ForgetCache();
    block->Release(handle - block->first);
  }

  // Frees every block: every handle is free and every record pointer stale.
  void Clear() {
    while (m_pxHead != nullptr) {
      Block* next = m_pxHead->next;
      delete m_pxHead;
      m_pxHead = next;
    }
    ForgetCache();
  }

  // Calls visit(handle, record) for every taken record: blocks newest first, within a
  // block from the last slot taken to the first. A visit may release the handle it is
  // given (and only that one).
  template <typename Visit>
  void ForEach(Visit&& visit) {
    for (Block* block = m_pxHead; block != nullptr; block = block->next) {
      for (int32_t i = block->used - 1; i >= 0; --i) {
        const int32_t slot = block->slots[i];
        visit(block->first + slot, block->records[slot]);
      }
    }
  }

  int32_t CountTaken() const {
    int32_t count = 0;
    for (const Block* block = m_pxHead; block != nullptr; block = block->next) count += block->used;
    return count;
  }

 private:
  struct Block {
    T records[kBlockSize];
    int32_t slots[kBlockSize];
    int32_t used = 0;
    int32_t first = 0;
    Block* next = nullptr;

    Block() {
      for (int32_t i = 0; i < kBlockSize; ++i) slots[i] = i;
    }
    bool IsTaken(int32_t slot) const {
      for (int32_t i = 0; i < used; ++i) {
        if (slots[i] == slot) return true;
      }
      return false;
    }
    void Release(int32_t slot) {
      for (int32_t i = 0; i < used; ++i) {
        if (slots[i] != slot) continue;
        --used;
        slots[i] = slots[used];
        slots[used] = slot;
        return;
      }
    }
  };

  Block* FindBlock(int32_t handle) const {
    for (Block* block = m_pxHead; block != nullptr; block = block->next) {
      if (handle >= block->first && handle < block->first + kBlockSize) return block;
    }
    return nullptr;
  }

  // The new block takes the lowest free range of handles above the base.
  Block* AddBlock() {
    int32_t first = m_iBase;
    while (FindBlock(first) != nullptr) first += kBlockSize;
    Block* block = new (std::nothrow) Block();
    if (block == nullptr) return nullptr;
    block->first = first;
    block->next = m_pxHead;
    m_pxHead = block;
    return block;
  }

  void ForgetCache() {
    m_iCachedHandle = kKovanNoHandle;
    m_pxCached = nullptr;
  }

  Block* m_pxHead = nullptr;
  int32_t m_iBase = 0;
  int32_t m_iCachedHandle = kKovanNoHandle;
  T* m_pxCached = nullptr;
};
