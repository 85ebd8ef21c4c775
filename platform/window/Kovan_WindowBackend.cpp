/*
 * Holds a copy of the installed backend's function pointers and forwards window changes,
 * destruction, pumping and waiting to them. A null pointer turns its forwarder into a no-op, or
 * into false for the wait, so a backend may fill in only part of the table.
 */
#include "platform/window/Kovan_WindowBackend.h"

namespace {

struct BackendState {
  Kovan_Wnd_Backend backend;
  bool installed = false;
  // A count, not a flag, so nested silencers keep changes muted until the last one ends.
  int silenced = 0;
  bool pumping = false;
};

BackendState& State() {
  static BackendState state;
  return state;
}

}  // namespace

void Kovan_Wnd_SetBackend(const Kovan_Wnd_Backend* backend) {
  BackendState& state = State();
  state.installed = backend != nullptr;
  // Removal stores an empty table, so the null checks below also cover having no backend.
  state.backend = backend != nullptr ? *backend : Kovan_Wnd_Backend{};
}

bool Kovan_Wnd_HasBackend() { return State().installed; }

void Kovan_Wnd_BackendWindowChanged(Kovan_Wnd_Handle window) {
  const BackendState& state = State();
  if (state.backend.windowChanged == nullptr || state.silenced > 0) return;
  Kovan_Wnd_BackendView view;
  if (Kovan_Wnd_GetBackendView(window, &view)) state.backend.windowChanged(window, view);
}

void Kovan_Wnd_BackendWindowDestroyed(Kovan_Wnd_Handle window) {
  const BackendState& state = State();
  // Destruction is forwarded even while changes are silenced.
  if (state.backend.windowDestroyed != nullptr) state.backend.windowDestroyed(window);
}

void Kovan_Wnd_BackendPump() {
  BackendState& state = State();
  // A window procedure run from inside the pump may look at the queue again.
  if (state.backend.pumpEvents == nullptr || state.pumping) return;
  state.pumping = true;
  state.backend.pumpEvents();
  state.pumping = false;
}

bool Kovan_Wnd_BackendWaitEvents(float seconds) {
  const BackendState& state = State();
  return state.backend.waitEvents != nullptr && state.backend.waitEvents(seconds);
}

Kovan_Wnd_BackendSilenced::Kovan_Wnd_BackendSilenced() { ++State().silenced; }
Kovan_Wnd_BackendSilenced::~Kovan_Wnd_BackendSilenced() { --State().silenced; }
