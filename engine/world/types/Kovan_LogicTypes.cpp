/*
 * Ties the level-logic types to the entity dispatcher through one table of type ids and level
 * creators, which registering and unregistering both walk. Camera volumes and spawn points also
 * get client creators, set and cleared by name beside the loops, while the view trigger's client
 * object is picked by the source type of a message. A single function pointer shared by the whole
 * process answers whether a cutscene plays.
 */
#include "engine/world/types/Kovan_LogicTypes.h"

#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/world/types/Kovan_BoxTriggerClientEntity.h"
#include "engine/world/types/Kovan_BoxTriggerEntity.h"
#include "engine/world/types/Kovan_ClockEntity.h"
#include "engine/world/types/Kovan_CounterEntity.h"
#include "engine/world/types/Kovan_EntityGroup.h"
#include "engine/world/types/Kovan_LogicGateEntity.h"
#include "engine/world/types/Kovan_ObjectiveEntity.h"
#include "engine/world/types/Kovan_RandomEventEntity.h"
#include "engine/world/types/Kovan_RelayGroupEntity.h"
#include "engine/world/types/Kovan_RouteBlockerEntity.h"
#include "engine/world/types/Kovan_SpawnPointEntity.h"
#include "engine/world/types/Kovan_TeleportEntities.h"
#include "engine/world/types/Kovan_TimelineEntity.h"
#include "engine/world/types/Kovan_TimerEntity.h"
#include "engine/world/types/Kovan_ViewTriggerEntity.h"

namespace {

// Stays null until a query is installed, and passing null to the setter removes it again.
bool (*g_pfnIsCutscenePlaying)() = nullptr;

struct LogicType {
  uint16_t m_uType;
  Kovan_EntityCreator m_pfnCreate;
};

// A row added here is both registered and taken back without further changes. Client creators are
// not in the table, so a type that needs one must get a line in Register and a matching one in
// Unregister.
constexpr LogicType kLogicTypes[] = {
    {kKovanTypeCounter, &Kovan_CounterEntity_Create},
    {kKovanTypeLogicGate, &Kovan_LogicGateEntity_Create},
    {kKovanTypeTimer, &Kovan_TimerEntity_Create},
    {kKovanTypeTimeline, &Kovan_TimelineEntity_Create},
    {kKovanTypeRandomEvent, &Kovan_RandomEventEntity_Create},
    {kKovanTypeEntityGroup, &Kovan_EntityGroup_Create},
    {kKovanTypeRelayGroup, &Kovan_RelayGroupEntity_Create},
    {kKovanTypeObjective, &Kovan_ObjectiveEntity_Create},
    {kKovanTypeTeleporter, &Kovan_TeleporterEntity_Create},
    {kKovanTypeTeleportTarget, &Kovan_TeleportTargetEntity_Create},
    {kKovanTypeSpawnPoint, &Kovan_SpawnPointEntity_Create},
    {kKovanTypeClock, &Kovan_ClockEntity_Create},
    {kKovanTypeRouteBlocker, &Kovan_RouteBlockerEntity_Create},
    {kKovanTypeCameraVolume, &Kovan_CameraVolumeEntity_Create},
    {kKovanTypeViewTrigger, &Kovan_ViewTriggerEntity_Create},
};

}  // namespace

void Kovan_LogicTypes_Register() {
  for (const LogicType& type : kLogicTypes) Kovan_EntityCreators_SetServer(type.m_uType, type.m_pfnCreate);
  Kovan_EntityCreators_SetClient(kKovanTypeCameraVolume, &Kovan_CameraVolumeClientEntity_Create);
  Kovan_EntityCreators_SetClient(kKovanTypeSpawnPoint, &Kovan_SpawnPointClientEntity_Create);
  Kovan_Objective_RegisterConsoleCommands();
}

void Kovan_LogicTypes_Unregister() {
  // Storing a null creator is how an entry is taken back; walking the same table as Register keeps
  // the two in step.
  for (const LogicType& type : kLogicTypes) Kovan_EntityCreators_SetServer(type.m_uType, nullptr);
  Kovan_EntityCreators_SetClient(kKovanTypeCameraVolume, nullptr);
  Kovan_EntityCreators_SetClient(kKovanTypeSpawnPoint, nullptr);
  Kovan_Objective_RemoveConsoleCommands();
}

Kovan_Entity* Kovan_LogicTypes_CreateClientFromRecord(uint16_t sourceType, Kovan_Message* message) {
  return sourceType == kKovanTypeViewTrigger ? Kovan_ViewTriggerClientEntity_CreateFromMessage(message) : nullptr;
}

void Kovan_LogicTypes_SetCutsceneQuery(bool (*isPlaying)()) { g_pfnIsCutscenePlaying = isPlaying; }

bool Kovan_LogicTypes_IsCutscenePlaying() {
  // The null test must come first: short-circuit evaluation then avoids a call through an empty
  // pointer and the answer is false.
  return g_pfnIsCutscenePlaying != nullptr && g_pfnIsCutscenePlaying();
}
