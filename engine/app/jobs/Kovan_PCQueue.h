#pragma once
// A small producer/consumer queue that runs calls on dedicated consumer threads, each
// named "ConsumerThread". A producer puts a call (function, object, argument) into a
// fixed ring; a consumer takes it and runs it. With one consumer, calls run in the order
// they were queued.

#include <atomic>
#include <cstdint>

#include "platform/kernel/Kovan_Mutex.h"
#include "platform/kernel/Kovan_Semaphore.h"

using Kovan_PCQueue_Function = void (*)(void* object, int32_t argument);

// A ring entry; a null function marks an empty one.
struct Kovan_PCQueue_Call {
  Kovan_PCQueue_Function m_pfnFunction;
  void* m_pObject;
  int32_t m_iArgument;
};

// Every queue runs each call at once on the thread that pushes it, as though a consumer
// had taken it that instant (process-wide; off by default). For fuzz targets: work done on
// another thread makes what an input reaches depend on how fast that thread ran.
void Kovan_PCQueue_SetRunInline(bool runInline);

class Kovan_PCQueue {
 public:
  // Starts `consumerCount` consumers on stacks of `stackClass` (Kovan_Thread_Start). A
  // ring size below 1, or a ring that cannot be allocated, leaves a queue that refuses
  // every call.
  Kovan_PCQueue(int32_t ringSize, int32_t consumerCount, int32_t stackClass);
  // Ends every consumer (calls still queued are dropped) and waits until each has left.
  ~Kovan_PCQueue();
  Kovan_PCQueue(const Kovan_PCQueue&) = delete;
  Kovan_PCQueue& operator=(const Kovan_PCQueue&) = delete;

  // Waits for a free ring entry, then queues the call. False, queueing nothing, for a
  // null function or a queue without a ring.
  bool Push(Kovan_PCQueue_Function function, void* object, int32_t argument);
  // Queues the call only when an entry is free at once; false otherwise.
  bool TryPush(Kovan_PCQueue_Function function, void* object, int32_t argument);

  int32_t GetConsumerCount() const { return m_iConsumerCount; }
  int32_t GetRingSize() const { return m_iRingSize; }

 private:
  static void ConsumerLoop(void* queue);
  // With a free entry already taken: stores the call and wakes one consumer.
  bool Enqueue(Kovan_PCQueue_Function function, void* object, int32_t argument);
  // Takes the oldest queued call; false once quitting or when none is stored.
  bool TakeCall(Kovan_PCQueue_Call* outCall);

  Kovan_Semaphore m_xWorkAvailable;  // one count per queued call, and per consumer at the end
  Kovan_Semaphore m_xFreeSpace;      // one count per free entry
  Kovan_Semaphore m_xTerminated;     // released by each consumer as it ends
  Kovan_PCQueue_Call* m_pxRing = nullptr;
  int32_t m_iConsumerCount = 0;
  int32_t m_iRingSize = 0;
  int32_t m_iWriteIndex = 0;
  int32_t m_iReadIndex = 0;
  Kovan_Mutex m_xProducerLock;
  Kovan_Mutex m_xConsumerLock;
  std::atomic<bool> m_bQuit{false};
};
