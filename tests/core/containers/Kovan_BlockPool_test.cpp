/*
 * Checks a pool that serves elements of one size from a chain of equally large blocks. Alloc and
 * Free change the pool, while FirstBlock, the m_pxNext links and m_iInUse show how many blocks
 * there are and how full each is. An allocation uses the first block with room, and only a full
 * chain grows, at its head. A freed element goes back to its own block, and a block that becomes
 * empty is released, so an idle pool has no chain. The last tests cover the limits on counts and
 * sizes, in the pool and in the function that makes a block.
 */
#include "engine/core/containers/Kovan_BlockPool.h"

#include "engine/core/Kovan_Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

int BlockCount(const Kovan_BlockPool& pool) {
  int count = 0;
  for (const Kovan_BlockPool_Block* block = pool.FirstBlock(); block != nullptr; block = block->m_pxNext)
    ++count;
  return count;
}

TEST(BlockPool, FifthAllocChainsNewBlockFirstAndEmptyBlockIsFreed) {
  Kovan_BlockPool pool(4, 12);
  std::vector<void*> first;
  for (int i = 0; i < 4; ++i) first.push_back(pool.Alloc());
  const Kovan_BlockPool_Block* firstBlock = pool.FirstBlock();
  ASSERT_NE(firstBlock, nullptr);
  EXPECT_EQ(BlockCount(pool), 1);
  for (int i = 1; i < 4; ++i) {
    // The elements lie exactly 12 bytes apart, with no header between them, and a fresh block
    // hands them out from the lowest address up.
    EXPECT_EQ(static_cast<uint8_t*>(first[i]) - static_cast<uint8_t*>(first[0]), 12 * i) << "address order";
  }

  void* fifth = pool.Alloc();
  ASSERT_NE(fifth, nullptr);
  EXPECT_EQ(BlockCount(pool), 2);
  EXPECT_NE(pool.FirstBlock(), firstBlock) << "the new block goes first in the chain";
  EXPECT_EQ(pool.FirstBlock()->m_pxNext, firstBlock);

  // The fourth of these calls empties the older block and releases it, so firstBlock must not be
  // followed after the loop.
  for (void* element : first) pool.Free(element);
  EXPECT_EQ(BlockCount(pool), 1);
  EXPECT_EQ(pool.FirstBlock()->m_iInUse, 1);
  pool.Free(fifth);
  EXPECT_EQ(pool.FirstBlock(), nullptr) << "an idle pool holds no blocks";
}

TEST(BlockPool, FreedElementIsReusedAndElementsDoNotOverlap) {
  Kovan_BlockPool pool(3, 4);
  void* a = pool.Alloc();
  void* b = pool.Alloc();
  std::memset(a, 0xAA, 4);
  std::memset(b, 0xBB, 4);
  pool.Free(a);
  EXPECT_EQ(pool.Alloc(), a) << "the last freed element comes back first";
  // Freeing and reusing the neighbour must not write into an element still in use.
  EXPECT_EQ(*static_cast<uint8_t*>(b), 0xBB);
  void* c = pool.Alloc();
  EXPECT_EQ(BlockCount(pool), 1);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  EXPECT_EQ(pool.FirstBlock()->m_iInUse, 3);
}

TEST(BlockPool, AllocTakesFromFirstBlockWithRoom) {
  Kovan_BlockPool pool(2, 8);
  void* older = pool.Alloc();
  pool.Alloc();
  pool.Alloc();  // the second block, first in the chain
  pool.Alloc();
  // Gives the older block its only free place.
  pool.Free(older);
  // The newer block is first in the chain but full: the element comes from the older.
  EXPECT_EQ(pool.Alloc(), older);
  EXPECT_EQ(BlockCount(pool), 2);
}

