/*
 * Runs the worker pool against its three kinds of source: a bounded stack, a split range and a
 * callback that produces items. Creating a source makes it the pool's current one if there is
 * none, and the workers then pass its items to a plain function that records them in the log
 * behind g_log. Tests wait on the log's counter or let the source's scope end before they read the
 * results. A second fixture stops the workers, so that the test thread takes the items itself and
 * their order is fixed.
 */
#include "engine/app/jobs/Kovan_TaskWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/jobs/Kovan_TaskSource.h"
#include "platform/kernel/Kovan_Thread.h"
#include "tests/app/jobs/Kovan_JobsTestSupport.h"

namespace {

constexpr int kProcessors = 3;

// What the task functions saw; one instance at a time, reached by the plain functions.
struct TaskLog {
  std::mutex lock;
  std::vector<int> runsPerValue;
  std::vector<intptr_t> order;
  std::set<std::string> threadNames;
  std::atomic<int> count{0};

  // Values index the vector directly, so each recorded value must be less than the size given
  // here.
  explicit TaskLog(size_t values) : runsPerValue(values) {}
  void Record(intptr_t value) {
    {
      std::lock_guard<std::mutex> guard(lock);
      ++runsPerValue[value];
      order.push_back(value);
      threadNames.insert(Kovan_Thread_GetName());
    }
    // Counted after the entry is stored, so a thread that sees count reach N can rely on N
    // finished entries.
    ++count;
  }
};

// Task functions receive just the item, so the log has to be reached through a global.
TaskLog* g_log = nullptr;

void RecordItem(void* item) { g_log->Record(reinterpret_cast<intptr_t>(item)); }

void RecordChunk(void* item) {
  auto* chunk = static_cast<Kovan_TaskRangeChunk*>(item);
  for (int32_t i = 0; i < chunk->m_iCount; ++i) g_log->Record(chunk->m_iFirst + i);
  // Comes last, after the loop has finished reading the chunk's first index and count.
  Kovan_TaskSource_Range::FinishChunk(chunk);
}

// Items 1..500 from a shared counter; null afterwards.
std::atomic<intptr_t> g_produced{0};
void* ProduceNumbers(Kovan_TaskSource_Callback*) {
  // The increment comes first, so numbering starts at 1; a 0 would turn into a null pointer and
  // read as the end of the items. Calls after 500 keep returning null.
  const intptr_t next = ++g_produced;
  return next <= 500 ? reinterpret_cast<void*>(next) : nullptr;
}

void* AsItem(intptr_t value) { return reinterpret_cast<void*>(value); }

class TaskWorkersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = &log;
    g_produced = 0;
    // Set before the start because the pool takes its worker count from it.
    Kovan_Platform_SetProcessorCountOverride(kProcessors);
    Kovan_TaskWorkers_Start();
  }
  void TearDown() override {
    // The workers are stopped before g_log is cleared, since a running task would go through that
    // pointer.
    Kovan_TaskWorkers_Stop();
    Kovan_Platform_SetProcessorCountOverride(0);
    g_log = nullptr;
  }

  TaskLog log{1001};
};

TEST_F(TaskWorkersTest, PoolIdlesUntilASourceWakesEveryWorker) {
  EXPECT_EQ(Kovan_TaskWorkers_GetWorkerCount(), kProcessors);
  LetOtherThreadsRun();
  EXPECT_EQ(Kovan_TaskWorkers_GetBusyCount(), 0);
  {
    Kovan_TaskSource_Stack stack(nullptr, 8, RecordItem);
    // Workers count as busy as soon as a source exists, even while its stack is still empty.
    ASSERT_TRUE(WaitUntil([] { return Kovan_TaskWorkers_GetBusyCount() == kProcessors; }));
    // Twenty items pass through eight places: Push waits for room when the stack is full.
    for (intptr_t value = 1; value <= 20; ++value) ASSERT_TRUE(stack.Push(AsItem(value)));
    ASSERT_TRUE(WaitUntil([&] { return log.count.load() == 20; }));
  }
  // Read without waiting, because the end of the source's scope returns only once the workers have
  // let go of it.
  EXPECT_EQ(Kovan_TaskWorkers_GetBusyCount(), 0);
  EXPECT_EQ(Kovan_TaskWorkers_GetSource(), nullptr);
  EXPECT_EQ(log.threadNames, std::set<std::string>{"TaskWorkerThreads"});
  for (intptr_t value = 1; value <= 20; ++value) EXPECT_EQ(log.runsPerValue[value], 1);
}

