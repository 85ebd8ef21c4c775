#include "engine/world/types/Kovan_LevelTextTypes.h"

#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/world/types/Kovan_ConsoleVarEntity.h"
#include "engine/world/types/Kovan_DebugMessageTrigger.h"
#include "engine/world/types/Kovan_LevelTextQueue.h"
#include "engine/world/types/Kovan_PlaylistEntity.h"

void Kovan_LevelTextTypes_Register() {
  Kovan_EntityCreators_SetServer(kKovanTypeConsoleVar, &Kovan_ConsoleVarEntity_Create);
  Kovan_EntityCreators_SetClient(kKovanTypeConsoleVar, &Kovan_ConsoleVarClientEntity_Create);
  Kovan_Console_Hooks().varEntityRebind = &Kovan_ConsoleVarEntity_HandOver;
  Kovan_EntityCreators_SetServer(kKovanTypeDebugMessageTrigger, &Kovan_DebugMessageTrigger_Create);
  Kovan_EntityCreators_SetServer(kKovanTypePlaylist, &Kovan_PlaylistEntity_Create);
  Kovan_DebugMessage_ResetState();
  Kovan_DebugMessage_ResetQueue();
}

void Kovan_LevelTextTypes_Unregister() {
  Kovan_DebugMessage_ResetQueue();
  Kovan_EntityCreators_SetServer(kKovanTypePlaylist, nullptr);
  Kovan_EntityCreators_SetServer(kKovanTypeDebugMessageTrigger, nullptr);
  Kovan_Console_Hooks().varEntityRebind = Kovan_Console_DefaultHooks().varEntityRebind;
  Kovan_EntityCreators_SetClient(kKovanTypeConsoleVar, nullptr);
  Kovan_EntityCreators_SetServer(kKovanTypeConsoleVar, nullptr);
}
