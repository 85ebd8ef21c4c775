/*
 * Connects the game to the engine by filling tables of function pointers and handing them over in
 * BH_Hooks_Install; BH_Hooks_Remove takes them out again. Through these tables, messages pass the
 * sender checks, records for client objects that do not exist yet are turned into objects by
 * sender type, and field lists are registered for the replicated records. A flag set by
 * BH_Hooks_SetPlayRunning is shared by the creation paths: it decides whether a new client object
 * is started at once and whether a missing one is asked for again.
 */
#include "game/hud/BH_PlayerRadar.h"
#include "game/objects/BH_GameHooks.h"

#include <cstdio>
#include <numbers>

#include "engine/cutscene/Kovan_CutsceneClient.h"
#include "engine/cutscene/Kovan_CutsceneServices.h"
#include "engine/fx/Kovan_FXCompositeClient.h"
#include "engine/net/Kovan_NetLinks.h"
#include "engine/net/Kovan_NetReplicationFields.h"
#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_EntityGroup.h"
#include "engine/world/types/Kovan_LevelTextTypes.h"
#include "engine/world/types/Kovan_LogicTypes.h"
#include "engine/world_types/Kovan_RigidBodyEntity.h"
#include "game/ai/BH_AIAgentPopulation.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorNetState.h"
#include "game/characters/BH_ActorSenderChecks.h"
#include "game/characters/BH_BasicHuman.h"
#include "game/characters/BH_BasicHumanClient.h"
#include "game/characters/BH_Character.h"
#include "game/characters/BH_CombatHuman.h"
#include "game/characters/BH_CombatHumanClient.h"
#include "game/characters/BH_HumanSenderChecks.h"
#include "game/characters/BH_HumanSoldiers.h"
#include "game/characters/BH_HumanState.h"
#include "game/characters/BH_SentryGun.h"
#include "game/characters/BH_SentryGunClient.h"
#include "game/characters/BH_SquadHuman.h"
#include "game/characters/BH_SquadHumanClient.h"
#include "game/flow/BH_ConnectionStates.h"
#include "game/flow/BH_GameInfo.h"
#include "game/flow/BH_GameSetup.h"
#include "game/net/BH_GameMessages.h"
#include "game/objects/BH_AIZone.h"
#include "game/objects/BH_AttackRecords.h"
#include "game/objects/BH_Checkpoint.h"
#include "game/objects/BH_Cutscene.h"
#include "game/objects/BH_CutsceneAreaChange.h"
#include "game/objects/BH_DestructibleObject.h"
#include "game/objects/BH_Door.h"
#include "game/objects/BH_EffectModel.h"
#include "game/objects/BH_Explosion.h"
#include "game/objects/BH_GameChunks.h"
#include "game/objects/BH_GamescenePropClient.h"
#include "game/objects/BH_LightFixture.h"
#include "game/objects/BH_Grenade.h"
#include "game/objects/BH_LevelEntityFactory.h"
#include "game/objects/BH_Objective.h"
#include "game/objects/BH_PathMover.h"
#include "game/objects/BH_PhysicsObject.h"
#include "game/objects/BH_Pickup.h"
#include "game/objects/BH_PlacedMarkers.h"
#include "game/objects/BH_PlayerEntity.h"
#include "game/objects/BH_FollowSquad.h"
#include "game/objects/BH_SquadGoals.h"
#include "game/objects/BH_PopulationLink.h"
#include "game/objects/BH_SenderChecks.h"
#include "game/objects/BH_Soldiers.h"
#include "game/objects/BH_StateModelObject.h"
#include "game/objects/BH_Switch.h"
#include "game/objects/BH_TriggerBox.h"
#include "game/player/BH_LocalPlayer.h"
#include "game/player/BH_PromptSenderChecks.h"

