#pragma once
// The base of events and semaphores, and waiting on one or several of them at once.
// Every wait object shares one process-wide lock; a waiting thread registers itself on
// the objects it waits for and is woken when one of them is signalled.

#include <cstdint>

// Results of a wait, with the values of the system interface the engine was written for.
inline constexpr uint32_t kKovanWaitObject0 = 0;  // + index of the object that ended the wait
inline constexpr uint32_t kKovanWaitTimeout = 0x102;
inline constexpr uint32_t kKovanWaitFailed = 0xFFFFFFFFu;
// A time-out that never expires.
inline constexpr uint32_t kKovanWaitInfinite = 0xFFFFFFFFu;
// The most objects one wait may name.
inline constexpr uint32_t kKovanWaitMaxObjects = 64;

class Kovan_WaitObject {
 public:
  Kovan_WaitObject(const Kovan_WaitObject&) = delete;
  Kovan_WaitObject& operator=(const Kovan_WaitObject&) = delete;

 protected:
  Kovan_WaitObject() = default;
  virtual ~Kovan_WaitObject() = default;

  // Both are called with the wait lock held: whether a wait on this object would end
  // now, and what a wait that ends on it takes (a reset, a count).
  virtual bool IsSignalled() const = 0;
  virtual void Consume() = 0;

  // Runs `change` under the wait lock, then wakes the threads waiting on this object.
  template <typename Change>
  bool ChangeAndWake(Change change);
  // Runs `read` under the wait lock.
  template <typename Read>
  auto ReadLocked(Read read) const;

 private:
  friend uint32_t Kovan_Wait_Multiple(Kovan_WaitObject* const* objects, uint32_t count, bool waitAll,
                                      uint32_t timeoutMilliseconds);
  friend struct Kovan_WaitRegistration;

  void LockWaits() const;
  void UnlockWaits() const;
  void WakeWaiters();

  struct Kovan_WaitRegistration* m_pxWaiters = nullptr;
};

// Waits until one of `objects` (waitAll false) or all of them at once (waitAll true) is
// signalled, or the time-out in milliseconds passes. Returns kKovanWaitObject0 + the
// index of the object that ended the wait (the first signalled one; 0 for waitAll),
// kKovanWaitTimeout, or kKovanWaitFailed for a null object, a count outside
// 1..kKovanWaitMaxObjects, or an object named twice in a waitAll.
uint32_t Kovan_Wait_Multiple(Kovan_WaitObject* const* objects, uint32_t count, bool waitAll,
                             uint32_t timeoutMilliseconds);
// Waits for one object: kKovanWaitObject0, kKovanWaitTimeout, or kKovanWaitFailed for null.
uint32_t Kovan_Wait_Single(Kovan_WaitObject* object, uint32_t timeoutMilliseconds);

template <typename Change>
bool Kovan_WaitObject::ChangeAndWake(Change change) {
  LockWaits();
  const bool changed = change();
  if (changed) WakeWaiters();
  UnlockWaits();
  return changed;
}

template <typename Read>
auto Kovan_WaitObject::ReadLocked(Read read) const {
  LockWaits();
  const auto value = read();
  UnlockWaits();
  return value;
}
