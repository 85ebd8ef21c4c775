/*
 * Exercises a fixed-size queue whose slots circulate between a filled list and a free list, first
 * on one thread and then with producers and consumers racing. Push copies a record into a free
 * slot and Pop copies the oldest one out, while PopFilled and ReleaseSlot do the same in two steps
 * with the slot used in place. The filled, free and taken counts are checked throughout, because a
 * slot that leaks or is returned twice would show up there.
 */
#include "engine/app/jobs/Kovan_LockFreeQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

TEST(LockFreeQueue, RecordsComeOutOldestFirstAsCopies) {
  Kovan_LockFreeQueue queue(4, sizeof(int32_t));
  for (int32_t value : {10, 20, 30}) {
    ASSERT_TRUE(queue.Push(&value));
    // Overwrites the source after the push, so a queue that kept only the pointer would return -1
    // below.
    value = -1;  // the queue holds its own copy
  }
  EXPECT_EQ(queue.GetFilledCount(), 3);
  EXPECT_EQ(queue.GetFreeCount(), 1);
  for (int32_t expected : {10, 20, 30}) {
    int32_t value = 0;
    ASSERT_TRUE(queue.Pop(&value));
    EXPECT_EQ(value, expected);
  }
  EXPECT_TRUE(queue.IsAllFree());
  EXPECT_EQ(queue.GetTakenCount(), 0);
}

TEST(LockFreeQueue, FullQueueRefusesAndEmptyQueueChangesNoCount) {
  Kovan_LockFreeQueue queue(2, sizeof(int32_t));
  int32_t value = 7;
  EXPECT_TRUE(queue.Push(&value));
  EXPECT_TRUE(queue.Push(&value));
  EXPECT_FALSE(queue.Push(&value));
  EXPECT_EQ(queue.GetFilledCount(), 2);

  // Empties the queue without popping: both filled slots become free, and the failed Pop that
  // follows must leave the counts at 0, 2 and 0.
  queue.MoveAllToFree();
  EXPECT_EQ(queue.GetFreeCount(), queue.GetSlotCount());
  EXPECT_FALSE(queue.Pop(&value));
  EXPECT_EQ(queue.GetFilledCount(), 0);
  EXPECT_EQ(queue.GetFreeCount(), 2);
  EXPECT_EQ(queue.GetTakenCount(), 0);
}

// Slots move from node to node as the lists cycle; many rounds through a small pool
// exercise the index and tag words long past their first wrap.
TEST(LockFreeQueue, OrderSurvivesManyRoundsThroughTheSamePool) {
  Kovan_LockFreeQueue queue(3, sizeof(int32_t));
  int32_t next = 0;
  int32_t expected = 0;
  // The first round pushes 0, 1 and 2 and pops 0; each later round refills the one free slot and
  // pops the next value. A refused push leaves `next` unchanged, so no number is skipped.
  for (int round = 0; round < 70000; ++round) {
    while (queue.Push(&next)) ++next;
    int32_t value = 0;
    ASSERT_TRUE(queue.Pop(&value));
    ASSERT_EQ(value, expected++);
  }
  EXPECT_EQ(queue.GetFilledCount() + queue.GetFreeCount(), 3);
}

TEST(LockFreeQueue, NodesTakenInPlaceKeepTheirSlotUntilPutBack) {
  Kovan_LockFreeQueue queue(2, 8);
  const char record[8] = "abcdefg";
  ASSERT_TRUE(queue.Push(record));
  Kovan_LockFreeQueue::Node* node = nullptr;
  ASSERT_TRUE(queue.PopFilled(&node));
  EXPECT_EQ(std::memcmp(Kovan_LockFreeQueue::SlotOf(node), record, 8), 0);
  // A node taken in place is neither filled nor free: one taken and one free make up the two
  // slots. Its record may be read until ReleaseSlot hands the slot back.
  EXPECT_EQ(queue.GetTakenCount(), 1);
  EXPECT_EQ(queue.GetFreeCount(), 1);
  EXPECT_TRUE(queue.ReleaseSlot(node));
  EXPECT_TRUE(queue.IsAllFree());
}

