#pragma once
// Helpers shared by the concurrency tests: waiting for a condition that another thread
// makes true, and a gate that holds worker threads until the test opens it.

#include <atomic>
#include <chrono>
#include <thread>

// Polls until `condition` holds; false when it still does not after ten seconds, so a
// broken wake-up fails the test instead of hanging it.
template <typename Condition>
bool WaitUntil(Condition condition) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::yield();
  }
  return true;
}

// Gives a thread that should stay blocked the chance to (wrongly) move on.
inline void LetOtherThreadsRun() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

class TestGate {
 public:
  void Open() { m_bOpen = true; }
  // Counts the arrival, then holds the caller until the gate opens.
  void Pass() {
    ++m_iArrived;
    WaitUntil([this] { return m_bOpen.load(); });
  }
  int Arrived() const { return m_iArrived.load(); }

 private:
  std::atomic<bool> m_bOpen{false};
  std::atomic<int> m_iArrived{0};
};
