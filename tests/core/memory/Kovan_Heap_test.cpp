/*
 * Tests a heap that serves blocks from a fixed region, a growth callback, a parent heap or its own
 * general source. The tests rely on the block size rule: a request plus 4 bytes, rounded up to 16.
 * They follow freed blocks into the fast lists, the bins or the top, and check that neighbours
 * merge, resizes keep contents and the statistics add up. Random workloads then mix these
 * operations over three of the sources, and a last test shares one heap between threads.
 */
#include "engine/core/memory/Kovan_Heap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "platform/kernel/Kovan_Event.h"
#include "platform/kernel/Kovan_Thread.h"

namespace {

constexpr size_t kPacketRegionBytes = 0x20000;

// Returns a snapshot, so it has to be taken again after any call that changes the heap.
Kovan_HeapStats StatsOf(Kovan_Heap& heap) {
  Kovan_HeapStats stats;
  heap.GetStats(&stats);
  return stats;
}

// Every byte of the heap is either in use or free, and peak is never below obtained.
void ExpectBalancedStats(Kovan_Heap& heap) {
  const Kovan_HeapStats stats = StatsOf(heap);
  EXPECT_EQ(stats.m_uBytesInUse + stats.m_uFreeBytes, stats.m_uBytesObtained);
  EXPECT_LE(stats.m_uBytesObtained, stats.m_uPeakBytesObtained);
  // Fast blocks and the top are both part of the free bytes; what remains lies in the bins.
  EXPECT_LE(stats.m_uFastBytes + stats.m_uTopBytes, stats.m_uFreeBytes);
}

struct BlockSizeCase {
  size_t m_uRequest;
  size_t m_uBlockBytes;
};

class KovanHeapBlockSizeTest : public testing::TestWithParam<BlockSizeCase> {};

// The block is the request plus 4 bytes, rounded up to a multiple of 16. So 12 gives 16, 13 gives
// 17 and then 32, and 1000 gives 1004 and then 1008. A request of 0 still gets a real block of 16.
TEST_P(KovanHeapBlockSizeTest, RequestUsesTheBlockSizeOfTheSizeRule) {
  Kovan_Heap heap;
  auto* first = static_cast<unsigned char*>(heap.Alloc(GetParam().m_uRequest));
  // On a fresh heap both blocks are cut from the top one after the other, so their distance is the
  // size of the first.
  auto* second = static_cast<unsigned char*>(heap.Alloc(1));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Consecutive blocks from the top lie one block apart.
  EXPECT_EQ(static_cast<size_t>(second - first), GetParam().m_uBlockBytes);
  EXPECT_EQ(heap.GetBlockBytes(first), GetParam().m_uBlockBytes - 4);
  EXPECT_GE(heap.GetBlockBytes(first), GetParam().m_uRequest);
}

INSTANTIATE_TEST_SUITE_P(SizeRule, KovanHeapBlockSizeTest,
                         testing::Values(BlockSizeCase{0, 16}, BlockSizeCase{1, 16}, BlockSizeCase{12, 16},
                                         BlockSizeCase{13, 32}, BlockSizeCase{28, 32}, BlockSizeCase{29, 48},
                                         BlockSizeCase{76, 80}, BlockSizeCase{77, 96},
                                         BlockSizeCase{1000, 1008}));

struct FastListCase {
  size_t m_uRequest;
  bool m_bFast;
};

class KovanHeapFastListTest : public testing::TestWithParam<FastListCase> {};

// A request of 76 makes a block of 80, the largest that goes to a fast list; 77 makes one of 96
// and goes to a bin.
TEST_P(KovanHeapFastListTest, OnlyBlocksUpToEightyBytesGoToTheFastLists) {
  Kovan_Heap heap;
  void* block = heap.Alloc(GetParam().m_uRequest);
  void* neighbour = heap.Alloc(16);  // keeps the block off the top
  ASSERT_TRUE(heap.Free(block));
  const Kovan_HeapStats stats = StatsOf(heap);
  EXPECT_EQ(stats.m_uFastBlocks, GetParam().m_bFast ? 1u : 0u);
  // Blocks in the fast lists are left out of this count, so only a binned block adds to the top.
  EXPECT_EQ(stats.m_uFreeBlocks, GetParam().m_bFast ? 1u : 2u) << "the top counts as one";
  EXPECT_EQ(heap.Alloc(GetParam().m_uRequest), block) << "the freed block is used again";
  heap.Free(neighbour);
}

INSTANTIATE_TEST_SUITE_P(Sizes, KovanHeapFastListTest,
                         testing::Values(FastListCase{1, true}, FastListCase{40, true},
                                         FastListCase{76, true}, FastListCase{77, false},
                                         FastListCase{500, false}));

TEST(KovanHeapTest, FixedRegionFillsUpAndRecoversAfterFrees) {
  std::vector<unsigned char> region(kPacketRegionBytes);
  // The region is declared before the heap, so it outlives it. The heap works inside this memory
  // and must not be left with a dangling region.
  Kovan_Heap heap(region.data(), region.size());
  EXPECT_EQ(heap.GetFreeBytes(), kPacketRegionBytes) << "the region is not taken yet";
  std::vector<void*> blocks;
  // Each request of 1024 takes a block of 1040, and 131072 / 1040 is about 126, so the loop ends
  // with well over 100 blocks.
  while (void* block = heap.Alloc(1000 + 24)) {
    ASSERT_GE(static_cast<unsigned char*>(block), region.data());
    ASSERT_LE(static_cast<unsigned char*>(block) + 1024, region.data() + region.size());
    blocks.push_back(block);
  }
  ASSERT_GT(blocks.size(), 100u);
  // What is left must be smaller than one more block of 1040.
  EXPECT_LT(heap.GetFreeBytes(), 1024u + 16u);
  EXPECT_EQ(heap.Alloc(1024), nullptr) << "the heap never grows beyond its region";
  // Freeing every other block leaves holes between blocks in use, which cannot merge with each
  // other yet.
  for (size_t i = 0; i < blocks.size(); i += 2) EXPECT_TRUE(heap.Free(blocks[i]));
  // This block is not freed before Destroy, so the half-region request below has to fit beside it.
  EXPECT_NE(heap.Alloc(1024), nullptr) << "a freed block makes room";
  for (size_t i = 1; i < blocks.size(); i += 2) EXPECT_TRUE(heap.Free(blocks[i]));
  ExpectBalancedStats(heap);
  // Everything merged back: one large block fits again.
  EXPECT_NE(heap.Alloc(kPacketRegionBytes / 2), nullptr);
  heap.Destroy();
}

TEST(KovanHeapTest, ResetForgetsEverythingAndARegionIsNotTakenAgain) {
  std::vector<unsigned char> region(kPacketRegionBytes);
  Kovan_Heap heap(region.data(), region.size());
  ASSERT_NE(heap.Alloc(100), nullptr);
  // Reset drops the heap's record of its memory, the region included. A later request therefore
  // fails, whereas a heap on the general source can be used again after Destroy.
  heap.Reset();
  const Kovan_HeapStats stats = StatsOf(heap);
  EXPECT_EQ(stats.m_uBytesObtained, 0u);
  EXPECT_EQ(stats.m_uFreeBlocks, 0u);
  EXPECT_EQ(heap.GetFreeBytes(), 0u);
  EXPECT_EQ(heap.Alloc(100), nullptr);
}

TEST(KovanHeapTest, FreeIgnoresNullAndBlocksThatAreNotInUse) {
  Kovan_Heap heap;
  EXPECT_FALSE(heap.Free(nullptr));
  void* small = heap.Alloc(20);
  void* large = heap.Alloc(300);
  // Keeps the large block off the top, so that freeing it puts it in a bin.
  void* guard = heap.Alloc(20);
  EXPECT_TRUE(heap.Free(small));
  EXPECT_FALSE(heap.Free(small)) << "already in a fast list";
  EXPECT_TRUE(heap.Free(large));
  EXPECT_FALSE(heap.Free(large)) << "already in a bin";
  EXPECT_FALSE(heap.Free(static_cast<unsigned char*>(guard) + 8)) << "misaligned";
  // A block that is not in use is refused by Realloc and reports no usable bytes, in line with the
  // false from Free.
  EXPECT_EQ(heap.Realloc(large, 10), nullptr);
  EXPECT_EQ(heap.GetBlockBytes(large), 0u);
  ExpectBalancedStats(heap);
}

TEST(KovanHeapTest, RequestsTooLargeFail) {
  Kovan_Heap heap;
  // SIZE_MAX + 4 would wrap to 3 and round up to a tiny block, so the size has to be rejected
  // before that arithmetic.
  EXPECT_EQ(heap.Alloc(SIZE_MAX), nullptr);
  EXPECT_EQ(heap.Alloc(size_t{1} << 40), nullptr);
  // Here it is the room added for the alignment that could wrap the sum.
  EXPECT_EQ(heap.AllocAligned(SIZE_MAX - 10, 64), nullptr);
  EXPECT_EQ(heap.AllocAligned(100, size_t{1} << 40), nullptr);
}

// Writes seed + 7i modulo 256. As 7 is odd, the pattern repeats only after 256 bytes, so contents
// moved by a smaller offset do not match.
void FillPattern(void* block, size_t bytes, unsigned char seed) {
  auto* data = static_cast<unsigned char*>(block);
  for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<unsigned char>(seed + i * 7);
}

bool HasPattern(const void* block, size_t bytes, unsigned char seed) {
  const auto* data = static_cast<const unsigned char*>(block);
  for (size_t i = 0; i < bytes; ++i) {
    if (data[i] != static_cast<unsigned char>(seed + i * 7)) return false;
  }
  return true;
}

TEST(KovanHeapReallocTest, GrowsIntoTheTopAndShrinksInPlace) {
  Kovan_Heap heap;
  void* block = heap.Alloc(100);
  FillPattern(block, 100, 3);
  EXPECT_EQ(heap.Realloc(block, 4000), block) << "the top follows the block";
  EXPECT_TRUE(HasPattern(block, 100, 3));
  // A request of 50 needs 54 bytes, so the block shrinks to 64 with 60 usable, and the cut-off
  // tail must go back to the free space for the books to balance.
  EXPECT_EQ(heap.Realloc(block, 50), block);
  EXPECT_TRUE(HasPattern(block, 50, 3));
  EXPECT_EQ(heap.GetBlockBytes(block), 64u - 4u);
  ExpectBalancedStats(heap);
}

TEST(KovanHeapReallocTest, GrowsIntoAFreeNeighbourOrMoves) {
  Kovan_Heap heap;
  void* block = heap.Alloc(200);
  void* neighbour = heap.Alloc(300);
  void* fence = heap.Alloc(200);
  FillPattern(block, 200, 9);
  heap.Free(neighbour);
  // The block of 208 and its free neighbour of 304 make 512 bytes, enough for the 416 that a
  // request of 400 needs.
  EXPECT_EQ(heap.Realloc(block, 400), block) << "absorbs the free neighbour";
  EXPECT_TRUE(HasPattern(block, 200, 9));
  // The fence is in use behind the merged space, so 5000 bytes cannot be reached in place and the
  // contents must be copied elsewhere.
  void* moved = heap.Realloc(block, 5000);
  ASSERT_NE(moved, nullptr);
  EXPECT_NE(moved, block);
  // Only the first 200 bytes were ever written, so only those are compared.
  EXPECT_TRUE(HasPattern(moved, 200, 9));
  EXPECT_FALSE(heap.Free(block)) << "the old block was freed by the move";
  EXPECT_EQ(heap.Realloc(moved, SIZE_MAX), nullptr);
  EXPECT_TRUE(HasPattern(moved, 200, 9)) << "a failed resize keeps the block";
  heap.Free(fence);
  ExpectBalancedStats(heap);
}

TEST(KovanHeapReallocTest, NullBlockBehavesAsAlloc) {
  Kovan_Heap heap;
  void* block = heap.Realloc(nullptr, 24);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(heap.GetBlockBytes(block), 28u);
}

struct AlignmentCase {
  size_t m_uRequested;
  size_t m_uGuaranteed;
};

class KovanHeapAlignedTest : public testing::TestWithParam<AlignmentCase> {};

// An alignment is raised to at least 16 and to a power of two: 8 gives 16, 48 gives 64 and 100
// gives 128. The returned pointer goes straight to Free, with no separate call for aligned blocks.
TEST_P(KovanHeapAlignedTest, BlockSitsAtTheAlignmentAndTheRestStaysUsable) {
  Kovan_Heap heap;
  std::vector<void*> blocks;
  for (size_t request : {1, 100, 1000}) {
    // The filler requests are 2, 5 and 41 bytes, which take blocks of 16, 16 and 48.
    heap.Alloc(request % 48 + 1);  // vary the position the aligned block starts from
    void* block = heap.AllocAligned(request, GetParam().m_uRequested);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % GetParam().m_uGuaranteed, 0u) << request;
    EXPECT_GE(heap.GetBlockBytes(block), request);
    FillPattern(block, request, 5);
    blocks.push_back(block);
  }
  for (void* block : blocks) EXPECT_TRUE(heap.Free(block));
  ExpectBalancedStats(heap);
}

