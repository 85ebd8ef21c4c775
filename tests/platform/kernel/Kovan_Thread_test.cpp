#include "platform/kernel/Kovan_Thread.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/crash/Kovan_CrashSignals.h"
#include "platform/kernel/Kovan_Event.h"

namespace {

constexpr uint32_t kGenerousWaitMs = 10000;

std::string CommOfThread(int32_t threadId) {
  std::ifstream comm("/proc/self/task/" + std::to_string(threadId) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// A started thread that reports its id and full name, then holds until released.
struct HeldThread {
  std::atomic<int32_t> m_iId{-1};
  std::string m_strFullName;
  Kovan_Event m_xIdKnown{true, false};
  Kovan_Event m_xRelease{true, false};
  Kovan_Event m_xFinished{true, false};

  static void Run(void* argument) {
    auto* self = static_cast<HeldThread*>(argument);
    self->m_strFullName = Kovan_Thread_GetName();
    self->m_iId.store(Kovan_Thread_GetCurrentId());
    Kovan_Event_Set(&self->m_xIdKnown);
    Kovan_Event_Wait(&self->m_xRelease);
  }

  bool Start(const char* name, int stackClass) {
    if (!Kovan_Thread_Start(name, Run, this, stackClass, &m_xFinished)) return false;
    return Kovan_Event_WaitFor(&m_xIdKnown, kGenerousWaitMs) == kKovanWaitObject0;
  }

  void ReleaseAndJoin() {
    Kovan_Event_Set(&m_xRelease);
    EXPECT_EQ(Kovan_Event_WaitFor(&m_xFinished, kGenerousWaitMs), kKovanWaitObject0);
  }
};

struct ThreadNameCase {
  const char* m_pszName;
  const char* m_pszKept;
};

class KovanThreadNameTest : public testing::TestWithParam<ThreadNameCase> {};

TEST_P(KovanThreadNameTest, StartedThreadCarriesItsNameCutToFifteenCharacters) {
  HeldThread thread;
  ASSERT_TRUE(thread.Start(GetParam().m_pszName, 2));
  EXPECT_EQ(CommOfThread(thread.m_iId), GetParam().m_pszKept);
  EXPECT_EQ(thread.m_strFullName, GetParam().m_pszName);
  thread.ReleaseAndJoin();
}

INSTANTIATE_TEST_SUITE_P(Names, KovanThreadNameTest,
                         testing::Values(ThreadNameCase{"ConsumerThread", "ConsumerThread"},
                                         ThreadNameCase{"TextureStreamingThread", "TextureStreamin"},
                                         ThreadNameCase{"TaskWorkerThreads", "TaskWorkerThrea"},
                                         ThreadNameCase{"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"}));

TEST(KovanThreadTest, NameIsVisibleAsSoonAsStartReturns) {
  Kovan_Event release(true, false);
  Kovan_Event finished(true, false);
  auto routine = [](void* argument) { Kovan_Event_Wait(static_cast<Kovan_Event*>(argument)); };
  ASSERT_TRUE(Kovan_Thread_Start("EarlyName", routine, &release, 1, &finished));
  // The thread names itself before it signals that it runs, so a scan finds it now.
  bool found = false;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    found = found || CommOfThread(std::stoi(task.path().filename().string())) == "EarlyName";
  }
  EXPECT_TRUE(found);
  Kovan_Event_Set(&release);
  EXPECT_EQ(Kovan_Event_WaitFor(&finished, kGenerousWaitMs), kKovanWaitObject0);
}

TEST(KovanThreadTest, EveryStackClassRunsAndBadArgumentsFail) {
  for (int stackClass = 0; stackClass <= 2; ++stackClass) {
    HeldThread thread;
    EXPECT_TRUE(thread.Start("StackClass", stackClass)) << stackClass;
    thread.ReleaseAndJoin();
  }
  auto routine = [](void*) {};
  EXPECT_FALSE(Kovan_Thread_Start("Bad", routine, nullptr, 3));
  EXPECT_FALSE(Kovan_Thread_Start("Bad", routine, nullptr, -1));
  EXPECT_FALSE(Kovan_Thread_Start("Bad", nullptr, nullptr, 0));
}

// What a started thread finds as its alternate signal stack when it begins, and whether
// the crash handler's own call later keeps that same stack.
struct AlternateStackProbe {
  stack_t m_xAtStart{};
  bool m_bKeptByCrashHandler = false;
  Kovan_Event m_xFinished{true, false};

  static void Run(void* argument) {
    auto* self = static_cast<AlternateStackProbe*>(argument);
    sigaltstack(nullptr, &self->m_xAtStart);
    stack_t afterEnsure{};
    const bool ensured = Kovan_Crash_EnsureAlternateStack();
    sigaltstack(nullptr, &afterEnsure);
    self->m_bKeptByCrashHandler = ensured && afterEnsure.ss_sp == self->m_xAtStart.ss_sp;
  }
};

TEST(KovanThreadTest, EveryStackClassStartsWithTheCrashHandlersAlternateStack) {
  for (int stackClass = 0; stackClass <= 2; ++stackClass) {
    AlternateStackProbe probe;
    ASSERT_TRUE(
        Kovan_Thread_Start(nullptr, AlternateStackProbe::Run, &probe, stackClass, &probe.m_xFinished));
    ASSERT_EQ(Kovan_Event_WaitFor(&probe.m_xFinished, kGenerousWaitMs), kKovanWaitObject0);
    EXPECT_EQ(probe.m_xAtStart.ss_flags & SS_DISABLE, 0) << stackClass;
    EXPECT_NE(probe.m_xAtStart.ss_sp, nullptr) << stackClass;
    EXPECT_TRUE(probe.m_bKeptByCrashHandler) << stackClass;
  }
}

TEST(KovanThreadTest, UnnamedThreadKeepsTheProcessName) {
  HeldThread thread;
  ASSERT_TRUE(thread.Start(nullptr, 2));
  EXPECT_EQ(thread.m_strFullName, "");
  thread.ReleaseAndJoin();
}

TEST(KovanThreadTest, AnotherThreadIsNamedByItsId) {
  HeldThread thread;
  ASSERT_TRUE(thread.Start("Before", 2));
  Kovan_Thread_SetName("RenamedFromOutsideIt", thread.m_iId);
  EXPECT_EQ(CommOfThread(thread.m_iId), "RenamedFromOuts");
  thread.ReleaseAndJoin();
}

TEST(KovanThreadTest, CallingThreadIsNamedWithMinusOne) {
  const std::string before = CommOfThread(Kovan_Thread_GetCurrentId());
  Kovan_Thread_SetName("MainThread", -1);
  EXPECT_EQ(CommOfThread(Kovan_Thread_GetCurrentId()), "MainThread");
  EXPECT_STREQ(Kovan_Thread_GetName(), "MainThread");
  Kovan_Thread_SetName(nullptr, -1);
  EXPECT_STREQ(Kovan_Thread_GetName(), "MainThread");
  Kovan_Thread_SetName(before.c_str(), -1);
}

TEST(KovanThreadTest, IdsDifferBetweenThreadsAndAreNeverInvalid) {
  HeldThread thread;
  ASSERT_TRUE(thread.Start("Ids", 2));
  EXPECT_NE(thread.m_iId, Kovan_Thread_GetCurrentId());
  EXPECT_NE(Kovan_Thread_GetCurrentId(), Kovan_Thread_InvalidId());
  EXPECT_EQ(Kovan_Thread_InvalidId(), -1);
  thread.ReleaseAndJoin();
}

TEST(KovanThreadTest, EveryThreadIsMainUntilTheMainThreadIsKnown) {
  struct Probe {
    bool m_bIsMain = false;
    Kovan_Event m_xDone{true, false};
  };
  auto probeFromAnotherThread = [] {
    Probe probe;
    auto routine = [](void* argument) {
      static_cast<Probe*>(argument)->m_bIsMain = Kovan_Thread_IsMainThread();
    };
    EXPECT_TRUE(Kovan_Thread_Start("Probe", routine, &probe, 2, &probe.m_xDone));
    EXPECT_EQ(Kovan_Event_WaitFor(&probe.m_xDone, kGenerousWaitMs), kKovanWaitObject0);
    return probe.m_bIsMain;
  };
  Kovan_Thread_SetMainThreadId(-1);
  EXPECT_TRUE(probeFromAnotherThread());
  Kovan_Thread_SetMainThreadId(Kovan_Thread_GetCurrentId());
  EXPECT_TRUE(Kovan_Thread_IsMainThread());
  EXPECT_FALSE(probeFromAnotherThread());
  Kovan_Thread_SetMainThreadId(-1);
}

struct SleepCase {
  float m_fSeconds;
  uint32_t m_uMilliseconds;
};

class KovanThreadSleepTest : public testing::TestWithParam<SleepCase> {};

TEST_P(KovanThreadSleepTest, SecondsAreTruncatedToWholeMilliseconds) {
  EXPECT_EQ(Kovan_Thread_SleepMilliseconds(GetParam().m_fSeconds), GetParam().m_uMilliseconds);
}

INSTANTIATE_TEST_SUITE_P(Truncation, KovanThreadSleepTest,
                         testing::Values(SleepCase{0.0005f, 0}, SleepCase{0.05f, 50}, SleepCase{0.0015f, 1},
                                         SleepCase{1.0f, 1000}, SleepCase{0.0f, 0}, SleepCase{-2.0f, 0}));

TEST(KovanThreadTest, ShortSleepReturns) {
  Kovan_Thread_Sleep(0.0005f, 7);
  Kovan_Thread_Sleep(0.001f);
}

TEST(KovanPlatformTest, ProcessorCountHonoursTheOverride) {
  EXPECT_GE(Kovan_Platform_GetProcessorCount(), 1);
  Kovan_Platform_SetProcessorCountOverride(1);
  EXPECT_EQ(Kovan_Platform_GetProcessorCount(), 1);
  Kovan_Platform_SetProcessorCountOverride(0);
  EXPECT_GE(Kovan_Platform_GetProcessorCount(), 1);
}

}  // namespace
