/*
 * Checks the aligned heap and the stack of memory categories. The heap tests look at the address
 * of each block, fill it to its full requested size and then free it through the matching call.
 * The category tests follow the index that a push returns and the value that a pop gives back, up
 * to and beyond both ends of the stack.
 */
#include "engine/core/Kovan_Memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(AlignedHeap, EveryBlockIs16ByteAligned) {
  std::vector<void*> blocks;
  // The sizes sit on and around multiples of 16, and a request for zero bytes must still return a
  // block.
  for (size_t size : {0u, 1u, 3u, 15u, 16u, 17u, 100u, 4095u, 65537u}) {
    void* block = Kovan_AlignedAlloc16(size);
    ASSERT_NE(block, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
    std::memset(block, 0xAB, size);
    blocks.push_back(block);
  }
  for (void* block : blocks) Kovan_AlignedFree16(block);
}

TEST(AlignedHeap, ArrayRequests) {
  // Starts from a non-null value, so that the null check proves the call wrote the output.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_TRUE(Kovan_Memory_AllocArray8(&out, 0));
  EXPECT_EQ(out, nullptr);

  // 0x20000000 x 8 overflows 32 bits: the request fails but the call reports true.
  out = reinterpret_cast<void*>(1);
  EXPECT_TRUE(Kovan_Memory_AllocArray8(&out, 0x20000000u));
  EXPECT_EQ(out, nullptr);

  EXPECT_TRUE(Kovan_Memory_AllocArray2(&out, 10));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(out) % 16, 0u);
  Kovan_AlignedFree16(out);
}

TEST(AlignedHeap, OverAlignedBlocks) {
  for (uint32_t alignment : {1u, 16u, 64u, 256u, 4096u}) {
    void* block = nullptr;
    EXPECT_TRUE(Kovan_Memory_AllocAligned(&block, 3, 40, alignment));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignment, 0u) << alignment;
    // 3 elements of 40 bytes make the 120 bytes filled here.
    std::memset(block, 0x5A, 120);
    EXPECT_TRUE(Kovan_Memory_FreeAligned(&block));
    EXPECT_EQ(block, nullptr);
  }
  void* none = nullptr;
  EXPECT_TRUE(Kovan_Memory_AllocAligned(&none, 0, 40, 64));
  EXPECT_EQ(none, nullptr);
  EXPECT_FALSE(Kovan_Memory_FreeAligned(&none));
}

class CategoryStack : public ::testing::Test {
 protected:
  // The stack outlives a single test, so it is emptied on both sides of each one.
  void SetUp() override { Kovan_Memory_ResetCategories(); }
  void TearDown() override { Kovan_Memory_ResetCategories(); }
};

TEST_F(CategoryStack, PushPopNesting) {
  EXPECT_EQ(Kovan_Memory_GetCategory(), 0);
  EXPECT_EQ(Kovan_Memory_PushCategory(3), 0);
  EXPECT_EQ(Kovan_Memory_PushCategory(5), 1);
  EXPECT_EQ(Kovan_Memory_GetCategory(), 5);
  EXPECT_EQ(Kovan_Memory_PopCategory(), 5);
  EXPECT_EQ(Kovan_Memory_GetCategory(), 3);
  {
    Kovan_Memory_CategoryScope scope(21);
    EXPECT_EQ(Kovan_Memory_GetCategory(), 21);
  }
  EXPECT_EQ(Kovan_Memory_GetCategory(), 3);
}

TEST_F(CategoryStack, OverflowDropsThePushAndUnderflowIsHarmless) {
  // The stack holds 16 entries, at indexes 0 to 15, so value 16 lands at index 15 and value 17
  // finds no room.
  for (int i = 1; i <= 17; ++i) EXPECT_LE(Kovan_Memory_PushCategory(i), 15);
  EXPECT_EQ(Kovan_Memory_GetCategoryTop(), 15);
  EXPECT_EQ(Kovan_Memory_GetCategory(), 16);  // the seventeenth was dropped
  for (int i = 16; i >= 1; --i) EXPECT_EQ(Kovan_Memory_PopCategory(), i);
  EXPECT_EQ(Kovan_Memory_PopCategory(), 0);
  // An empty stack has its top at -1, and the extra pop must not move it lower, or the next push
  // would not land at index 0.
  EXPECT_EQ(Kovan_Memory_GetCategoryTop(), -1);
  EXPECT_EQ(Kovan_Memory_PushCategory(7), 0);
}

}  // namespace
