/*
 * Checks an arena that hands out blocks by moving one used position forward through a fixed
 * buffer, with an 8-byte header in front of each block. The fixture gives every test that uses it
 * a fresh arena over its own 256-byte buffer, so exact offsets can be stated. The parameterised
 * suite builds on that fixture: it fills the arena to a chosen position and then makes one
 * allocation fail. The last test lets the arena own its memory, where alignment can be checked but
 * not offsets.
 */
#include "engine/core/memory/Kovan_MemoryArena.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const char* const kCategoryNames[] = {"Meshes", nullptr, "Textures"};

class KovanMemoryArenaTest : public testing::Test {
 protected:
  // Aligned beyond its size, so that padding to 512 never fits.
  alignas(512) unsigned char m_auBuffer[256] = {};
  // Declared after the buffer because members are initialised in declaration order: the buffer's
  // zero fill must be over before the arena receives its address.
  Kovan_MemoryArena m_xArena{"Level", sizeof(m_auBuffer), m_auBuffer};
};

TEST_F(KovanMemoryArenaTest, AllocPlacesAHeaderBeforeEachAlignedBlock) {
  auto* block = static_cast<unsigned char*>(m_xArena.Alloc(4, 3, -1, 16));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block, m_auBuffer + 16) << "8 header bytes, then padding to 16";
  uint32_t elementSize = 0, count = 0;
  // Both header words sit directly before the block, so padding lies in front of them and they can
  // be found from the block pointer alone.
  std::memcpy(&elementSize, block - 8, 4);
  std::memcpy(&count, block - 4, 4);
  EXPECT_EQ(elementSize, 4u);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(m_xArena.GetUsed(), 28u);
  auto* next = static_cast<unsigned char*>(m_xArena.Alloc(1, 1, -1, 1));
  EXPECT_EQ(next, m_auBuffer + 36) << "alignment raised to 4";
}

TEST_F(KovanMemoryArenaTest, CategoriesCountAllocationsWithHeaderAndPadding) {
  ASSERT_TRUE(m_xArena.SetCategories(3, kCategoryNames));
  EXPECT_STREQ(m_xArena.GetCategory(1)->m_strName.Text(), "?");
  EXPECT_STREQ(m_xArena.GetCategory(2)->m_strName.Text(), "Textures");
  m_xArena.Alloc(4, 3, 0, 16);
  m_xArena.Alloc(10, 1, 0, 4);
  m_xArena.Alloc(10, 1, 3, 4);  // no such category: not counted
  EXPECT_EQ(m_xArena.GetCategory(0)->m_uAllocCount, 2u);
  // The first block takes 8 + 8 padding + 12 = 28 bytes. The second starts at 28 + 8 = 36, needs
  // no padding and adds 8 + 10.
  EXPECT_EQ(m_xArena.GetCategory(0)->m_uByteTotal, 28u + 8u + 10u);
  EXPECT_EQ(m_xArena.GetCategory(3), nullptr);
  m_xArena.Reset();
  EXPECT_EQ(m_xArena.GetUsed(), 0u);
  EXPECT_EQ(m_xArena.GetCategory(0)->m_uAllocCount, 0u);
  EXPECT_EQ(m_xArena.GetCategory(0)->m_uByteTotal, 0u);
}

TEST_F(KovanMemoryArenaTest, OnlyTheMostRecentBlockCanBeFreedAndItsSpaceIsReused) {
  void* first = m_xArena.Alloc(8, 2, -1, 4);
  void* second = m_xArena.Alloc(8, 2, -1, 4);
  EXPECT_FALSE(m_xArena.FreeLast(first));
  EXPECT_FALSE(m_xArena.FreeLast(nullptr));
  EXPECT_TRUE(m_xArena.FreeLast(second));
  EXPECT_FALSE(m_xArena.FreeLast(second)) << "no most recent block any more";
  EXPECT_EQ(m_xArena.Alloc(8, 2, -1, 4), second);
}

