#include "engine/cutscene/Kovan_CutsceneLifecycle.h"

#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneEntity.h"
#include "engine/cutscene/Kovan_CutsceneEvent.h"
#include "engine/cutscene/Kovan_CutsceneLoaders.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/files/entity/Kovan_EntityChunks.h"

namespace {

void ClearAll() {
  Kovan_CutsceneManager_Get().Clear();
  Kovan_CutsceneLoad_Reset();
  Kovan_CutsceneEvent_ResetPostEffect();
  Kovan_Cutscene_ResetGlobals();
}

}  // namespace

void Kovan_Cutscenes_Init() {
  Kovan_CutsceneLoaders_Install();
  Kovan_EntityCreators_SetServer(kKovanTypeCutscene, &Kovan_CutsceneEntity_Create);
}

void Kovan_Cutscenes_Reset() { ClearAll(); }

void Kovan_Cutscenes_Shutdown() {
  ClearAll();
  Kovan_EntityCreators_SetServer(kKovanTypeCutscene, nullptr);
  Kovan_CutsceneLoaders_Remove();
}
