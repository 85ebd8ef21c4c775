/*
 * Runs small records through a job channel and checks which thread executes them, how often, and
 * what happens when the queue is full, drained, switched to inline or shut down. A test starts the
 * queue with a chosen processor count, creates the channel, then submits records that point back
 * to the fixture's log. The job callback writes to that log from whatever thread runs it, so tests
 * wait for the channel to become idle before they read results produced by workers. A gate in the
 * log can hold a worker inside one record, which makes the full and draining states repeatable.
 */
#include "engine/app/jobs/Kovan_JobQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/app/console/Kovan_ConsoleBuiltins.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/app/jobs/Kovan_JobChannel.h"
#include "platform/kernel/Kovan_Thread.h"
#include "tests/app/console/Kovan_ConsoleTestSupport.h"
#include "tests/app/jobs/Kovan_JobsTestSupport.h"

namespace {

// What a test's callback records about the records it ran.
struct JobLog {
  std::atomic<int> ran{0};
  std::atomic<int32_t> lastThreadId{-1};
  std::mutex nameLock;            // several workers may run jobs at once
  char lastThreadName[32] = {};  // written before `ran` counts the job
  // Optional; when set, it is indexed by the record's value, so it needs an entry for every value
  // submitted.
  std::vector<std::atomic<int>>* runsPerValue = nullptr;
  TestGate* gate = nullptr;
  // The record with this value waits at the gate, so `gate` must be set before it is submitted.
  // The default of -1 matches none of the values the tests use.
  int gatedValue = -1;
  int throwingValue = -1;
};

// The payload of one job. It carries only a pointer to the log, so the log has to outlive every
// record that may still run.
struct JobRecord {
  JobLog* log;
  int value;
};

// The channel's callback, also called directly by the test that takes records itself. The log is
// filled in before `ran` goes up, so a test that sees the count can rely on the thread id and
// name.
void RunJob(void* slot) {
  const JobRecord& record = *static_cast<JobRecord*>(slot);
  JobLog& log = *record.log;
  log.lastThreadId = Kovan_Thread_GetCurrentId();
  {
    std::lock_guard<std::mutex> guard(log.nameLock);
    std::snprintf(log.lastThreadName, sizeof(log.lastThreadName), "%s", Kovan_Thread_GetName());
  }
  if (log.runsPerValue != nullptr) (*log.runsPerValue)[record.value].fetch_add(1);
  // Waits before counting, so a record held at the gate does not yet show in `ran`.
  if (record.value == log.gatedValue) log.gate->Pass();
  log.ran.fetch_add(1);
  // Thrown after the count, so a failing job still counts as run.
  if (record.value == log.throwingValue) throw std::runtime_error("job failed");
}

// Owns one channel and its log, and brings the queue up and down around each test. Tests call
// StartQueue themselves because the processor count decides how many workers there are.
class JobQueueTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // The queue object is shared by all tests, and one of them changes this switch, so each test
    // begins with it on.
    Kovan_JobQueue_Get().m_bThreaded = true;
  }
  void TearDown() override {
    // Stops the workers while the log and channel still exist; the fixture's members are destroyed
    // only after TearDown.
    Kovan_JobQueue_Shutdown();
    Kovan_Platform_SetProcessorCountOverride(0);
    ConsoleTest::TearDown();
  }
  static void StartQueue(int processors) {
    // Set before Init, which derives the number of workers from it.
    Kovan_Platform_SetProcessorCountOverride(processors);
    Kovan_JobQueue_Init();
  }
  bool Submit(int value) {
    const JobRecord record{&log, value};
    return channel.Submit(&record);
  }
  // Waits for every submitted record to be finished.
  bool WaitIdle() {
    return WaitUntil([this] { return channel.GetPending() == 0; });
  }

  JobLog log;
  // Declared after the log and therefore destroyed before it. It takes no records until a test
  // calls Create.
  Kovan_JobChannel channel{RunJob};
};

