#include "engine/app/input/Kovan_InputState.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/app/Kovan_PlatformWindow.h"
#include "engine/app/input/Kovan_InputDevices.h"
#include "engine/app/input/Kovan_InputEdges.h"
#include "engine/app/input/Kovan_InputMouse.h"

namespace {

constexpr float kAxisMovedThreshold = 0.01f;

// KOVAN_TRACE_INPUT=1 prints every key the model is told about, so a run on a desktop
// can show that what was typed arrived.
bool TracesKeys() {
  static const bool trace = std::getenv("KOVAN_TRACE_INPUT") != nullptr;
  return trace;
}

// A question answered at most once per frame.
struct CachedAnswer {
  bool computed = false;
  bool value = false;
};

struct InputTables {
  uint8_t current[kKovanInputKeyCount] = {};
  uint8_t previous[kKovanInputKeyCount] = {};
  uint8_t held[kKovanInputHeldKeyCount] = {};
  uint8_t latches[kKovanInputKeyCount] = {};
  float axes[kKovanInputAxisCount] = {};
  Kovan_Input_EdgeQueue edges;
  CachedAnswer anyKeyDown;
  CachedAnswer anyKeyPressed;
  CachedAnswer anyAxisMoved;
  bool enabled = false;
};

InputTables g_input;

bool IsKeyCode(int32_t code) { return code >= 0 && code < kKovanInputKeyCount; }

template <typename Question>
bool Cached(CachedAnswer& answer, Question question) {
  if (!answer.computed) {
    answer.value = question();
    answer.computed = true;
  }
  return answer.value;
}

void ClearCachedAnswers() {
  g_input.anyKeyDown = g_input.anyKeyPressed = g_input.anyAxisMoved = CachedAnswer{};
}

bool IsHeld(int32_t code) { return code >= 0 && code < kKovanInputHeldKeyCount && g_input.held[code] != 0; }

// The window asks about the key as its latest message left it, queued or taken.
bool IsHeldAfterQueue(int32_t code) { return g_input.edges.IsDownAfterQueue(code, IsHeld(code)); }

Kovan_Input_KeyTables Tables() {
  return {g_input.held, g_input.latches, g_input.previous, kKovanInputHeldKeyCount};
}

void QueueEdge(int32_t code, bool down) {
  if (const std::optional<Kovan_Input_KeyEdge> pushedOut = g_input.edges.Push({code, down}))
    Kovan_Input_ApplyEdge(Tables(), *pushedOut);
}

void EnableXInput(bool enable) { Kovan_Input_EnableXInput(enable); }

Kovan_Platform_InputLink MakeWindowLink() {
  Kovan_Platform_InputLink link;
  link.pressKey = Kovan_Input_PressKey;
  link.releaseKey = Kovan_Input_ReleaseKey;
  link.pulseKey = Kovan_Input_PulseKey;
  link.isKeyDown = IsHeldAfterQueue;
  link.resetState = Kovan_Input_ResetState;
  link.setReactivated = Kovan_Input_DropNextMouseBatch;
  link.enableXInput = EnableXInput;
  link.isMouseUsable = Kovan_Input_IsMouseUsable;
  link.areMouseButtonsSwapped = Kovan_Input_AreMouseButtonsSwapped;
  link.isCursorWanted = Kovan_Input_IsCursorWanted;
  return link;
}

}  // namespace

void Kovan_Input_Init() {
  ClearCachedAnswers();
  std::memset(g_input.current, 0, sizeof(g_input.current));
  std::memset(g_input.previous, 0, sizeof(g_input.previous));
  std::memset(g_input.axes, 0, sizeof(g_input.axes));
  Kovan_Input_InitDevices();
  Kovan_Platform_SetInputLink(MakeWindowLink());
  g_input.enabled = true;
}

void Kovan_Input_Shutdown() {
  Kovan_Platform_SetInputLink(Kovan_Platform_InputLink{});
  Kovan_Input_ShutdownDevices();
  g_input.enabled = false;
}

bool Kovan_Input_IsEnabled() { return g_input.enabled; }