namespace {

bool g_bPlayRunning = false;

constexpr uint8_t kFieldByte = 1;
constexpr uint8_t kFieldWord = 5;
constexpr uint8_t kFieldDoorFlags = 14;
constexpr uint8_t kChangeDiffers = 1;

// A throw's announcement after the object's record: 0, the owner, the strength and the
// stuck, second and landed bytes.
bool AddThrownFields(Kovan_NetReplication_FieldList& list) {
  constexpr uint8_t kFieldFloat = 6, kFieldBits = 0;
  bool added = list.AddField("unused", kFieldWord, kBHNetRecordBytes, 32, 1, kChangeDiffers, 0.0f) &&
               list.AddField("owner", kFieldWord, kBHNetRecordBytes + 4, 32, 1, kChangeDiffers, 0.0f) &&
               list.AddField("strength", kFieldFloat, kBHNetRecordBytes + 8, 32, 1, kChangeDiffers, 0.0f);
  // Three one-byte fields at 12, 13 and 14 past the object's record, all under the same name. The
  // loop condition carries the result, so the first field that cannot be added ends it and the
  // function answers false.
  for (uint16_t at = kBHNetRecordBytes + 12; added && at < kBHNetRecordBytes + 15; ++at)
    added = list.AddField("state", kFieldBits, at, 8, 1, kChangeDiffers, 0.0f);
  return added;
}

bool IsThrownType(uint16_t typeId) { return typeId == kBHTypeGrenade || typeId == kBHTypeThrownProjectile; }

// The characters' network records: the object's fields, the actor's, and the destroyed-
// regions mask at 220.
bool RegisterCharacterFields(uint16_t typeId) {
  Kovan_NetReplication_FieldList* list =
      Kovan_NetReplication_CreateList(kKovanMsgNetRecord, typeId, kKovanNetMaxFields, kBHCharacterSnapshotBytes);
  // No new list is not yet a failure: if the type already has one, the answer is true and that
  // list stays as it is. The other registrations below follow the same rule.
  if (list == nullptr) return Kovan_NetReplication_FindList(kKovanMsgNetRecord, typeId) != nullptr;
  if (!BH_ActorNetState_AddRecordFields(*list, true)) return false;
  // The list is finalised only once its fields are all in; a failed addition returns before this.
  list->Finalise();
  return true;
}

bool RegisterSentryGunFields() {
  Kovan_NetReplication_FieldList* list = Kovan_NetReplication_CreateList(
      kKovanMsgNetRecord, kBHTypeSentryGun, kKovanNetMaxFields, kBHSentryCreationBytes);
  if (list == nullptr) return Kovan_NetReplication_FindList(kKovanMsgNetRecord, kBHTypeSentryGun) != nullptr;
  // The gun brings its own field set and record length, which is why it does not go through the
  // object path in RegisterRecordFields.
  if (!BH_SentryGun_AddRecordFields(*list)) return false;
  list->Finalise();
  return true;
}

// The field lists of the game's network records (message 122) by sender type.
bool RegisterRecordFields(uint16_t typeId) {
  // The special record layouts are sorted out first. What gets past these three tests uses the
  // plain object record, with at most one addition.
  if (BH_Character_IsCharacterType(typeId)) return RegisterCharacterFields(typeId);
  if (typeId == kBHTypeSentryGun) return RegisterSentryGunFields();
  if (IsThrownType(typeId)) {
    Kovan_NetReplication_FieldList* list =
        Kovan_NetReplication_CreateList(kKovanMsgNetRecord, typeId, kKovanNetMaxFields, kBHThrownAnnounceBytes);
    if (list == nullptr) return Kovan_NetReplication_FindList(kKovanMsgNetRecord, typeId) != nullptr;
    if (!BH_ActorNetState_AddObjectFields(*list) || !AddThrownFields(*list)) return false;
    list->Finalise();
    return true;
  }
  const bool pickup = typeId == kBHTypePickup;
  const bool door = typeId == kBHTypeDoor;
  // Only these five types have a plain object list. Others answer false before a list is created
  // for them.
  if (typeId != kKovanTypeRigidBody && typeId != kBHTypeDestructible && typeId != kBHTypeLightFixture && !pickup &&
      !door)
    return false;
  // Pickups and doors carry data after the common record, so their lists need a longer length than
  // kBHNetRecordBytes.
  const uint16_t length =
      static_cast<uint16_t>(pickup ? kBHPickupUpdateBytes : door ? kBHDoorRecordBytes : kBHNetRecordBytes);
  Kovan_NetReplication_FieldList* list =
      Kovan_NetReplication_CreateList(kKovanMsgNetRecord, typeId, kKovanNetMaxFields, length);
  if (list == nullptr) return Kovan_NetReplication_FindList(kKovanMsgNetRecord, typeId) != nullptr;
  if (!BH_ActorNetState_AddObjectFields(*list)) return false;
  // The pickup's byte and the door's 32 flag bits both start right after the common record. They
  // cannot collide, because a type is one or the other.
  if (pickup && !list->AddField("taken", kFieldByte, kBHNetRecordBytes, 8, 1, kChangeDiffers, 0.0f)) return false;
  if (door && !list->AddBitGroup("door flags", kFieldDoorFlags, kBHNetRecordBytes, 32, 5, 0, kChangeDiffers, nullptr))
    return false;
  list->Finalise();
  return true;
}

// Messages for a missing client object that are dropped on purpose.
constexpr uint16_t kDroppedForMissingClient[] = {3, 4, 154, 159, 0x8085, 0x808B, 0x809A, 0x809D, 0x809E, 0x80A1, 0x80A2};
// Types whose 122 makes no object: their server is asked for the announcement instead.
constexpr uint16_t kAnnouncedTypes[] = {0x8026, 0x802C, 0x8032, 0x8033, 0x803C, 0x803E, 0x8044, 0x8052};

// The array's length is deduced from the argument, so the lists above can grow without a count to
// keep in step.
template <size_t N>
bool Contains(const uint16_t (&list)[N], uint16_t value) {
  for (uint16_t entry : list) {
    if (entry == value) return true;
  }
  return false;
}

// The client objects of the types this program has, by record.
Kovan_Entity* CreateFromNetRecord(Kovan_Message* message) {
  // Each type has its own maker. A type that none of the tests names gives null, which Created
  // turns into "not handled".
  if (message->m_uSourceType == kBHTypeDestructible) return BH_DestructibleObjectClient_Create(message);
  if (message->m_uSourceType == kKovanTypePathMover) return BH_PathMoverClient_Create(message);
  if (message->m_uSourceType == kBHTypeDoor) return BH_DoorClient_Create(message);
  if (message->m_uSourceType == kBHTypeGrenade || message->m_uSourceType == kBHTypeThrownProjectile)
    return BH_ThrownObjectClient_Create(message);
  // Light fixtures have no client class of their own on this path; they share the physics object's
  // maker with rigid bodies.
  if (message->m_uSourceType == kBHTypeLightFixture) return BH_PhysicsObjectClient_Create(message);
  if (message->m_uSourceType == kBHTypeTriggerBox) return BH_TriggerBoxClient_Create(message);
  // Past this test the sender is a rigid body, and only the record's length is left to decide
  // between the two makers.
  if (message->m_uSourceType != kKovanTypeRigidBody) return nullptr;
  // A rigid body the game did not build announces itself with the engine's 72 bytes.
  if (message->m_uLength < kBHNetRecordBytes) return Kovan_RigidBodyClientEntity_CreateFromRecord(message);
  return BH_PhysicsObjectClient_Create(message);
}

Kovan_Entity* CreateFromAnnouncement(Kovan_Message* message) {
  // These types are made from the game's announcement message instead of the network record. Some
  // of them also stand in kAnnouncedTypes or are otherwise refused by CreateFromNetRecord, so a
  // pickup, for instance, gets its client object only here.
  switch (message->m_uSourceType) {
    case kBHTypePickup:
      return BH_PickupClient_Create(message);
    case kBHTypeStateModel:
      return BH_StateModelObjectClient_Create(message);
    case kBHTypeSwitch:
      return BH_SwitchClient_Create(message);
    case kBHTypeGamesceneProp:
      return BH_GamescenePropClient_Create(message);
    case kBHTypeReplicatedMarker:
      return BH_ReplicatedMarkerClient_Create(message);
    case kBHTypeCombatHuman:
      return BH_CombatHumanClient_Create(message);
    case kBHTypeBasicHuman:
      return BH_BasicHumanClient_Create(message);
    case kBHTypeSentryGun:
      return BH_SentryGunClient_Create(message);
    // Both types are built by the squad human's maker.
    case kBHTypeHuman:
    case kBHTypeSquadHuman:
      return BH_SquadHumanClient_Create(message);
    case kBHTypePlayerEntity:
      return BH_PlayerEntityClient_CreateFromMessage(message);
    case kBHTypeFixtureLight:
      return BH_FixtureLightClient_Create(message);
    // Null makes BH_Hooks_HandleClientRecord answer false for the announcement.
    default:
      return nullptr;
  }
}

// The program's output names each pickup a machine comes to show, so that a run tells
// which machines see the level's objects.
void ReportPickupClient(const Kovan_Entity& client) {
  std::printf("objects: pickup client object %u made\n", client.GetGuid());
  // Flushing puts the line out at once, even when the output goes to a file or pipe, where it
  // would otherwise wait in the buffer.
  std::fflush(stdout);
}

// The common last step of both creation paths: it turns the maker's result into the handled answer
// and brings the new object up to the current state of play.
bool Created(Kovan_Entity* client) {
  if (client == nullptr) return false;
  if (client->GetType() == kBHTypePickup) ReportPickupClient(*client);
  // An object made while play is already running gets its start call here; one made earlier gets
  // none from this function.
  if (g_bPlayRunning) client->OnPlayStart();
  return true;
}

// The engine is given this table's address, so it has to outlive the install; at namespace scope
// it does. The braces set entries that are not assigned below to null.
const Kovan_EntityGameHooks kEntityHooks = [] {
  Kovan_EntityGameHooks hooks{};
  hooks.IsSinglePlayer = BH_Game_IsSinglePlayer;
  hooks.FindGroupMask = Kovan_EntityGroup_FindMaskOf;
  hooks.AcceptEntityMessage = BH_Hooks_AcceptEntityMessage;
  hooks.HandleClientRecord = BH_Hooks_HandleClientRecord;
  hooks.GetReplicationInterval = BH_Hooks_GetReplicationInterval;
  hooks.RegisterNetFields = BH_Hooks_RegisterNetFields;
  hooks.AcceptMachineForPlayer = BH_Hooks_AcceptMachineForEntity;
  hooks.AcceptFromMachine = BH_Hooks_AcceptFromMachine;
  hooks.OnPlayerLeft = BH_Connection_OnPlayerLeft;
  // A lambda without captures converts to a plain function pointer, which the table needs. A guid
  // without a local player gives kKovanGuidNone.
  hooks.GetPlayerCharacter = [](uint32_t playerGuid) {
    const BH_LocalPlayer* player = BH_LocalPlayer_Find(playerGuid);
    return player != nullptr ? player->GetControlledCharacter() : kKovanGuidNone;
  };
  return hooks;
}();

Kovan_Entity* CreateFromRecord(uint16_t sourceType, Kovan_Message* message) {
  // The makers are tried in turn and the first object wins. The level text types come last, so a
  // null from them is the final answer.
  if (sourceType == kKovanTypeCompositeEffect) return Kovan_FXComposite_CreateClientFromMessage(message);
  if (Kovan_Entity* client = Kovan_LogicTypes_CreateClientFromRecord(sourceType, message)) return client;
  return Kovan_LevelText_CreateClientFromRecord(sourceType, message);
}

// The engine's own types that have client objects the game makes.
const Kovan_EntityClientFactories kClientFactories = [] {
  Kovan_EntityClientFactories factories{};
  factories.CreateObjective = BH_ObjectiveClient_CreateFromMessage;
  factories.CreateFromRecord = CreateFromRecord;
  factories.CreateCutscene = Kovan_CutsceneClient_Create;
  return factories;
}();

const Kovan_CutsceneGameHooks kCutsceneHooks = [] {
  Kovan_CutsceneGameHooks hooks{};
  hooks.CreateCutscene = BH_Hooks_CreateCutscene;
  hooks.GetCameraFov = BH_Hooks_GetCutsceneCameraFov;
  hooks.CreateEvent = BH_Hooks_CreateCutsceneEvent;
  return hooks;
}();

}  // namespace

