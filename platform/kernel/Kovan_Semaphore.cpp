/*
 * Signals and count reads run under the shared wait lock; waits go to the common wait routine,
 * which takes one from the count when it succeeds.
 */
#include "platform/kernel/Kovan_Semaphore.h"

#include <algorithm>

// The maximum is declared first and so set first, which the clamp relies on: (5, 0) gives a
// maximum of 1 and a count of 1.
Kovan_Semaphore::Kovan_Semaphore(int32_t initialCount, int32_t maximumCount)
    : m_iMaximum(std::max(maximumCount, 1)), m_iCount(std::clamp(initialCount, 0, m_iMaximum)) {}

uint32_t Kovan_Semaphore_Wait(Kovan_Semaphore* semaphore) {
  return Kovan_Semaphore_WaitFor(semaphore, kKovanWaitInfinite);
}

uint32_t Kovan_Semaphore_WaitFor(Kovan_Semaphore* semaphore, uint32_t timeoutMilliseconds) {
  return Kovan_Wait_Single(semaphore, timeoutMilliseconds);
}

bool Kovan_Semaphore_TryWait(Kovan_Semaphore* semaphore) {
  return Kovan_Semaphore_WaitFor(semaphore, 0) == kKovanWaitObject0;
}

bool Kovan_Semaphore_Signal(Kovan_Semaphore* semaphore) {
  if (semaphore == nullptr) return false;
  return semaphore->ChangeAndWake([semaphore] {
    // At the maximum, returning false also keeps ChangeAndWake from waking anyone.
    if (semaphore->m_iCount >= semaphore->m_iMaximum) return false;
    ++semaphore->m_iCount;
    return true;
  });
}

int32_t Kovan_Semaphore_GetCount(const Kovan_Semaphore* semaphore) {
  if (semaphore == nullptr) return 0;
  return semaphore->ReadLocked([semaphore] { return semaphore->m_iCount; });
}
