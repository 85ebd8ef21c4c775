/*
 * Runs periodic tasks from a linked list sorted by due time, so that the head is the next
 * candidate. Update takes the head again and again; RunTask calls the handler, updates the
 * averages and re-sorts the record under its new due time. While m_bUpdating is set, additions
 * wait in a second list and removals are only flagged, until FinishUpdate merges the former and
 * frees the latter. Averages learned in earlier updates decide how much later ones take on.
 */
#include "engine/app/jobs/Kovan_Scheduler.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "engine/core/Kovan_Memory.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/containers/Kovan_BlockPool.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/text/Kovan_Format.h"

namespace {

constexpr int32_t kElementsPerBlock = 16;
// Running averages over updates move by this much of each new sample.
constexpr float kUpdateAverageWeight = 0.01f;
// A task starts early only when it is due within this share of the time to the
// expected next update.
constexpr float kEarlyRunWindow = 0.333333f;
constexpr float kCostMargin = 1.5f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr float kPeriodRatioWarning = 1.1f;
const char kFlushBanner[] = "\n************\nLOG FLUSHED!\n************\n\n";

// Records and task copies of every scheduler; the schedulers belong to the main thread.
Kovan_BlockPool& RecordPool() {
  static Kovan_BlockPool pool(kElementsPerBlock, sizeof(Kovan_SchedulerTaskRecord));
  return pool;
}

Kovan_BlockPool& CopyPool() {
  static Kovan_BlockPool pool(kElementsPerBlock, kKovanSchedulerTaskCopySize);
  return pool;
}

float FrameStartTime() { return Kovan_Time_GetClock().unscaledTotal; }

// Exponential moving average: an average of 10 with a sample of 20 and weight 0.01 becomes 10.1.
void Average(float& average, float sample, float weight) { average += (sample - average) * weight; }

}  // namespace

Kovan_SchedulerClock Kovan_Scheduler_FrameClock() {
  return {FrameStartTime, Kovan_Time_GetFrameElapsedCapped};
}

Kovan_Scheduler::Kovan_Scheduler(const Kovan_SchedulerClock& clock)
    : m_xClock(clock), m_fLastUpdate(clock.frameStartTime()) {}

Kovan_Scheduler::~Kovan_Scheduler() {
  for (TaskList* list : {&m_xActive, &m_xAdded}) {
    while (list->m_pxHead != nullptr) {
      Kovan_SchedulerTaskRecord* task = list->m_pxHead;
      Unlink(*list, task);
      FreeTask(task);
    }
  }
  SetLogEnabled(false);
}

int32_t Kovan_Scheduler::AddTask(float period, const Kovan_SchedulerTask& task) {
  if (task.GetSize() > kKovanSchedulerTaskCopySize) return -1;
  auto* record = static_cast<Kovan_SchedulerTaskRecord*>(RecordPool().Alloc());
  if (record == nullptr) return -1;
  void* copy = CopyPool().Alloc();
  if (copy == nullptr) {
    RecordPool().Free(record);
    return -1;
  }
  // The block's address is used directly as a Kovan_SchedulerTask pointer below, so CloneInto has
  // to build an object whose Kovan_SchedulerTask base sits at the very start.
  task.CloneInto(copy);
  // With period 2 at time 10 the first run falls due between 10 and 12. The record starts with
  // half the budget, 0.00375 s, as its assumed cost until real runs correct it.
  const float due = m_xClock.frameStartTime() + Kovan_Random_FloatInRange(0.0f, period);
  *record = {m_iNextId++,
             static_cast<Kovan_SchedulerTask*>(copy),
             period,
             true,
             -1.0f,
             due,
             m_fBudget * 0.5f,
             false,
             nullptr,
             nullptr};
  if (m_bUpdating) {
    PushFront(m_xAdded, record);
  } else {
    InsertByDue(m_xActive, record);
  }
  return record->m_iId;
}

