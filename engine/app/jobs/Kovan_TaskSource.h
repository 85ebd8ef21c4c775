#pragma once
// The three kinds of task source. Each becomes the worker pool's source as it is built
// (ignored while another source is current) and, when destroyed, ends the pass and
// waits until every worker has left it.
//
//   Kovan_TaskSource_Range     the numbers 0..end-1 in chunks; the function gets a chunk
//                              record and marks it free (FinishChunk) when done with it
//   Kovan_TaskSource_Callback  items from a producer function, until it returns null
//   Kovan_TaskSource_Stack     items pushed by clients, taken last in, first out

#include <atomic>
#include <cstdint>

#include "engine/app/jobs/Kovan_TaskWorkers.h"
#include "platform/kernel/Kovan_Mutex.h"

class Kovan_Semaphore;

struct Kovan_TaskRangeChunk {
  int32_t m_iFirst;
  int32_t m_iCount;
  void* m_pUser;
  std::atomic<bool> m_bFree;
};

class Kovan_TaskSource_Range final : public Kovan_TaskSource {
 public:
  // A chunk size below 1 is taken as 1. There is one chunk record per worker and one
  // for the driving thread's own Kovan_TaskWorkers_RunOneItem.
  Kovan_TaskSource_Range(int32_t end, int32_t chunkSize, Kovan_TaskFunction function, void* user);
  ~Kovan_TaskSource_Range() override;
  Kovan_TaskSource_Range(const Kovan_TaskSource_Range&) = delete;
  Kovan_TaskSource_Range& operator=(const Kovan_TaskSource_Range&) = delete;

  Kovan_TaskFunction GetFunction() const override { return m_pfnFunction; }
  void* NextItem() override;
  static void FinishChunk(Kovan_TaskRangeChunk* chunk) { chunk->m_bFree = true; }

 private:
  Kovan_TaskFunction m_pfnFunction;
  int32_t m_iEnd;
  int32_t m_iNext = 0;
  int32_t m_iChunkSize;
  bool m_bFinished = false;
  Kovan_TaskRangeChunk* m_pxChunks = nullptr;
  int32_t m_iChunkCount = 0;
  void* m_pUser;
  Kovan_Mutex m_xMutex;
};

class Kovan_TaskSource_Callback final : public Kovan_TaskSource {
 public:
  // Called by every worker that wants an item, possibly at once: it must be safe to call
  // from several threads.
  using Producer = void* (*)(Kovan_TaskSource_Callback* source);

  Kovan_TaskSource_Callback(Kovan_TaskFunction function, Producer producer);
  ~Kovan_TaskSource_Callback() override;
  Kovan_TaskSource_Callback(const Kovan_TaskSource_Callback&) = delete;
  Kovan_TaskSource_Callback& operator=(const Kovan_TaskSource_Callback&) = delete;

  Kovan_TaskFunction GetFunction() const override { return m_pfnFunction; }
  void* NextItem() override;

 private:
  Kovan_TaskFunction m_pfnFunction;
  std::atomic<bool> m_bFinished{false};
  Producer m_pfnProducer;
};

class Kovan_TaskSource_Stack final : public Kovan_TaskSource {
 public:
  // A capacity below 1 (or storage that cannot be had) gives a stack that refuses
  // every push.
  Kovan_TaskSource_Stack(void* user, int32_t capacity, Kovan_TaskFunction function);
  ~Kovan_TaskSource_Stack() override;
  Kovan_TaskSource_Stack(const Kovan_TaskSource_Stack&) = delete;
  Kovan_TaskSource_Stack& operator=(const Kovan_TaskSource_Stack&) = delete;

  Kovan_TaskFunction GetFunction() const override { return m_pfnFunction; }
  void* NextItem() override;
  // Waits for room, then adds the item; false when the stack is closed or unusable.
  bool Push(void* item);
  // Adds the item only when there is room now.
  bool TryPush(void* item);
  void* GetUser() const { return m_pUser; }
  int32_t GetCount();

 private:
  bool Add(void* item);

  Kovan_TaskFunction m_pfnFunction;
  void* m_pUser;
  int32_t m_iCapacity = 0;
  int32_t m_iCount = 0;
  void** m_ppItems = nullptr;
  Kovan_Semaphore* m_pxSpace = nullptr;
  bool m_bClosed = false;
  Kovan_Mutex m_xMutex;
};