INSTANTIATE_TEST_SUITE_P(Alignments, KovanHeapAlignedTest,
                         testing::Values(AlignmentCase{8, 16}, AlignmentCase{16, 16}, AlignmentCase{32, 32},
                                         AlignmentCase{48, 64}, AlignmentCase{64, 64},
                                         AlignmentCase{100, 128}, AlignmentCase{4096, 4096}));

TEST(KovanHeapStatsTest, CountBlocksAndBytesOfEveryKind) {
  Kovan_Heap heap;
  EXPECT_EQ(StatsOf(heap).m_uBytesObtained, 0u);
  void* fast = heap.Alloc(30);
  void* binned = heap.Alloc(400);
  void* kept = heap.Alloc(30);
  heap.Free(fast);
  heap.Free(binned);
  const Kovan_HeapStats stats = StatsOf(heap);
  EXPECT_GT(stats.m_uBytesObtained, 0u);
  // Nothing has been given back to the source yet, so the peak equals the current amount.
  EXPECT_EQ(stats.m_uPeakBytesObtained, stats.m_uBytesObtained);
  EXPECT_EQ(stats.m_uFastBlocks, 1u);
  EXPECT_EQ(stats.m_uFastBytes, 48u);
  EXPECT_EQ(stats.m_uFreeBlocks, 2u);
  // Requests of 30 and 400 take blocks of 48 and 416. The fast block counts in the free bytes
  // although it is missing from the free blocks, which are the binned one and the top.
  EXPECT_EQ(stats.m_uFreeBytes, stats.m_uTopBytes + 48u + 416u);
  EXPECT_EQ(heap.GetFreeBytes(), stats.m_uFreeBytes);
  ExpectBalancedStats(heap);
  heap.Free(kept);
}

