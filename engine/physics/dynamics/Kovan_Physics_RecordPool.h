#pragma once
// A pool of fixed-size records in chained blocks that keeps its blocks until it is
// released as a whole. The physics frees and retakes contacts and clusters every step;
// keeping the blocks means a scene in a steady state takes nothing from the heap while
// it steps (a pool that gave an empty block back would allocate it again next step).

#include <cstddef>
#include <cstdint>

class Kovan_Physics_RecordPool {
 public:
  // `recordSize` is rounded up to 16 bytes, so every record is 16-byte aligned.
  Kovan_Physics_RecordPool(uint32_t recordsPerBlock, size_t recordSize);
  ~Kovan_Physics_RecordPool();
  Kovan_Physics_RecordPool(const Kovan_Physics_RecordPool&) = delete;
  Kovan_Physics_RecordPool& operator=(const Kovan_Physics_RecordPool&) = delete;

  // A record, from the free list or a new block; null when a block cannot be allocated.
  void* Alloc();
  void Free(void* record);
  // Every record free again, the blocks kept (the per-frame release of records).
  void Recycle();
  // Frees every block, whatever is still in use.
  void Release();
  uint32_t BlockCount() const { return m_uBlockCount; }

 private:
  struct FreeRecord {
    FreeRecord* next;
  };
  struct Block {
    Block* next;
  };

  void AddBlockRecords(Block* block);

  uint32_t m_uRecordsPerBlock;
  size_t m_uRecordSize;
  uint32_t m_uBlockCount = 0;
  Block* m_pBlocks = nullptr;
  FreeRecord* m_pFree = nullptr;
};
