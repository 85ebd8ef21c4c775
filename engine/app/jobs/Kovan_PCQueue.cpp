#include "engine/app/jobs/Kovan_PCQueue.h"

#include <new>

#include "platform/kernel/Kovan_Thread.h"

namespace {

int32_t AtLeastZero(int32_t value) { return value > 0 ? value : 0; }

std::atomic<bool> g_bRunInline{false};

// The call on the pushing thread, for the run-inline switch.
bool RunNow(Kovan_PCQueue_Function function, void* object, int32_t argument) {
  function(object, argument);
  return true;
}

}  // namespace

void Kovan_PCQueue_SetRunInline(bool runInline) { g_bRunInline.store(runInline); }

Kovan_PCQueue::Kovan_PCQueue(int32_t ringSize, int32_t consumerCount, int32_t stackClass)
    : m_xWorkAvailable(0, AtLeastZero(ringSize) + AtLeastZero(consumerCount)),
      m_xFreeSpace(AtLeastZero(ringSize), AtLeastZero(ringSize)),
      m_xTerminated(0, AtLeastZero(consumerCount)) {
  if (ringSize > 0) m_pxRing = new (std::nothrow) Kovan_PCQueue_Call[ringSize]();
  if (m_pxRing == nullptr) return;
  m_iRingSize = ringSize;
  for (int32_t i = 0; i < consumerCount; ++i) {
    if (Kovan_Thread_Start("ConsumerThread", ConsumerLoop, this, stackClass)) ++m_iConsumerCount;
  }
}

Kovan_PCQueue::~Kovan_PCQueue() {
  m_bQuit = true;
  for (int32_t i = 0; i < m_iConsumerCount; ++i) Kovan_Semaphore_Signal(&m_xWorkAvailable);
  for (int32_t i = 0; i < m_iConsumerCount; ++i) Kovan_Semaphore_Wait(&m_xTerminated);
  delete[] m_pxRing;
}

bool Kovan_PCQueue::Push(Kovan_PCQueue_Function function, void* object, int32_t argument) {
  if (function == nullptr || m_pxRing == nullptr) return false;
  if (g_bRunInline.load()) return RunNow(function, object, argument);
  Kovan_Semaphore_Wait(&m_xFreeSpace);
  return Enqueue(function, object, argument);
}

bool Kovan_PCQueue::TryPush(Kovan_PCQueue_Function function, void* object, int32_t argument) {
  if (function == nullptr || m_pxRing == nullptr) return false;
  if (g_bRunInline.load()) return RunNow(function, object, argument);
  if (!Kovan_Semaphore_TryWait(&m_xFreeSpace)) return false;
  return Enqueue(function, object, argument);
}

// The call is stored before the producer lock is released, so entries fill in index
// order and a consumer woken for one always finds the entry at its read index stored,
// whichever producer thread queued it.
bool Kovan_PCQueue::Enqueue(Kovan_PCQueue_Function function, void* object, int32_t argument) {
  {
    Kovan_MutexLock lock(m_xProducerLock);
    m_pxRing[m_iWriteIndex] = {function, object, argument};
    m_iWriteIndex = (m_iWriteIndex + 1) % m_iRingSize;
  }
  Kovan_Semaphore_Signal(&m_xWorkAvailable);
  return true;
}

bool Kovan_PCQueue::TakeCall(Kovan_PCQueue_Call* outCall) {
  if (m_bQuit) return false;
  {
    Kovan_MutexLock lock(m_xConsumerLock);
    Kovan_PCQueue_Call& entry = m_pxRing[m_iReadIndex];
    // An empty entry is left in place: its call is still to come and must not be skipped.
    if (entry.m_pfnFunction == nullptr) return false;
    *outCall = entry;
    entry.m_pfnFunction = nullptr;
    m_iReadIndex = (m_iReadIndex + 1) % m_iRingSize;
  }
  Kovan_Semaphore_Signal(&m_xFreeSpace);
  return true;
}

void Kovan_PCQueue::ConsumerLoop(void* queue) {
  auto* self = static_cast<Kovan_PCQueue*>(queue);
  do {
    Kovan_Semaphore_Wait(&self->m_xWorkAvailable);
    Kovan_PCQueue_Call call{};
    if (self->TakeCall(&call)) call.m_pfnFunction(call.m_pObject, call.m_iArgument);
  } while (!self->m_bQuit);
  Kovan_Semaphore_Signal(&self->m_xTerminated);
}
