/*
 * Turns a level's entity records into game objects by looking their type ids up in one constant
 * table. Install makes Create the engine's record filter; for a record, Create takes the type id
 * and guid from the chunk header, finds the table row and hands its creator the guid and a stream
 * over the record's bytes. The same table fills the engine's type registry, though just with the
 * ids that carry the game bit. Install also connects the player lookup of the investigation points
 * and the path mover's run report, and Remove has to undo each of these steps.
 */
#include "game/objects/BH_LevelEntityFactory.h"

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/world/types/Kovan_BoxTriggerEntity.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "game/characters/BH_BasicHuman.h"
#include "game/characters/BH_CombatHuman.h"
#include "game/characters/BH_SentryGun.h"
#include "game/characters/BH_SquadHuman.h"
#include "game/entities/BH_TrackedPointSwitch.h"
#include "game/flow/BH_GameSetup.h"
#include "game/objects/BH_AIDirector.h"
#include "game/objects/BH_AIFlagVolume.h"
#include "game/objects/BH_AIMarkers.h"
#include "game/objects/BH_AIZone.h"
#include "game/objects/BH_ActorTriggerVolume.h"
#include "game/objects/BH_Checkpoint.h"
#include "game/objects/BH_DestructibleObject.h"
#include "game/objects/BH_DirectionArea.h"
#include "game/objects/BH_Door.h"
#include "game/objects/BH_ExplosionStrike.h"
#include "game/objects/BH_FacingPointSet.h"
#include "game/objects/BH_GamesceneProp.h"
#include "game/objects/BH_HurtVolume.h"
#include "game/objects/BH_InvestigationPoint.h"
#include "game/objects/BH_Objective.h"
#include "game/objects/BH_ObjectivePoint.h"
#include "game/objects/BH_PathMover.h"
#include "game/objects/BH_PatrolRoute.h"
#include "game/objects/BH_PhysicsObject.h"
#include "game/objects/BH_LightFixture.h"
#include "game/objects/BH_Pickup.h"
#include "game/objects/BH_PickupSwitch.h"
#include "game/objects/BH_PlacedMarkers.h"
#include "game/objects/BH_PlayerEntity.h"
#include "game/objects/BH_SpawnController.h"
#include "game/objects/BH_Spawner.h"
#include "game/objects/BH_FollowSquad.h"
#include "game/objects/BH_Squad.h"
#include "game/objects/BH_StateModelObject.h"
#include "game/objects/BH_Switch.h"
#include "game/objects/BH_TriggerBox.h"

namespace {

// One row of the table, pairing a type id with the function that reads such a record. Find stops
// at the first match, so an id must appear in one row: a second row with the same id would never
// be reached by Create.
struct GameType {
  uint16_t m_uId;
  Kovan_EntityCreator m_pfnCreate;
};

// The game's table: its own ids and the engine ids it replaces.
constexpr GameType kGameTypes[] = {
    {7, BH_PhysicsObject_CreateFromLevel},
    {kKovanTypeBoxTrigger, BH_ActorTriggerVolume_CreateFromLevel},
    {kKovanTypePathMover, BH_PathMover_CreateFromLevel},
    {kKovanTypeShapeVolume, BH_HurtVolume_CreateFromLevel},
    {kKovanTypeCountVolume, Kovan_CountVolumeEntity_Create},
    {73, BH_TrackedPointSwitch_CreateFromLevel},
    {kKovanTypeShapeTrigger, BH_AIFlagVolume_CreateFromLevel},
    {kKovanTypeObjective, BH_Objective_CreateFromLevel},
    {0x8005, BH_SquadHuman_CreateFromLevel},
    {0x8009, BH_FlaggedGamesceneLink_CreateFromLevel},
    {kBHTypeTriggerBox, BH_TriggerBox_CreateFromLevel},
    {0x800D, BH_OrientedPoint_CreateFromLevel},
    {0x8015, BH_PatrolNode_CreateFromLevel},
    {0x8016, BH_PatrolRoute_CreateFromLevel},
    {0x8017, BH_EventPoint_CreateFromLevel},
    {kBHTypeDestructible, BH_DestructibleObject_CreateFromLevel},
    {kBHTypeSwitch, BH_Switch_CreateFromLevel},
    {kBHTypeEventAttractor, BH_EventAttractor_CreateFromLevel},
    {kBHTypeCheckpoint, BH_Checkpoint_CreateFromLevel},
    {kBHTypePlayerEntity, BH_PlayerEntity_CreateFromLevel},
    {0x8029, BH_AIZone_CreateFromLevel},
    {kBHTypeSquad, BH_Squad_CreateFromLevel},
    {kBHTypeFollowSquad, BH_FollowSquad_CreateFromLevel},
    {kBHTypeAIDirector, BH_AIDirector_CreateFromLevel},
    {kBHTypeCombatHuman, BH_CombatHuman_CreateFromLevel},
    {0x802D, BH_MarkerPoint_CreateFromLevel},
    {0x8030, BH_ZoneVolume_CreateFromLevel},
    {0x8031, BH_OrderZone_CreateFromLevel},
    {kBHTypeBasicHuman, BH_BasicHuman_CreateFromLevel},
    {kBHTypeSquadHuman, BH_SquadHuman_CreateFromLevel},
    {kBHTypeSpawner, BH_Spawner_CreateFromLevel},
    {0x8035, BH_ObjectivePoint_CreateFromLevel},
    {0x8036, BH_PlainMarker_CreateFromLevel},
    {0x8037, BH_GamesceneProp_CreateFromLevel},
    {kBHTypeSpawnController, BH_SpawnController_CreateFromLevel},
    {kBHTypeSpawnPoint, BH_AISpawnPoint_CreateFromLevel},
    {kBHTypeSentryGun, BH_SentryGun_CreateFromLevel},
    {kBHTypeValueMarker, BH_ValueMarker_CreateFromLevel},
    {kBHTypeStateModel, BH_StateModelObject_CreateFromLevel},
    {kBHTypeDoor, BH_Door_CreateFromLevel},
    {kBHTypePickup, BH_Pickup_CreateFromLevel},
    {kBHTypeLightFixture, BH_LightFixture_CreateFromLevel},
    {kBHTypeExplosionStrike, BH_ExplosionStrike_CreateFromLevel},
    {kBHTypeDirectionArea, BH_DirectionArea_CreateFromLevel},
    {0x804C, BH_ListZone_CreateFromLevel},
    {0x804E, BH_InvestigationPoint_CreateFromLevel},
    {0x804F, BH_GrenadeDispenser_CreateFromLevel},
    {kBHTypePickupSwitch, BH_PickupSwitch_CreateFromLevel},
    {kBHTypeFacingPointSet, BH_FacingPointSet_CreateFromLevel},
    {0x8052, BH_ReplicatedMarker_CreateFromLevel},
};

// Investigation points grow more attractive while the local player's character is near.
bool FindPlayerCharacter(Kovan_Vector3* position) {
  // The character is looked up afresh on each call and no pointer to it is kept, so a character
  // that has been replaced or removed since the last call does no harm here.
  const Kovan_PhysicsServerEntity* character = Kovan_PhysicsEntity_Find(BH_Game_GetLocalPlayerCharacterId());
  // The output is left unwritten on this path, so a caller must test the result before it uses the
  // position.
  if (character == nullptr) return false;
  *position = character->GetPosition();
  return true;
}

// Counts the records handed to a creator, not the ids looked up. Neither Install nor Remove resets
// it, so it runs on across levels.
int32_t g_iMade = 0;

// A plain scan in table order. For example 0x8045 matches the kBHTypeLightFixture row and gives
// BH_LightFixture_CreateFromLevel, while an id without a row gives null, which Create and Makes
// both turn into false.
const GameType* Find(uint16_t typeId) {
  for (const GameType& type : kGameTypes) {
    if (type.m_uId == typeId) return &type;
  }
  return nullptr;
}

}  // namespace