// A growth callback over one arena, as a program break would be, with trimming back.
struct BreakArena {
  std::vector<unsigned char> m_auMemory = std::vector<unsigned char>(4 << 20);
  size_t m_uBreak = 16;
  size_t m_uReleased = 0;

  // Hands out memory straight after the previous stretch, so successive stretches adjoin and the
  // heap can join them into one top. Returns null, with the break unmoved, once the 4 MiB are used
  // up.
  static void* Grow(void* context, size_t bytes) {
    auto* arena = static_cast<BreakArena*>(context);
    if (arena->m_uBreak + bytes > arena->m_auMemory.size()) return nullptr;
    void* start = arena->m_auMemory.data() + arena->m_uBreak;
    arena->m_uBreak += bytes;
    return start;
  }
  static bool Release(void* context, void* start, size_t bytes) {
    auto* arena = static_cast<BreakArena*>(context);
    // Only a range that ends exactly at the break can be given back. Anything else is refused and
    // changes nothing.
    if (static_cast<unsigned char*>(start) + bytes != arena->m_auMemory.data() + arena->m_uBreak)
      return false;
    arena->m_uBreak -= bytes;
    arena->m_uReleased += bytes;
    return true;
  }

  Kovan_HeapParameters Parameters() {
    Kovan_HeapParameters parameters;
    parameters.m_pfnGrow = Grow;
    parameters.m_pfnRelease = Release;
    // The heap keeps using this pointer through the callbacks, so the arena must outlive the heap
    // and stay at the same address.
    parameters.m_pContext = this;
    return parameters;
  }
};

