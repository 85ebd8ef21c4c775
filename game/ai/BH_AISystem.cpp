/*
 * Connects the game to the AI's base system. Initialise sets up the base, then the behaviour pool,
 * then the hooks; Shutdown unhooks first, ends the base and destroys the pool last. In between,
 * played sounds pass through BH_AISystem_OnSoundPlayed into the sound registry. Install only
 * registers a factory, so it has to come before the system is made.
 */
#include "game/ai/BH_AISystem.h"

#include <cstdio>
#include <new>

#include "engine/audio/events/Kovan_SoundEvent.h"
#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_AIBehaviourPool.h"
#include "game/ai/BH_AIFactory.h"
#include "game/ai/BH_AIParamsBlocks.h"
#include "game/ai/BH_ClientRootMotion.h"
#include "game/objects/BH_ServerObject.h"
#include "zell/params/Zell_BehaviourParams.h"
#include "zell/perception/Zell_SoundRegistry.h"

bool BH_AISystem::Initialise() {
  const bool ready = Zell_System::Initialise();
  // Blocks take the size of the largest behaviour, so one block size serves them all.
  const size_t blockSize = BH_AIFactory_GetLargestBehaviourSize();
  if (BH_AIBehaviourPool_Create(blockSize)) {
    std::printf("ai: behaviour pool of %u blocks of %zu bytes\n", kBHAIBehaviourPoolBlocks, blockSize);
    std::fflush(stdout);
  }
  Kovan_SoundEvent_Hook = BH_AISystem_OnSoundPlayed;
  Zell_Params_SetGameFactory(BH_AIFactory_CreateParams);
  BH_Gamescene_SetRootMotion(&BH_ClientRootMotion_Get());
  return ready;
}

void BH_AISystem::Shutdown() {
  Kovan_SoundEvent_Hook = nullptr;
  Zell_Params_SetGameFactory(nullptr);
  BH_Gamescene_SetRootMotion(nullptr);
  // Run while the pool still exists, so a behaviour living in a block keeps its memory until the
  // base is down.
  Zell_System::Shutdown();
  BH_AIBehaviourPool_Destroy();
}

void BH_AISystem_OnSoundPlayed(uint32_t sourceGuid, const Kovan_Vector3* position, uint32_t kind, float radius) {
  if (sourceGuid == kKovanNoEntity || kind == 0 || position == nullptr) return;
  const BH_ServerObject* source = BH_GameServerObject_Find(sourceGuid);
  // The record needs the object's type, so a sound whose source cannot be found is not heard.
  if (source == nullptr) return;
  Zell_SoundRecord record;
  record.m_xPosition = *position;
  record.m_fRadius = radius;
  record.m_iKindFlags = static_cast<int32_t>(kind);
  record.m_uSourceId = sourceGuid;
  record.m_uSourceType = source->GetType();
  Zell_SoundRegistry_Add(record);
}

void BH_AISystem_Install() {
  Zell_System_SetFactory([]() -> Zell_System* { return new (std::nothrow) BH_AISystem(); });
}

void BH_AISystem_Remove() { Zell_System_SetFactory(nullptr); }