// Answers from the constant table alone, so the result is the same before Install and after
// Remove.
bool BH_LevelEntityFactory_Makes(uint16_t typeId) { return Find(typeId) != nullptr; }

int32_t BH_LevelEntityFactory_GetMadeCount() { return g_iMade; }

bool BH_LevelEntityFactory_Create(const Kovan_ChunkHeader& header, const uint8_t* record, size_t size) {
  const uint16_t typeId = Kovan_EntityChunk_TypeId(header);
  const GameType* type = Find(typeId);
  // Leaves before the stream is built or the count goes up, so a declined record has no effect
  // here.
  if (type == nullptr) return false;
  const uint32_t guid = Kovan_EntityChunk_Guid(header);
  // The stream works through the address of this local cursor, and both end with this call. A
  // creator must therefore finish reading before it returns and must not keep the stream for
  // later.
  const uint8_t* cursor = record;
  Kovan_MemoryReadStream stream(&cursor, size);
  type->m_pfnCreate(guid, stream);
  ++g_iMade;
  return true;
}

bool BH_LevelEntityFactory_CreateClient(const Kovan_ChunkHeader& header, const uint8_t* record, size_t size) {
  (void)header;
  (void)record;
  (void)size;
  return false;
}

// Has to run before a level's records are dispatched, since the filter is the way the replaced
// engine ids reach the game's creators. A row added to the table needs no change here.
void BH_LevelEntityFactory_Install() {
  Kovan_Entity_SetRecordFilter(BH_LevelEntityFactory_Create);
  BH_InvestigationPoint_SetPlayerLookup(&FindPlayerCharacter);
  BH_PathMover_InstallRunReport();
  for (const GameType& type : kGameTypes) {
    // Rows for replaced engine ids fail this test, so the engine's own registry entries for them
    // stay as they are. Dropping the test would overwrite those entries here and clear them in
    // Remove.
    if ((type.m_uId & kKovanGameTypeIdBit) != 0) Kovan_EntityTypeRegistry_Set(type.m_uId, type.m_pfnCreate, nullptr);
  }
}

// Puts null where Install put a function, so nothing installed earlier is brought back. A new hook
// in Install needs its counterpart here, or the engine would go on calling into the game after
// removal.
void BH_LevelEntityFactory_Remove() {
  Kovan_Entity_SetRecordFilter(nullptr);
  BH_InvestigationPoint_SetPlayerLookup(nullptr);
  BH_PathMover_RemoveRunReport();
  for (const GameType& type : kGameTypes) {
    // Uses the same bit test as Install, so exactly the entries written there are cleared.
    if ((type.m_uId & kKovanGameTypeIdBit) != 0) Kovan_EntityTypeRegistry_Set(type.m_uId, nullptr, nullptr);
  }
}