struct RefusedShape {
  int32_t slotCount;
  int32_t slotSize;
};

// Shapes that cannot form a queue. Construction itself does not fail, so callers learn of it from
// IsValid or from the refused calls.
class LockFreeQueueRefused : public ::testing::TestWithParam<RefusedShape> {};

TEST_P(LockFreeQueueRefused, HasNoSlotsAndRefusesEveryRecord) {
  Kovan_LockFreeQueue queue(GetParam().slotCount, GetParam().slotSize);
  EXPECT_FALSE(queue.IsValid());
  const int64_t record = 1;
  EXPECT_FALSE(queue.Push(&record));
  int64_t out = 0;
  EXPECT_FALSE(queue.Pop(&out));
  EXPECT_EQ(queue.GetSlotCount(), 0);
}

// Zero slots, a negative count, one slot more than the maximum, and slots of zero bytes.
INSTANTIATE_TEST_SUITE_P(Shapes, LockFreeQueueRefused,
                         ::testing::Values(RefusedShape{0, 4}, RefusedShape{-1, 4},
                                           RefusedShape{kKovanLockFreeQueueMaxSlots + 1, 4},
                                           RefusedShape{4, 0}));

TEST(LockFreeQueue, LargestIndexableQueueWorks) {
  // One-byte slots keep the pool small at the highest slot count. Every slot must be usable, and
  // just one push more is refused.
  Kovan_LockFreeQueue queue(kKovanLockFreeQueueMaxSlots, 1);
  ASSERT_TRUE(queue.IsValid());
  const uint8_t byte = 5;
  for (int32_t i = 0; i < kKovanLockFreeQueueMaxSlots; ++i) ASSERT_TRUE(queue.Push(&byte));
  EXPECT_FALSE(queue.Push(&byte));
  uint8_t out = 0;
  EXPECT_TRUE(queue.Pop(&out));
  EXPECT_EQ(out, 5);
}

TEST(LockFreeQueue, NameDefaultsAndIsCutToFit) {
  Kovan_LockFreeQueue queue(1, 1);
  EXPECT_STREQ(queue.GetName(), "UNKNOWN");
  queue.SetName("PFX Updates");
  EXPECT_STREQ(queue.GetName(), "PFX Updates");
  // Of these 40 characters the first 31 are kept.
  queue.SetName("0123456789012345678901234567890123456789");
  EXPECT_STREQ(queue.GetName(), "0123456789012345678901234567890");
}

// Producers and consumers race on both lists; every value must come out exactly once.
TEST(LockFreeQueue, ConcurrentProducersAndConsumersLoseAndDuplicateNothing) {
  constexpr int kProducers = 4;
  constexpr int kConsumers = 4;
  constexpr int kPerProducer = 20000;
  // Only 16 slots for 80000 values, so producers meet a full queue and consumers an empty one
  // again and again.
  Kovan_LockFreeQueue queue(16, sizeof(int32_t));
  std::vector<std::atomic<int>> seen(kProducers * kPerProducer);
  std::atomic<int> consumed{0};
  std::vector<std::thread> threads;
  for (int p = 0; p < kProducers; ++p) {
    threads.emplace_back([&, p] {
      for (int i = 0; i < kPerProducer; ++i) {
        // Unique across producers: producer 1 with i = 5 pushes 20005, which is also its index in
        // `seen`.
        const int32_t value = p * kPerProducer + i;
        while (!queue.Push(&value)) std::this_thread::yield();
      }
    });
  }
  for (int c = 0; c < kConsumers; ++c) {
    threads.emplace_back([&] {
      int32_t value = 0;
      // Consumers stop on the total and not on a failed Pop, because the queue may be empty only
      // for a moment while producers are still working.
      while (consumed.load() < kProducers * kPerProducer) {
        if (!queue.Pop(&value)) {
          std::this_thread::yield();
          continue;
        }
        seen[value].fetch_add(1);
        consumed.fetch_add(1);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i].load(), 1) << "value " << i;
  EXPECT_TRUE(queue.IsAllFree());
  // Also rules out a slot that was popped but never put back on the free list.
  EXPECT_EQ(queue.GetTakenCount(), 0);
}

}  // namespace
