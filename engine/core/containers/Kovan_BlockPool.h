#pragma once
// Kovan_BlockPool: an allocator of fixed-size elements (task records, list nodes) that
// takes them from chained blocks instead of one heap allocation each. A block is created
// when every block is full and freed as soon as its last element comes back, so an idle
// pool holds no memory. The blocks are also kept sorted by address, so that freeing an
// element finds its block by a binary search however many blocks a pool holds.

#include <cstdint>

// One block: its element array (16-byte aligned) and the list of its free elements. A
// free element's first 32-bit word holds the number (1-based) of the next free element
// of the block, 0 for the last; numbers rather than addresses, so that elements of 4
// bytes can hold the link on this 64-bit build.
struct Kovan_BlockPool_Block {
  uint8_t* m_puElements;
  uint32_t m_uElementCount;
  uint32_t m_uFreeHead;
  int32_t m_iInUse;
  Kovan_BlockPool_Block* m_pxNext;
};

// A block of `elements` elements of `size` bytes (at least 4) with every element free,
// chained in address order. Null, with nothing left allocated, when either allocation
// fails or the array would not fit in 32 bits.
Kovan_BlockPool_Block* Kovan_BlockPool_CreateBlock(uint32_t elements, uint32_t size);

class Kovan_BlockPool {
 public:
  // Element sizes below 4 bytes are raised to 4 (the free-list link); a count of 0
  // elements per block is raised to 1.
  Kovan_BlockPool(uint32_t elementsPerBlock, uint32_t elementSize);
  ~Kovan_BlockPool();
  Kovan_BlockPool(const Kovan_BlockPool&) = delete;
  Kovan_BlockPool& operator=(const Kovan_BlockPool&) = delete;

  // An element from the first block in the chain that has one free; when none has, a
  // new block is put first in the chain. Null when a block cannot be created.
  void* Alloc();
  // Gives an element back to its block; the block is freed when it becomes empty.
  // Addresses that are not an element of any block are ignored.
  void Free(void* element);
  // Frees the first block and every block chained after it, whatever is still in use.
  void DestroyBlock();

  const Kovan_BlockPool_Block* FirstBlock() const { return m_pxFirstBlock; }
  uint32_t ElementsPerBlock() const { return m_uElementsPerBlock; }
  uint32_t ElementSize() const { return m_uElementSize; }

 private:
  // False when the sorted array cannot grow.
  bool RememberBlock(Kovan_BlockPool_Block* block);
  void ForgetBlock(const Kovan_BlockPool_Block* block);
  // The block whose element array holds the address, or null.
  Kovan_BlockPool_Block* BlockHolding(const void* address) const;
  // The first place in the sorted array whose block starts above the address.
  uint32_t UpperBound(uintptr_t address) const;

  Kovan_BlockPool_Block* m_pxFirstBlock = nullptr;
  Kovan_BlockPool_Block** m_ppxByAddress = nullptr;
  uint32_t m_uBlockCount = 0;
  uint32_t m_uByAddressCapacity = 0;
  // Elements free in all blocks together.
  uint64_t m_uFreeCount = 0;
  uint32_t m_uElementsPerBlock;
  uint32_t m_uElementSize;
};
