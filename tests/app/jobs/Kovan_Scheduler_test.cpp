/*
 * Drives the scheduler with a fake clock made of two globals, so a test decides when a frame
 * starts and how much of it has been used. Tests add small task objects, move the clock with
 * NextFrame, call Update, and then read the run log, the task records or the scheduler's averages.
 * A task spends time by advancing the elapsed global inside Run, which is how the scheduler sees a
 * cost without any real waiting. The clock is shared by every scheduler in the process, so it has
 * to be at zero before a fixture builds its own.
 */
#include "engine/app/jobs/Kovan_Scheduler.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The test's clock: the frame start and the time elapsed in the frame, moved only by
// the test and by the tasks it runs.
float g_frameStart = 0.0f;
float g_frameElapsed = 0.0f;
float FrameStart() { return g_frameStart; }
float FrameElapsed() { return g_frameElapsed; }
constexpr Kovan_SchedulerClock kTestClock{FrameStart, FrameElapsed};

constexpr float kMs = 0.001f;

// A task that costs `cost` seconds of the frame and records each run's elapsed time.
struct RunLog {
  // One entry for each run, so its size is also the run count that the tests compare.
  std::vector<float> elapsed;
};

class CostlyTask final : public Kovan_SchedulerTask {
 public:
  CostlyTask(RunLog* log, float cost) : m_pxLog(log), m_fCost(cost) {}
  // Copies the task into memory supplied by the caller. The copy shares the log pointer, so the
  // log must outlive every update that can run the task.
  void CloneInto(void* memory) const override { new (memory) CostlyTask(*this); }
  void Run(float elapsedSeconds) override {
    m_pxLog->elapsed.push_back(elapsedSeconds);
    // Moving the clock here, inside Run, makes the cost count against the frame's budget and
    // against this task's average.
    g_frameElapsed += m_fCost;
  }
  int32_t GetSize() const override { return sizeof(*this); }

 private:
  RunLog* m_pxLog;
  float m_fCost;
};

class OversizedTask final : public Kovan_SchedulerTask {
 public:
  void CloneInto(void* memory) const override { new (memory) OversizedTask(*this); }
  void Run(float) override {}
  int32_t GetSize() const override { return sizeof(*this); }

 private:
  // The payload alone fills the copy limit, and the virtual functions add to the object's size, so
  // sizeof is sure to exceed the limit.
  char m_acPayload[kKovanSchedulerTaskCopySize] = {};
};

// The scheduler reads the clock when it is built, so the clock goes back to zero first:
// a member declared before it does that, which SetUp would do too late.
struct ClockAtZero {
  ClockAtZero() {
    g_frameStart = 0.0f;
    g_frameElapsed = 0.0f;
  }
};

class SchedulerTest : public ::testing::Test {
 protected:
  // A new frame: everything added so far is due.
  void NextFrame(float frameStart) {
    g_frameStart = frameStart;
    // Without this the cost of the previous frame's tasks would still count against the new
    // frame's budget.
    g_frameElapsed = 0.0f;
  }
  int32_t Add(RunLog& log, float period, float cost) {
    // The task passed in is a temporary that ends with this statement, so what runs later is the
    // clone made through CloneInto.
    return scheduler.AddTask(period, CostlyTask(&log, cost));
  }

  ClockAtZero clockAtZero_;
  Kovan_Scheduler scheduler{kTestClock};
};

TEST_F(SchedulerTest, WithoutTasksOnlyTheIntervalAverageMoves) {
  NextFrame(1.0f);
  scheduler.Update();
  // The average moves by a hundredth of the new interval: from 0 towards 1.0 s gives 0.01.
  EXPECT_FLOAT_EQ(scheduler.GetAverageUpdateInterval(), 0.01f);
  EXPECT_FLOAT_EQ(scheduler.GetAverageTasksRun(), 0.0f);
  EXPECT_FLOAT_EQ(scheduler.GetAverageUpdateTime(), 0.0f);
}

