#pragma once
// Counting semaphores with a maximum count: a wait takes one from the count, a signal
// gives one back unless the count is already at its maximum.

#include <cstdint>

#include "platform/kernel/Kovan_WaitObject.h"

class Kovan_Semaphore : public Kovan_WaitObject {
 public:
  // The maximum is at least 1 and the initial count is kept within 0..maximum.
  Kovan_Semaphore(int32_t initialCount, int32_t maximumCount);

 private:
  friend bool Kovan_Semaphore_Signal(Kovan_Semaphore* semaphore);
  friend int32_t Kovan_Semaphore_GetCount(const Kovan_Semaphore* semaphore);

  bool IsSignalled() const override { return m_iCount > 0; }
  void Consume() override { --m_iCount; }

  const int32_t m_iMaximum;
  int32_t m_iCount;
};

// Waits without time-out; kKovanWaitObject0, or kKovanWaitFailed for null.
uint32_t Kovan_Semaphore_Wait(Kovan_Semaphore* semaphore);
// Waits at most `timeoutMilliseconds`; kKovanWaitObject0, kKovanWaitTimeout or kKovanWaitFailed.
uint32_t Kovan_Semaphore_WaitFor(Kovan_Semaphore* semaphore, uint32_t timeoutMilliseconds);
// Takes one without waiting; true when taken.
bool Kovan_Semaphore_TryWait(Kovan_Semaphore* semaphore);
// Gives one back; false for null or when the count is already at its maximum.
bool Kovan_Semaphore_Signal(Kovan_Semaphore* semaphore);
// The current count (0 for null).
int32_t Kovan_Semaphore_GetCount(const Kovan_Semaphore* semaphore);
