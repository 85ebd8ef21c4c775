/*
 * Runs the console from one shared state record that holds the view, the open and enabled flags
 * and the notification timers. Init has to come first, since it creates the view and the output.
 * Update then takes either the open or the closed path, and afterwards ages the timers and
 * animates the view. Calls to the view are guarded against null, so the console also works without
 * one; Init and Reset then mark it as open.
 */
#include "engine/app/console/Kovan_Console.h"

#include "engine/app/console/Kovan_ConsoleBuiltins.h"
#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/app/console/Kovan_ConsoleInput.h"
#include "engine/app/console/Kovan_ConsoleOutput.h"
#include "engine/app/console/Kovan_ConsoleState.h"
#include "engine/app/console/Kovan_ConsoleView.h"
#include "engine/core/clock/Kovan_FrameClock.h"

#include <algorithm>

namespace {

constexpr float kInitialBorder = 3.25f;
constexpr int32_t kMaxFrameKeys = 128;

Kovan_ConsoleState& State() { return Kovan_Console_State(); }

bool ViewIsAvailable() { return State().view != nullptr && State().view->IsAvailable(); }

void ForgetInput() {
  Kovan_Console_ClearInput();
  Kovan_Console_ClearCompletion();
  State().historyBrowse = -1;
}

void TypeFrameKeys() {
  int32_t codes[kMaxFrameKeys];
  // The hook's count is clamped, so a negative or too large answer cannot send the loop outside
  // the buffer.
  const int32_t count =
      std::clamp(Kovan_Console_Hooks().readFrameKeys(codes, kMaxFrameKeys), 0, kMaxFrameKeys);
  for (int32_t i = 0; i < count; ++i) Kovan_Console_TypeKey(codes[i]);
}

void UpdateOpen() {
  Kovan_ConsoleView* view = State().view;
  const Kovan_ConsoleHooks& hooks = Kovan_Console_Hooks();
  if (view != nullptr && view->HandlesInput()) {
    view->HandleInput(Kovan_Console_TypeKey);
  } else if (!hooks.toggleRequested()) {
    // Keys are typed only in a frame without a toggle request, so the press that closes the
    // console does not end up in the input line.
    TypeFrameKeys();
  } else if (ViewIsAvailable() && hooks.mayClose()) {
    Kovan_Console_Close(false, false);
  }
}

void UpdateClosed() {
  const Kovan_ConsoleHooks& hooks = Kovan_Console_Hooks();
  if (!hooks.toggleRequested() || !hooks.mayOpen()) return;
  // Open does not push the input map itself; this push is the one that Close or Reset later pops.
  hooks.pushInputMap();
  Kovan_Console_Open();
  State().notifyCount = 0;
}

void ShowNotifyLines() {
  if (State().view != nullptr) State().view->SetNotifyLines(State().notifyCount, false);
}

}  // namespace

void Kovan_Console_Init() {
  Kovan_ConsoleState& state = State();
  state.view = Kovan_Console_Hooks().createView();
  // Without an available view the console starts open, so Update takes the typing path and
  // AddNotification ignores its calls.
  state.open = !ViewIsAvailable();
  state.enabled = true;
  state.outputRedirect = nullptr;
  Kovan_Console_CreateOutput();
  ForgetInput();
  state.historyCount = 0;
  state.notifyCount = 0;
  Kovan_Console_RegisterBuiltinCommands();
  Kovan_Console_SetBorder(kInitialBorder);
}

void Kovan_Console_Reset() {
  Kovan_ConsoleState& state = State();
  // Has to run before the open flag is rewritten below. Without an available view the flag can be
  // set with no map pushed, so nothing is popped then.
  if (state.open && ViewIsAvailable()) Kovan_Console_Hooks().popInputMap();
  Kovan_Console_RemoveScopedVars();
  Kovan_Console_RemoveScopedCommands();
  if (state.view != nullptr) state.view->Reset();
  state.open = !ViewIsAvailable();
  state.enabled = true;
  state.outputRedirect = nullptr;
}

void Kovan_Console_Shutdown() {
  Kovan_ConsoleState& state = State();
  Kovan_Console_FreeVars();
  Kovan_Console_FreeCommands();
  Kovan_Console_FreeOutput();
  delete state.view;
  state.view = nullptr;
  state.open = false;
  state.enabled = false;
  state.outputRedirect = nullptr;
  ForgetInput();
  state.historyCount = 0;
  state.notifyCount = 0;
}