TEST(KovanHeapSourceTest, GrowthCallbackExtendsTheTopAndTrimsItBack) {
  BreakArena arena;
  Kovan_Heap heap(arena.Parameters());
  void* first = heap.Alloc(1000);
  void* big = heap.Alloc(600000);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(StatsOf(heap).m_uFreeBlocks, 1u) << "the second stretch joined the top";
  // Taken before the free, because the trim inside Free lowers the obtained bytes by just what the
  // callback received back.
  const uint64_t obtained = StatsOf(heap).m_uBytesObtained;
  EXPECT_TRUE(heap.Free(big));
  EXPECT_GT(arena.m_uReleased, 500000u);
  EXPECT_EQ(StatsOf(heap).m_uBytesObtained, obtained - arena.m_uReleased);
  // The top left after the trim is under 0x40000 = 262144 bytes, so the request for 300000 below
  // cannot be met without growing.
  EXPECT_LT(StatsOf(heap).m_uTopBytes, 0x40000u);
  ExpectBalancedStats(heap);
  EXPECT_NE(heap.Alloc(300000), nullptr) << "grows again after the trim";
}

TEST(KovanHeapSourceTest, PageLimitRefusesGrowthBeyondIt) {
  Kovan_Heap heap;
  heap.SetMaxPages(4);
  EXPECT_EQ(heap.Alloc(20000), nullptr);
  // The refused request must leave the heap working: a smaller one still fits within the four
  // pages.
  EXPECT_NE(heap.Alloc(1000), nullptr);
  // A limit of -1 lifts the restriction, so the size refused above now succeeds.
  heap.SetMaxPages(-1);
  EXPECT_NE(heap.Alloc(20000), nullptr);
}

