#pragma once
// The four engine lifecycle lists. The engine has no module registry: each list calls
// one module hook after the other in a fixed order, and the order is the whole point.
//   Kovan_Engine_Init       once, right after the windows exist
//   Kovan_Engine_InitLate   once, after the game's boot hook
//   Kovan_Engine_Reset      between levels and whenever the game returns to its front end
//   Kovan_Engine_Shutdown   once, after the main loop
// No list guards against being run twice; the callers keep the order. Every call is
// recorded in the lifecycle trace under the hook's name.

#include <span>

struct Kovan_EngineListEntry {
  const char* name;  // the name the trace records
  void (*call)();
};
using Kovan_EngineList = std::span<const Kovan_EngineListEntry>;
struct Kovan_EngineLists {
  Kovan_EngineList init;
  Kovan_EngineList initLate;
  Kovan_EngineList reset;
  Kovan_EngineList shutdown;
};

// The engine's own four lists.
const Kovan_EngineLists& Kovan_Engine_StandardLists();
// The lists the four calls below run, the standard ones until replaced: the spine's own
// tests run it over small lists of their own.
void Kovan_Engine_SetLists(const Kovan_EngineLists& lists);

void Kovan_Engine_Init();
void Kovan_Engine_InitLate();
void Kovan_Engine_Shutdown();
void Kovan_Engine_Reset();
