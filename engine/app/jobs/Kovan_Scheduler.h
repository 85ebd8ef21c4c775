#pragma once
// Kovan_Scheduler runs periodic tasks on the main thread within a time budget per
// update (7.5 ms). Tasks are kept sorted by their next due time; each update runs the
// due ones and, while time allows, some that are almost due, learning each task's
// average cost and the average time between updates. Tasks may add and remove tasks
// from inside Run: such changes take effect when the update ends.
//
// Times come from a clock given at construction: the time at the start of the frame and
// the time elapsed since then. The default is the frame clock (elapsed capped at 0.2 s);
// tests hand in their own to step time exactly.

#include <cstdint>
#include <new>

// A task the scheduler copies and runs. The copy lives in storage of
// kKovanSchedulerTaskCopySize bytes; larger tasks are refused.
class Kovan_SchedulerTask {
 public:
  virtual ~Kovan_SchedulerTask() = default;
  // Constructs a copy of this task at `memory`.
  virtual void CloneInto(void* memory) const = 0;
  // `elapsedSeconds`: the time since the task last ran (its period on the first run).
  virtual void Run(float elapsedSeconds) = 0;
  virtual int32_t GetSize() const = 0;
};

// The usual task: a member function of an owner, called with the elapsed time.
template <typename Owner>
class Kovan_SchedulerMemberTask final : public Kovan_SchedulerTask {
 public:
  using Method = void (Owner::*)(float elapsedSeconds);
  Kovan_SchedulerMemberTask(Owner* owner, Method method) : m_pxOwner(owner), m_pfnMethod(method) {}
  void CloneInto(void* memory) const override { new (memory) Kovan_SchedulerMemberTask(*this); }
  void Run(float elapsedSeconds) override { (m_pxOwner->*m_pfnMethod)(elapsedSeconds); }
  int32_t GetSize() const override { return static_cast<int32_t>(sizeof(*this)); }

 private:
  Owner* m_pxOwner;
  Method m_pfnMethod;
};

// Room for one task copy: an owner-and-member-function task on this 64-bit build.
inline constexpr int32_t kKovanSchedulerTaskCopySize = 32;
inline constexpr float kKovanSchedulerBudget = 0.0075f;
inline constexpr int32_t kKovanSchedulerLogSize = 32768;
inline constexpr int32_t kKovanSchedulerLogEntryMax = 256;
inline constexpr int32_t kKovanSchedulerStatLines = 5;

struct Kovan_SchedulerClock {
  float (*frameStartTime)();  // seconds
  float (*frameElapsed)();    // seconds since the frame started
};

// The frame clock's total frame time and its capped elapsed time.
Kovan_SchedulerClock Kovan_Scheduler_FrameClock();

struct Kovan_SchedulerTaskRecord {
  int32_t m_iId;
  Kovan_SchedulerTask* m_pxHandler;  // the scheduler's copy
  float m_fPeriod;
  bool m_bFirstRun;
  float m_fLastRun;  // -1: never
  float m_fDue;
  float m_fAvgCost;
  bool m_bRemoveRequested;  // asked for during an update; carried out when it ends
  Kovan_SchedulerTaskRecord* m_pxPrevious;
  Kovan_SchedulerTaskRecord* m_pxNext;
};

struct Kovan_SchedulerStatLine {
  char m_acText[128];
  uint32_t m_uColour;  // ARGB
};

// Draws one line of text at (x, y) in the current font.
using Kovan_Scheduler_DrawText = void (*)(float x, float y, uint32_t colour, const char* text);

class Kovan_Scheduler {
 public:
  explicit Kovan_Scheduler(const Kovan_SchedulerClock& clock = Kovan_Scheduler_FrameClock());
  ~Kovan_Scheduler();
  Kovan_Scheduler(const Kovan_Scheduler&) = delete;
  Kovan_Scheduler& operator=(const Kovan_Scheduler&) = delete;

  // Copies the task; its first due time is now + a random part of the period, so that
  // tasks added together spread out. Returns its id, or -1 when the task is too large
  // or no record can be had.
  int32_t AddTask(float period, const Kovan_SchedulerTask& task);
  // Ids that no task has are ignored.
  void RemoveTask(int32_t id);
  void SetTaskPeriod(int32_t id, float period);
  void Update();

  void SetLogEnabled(bool enabled);
  // When enabled, appends at most 256 formatted characters, flushing first when the
  // buffer could overflow.
  void Log(const char* format, ...);
  void FlushLog(bool quiet);
  const char* GetLog() const { return m_pcLog; }
  int32_t GetLogLength() const { return m_iLogLength; }

  void GetStatLines(Kovan_SchedulerStatLine (&lines)[kKovanSchedulerStatLines]) const;
  // Draws the stat lines, y advancing by `lineHeight` for each.
  void DrawStats(float& x, float& y, float lineHeight, Kovan_Scheduler_DrawText drawText) const;

  // A task added or still active (null for an unknown id).
  const Kovan_SchedulerTaskRecord* FindTask(int32_t id) const;
  int32_t GetTaskCount() const { return m_xActive.m_iCount; }
  float GetBudget() const { return m_fBudget; }
  float GetAveragePeriodRatio() const { return m_fAvgPeriodRatio; }
  float GetAverageUpdateTime() const { return m_fAvgUpdateTime; }
  float GetAverageTasksRun() const { return m_fAvgTasksRun; }
  float GetAverageEarlyRuns() const { return m_fAvgEarlyRuns; }
  float GetAverageUpdateInterval() const { return m_fAvgUpdateInterval; }

 private:
  struct TaskList {
    Kovan_SchedulerTaskRecord* m_pxHead = nullptr;
    Kovan_SchedulerTaskRecord* m_pxTail = nullptr;
    int32_t m_iCount = 0;
  };

  float Now() const { return m_xClock.frameStartTime() + m_xClock.frameElapsed(); }
  // Runs the first task and moves it to its next due time.
  void RunTask(Kovan_SchedulerTaskRecord& task, float now, float taskStart);
  void FinishUpdate();
  Kovan_SchedulerTaskRecord* FindIn(const TaskList& list, int32_t id) const;
  static void InsertByDue(TaskList& list, Kovan_SchedulerTaskRecord* task);
  static void PushFront(TaskList& list, Kovan_SchedulerTaskRecord* task);
  static void Unlink(TaskList& list, Kovan_SchedulerTaskRecord* task);
  static void FreeTask(Kovan_SchedulerTaskRecord* task);

  Kovan_SchedulerClock m_xClock;
  float m_fBudget = kKovanSchedulerBudget;
  int32_t m_iNextId = 0;
  bool m_bUpdating = false;
  TaskList m_xActive;
  TaskList m_xAdded;
  float m_fAvgPeriodRatio = 0.0f;
  float m_fAvgUpdateTime = 0.0f;
  float m_fAvgTasksRun = 0.0f;
  float m_fAvgEarlyRuns = 0.0f;
  bool m_bLogEnabled = false;
  char* m_pcLog = nullptr;
  int32_t m_iLogLength = 0;
  bool m_bLogFresh = false;
  float m_fLastUpdate;
  float m_fAvgUpdateInterval = 0.0f;
};