// Elements of many blocks come back in a scrambled order: each goes to its own block
// (found by address), a block goes as its last element comes back, and the freed places
// are handed out again before any new block is made.
TEST(BlockPool, ElementsOfManyBlocksReturnToTheirOwnBlocksInAnyOrder) {
  Kovan_BlockPool pool(4, 24);
  std::vector<void*> elements;
  for (int i = 0; i < 160; ++i) elements.push_back(pool.Alloc());
  ASSERT_EQ(BlockCount(pool), 40);
  std::vector<void*> scrambled;
  // 37 and 160 have no common factor, so i * 37 % 160 meets each index once. A repeated index
  // would free an element twice.
  for (int i = 0; i < 160; ++i) scrambled.push_back(elements[(i * 37) % 160]);
  for (int i = 0; i < 80; ++i) pool.Free(scrambled[i]);
  int inUse = 0;
  for (const Kovan_BlockPool_Block* block = pool.FirstBlock(); block != nullptr; block = block->m_pxNext) {
    EXPECT_GT(block->m_iInUse, 0) << "an emptied block is freed";
    inUse += block->m_iInUse;
  }
  EXPECT_EQ(inUse, 80);
  const int blocks = BlockCount(pool);
  std::vector<void*> again;
  // The number of free places left: four per block less the 80 elements in use.
  for (int i = 0; i < 4 * blocks - 80; ++i) again.push_back(pool.Alloc());
  EXPECT_EQ(BlockCount(pool), blocks) << "free places first";
  for (int i = 80; i < 160; ++i) pool.Free(scrambled[i]);
  for (void* element : again) pool.Free(element);
  EXPECT_EQ(pool.FirstBlock(), nullptr);
}

TEST(BlockPool, ForeignAndMisalignedAddressesAreIgnored) {
  Kovan_BlockPool pool(4, 16);
  auto* element = static_cast<uint8_t*>(pool.Alloc());
  uint32_t outside = 0;
  pool.Free(&outside);
  pool.Free(element + 1);
  // 64 bytes on is the first address behind the four elements, so the range check must exclude its
  // end.
  pool.Free(element + 16 * 4);  // one past the array
  pool.Free(nullptr);
  ASSERT_NE(pool.FirstBlock(), nullptr);
  EXPECT_EQ(pool.FirstBlock()->m_iInUse, 1);
}

TEST(BlockPool, SmallSizesAreRaisedToHoldTheLink) {
  // A count of 0 becomes 1 and a size of 1 becomes 4. With one element per block, the second Alloc
  // already needs a second block.
  Kovan_BlockPool pool(0, 1);
  EXPECT_EQ(pool.ElementSize(), 4u);
  EXPECT_EQ(pool.ElementsPerBlock(), 1u);
  void* a = pool.Alloc();
  void* b = pool.Alloc();
  EXPECT_EQ(BlockCount(pool), 2);
  pool.Free(a);
  pool.Free(b);
  EXPECT_EQ(BlockCount(pool), 0);
}

struct CreateBlockCase {
  uint32_t elements;
  uint32_t size;
  bool created;
};

class BlockPoolCreateBlock : public ::testing::TestWithParam<CreateBlockCase> {};

TEST_P(BlockPoolCreateBlock, RefusesEmptyOrOversizedArrays) {
  Kovan_BlockPool_Block* block = Kovan_BlockPool_CreateBlock(GetParam().elements, GetParam().size);
  EXPECT_EQ(block != nullptr, GetParam().created);
  if (block == nullptr) return;
  EXPECT_EQ(block->m_iInUse, 0);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block->m_puElements) % 16, 0u);
  // The elements are an allocation of their own, freed first because their address is stored in
  // the block.
  Kovan_AlignedFree16(block->m_puElements);
  Kovan_AlignedFree16(block);
}

// A size of 2 is refused here, whereas the pool itself raises small sizes. 0x10000 * 0x10000 is
// 2^32, which would wrap to 0 in 32 bits.
INSTANTIATE_TEST_SUITE_P(Kovan, BlockPoolCreateBlock,
                         ::testing::Values(CreateBlockCase{4, 12, true}, CreateBlockCase{0, 12, false},
                                           CreateBlockCase{4, 2, false},
                                           CreateBlockCase{0x10000, 0x10000, false}));

}  // namespace
