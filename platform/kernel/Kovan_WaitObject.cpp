/*
 * Blocks threads on one or several wait objects under a single mutex. A wait first tries to take
 * its objects; failing that, it links one registration per object into their waiter lists and
 * sleeps on its own condition variable. A change to an object notifies the registered waiters, and
 * each one tries again itself, since being woken promises nothing. Waiter lists and object states
 * are read and changed with the mutex held.
 */
#include "platform/kernel/Kovan_WaitObject.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// One lock for every wait object, so that a wait on several objects sees and takes
// their states at once.
std::mutex& WaitLock() {
  static std::mutex lock;
  return lock;
}

using Clock = std::chrono::steady_clock;

}  // namespace

// One waiting thread's entry in the waiter list of one object.
struct Kovan_WaitRegistration {
  std::condition_variable* m_pxWake = nullptr;
  Kovan_WaitObject* m_pxObject = nullptr;
  Kovan_WaitRegistration* m_pxNext = nullptr;

  void Attach(Kovan_WaitObject* object, std::condition_variable* wake) {
    m_pxObject = object;
    m_pxWake = wake;
    m_pxNext = object->m_pxWaiters;
    object->m_pxWaiters = this;
  }

  // Walks the links by address, so removing the first entry needs no special case. Does nothing
  // when not attached; otherwise the object must still exist.
  void Detach() {
    if (m_pxObject == nullptr) return;
    Kovan_WaitRegistration** link = &m_pxObject->m_pxWaiters;
    while (*link != this) link = &(*link)->m_pxNext;
    *link = m_pxNext;
    m_pxObject = nullptr;
  }
};

void Kovan_WaitObject::LockWaits() const { WaitLock().lock(); }

void Kovan_WaitObject::UnlockWaits() const { WaitLock().unlock(); }

void Kovan_WaitObject::WakeWaiters() {
  for (Kovan_WaitRegistration* waiter = m_pxWaiters; waiter != nullptr; waiter = waiter->m_pxNext) {
    // One notification is enough because each condition variable serves a single waiting thread.
    // The caller holds the wait lock, so that thread cannot return and destroy the variable
    // meanwhile.
    waiter->m_pxWake->notify_one();
  }
}

namespace {

bool ArgumentsAreValid(Kovan_WaitObject* const* objects, uint32_t count, bool waitAll) {
  if (objects == nullptr || count == 0 || count > kKovanWaitMaxObjects) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (objects[i] == nullptr) return false;
    // Taking the same object twice in one wait-all has no meaning.
    for (uint32_t j = 0; waitAll && j < i; ++j) {
      if (objects[j] == objects[i]) return false;
    }
  }
  return true;
}

}  // namespace

uint32_t Kovan_Wait_Multiple(Kovan_WaitObject* const* objects, uint32_t count, bool waitAll,
                             uint32_t timeoutMilliseconds) {
  if (!ArgumentsAreValid(objects, count, waitAll)) return kKovanWaitFailed;
  // Not used for an infinite wait, which sleeps without a deadline.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);

  // Takes the objects when the wait can end now: the result, or kKovanWaitTimeout.
  auto tryTake = [&]() -> uint32_t {
    uint32_t signalled = 0;
    for (uint32_t i = 0; i < count; ++i) {
      if (!objects[i]->IsSignalled()) continue;
      if (!waitAll) {
        objects[i]->Consume();
        return kKovanWaitObject0 + i;
      }
      ++signalled;
    }
    if (!waitAll || signalled < count) return kKovanWaitTimeout;
    // Nothing is consumed until all are signalled, so a wait-all that times out leaves every
    // object as it was.
    for (uint32_t i = 0; i < count; ++i) objects[i]->Consume();
    return kKovanWaitObject0;
  };

  std::unique_lock<std::mutex> lock(WaitLock());
  uint32_t result = tryTake();
  // A time-out of 0 is a plain poll and never registers.
  if (result != kKovanWaitTimeout || timeoutMilliseconds == 0) return result;

  std::condition_variable wake;
  Kovan_WaitRegistration registrations[kKovanWaitMaxObjects];
  for (uint32_t i = 0; i < count; ++i) registrations[i].Attach(objects[i], &wake);
  while (result == kKovanWaitTimeout) {
    if (timeoutMilliseconds == kKovanWaitInfinite) {
      wake.wait(lock);
    } else if (wake.wait_until(lock, deadline) == std::cv_status::timeout) {
      // An object may have been signalled just as the time ran out, so one last try decides the
      // result.
      result = tryTake();
      break;
    }
    result = tryTake();
  }
  // The registrations and the condition variable live on this stack, so they are unlinked while
  // the lock is still held.
  for (uint32_t i = 0; i < count; ++i) registrations[i].Detach();
  return result;
}

uint32_t Kovan_Wait_Single(Kovan_WaitObject* object, uint32_t timeoutMilliseconds) {
  return Kovan_Wait_Multiple(&object, 1, false, timeoutMilliseconds);
}