void Kovan_Scheduler::RemoveTask(int32_t id) {
  // The id may belong to the task whose Run is on the call stack; freeing it now would leave
  // RunTask working on a released record.
  if (m_bUpdating) {
    Kovan_SchedulerTaskRecord* task = FindIn(m_xActive, id);
    if (task == nullptr) task = FindIn(m_xAdded, id);
    if (task != nullptr) task->m_bRemoveRequested = true;
    return;
  }
  // Outside an update the added list is empty, because FinishUpdate drains it, so searching the
  // active list is enough.
  Kovan_SchedulerTaskRecord* task = FindIn(m_xActive, id);
  if (task == nullptr) return;
  Unlink(m_xActive, task);
  FreeTask(task);
}

// A new period can bring the due time forward but not push it back. At time 10 with a run due at
// 12, period 0.5 moves it to 10.5, while period 5 leaves it at 12 and counts from that run on.
void Kovan_Scheduler::SetTaskPeriod(int32_t id, float period) {
  if (Kovan_SchedulerTaskRecord* task = FindIn(m_xActive, id)) {
    task->m_fPeriod = period;
    // The wait in progress began under the old period; this flag keeps it out of the period
    // statistics.
    task->m_bFirstRun = true;
    const float due = std::min(task->m_fDue, Now() + period);
    if (due != task->m_fDue && !m_bUpdating) {
      Unlink(m_xActive, task);
      task->m_fDue = due;
      InsertByDue(m_xActive, task);
    } else {
      // During an update the order is restored when the task next runs.
      task->m_fDue = due;
    }
  } else if (Kovan_SchedulerTaskRecord* pending = FindIn(m_xAdded, id)) {
    pending->m_fPeriod = period;
    pending->m_bFirstRun = true;
  }
}

void Kovan_Scheduler::Update() {
  m_bUpdating = true;
  const float start = m_xClock.frameElapsed();
  const float updateTime = m_xClock.frameStartTime() + start;
  Average(m_fAvgUpdateInterval, updateTime - m_fLastUpdate, kUpdateAverageWeight);
  m_fLastUpdate = updateTime;
  Log("avg task exec period %%age: %.2f%%\n", static_cast<double>(m_fAvgPeriodRatio * 100.0f));

  int32_t ran = 0;
  int32_t early = 0;
  Kovan_SchedulerTaskRecord* task = m_xActive.m_pxHead;
  float now = Now();
  float taskStart = m_xClock.frameElapsed();
  // A task that has run gets a last-run time no earlier than updateTime, so meeting it at the head
  // ends the loop. Without this a task with period 0 could run over and over in one update.
  while (task != nullptr && task->m_fLastRun < updateTime) {
    if (now <= task->m_fDue) {
      // Early runs must fit with half their cost to spare. A new task, assumed to cost 0.00375 s,
      // needs 0.005625 s left, so it starts early only within the first 0.001875 s of the update.
      if (task->m_fAvgCost * kCostMargin > m_fBudget - (taskStart - start)) break;
      // With now at updateTime and an average interval of 0.03 s the window is about 0.01 s: a
      // task due in 0.008 s runs now, one due in 0.015 s waits.
      if (task->m_fDue - now >= (updateTime + m_fAvgUpdateInterval - now) * kEarlyRunWindow) break;
      ++early;
    }
    RunTask(*task, now, taskStart);
    ++ran;
    task = m_xActive.m_pxHead;
    // The budget stops overdue tasks only after a run, so one that is overdue when the loop starts
    // runs whatever it costs. With 0.005 s used, a next task averaging 0.003 s is left for a later
    // update. The head cannot be null here, because removals are deferred.
    if (task->m_fAvgCost >= m_fBudget - (m_xClock.frameElapsed() - start)) break;
    now = Now();
    taskStart = m_xClock.frameElapsed();
  }

  Average(m_fAvgTasksRun, static_cast<float>(ran), kUpdateAverageWeight);
  Average(m_fAvgUpdateTime, m_xClock.frameElapsed() - start, kUpdateAverageWeight);
  Average(m_fAvgEarlyRuns, static_cast<float>(early), kUpdateAverageWeight);
  FinishUpdate();
}

