/*
 * Waits go to the common wait routine, while set, reset and query touch the flag under the wait
 * lock it also holds when it checks and consumes that flag.
 */
#include "platform/kernel/Kovan_Event.h"

Kovan_Event::Kovan_Event(bool manualReset, bool initiallySet)
    : m_bManualReset(manualReset), m_bSet(initiallySet) {}

void Kovan_Event::Consume() {
  if (!m_bManualReset) m_bSet = false;
}

uint32_t Kovan_Event_Wait(Kovan_Event* event) { return Kovan_Event_WaitFor(event, kKovanWaitInfinite); }

uint32_t Kovan_Event_WaitFor(Kovan_Event* event, uint32_t timeoutMilliseconds) {
  return Kovan_Wait_Single(event, timeoutMilliseconds);
}

bool Kovan_Event_Set(Kovan_Event* event) {
  if (event == nullptr) return false;
  event->ChangeAndWake([event] { return event->m_bSet = true; });
  return true;
}

bool Kovan_Event_Reset(Kovan_Event* event) {
  if (event == nullptr) return false;
  // The assignment yields false, so ChangeAndWake wakes nobody; its result is dropped and Reset
  // still reports success.
  event->ChangeAndWake([event] { return event->m_bSet = false; });
  return true;
}

bool Kovan_Event_IsSet(const Kovan_Event* event) {
  return event != nullptr && event->ReadLocked([event] { return event->m_bSet; });
}
