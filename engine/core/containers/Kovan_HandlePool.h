#pragma once
// Kovan_HandlePool: records addressed by integer handles, kept in a chain of blocks of
// kBlockSize records each (newest block first). Block k covers the handles
// base + k x kBlockSize .. + kBlockSize - 1, the lowest such range no block uses. A record
// never moves while its block lives, so a pointer to one stays good until the pool is
// cleared. Each block keeps its slot table as a permutation of 0..kBlockSize-1 whose first
// `used` entries are taken; a slot given back becomes the next one handed out. Lookups go
// through a one-entry cache, because callers tend to find the same handle several times in
// a row.
//
// A clear moves the base past every block there was: owners that outlive it (an effect
// dying after a level reset, a sound event that still keeps its voice's handle) find
// nothing with the handles they kept, rather than another owner's record.
//
// Main thread only.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

inline constexpr int32_t kKovanNoHandle = -1;

// When a pool's records are made and unmade.
enum class Kovan_HandleRecordLife {
  // Made fresh (value-initialised) when a handle is taken, destroyed when it is given back
  // or the pool is cleared: a record owning resources lets them go with its handle.
  kPerHandle,
  // Made with their block and kept until it is freed: a record handed out again holds what
  // its previous user left, for owners that set only part of it on every take.
  kPerBlock,
};

template <typename T, int32_t kBlockSize, Kovan_HandleRecordLife kLife = Kovan_HandleRecordLife::kPerHandle>
class Kovan_HandlePool {
  static_assert(kBlockSize > 0);

 public:
  explicit Kovan_HandlePool(int32_t baseHandle = 0) : m_iFirstBase(baseHandle), m_iBase(baseHandle) {}
  ~Kovan_HandlePool() { FreeBlocks(); }
  Kovan_HandlePool(const Kovan_HandlePool&) = delete;
  Kovan_HandlePool& operator=(const Kovan_HandlePool&) = delete;

  // A free handle, adding a block at the head when every block is full; -1 when that block
  // cannot be allocated.
  int32_t Take() {
    Block* block = m_pxHead;
    while (block != nullptr && block->used == kBlockSize) block = block->next;
    if (block == nullptr && (block = AddBlock()) == nullptr) return kKovanNoHandle;
    const int32_t slot = block->slots[block->used++];
    if constexpr (kLife == Kovan_HandleRecordLife::kPerHandle) new (block->Slot(slot)) T();
    return block->first + slot;
  }

  // The record of a taken handle; null for -1 or a handle that is not taken.
  T* Find(int32_t handle) {
    if (handle == kKovanNoHandle) return nullptr;
    if (handle == m_iCachedHandle) return m_pxCached;
    Block* block = FindBlock(handle);
    if (block == nullptr || block->UsedPosition(handle - block->first) < 0) return nullptr;
    m_iCachedHandle = handle;
    m_pxCached = block->At(handle - block->first);
    return m_pxCached;
  }

  // Gives a taken handle back; anything else changes nothing.
  void Release(int32_t handle) {
    Block* block = FindBlock(handle);
    if (block == nullptr) return;
    const int32_t position = block->UsedPosition(handle - block->first);
    if (position < 0) return;
    if (handle == m_iCachedHandle) ForgetCache();
    block->ReleaseAt(position);
  }

  // Frees every block: every record pointer is stale, and every handle handed out so far
  // names nothing from now on.
  void Clear() {
    m_iBase = BaseAfterClear();
    FreeBlocks();
  }

  // Clears and hands out handles from the first base again: the owning system starts anew.
  void Restart() {
    FreeBlocks();
    m_iBase = m_iFirstBase;
  }

  // Calls visit(handle, record) for every taken record: blocks newest first, within a
  // block from the last slot taken to the first. A visit may release the handle it is
  // given (and only that one).
  template <typename Visit>
  void ForEach(Visit&& visit) {
    for (Block* block = m_pxHead; block != nullptr; block = block->next) {
      for (int32_t i = block->used - 1; i >= 0; --i) {
        const int32_t slot = block->slots[i];
        visit(block->first + slot, *block->At(slot));
      }
    }
  }

  int32_t CountTaken() const {
    int32_t count = 0;
    for (const Block* block = m_pxHead; block != nullptr; block = block->next) count += block->used;
    return count;
  }

  int32_t CountBlocks() const {
    int32_t count = 0;
    for (const Block* block = m_pxHead; block != nullptr; block = block->next) ++count;
    return count;
  }

 private:
  struct Block {
    alignas(T) unsigned char storage[sizeof(T) * kBlockSize];
    int32_t slots[kBlockSize];
    int32_t used = 0;
    int32_t first = 0;
    Block* next = nullptr;

    Block() {
      for (int32_t i = 0; i < kBlockSize; ++i) slots[i] = i;
      if constexpr (kLife == Kovan_HandleRecordLife::kPerBlock) {
        for (int32_t i = 0; i < kBlockSize; ++i) new (Slot(i)) T();
      }
    }
    ~Block() {
      if constexpr (kLife == Kovan_HandleRecordLife::kPerBlock) {
        for (int32_t i = 0; i < kBlockSize; ++i) At(i)->~T();
      } else {
        for (int32_t i = 0; i < used; ++i) At(slots[i])->~T();
      }
    }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    void* Slot(int32_t slot) { return storage + sizeof(T) * static_cast<size_t>(slot); }
    T* At(int32_t slot) { return std::launder(reinterpret_cast<T*>(Slot(slot))); }
    int32_t UsedPosition(int32_t slot) const {
      for (int32_t i = 0; i < used; ++i) {
        if (slots[i] == slot) return i;
      }
      return -1;
    }
    // The last taken entry moves into the released one's place and the released slot
    // goes just above the taken ones, so it is the next handed out.
    void ReleaseAt(int32_t position) {
      const int32_t slot = slots[position];
      if constexpr (kLife == Kovan_HandleRecordLife::kPerHandle) At(slot)->~T();
      --used;
      slots[position] = slots[used];
      slots[used] = slot;
    }
  };

  Block* FindBlock(int32_t handle) const {
    for (Block* block = m_pxHead; block != nullptr; block = block->next) {
      if (handle >= block->first && handle - block->first < kBlockSize) return block;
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

  // Past the end of the highest block; back to the first base once that passes half the
  // handle range, so that the search for a free range in AddBlock cannot overflow.
  int32_t BaseAfterClear() const {
    int32_t end = m_iBase;
    for (const Block* block = m_pxHead; block != nullptr; block = block->next) {
      end = std::max(end, block->first + kBlockSize);
    }
    return end <= std::numeric_limits<int32_t>::max() / 2 ? end : m_iFirstBase;
  }

  // Unlinked one by one so that a long chain does not recurse in the destructors.
  void FreeBlocks() {
    while (m_pxHead != nullptr) {
      Block* next = m_pxHead->next;
      delete m_pxHead;
      m_pxHead = next;
    }
    ForgetCache();
  }

  void ForgetCache() {
    m_iCachedHandle = kKovanNoHandle;
    m_pxCached = nullptr;
  }

  Block* m_pxHead = nullptr;
  int32_t m_iFirstBase = 0;
  int32_t m_iBase = 0;
  int32_t m_iCachedHandle = kKovanNoHandle;
  T* m_pxCached = nullptr;
};
