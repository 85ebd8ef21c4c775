/*
 * Keeps one process-wide atomic flag that a signal or a direct call can set, and that stays set
 * until it is cleared explicitly.
 */
#include "platform/process/Kovan_ProcessSignals.h"

#include <atomic>
#include <csignal>

namespace {

// Lock-free, so that the signal handler may set it.
std::atomic<bool> g_quitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnQuitSignal(int) { g_quitRequested.store(true); }

}  // namespace

void Kovan_Process_InstallQuitSignals() {
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets restartable system calls resume after the signal instead of failing with
  // EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool Kovan_Process_IsQuitRequested() { return g_quitRequested.load(); }

void Kovan_Process_RequestQuit() { g_quitRequested.store(true); }

void Kovan_Process_ClearQuitRequest() { g_quitRequested.store(false); }
