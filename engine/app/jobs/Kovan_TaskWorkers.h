#pragma once
// The task worker pool: one thread per processor, each named "TaskWorkerThreads", that
// serve one task source at a time. A source hands out work items one by one and the
// workers call the source's function on each. Idle workers wait for a source; while a
// source is served they wait for a signalled item; a source that runs dry asks the
// workers to stop, and clearing it waits until every worker has left it.
//
// The pool is driven by one thread (the one that sets and clears the source); sources
// guard their own state.

#include <cstdint>

using Kovan_TaskFunction = void (*)(void* item);

class Kovan_TaskSource {
 public:
  virtual ~Kovan_TaskSource() = default;
  // The function the workers call on each item; null ends the workers' pass.
  virtual Kovan_TaskFunction GetFunction() const = 0;
  // The next item, or null when there is none (now).
  virtual void* NextItem() = 0;
};

// Engine list 1: starts one worker per processor. Does nothing while running.
void Kovan_TaskWorkers_Start();
// Engine shutdown list: ends every worker and waits until each has ended.
void Kovan_TaskWorkers_Stop();

// Makes `source` the one being served and wakes every worker; ignored while another
// source is current.
void Kovan_TaskWorkers_SetSource(Kovan_TaskSource* source);
// One more item is available: wakes one worker.
bool Kovan_TaskWorkers_SignalTask();
// Once per pass: asks every worker to leave the current source.
void Kovan_TaskWorkers_RequestStop();
// Once per pass: waits until every worker has left the current source.
void Kovan_TaskWorkers_WaitStopped();
// When `source` is current: waits for the workers to leave it, then serves none.
void Kovan_TaskWorkers_ClearSource(Kovan_TaskSource* source);
// A source going away: when it is current, ends its pass and waits for the workers to
// leave it. A source that was never served leaves the current one alone.
void Kovan_TaskWorkers_EndSource(Kovan_TaskSource* source);
// The calling thread takes one item of the current source and runs the function on
// it; 1 when it ran one, 0 when there was none.
int Kovan_TaskWorkers_RunOneItem();

int32_t Kovan_TaskWorkers_GetWorkerCount();
// Workers inside a source's pass.
int32_t Kovan_TaskWorkers_GetBusyCount();
Kovan_TaskSource* Kovan_TaskWorkers_GetSource();