struct WorkerCountCase {
  int processors;
  int workers;
};

// The fixture already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class JobQueueWorkers : public JobQueueTest, public ::testing::WithParamInterface<WorkerCountCase> {};

TEST_P(JobQueueWorkers, AreOneFewerThanTheProcessors) {
  StartQueue(GetParam().processors);
  EXPECT_EQ(Kovan_JobQueue_GetWorkerCount(), GetParam().workers);
  Kovan_JobQueue_Shutdown();
  EXPECT_EQ(Kovan_JobQueue_GetWorkerCount(), 0);
}

// One processor leaves no worker at all, the case in which submits run on the caller.
INSTANTIATE_TEST_SUITE_P(Processors, JobQueueWorkers,
                         ::testing::Values(WorkerCountCase{1, 0}, WorkerCountCase{2, 1},
                                           WorkerCountCase{5, 4}, WorkerCountCase{9, 8}));

TEST_F(JobQueueTest, WorkersAreNamedEngineThreads) {
  StartQueue(2);
  ASSERT_TRUE(channel.Create(4, sizeof(JobRecord)));
  ASSERT_TRUE(Submit(1));
  ASSERT_TRUE(WaitIdle());
  EXPECT_NE(log.lastThreadId.load(), Kovan_Thread_GetCurrentId());
  std::lock_guard<std::mutex> guard(log.nameLock);
  // Two processors give one worker, and the numbering in the names starts at 1.
  EXPECT_EQ(std::string(log.lastThreadName), "JobQueueWorker1");
}

TEST_F(JobQueueTest, ChannelRefusesSubmitsUntilCreated) {
  StartQueue(2);
  EXPECT_FALSE(Submit(1));
  EXPECT_EQ(channel.GetQueuedCount(), 0);
  EXPECT_EQ(channel.GetPending(), 0);
  // A refused Create leaves the channel uncreated, so the valid one that follows still succeeds.
  EXPECT_FALSE(channel.Create(0, sizeof(JobRecord)));
  ASSERT_TRUE(channel.Create(8, sizeof(JobRecord)));
  // A second Create is refused even with the same shape, and the capacity stays 8.
  EXPECT_FALSE(channel.Create(8, sizeof(JobRecord)));
  EXPECT_EQ(channel.GetCapacity(), 8);
  channel.SetName("PFX Updates");
  EXPECT_STREQ(channel.GetState()->m_xRecords.GetName(), "PFX Updates");
}

TEST_F(JobQueueTest, WithoutWorkersEachSubmitRunsOneRecordAtOnceOnTheCaller) {
  StartQueue(1);
  ASSERT_TRUE(channel.Create(4, sizeof(JobRecord)));
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(Submit(i));
    // No wait is needed: the record has run by the time Submit returns, so after the i-th submit
    // the count is exactly i.
    EXPECT_EQ(log.ran.load(), i);
    EXPECT_EQ(log.lastThreadId.load(), Kovan_Thread_GetCurrentId());
    EXPECT_EQ(channel.GetPending(), 0);
  }
  EXPECT_TRUE(channel.GetState()->m_xRecords.IsAllFree());
}

TEST_F(JobQueueTest, ThreadedSwitchMovesJobsBetweenCallerAndWorkersAtRunTime) {
  StartQueue(3);
  ASSERT_TRUE(channel.Create(4, sizeof(JobRecord)));
  const int32_t self = Kovan_Thread_GetCurrentId();

  ASSERT_TRUE(Kovan_Console_SetVarBool("CPU.MultiThreading.JobQueue.Threaded", false));
  // Checked without waiting, since with the switch off the job runs inside Submit even though two
  // workers exist.
  Submit(1);
  EXPECT_EQ(log.ran.load(), 1);
  EXPECT_EQ(log.lastThreadId.load(), self);

  ASSERT_TRUE(Kovan_Console_SetVarBool("CPU.MultiThreading.JobQueue.Threaded", true));
  Submit(2);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(log.ran.load(), 2);
  EXPECT_NE(log.lastThreadId.load(), self);
}

