/*
 * Installs and withdraws the level creators of these types by walking one table in both
 * directions, so a row added there is covered at start-up and shutdown alike. Registration also
 * points the console's rebind hook at the console variable entity, and unregistration puts the
 * default hook back. A label's client object does not come through the table but from its message,
 * by way of the last function.
 */
#include "engine/world/types/Kovan_LevelTextTypes.h"

#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/world/types/Kovan_ConsoleVarEntity.h"
#include "engine/world/types/Kovan_DebugMessageTrigger.h"
#include "engine/world/types/Kovan_DialogueEntity.h"
#include "engine/world/types/Kovan_InfoLabelEntity.h"
#include "engine/world/types/Kovan_LevelTextQueue.h"
#include "engine/world/types/Kovan_MovieTrigger.h"
#include "engine/world/types/Kovan_MusicTrigger.h"
#include "engine/world/types/Kovan_PhononEntity.h"
#include "engine/world/types/Kovan_PlaylistEntity.h"
#include "engine/world/types/Kovan_VideoEntity.h"

namespace {

struct LevelCreators {
  uint16_t m_uType;
  Kovan_EntityCreator m_pfnServer;
  Kovan_EntityCreator m_pfnClient;
};

constexpr LevelCreators kCreators[] = {
    {kKovanTypeConsoleVar, &Kovan_ConsoleVarEntity_Create, &Kovan_ConsoleVarClientEntity_Create},
    {kKovanTypeDebugMessageTrigger, &Kovan_DebugMessageTrigger_Create, nullptr},
    {kKovanTypePlaylist, &Kovan_PlaylistEntity_Create, nullptr},
    {kKovanTypeInfoLabel, &Kovan_InfoLabelEntity_Create, nullptr},
    {kKovanTypePhonon, &Kovan_PhononEntity_Create, &Kovan_PhononClientEntity_Create},
    {kKovanTypeDialogue, &Kovan_DialogueEntity_Create, nullptr},
    {kKovanTypeMusicTrigger, &Kovan_MusicTrigger_Create, nullptr},
    {kKovanTypeMovieTrigger, &Kovan_MovieTrigger_Create, nullptr},
    {kKovanTypeVideo, &Kovan_VideoEntity_Create, &Kovan_VideoClientEntity_Create},
    {kKovanTypeVideoScreen, &Kovan_VideoScreenEntity_Create, &Kovan_VideoScreenClientEntity_Create},
};

void SetCreators(bool installed) {
  for (const LevelCreators& creators : kCreators) {
    Kovan_EntityCreators_SetServer(creators.m_uType, installed ? creators.m_pfnServer : nullptr);
    // The server slot is written for each row, null on removal, but a row without a client creator
    // leaves its type's client slot untouched both ways.
    if (creators.m_pfnClient != nullptr) {
      Kovan_EntityCreators_SetClient(creators.m_uType, installed ? creators.m_pfnClient : nullptr);
    }
  }
}

}  // namespace

void Kovan_LevelTextTypes_Register() {
  SetCreators(true);
  Kovan_Console_Hooks().varEntityRebind = &Kovan_ConsoleVarEntity_HandOver;
  Kovan_DebugMessage_ResetState();
  Kovan_DebugMessage_ResetQueue();
  Kovan_InfoLabel_ResetQueue();
}

void Kovan_LevelTextTypes_Unregister() {
  Kovan_DebugMessage_ResetQueue();
  Kovan_InfoLabel_ResetQueue();
  // Restores this one hook only; other hooks in the same table keep what they hold.
  Kovan_Console_Hooks().varEntityRebind = Kovan_Console_DefaultHooks().varEntityRebind;
  SetCreators(false);
}

// Null also when the label's payload is refused, so the result alone does not tell that from
// another type.
Kovan_Entity* Kovan_LevelText_CreateClientFromRecord(uint16_t sourceType, Kovan_Message* message) {
  return sourceType == kKovanTypeInfoLabel ? Kovan_InfoLabelClientEntity_CreateFromMessage(message) : nullptr;
}
