/*
 * Serves fixed-size elements from a chain of blocks, threading the free ones into a list stored
 * inside the elements themselves. Two structures describe the same blocks: the chain, which Alloc
 * walks for a free element, and an array sorted by start address, in which Free finds the owner of
 * a pointer. A block enters and leaves both together, and the pool-wide free count changes with
 * it. Nothing here takes a lock, so callers sharing a pool between threads must serialise their
 * calls.
 */
#include "engine/core/containers/Kovan_BlockPool.h"

#include "engine/core/Kovan_Memory.h"

#include <cstring>
#include <new>

namespace {

constexpr uint32_t kMinimumElementSize = sizeof(uint32_t);

uint8_t* ElementAt(const Kovan_BlockPool_Block& block, uint32_t index, uint32_t size) {
  return block.m_puElements + static_cast<size_t>(index) * size;
}

// Copied bytewise because an element need not be aligned for a uint32_t: with 6-byte elements the
// second starts at offset 6.
uint32_t ReadLink(const uint8_t* element) {
  uint32_t link;
  std::memcpy(&link, element, sizeof(link));
  return link;
}

void WriteLink(uint8_t* element, uint32_t link) { std::memcpy(element, &link, sizeof(link)); }

// The index of the element at `address` in the block, or -1 when the address is not
// the start of one of the block's elements.
int64_t IndexInBlock(const Kovan_BlockPool_Block& block, const void* address, uint32_t size) {
  const auto start = reinterpret_cast<uintptr_t>(block.m_puElements);
  const auto at = reinterpret_cast<uintptr_t>(address);
  // Tested before the subtraction, which is unsigned and would wrap to a huge offset. With four
  // 8-byte elements, offset 16 gives index 2, while 20 (inside an element) and 32 (past the end)
  // give -1.
  if (at < start) return -1;
  const uintptr_t offset = at - start;
  if (offset >= static_cast<uintptr_t>(block.m_uElementCount) * size || offset % size != 0) return -1;
  return static_cast<int64_t>(offset / size);
}

void FreeBlock(Kovan_BlockPool_Block* block) {
  Kovan_AlignedFree16(block->m_puElements);
  Kovan_AlignedFree16(block);
}

}  // namespace

Kovan_BlockPool_Block* Kovan_BlockPool_CreateBlock(uint32_t elements, uint32_t size) {
  // Multiplied in 64 bits so that the limit check sees the true size; 65536 x 65536 would wrap to
  // 0 in 32 bits.
  const uint64_t bytes = static_cast<uint64_t>(elements) * size;
  if (elements == 0 || size < kMinimumElementSize || bytes > UINT32_MAX) return nullptr;
  void* header = Kovan_AlignedAlloc16(sizeof(Kovan_BlockPool_Block));
  if (header == nullptr) return nullptr;
  auto* array = static_cast<uint8_t*>(Kovan_AlignedAlloc16(static_cast<size_t>(bytes)));
  if (array == nullptr) {
    Kovan_AlignedFree16(header);
    return nullptr;
  }
  auto* block = new (header) Kovan_BlockPool_Block{array, elements, 1, 0, nullptr};
  for (uint32_t i = 0; i < elements; ++i) {
    // Links are 1-based, so the successor of index i is stored as i + 2. Three elements hold 2, 3
    // and 0, and the head starts at 1.
    const uint32_t next = i + 1 < elements ? i + 2 : 0;
    WriteLink(ElementAt(*block, i, size), next);
  }
  return block;
}

Kovan_BlockPool::Kovan_BlockPool(uint32_t elementsPerBlock, uint32_t elementSize)
    : m_uElementsPerBlock(elementsPerBlock > 0 ? elementsPerBlock : 1),
      m_uElementSize(elementSize > kMinimumElementSize ? elementSize : kMinimumElementSize) {}

Kovan_BlockPool::~Kovan_BlockPool() { DestroyBlock(); }

namespace {

uintptr_t StartOf(const Kovan_BlockPool_Block* block) {
  return reinterpret_cast<uintptr_t>(block->m_puElements);
}

}  // namespace