// True means the message is dealt with, by a new object, a deliberate drop or a request; false
// means nothing here made an object for it. The drop list is tested first, before the id is looked
// at for creation.
bool BH_Hooks_HandleClientRecord(Kovan_Message* message) {
  if (message == nullptr) return false;
  if (Contains(kDroppedForMissingClient, message->m_uId)) return true;
  if (message->m_uId == kKovanMsgNetRecord) {
    // A record from a sender of type 0x802C, for example, makes no object. While play runs, its
    // source is asked to send the announcement, which then arrives through CreateFromAnnouncement.
    // Outside play nothing is asked for, yet the record still counts as handled.
    if (Contains(kAnnouncedTypes, message->m_uSourceType)) {
      if (g_bPlayRunning) Kovan_Entity_RequestResend(message->m_uSource, message->m_uSourceType);
      return true;
    }
    return Created(CreateFromNetRecord(message));
  }
  if (message->m_uId == kBHMsgAnnounce) return Created(CreateFromAnnouncement(message));
  return false;
}

bool BH_Hooks_AcceptEntityMessage(const Kovan_Message* message) {
  // A null message is accepted. Any other must pass all four checks, and the first refusal ends
  // the chain, so the later checks do not see that message.
  return message == nullptr || (BH_SenderCheck_Accepts(*message) && BH_ActorSenderCheck_Accepts(*message) &&
                                 BH_HumanSenderCheck_Accepts(*message) && BH_PromptSenderCheck_Accepts(*message));
}

