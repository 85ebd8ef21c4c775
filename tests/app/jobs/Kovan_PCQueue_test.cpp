/*
 * Checks a bounded call queue in which producers push a function with its object and argument, and
 * consumer threads run them. The queued functions write their argument and thread name to a shared
 * log, then raise an atomic count that the tests poll before reading the rest. A gate can hold a
 * consumer inside a call so that the ring fills behind it, which shows how a waiting push differs
 * from one that refuses at once. A global switch that runs calls on the pushing thread is covered
 * too.
 */
#include "engine/app/jobs/Kovan_PCQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/Kovan_Thread.h"
#include "tests/app/jobs/Kovan_JobsTestSupport.h"

namespace {

// What the queued calls saw, in the order they ran.
struct CallLog {
  // Guards the two vectors, since several consumers may record at the same time.
  std::mutex lock;
  std::vector<int32_t> arguments;
  std::vector<std::string> threadNames;
  std::atomic<int> count{0};
  TestGate* gate = nullptr;
};

void RecordCall(void* object, int32_t argument) {
  auto* log = static_cast<CallLog*>(object);
  {
    std::lock_guard<std::mutex> guard(log->lock);
    log->arguments.push_back(argument);
    log->threadNames.push_back(Kovan_Thread_GetName());
  }
  // Raised last, so a test that has seen the expected count can read the vectors without taking
  // the lock.
  ++log->count;
}

// Passes the gate before recording, so a held call does not appear in the log until the gate
// opens.
void WaitAtGate(void* object, int32_t argument) {
  auto* log = static_cast<CallLog*>(object);
  log->gate->Pass();
  RecordCall(object, argument);
}

TEST(PCQueue, OneConsumerRunsCallsInOrderOnConsumerThreads) {
  CallLog log;
  {
    // The inner scope destroys the queue, and with it the consumer, before the log is examined.
    // Fifty calls go through a small ring, so Push may have to wait for room.
    Kovan_PCQueue queue(4, 1, 0);
    ASSERT_EQ(queue.GetConsumerCount(), 1);
    for (int32_t i = 0; i < 50; ++i) ASSERT_TRUE(queue.Push(RecordCall, &log, i));
    ASSERT_TRUE(WaitUntil([&] { return log.count.load() == 50; }));
  }
  for (int32_t i = 0; i < 50; ++i) EXPECT_EQ(log.arguments[i], i);
  for (const std::string& name : log.threadNames) EXPECT_EQ(name, "ConsumerThread");
}

// Holds the only consumer inside a call, so the ring fills up behind it.
class PCQueueFullRing : public ::testing::Test {
 protected:
  void SetUp() override {
    log.gate = &gate;
    ASSERT_TRUE(queue.Push(WaitAtGate, &log, 0));
    // The consumer must have taken call 0 out of the ring first; only then do calls 1 and 2
    // exactly fill its two places.
    ASSERT_TRUE(WaitUntil([&] { return gate.Arrived() == 1; }));
    ASSERT_TRUE(queue.Push(RecordCall, &log, 1));
    ASSERT_TRUE(queue.Push(RecordCall, &log, 2));
  }
  // Releases the consumer even when a test stopped early; opening the gate a second time changes
  // nothing.
  void TearDown() override { gate.Open(); }

