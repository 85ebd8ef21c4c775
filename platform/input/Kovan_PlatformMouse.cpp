/*
 * Models a single mouse whose record, button state and event queue live in one global. It is
 * created while the interface exists, configured while unacquired, then acquired and read. The
 * test functions play the hardware, feeding events into the queue that Kovan_DI_GetMouseData
 * drains.
 */
#include "platform/input/Kovan_PlatformMouse.h"

#include <algorithm>
#include <deque>

#include "platform/input/Kovan_PlatformDirectInput.h"

namespace {

struct MouseDevice {
  Kovan_DI_MouseRecord record;
  Kovan_DI_MouseState state;
  std::deque<Kovan_DI_MouseEvent> events;
  bool overflowed = false;
  bool lostReported = false;
  bool failCreate = false;
};

MouseDevice g_mouse;

// Events that arrive while the mouse is not acquired are dropped. A full buffer loses its oldest:
// with size 2, a third event pushes out the first and the next read reports the overflow.
void Queue(uint32_t offset, uint32_t data) {
  if (!g_mouse.record.exists || !g_mouse.record.acquired) return;
  g_mouse.events.push_back({offset, data});
  while (static_cast<int32_t>(g_mouse.events.size()) > g_mouse.record.bufferSize) {
    g_mouse.events.pop_front();
    g_mouse.overflowed = true;
  }
}

// After a loss the first read answers input lost and later ones not acquired, until the mouse is
// acquired again.
int32_t UnacquiredAnswer() {
  if (g_mouse.lostReported) return kKovanDIErrNotAcquired;
  g_mouse.lostReported = true;
  return kKovanDIErrInputLost;
}

}  // namespace

bool Kovan_DI_CreateMouse() {
  if (!Kovan_DI_Exists() || g_mouse.failCreate) return false;
  g_mouse = MouseDevice{};
  g_mouse.record.exists = true;
  g_mouse.lostReported = true;  // never acquired yet: not "lost"
  return true;
}

void Kovan_DI_ReleaseMouse() {
  // A forced creation failure outlives the release; only the test functions lift it.
  const bool failCreate = g_mouse.failCreate;
  g_mouse = MouseDevice{};
  g_mouse.failCreate = failCreate;
}

bool Kovan_DI_SetMouseCooperativeLevel(Kovan_Wnd_Handle window, uint32_t flags) {
  if (!g_mouse.record.exists || g_mouse.record.acquired) return false;
  g_mouse.record.window = window;
  g_mouse.record.cooperativeFlags = flags;
  return true;
}

void Kovan_DI_SetMouseNotification(bool set) {
  g_mouse.record.notificationSet = set && g_mouse.record.exists;
}

bool Kovan_DI_SetMouseBufferSize(int32_t events) {
  if (!g_mouse.record.exists || g_mouse.record.acquired || events < 0) return false;
  g_mouse.record.bufferSize = events;
  return true;
}

bool Kovan_DI_AcquireMouse() {
  if (!g_mouse.record.exists) return false;
  g_mouse.record.acquired = true;
  g_mouse.lostReported = false;
  ++g_mouse.record.acquireCount;
  return true;
}

void Kovan_DI_UnacquireMouse() {
  g_mouse.record.acquired = false;
  // Giving the mouse up deliberately is not a loss, so reads answer not acquired at once.
  g_mouse.lostReported = true;
  g_mouse.events.clear();
}

// The count goes in as capacity and comes out as the number of events removed: 10 with 3 queued
// returns 3. A null array still removes them, which discards events.
int32_t Kovan_DI_GetMouseData(Kovan_DI_MouseEvent* events, int32_t* count) {
  if (count == nullptr) return kKovanDIErrFail;
  const int32_t wanted = std::max(*count, 0);
  *count = 0;
  if (!g_mouse.record.exists) return kKovanDIErrFail;
  if (!g_mouse.record.acquired) return UnacquiredAnswer();
  while (*count < wanted && !g_mouse.events.empty()) {
    if (events != nullptr) events[*count] = g_mouse.events.front();
    g_mouse.events.pop_front();
    ++*count;
  }
  const bool overflowed = g_mouse.overflowed;
  g_mouse.overflowed = false;
  return overflowed ? kKovanDIBufferOverflow : kKovanDIOk;
}

int32_t Kovan_DI_GetMouseState(Kovan_DI_MouseState* state) {
  if (!g_mouse.record.exists || state == nullptr) return kKovanDIErrFail;
  if (!g_mouse.record.acquired) return UnacquiredAnswer();
  *state = g_mouse.state;
  return kKovanDIOk;
}

const Kovan_DI_MouseRecord& Kovan_DI_GetMouseRecord() { return g_mouse.record; }

void Kovan_DI_TestMoveMouse(int32_t dx, int32_t dy) {
  // A negative step travels as its two's complement, -1 as 0xFFFFFFFF, so the reader must cast it
  // back to signed.
  if (dx != 0) Queue(kKovanMouseOffsetX, static_cast<uint32_t>(dx));
  if (dy != 0) Queue(kKovanMouseOffsetY, static_cast<uint32_t>(dy));
}

void Kovan_DI_TestTurnWheel(int32_t delta) { Queue(kKovanMouseOffsetZ, static_cast<uint32_t>(delta)); }

void Kovan_DI_TestSetMouseButton(int button, bool down) {
  if (button < 0 || button >= kKovanMouseButtons) return;
  // The state changes even while the mouse is not acquired; only the event depends on that.
  g_mouse.state.buttons[button] = down ? 0x80 : 0;
  Queue(kKovanMouseOffsetButton0 + static_cast<uint32_t>(button), down ? 0x80u : 0u);
}

void Kovan_DI_TestLoseMouse() {
  g_mouse.record.acquired = false;
  g_mouse.lostReported = false;
  g_mouse.events.clear();
}

void Kovan_DI_TestFailMouseCreate(bool fail) { g_mouse.failCreate = fail; }

void Kovan_DI_TestResetMouse() { g_mouse = MouseDevice{}; }
