/*
 * Holds the one table of function pointers through which the console reaches other modules,
 * together with the default answers and settings it starts from.
 */
#include "engine/app/console/Kovan_ConsoleHooks.h"

#include "engine/app/console/Kovan_ConsoleViewTop.h"

#include <new>

namespace {

constexpr uint32_t kDefaultBackgroundColour = 0x60606060;

bool GrantAccess(int32_t, bool) { return true; }
bool KeepVariable(const char16_t*, int32_t, const Kovan_Console_VarDesc&, int32_t) { return false; }
bool Never() { return false; }
bool Always() { return true; }
int32_t NoFrameKeys(int32_t*, int32_t) { return 0; }
bool NoKeyDown(int32_t) { return false; }
void Nothing() {}

Kovan_ConsoleView* CreateTopView() {
  // A failed allocation yields null instead of an exception, so the caller of this hook can
  // receive null.
  auto* view = new (std::nothrow) Kovan_ConsoleViewTop();
  if (view != nullptr) view->SetBackgroundColour(kDefaultBackgroundColour);
  return view;
}

// Stand-in storage until the network layer and the job queue hand over their own.
Kovan_NetSim_Settings g_defaultNetSim;
bool g_defaultThreadingDisabled = false;

}  // namespace

Kovan_ConsoleHooks Kovan_Console_DefaultHooks() {
  // The values are matched to the struct's fields by position. Several neighbours share a
  // signature, so swapping two of them would still compile.
  return {GrantAccess, KeepVariable,     CreateTopView,
          Never,       Always,           Always,
          Never,       NoFrameKeys,      NoKeyDown,
          Nothing,     Nothing,          Nothing,
          Nothing,     &g_defaultNetSim, &g_defaultThreadingDisabled};
}

Kovan_ConsoleHooks& Kovan_Console_Hooks() {
  // Built on the first call, so it is ready even for a module that installs hooks during static
  // initialisation.
  static Kovan_ConsoleHooks hooks = Kovan_Console_DefaultHooks();
  return hooks;
}

void Kovan_Console_ResetHooks() {
  g_defaultNetSim = {};
  g_defaultThreadingDisabled = false;
  Kovan_Console_Hooks() = Kovan_Console_DefaultHooks();
}