// With blocks starting at 100, 200 and 300, address 250 gives 2; the only block that can hold it
// is the one before, at place 1.
uint32_t Kovan_BlockPool::UpperBound(uintptr_t address) const {
  uint32_t low = 0, high = m_uBlockCount;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (StartOf(m_ppxByAddress[middle]) <= address) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

bool Kovan_BlockPool::RememberBlock(Kovan_BlockPool_Block* block) {
  // Growth comes before any change to the array, so a failed allocation leaves the pool as it was
  // and Alloc can simply free the new block.
  if (m_uBlockCount == m_uByAddressCapacity) {
    const uint32_t capacity = m_uByAddressCapacity == 0 ? 16 : 2 * m_uByAddressCapacity;
    auto** grown =
        static_cast<Kovan_BlockPool_Block**>(Kovan_AlignedAlloc16(capacity * sizeof(Kovan_BlockPool_Block*)));
    if (grown == nullptr) return false;
    if (m_uBlockCount > 0) std::memcpy(grown, m_ppxByAddress, m_uBlockCount * sizeof(*grown));
    Kovan_AlignedFree16(m_ppxByAddress);
    m_ppxByAddress = grown;
    m_uByAddressCapacity = capacity;
  }
  const uint32_t place = UpperBound(StartOf(block));
  std::memmove(m_ppxByAddress + place + 1, m_ppxByAddress + place,
               (m_uBlockCount - place) * sizeof(*m_ppxByAddress));
  m_ppxByAddress[place] = block;
  ++m_uBlockCount;
  return true;
}

void Kovan_BlockPool::ForgetBlock(const Kovan_BlockPool_Block* block) {
  // The block's own start counts as not above itself, so the bound is one past its place. The
  // block must be in the array and its header still readable, hence the call before FreeBlock.
  const uint32_t place = UpperBound(StartOf(block)) - 1;
  std::memmove(m_ppxByAddress + place, m_ppxByAddress + place + 1,
               (m_uBlockCount - place - 1) * sizeof(*m_ppxByAddress));
  --m_uBlockCount;
}

Kovan_BlockPool_Block* Kovan_BlockPool::BlockHolding(const void* address) const {
  const uint32_t place = UpperBound(reinterpret_cast<uintptr_t>(address));
  if (place == 0) return nullptr;
  Kovan_BlockPool_Block* block = m_ppxByAddress[place - 1];
  return IndexInBlock(*block, address, m_uElementSize) >= 0 ? block : nullptr;
}

void* Kovan_BlockPool::Alloc() {
  Kovan_BlockPool_Block* block = m_pxFirstBlock;
  // With no element free anywhere there is no block to look for: a pool that only
  // grows makes its next block at once instead of visiting every full one.
  if (m_uFreeCount == 0) block = nullptr;
  while (block != nullptr && block->m_uFreeHead == 0) block = block->m_pxNext;
  if (block == nullptr) {
    block = Kovan_BlockPool_CreateBlock(m_uElementsPerBlock, m_uElementSize);
    if (block == nullptr) return nullptr;
    if (!RememberBlock(block)) {
      FreeBlock(block);
      return nullptr;
    }
    block->m_pxNext = m_pxFirstBlock;
    m_pxFirstBlock = block;
    m_uFreeCount += block->m_uElementCount;
  }
  --m_uFreeCount;
  uint8_t* element = ElementAt(*block, block->m_uFreeHead - 1, m_uElementSize);
  // The link must be read before the element is handed out, since the caller's data will overwrite
  // it.
  block->m_uFreeHead = ReadLink(element);
  ++block->m_iInUse;
  return element;
}

void Kovan_BlockPool::Free(void* element) {
  Kovan_BlockPool_Block* block = BlockHolding(element);
  if (block == nullptr) return;
  ++m_uFreeCount;
  if (--block->m_iInUse == 0) {
    // The whole block leaves the count, including the element just added: a block of 4 with one in
    // use counted 3, becomes 4, then 0.
    m_uFreeCount -= block->m_uElementCount;
    Kovan_BlockPool_Block** link = &m_pxFirstBlock;
    while (*link != block) link = &(*link)->m_pxNext;
    *link = block->m_pxNext;
    ForgetBlock(block);
    FreeBlock(block);
    return;
  }
  // Overwrites the first four bytes of the returned element. It becomes the head, so this block
  // hands it out next.
  WriteLink(static_cast<uint8_t*>(element), block->m_uFreeHead);
  block->m_uFreeHead = static_cast<uint32_t>(IndexInBlock(*block, element, m_uElementSize)) + 1;
}

void Kovan_BlockPool::DestroyBlock() {
  while (m_pxFirstBlock != nullptr) {
    Kovan_BlockPool_Block* next = m_pxFirstBlock->m_pxNext;
    FreeBlock(m_pxFirstBlock);
    m_pxFirstBlock = next;
  }
  // Resetting the array and counts along with the chain leaves an empty pool that Alloc can fill
  // again.
  Kovan_AlignedFree16(m_ppxByAddress);
  m_ppxByAddress = nullptr;
  m_uBlockCount = 0;
  m_uByAddressCapacity = 0;
  m_uFreeCount = 0;
}
