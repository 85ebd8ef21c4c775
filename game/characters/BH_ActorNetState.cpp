// The actor's network record and stream state as a client applies them, local control
// taken and given back, the control-state record, and the replicated field lists.
#include "game/characters/BH_ActorNetState.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "engine/anim/moves/Kovan_Move.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/net/Kovan_NetReplicationFields.h"
#include "engine/program/Kovan_PhysicsRecordLinks.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/entity/Kovan_TransformHistory.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorBody.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorInventory.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_Character.h"
#include "game/characters/BH_TimedRequest.h"
#include "game/objects/BH_RecordImage.h"

namespace {

namespace R = BH_ActorRecord;

// Field type codes handed to AddField and AddBitGroup. Vectors and positions both take 96 bits but
// have codes of their own.
constexpr uint8_t kByte = 1, kWord = 5, kFloat = 6, kVector = 7, kPosition = 12, kQuaternion = 15, kBits = 16,
                  kGuid = 18;
// How a field is compared: kDiffers goes with a tolerance of 0 in the lists below, kTolerance with
// a positive one.
constexpr uint8_t kDiffers = 1, kTolerance = 2;
// The low four bits of the flags, the same four that open kFlagWidths as one group.
constexpr uint32_t kStateBits = 0xF;
constexpr float kControlledDelay = 0.08f;
constexpr int32_t kControlledCapacity = 5;
constexpr int32_t kRemoteCapacity = 3;
constexpr int32_t kServerCapacity = 2;
constexpr float kRunningSpeed = 0.3f;
constexpr int32_t kBodyModeControlled = 1;
constexpr int32_t kBodyModeRemote = 2;

Kovan_Vector3 ReadVector(Kovan_Stream& stream) {
  Kovan_Vector3 v;
  stream.ReadFloat(v.x).ReadFloat(v.y).ReadFloat(v.z);
  return v;
}

// Clears the bit as well as setting it, so a flag that has gone from the record also goes from the
// actor: with bit 0x100, flags 0x300 become 0x200 when off and stay 0x300 when on.
uint32_t WithBit(uint32_t flags, uint32_t bit, bool on) { return on ? flags | bit : flags & ~bit; }
bool Bit(uint32_t flags, int32_t bit) { return ((flags >> bit) & 1u) != 0; }

bool AddVector(Kovan_NetReplication_FieldList& list, uint8_t type, uint16_t offset, float tolerance) {
  return list.AddField("vector", type, offset, 96, 1, kTolerance, tolerance);
}

// A selected item's key, unless its group holds no items.
uint32_t SelectedKey(BH_ActorItemGroup& group) { return group.IsEmpty() ? 0 : group.GetSelectedItemKey(); }

// The local player's body sweeps solid against other characters' bodies, so that it
// stops at them rather than walking through; a remote one follows its history.
void SweepAgainstBodies(Kovan_Physics_Object& object, bool on) {
  object.SetFlag(Kovan_Physics_BodyFlag::kSweepSolid, on);
  object.SetFlag(Kovan_Physics_BodyFlag::kSweepHitsBodies, on);
}

// On the machine that runs the server: the server actor's body sweeps as the local
// player's while that player holds it. False where the actor has no server side here.
bool SweepServerBody(uint32_t guid, bool localPlayers) {
  const BH_Actor* actor = BH_ServerActor_Find(guid);
  if (actor == nullptr) return false;
  const BH_ActorBody* body = actor->GetActorBody();
  if (body != nullptr && body->GetObject() != nullptr) SweepAgainstBodies(*body->GetObject(), localPlayers);
  // True even if the server actor has no body yet: the answer tells MakeClientBody whether the
  // actor is served here, not whether a body was changed.
  return true;
}

}  // namespace