TEST_F(SchedulerTest, TasksAddedTogetherSpreadOverTheirPeriod) {
  RunLog log;
  NextFrame(5.0f);
  std::set<float> dues;
  for (int i = 0; i < 10; ++i) {
    const Kovan_SchedulerTaskRecord* task = scheduler.FindTask(Add(log, 0.1f, 0.0f));
    ASSERT_NE(task, nullptr);
    // A new task is due somewhere within one period of the frame start, here from 5.0 up to but
    // not including 5.1. A test that wants a task to be due must therefore move the clock by at
    // least its period.
    EXPECT_GE(task->m_fDue, 5.0f);
    EXPECT_LT(task->m_fDue, 5.1f);
    dues.insert(task->m_fDue);
  }
  // More than one distinct due time is enough; the exact spread is left open.
  EXPECT_GT(dues.size(), 1u);
  EXPECT_EQ(scheduler.GetTaskCount(), 10);
}

// A task that has not run yet is estimated at 3.75 ms, half the budget. With 3 ms tasks, 4.5 ms
// are left after the first, so a second fits; then 1.5 ms are left and the third must wait. With 8
// ms tasks nothing is left after the first. With 0.1 ms tasks at least 7.1 ms remain before the
// fifth, so all five run.
struct BudgetCase {
  const char* name;
  int tasks;
  float costMs;
  int expectedRuns;
};

class SchedulerBudget : public SchedulerTest, public ::testing::WithParamInterface<BudgetCase> {};

// The first due task always runs; each further one only while its own average cost
// fits in what is left of the 7.5 ms.
TEST_P(SchedulerBudget, StopsStartingTasksOnceTheBudgetIsSpent) {
  RunLog log;
  // A period of 1 s puts each due time before 1.0, so the frame at 2.0 finds the whole set due and
  // the budget alone limits the runs.
  for (int i = 0; i < GetParam().tasks; ++i) Add(log, 1.0f, GetParam().costMs * kMs);
  NextFrame(2.0f);
  scheduler.Update();
  EXPECT_EQ(static_cast<int>(log.elapsed.size()), GetParam().expectedRuns);
}