TEST_F(JobQueueTest, TaskCountVariablesStartAtZeroWithinTheirRange) {
  StartQueue(2);
  for (const char* name :
       {"CPU.MultiThreading.JobQueue.QueueTasks", "CPU.MultiThreading.JobQueue.FreeTasks"}) {
    EXPECT_EQ(Kovan_Console_GetVarIntA(name), 0) << name;
    EXPECT_TRUE(Kovan_Console_SetVarInt(name, 99999)) << name;
    // The refused value leaves the variable as it was, so the read below still gives 99999.
    EXPECT_FALSE(Kovan_Console_SetVarInt(name, 100000)) << name;
    EXPECT_EQ(Kovan_Console_GetVarIntA(name), 99999) << name;
  }
}

TEST_F(JobQueueTest, MultiThreadJobQueuesCommandKeepsTheQueuesOwnFlag) {
  StartQueue(2);
  Kovan_Console_RegisterLateCommands();
  Run("MultiThreadJobQueues 0");
  EXPECT_TRUE(Kovan_JobQueue_Get().m_bThreadingDisabled);
  // Without an argument the command reports the state and does not change it.
  EXPECT_EQ(Run("MultiThreadJobQueues"),
            std::vector<std::string>{"Multithreaded job queues currently Disabled"});
  // Only the command reads the flag: jobs still go to the workers.
  ASSERT_TRUE(channel.Create(4, sizeof(JobRecord)));
  Submit(1);
  ASSERT_TRUE(WaitIdle());
  EXPECT_NE(log.lastThreadId.load(), Kovan_Thread_GetCurrentId());
  Run("MultiThreadJobQueues 1");
  EXPECT_FALSE(Kovan_JobQueue_Get().m_bThreadingDisabled);
}

TEST_F(JobQueueTest, WorkerCatchesAThrowingJobAndGoesOn) {
  StartQueue(2);
  ASSERT_TRUE(channel.Create(8, sizeof(JobRecord)));
  log.throwingValue = 2;
  // Record 2 throws after it has been counted, so three runs are expected. An exception that left
  // the worker's thread function would end the whole process, and record 3 would never run.
  for (int value : {1, 2, 3}) Submit(value);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(log.ran.load(), 3);
  // The thrown job's slot came back, so the whole pool can be filled again.
  EXPECT_TRUE(channel.GetState()->m_xRecords.IsAllFree());
  Submit(4);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(log.ran.load(), 4);
}

TEST_F(JobQueueTest, DrainRemovesQueuedRecordsUnrunAndWaitsForTheRunningOne) {
  StartQueue(2);
  TestGate gate;
  log.gate = &gate;
  log.gatedValue = 0;
  ASSERT_TRUE(channel.Create(8, sizeof(JobRecord)));
  Submit(0);
  // Record 0 must have left the queue before the others are submitted; otherwise Drain could
  // remove it as well and the counts of 5 removed and 1 run would not hold.
  ASSERT_TRUE(WaitUntil([&] { return gate.Arrived() == 1; }));
  for (int value = 1; value <= 5; ++value) Submit(value);

  // Stays at -1 until Drain returns, since a real result cannot be negative.
  std::atomic<int> removed{-1};
  std::thread drainer([&] { removed = channel.Drain(); });
  // An empty queue shows that Drain has done its removing, so from here only the running record
  // can be holding it back.
  ASSERT_TRUE(WaitUntil([&] { return channel.GetQueuedCount() == 0; }));
  LetOtherThreadsRun();
  EXPECT_EQ(removed.load(), -1) << "Drain returned while a record was still running";
  gate.Open();
  drainer.join();
  EXPECT_EQ(removed.load(), 5);
  EXPECT_EQ(log.ran.load(), 1);
  EXPECT_EQ(channel.GetPending(), 0);
}

