#pragma once
// Records in blocks of a fixed size, named by integer handles. A new block takes the
// smallest first handle (a multiple of the block size) that no block uses and goes to the
// head of the block list; each block keeps its free indices on a stack. Records are
// constructed in place on Take and destroyed on Give. The last lookup is cached.

#include <cstdint>
#include <new>
#include <vector>

template <typename Record, int32_t kBlockSize>
class Kovan_AudioHandlePool {
 public:
  Kovan_AudioHandlePool() = default;
  ~Kovan_AudioHandlePool() { Destroy(); }
  Kovan_AudioHandlePool(const Kovan_AudioHandlePool&) = delete;
  Kovan_AudioHandlePool& operator=(const Kovan_AudioHandlePool&) = delete;

  // A handle with a freshly constructed record; -1 when no memory is left.
  int32_t Take() {
    Block* block = nullptr;
    for (Block* candidate : m_apxBlocks) {
      if (!candidate->freeIndices.empty()) {
        block = candidate;
        break;
      }
    }
    if (block == nullptr) block = AddBlock();
    if (block == nullptr) return -1;
    const int32_t index = block->freeIndices.back();
    block->freeIndices.pop_back();
    new (block->Slot(index)) Record();
    block->used[index] = true;
    return block->firstHandle + index;
  }

  Record* Find(int32_t handle) {
    if (handle < 0) return nullptr;
    if (handle == m_iCachedHandle) return m_pxCached;
    Block* block = BlockOf(handle);
    if (block == nullptr || !block->used[handle - block->firstHandle]) return nullptr;
    m_iCachedHandle = handle;
    m_pxCached = block->At(handle - block->firstHandle);
    return m_pxCached;
  }

  bool Contains(int32_t handle) { return Find(handle) != nullptr; }

  void Give(int32_t handle) {
    Block* block = BlockOf(handle);
    if (block == nullptr || !block->used[handle - block->firstHandle]) return;
    const int32_t index = handle - block->firstHandle;
    if (m_iCachedHandle == handle) ClearCache();
    block->At(index)->~Record();
    block->used[index] = false;
    block->freeIndices.push_back(index);
  }

  // Calls visit(handle, record) for every record in use.
  template <typename Visit>
  void ForEach(Visit visit) {
    for (size_t b = 0; b < m_apxBlocks.size(); ++b) {
      Block* block = m_apxBlocks[b];
      for (int32_t i = 0; i < kBlockSize; ++i) {
        if (block->used[i]) visit(block->firstHandle + i, *block->At(i));
      }
    }
  }

  // Every record is destroyed and every block freed.
  void Destroy() {
    for (Block* block : m_apxBlocks) {
      for (int32_t i = 0; i < kBlockSize; ++i) {
        if (block->used[i]) block->At(i)->~Record();
      }
      delete block;
    }
    m_apxBlocks.clear();
    ClearCache();
  }

  int32_t CountInUse() const {
    int32_t count = 0;
    for (const Block* block : m_apxBlocks) count += kBlockSize - static_cast<int32_t>(block->freeIndices.size());
    return count;
  }

 private:
  struct Block {
    int32_t firstHandle = 0;
    alignas(Record) unsigned char storage[sizeof(Record) * kBlockSize];
    bool used[kBlockSize] = {};
    std::vector<int32_t> freeIndices;
    void* Slot(int32_t index) { return storage + sizeof(Record) * static_cast<size_t>(index); }
    Record* At(int32_t index) { return std::launder(reinterpret_cast<Record*>(Slot(index))); }
  };

  Block* BlockOf(int32_t handle) {
    if (handle < 0) return nullptr;
    for (Block* block : m_apxBlocks) {
      if (handle >= block->firstHandle && handle < block->firstHandle + kBlockSize) return block;
    }
    return nullptr;
  }

  Block* AddBlock() {
    int32_t first = 0;
    while (BlockOf(first) != nullptr) first += kBlockSize;
    auto* block = new (std::nothrow) Block();
    if (block == nullptr) return nullptr;
    block->firstHandle = first;
    // Indices are handed out from the lowest.
    for (int32_t i = kBlockSize - 1; i >= 0; --i) block->freeIndices.push_back(i);
    m_apxBlocks.insert(m_apxBlocks.begin(), block);
    return block;
  }

  void ClearCache() {
    m_iCachedHandle = -1;
    m_pxCached = nullptr;
  }

  std::vector<Block*> m_apxBlocks;
  int32_t m_iCachedHandle = -1;
  Record* m_pxCached = nullptr;
};
