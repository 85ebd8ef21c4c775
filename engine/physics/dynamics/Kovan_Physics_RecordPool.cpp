/*
 * Hands out fixed-size records from a free list threaded through the unused records themselves,
 * and takes a new block only when that list is empty. The blocks are chained through their
 * headers, so Recycle can rebuild the free list from the chain alone. Records are raw memory: no
 * constructor or destructor runs.
 */
#include "engine/physics/dynamics/Kovan_Physics_RecordPool.h"

#include "engine/core/Kovan_Memory.h"

namespace {

constexpr size_t kRecordAlignment = 16;

size_t RoundUp(size_t size) { return (size + kRecordAlignment - 1) / kRecordAlignment * kRecordAlignment; }

// The block header takes the first aligned slot; the records follow it.
const size_t kHeaderBytes = RoundUp(sizeof(void*));

}  // namespace

Kovan_Physics_RecordPool::Kovan_Physics_RecordPool(uint32_t recordsPerBlock, size_t recordSize)
    : m_uRecordsPerBlock(recordsPerBlock == 0 ? 1 : recordsPerBlock),
      m_uRecordSize(RoundUp(recordSize < sizeof(FreeRecord) ? sizeof(FreeRecord) : recordSize)) {}

Kovan_Physics_RecordPool::~Kovan_Physics_RecordPool() { Release(); }

void* Kovan_Physics_RecordPool::Alloc() {
  if (m_pFree == nullptr) {
    void* memory = Kovan_AlignedAlloc16(kHeaderBytes + m_uRecordSize * m_uRecordsPerBlock);
    if (memory == nullptr) return nullptr;
    Block* block = static_cast<Block*>(memory);
    block->next = m_pBlocks;
    m_pBlocks = block;
    ++m_uBlockCount;
    AddBlockRecords(block);
  }
  FreeRecord* record = m_pFree;
  m_pFree = record->next;
  return record;
}

void Kovan_Physics_RecordPool::Free(void* record) {
  if (record == nullptr) return;
  FreeRecord* free = static_cast<FreeRecord*>(record);
  free->next = m_pFree;
  m_pFree = free;
}

void Kovan_Physics_RecordPool::AddBlockRecords(Block* block) {
  uint8_t* records = reinterpret_cast<uint8_t*>(block) + kHeaderBytes;
  // Counting down leaves record 0 on top of the list, so a fresh block is handed out in rising
  // address order.
  for (uint32_t i = m_uRecordsPerBlock; i-- > 0;) Free(records + i * m_uRecordSize);
}

void Kovan_Physics_RecordPool::Recycle() {
  // The list is dropped first; otherwise records that are already free would be linked in twice.
  m_pFree = nullptr;
  for (Block* block = m_pBlocks; block != nullptr; block = block->next) AddBlockRecords(block);
}

void Kovan_Physics_RecordPool::Release() {
  while (m_pBlocks != nullptr) {
    Block* next = m_pBlocks->next;
    Kovan_AlignedFree16(m_pBlocks);
    m_pBlocks = next;
  }
  m_uBlockCount = 0;
  m_pFree = nullptr;
}