TEST_F(TaskWorkersTest, RangeIsCoveredOnceByWorkersAndTheDrivingThread) {
  {
    // 1000 is not a multiple of 7 (994 and 6 over), so the split also has to place a remainder
    // without a gap or an overlap.
    Kovan_TaskSource_Range range(1000, 7, RecordChunk, nullptr);
    while (Kovan_TaskWorkers_RunOneItem() != 0) {
    }
  }
  EXPECT_EQ(log.count.load(), 1000);
  for (int value = 0; value < 1000; ++value) ASSERT_EQ(log.runsPerValue[value], 1) << value;
  EXPECT_EQ(Kovan_TaskWorkers_GetBusyCount(), 0);
}

TEST_F(TaskWorkersTest, CallbackSourceRunsEveryProducedItemOnce) {
  {
    Kovan_TaskSource_Callback source(RecordItem, ProduceNumbers);
    ASSERT_TRUE(WaitUntil([&] { return log.count.load() == 500; }));
  }
  for (int value = 1; value <= 500; ++value) ASSERT_EQ(log.runsPerValue[value], 1) << value;
}

TEST_F(TaskWorkersTest, SecondSourceIsIgnoredAndItsEndLeavesTheFirstAlone) {
  Kovan_TaskSource_Stack first(nullptr, 4, RecordItem);
  {
    Kovan_TaskSource_Stack second(nullptr, 4, RecordItem);
    EXPECT_EQ(Kovan_TaskWorkers_GetSource(), &first);
  }
  // Clearing with a source that is not the current one, null included, changes nothing.
  Kovan_TaskWorkers_ClearSource(nullptr);
  EXPECT_EQ(Kovan_TaskWorkers_GetSource(), &first);
  ASSERT_TRUE(first.Push(AsItem(3)));
  ASSERT_TRUE(WaitUntil([&] { return log.count.load() == 1; }));
}

TEST_F(TaskWorkersTest, StopEndsIdleWorkersAndThePoolStartsAgain) {
  Kovan_TaskWorkers_Stop();
  EXPECT_EQ(Kovan_TaskWorkers_GetWorkerCount(), 0);
  Kovan_TaskWorkers_Start();
  EXPECT_EQ(Kovan_TaskWorkers_GetWorkerCount(), kProcessors);
}

// Without workers the driving thread takes the items itself.
class TaskSourceWithoutWorkers : public TaskWorkersTest {
 protected:
  void SetUp() override {
    TaskWorkersTest::SetUp();
    // With the pool stopped, RunOneItem on the test thread is the one consumer, so log.order is
    // predictable.
    Kovan_TaskWorkers_Stop();
  }
};

TEST_F(TaskSourceWithoutWorkers, StackHandsOutTheLastPushedFirst) {
  Kovan_TaskSource_Stack stack(nullptr, 3, RecordItem);
  for (intptr_t value : {1, 2, 3}) ASSERT_TRUE(stack.TryPush(AsItem(value)));
  EXPECT_FALSE(stack.TryPush(AsItem(4)));
  while (Kovan_TaskWorkers_RunOneItem() != 0) {
  }
  EXPECT_EQ(log.order, (std::vector<intptr_t>{3, 2, 1}));
}

TEST_F(TaskSourceWithoutWorkers, PushOnAFullStackWaitsForRoom) {
  Kovan_TaskSource_Stack stack(nullptr, 1, RecordItem);
  ASSERT_TRUE(stack.Push(AsItem(1)));
  std::atomic<bool> pushed{false};
  std::thread producer([&] {
    stack.Push(AsItem(2));
    pushed = true;
  });
  LetOtherThreadsRun();
  EXPECT_FALSE(pushed.load());
  EXPECT_EQ(Kovan_TaskWorkers_RunOneItem(), 1);
  // Joining first makes sure the second push is complete before the count is read.
  producer.join();
  EXPECT_EQ(stack.GetCount(), 1);
}

// Each source has its own block because a new one is ignored while another is current.
TEST_F(TaskSourceWithoutWorkers, UnusableSourcesRunNothing) {
  {
    Kovan_TaskSource_Stack empty(nullptr, 0, RecordItem);
    // A stack with no places refuses at once; waiting for room would never end.
    EXPECT_FALSE(empty.Push(AsItem(1)));
    EXPECT_FALSE(empty.TryPush(AsItem(1)));
  }
  {
    Kovan_TaskSource_Stack noFunction(nullptr, 2, nullptr);
    ASSERT_TRUE(noFunction.TryPush(AsItem(1)));
    EXPECT_EQ(Kovan_TaskWorkers_RunOneItem(), 0);
  }
  {
    Kovan_TaskSource_Range zeroChunks(5, 0, RecordChunk, nullptr);
    while (Kovan_TaskWorkers_RunOneItem() != 0) {
    }
  }
  // Asking for 0 chunks still covers the five values, and nothing from the two stacks was
  // recorded.
  EXPECT_EQ(log.order, (std::vector<intptr_t>{0, 1, 2, 3, 4}));
}

}  // namespace
