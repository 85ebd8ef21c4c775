/*
 * Owns the single AI system object and forwards the program's calls to it, doing nothing for
 * update, reset and level start while none exists. The base system passes start-up, reset and
 * shutdown to the shared services and runs the frame update itself. Agents, both schedulers and
 * the sound registry take their time from one replaceable clock.
 */
#include "zell/system/Zell_System.h"

#include <new>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "zell/Zell_AIServices.h"
#include "zell/agent/Zell_Agent.h"
#include "zell/perception/Zell_SoundRegistry.h"

namespace {

Zell_System* g_pxSystem = nullptr;
Zell_SystemFactory g_pfnFactory = nullptr;

float FrameClockTime() { return Kovan_Time_GetClock().frameTime; }

const Zell_SystemClock& FrameClock() {
  static const Zell_SystemClock clock = {Kovan_Scheduler_FrameClock(), FrameClockTime};
  return clock;
}

Zell_SystemClock g_xClock = FrameClock();

// The schedulers keep the clock they are made with, so they ask through these.
float ClockStart() { return g_xClock.m_xScheduler.frameStartTime(); }
float ClockElapsed() { return g_xClock.m_xScheduler.frameElapsed(); }
// Because these functions read g_xClock at call time, a clock installed later also reaches
// schedulers already made.
constexpr Kovan_SchedulerClock kForwardingClock = {ClockStart, ClockElapsed};

Zell_System* MakeBase() { return new (std::nothrow) Zell_System(); }

}  // namespace

Kovan_Scheduler& Zell_System_GetAgentScheduler() {
  static Kovan_Scheduler scheduler(kForwardingClock);
  return scheduler;
}

Kovan_Scheduler& Zell_System_GetGameScheduler() {
  static Kovan_Scheduler scheduler(kForwardingClock);
  return scheduler;
}

// The struct is copied, so the caller's need not outlive the call.
void Zell_System_SetClock(const Zell_SystemClock* clock) { g_xClock = clock != nullptr ? *clock : FrameClock(); }
void Zell_System_SetFactory(Zell_SystemFactory factory) { g_pfnFactory = factory; }
Zell_System* Zell_System_Get() { return g_pxSystem; }

bool Zell_System::Initialise() { return Zell_AIServices_Init(); }
// An override must call this or Zell_System_UpdateAgents itself, or the agents, schedulers and
// sound registry stop advancing.
void Zell_System::PerFrameUpdate() { Zell_System_UpdateAgents(); }
void Zell_System::Shutdown() { Zell_AIServices_Shutdown(); }
void Zell_System::ResetLevel() { Zell_AIServices_ResetLevel(); }

void Zell_System_UpdateAgents() {
  // Read once, so the agents and the sound registry get the same step within a frame.
  const float dt = g_xClock.m_pfnFrameTime();
  for (Zell_Agent* agent = Zell_AgentList_GetHead(); agent != nullptr;) {
    // An update may end its own agent's owner; the next one is taken first.
    Zell_Agent* next = agent->GetNextAgent();
    // Inactive agents are passed over but stay in the list.
    if (agent->IsActive()) agent->PerFrameUpdate(dt);
    agent = next;
  }
  Zell_System_GetAgentScheduler().Update();
  Zell_System_GetGameScheduler().Update();
  Zell_SoundRegistry_Update(dt);
}

void Zell_System_Init() {
  // The factory is consulted only when no system exists, so one installed after this takes effect
  // after a shutdown and another init.
  if (g_pxSystem == nullptr) g_pxSystem = (g_pfnFactory != nullptr ? g_pfnFactory : MakeBase)();
  if (g_pxSystem != nullptr) g_pxSystem->Initialise();
}

void Zell_System_Update() {
  if (g_pxSystem != nullptr) g_pxSystem->PerFrameUpdate();
}

void Zell_System_ResetLevel() {
  if (g_pxSystem != nullptr) g_pxSystem->ResetLevel();
}

void Zell_System_BeginLevel() {
  if (g_pxSystem != nullptr) g_pxSystem->BeginLevel();
}

void Zell_System_Shutdown() {
  if (g_pxSystem == nullptr) return;
  // The global pointer still holds the system here, so code run by its shutdown can reach it
  // through Zell_System_Get. Clearing it afterwards makes a second shutdown do nothing.
  g_pxSystem->Shutdown();
  delete g_pxSystem;
  g_pxSystem = nullptr;
}