TEST(KovanHeapSourceTest, ChildHeapTakesAndReturnsItsMemoryThroughTheParent) {
  // A parent over one region has no segments of its own to add, so its books return
  // exactly to where they were.
  std::vector<unsigned char> region(1 << 20);
  Kovan_Heap parent(region.data(), region.size());
  void* parentBlock = parent.Alloc(64);
  const uint64_t parentInUse = StatsOf(parent).m_uBytesInUse;
  {
    Kovan_HeapParameters parameters;
    parameters.m_pxParent = &parent;
    Kovan_Heap child(parameters);
    // The child's blocks are not freed one by one; the end of the scope destroys the child, which
    // must hand everything back to the parent. Each request of 3000 takes 3008 bytes, so the
    // parent lends more than 150000.
    for (int i = 0; i < 50; ++i) ASSERT_NE(child.Alloc(3000), nullptr);
    EXPECT_GT(StatsOf(parent).m_uBytesInUse, parentInUse + 150000);
  }
  EXPECT_EQ(StatsOf(parent).m_uBytesInUse, parentInUse);
  parent.Free(parentBlock);
}

TEST(KovanHeapSourceTest, GeneralHeapBlocksAreReturnedOnDestroy) {
  // The leak checker of the sanitizer build reports any block that Destroy misses.
  Kovan_Heap heap;
  for (int i = 0; i < 200; ++i) ASSERT_NE(heap.Alloc(5000 + i), nullptr);
  heap.Destroy();
  EXPECT_EQ(StatsOf(heap).m_uBytesObtained, 0u);
  EXPECT_NE(heap.Alloc(100), nullptr) << "usable again after Destroy";
}

// Random allocations, resizes and frees with every block's contents checked: blocks
// never overlap, stay aligned, and the books balance.
void RunRandomWorkload(Kovan_Heap& heap, uint32_t seed, int operations) {
  std::mt19937 random(seed);
  // Maps each live block to its size and pattern seed. If two blocks overlapped, filling one would
  // spoil the other, which shows up when that one is next resized or freed, or in the final pass.
  std::map<void*, std::pair<size_t, unsigned char>> live;
  for (int step = 0; step < operations; ++step) {
    const uint32_t choice = random() % 10;
    // About three in four sizes are below 90, around the fast list limit; the rest range up to
    // 2999.
    const size_t bytes = random() % 4 == 0 ? random() % 3000 : random() % 90;
    // Of ten choices, 0 allocates aligned, 1 to 4 allocate plainly, 5 and 6 resize, and 7 to 9
    // free. With nothing live, any choice allocates.
    if (choice < 5 || live.empty()) {
      void* block = choice == 0 ? heap.AllocAligned(bytes, 64) : heap.Alloc(bytes);
      if (block == nullptr) continue;
      ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
      const auto seedByte = static_cast<unsigned char>(step);
      FillPattern(block, bytes, seedByte);
      live[block] = {bytes, seedByte};
      continue;
    }
    auto entry = std::next(live.begin(), random() % live.size());
    ASSERT_TRUE(HasPattern(entry->first, entry->second.first, entry->second.second)) << "step " << step;
    if (choice < 7) {
      void* moved = heap.Realloc(entry->first, bytes);
      // After a failed resize the old entry stays in the map, so its contents are checked again
      // later.
      if (moved == nullptr) continue;
      // Copies the values out, as the entry is erased before they are last used.
      const auto [oldBytes, seedByte] = entry->second;
      ASSERT_TRUE(HasPattern(moved, std::min(oldBytes, bytes), seedByte));
      // Erasing must come before the insert: a resize in place returns the same address, and
      // erasing afterwards would remove the new entry.
      live.erase(entry);
      FillPattern(moved, bytes, seedByte);
      live[moved] = {bytes, seedByte};
    } else {
      ASSERT_TRUE(heap.Free(entry->first));
      live.erase(entry);
    }
    if (step % 1000 == 0) ExpectBalancedStats(heap);
  }
  for (const auto& [block, contents] : live) {
    ASSERT_TRUE(HasPattern(block, contents.first, contents.second));
    ASSERT_TRUE(heap.Free(block));
  }
  ExpectBalancedStats(heap);
}

