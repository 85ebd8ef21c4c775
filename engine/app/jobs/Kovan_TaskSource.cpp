/*
 * Feeds work to the worker pool in three ways: cut from a number range, made by a producer
 * function, or pushed onto a bounded stack. Each constructor sets up its state before publishing
 * itself with SetSource. Each destructor first blocks further items and then calls EndSource,
 * which must return before any storage is released, since workers may still be using it.
 */
#include "engine/app/jobs/Kovan_TaskSource.h"

#include <algorithm>
#include <new>

#include "platform/kernel/Kovan_Semaphore.h"

Kovan_TaskSource_Range::Kovan_TaskSource_Range(int32_t end, int32_t chunkSize, Kovan_TaskFunction function,
                                               void* user)
    : m_pfnFunction(function), m_iEnd(std::max(end, 0)), m_iChunkSize(std::max(chunkSize, 1)), m_pUser(user) {
  const int32_t chunkCount = Kovan_TaskWorkers_GetWorkerCount() + 1;
  m_pxChunks = new (std::nothrow) Kovan_TaskRangeChunk[chunkCount];
  if (m_pxChunks != nullptr) {
    m_iChunkCount = chunkCount;
    for (int32_t i = 0; i < chunkCount; ++i) m_pxChunks[i].m_bFree = true;
  }
  Kovan_TaskWorkers_SetSource(this);
  Kovan_TaskWorkers_SignalTask();
}

Kovan_TaskSource_Range::~Kovan_TaskSource_Range() {
  {
    // The lock must be released before EndSource: workers may need it in NextItem before they can
    // leave, and EndSource waits for them.
    Kovan_MutexLock lock(m_xMutex);
    m_bFinished = true;
  }
  Kovan_TaskWorkers_EndSource(this);
  delete[] m_pxChunks;
}

void* Kovan_TaskSource_Range::NextItem() {
  Kovan_MutexLock lock(m_xMutex);
  if (m_iNext != m_iEnd && !m_bFinished) {
    // For end 10 and chunk size 4 the chunks are 0 to 3, 4 to 7, and 8 to 9. The function has to
    // call FinishChunk on each record; if none is free, the pass ends with the rest of the range
    // not handed out.
    for (int32_t i = m_iChunkCount - 1; i >= 0; --i) {
      Kovan_TaskRangeChunk& chunk = m_pxChunks[i];
      if (!chunk.m_bFree) continue;
      chunk.m_iFirst = m_iNext;
      chunk.m_iCount = std::min(m_iEnd - m_iNext, m_iChunkSize);
      chunk.m_pUser = m_pUser;
      chunk.m_bFree = false;
      m_iNext += chunk.m_iCount;
      // Another worker may take the next chunk meanwhile.
      Kovan_TaskWorkers_SignalTask();
      return &chunk;
    }
  }
  Kovan_TaskWorkers_RequestStop();
  m_bFinished = true;
  return nullptr;
}

Kovan_TaskSource_Callback::Kovan_TaskSource_Callback(Kovan_TaskFunction function, Producer producer)
    : m_pfnFunction(function), m_pfnProducer(producer) {
  Kovan_TaskWorkers_SetSource(this);
  Kovan_TaskWorkers_SignalTask();
}

Kovan_TaskSource_Callback::~Kovan_TaskSource_Callback() {
  m_bFinished = true;
  Kovan_TaskWorkers_EndSource(this);
}

void* Kovan_TaskSource_Callback::NextItem() {
  if (m_bFinished || m_pfnProducer == nullptr) return nullptr;
  // Another worker may already be past its stop check, so the producer can be called again after
  // it has returned null.
  void* item = m_pfnProducer(this);
  if (item != nullptr) {
    Kovan_TaskWorkers_SignalTask();
  } else {
    Kovan_TaskWorkers_RequestStop();
  }
  return item;
}

Kovan_TaskSource_Stack::Kovan_TaskSource_Stack(void* user, int32_t capacity, Kovan_TaskFunction function)
    : m_pfnFunction(function), m_pUser(user) {
  if (capacity > 0) {
    m_ppItems = new (std::nothrow) void*[capacity];
    m_pxSpace = new (std::nothrow) Kovan_Semaphore(capacity, capacity);
  }
  // Set only when both allocations succeeded, so a capacity of zero is the single test for an
  // unusable stack.
  if (m_ppItems != nullptr && m_pxSpace != nullptr) m_iCapacity = capacity;
  Kovan_TaskWorkers_SetSource(this);
}

Kovan_TaskSource_Stack::~Kovan_TaskSource_Stack() {
  {
    Kovan_MutexLock lock(m_xMutex);
    m_bClosed = true;
  }
  Kovan_TaskWorkers_EndSource(this);
  delete[] m_ppItems;
  delete m_pxSpace;
}

bool Kovan_TaskSource_Stack::Push(void* item) {
  if (m_iCapacity == 0) return false;
  // The wait comes before the mutex is taken, because NextItem needs that mutex to free room.
  Kovan_Semaphore_Wait(m_pxSpace);
  return Add(item);
}

bool Kovan_TaskSource_Stack::TryPush(void* item) {
  if (m_iCapacity == 0 || !Kovan_Semaphore_TryWait(m_pxSpace)) return false;
  return Add(item);
}

// With room already taken: adds the item, or gives the room back when closed.
bool Kovan_TaskSource_Stack::Add(void* item) {
  {
    Kovan_MutexLock lock(m_xMutex);
    if (!m_bClosed) {
      m_ppItems[m_iCount++] = item;
      Kovan_TaskWorkers_SignalTask();
      return true;
    }
  }
  Kovan_Semaphore_Signal(m_pxSpace);
  return false;
}

void* Kovan_TaskSource_Stack::NextItem() {
  Kovan_MutexLock lock(m_xMutex);
  // An empty stack does not stop the pass; the workers go back to waiting, and a later push wakes
  // one.
  if (m_iCount == 0 || m_bClosed) return nullptr;
  void* item = m_ppItems[--m_iCount];
  Kovan_Semaphore_Signal(m_pxSpace);
  return item;
}

int32_t Kovan_TaskSource_Stack::GetCount() {
  Kovan_MutexLock lock(m_xMutex);
  return m_iCount;
}
