#include "engine/app/jobs/Kovan_JobQueue.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/app/jobs/Kovan_JobChannel.h"
#include "engine/core/math/Kovan_Random.h"
#include "platform/kernel/Kovan_Event.h"
#include "platform/kernel/Kovan_Thread.h"

namespace {

constexpr int32_t kTaskCountMaximum = 99999;

void WorkerEntry(void* worker) { Kovan_JobQueue_WorkerMain(static_cast<Kovan_JobQueue_Worker*>(worker)); }

// Workers start like every engine thread: named, and with the alternate signal stack on
// which a stack overflow inside a job is still reported. They are not pinned: the system
// has only hard pins, and a worker pinned to one processor waits behind any other process
// that runs there, while a free one moves.
void StartWorkers(Kovan_JobQueue& queue, int32_t wanted) {
  queue.m_pxWorkers = new (std::nothrow) Kovan_JobQueue_Worker[wanted > 0 ? wanted : 1];
  if (queue.m_pxWorkers == nullptr) return;
  // Only workers that run are counted, so that tickets never wait for a missing one.
  for (int32_t i = 0; i < wanted; ++i) {
    Kovan_JobQueue_Worker& worker = queue.m_pxWorkers[queue.m_iWorkerCount];
    worker = {new (std::nothrow) Kovan_Event(true, false), &queue};
    char name[32];
    std::snprintf(name, sizeof(name), "JobQueueWorker%d", static_cast<int>(i + 1));
    if (worker.m_pxFinished == nullptr || !Kovan_Thread_Start(name, WorkerEntry, &worker, 2, worker.m_pxFinished)) {
      delete worker.m_pxFinished;
      worker.m_pxFinished = nullptr;
      continue;
    }
    ++queue.m_iWorkerCount;
  }
}

void RegisterConsole(Kovan_JobQueue& queue) {
  Kovan_Console_RegisterBoolVar(u"CPU.MultiThreading.JobQueue.Threaded", &queue.m_bThreaded, 0, 0);
  Kovan_Console_RegisterIntVar(u"CPU.MultiThreading.JobQueue.QueueTasks", &queue.m_iQueueTasks, 0,
                               kTaskCountMaximum, 0, 0);
  Kovan_Console_RegisterIntVar(u"CPU.MultiThreading.JobQueue.FreeTasks", &queue.m_iFreeTasks, 0,
                               kTaskCountMaximum, 0, 0);
  Kovan_Console_Hooks().jobQueueThreadingDisabled = &queue.m_bThreadingDisabled;
}

// Gives the record's slot back and then counts it as finished, also when the callback
// throws. Finishing comes last: once the pending count reaches 0 the client may free
// the channel, so nothing of it may be touched afterwards.
class FinishRecordOnExit {
 public:
  FinishRecordOnExit(const Kovan_JobTicket& ticket, Kovan_LockFreeQueue::Node* node)
      : m_xTicket(ticket), m_pxNode(node) {}
  ~FinishRecordOnExit() {
    m_xTicket.m_pxRecords->ReleaseSlot(m_pxNode);
    m_xTicket.m_pxChannel->FinishRecord();
  }
  FinishRecordOnExit(const FinishRecordOnExit&) = delete;
  FinishRecordOnExit& operator=(const FinishRecordOnExit&) = delete;

 private:
  const Kovan_JobTicket& m_xTicket;
  Kovan_LockFreeQueue::Node* m_pxNode;
};

void RunTicketGuarded(const Kovan_JobTicket& ticket) {
  try {
    Kovan_JobQueue_RunTicket(ticket);
  } catch (...) {
    // A throwing job is dropped; its record was finished on the way out.
  }
}

}  // namespace

Kovan_JobQueue::Kovan_JobQueue() : m_xTickets(kKovanJobQueueTicketSlots, sizeof(Kovan_JobTicket)) {
  m_xTickets.SetName("JobQueue");
}

Kovan_JobQueue::~Kovan_JobQueue() { Kovan_JobQueue_Shutdown(); }

Kovan_JobQueue& Kovan_JobQueue_Get() {
  static Kovan_JobQueue queue;
  return queue;
}

