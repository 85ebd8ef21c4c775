/*
 * Checks events, semaphores and waits on several objects at once, first on one thread and then
 * between threads. The single-thread tests poll with a time-out of 0, or let a short time-out run
 * out, to see which waits take a signal and which leave it. The threaded tests share a struct or
 * an array on the test's own stack and give each thread a manual-reset event that is set when its
 * routine ends. They wait for that event before they read the results.
 */
#include "platform/kernel/Kovan_WaitObject.h"

#include <gtest/gtest.h>

#include "platform/kernel/Kovan_Event.h"
#include "platform/kernel/Kovan_Semaphore.h"
#include "platform/kernel/Kovan_Thread.h"

namespace {

// Used where the signal is expected to come: it is never waited out in a passing run, and only
// keeps a lost signal from hanging the test.
constexpr uint32_t kGenerousWaitMs = 10000;
// Used where a time-out is the expected result, so it is spent in full each time and is kept
// small.
constexpr uint32_t kShortWaitMs = 20;

TEST(KovanEventTest, AutoResetReleasesOneWaitAndResetsItself) {
  // The first argument chooses manual reset, the second the initial state: this event resets
  // itself and starts out set.
  Kovan_Event event(false, true);
  EXPECT_EQ(Kovan_Event_WaitFor(&event, 0), kKovanWaitObject0);
  EXPECT_FALSE(Kovan_Event_IsSet(&event));
  EXPECT_EQ(Kovan_Event_WaitFor(&event, kShortWaitMs), kKovanWaitTimeout);
}

TEST(KovanEventTest, ManualResetStaysSetUntilReset) {
  Kovan_Event event(true, false);
  EXPECT_EQ(Kovan_Event_WaitFor(&event, kShortWaitMs), kKovanWaitTimeout);
  EXPECT_TRUE(Kovan_Event_Set(&event));
  // The wait without a time-out is called only once the event is set, so it returns at once. The
  // event stays set, as the poll after it shows.
  EXPECT_EQ(Kovan_Event_Wait(&event), kKovanWaitObject0);
  EXPECT_EQ(Kovan_Event_WaitFor(&event, 0), kKovanWaitObject0);
  EXPECT_TRUE(Kovan_Event_Reset(&event));
  EXPECT_EQ(Kovan_Event_WaitFor(&event, 0), kKovanWaitTimeout);
}

TEST(KovanEventTest, NullEventFails) {
  EXPECT_EQ(Kovan_Event_Wait(nullptr), kKovanWaitFailed);
  EXPECT_FALSE(Kovan_Event_Set(nullptr));
  EXPECT_FALSE(Kovan_Event_Reset(nullptr));
  EXPECT_FALSE(Kovan_Event_IsSet(nullptr));
}

// A ping-pong between two threads: each side waits without time-out for the other.
TEST(KovanEventTest, WakesAWaiterOnAnotherThread) {
  // Ping and pong are auto-reset, so one Set lets one wait through and the rounds stay in step.
  // The done event is manual-reset and is passed to the thread start as its finish event.
  struct PingPong {
    Kovan_Event m_xPing{false, false};
    Kovan_Event m_xPong{false, false};
    Kovan_Event m_xDone{true, false};
  } pair;
  constexpr int kRounds = 200;
  // The lambda captures nothing, so it can be passed as a plain function; the shared state comes
  // in through the argument, and kRounds is a compile-time constant that needs no capture.
  auto routine = [](void* argument) {
    auto* shared = static_cast<PingPong*>(argument);
    for (int i = 0; i < kRounds; ++i) {
      Kovan_Event_Wait(&shared->m_xPing);
      Kovan_Event_Set(&shared->m_xPong);
    }
  };
  ASSERT_TRUE(Kovan_Thread_Start("Pong", routine, &pair, 2, &pair.m_xDone));
  for (int i = 0; i < kRounds; ++i) {
    Kovan_Event_Set(&pair.m_xPing);
    ASSERT_EQ(Kovan_Event_WaitFor(&pair.m_xPong, kGenerousWaitMs), kKovanWaitObject0) << i;
  }
  // The thread works on pair through a pointer into this stack frame, so its end is awaited before
  // the test returns.
  EXPECT_EQ(Kovan_Event_WaitFor(&pair.m_xDone, kGenerousWaitMs), kKovanWaitObject0);
}

TEST(KovanSemaphoreTest, CountStopsAtItsMaximum) {
  Kovan_Semaphore semaphore(0, 2);
  EXPECT_FALSE(Kovan_Semaphore_TryWait(&semaphore));
  EXPECT_TRUE(Kovan_Semaphore_Signal(&semaphore));
  EXPECT_TRUE(Kovan_Semaphore_Signal(&semaphore));
  // The count is already 2, the maximum, so the signal is refused and the count stays as it is.
  // The two waits that follow bring it down to 0, and the last one has to time out.
  EXPECT_FALSE(Kovan_Semaphore_Signal(&semaphore));
  EXPECT_EQ(Kovan_Semaphore_GetCount(&semaphore), 2);
  EXPECT_EQ(Kovan_Semaphore_Wait(&semaphore), kKovanWaitObject0);
  EXPECT_TRUE(Kovan_Semaphore_TryWait(&semaphore));
  EXPECT_EQ(Kovan_Semaphore_WaitFor(&semaphore, kShortWaitMs), kKovanWaitTimeout);
}

struct SemaphoreLimitsCase {
  int32_t m_iInitial;
  int32_t m_iMaximum;
  int32_t m_iCount;  // after construction
};

class KovanSemaphoreLimitsTest : public testing::TestWithParam<SemaphoreLimitsCase> {};

TEST_P(KovanSemaphoreLimitsTest, InitialCountIsKeptWithinTheMaximum) {
  Kovan_Semaphore semaphore(GetParam().m_iInitial, GetParam().m_iMaximum);
  EXPECT_EQ(Kovan_Semaphore_GetCount(&semaphore), GetParam().m_iCount);
}

// An initial count of 5 is cut to the maximum of 2, and -3 is raised to 0. A maximum of 0 is
// treated as 1, which is why the last case keeps its count of 1.
INSTANTIATE_TEST_SUITE_P(Limits, KovanSemaphoreLimitsTest,
                         testing::Values(SemaphoreLimitsCase{1, 1, 1}, SemaphoreLimitsCase{5, 2, 2},
                                         SemaphoreLimitsCase{-3, 2, 0}, SemaphoreLimitsCase{1, 0, 1}));

TEST(KovanSemaphoreTest, NullSemaphoreFails) {
  EXPECT_EQ(Kovan_Semaphore_Wait(nullptr), kKovanWaitFailed);
  EXPECT_FALSE(Kovan_Semaphore_TryWait(nullptr));
  EXPECT_FALSE(Kovan_Semaphore_Signal(nullptr));
  // A null semaphore gives 0, the same answer as an empty one, so the count alone does not tell
  // the two apart.
  EXPECT_EQ(Kovan_Semaphore_GetCount(nullptr), 0);
}

TEST(KovanSemaphoreTest, ProducerAndConsumerHandOverEveryItem) {
  struct Queue {
    // With room for three items and 300 to hand over, the producer can run ahead of the consumer
    // and have a signal refused.
    Kovan_Semaphore m_xItems{0, 3};
    int m_iConsumed = 0;
    Kovan_Event m_xDone{true, false};
  } queue;
  constexpr int kItems = 300;
  auto consumer = [](void* argument) {
    auto* shared = static_cast<Queue*>(argument);
    for (int i = 0; i < kItems; ++i) {
      // Only the consumer thread writes m_iConsumed; the test reads it after the done event, so no
      // lock is needed.
      if (Kovan_Semaphore_WaitFor(&shared->m_xItems, kGenerousWaitMs) == kKovanWaitObject0)
        ++shared->m_iConsumed;
    }
  };
  ASSERT_TRUE(Kovan_Thread_Start("Consumer", consumer, &queue, 2, &queue.m_xDone));
  // The loop header has no increment, because only an accepted signal counts as an item; a refused
  // one is tried again after a yield.
  for (int produced = 0; produced < kItems;) {
    if (Kovan_Semaphore_Signal(&queue.m_xItems)) {
      ++produced;
    } else {
      Kovan_Thread_Yield();
    }
  }
  ASSERT_EQ(Kovan_Event_WaitFor(&queue.m_xDone, kGenerousWaitMs), kKovanWaitObject0);
  EXPECT_EQ(queue.m_iConsumed, kItems);
  EXPECT_EQ(Kovan_Semaphore_GetCount(&queue.m_xItems), 0);
}

TEST(KovanWaitMultipleTest, WaitAnyReportsTheFirstSignalledObjectAndTakesOnlyIt) {
  Kovan_Event quit(true, false);
  Kovan_Event work(false, true);
  Kovan_Semaphore slots(1, 1);
  Kovan_WaitObject* objects[] = {&quit, &work, &slots};
  // Both work (index 1) and slots (index 2) are ready, and the lower index wins. Only work is
  // taken, so the next call still finds slots, and the one after that finds nothing.
  EXPECT_EQ(Kovan_Wait_Multiple(objects, 3, false, 0), kKovanWaitObject0 + 1);
  EXPECT_EQ(Kovan_Wait_Multiple(objects, 3, false, 0), kKovanWaitObject0 + 2);
  EXPECT_EQ(Kovan_Wait_Multiple(objects, 3, false, kShortWaitMs), kKovanWaitTimeout);
  Kovan_Event_Set(&quit);
  EXPECT_EQ(Kovan_Wait_Multiple(objects, 3, false, 0), kKovanWaitObject0);
  // The manual-reset quit event is not used up by a wait, so it is reported again.
  EXPECT_EQ(Kovan_Wait_Multiple(objects, 3, false, 0), kKovanWaitObject0);
}

TEST(KovanWaitMultipleTest, WaitAllTakesNothingUntilEveryObjectIsSignalled) {
  Kovan_Event first(false, true);
  Kovan_Event second(false, false);
  Kovan_Semaphore third(1, 1);
  Kovan_WaitObject* objects[] = {&first, &second, &third};
  // Two of the three objects are ready, yet the wait times out and leaves both untouched. Once the
  // second event is set, one call takes all three together.
  EXPECT_EQ(Kovan_Wait_Multiple(objects, 3, true, kShortWaitMs), kKovanWaitTimeout);
  EXPECT_TRUE(Kovan_Event_IsSet(&first));
  EXPECT_EQ(Kovan_Semaphore_GetCount(&third), 1);
  Kovan_Event_Set(&second);
  EXPECT_EQ(Kovan_Wait_Multiple(objects, 3, true, 0), kKovanWaitObject0);
  EXPECT_FALSE(Kovan_Event_IsSet(&first));
  EXPECT_FALSE(Kovan_Event_IsSet(&second));
  EXPECT_EQ(Kovan_Semaphore_GetCount(&third), 0);
}

TEST(KovanWaitMultipleTest, WaitAllEndsWhenTheLastThreadFinishes) {
  constexpr int kThreads = 4;
  // Manual reset keeps each finish event set, so threads that end early still count when the last
  // one ends.
  Kovan_Event finished[kThreads] = {{true, false}, {true, false}, {true, false}, {true, false}};
  Kovan_WaitObject* objects[kThreads];
  for (int i = 0; i < kThreads; ++i) {
    objects[i] = &finished[i];
    ASSERT_TRUE(Kovan_Thread_Start(
        "Finisher", [](void*) { Kovan_Thread_Sleep(0.002f); }, nullptr, 2, &finished[i]));
  }
  EXPECT_EQ(Kovan_Wait_Multiple(objects, kThreads, true, kGenerousWaitMs), kKovanWaitObject0);
}

TEST(KovanWaitMultipleTest, BadArgumentsFail) {
  Kovan_Event event(true, true);
  Kovan_WaitObject* twice[] = {&event, &event};
  Kovan_WaitObject* withNull[] = {&event, nullptr};
  Kovan_WaitObject* many[kKovanWaitMaxObjects + 1];
  for (auto& object : many) object = &event;
  EXPECT_EQ(Kovan_Wait_Multiple(nullptr, 1, false, 0), kKovanWaitFailed);
  EXPECT_EQ(Kovan_Wait_Multiple(twice, 0, false, 0), kKovanWaitFailed);
  EXPECT_EQ(Kovan_Wait_Multiple(withNull, 2, false, 0), kKovanWaitFailed);
  EXPECT_EQ(Kovan_Wait_Multiple(many, kKovanWaitMaxObjects + 1, false, 0), kKovanWaitFailed);
  // The same object twice is an error when waiting for all, but is accepted when waiting for any,
  // as the next check shows.
  EXPECT_EQ(Kovan_Wait_Multiple(twice, 2, true, 0), kKovanWaitFailed);
  EXPECT_EQ(Kovan_Wait_Multiple(twice, 2, false, 0), kKovanWaitObject0);
  // The limit itself is allowed; only one more than kKovanWaitMaxObjects fails.
  EXPECT_EQ(Kovan_Wait_Multiple(many, kKovanWaitMaxObjects, false, 0), kKovanWaitObject0);
}

}  // namespace
