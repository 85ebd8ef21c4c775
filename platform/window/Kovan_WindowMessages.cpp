/*
 * Holds the one process-wide message queue and moves messages from posting to a window's
 * procedure. Posted messages wait in a deque under a mutex, while a quit request is only a flag
 * and an exit code beside it. A main loop takes a message with get or peek, may have it translated
 * into a character message, then dispatches it, which ends in a direct call of the procedure.
 * Sending skips the queue entirely.
 */
#include "platform/window/Kovan_WindowMessages.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/window/Kovan_WindowBackend.h"
#include "platform/window/Kovan_WindowConstants.h"
#include "platform/window/Kovan_WindowKeyboard.h"

namespace {

struct MessageQueue {
  std::mutex lock;
  std::condition_variable arrived;
  std::deque<Kovan_Wnd_Message> messages;
  // Kept apart from the deque so that messages posted after the quit request are still delivered
  // ahead of WM_QUIT.
  bool quitPending = false;
  int quitCode = 0;
};

MessageQueue& Queue() {
  static MessageQueue queue;
  return queue;
}

// The next message under the lock: a posted one first, WM_QUIT only when none is left.
bool NextMessage(MessageQueue& queue, Kovan_Wnd_Message* out, bool remove) {
  // The caller must hold the lock. Without `remove`, the same message or the same WM_QUIT comes
  // back on the next call.
  if (!queue.messages.empty()) {
    if (out != nullptr) *out = queue.messages.front();
    if (remove) queue.messages.pop_front();
    return true;
  }
  if (!queue.quitPending) return false;
  if (out != nullptr)
    *out = Kovan_Wnd_Message{nullptr, win::WM_QUIT, static_cast<uintptr_t>(queue.quitCode), 0};
  if (remove) queue.quitPending = false;
  return true;
}

}  // namespace

bool Kovan_Wnd_PostMessage(Kovan_Wnd_Handle window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  // A null window is accepted as a thread message; dispatching one later finds no procedure and
  // gives 0.
  if (window != nullptr && !Kovan_Wnd_IsWindow(window)) return false;
  MessageQueue& queue = Queue();
  {
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.messages.push_back(Kovan_Wnd_Message{window, message, wparam, lparam});
  }
  queue.arrived.notify_all();
  return true;
}

void Kovan_Wnd_PostQuitMessage(int exitCode) {
  MessageQueue& queue = Queue();
  {
    std::lock_guard<std::mutex> guard(queue.lock);
    // A second request before delivery replaces the exit code, and still only one WM_QUIT results.
    queue.quitPending = true;
    queue.quitCode = exitCode;
  }
  queue.arrived.notify_all();
}

bool Kovan_Wnd_PeekMessage(Kovan_Wnd_Message* out, uint32_t removeFlags) {
  Kovan_Wnd_BackendPump();
  MessageQueue& queue = Queue();
  std::lock_guard<std::mutex> guard(queue.lock);
  return NextMessage(queue, out, (removeFlags & win::PM_REMOVE) != 0);
}

int Kovan_Wnd_GetMessage(Kovan_Wnd_Message* out) {
  if (out == nullptr) return -1;
  MessageQueue& queue = Queue();
  std::unique_lock<std::mutex> guard(queue.lock);
  // The predicate guards against spurious wake-ups and lets a quit request end the wait. The mutex
  // is released while waiting, so other threads can post.
  queue.arrived.wait(guard, [&queue] { return !queue.messages.empty() || queue.quitPending; });
  NextMessage(queue, out, true);
  return out->message == win::WM_QUIT ? 0 : 1;
}

bool Kovan_Wnd_TranslateMessage(const Kovan_Wnd_Message* message) {
  if (message == nullptr) return false;
  const bool system = message->message == win::WM_SYSKEYDOWN;
  if (message->message != win::WM_KEYDOWN && !system) return false;
  uint8_t state[kKovanKeyStateSize];
  Kovan_Wnd_GetKeyboardState(state);
  // Only the low eight bits are kept, which drops the flag bits above the scan code.
  const uint32_t scanCode = (static_cast<uintptr_t>(message->lparam) >> win::kKeyScanCodeShift) & 0xFF;
  uint16_t character = 0;
  if (Kovan_Wnd_ToAscii(message->wparam & 0xFF, scanCode, state, &character, 0) == 0) return false;
  MessageQueue& queue = Queue();
  {
    std::lock_guard<std::mutex> guard(queue.lock);
    // With a key-up already queued, pushing at the front gives WM_CHAR, then WM_KEYUP; at the back
    // the character would arrive after the release.
    queue.messages.push_front(Kovan_Wnd_Message{message->window, system ? win::WM_SYSCHAR : win::WM_CHAR,
                                                character, message->lparam});
  }
  queue.arrived.notify_all();
  return true;
}

intptr_t Kovan_Wnd_DispatchMessage(const Kovan_Wnd_Message* message) {
  if (message == nullptr) return 0;
  return Kovan_Wnd_SendMessage(message->window, message->message, message->wparam, message->lparam);
}

intptr_t Kovan_Wnd_SendMessage(Kovan_Wnd_Handle window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  // No queue lock is held during the call, so a procedure can post messages without deadlocking.
  const Kovan_Wnd_Proc procedure = Kovan_Wnd_GetWindowProc(window);
  return procedure != nullptr ? procedure(window, message, wparam, lparam) : 0;
}

size_t Kovan_Wnd_CountQueuedMessages() {
  MessageQueue& queue = Queue();
  std::lock_guard<std::mutex> guard(queue.lock);
  return queue.messages.size();
}

void Kovan_Wnd_ResetQueue() {
  MessageQueue& queue = Queue();
  std::lock_guard<std::mutex> guard(queue.lock);
  queue.messages.clear();
  queue.quitPending = false;
  queue.quitCode = 0;
}
