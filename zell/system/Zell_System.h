#pragma once
// Zell_System: the one object through which the program drives the AI layer. It exists
// from late init to shutdown, is updated once a frame (the agents' per-frame updates,
// then the agent scheduler's and the game scheduler's due tasks, then the sound
// registry's ageing), reset between levels and told when a level begins. The game makes
// its own system through the factory it installs before late init; without one the base
// is made.
//
// Both schedulers and the frame time run on one clock, the frame clock unless a test
// installs its own.

#include <cstdint>

#include "engine/app/jobs/Kovan_Scheduler.h"

class Zell_System {
 public:
  virtual ~Zell_System() = default;
  // The shared services: route pools, stimulus pool, sound registry, template loader.
  virtual bool Initialise();
  virtual void PerFrameUpdate();
  virtual void Shutdown();
  virtual void ResetLevel();
  virtual void BeginLevel() {}
};

struct Zell_SystemClock {
  Kovan_SchedulerClock m_xScheduler;
  float (*m_pfnFrameTime)();  // seconds the frame stands for
};
// Null puts the frame clock back.
void Zell_System_SetClock(const Zell_SystemClock* clock);

using Zell_SystemFactory = Zell_System* (*)();
// Null makes the base system.
void Zell_System_SetFactory(Zell_SystemFactory factory);

void Zell_System_Init();
void Zell_System_Update();
void Zell_System_ResetLevel();
void Zell_System_BeginLevel();
void Zell_System_Shutdown();
Zell_System* Zell_System_Get();

// The agents' per-frame walk and both schedulers' ticks, then the sound registry.
void Zell_System_UpdateAgents();
Kovan_Scheduler& Zell_System_GetAgentScheduler();
Kovan_Scheduler& Zell_System_GetGameScheduler();