void Kovan_Console_Update() {
  if (State().open) {
    UpdateOpen();
  } else if (State().enabled) {
    // The else keeps one toggle request from closing the console and opening it again in the same
    // frame.
    UpdateClosed();
  }
  const float realTimeStep = Kovan_Time_GetClock().frameTime;
  Kovan_Console_UpdateNotifications(realTimeStep);
  if (State().view != nullptr) State().view->Update(realTimeStep);
}

void Kovan_Console_Draw() {
  if (State().view != nullptr) State().view->Draw();
}

void Kovan_Console_Open() {
  if (State().view != nullptr) State().view->SetOpen(true, false);
  State().open = true;
}

bool Kovan_Console_Close(bool force, bool atOnce) {
  Kovan_ConsoleState& state = State();
  if (!ViewIsAvailable()) return false;
  if (!force && !Kovan_Console_Hooks().mayClose()) return false;
  const bool wasOpen = state.open;
  state.open = false;
  state.view->SetOpen(false, atOnce);
  ForgetInput();
  // Only an open console has its action map on the stack.
  if (wasOpen) Kovan_Console_Hooks().popInputMap();
  return true;
}

bool Kovan_Console_IsOpen() { return State().open; }
bool Kovan_Console_IsEnabled() { return State().enabled; }

void Kovan_Console_SetEnabled(bool enabled) {
  State().enabled = enabled;
  // Forced, so the game's mayClose hook cannot keep a disabled console open.
  if (!enabled && State().open) Kovan_Console_Close(true, true);
}

void Kovan_Console_AddNotification(float seconds) {
  Kovan_ConsoleState& state = State();
  if (seconds <= 0.0f || state.open) return;
  if (state.notifyCount < kKovanConsoleNotifyTimers) {
    state.notifyTimers[state.notifyCount++] = seconds;
    ShowNotifyLines();
    return;
  }
  // With all timers in use, the one nearest to its end is replaced, and only by a longer time: if
  // the smallest is 1.5, a new 4 takes its place and a new 1 is dropped. The count does not
  // change, so the view is not told.
  float* smallest = std::min_element(state.notifyTimers, state.notifyTimers + kKovanConsoleNotifyTimers);
  if (seconds > *smallest) *smallest = seconds;
}

// Each timer is reduced once per call, but their order is not kept. With timers 0.1, 2 and 3 and a
// step of 0.5, the first expires, 3 moves into its place and becomes 2.5, then 2 becomes 1.5, and
// the count drops to 2.
void Kovan_Console_UpdateNotifications(float realTimeStep) {
  Kovan_ConsoleState& state = State();
  const int32_t oldCount = state.notifyCount;
  int32_t i = 0;
  while (i < state.notifyCount) {
    state.notifyTimers[i] -= realTimeStep;
    if (state.notifyTimers[i] <= 0.0f) {
      // The last timer takes the freed place and is counted down in its turn.
      state.notifyTimers[i] = state.notifyTimers[--state.notifyCount];
    } else {
      ++i;
    }
  }
  if (state.notifyCount != oldCount) ShowNotifyLines();
}

void Kovan_Console_ClearNotifications() { State().notifyCount = 0; }
int32_t Kovan_Console_GetNotificationCount() { return State().notifyCount; }

Kovan_ConsoleView* Kovan_Console_GetView() { return State().view; }

void Kovan_Console_SetBorder(float border) {
  if (State().view != nullptr) State().view->SetBorder(border);
}
void Kovan_Console_SetFontScale(float scale) {
  if (State().view != nullptr) State().view->SetFontScale(scale);
}
bool Kovan_Console_SetFont(int32_t fontIndex) {
  return State().view != nullptr && State().view->SetFont(fontIndex);
}
void Kovan_Console_SetFontName(const char* fontName) {
  if (State().view != nullptr) State().view->SetFontName(fontName);
}
void Kovan_Console_SetBackground(int32_t textureSlot) {
  if (State().view != nullptr) State().view->SetBackground(textureSlot);
}
void Kovan_Console_SetBackgroundColour(uint32_t argb) {
  if (State().view != nullptr) State().view->SetBackgroundColour(argb);
}
float Kovan_Console_GetHeight() { return State().view != nullptr ? State().view->GetHeight() : 0.0f; }
bool Kovan_Console_IsAvailable() { return ViewIsAvailable(); }