void Kovan_JobQueue_Init() {
  Kovan_JobQueue& queue = Kovan_JobQueue_Get();
  if (queue.m_pxWorkEvent != nullptr) return;
  Kovan_Random_SeedGlobalFromProcess();
  queue.m_pxWorkEvent = new (std::nothrow) Kovan_Event(false, false);
  queue.m_pxQuitEvent = new (std::nothrow) Kovan_Event(true, false);
  queue.m_iQueueTasks = 0;
  queue.m_iFreeTasks = 0;
  // Without its events no worker could wait, so none is started: submits run inline.
  if (queue.m_pxWorkEvent != nullptr && queue.m_pxQuitEvent != nullptr) {
    StartWorkers(queue, Kovan_Platform_GetProcessorCount() - 1);
  }
  RegisterConsole(queue);
}

void Kovan_JobQueue_Shutdown() {
  Kovan_JobQueue& queue = Kovan_JobQueue_Get();
  Kovan_Event_Set(queue.m_pxQuitEvent);
  for (int32_t i = 0; i < queue.m_iWorkerCount; ++i) {
    Kovan_Event_Wait(queue.m_pxWorkers[i].m_pxFinished);
    delete queue.m_pxWorkers[i].m_pxFinished;
  }
  queue.m_iWorkerCount = 0;
  delete[] queue.m_pxWorkers;
  queue.m_pxWorkers = nullptr;
  delete queue.m_pxWorkEvent;
  delete queue.m_pxQuitEvent;
  queue.m_pxWorkEvent = nullptr;
  queue.m_pxQuitEvent = nullptr;
  // Tickets left behind name channels that their clients are about to free.
  queue.m_xTickets.MoveAllToFree();
}

void Kovan_JobQueue_SubmitChannel(Kovan_JobChannel* channel, Kovan_LockFreeQueue* records) {
  Kovan_JobQueue_Submit({channel, records});
}

void Kovan_JobQueue_WaitForTickets() {
  Kovan_JobQueue& queue = Kovan_JobQueue_Get();
  if (queue.m_iWorkerCount < 1) return;
  while (queue.m_xTickets.GetFilledCount() > 0 || queue.m_iTicketsInHand.load() > 0) {
    Kovan_Event_Set(queue.m_pxWorkEvent);  // a ticket queued while every worker slept
    Kovan_Thread_Yield();
  }
}

void Kovan_JobQueue_Submit(const Kovan_JobTicket& ticket) {
  Kovan_JobQueue& queue = Kovan_JobQueue_Get();
  if (!queue.m_bThreaded || queue.m_iWorkerCount < 1) {
    Kovan_JobQueue_RunTicket(ticket);
    return;
  }
  while (!queue.m_xTickets.Push(&ticket)) Kovan_Thread_Yield();
  Kovan_Event_Set(queue.m_pxWorkEvent);
}

void Kovan_JobQueue_RunTicket(const Kovan_JobTicket& ticket) {
  if (ticket.m_pxChannel == nullptr || ticket.m_pxRecords == nullptr) return;
  Kovan_LockFreeQueue::Node* node = nullptr;
  if (!ticket.m_pxRecords->PopFilled(&node)) return;
  FinishRecordOnExit finish(ticket, node);
  const Kovan_JobCallback callback = ticket.m_pxChannel->GetCallback();
  if (callback != nullptr) callback(Kovan_LockFreeQueue::SlotOf(node));
}

int Kovan_JobQueue_WorkerMain(Kovan_JobQueue_Worker* worker) {
  Kovan_JobQueue& queue = *worker->m_pxQueue;
  Kovan_WaitObject* const wakes[2] = {queue.m_pxWorkEvent, queue.m_pxQuitEvent};
  while (Kovan_Wait_Multiple(wakes, 2, false, kKovanWaitInfinite) == kKovanWaitObject0) {
    for (;;) {
      // Counted before the take, so a waiter never sees the ticket neither queued nor held.
      queue.m_iTicketsInHand.fetch_add(1);
      Kovan_LockFreeQueue::Node* node = nullptr;
      if (!queue.m_xTickets.PopFilled(&node)) {
        queue.m_iTicketsInHand.fetch_sub(1);
        break;
      }
      Kovan_JobTicket ticket;
      std::memcpy(&ticket, Kovan_LockFreeQueue::SlotOf(node), sizeof(ticket));
      RunTicketGuarded(ticket);
      queue.m_xTickets.ReleaseSlot(node);
      queue.m_iTicketsInHand.fetch_sub(1);
    }
  }
  return 0;
}

int32_t Kovan_JobQueue_GetWorkerCount() { return Kovan_JobQueue_Get().m_iWorkerCount; }