void Kovan_Input_ResetState() {
  std::memset(g_input.current, 0, sizeof(g_input.current));
  std::memset(g_input.previous, 0, sizeof(g_input.previous));
  std::memset(g_input.axes, 0, sizeof(g_input.axes));
  Kovan_Input_ClearKeys();
}

void Kovan_Input_BeginFrame() {
  ClearCachedAnswers();
  std::memcpy(g_input.previous, g_input.current, sizeof(g_input.current));
  std::memset(g_input.current, 0, sizeof(g_input.current));
  std::memset(g_input.axes, 0, sizeof(g_input.axes));
  Kovan_Input_Poll();
  g_input.current[0] = 0;
  g_input.previous[0] = 0;
}

void Kovan_Input_PressKey(int32_t code) {
  if (code < 0 || code >= kKovanInputHeldKeyCount) return;
  if (TracesKeys()) std::fprintf(stderr, "input: key %d down\n", static_cast<int>(code));
  QueueEdge(code, true);
}

void Kovan_Input_ReleaseKey(int32_t code) {
  if (code < 0 || code >= kKovanInputHeldKeyCount) return;
  if (TracesKeys()) std::fprintf(stderr, "input: key %d up\n", static_cast<int>(code));
  QueueEdge(code, false);
}

void Kovan_Input_PulseKey(int32_t code) {
  if (code >= 1 && code < kKovanInputKeyCount) g_input.latches[code] = 1;
}

void Kovan_Input_ClearKeys() {
  std::memset(g_input.held, 0, sizeof(g_input.held));
  std::memset(g_input.latches, 0, sizeof(g_input.latches));
  g_input.edges.Clear();
}

uint32_t Kovan_Input_GetEdgeOverflowCount() { return g_input.edges.GetOverflowCount(); }
int32_t Kovan_Input_GetQueuedEdgeCount() { return g_input.edges.GetCount(); }

uint8_t Kovan_Input_GetKey(int32_t code) { return IsKeyCode(code) ? g_input.current[code] : 0; }

uint8_t Kovan_Input_GetPreviousKey(int32_t code) { return IsKeyCode(code) ? g_input.previous[code] : 0; }

float Kovan_Input_GetAxis(int32_t axis) {
  return axis >= 0 && axis < kKovanInputAxisCount ? g_input.axes[axis] : 0.0f;
}

bool Kovan_Input_WasKeyPressed(int32_t code) {
  return Kovan_Input_GetKey(code) != 0 && Kovan_Input_GetPreviousKey(code) == 0;
}

bool Kovan_Input_AnyKeyDown() {
  return Cached(g_input.anyKeyDown, [] {
    for (int32_t code = 1; code < kKovanInputKeyCount; ++code) {
      if (g_input.current[code] != 0) return true;
    }
    return false;
  });
}

bool Kovan_Input_AnyKeyPressed() {
  return Cached(g_input.anyKeyPressed, [] {
    for (int32_t code = 1; code < kKovanInputKeyCount; ++code) {
      if (Kovan_Input_WasKeyPressed(code)) return true;
    }
    return false;
  });
}

bool Kovan_Input_AnyAxisMoved() {
  return Cached(g_input.anyAxisMoved, [] {
    for (int32_t axis = 1; axis < kKovanInputAxisCount; ++axis) {
      if (std::fabs(g_input.axes[axis]) > kAxisMovedThreshold) return true;
    }
    return false;
  });
}

void Kovan_Input_TakeKeySnapshot() {
  g_input.edges.TakeFrame(Tables());
  for (int32_t code = 0; code < kKovanInputKeyCount; ++code) {
    if (IsHeld(code) || g_input.latches[code] != 0) g_input.current[code] = kKovanInputKeyDown;
  }
  std::memset(g_input.latches, 0, sizeof(g_input.latches));
}

void Kovan_Input_SetKeyLevel(int32_t code, uint8_t level) {
  if (IsKeyCode(code)) g_input.current[code] = level;
}

void Kovan_Input_SetAxis(int32_t axis, float value) {
  if (axis >= 0 && axis < kKovanInputAxisCount) g_input.axes[axis] = value;
}
