/*
 * Hands out route node buffers from three preallocated arrays, each with a stack of free block
 * numbers. Creation fills the stacks, allocation pops a number and turns it into an address, and
 * freeing finds the owning array by address range and pushes the number back. Destroying or
 * recreating the pools invalidates buffers still held.
 */
#include "zell/route/Zell_RoutePools.h"

#include <memory>
#include <new>

namespace {

struct PoolClass {
  int32_t m_iNodes;
  int32_t m_iBlocks;
};

constexpr PoolClass kClasses[] = {{8, 128}, {32, 32}, {256, 16}};
constexpr int32_t kClassCount = 3;

struct Pool {
  std::unique_ptr<uint16_t[]> m_puMemory;
  std::unique_ptr<int32_t[]> m_piFree;  // a stack of free block numbers
  int32_t m_iFreeCount = 0;
};

Pool g_axPools[kClassCount];

// Picks the smallest class that fits: 8 gives class 0, 9 gives class 1 and 257 gives -1.
int32_t ClassOf(int32_t count) {
  for (int32_t i = 0; i < kClassCount; ++i) {
    if (count <= kClasses[i].m_iNodes) return i;
  }
  return -1;
}

}  // namespace

bool Zell_Route_CreatePools() {
  Zell_Route_DestroyPools();
  for (int32_t i = 0; i < kClassCount; ++i) {
    Pool& pool = g_axPools[i];
    const PoolClass& c = kClasses[i];
    pool.m_puMemory.reset(new (std::nothrow) uint16_t[size_t(c.m_iNodes) * c.m_iBlocks]);
    pool.m_piFree.reset(new (std::nothrow) int32_t[c.m_iBlocks]);
    if (!pool.m_puMemory || !pool.m_piFree) {
      Zell_Route_DestroyPools();
      return false;
    }
    // Numbers go in descending, so the first allocation pops block 0 from the top.
    for (int32_t b = 0; b < c.m_iBlocks; ++b) pool.m_piFree[b] = c.m_iBlocks - 1 - b;
    pool.m_iFreeCount = c.m_iBlocks;
  }
  return true;
}

void Zell_Route_DestroyPools() {
  for (Pool& pool : g_axPools) pool = Pool{};
}

// Creation is all or nothing, so the first pool answers for all three.
bool Zell_Route_PoolsExist() { return g_axPools[0].m_puMemory != nullptr; }

uint16_t* Zell_Route_AllocNodeBuffer(int32_t count) {
  const int32_t c = ClassOf(count);
  if (c < 0) return nullptr;
  Pool& pool = g_axPools[c];
  if (pool.m_iFreeCount == 0) return nullptr;
  const int32_t block = pool.m_piFree[--pool.m_iFreeCount];
  // Block 3 of the 32-node class starts 96 elements in.
  return pool.m_puMemory.get() + size_t(block) * kClasses[c].m_iNodes;
}

void Zell_Route_FreeNodeBuffer(uint16_t** buffer) {
  if (*buffer == nullptr) return;
  for (int32_t c = 0; c < kClassCount; ++c) {
    Pool& pool = g_axPools[c];
    const uint16_t* begin = pool.m_puMemory.get();
    const int32_t nodes = kClasses[c].m_iNodes;
    if (begin == nullptr || *buffer < begin || *buffer >= begin + size_t(nodes) * kClasses[c].m_iBlocks)
      continue;
    const auto offset = *buffer - begin;
    // Only the start of a block is accepted: offset 40 in the 32-node class leaves 8, so the
    // pointer stays as it was.
    if (offset % nodes != 0) return;
    pool.m_piFree[pool.m_iFreeCount++] = static_cast<int32_t>(offset / nodes);
    *buffer = nullptr;
    return;
  }
}

int32_t Zell_Route_GetFreeBlocks(int32_t count) {
  const int32_t c = ClassOf(count);
  return c < 0 ? 0 : g_axPools[c].m_iFreeCount;
}