void Kovan_Scheduler::RunTask(Kovan_SchedulerTaskRecord& task, float now, float taskStart) {
  const float sinceLastRun = task.m_fLastRun < 0.0f ? task.m_fPeriod : now - task.m_fLastRun;
  task.m_pxHandler->Run(sinceLastRun);
  float cost = m_xClock.frameElapsed() - taskStart;
  // One run longer than the whole budget says little about the next; keep the estimate.
  if (cost > m_fBudget) cost = task.m_fAvgCost;
  // A task that runs rarely weighs its latest cost more.
  const float weight = std::min(sinceLastRun + 0.1f, 0.9f);
  // The weight is 0.13 for a task last run 0.03 s ago and 0.6 after 0.5 s; it stays at 0.9 from
  // 0.8 s up.
  Average(task.m_fAvgCost, cost, weight);
  task.m_fLastRun = now;
  // A task without a period runs every update: on time by definition.
  const float ratio = task.m_bFirstRun || task.m_fPeriod <= 0.0f ? 1.0f : sinceLastRun / task.m_fPeriod;
  task.m_bFirstRun = false;
  Average(m_fAvgPeriodRatio, ratio, weight);
  Unlink(m_xActive, &task);
  // Counted from the actual start and not from the old due time, so a late run shifts the later
  // ones instead of being caught up: due at 10 but run at 10.2 with period 1, the task is next due
  // at 11.2.
  task.m_fDue = now + task.m_fPeriod;
  InsertByDue(m_xActive, &task);
}

void Kovan_Scheduler::FinishUpdate() {
  m_bUpdating = false;
  // Additions are merged before the removal pass, so a task added and removed within the same
  // update is found and freed there.
  while (m_xAdded.m_pxHead != nullptr) {
    Kovan_SchedulerTaskRecord* task = m_xAdded.m_pxHead;
    Unlink(m_xAdded, task);
    InsertByDue(m_xActive, task);
  }
  Kovan_SchedulerTaskRecord* task = m_xActive.m_pxHead;
  while (task != nullptr) {
    Kovan_SchedulerTaskRecord* next = task->m_pxNext;
    if (task->m_bRemoveRequested) {
      Unlink(m_xActive, task);
      FreeTask(task);
    }
    task = next;
  }
}

const Kovan_SchedulerTaskRecord* Kovan_Scheduler::FindTask(int32_t id) const {
  const Kovan_SchedulerTaskRecord* task = FindIn(m_xActive, id);
  return task != nullptr ? task : FindIn(m_xAdded, id);
}

Kovan_SchedulerTaskRecord* Kovan_Scheduler::FindIn(const TaskList& list, int32_t id) const {
  for (Kovan_SchedulerTaskRecord* task = list.m_pxHead; task != nullptr; task = task->m_pxNext) {
    if (task->m_iId == id) return task;
  }
  return nullptr;
}

// After every task with an equal or earlier due time.
void Kovan_Scheduler::InsertByDue(TaskList& list, Kovan_SchedulerTaskRecord* task) {
  Kovan_SchedulerTaskRecord* next = list.m_pxHead;
  while (next != nullptr && next->m_fDue <= task->m_fDue) next = next->m_pxNext;
  Kovan_SchedulerTaskRecord* previous = next != nullptr ? next->m_pxPrevious : list.m_pxTail;
  task->m_pxPrevious = previous;
  task->m_pxNext = next;
  (previous != nullptr ? previous->m_pxNext : list.m_pxHead) = task;
  (next != nullptr ? next->m_pxPrevious : list.m_pxTail) = task;
  ++list.m_iCount;
}

void Kovan_Scheduler::PushFront(TaskList& list, Kovan_SchedulerTaskRecord* task) {
  task->m_pxPrevious = nullptr;
  task->m_pxNext = list.m_pxHead;
  (list.m_pxHead != nullptr ? list.m_pxHead->m_pxPrevious : list.m_pxTail) = task;
  list.m_pxHead = task;
  ++list.m_iCount;
}

