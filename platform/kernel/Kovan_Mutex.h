#pragma once
// The recursive lock embedded in the objects that it guards. A thread may lock it again
// without blocking and must unlock it as many times. Owner and count change only while
// the owner holds the critical section; other threads only compare the owner with their
// own id, so relaxed atomics are enough (they make that comparison well defined).

#include <atomic>
#include <cstdint>

#include "platform/kernel/Kovan_CriticalSection.h"
#include "platform/kernel/Kovan_Thread.h"

class Kovan_Mutex {
 public:
  Kovan_Mutex() = default;
  Kovan_Mutex(const Kovan_Mutex&) = delete;
  Kovan_Mutex& operator=(const Kovan_Mutex&) = delete;

  void Lock() {
    const int32_t self = Kovan_Thread_GetCurrentId();
    if (m_iOwnerThreadId.load(std::memory_order_relaxed) != self) {
      Kovan_CriticalSection_Enter(&m_xCriticalSection);
      m_iOwnerThreadId.store(self, std::memory_order_relaxed);
    }
    m_iLockCount.store(m_iLockCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }

  // Unlocking a mutex that the calling thread does not hold does nothing: it would
  // otherwise release another thread's hold.
  void Unlock() {
    if (m_iOwnerThreadId.load(std::memory_order_relaxed) != Kovan_Thread_GetCurrentId()) return;
    const int32_t count = m_iLockCount.load(std::memory_order_relaxed);
    if (count <= 0) return;
    m_iLockCount.store(count - 1, std::memory_order_relaxed);
    if (count == 1) {
      m_iOwnerThreadId.store(Kovan_Thread_InvalidId(), std::memory_order_relaxed);
      Kovan_CriticalSection_Leave(&m_xCriticalSection);
    }
  }

  int32_t GetOwnerThreadId() const { return m_iOwnerThreadId.load(std::memory_order_relaxed); }
  // Meaningful to the owner; other threads may see a stale value.
  int32_t GetLockCount() const { return m_iLockCount.load(std::memory_order_relaxed); }
  Kovan_CriticalSection* GetCriticalSection() { return &m_xCriticalSection; }

 private:
  Kovan_CriticalSection m_xCriticalSection;
  std::atomic<int32_t> m_iOwnerThreadId{-1};
  std::atomic<int32_t> m_iLockCount{0};
};

// Holds a Kovan_Mutex for the lifetime of the guard.
class Kovan_MutexLock {
 public:
  explicit Kovan_MutexLock(Kovan_Mutex& mutex) : m_xMutex(mutex) { m_xMutex.Lock(); }
  ~Kovan_MutexLock() { m_xMutex.Unlock(); }
  Kovan_MutexLock(const Kovan_MutexLock&) = delete;
  Kovan_MutexLock& operator=(const Kovan_MutexLock&) = delete;

 private:
  Kovan_Mutex& m_xMutex;
};