TEST_F(JobQueueTest, SubmitterYieldsWhileEveryTicketSlotIsTaken) {
  StartQueue(2);
  TestGate gate;
  log.gate = &gate;
  log.gatedValue = 0;
  // Twice as many record slots as tickets, so the submitter is stopped by the tickets and not by a
  // full record pool.
  ASSERT_TRUE(channel.Create(2 * kKovanJobQueueTicketSlots, sizeof(JobRecord)));
  Submit(0);
  ASSERT_TRUE(WaitUntil([&] { return gate.Arrived() == 1; }));

  // The one worker holds the first ticket while it runs, so the 100th ticket after it
  // finds no slot.
  std::atomic<int> submitted{0};
  std::thread producer([&] {
    for (int value = 1; value <= kKovanJobQueueTicketSlots; ++value) {
      Submit(value);
      ++submitted;
    }
  });
  const Kovan_LockFreeQueue& tickets = Kovan_JobQueue_Get().m_xTickets;
  ASSERT_TRUE(WaitUntil([&] { return tickets.GetFilledCount() == kKovanJobQueueTicketSlots - 1; }));
  LetOtherThreadsRun();
  // With 100 ticket slots, 99 submits return and the next stays inside Submit. Once the gate
  // opens, all 100 run along with record 0, which makes 101.
  EXPECT_EQ(submitted.load(), kKovanJobQueueTicketSlots - 1);
  gate.Open();
  producer.join();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(log.ran.load(), kKovanJobQueueTicketSlots + 1);
}

TEST_F(JobQueueTest, ShutdownEndsWaitingWorkersAndLaterSubmitsRunInline) {
  StartQueue(4);
  ASSERT_EQ(Kovan_JobQueue_GetWorkerCount(), 3);
  Kovan_JobQueue_Shutdown();
  // A channel can still be created after shutdown; its submits then run on the caller, so the
  // results are read without waiting.
  ASSERT_TRUE(channel.Create(2, sizeof(JobRecord)));
  Submit(1);
  EXPECT_EQ(log.ran.load(), 1);
  EXPECT_EQ(log.lastThreadId.load(), Kovan_Thread_GetCurrentId());
}

// Many producers, the workers and the client itself all take records of one channel;
// every record must run exactly once and none may be lost while pools are full.
TEST_F(JobQueueTest, ManyJobsFromManyProducersAllRunExactlyOnce) {
  constexpr int kProducers = 8;
  constexpr int kPerProducer = 3000;
  StartQueue(4);
  // Sized once for all 24000 records, because atomics can be neither copied nor moved when a
  // vector grows.
  std::vector<std::atomic<int>> runs(kProducers * kPerProducer);
  log.runsPerValue = &runs;
  // Far fewer slots than records, so producers keep running into a full pool.
  ASSERT_TRUE(channel.Create(64, sizeof(JobRecord)));

  std::atomic<int> producersDone{0};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    // `p` is captured by value since the loop changes it while the threads run. It makes each
    // value unique: producer 2 with i = 5 submits 6005.
    producers.emplace_back([&, p] {
      for (int i = 0; i < kPerProducer; ++i) Submit(p * kPerProducer + i);
      ++producersDone;
    });
  }
  JobRecord record{};
  while (producersDone.load() < kProducers) {
    if (!channel.TakeRecord(&record)) continue;
    RunJob(&record);
    // Must follow each successful TakeRecord, or the channel would keep counting the record as
    // pending and WaitIdle would time out.
    channel.FinishRecord();
  }
  for (std::thread& producer : producers) producer.join();
  ASSERT_TRUE(WaitIdle());
  for (size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 1) << "record " << i;
  EXPECT_TRUE(channel.GetState()->m_xRecords.IsAllFree());
}

}  // namespace