bool BH_Hooks_RegisterNetFields(uint16_t messageId, uint16_t typeId) {
  // Human types register through their own class, and this test has to come before
  // RegisterRecordFields, whose first branch deals with characters in general.
  if (messageId == kKovanMsgNetRecord && BH_HumanState_IsHumanType(typeId)) return BH_HumanState::RegisterFieldLists(typeId);
  // Another message id answers false without creating a list.
  return messageId == kKovanMsgNetRecord && RegisterRecordFields(typeId);
}

float BH_Hooks_GetReplicationInterval(uint16_t messageId, uint16_t typeId) {
  (void)messageId;
  (void)typeId;
  // The same value for every message and type: the game sets no interval by kind.
  return 0.0f;
}

bool BH_Hooks_AcceptMachineForEntity(const Kovan_Message* message, uint32_t playerGuid) {
  (void)message;
  (void)playerGuid;
  return true;
}

// The session passes here what a client machine sends to a server entity in the name
// of another entity; the game lets it through to the entity, where the sender check
// (BH_Hooks_AcceptEntityMessage) judges it with its payload.
bool BH_Hooks_AcceptFromMachine(uint16_t id, uint32_t destination, uint32_t source, int32_t machine) {
  (void)id;
  (void)destination;
  (void)source;
  // Machine numbers from 1 up pass; 0 and negative numbers are refused, whatever the message or
  // the entities.
  return machine > 0;
}

