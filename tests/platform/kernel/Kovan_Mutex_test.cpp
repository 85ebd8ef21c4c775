#include "platform/kernel/Kovan_Mutex.h"

#include <gtest/gtest.h>

#include "platform/kernel/Kovan_Event.h"
#include "platform/kernel/Kovan_Thread.h"

namespace {

constexpr uint32_t kGenerousWaitMs = 10000;

// Runs `probe` on another thread and waits for it.
template <typename Probe>
void RunOnAnotherThread(Probe probe) {
  struct Context {
    Probe* m_pxProbe;
    Kovan_Event m_xDone{true, false};
  } context{&probe};
  auto routine = [](void* argument) { (*static_cast<Context*>(argument)->m_pxProbe)(); };
  ASSERT_TRUE(Kovan_Thread_Start("MutexProbe", routine, &context, 2, &context.m_xDone));
  ASSERT_EQ(Kovan_Event_WaitFor(&context.m_xDone, kGenerousWaitMs), kKovanWaitObject0);
}

bool AnotherThreadCanEnter(Kovan_Mutex& mutex) {
  bool entered = false;
  RunOnAnotherThread([&] {
    entered = Kovan_CriticalSection_TryEnter(mutex.GetCriticalSection());
    if (entered) Kovan_CriticalSection_Leave(mutex.GetCriticalSection());
  });
  return entered;
}

TEST(KovanMutexTest, ThreeLocksNeedThreeUnlocksBeforeAnotherThreadEnters) {
  Kovan_Mutex mutex;
  for (int i = 0; i < 3; ++i) mutex.Lock();
  EXPECT_EQ(mutex.GetLockCount(), 3);
  EXPECT_EQ(mutex.GetOwnerThreadId(), Kovan_Thread_GetCurrentId());
  for (int i = 0; i < 2; ++i) {
    mutex.Unlock();
    EXPECT_FALSE(AnotherThreadCanEnter(mutex)) << "after unlock " << i + 1;
  }
  mutex.Unlock();
  EXPECT_EQ(mutex.GetLockCount(), 0);
  EXPECT_EQ(mutex.GetOwnerThreadId(), Kovan_Thread_InvalidId());
  EXPECT_TRUE(AnotherThreadCanEnter(mutex));
}

TEST(KovanMutexTest, UnlockingAnUnlockedMutexDoesNothing) {
  Kovan_Mutex mutex;
  mutex.Unlock();
  EXPECT_EQ(mutex.GetLockCount(), 0);
  mutex.Lock();
  EXPECT_EQ(mutex.GetLockCount(), 1);
  mutex.Unlock();
  mutex.Unlock();
  EXPECT_EQ(mutex.GetLockCount(), 0);
  EXPECT_TRUE(AnotherThreadCanEnter(mutex));
}

TEST(KovanMutexTest, AnotherThreadCannotReleaseTheOwnersHold) {
  Kovan_Mutex mutex;
  mutex.Lock();
  RunOnAnotherThread([&] { mutex.Unlock(); });
  EXPECT_EQ(mutex.GetLockCount(), 1);
  EXPECT_EQ(mutex.GetOwnerThreadId(), Kovan_Thread_GetCurrentId());
  EXPECT_FALSE(AnotherThreadCanEnter(mutex));
  mutex.Unlock();
}

TEST(KovanMutexTest, NestedLocksFromSeveralThreadsKeepACounterExact) {
  struct Shared {
    Kovan_Mutex m_xMutex;
    int m_iCounter = 0;
    Kovan_Event m_axDone[4] = {{true, false}, {true, false}, {true, false}, {true, false}};
  } shared;
  constexpr int kIncrementsPerThread = 2000;
  struct Worker {
    Shared* m_pxShared;
    int m_iIndex;
  } workers[4];
  auto routine = [](void* argument) {
    auto* worker = static_cast<Worker*>(argument);
    for (int i = 0; i < kIncrementsPerThread; ++i) {
      Kovan_MutexLock outer(worker->m_pxShared->m_xMutex);
      Kovan_MutexLock inner(worker->m_pxShared->m_xMutex);
      ++worker->m_pxShared->m_iCounter;
    }
  };
  for (int i = 0; i < 4; ++i) {
    workers[i] = {&shared, i};
    ASSERT_TRUE(Kovan_Thread_Start("Counter", routine, &workers[i], 2, &shared.m_axDone[i]));
  }
  for (auto& done : shared.m_axDone)
    ASSERT_EQ(Kovan_Event_WaitFor(&done, kGenerousWaitMs), kKovanWaitObject0);
  EXPECT_EQ(shared.m_iCounter, 4 * kIncrementsPerThread);
  EXPECT_EQ(shared.m_xMutex.GetLockCount(), 0);
}

TEST(KovanGlobalLockTest, IsRecursiveAndHarmlessBeforeInitAndAfterDelete) {
  Kovan_Platform_GlobalLock_Enter();
  Kovan_Platform_GlobalLock_Leave();
  Kovan_Platform_GlobalLock_Init();
  Kovan_Platform_GlobalLock_Init();
  Kovan_Platform_GlobalLock_Enter();
  Kovan_Platform_GlobalLock_Enter();
  Kovan_Platform_GlobalLock_Leave();
  Kovan_Platform_GlobalLock_Leave();
  Kovan_Platform_GlobalLock_Delete();
  Kovan_Platform_GlobalLock_Delete();
  Kovan_Platform_GlobalLock_Enter();
  Kovan_Platform_GlobalLock_Leave();
}

}  // namespace
