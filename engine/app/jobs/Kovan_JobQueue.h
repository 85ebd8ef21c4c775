#pragma once
// The global job queue: tickets saying "one record of this channel is waiting", taken by
// worker threads (one fewer than the processors, named "JobQueueWorker1" and on, free to
// run on any processor) that run the channel's callback on the channel's oldest record. Without workers, or
// while threading is switched off, a submit runs one record at once on the submitting
// thread. Workers catch and ignore anything a callback throws.
//
// Console (registered by Kovan_JobQueue_Init, scope 0):
//   "CPU.MultiThreading.JobQueue.Threaded"    bool, whether tickets go to the workers
//   "CPU.MultiThreading.JobQueue.QueueTasks"  int 0..99999, kept at 0
//   "CPU.MultiThreading.JobQueue.FreeTasks"   int 0..99999, kept at 0
// The "Threaded" flag is read by submitting threads and changed by the console on the
// main thread, between the frames that submit.

#include <atomic>
#include <cstdint>

#include "engine/app/jobs/Kovan_LockFreeQueue.h"

class Kovan_Event;
class Kovan_JobChannel;
struct Kovan_JobQueue;

inline constexpr int32_t kKovanJobQueueTicketSlots = 100;

struct Kovan_JobTicket {
  Kovan_JobChannel* m_pxChannel;
  Kovan_LockFreeQueue* m_pxRecords;  // the channel's record queue
};

struct Kovan_JobQueue_Worker {
  Kovan_Event* m_pxFinished;  // set once the worker's thread has left its routine
  Kovan_JobQueue* m_pxQueue;
};

// The one instance lives for the whole process; Init and Shutdown start and stop it.
struct Kovan_JobQueue {
  Kovan_JobQueue();
  ~Kovan_JobQueue();
  Kovan_JobQueue(const Kovan_JobQueue&) = delete;
  Kovan_JobQueue& operator=(const Kovan_JobQueue&) = delete;

  Kovan_LockFreeQueue m_xTickets;
  Kovan_Event* m_pxWorkEvent = nullptr;  // auto-reset: one submit wakes one worker
  Kovan_Event* m_pxQuitEvent = nullptr;  // manual reset: ends every worker
  int32_t m_iWorkerCount = 0;
  Kovan_JobQueue_Worker* m_pxWorkers = nullptr;
  bool m_bThreaded = true;
  int32_t m_iQueueTasks = 0;
  int32_t m_iFreeTasks = 0;
  // The "MultiThreadJobQueues" command's own flag; only that command reads it.
  bool m_bThreadingDisabled = false;
  // Workers between taking a ticket and being done with it.
  std::atomic<int32_t> m_iTicketsInHand{0};
};

Kovan_JobQueue& Kovan_JobQueue_Get();

// Engine list 1: seeds the global random generator, creates the events and the workers,
// registers the console variables. Does nothing while the queue is running.
void Kovan_JobQueue_Init();
// Engine shutdown list: ends the workers (a worker blocked in its wait leaves at once),
// closes the events and drops tickets left behind. Submits then run inline again.
void Kovan_JobQueue_Shutdown();

void Kovan_JobQueue_SubmitChannel(Kovan_JobChannel* channel, Kovan_LockFreeQueue* records);
// Waits until no ticket is queued and no worker holds one. A channel calls it before it
// frees its records: a ticket of records the main thread ran itself stays queued, and a
// worker following it later would read freed memory. Only for the thread that submits.
void Kovan_JobQueue_WaitForTickets();
// To the workers (yielding while all ticket slots are taken) when threaded and there
// is a worker; otherwise runs one record at once on the calling thread.
void Kovan_JobQueue_Submit(const Kovan_JobTicket& ticket);
// Runs the callback on the channel's oldest record, then counts the record as finished
// and frees its slot (also when the callback throws). Nothing without a channel or record.
void Kovan_JobQueue_RunTicket(const Kovan_JobTicket& ticket);
// A worker's thread routine; returns 0 when the quit event (or a failed wait) ends it.
int Kovan_JobQueue_WorkerMain(Kovan_JobQueue_Worker* worker);

int32_t Kovan_JobQueue_GetWorkerCount();
