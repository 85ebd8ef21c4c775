#include "zell/Zell_AIServices.h"

#include "zell/anim/Zell_AnimTemplates.h"
#include "zell/perception/Zell_SoundRegistry.h"
#include "zell/perception/Zell_StimulusPool.h"
#include "zell/route/Zell_RoutePools.h"

bool Zell_AIServices_Init() {
  Zell_SoundRegistry_Clear();
  Zell_AnimTemplates_InstallLoader();
  // A system initialised again keeps the pools it has: records taken from them are alive.
  return (Zell_Route_PoolsExist() || Zell_Route_CreatePools()) &&
         (Zell_StimulusPool_Exists() || Zell_StimulusPool_Create());
}

void Zell_AIServices_ResetLevel() { Zell_SoundRegistry_Clear(); }

void Zell_AIServices_Shutdown() {
  Zell_AnimTemplates_RemoveLoader();
  Zell_AnimTemplates_Clear();
  Zell_SoundRegistry_Clear();
  Zell_StimulusPool_Destroy();
  Zell_Route_DestroyPools();
}
