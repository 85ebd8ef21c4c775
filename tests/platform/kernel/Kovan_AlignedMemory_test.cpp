#include "platform/kernel/Kovan_AlignedMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

class KovanAlignedMemoryTest : public testing::TestWithParam<size_t> {};

TEST_P(KovanAlignedMemoryTest, BlockIsAlignedAndTheWordBeforeItNamesTheRawBlock) {
  const size_t alignment = GetParam();
  auto* block = static_cast<unsigned char*>(Kovan_Platform_AllocAligned(100, alignment));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignment, 0u);
  void* raw = nullptr;
  std::memcpy(&raw, block - sizeof(void*), sizeof(void*));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(raw) % 16, 0u);
  EXPECT_LE(static_cast<unsigned char*>(raw) + sizeof(void*), block);
  EXPECT_LT(block, static_cast<unsigned char*>(raw) + sizeof(void*) + alignment);
  std::memset(block, 0xA5, 100);  // the whole block is usable
  // Releasing frees the raw block; the sanitizer reports a leak or a bad free otherwise.
  EXPECT_EQ(Kovan_Platform_FreeAligned(block), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Alignments, KovanAlignedMemoryTest, testing::Values(1, 8, 16, 32, 64, 4096));

TEST(KovanAlignedMemoryTest, RefusesAlignmentsThatAreNotPowersOfTwo) {
  EXPECT_EQ(Kovan_Platform_AllocAligned(100, 0), nullptr);
  EXPECT_EQ(Kovan_Platform_AllocAligned(100, 48), nullptr);
  EXPECT_EQ(Kovan_Platform_AllocAligned(SIZE_MAX - 8, 64), nullptr);
  EXPECT_EQ(Kovan_Platform_FreeAligned(nullptr), nullptr);
}

}  // namespace
