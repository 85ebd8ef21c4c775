#pragma once
// The world set up once per fuzz process: the entity-list pools, the entity tables, the
// event system and a single-player session whose handlers take every message; and the
// level's end after every input, so that nothing one input made outlives it.

#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/message/Kovan_NetSession.h"

inline void Kovan_Fuzz_StartWorldOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  Kovan_EntityListPools_Init();
  Kovan_EntityMessages_Init();
  Kovan_EventSystem_Init();
  Kovan_NetSessionSettings settings;
  settings.m_pfnServerHandler = [](Kovan_Message*) { return true; };
  settings.m_pfnClientCallback = [](Kovan_Message*) { return true; };
  Kovan_Net_SessionStart(settings);
}

inline void Kovan_Fuzz_EndLevel() {
  Kovan_Entity_DestroyAll();
  Kovan_EventSystem_Global().ClearAll();
}