TEST(KovanHeapWorkloadTest, RandomWorkloadOnTheGeneralHeap) {
  Kovan_Heap heap;
  RunRandomWorkload(heap, 1, 20000);
}

TEST(KovanHeapWorkloadTest, RandomWorkloadOnAFixedRegion) {
  std::vector<unsigned char> region(kPacketRegionBytes);
  Kovan_Heap heap(region.data(), region.size());
  RunRandomWorkload(heap, 2, 20000);
  // Every block has been freed by the workload, so half of the region must be available in one
  // piece despite the mixed sizes.
  EXPECT_NE(heap.Alloc(kPacketRegionBytes / 2), nullptr) << "everything merged back";
}

TEST(KovanHeapWorkloadTest, RandomWorkloadWithTheGrowthCallback) {
  BreakArena arena;
  Kovan_HeapParameters parameters = arena.Parameters();
  // A low threshold makes frees trim the top more readily, so growing and giving back alternate
  // within the run.
  parameters.m_uTrimThreshold = 8192;
  Kovan_Heap heap(parameters);
  RunRandomWorkload(heap, 3, 20000);
}

// Each worker fills its blocks with its own index as seed, so memory handed to two threads at once
// would show as a broken pattern. Results go to one slot per worker and are read after that
// worker's event is signalled.
TEST(KovanHeapLockingTest, SharedHeapServesSeveralThreads) {
  constexpr int kThreads = 4;
  struct Shared {
    Kovan_Heap m_xHeap;
    Kovan_Event m_axDone[kThreads] = {{true, false}, {true, false}, {true, false}, {true, false}};
    bool m_abClean[kThreads] = {};
  } shared;
  struct Worker {
    Shared* m_pxShared;
    int m_iIndex;
  } workers[kThreads];
  // Locking is switched on before the first thread starts, since all the workers call the heap at
  // the same time.
  shared.m_xHeap.SetLocking(true);
  // Captures nothing, so it can be passed as a plain function pointer; all it needs arrives
  // through the argument.
  auto routine = [](void* argument) {
    auto* worker = static_cast<Worker*>(argument);
    Kovan_Heap& heap = worker->m_pxShared->m_xHeap;
    bool clean = true;
    std::vector<void*> blocks;
    for (int round = 0; round < 2000; ++round) {
      const size_t bytes = 16 + (round * 37) % 500;
      void* block = heap.Alloc(bytes);
      if (block == nullptr) continue;
      FillPattern(block, bytes, static_cast<unsigned char>(worker->m_iIndex));
      blocks.push_back(block);
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
      // Recomputes the size from the position, which matches the round while no allocation has
      // failed. Sizes run from 16 to 515 bytes, so both fast and binned blocks are shared.
      const size_t bytes = 16 + (i * 37) % 500;
      // The pattern is checked before the block is freed, because after that another thread may
      // own the memory.
      clean = clean && HasPattern(blocks[i], bytes, static_cast<unsigned char>(worker->m_iIndex));
      clean = clean && heap.Free(blocks[i]);
    }
    worker->m_pxShared->m_abClean[worker->m_iIndex] = clean;
  };
  for (int i = 0; i < kThreads; ++i) {
    workers[i] = {&shared, i};
    ASSERT_TRUE(Kovan_Thread_Start("HeapWorker", routine, &workers[i], 2, &shared.m_axDone[i]));
  }
  for (int i = 0; i < kThreads; ++i) {
    ASSERT_EQ(Kovan_Event_WaitFor(&shared.m_axDone[i], 30000), kKovanWaitObject0);
    EXPECT_TRUE(shared.m_abClean[i]) << i;
  }
  ExpectBalancedStats(shared.m_xHeap);
}

}  // namespace
