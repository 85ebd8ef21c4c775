#pragma once
// Events: a manual-reset event stays set until it is reset and releases every waiter;
// an auto-reset event releases one waiter and resets itself.

#include "platform/kernel/Kovan_WaitObject.h"

class Kovan_Event : public Kovan_WaitObject {
 public:
  Kovan_Event(bool manualReset, bool initiallySet);

 private:
  friend bool Kovan_Event_Set(Kovan_Event* event);
  friend bool Kovan_Event_Reset(Kovan_Event* event);
  friend bool Kovan_Event_IsSet(const Kovan_Event* event);

  bool IsSignalled() const override { return m_bSet; }
  void Consume() override;

  const bool m_bManualReset;
  bool m_bSet;
};

// Waits without time-out; kKovanWaitObject0, or kKovanWaitFailed for null.
uint32_t Kovan_Event_Wait(Kovan_Event* event);
// Waits at most `timeoutMilliseconds`; kKovanWaitObject0, kKovanWaitTimeout or kKovanWaitFailed.
uint32_t Kovan_Event_WaitFor(Kovan_Event* event, uint32_t timeoutMilliseconds);
// Set and Reset return false only for null.
bool Kovan_Event_Set(Kovan_Event* event);
bool Kovan_Event_Reset(Kovan_Event* event);
// Whether the event is set, without taking it (false for null).
bool Kovan_Event_IsSet(const Kovan_Event* event);