uint16_t BH_Hooks_GetNetworkVersion() { return kKovanNetDefaultVersion; }

uint32_t BH_Hooks_GetSessionKind() { return BH_Game_GetSessionKind(); }

bool BH_Hooks_CheckConnectData(const uint8_t* request, uint32_t size, uint32_t* reason) {
  (void)request;
  (void)size;
  // The reason is optional; when the caller passes a place for it, it is set to 0 along with the
  // accepting answer.
  if (reason != nullptr) *reason = 0;
  return true;
}

const uint8_t* BH_Hooks_BuildHostInfo(uint32_t* length) {
  // The returned bytes lie inside this object, so it must be static to outlast the call. The next
  // call fills it again, which changes the bytes an earlier caller still points to.
  static BH_GameInfo info;
  info.Fill();
  *length = static_cast<uint32_t>(kBHGameInfoSize);
  return info.GetBytes();
}

// The angle is in radians: 75 degrees is about 1.309.
float BH_Hooks_GetCutsceneCameraFov() { return 75.0f * std::numbers::pi_v<float> / 180.0f; }

void BH_Hooks_SetPlayRunning(bool running) { g_bPlayRunning = running; }

void BH_Hooks_Install() {
  Kovan_EntityGameHooks_Install(&kEntityHooks);
  Kovan_Entity_SetClientFactories(&kClientFactories);
  Kovan_Cutscene_SetGameHooks(&kCutsceneHooks);
  BH_LevelEntityFactory_Install();
  BH_GameChunks_Install();
  BH_GameFlow_SetCheckpointIdSource(BH_Checkpoint_OfCharacter);
  // Built on the first install and kept for later ones, because the static is initialised once.
  // The AI zone's link is the base, and the other three add their entries to it in this order; its
  // address stays valid after the function returns.
  static const BH_PopulationLink kPopulation = [] {
    BH_PopulationLink population = BH_AIZone_PopulationLink();
    BH_FollowSquad_AddPopulationEntries(&population);
    BH_SquadGoals_AddPopulationEntries(&population);
    BH_AIAgent_AddPopulationEntries(&population);
    return population;
  }();
  BH_PopulationLink_Install(&kPopulation);
  BH_PlayerSight_Install(&BH_PlayerSight_EngineLink());
  BH_PlayerRadar_Install();
  BH_Explosion_SetAreaDamageHook(BH_BlastRecord_ApplyAreaDamage);
  BH_EffectModel_Install();
  BH_Soldier_SetCreator(BH_HumanSoldiers_Create);
}

// Mostly the counterpart of BH_Hooks_Install, with null in place of each table or function. The
// level entity factory, the chunks, the radar and the effect models have remove functions of their
// own; the one for the chunks puts the former hook back.
void BH_Hooks_Remove() {
  Kovan_EntityGameHooks_Install(nullptr);
  Kovan_Entity_SetClientFactories(nullptr);
  // BH_Hooks_Install does not set this hook, but it is cleared here together with the current
  // objectives, so that neither stays behind once the game's hooks are gone.
  Kovan_Objective_SetStateHook(nullptr);
  BH_Objective_ClearCurrent();
  Kovan_Cutscene_SetGameHooks(nullptr);
  BH_LevelEntityFactory_Remove();
  BH_GameChunks_Remove();
  // The id source is a checkpoint function, so it is taken out before the checkpoints are reset.
  BH_GameFlow_SetCheckpointIdSource(nullptr);
  BH_Checkpoint_Reset();
  BH_PopulationLink_Install(nullptr);
  BH_PlayerSight_Install(nullptr);
  BH_PlayerRadar_Remove();
  BH_Explosion_SetAreaDamageHook(nullptr);
  BH_EffectModel_Remove();
  BH_Soldier_SetCreator(nullptr);
}