// A missing neighbour marks an end of the list, so the head or tail is moved instead. The record
// must be in the list passed in, or the wrong ends and count would change.
void Kovan_Scheduler::Unlink(TaskList& list, Kovan_SchedulerTaskRecord* task) {
  (task->m_pxPrevious != nullptr ? task->m_pxPrevious->m_pxNext : list.m_pxHead) = task->m_pxNext;
  (task->m_pxNext != nullptr ? task->m_pxNext->m_pxPrevious : list.m_pxTail) = task->m_pxPrevious;
  task->m_pxPrevious = task->m_pxNext = nullptr;
  --list.m_iCount;
}

// The copy was constructed in pool memory, so it is destroyed in place before the
// memory goes back.
void Kovan_Scheduler::FreeTask(Kovan_SchedulerTaskRecord* task) {
  task->m_pxHandler->~Kovan_SchedulerTask();
  CopyPool().Free(task->m_pxHandler);
  RecordPool().Free(task);
}

void Kovan_Scheduler::SetLogEnabled(bool enabled) {
  if (enabled && m_pcLog == nullptr) {
    m_pcLog = static_cast<char*>(Kovan_AlignedAlloc16(kKovanSchedulerLogSize));
    if (m_pcLog != nullptr) m_pcLog[0] = '\0';
  } else if (!enabled) {
    Kovan_AlignedFree16(m_pcLog);
    m_pcLog = nullptr;
  }
  m_bLogEnabled = m_pcLog != nullptr;
  m_iLogLength = 0;
}

void Kovan_Scheduler::Log(const char* format, ...) {
  if (!m_bLogEnabled) return;
  // One entry may take 256 characters, so the log is flushed once its length passes 32511 of
  // 32768.
  if (m_iLogLength + kKovanSchedulerLogEntryMax > kKovanSchedulerLogSize - 1) FlushLog(false);
  va_list values;
  va_start(values, format);
  m_iLogLength +=
      Kovan_String_FormatV(m_pcLog + m_iLogLength, format, kKovanSchedulerLogEntryMax, true, values);
  va_end(values);
  m_bLogFresh = true;
}

void Kovan_Scheduler::FlushLog(bool quiet) {
  if (!m_bLogEnabled || m_iLogLength == 0) return;
  m_bLogFresh = false;
  m_iLogLength = 0;
  m_pcLog[0] = '\0';
  if (quiet) return;
  // The copy includes the terminator but the length does not, so the next entry overwrites it and
  // the text stays one string.
  std::memcpy(m_pcLog, kFlushBanner, sizeof(kFlushBanner));
  m_iLogLength = static_cast<int32_t>(sizeof(kFlushBanner) - 1);
}

void Kovan_Scheduler::GetStatLines(Kovan_SchedulerStatLine (&lines)[kKovanSchedulerStatLines]) const {
  auto put = [](Kovan_SchedulerStatLine& line, uint32_t colour, const char* format, auto... values) {
    Kovan_String_Format(line.m_acText, format, static_cast<int32_t>(sizeof(line.m_acText)), 1, values...);
    line.m_uColour = colour;
  };
  put(lines[0], kWhite, "Number of tasks: %d", GetTaskCount());
  put(lines[1], kWhite, "Average tasks executed per frame: %f", static_cast<double>(m_fAvgTasksRun));
  put(lines[2], m_fAvgUpdateTime > m_fBudget ? kRed : kGreen, "Average execution time: %f (%f%% of max)",
      static_cast<double>(m_fAvgUpdateTime), static_cast<double>(m_fAvgUpdateTime / m_fBudget * 100.0f));
  put(lines[3], m_fAvgPeriodRatio > kPeriodRatioWarning ? kRed : kGreen,
      "Average execution period: %f of max", static_cast<double>(m_fAvgPeriodRatio * 100.0f));
  put(lines[4], kWhite, "Average time between scheduler updates: %f",
      static_cast<double>(m_fAvgUpdateInterval));
}

void Kovan_Scheduler::DrawStats(float& x, float& y, float lineHeight,
                                Kovan_Scheduler_DrawText drawText) const {
  Kovan_SchedulerStatLine lines[kKovanSchedulerStatLines];
  GetStatLines(lines);
  for (const Kovan_SchedulerStatLine& line : lines) {
    drawText(x, y, line.m_uColour, line.m_acText);
    // The caller's y ends up below the last line, ready for more text.
    y += lineHeight;
  }
}