INSTANTIATE_TEST_SUITE_P(Costs, SchedulerBudget,
                         ::testing::Values(BudgetCase{"cheap_all_run_once", 5, 0.1f, 5},
                                           BudgetCase{"three_ms_two_fit", 3, 3.0f, 2},
                                           BudgetCase{"over_budget_only_first", 3, 8.0f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, CostEstimateLearnsButIgnoresRunsLongerThanTheBudget) {
  RunLog log;
  const int32_t slow = Add(log, 1.0f, 10.0f * kMs);
  NextFrame(2.0f);
  scheduler.Update();
  // The first estimate is half the budget and a 10 ms run does not change it.
  EXPECT_FLOAT_EQ(scheduler.FindTask(slow)->m_fAvgCost, kKovanSchedulerBudget * 0.5f);

  // A second scheduler has its own averages but reads the same clock, which stands at 2.0 here.
  // Its task is due before 3.0, hence the next frame at 4.0.
  Kovan_Scheduler other(kTestClock);
  const int32_t quick = other.AddTask(1.0f, CostlyTask(&log, 2.0f * kMs));
  NextFrame(4.0f);
  other.Update();
  // Weight min(elapsed + 0.1, 0.9) = 0.9 for a first run of a 1 s task.
  EXPECT_NEAR(other.FindTask(quick)->m_fAvgCost, 3.75f * kMs + (2.0f - 3.75f) * kMs * 0.9f, 1e-6f);
}

TEST_F(SchedulerTest, RunGetsThePeriodFirstThenTheTimeSinceItsLastRun) {
  RunLog log;
  const int32_t id = Add(log, 0.5f, 0.0f);
  NextFrame(1.0f);
  scheduler.Update();
  // The next due time is the frame start plus the period, 1.0 + 0.5, and does not depend on the
  // random-looking first due time.
  EXPECT_EQ(scheduler.FindTask(id)->m_fDue, 1.5f);
  NextFrame(1.25f);
  scheduler.Update();  // not yet due and too far off to run early
  NextFrame(1.75f);
  scheduler.Update();
  ASSERT_EQ(log.elapsed.size(), 2u);
  EXPECT_FLOAT_EQ(log.elapsed[0], 0.5f);
  EXPECT_FLOAT_EQ(log.elapsed[1], 0.75f);
  // Each run blends its elapsed time divided by the period into the average, with weight
  // min(elapsed + 0.1, 0.9). The first run has ratio 1 and weight 0.6, which takes the average
  // from 0 to 0.6; the second has ratio 0.75 / 0.5 = 1.5 and weight 0.85.
  EXPECT_FLOAT_EQ(scheduler.GetAveragePeriodRatio(), 0.6f + (1.5f - 0.6f) * 0.85f);
}

// Tasks that change the scheduler from inside Run.
class SelfRemovingTask final : public Kovan_SchedulerTask {
 public:
  // The id is passed by pointer because AddTask returns it after the task has already been built
  // and cloned.
  SelfRemovingTask(Kovan_Scheduler* scheduler, int32_t* id, int* runs)
      : m_pxScheduler(scheduler), m_piId(id), m_piRuns(runs) {}
  void CloneInto(void* memory) const override { new (memory) SelfRemovingTask(*this); }
  void Run(float) override {
    ++*m_piRuns;
    m_pxScheduler->RemoveTask(*m_piId);
    // A removal made during an update is deferred: the record stays findable until Update has
    // finished with it.
    EXPECT_NE(m_pxScheduler->FindTask(*m_piId), nullptr) << "removed during the update";
  }
  int32_t GetSize() const override { return sizeof(*this); }

 private:
  Kovan_Scheduler* m_pxScheduler;
  int32_t* m_piId;
  int* m_piRuns;
};

class AddingTask final : public Kovan_SchedulerTask {
 public:
  AddingTask(Kovan_Scheduler* scheduler, RunLog* log, int32_t* addedId)
      : m_pxScheduler(scheduler), m_pxLog(log), m_piAddedId(addedId) {}
  void CloneInto(void* memory) const override { new (memory) AddingTask(*this); }
  void Run(float) override {
    // The id doubles as a flag: once it is zero or more, further runs add nothing.
    if (*m_piAddedId < 0) *m_piAddedId = m_pxScheduler->AddTask(0.0f, CostlyTask(m_pxLog, 0.0f));
  }
  int32_t GetSize() const override { return sizeof(*this); }

 private:
  Kovan_Scheduler* m_pxScheduler;
  RunLog* m_pxLog;
  int32_t* m_piAddedId;
};

TEST_F(SchedulerTest, TaskRemovingItselfIsGoneAfterTheUpdate) {
  int32_t id = -1;
  int runs = 0;
  id = scheduler.AddTask(1.0f, SelfRemovingTask(&scheduler, &id, &runs));
  NextFrame(2.0f);
  scheduler.Update();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(scheduler.FindTask(id), nullptr);
  EXPECT_EQ(scheduler.GetTaskCount(), 0);
}

TEST_F(SchedulerTest, TaskAddedFromRunFirstRunsInALaterUpdate) {
  RunLog log;
  int32_t addedId = -1;
  scheduler.AddTask(1.0f, AddingTask(&scheduler, &log, &addedId));
  NextFrame(2.0f);
  scheduler.Update();
  ASSERT_GE(addedId, 0);
  // The added task has period 0 and is due at once, yet the update that added it must not run it.
  EXPECT_TRUE(log.elapsed.empty());
  EXPECT_EQ(scheduler.GetTaskCount(), 2);
  NextFrame(2.001f);
  scheduler.Update();
  EXPECT_EQ(log.elapsed.size(), 1u);
}

TEST_F(SchedulerTest, RefusesOversizedTasksAndIgnoresUnknownIds) {
  // A refused task gets -1, which is never a valid id, so callers can test for a negative result.
  EXPECT_EQ(scheduler.AddTask(1.0f, OversizedTask()), -1);
  RunLog log;
  const int32_t first = Add(log, 1.0f, 0.0f);
  // Ids are handed out in sequence, which makes first + 7 an id that no task has.
  EXPECT_EQ(Add(log, 1.0f, 0.0f), first + 1);
  scheduler.RemoveTask(first + 7);
  EXPECT_EQ(scheduler.GetTaskCount(), 2);
  scheduler.RemoveTask(first);
  EXPECT_EQ(scheduler.FindTask(first), nullptr);
  EXPECT_EQ(scheduler.GetTaskCount(), 1);
}

TEST_F(SchedulerTest, SetTaskPeriodBringsTheDueTimeForwardOnly) {
  RunLog log;
  NextFrame(1.0f);
  const int32_t id = Add(log, 10.0f, 0.0f);
  const float due = scheduler.FindTask(id)->m_fDue;
  scheduler.SetTaskPeriod(id, 100.0f);
  // The due time was drawn within 10 s of 1.0, and a longer period does not push it back.
  EXPECT_EQ(scheduler.FindTask(id)->m_fDue, due);
  scheduler.SetTaskPeriod(id, 0.0f);
  // A period of 0 pulls the due time in to the current frame start, while the task still counts as
  // never run.
  EXPECT_EQ(scheduler.FindTask(id)->m_fDue, 1.0f);
  EXPECT_EQ(scheduler.FindTask(id)->m_fPeriod, 0.0f);
  EXPECT_TRUE(scheduler.FindTask(id)->m_bFirstRun);
}

struct Owner {
  float total = 0.0f;
  void Tick(float elapsed) { total += elapsed; }
};

TEST_F(SchedulerTest, MemberTasksFitTheCopyAndCallTheirOwner) {
  static_assert(sizeof(Kovan_SchedulerMemberTask<Owner>) <= kKovanSchedulerTaskCopySize);
  Owner owner;
  ASSERT_GE(scheduler.AddTask(0.25f, Kovan_SchedulerMemberTask<Owner>(&owner, &Owner::Tick)), 0);
  NextFrame(1.0f);
  scheduler.Update();
  // The first run is given the period as its elapsed time, so the owner receives 0.25 although a
  // whole second has passed.
  EXPECT_FLOAT_EQ(owner.total, 0.25f);
}

TEST_F(SchedulerTest, LogCollectsUpdatesAndFlushesWithOrWithoutBanner) {
  scheduler.Update();
  // While logging is off, an update leaves no log buffer behind.
  EXPECT_EQ(scheduler.GetLog(), nullptr);
  scheduler.SetLogEnabled(true);
  scheduler.Update();
  EXPECT_STREQ(scheduler.GetLog(), "avg task exec period %age: 0.00%\n");
  scheduler.FlushLog(false);
  EXPECT_STREQ(scheduler.GetLog(), "\n************\nLOG FLUSHED!\n************\n\n");
  scheduler.FlushLog(true);
  EXPECT_EQ(scheduler.GetLogLength(), 0);
  // Filling the buffer flushes it instead of running past its end.
  for (int i = 0; i < 1000; ++i) scheduler.Log("%s", std::string(200, 'x').c_str());
  // The loop logs 200,000 characters in total, and the length must still end below the buffer
  // size.
  EXPECT_LT(scheduler.GetLogLength(), kKovanSchedulerLogSize);
}

TEST_F(SchedulerTest, StatsTurnRedWhenOverBudget) {
  RunLog log;
  Add(log, 1.0f, 0.0f);
  Kovan_SchedulerStatLine lines[kKovanSchedulerStatLines];
  scheduler.GetStatLines(lines);
  EXPECT_STREQ(lines[0].m_acText, "Number of tasks: 1");
  EXPECT_STREQ(lines[2].m_acText, "Average execution time: 0.000000 (0.000000% of max)");
  EXPECT_EQ(lines[2].m_uColour, 0xFF00FF00u);
  EXPECT_STREQ(lines[4].m_acText, "Average time between scheduler updates: 0.000000");
  // Updates spent in a task that takes a whole second drive the time average over the budget.
  RunLog slowLog;
  // The cost is in seconds, so each run overshoots the budget more than a hundredfold. Such runs
  // leave the estimate at 3.75 ms, so the task still fits after the free one and runs in each of
  // the ten frames.
  Add(slowLog, 0.0f, 1.0f);
  for (int i = 0; i < 10; ++i) {
    NextFrame(static_cast<float>(i + 2));
    scheduler.Update();
  }
  scheduler.GetStatLines(lines);
  EXPECT_EQ(lines[2].m_uColour, 0xFFFF0000u);

  // Static because the drawing callback is a lambda without captures, which can still reach a
  // static local. It is cleared first since it would keep its contents if the test were repeated
  // in one process.
  static std::vector<std::string> drawn;
  drawn.clear();
  float x = 4.0f;
  float y = 0.0f;
  scheduler.DrawStats(x, y, 10.0f, [](float, float, uint32_t, const char* text) { drawn.push_back(text); });
  // DrawStats moves y on by the line height for each line: 5 * 10 = 50.
  EXPECT_EQ(y, 50.0f);
  ASSERT_EQ(drawn.size(), 5u);
  EXPECT_EQ(drawn[0], "Number of tasks: 2");
}

}  // namespace