bool BH_ActorNetState_AddActorNetworkFields(Kovan_NetReplication_FieldList& list) {
  // One group of four bits and eleven single ones make the 15 bits passed to AddBitGroup; a flag
  // added to the record needs both numbers changed.
  static constexpr uint8_t kFlagWidths[] = {4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
  bool added = AddVector(list, kVector, R::kAimDirection, 0.0001f) &&
               AddVector(list, kVector, R::kAimPoint, 0.0001f) &&
               AddVector(list, kVector, R::kTrackedVector, 0.0001f);
  // The bytes from the skin state to the team extra are registered one by one, so the record must
  // keep them next to each other. The first refusal ends the loop, and the checks on `added` below
  // then register nothing more.
  for (uint16_t at = R::kSkinState; added && at <= R::kTeamExtra; ++at)
    added = list.AddField("state byte", kByte, at, 8, 1, kDiffers, 0.0f);
  added = added && list.AddBitGroup("flags", kBits, R::kFlags, 32, 15, 0, kDiffers, kFlagWidths);
  for (uint16_t at : {R::kMountedObject, R::kReplicatedWord, R::kController})
    added = added && list.AddField("guid", kGuid, static_cast<uint16_t>(at), 32, 1, kDiffers, 0.0f);
  for (uint16_t at : {R::kWeaponKey, R::kExplosiveKey})
    added = added && list.AddField("item key", kWord, static_cast<uint16_t>(at), 32, 1, kDiffers, 0.0f);
  for (uint16_t at : {R::kControlValue, R::kControlAngle})
    added = added && list.AddField("value", kFloat, static_cast<uint16_t>(at), 32, 1, kDiffers, 0.0f);
  return added;
}

bool BH_ActorNetState_AddObjectFields(Kovan_NetReplication_FieldList& list) {
  // The proxy bones lie directly behind the physics entity's own record, so their offset is that
  // record's size.
  return Kovan_PhysicsServerEntity_AddNetRecordFields(list) &&
         list.AddField("proxy bones", kWord, kKovanNetRecordBytes, 32, 4, kDiffers, 0.0f);
}

bool BH_ActorNetState_AddRecordFields(Kovan_NetReplication_FieldList& list, bool character) {
  return BH_ActorNetState_AddObjectFields(list) && BH_ActorNetState_AddActorNetworkFields(list) &&
         (!character || list.AddField("regions", kWord, kBHCharacterMaskOffset, 32, 1, kDiffers, 0.0f));
}

bool BH_ActorNetState_AddControlStateFields(Kovan_NetReplication_FieldList& list) {
  // These offsets are the layout FillControlStateRecord writes: aim direction 0, aim point 12,
  // velocity 24, position 36, orientation 48, flag bytes 64 to 66, item keys 68 and 72, values 76
  // and 80. Change both together. The aim vectors have a much finer tolerance than the motion
  // ones, 0.0001 against 0.01.
  bool added = AddVector(list, kVector, 0, 0.0001f) && AddVector(list, kVector, 12, 0.0001f) &&
               AddVector(list, kVector, 24, 0.01f) && AddVector(list, kPosition, 36, 0.01f) &&
               list.AddField("orientation", kQuaternion, 48, 128, 1, kTolerance, 0.01f);
  for (uint16_t at = 64; added && at <= 66; ++at)
    added = list.AddField("flag", kByte, at, 8, 1, kDiffers, 0.0f);
  for (uint16_t at : {68, 72}) added = added && list.AddField("item key", kWord, at, 32, 1, kDiffers, 0.0f);
  for (uint16_t at : {76, 80}) added = added && list.AddField("value", kFloat, at, 32, 1, kDiffers, 0.0f);
  return added;
}

bool BH_ActorClient_IsHostileClient(const BH_ActorClient* a, const BH_ActorClient* b) {
  if (a == nullptr || b == nullptr) return false;
  const BH_ActorRules& rules = BH_ActorRules_Get();
  // For these match types teams do not count, so two actors of the same team are hostile too.
  if (rules.IsMultiplayer() && rules.MatchTypeIndex() <= 4) return true;
  // Team 0 is hostile to nobody: teams 1 and 2 give true, 0 and 2 give false.
  return a->GetTeam() != b->GetTeam() && a->GetTeam() != 0 && b->GetTeam() != 0;
}

// Control -----------------------------------------------------------------------------------

void BH_ActorClient::ResetHistory(int32_t capacity, float delay, int32_t mode, bool velocities) {
  Kovan_Entity_TransformHistory* history = GetHistory();
  if (history == nullptr) return;
  // The pose is copied before the history is touched, so Reset gets the place the actor had on
  // entry.
  const Kovan_Vector3 position = GetPositionRef();
  const Kovan_Matrix33 orientation = GetOrientationRef();
  history->SetCapacity(capacity);
  history->SetDelay(delay);
  history->SetMode(mode);
  history->EnableVelocities(velocities);
  // Reset comes last, so the history starts again from this pose with the new capacity, delay and
  // mode already set.
  history->Reset(position, orientation);
}

// On the machine that runs the server the server actor's body is the actor's: a second
// one in its place would push it about, so only the other machines make a client body.
// There the local player walks the server actor's own body, which then sweeps as the
// local player's body does.
// The body has the collision box the actor's properties name; an actor naming none keeps
// the physics layer's default box.
void BH_ActorClient::MakeClientBody(bool controlledForm) {
  // On the server's machine this ends the work with m_pxClientBody untouched, which is why the
  // methods below check it for null and GetLocomotionBody falls back to the server actor's body.
  if (SweepServerBody(GetGuid(), controlledForm)) return;
  const int32_t kind = controlledForm ? kBodyModeControlled : kBodyModeRemote;
  const Kovan_BoxVolume* named = GetCollisionBoxShape();
  const Kovan_BoxVolume* shape = named != nullptr ? named : &Kovan_Physics_GetDefaultBox();
  if (m_pxClientBody != nullptr) {
    // An existing body is kept and given a new physics object of the wanted kind, so pointers to
    // the BH_ActorBody stay valid, but a pointer to its earlier physics object should not be kept
    // across this call.
    m_pxClientBody->CreatePhysicsObject(kind, shape);
  } else {
    m_pxClientBody.reset(new (std::nothrow) BH_ActorBody(GetGuid(), kind, shape, 0));
    if (named != nullptr && m_pxClientBody != nullptr) {
      std::printf("characters: client body of %u made from its collision box\n", GetGuid());
      std::fflush(stdout);
    }
  }
  Kovan_Physics_Object* object = m_pxClientBody != nullptr ? m_pxClientBody->GetObject() : nullptr;
  if (object == nullptr) return;
  SweepAgainstBodies(*object, controlledForm);
  if (controlledForm) object->SetShapeMode(2);
}

// The client body comes first, then the server actor's; null when this machine has neither.
BH_ActorBody* BH_ActorClient::GetLocomotionBody() const {
  if (m_pxClientBody != nullptr) return m_pxClientBody.get();
  const BH_Actor* actor = BH_ServerActor_Find(GetGuid());
  return actor != nullptr ? actor->GetActorBody() : nullptr;
}

void BH_ActorClient::TakeControl(uint32_t controllerGuid) {
  // Control by a player does not mean the player at this machine: `local` tells the two apart and
  // picks the body's kind, the history's settings and whether the inventory is the local one.
  const bool local = BH_ActorRules_Get().IsLocalPlayerActor(GetGuid());
  if (m_pxInventory != nullptr) m_pxInventory->SetControlled(local);
  MakeClientBody(local);
  if (local) {
    // The local player gets room for 5 entries, a delay of 0.08 and no velocities; a remote player
    // gets 3, the default delay and velocities.
    ResetHistory(kControlledCapacity, kControlledDelay, 0, false);
  } else {
    ResetHistory(kRemoteCapacity, kKovanHistoryDelay, 1, true);
  }
  // Looked up after MakeClientBody, which may have made a new object that still has to be put at
  // the actor's place. On a machine with the server actor and no client body there is nothing to
  // move.
  Kovan_Physics_Object* object = m_pxClientBody != nullptr ? m_pxClientBody->GetObject() : nullptr;
  if (object != nullptr) {
    object->SetPosition(GetPositionRef());
    object->SetOrientation(GetOrientationRef(), false);
  }
  // The player and AI bits exclude each other, so both are changed in one step. ReleaseControl
  // does the reverse.
  m_uStateFlags = (m_uStateFlags | kBHClientPlayerControlled) & ~kBHClientAIControlled;
  m_uControllerGuid = controllerGuid;
  m_bHasControlValues = true;
}

// Here the body leads and the history takes its movement, stamped with the game time;
// FollowHistoryWithBody goes the other way.
void BH_ActorClient::RecordBodyHistory() {
  Kovan_Entity_TransformHistory* history = GetHistory();
  if (m_pxClientBody == nullptr || history == nullptr) return;
  m_pxClientBody->RecordHistory(*history, Kovan_Message_GetGameTime());
}

void BH_ActorClient::FollowHistoryWithBody() {
  Kovan_Entity_TransformHistory* history = GetHistory();
  // The local player's body is left out because it sets the pace itself; pulling it to the delayed
  // history would drag it back.
  if (m_pxClientBody == nullptr || history == nullptr || BH_ActorRules_Get().IsLocalPlayerActor(GetGuid())) return;
  m_pxClientBody->ApplyHistory(*history);
}

void BH_ActorClient::ReleaseControl() {
  if (m_pxInventory != nullptr) m_pxInventory->SetControlled(false);
  if (!BH_ActorRules_Get().IsMultiplayer()) {
    MakeClientBody(false);
  } else {
    // In a multiplayer game an actor without a player has no client body, and a server actor on
    // this machine loses the local player's sweep. In single player MakeClientBody does both jobs.
    m_pxClientBody.reset();
    SweepServerBody(GetGuid(), false);
  }
  // The machine that runs the server keeps 2 entries, the others 3.
  ResetHistory(BH_ActorRules_Get().RunsServer() ? kServerCapacity : kRemoteCapacity, kKovanHistoryDelay, 1,
               true);
  m_bHasControlValues = false;
  m_afControlValues[0] = m_afControlValues[1] = 0.0f;
  m_uStateFlags = (m_uStateFlags & ~kBHClientPlayerControlled) | kBHClientAIControlled;
}

// Applying the record ---------------------------------------------------------------------

void BH_ActorClient::ApplySkinState(const uint8_t a, const uint8_t b, const uint8_t c) {
  m_auSkinState[0] = a;
  m_auSkinState[1] = b;
  m_auSkinState[2] = c;
}

void BH_ActorClient::SetUpInventory(bool fromStream) {
  // Runs with every snapshot, so an inventory already there ends it at once.
  if (m_pxInventory != nullptr) return;
  CreateInventory();
  LoadPickupSounds();
  if (m_pxInventory == nullptr || !m_pxInventory->IsControlled()) return;
  BH_ActorItemGroup& weapons = m_pxInventory->Weapons();
  weapons.Select(weapons.GetCurrentId(), true, 0);
  if (!fromStream) m_pxInventory->Explosives().Select(m_pxInventory->Explosives().GetCurrentId(), true, 0);
}

bool BH_ActorClient::CreateInventory() {
  if (m_pxInventory != nullptr) return false;
  m_pxInventory.reset(new (std::nothrow) BH_ActorInventory(GetItemHolder(), BH_InventorySide::Client));
  if (m_pxInventory == nullptr) return false;
  // Set before the items are added, so they join an inventory that already knows whether it is the
  // local player's.
  m_pxInventory->SetControlled(BH_ActorRules_Get().IsLocalPlayerActor(GetGuid()));
  const Kovan_PropertySet* properties = GetResource();
  // False does not mean there is no inventory: without properties an empty one stays, and when one
  // existed already the answer is false too. SetUpInventory therefore looks at the pointer, not at
  // this result.
  if (properties == nullptr) return false;
  m_pxInventory->AddResourceItems(*properties, true);
  return true;
}

// A record's weapon changes no more often than every 0.1 s; the explosive at once.
void BH_ActorClient::SelectRecordItems(const uint8_t* record, float time) {
  const BH_ImageReader in{record};
  if (m_pxInventory == nullptr) return;
  BH_ActorItemGroup& weapons = m_pxInventory->Weapons();
  const uint32_t weapon = in.Word(R::kWeaponKey);
  // A key of 0 means no change. With a switch at 10.00, a record at 10.05 that names another
  // weapon is passed over and one at 10.15 is taken; nothing is queued, so the change waits for a
  // later record that still names it.
  if (!weapons.IsEmpty() && weapon != 0 && weapon != weapons.GetCurrentId() &&
      time > m_fWeaponSwitchTime + kBHWeaponSwitchInterval) {
    // The switch is immediate only when no weapon is current; otherwise the inventory's group is
    // asked for an ordinary change.
    weapons.Select(weapon, weapons.GetCurrentId() == kBHNoItem, 0);
    // The time is noted even if the group does not hold the id, so an unknown weapon is tried
    // again only after the interval.
    m_fWeaponSwitchTime = time;
    ReportRecordWeapon(weapon);
  }
  BH_ActorItemGroup& explosives = m_pxInventory->Explosives();
  const uint32_t explosive = in.Word(R::kExplosiveKey);
  if (!explosives.IsEmpty() && explosive != 0 && explosive != explosives.GetCurrentId())
    explosives.Select(explosive, explosives.GetCurrentId() == kBHNoItem, 0);
}

// The replicated locomotion bits of an actor this machine neither controls nor serves.
void BH_ActorClient::ApplyLocomotion(uint32_t recordFlags, float speed, uint32_t animation, float blend) {
  (void)animation;
  (void)blend;
  // The state keeps these three flags one place higher than the record: record flags 0x180 (bits 7
  // and 8) set state bits 8 and 9 and clear bit 10.
  m_uStateFlags = WithBit(m_uStateFlags, 1u << 8, Bit(recordFlags, 7));
  m_uStateFlags = WithBit(m_uStateFlags, 1u << 9, Bit(recordFlags, 8));
  m_uStateFlags = WithBit(m_uStateFlags, 1u << 10, Bit(recordFlags, 9));
  // Reads m_iMovementState, so callers store the new movement state first. In state 1 or 2 a speed
  // of exactly 0.3 is not yet running.
  const bool running = (m_iMovementState == 1 || m_iMovementState == 2) && speed > kRunningSpeed;
  m_uStateFlags = WithBit(m_uStateFlags, kBHClientRunning, running);
}

void BH_ActorClient::ApplyControlFlags(const uint8_t* record, bool fromStream) {
  const BH_ImageReader in{record};
  const uint32_t flags = in.Word(R::kFlags);
  const BH_ActorRules& rules = BH_ActorRules_Get();
  if ((flags & R::kFlagControlled) != 0) {
    // Taken only on the change to controlled: TakeControl remakes the body and resets the history,
    // which must not happen with each record.
    if (!IsControlled()) TakeControl(in.Word(R::kController));
    // The local player's own machine decides these four bits during play, so a live record leaves
    // them alone; a stream state sets them for everyone.
    if (!rules.IsLocalPlayerActor(GetGuid()) || fromStream)
      m_uStateFlags = (m_uStateFlags & ~kStateBits) | (flags & kStateBits);
    // ReadState fills in no team, and its zeroed record would read as team 1, so the stream's path
    // stops before the team.
    if (fromStream) return;
    m_iTeam = (flags & R::kFlagTeamTwo) != 0 ? 2 : 1;
    m_uTeamExtra = record[R::kTeamExtra];
  } else {
    // In a multiplayer game a live record without the controlled flag does not take control away;
    // only a stream state does. The AI bit keeps a released actor from being released again.
    if ((fromStream || !rules.IsMultiplayer()) && (m_uStateFlags & kBHClientAIControlled) == 0) ReleaseControl();
    TakeTimedRequest(BH_TimedRequest_Decode(record + R::kTimedRequest));
  }
}

// The record's transform joins the history the client is shown from, except while a move
// that blends the actor to a position of its own places it. Without a history there is
// nothing to join: such a client is placed by its moves or its body.
bool BH_ActorClient::SnapshotPlacesActor() {
  if (GetHistory() == nullptr) return false;
  const Kovan_Move* move = m_pxMoves != nullptr ? m_pxMoves->GetController().GetCurrentMove() : nullptr;
  return move == nullptr || move->PositionKind() != kKovanMovePositionBlendKind;
}

bool BH_ActorClient::ApplyActorSnapshot(const uint8_t* record, uint32_t length, float time) {
  if (record == nullptr || length < kBHActorRecordBytes) {
    Kovan_Console_PrintfA("Client actor %u: network record of %u bytes refused\n", GetGuid(), length);
    return false;
  }
  const BH_ActorRules& rules = BH_ActorRules_Get();
  const bool local = rules.IsLocalPlayerActor(GetGuid());
  const BH_ImageReader in{record};
  // The base record goes first, because the control step after it may call TakeControl, which
  // starts the body and the history from the actor's place.
  ApplySnapshot(record, kBHNetRecordBytes, time, SnapshotPlacesActor());
  ApplyControlFlags(record, false);
  SetMountedObject(in.Word(R::kMountedObject));
  m_uReplicatedWord = in.Word(R::kReplicatedWord);
  ApplySkinState(record[R::kSkinState], record[R::kSkinState + 1], record[R::kSkinState + 2]);
  // Comes after the control flags and before SelectRecordItems, which does nothing without an
  // inventory.
  SetUpInventory(false);
  // The local player's aim and item choice come from this machine, and the server's later copy
  // would undo newer input, so they are taken for other actors only.
  if (!local) {
    SelectRecordItems(record, time);
    m_xAimDirection = in.Vector(R::kAimDirection);
    m_xAimPoint = in.Vector(R::kAimPoint);
    m_xTrackedVector = in.Vector(R::kTrackedVector);
    if (IsControlled() && m_bHasControlValues) {
      m_afControlValues[0] = in.Float(R::kControlValue);
      m_afControlValues[1] = in.Float(R::kControlAngle);
    }
  }
  const uint32_t flags = in.Word(R::kFlags);
  // The server's own machine and player-controlled actors are left out. The movement state is
  // stored first because ApplyLocomotion works out running from it.
  if (!IsControlled() && !rules.RunsServer()) {
    m_iMovementState = static_cast<int32_t>(in.Word(R::kMovementState));
    ApplyLocomotion(flags, in.Float(R::kSpeed), in.Word(R::kRunningAnimation), in.Float(R::kBlend));
  }
  // Follows the health both ways: the body is disabled at zero and enabled again once the health
  // is above it.
  if (m_pxClientBody != nullptr && m_pxClientBody->GetObject() != nullptr)
    m_pxClientBody->GetObject()->SetDisabled(GetHealth() <= 0.0f);
  // These flags go to places with no common shift: record bits 10, 11, 12 and 14 become state bits
  // 11, 13, 16 and 24. They are applied to the local player as well.
  m_uStateFlags = WithBit(m_uStateFlags, 1u << 11, Bit(flags, 10));
  m_uStateFlags = WithBit(m_uStateFlags, 1u << 13, Bit(flags, 11));
  m_uStateFlags = WithBit(m_uStateFlags, 1u << 16, Bit(flags, 12));
  m_uStateFlags = WithBit(m_uStateFlags, 1u << 24, Bit(flags, 14));
  ++m_iSnapshots;
  ReportReplicatedRecord(length);
  return true;
}

// The network run tells that a machine without the server changes to the weapon the
// server's record names.
void BH_ActorClient::ReportRecordWeapon(uint32_t weapon) {
  if (m_bReportedRecordWeapon || BH_ActorRules_Get().RunsServer()) return;
  // Select may have refused the id, so the line is printed only once the weapon really is the
  // current one.
  if (m_pxInventory->Weapons().GetCurrentId() != weapon) return;
  m_bReportedRecordWeapon = true;
  std::printf("characters: %u changes to weapon 0x%08X as the server's record names on a client machine\n",
              GetGuid(), weapon);
  std::fflush(stdout);
}

// The network run tells that a machine without the server follows the actor's record.
void BH_ActorClient::ReportReplicatedRecord(uint32_t length) {
  if (m_bReportedReplication || BH_ActorRules_Get().RunsServer()) return;
  m_bReportedReplication = true;
  std::printf("characters: network record of %u (%u bytes) applied on a client machine\n", GetGuid(), length);
  std::fflush(stdout);
}

// The stream state: the object record, aim, tracked vector, timed request, skin state,
// locomotion, replicated word, controller, state value, controlled and four flags.
bool BH_ActorClient::ReadState(Kovan_Stream& stream) {
  // Starts at 1 because 0 is the version accepted below: a read that leaves it untouched is then
  // refused.
  uint32_t version = 1;
  stream.ReadUInt32(version);
  uint8_t object[kBHNetRecordBytes];
  stream.Read(sizeof(object), object);
  const Kovan_Vector3 aim = ReadVector(stream), point = ReadVector(stream), tracked = ReadVector(stream);
  uint8_t request[kBHTimedRequestBytes];
  stream.Read(sizeof(request), request);
  uint32_t skinA = 0, skinB = 0, unused = 0, movement = 0, animation = 0, word = 999, controller = 999;
  bool skinC = false, keep = false, locomotion = false, controlled = false;
  float blend = 0.0f, speed = 0.0f;
  int8_t state = 0;
  // The fields have no names in the stream, so the order of the reads is the format. `unused` and
  // `keep` are read just to get past them.
  stream.ReadUInt32(skinA).ReadUInt32(skinB).ReadBool(skinC).ReadFloat(blend).ReadBool(keep).ReadUInt32(
      unused);
  stream.ReadUInt32(movement).ReadUInt32(animation).ReadFloat(speed).ReadBool(locomotion);
  stream.ReadUInt32(word).ReadUInt32(controller).ReadInt8(state).ReadBool(controlled);
  bool bits[4] = {false, false, false, false};
  for (bool& bit : bits) stream.ReadBool(bit);
  // Everything is read into locals up to here, so a refused state leaves the actor as it was.
  if (version != 0 || stream.IsInError()) {
    Kovan_Console_PrintfA("Client actor %u: state record refused (version %u or ends early)\n", GetGuid(),
                          version);
    return false;
  }
  // The stream's transform is passed with true, where a live snapshot asks SnapshotPlacesActor
  // first.
  ApplySnapshot(object, sizeof(object), Kovan_Message_GetGameTime(), true);
  m_uReplicatedWord = word;
  m_uStateFlags = WithBit(m_uStateFlags, 1u << 11, bits[3]);
  // The stream's control bits in the record's places, for the steps both share.
  uint8_t record[kBHActorRecordBytes] = {};
  const BH_ImageWriter out{record};
  // The state value is a signed byte and the mask drops its sign extension: -1 becomes 0xFFFFFFFF
  // and then 0xF.
  uint32_t flags = static_cast<uint32_t>(state) & kStateBits;
  // The first three flags go to bits 7 to 9, where ApplyLocomotion reads them further down.
  flags |= (controlled ? R::kFlagControlled : 0) | (bits[0] ? 1u << 7 : 0) | (bits[1] ? 1u << 8 : 0) |
           (bits[2] ? 1u << 9 : 0) | (locomotion ? R::kFlagLocomotionAnswer : 0);
  out.Word(R::kFlags, flags);
  out.Word(R::kController, controller);
  // For an actor no player controls, ApplyControlFlags decodes the timed request from the record,
  // so it must be in place before that call.
  BH_CopyTimedRequest(record + R::kTimedRequest, request);
  ApplyControlFlags(record, true);
  ApplySkinState(static_cast<uint8_t>(skinA), static_cast<uint8_t>(skinB), skinC ? 1 : 0);
  SetUpInventory(true);
  if (!BH_ActorRules_Get().IsLocalPlayerActor(GetGuid())) {
    m_xAimDirection = aim;
    m_xAimPoint = point;
    m_xTrackedVector = tracked;
  }
  if (!IsControlled() && !BH_ActorRules_Get().RunsServer()) {
    m_iMovementState = static_cast<int32_t>(movement);
    ApplyLocomotion(flags, speed, animation, blend);
  }
  // Only enables the body of a living actor; unlike a snapshot, the stream state does not disable
  // one here.
  if (m_pxClientBody != nullptr && m_pxClientBody->GetObject() != nullptr && GetHealth() > 0.0f)
    m_pxClientBody->GetObject()->SetDisabled(false);
  return true;
}

// Writes bytes 0 to 83, so the buffer must hold at least 84. The offsets are those
// BH_ActorNetState_AddControlStateFields registers.
void BH_ActorClient::FillControlStateRecord(uint8_t* record) {
  const BH_ImageWriter out{record};
  out.Vector(0, m_xAimDirection);
  out.Vector(12, m_xAimPoint);
  Kovan_Vector3 velocity;
  GetVelocity(&velocity);
  out.Vector(24, velocity);
  out.Vector(36, GetPositionRef());
  const Kovan_Quaternion orientation = Kovan_Quaternion::FromMatrix33(GetOrientationRef());
  for (int32_t i = 0; i < 4; ++i) out.Float(48 + 4 * i, orientation[i]);
  // State bits 8, 9 and 10 become one byte each, at 64, 65 and 66.
  for (int32_t i = 0; i < 3; ++i) record[64 + i] = Bit(m_uStateFlags, 8 + i) ? 1 : 0;
  // Fills the gap before the item keys; no field covers it, but the record then holds no leftover
  // byte.
  record[67] = 0;
  // This is the item's pickup key, not its id, and 0 when nothing is selected.
  out.Word(68, m_pxInventory != nullptr ? SelectedKey(m_pxInventory->Weapons()) : 0);
  out.Word(72, m_pxInventory != nullptr ? SelectedKey(m_pxInventory->Explosives()) : 0);
  // Both values go out as 0 while no player controls the actor.
  out.Float(76, m_bHasControlValues ? m_afControlValues[0] : 0.0f);
  out.Float(80, m_bHasControlValues ? m_afControlValues[1] : 0.0f);
}