  TestGate gate;
  CallLog log;
  // Declared last so that it is destroyed first, while the gate and log its consumer uses still
  // exist.
  Kovan_PCQueue queue{2, 1, 2};
};

TEST_F(PCQueueFullRing, TryPushRefusesAtOnceAndQueuesNothing) {
  EXPECT_FALSE(queue.TryPush(RecordCall, &log, 3));
  gate.Open();
  ASSERT_TRUE(WaitUntil([&] { return log.count.load() == 3; }));
  // Leaves time for a wrongly queued call 3 to run before the log is compared.
  LetOtherThreadsRun();
  EXPECT_EQ(log.arguments, (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(PCQueueFullRing, PushWaitsUntilAConsumerTakesACall) {
  std::atomic<bool> pushed{false};
  std::thread producer([&] {
    queue.Push(RecordCall, &log, 3);
    pushed = true;
  });
  LetOtherThreadsRun();
  // The ring is full and its consumer is held, so Push must still be waiting. Opening the gate
  // makes room and call 3 runs last.
  EXPECT_FALSE(pushed.load());
  gate.Open();
  producer.join();
  ASSERT_TRUE(WaitUntil([&] { return log.count.load() == 4; }));
  EXPECT_EQ(log.arguments, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(PCQueue, RefusesNullCallsAndQueuesWithoutARing) {
  CallLog log;
  Kovan_PCQueue queue(2, 1, 2);
  EXPECT_FALSE(queue.Push(nullptr, &log, 0));
  EXPECT_FALSE(queue.TryPush(nullptr, &log, 0));
  // A ring of size 0 starts no consumer, although one was asked for.
  Kovan_PCQueue ringless(0, 1, 2);
  EXPECT_EQ(ringless.GetConsumerCount(), 0);
  EXPECT_FALSE(ringless.Push(RecordCall, &log, 0));
  EXPECT_FALSE(ringless.TryPush(RecordCall, &log, 0));
}

// Run inline, a push has run its call when it returns, on the pushing thread, however
// full the ring would be; switched off, calls go to the consumer again.
TEST(PCQueue, RunInlineRunsEachCallOnThePushingThreadBeforeThePushReturns) {
  CallLog log;
  Kovan_PCQueue queue(1, 1, 2);
  // Applies to no particular queue, so it is switched off again below; otherwise later pushes
  // would run inline as well.
  Kovan_PCQueue_SetRunInline(true);
  EXPECT_TRUE(queue.Push(RecordCall, &log, 1));
  EXPECT_TRUE(queue.TryPush(RecordCall, &log, 2));
  // Three pushes in a row succeed on a ring of size 1, because inline calls take no place in it.
  EXPECT_TRUE(queue.TryPush(RecordCall, &log, 3));
  Kovan_PCQueue_SetRunInline(false);
  EXPECT_EQ(log.count.load(), 3);
  EXPECT_EQ(log.arguments, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(log.threadNames, std::vector<std::string>(3, Kovan_Thread_GetName()));
  EXPECT_TRUE(queue.Push(RecordCall, &log, 4));
  ASSERT_TRUE(WaitUntil([&] { return log.count.load() == 4; }));
  EXPECT_EQ(log.threadNames.back(), "ConsumerThread");
}

TEST(PCQueue, DestroyingAnIdleQueueEndsEveryConsumer) {
  // Each queue is destroyed at the end of its round, so the test finishes only if the destructor
  // gets its idle consumers to end.
  for (int32_t consumers : {1, 3}) {
    Kovan_PCQueue queue(6, consumers, 0);
    EXPECT_EQ(queue.GetConsumerCount(), consumers);
  }
}

// Several producer threads and consumers: no call is lost, skipped or run twice.
TEST(PCQueue, ConcurrentProducersEveryCallRunsOnce) {
  constexpr int kProducers = 4;
  constexpr int kPerProducer = 500;
  CallLog log;
  {
    Kovan_PCQueue queue(6, 2, 2);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
      producers.emplace_back([&, p] {
        for (int i = 0; i < kPerProducer; ++i) queue.Push(RecordCall, &log, p * kPerProducer + i);
      });
    }
    for (std::thread& producer : producers) producer.join();
    // Joining the producers only shows that all 2000 calls were pushed; the consumers may still be
    // running some of them.
    ASSERT_TRUE(WaitUntil([&] { return log.count.load() == kProducers * kPerProducer; }));
  }
  // Two consumers may record in any order, so the check counts the runs of each argument and does
  // not compare sequences.
  std::vector<int> runs(kProducers * kPerProducer);
  for (int32_t argument : log.arguments) ++runs[argument];
  for (size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i], 1) << "call " << i;
}

}  // namespace