TEST_F(KovanMemoryArenaTest, ResetForgetsTheMostRecentBlock) {
  m_xArena.Alloc(8, 8, -1, 4);
  void* second = m_xArena.Alloc(8, 8, -1, 4);
  m_xArena.Reset();
  void* fresh = m_xArena.Alloc(8, 1, -1, 4);
  // The two large blocks started at 8 and 80. Accepting the stale pointer here would move the used
  // position away from 16, and the next block would no longer land at 16 + 8 = 24, which is fresh
  // + 16.
  EXPECT_FALSE(m_xArena.FreeLast(second));
  EXPECT_EQ(m_xArena.Alloc(8, 1, -1, 4), static_cast<unsigned char*>(fresh) + 16);
}

struct FailureCase {
  const char* m_pszWhat;
  uint32_t m_uUsedBefore;
  uint32_t m_uElementSize;
  uint32_t m_uCount;
  uint32_t m_uAlignment;
  uint32_t m_uUsedAfter;  // where the failing step leaves the used position
};

class KovanMemoryArenaFailureTest : public KovanMemoryArenaTest,
                                    public testing::WithParamInterface<FailureCase> {};

TEST_P(KovanMemoryArenaFailureTest, FailedAllocReturnsNullAndKeepsEarlierBlocks) {
  void* earlier = m_xArena.Alloc(4, 1, -1, 4);
  std::memset(earlier, 0x5A, 4);
  // The earlier block ends at 12, so the case starting at 250 reserves 238 bytes. Reserve moves
  // the position without becoming the most recent block.
  ASSERT_TRUE(m_xArena.Reserve(GetParam().m_uUsedBefore - m_xArena.GetUsed()));
  EXPECT_EQ(m_xArena.Alloc(GetParam().m_uElementSize, GetParam().m_uCount, -1, GetParam().m_uAlignment),
            nullptr)
      << GetParam().m_pszWhat;
  EXPECT_EQ(m_xArena.GetUsed(), GetParam().m_uUsedAfter) << GetParam().m_pszWhat;
  EXPECT_EQ(static_cast<unsigned char*>(earlier)[3], 0x5A);
  EXPECT_TRUE(m_xArena.FreeLast(earlier)) << "the earlier block is still the most recent one";
}

// With 6 bytes left not even the header fits and the position stays. In the other cases the 8
// header bytes are taken before the failure, so 200 becomes 208 and 16 becomes 24. 0x10000 *
// 0x10000 is 2^32, which would wrap to 0 in 32 bits and look like an empty block that fits.
INSTANTIATE_TEST_SUITE_P(Failures, KovanMemoryArenaFailureTest,
                         testing::Values(FailureCase{"fewer than 8 bytes left", 250, 1, 1, 4, 250},
                                         FailureCase{"block does not fit", 200, 10, 10, 4, 208},
                                         FailureCase{"padding does not fit", 200, 1, 1, 512, 208},
                                         FailureCase{"size times count overflows", 16, 0x10000, 0x10000, 4,
                                                     24}));

TEST(KovanMemoryArenaOwnedTest, OwnsAnAlignedBufferAndKeepsItsName) {
  Kovan_MemoryArena arena("Frame", 1024);
  EXPECT_STREQ(arena.GetName(), "Frame");
  EXPECT_EQ(arena.GetCapacity(), 1024u);
  void* block = arena.Alloc(16, 4, 0, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
  EXPECT_TRUE(arena.Align(64));
  EXPECT_FALSE(arena.Reserve(2000));
  EXPECT_TRUE(arena.SetCategories(2, nullptr));
  EXPECT_STREQ(arena.GetCategory(0)->m_strName.Text(), "?");
  EXPECT_TRUE(arena.SetCategories(0, nullptr));
  EXPECT_EQ(arena.GetCategoryCount(), 0);
}

}  // namespace
