/*
 * Runs the server's side of a character: damage and death, finishing moves, sentry gun use,
 * messages and the records sent to clients. HandleMessage either changes the actor's state or
 * passes a message on to the client objects, and FrameUpdate advances the timers. Update announces
 * the actor, then sends a snapshot; messages for clients wait in m_xHeldBack until the first
 * snapshot has gone out, so they cannot overtake the announcement. The physics object belongs to
 * the entity and the actor's body only drives it, which is why body changes follow a strict order.
 */
#include "game/characters/BH_Actor.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_AIAgentKinds.h"
#include "game/characters/BH_ActorBody.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_ActorPickups.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_ActorSenderChecks.h"
#include "game/characters/BH_ActorStance.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanKillMoves.h"
#include "game/characters/BH_KillMoveRecord.h"
#include "game/characters/BH_SentryGun.h"
#include "game/objects/BH_ClientObject.h"
#include "game/objects/BH_Grenade.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_Pickup.h"
#include "game/objects/BH_RunReport.h"
#include "game/player/BH_UseTargets.h"
#include "zell/perception/Zell_SoundRegistry.h"

namespace {

// The constructor inserts and the destructor removes, so an actor can be found by guid for just as
// long as it exists.
BH_GuidTable<BH_Actor> g_xActors;

constexpr float kStartingHealth = 100.0f;
constexpr float kDeathSoundRadius = 10.0f;
constexpr int32_t kDeathSoundKind = 0x10000;
constexpr float kMovementNoiseRadius = 15.0f;
constexpr int32_t kMovementNoiseKind = 1;

float ReadF32(const uint8_t* bytes) { return std::bit_cast<float>(Kovan_LoadLittleEndian32(bytes)); }

}  // namespace

BH_Actor* BH_ServerActor_Find(uint32_t guid) { return g_xActors.Find(guid); }
int32_t BH_ServerActor_Count() { return g_xActors.Count(); }
std::vector<BH_Actor*> BH_ServerActor_All() { return g_xActors.All(); }

BH_Actor::BH_Actor(uint32_t guid, uint16_t typeWord)
    : Kovan_ServerEntity(guid), BH_ServerObject(guid), m_uTypeWord(typeWord) {
  SetType(typeWord);
  SetPropertyHashes(GetPropertySetHash(), kBHActorCategory);
  m_pxStanceOwner = std::make_unique<BH_ActorStanceOwner>(this);
  BH_TimedRequest_WriteNone(m_auTimedRequest);
  // The allocation may fail and leave a null inventory, which is why the item code tests for it.
  m_pxInventory.reset(new (std::nothrow) BH_ActorInventory(nullptr, BH_InventorySide::Server));
  SetObjectFlags(GetObjectFlags() | kKovanObjDestructible);
  SetHealth(kStartingHealth);
  SetMaxHealth(kStartingHealth);
  RemakeActorBody(kBHBodyKindServer);
  // Snapshots go every frame, not in the sliced list's turn.
  SetUpdateEveryFrame(true);
  g_xActors.Insert(this);
}

BH_Actor::~BH_Actor() {
  // The body lets go of the physics object here, before the base destructors run, because the
  // entity still holds that object.
  DropActorBody();
  g_xActors.Remove(this);
  // The finishing moves' use counts belong to one level's actors.
  if (g_xActors.Count() == 0) BH_KillMoves_ResetUsage();
  // Messages still waiting for a first snapshot that did not come are owned by this list and have
  // no other place to be freed.
  for (Kovan_Message* message : m_xHeldBack) Kovan_Message_Free(message);
}

void BH_Actor::OnActivated() {
  BH_ServerObject::OnActivated();
  ConfigureAgent();
}

BH_AIAgent* BH_Actor::GetTunableAgent() const {
  // Null without a resource as well as for another kind of agent, so a caller that gets an agent
  // may dereference GetResource().
  return GetResource() != nullptr ? dynamic_cast<BH_AIAgent*>(m_pxAgent) : nullptr;
}

void BH_Actor::ConfigureAgent() {
  if (BH_AIAgent* agent = GetTunableAgent()) agent->Configure(*GetResource());
}

void BH_Actor::PostLoad() {
  BH_ServerObject::PostLoad();
  // A placed actor aims the way it faces until someone aims it: the aim is a direction in
  // the level, so the default forward would leave an actor placed turned aiming behind it.
  m_xAimDirection = GetOrientation().GetColumn(2);
  // A placed actor's agent started with its level record, which carries no tuning.
  if (BH_AIAgent* agent = GetTunableAgent()) agent->TakeTuning(*GetResource());
  // A character placed dead gets no items.
  if (GetHealth() <= 0.0f || m_pxInventory == nullptr) return;
  CreateStartingItems();
  // An empty group keeps the id it has, because reading its first item would run past the end. A
  // group with items but no selection falls back to the first item.
  for (BH_ActorItemGroup* group : {&m_pxInventory->Weapons(), &m_pxInventory->Explosives()}) {
    // The first item is the one carried when nothing was selected yet.
    const uint32_t current = group->GetCurrentId() != kBHNoItem || group->IsEmpty() ? group->GetCurrentId()
                                                                                   : group->GetItems()[0].m_uId;
    group->Select(current, true, 0);
  }
}

bool BH_Actor::CreateStartingItems() {
  const Kovan_PropertySet* resource = GetResource();
  if (m_pxInventory == nullptr || resource == nullptr) return false;
  m_pxInventory->AddResourceItems(*resource, CarriesExplosives());
  // True means there was an inventory and a resource to work with, not that items were added.
  return true;
}

Kovan_EntityAgent* BH_Actor::CreateAgent() { return BH_AIAgent_Make(kBHAgentKindPlain, GetGuid()); }

// The body drives the object; the entity holds and destroys it.
void BH_Actor::RemakeActorBody(int32_t kind) {
  const Kovan_BoxVolume* box = &Kovan_Physics_GetDefaultBox();
  // An existing body makes its physics object anew in place; only without one is a new body built
  // and its object handed to the entity.
  if (m_pxActorBody != nullptr) {
    m_pxActorBody->CreatePhysicsObject(kind, box);
  } else {
    auto body = std::unique_ptr<BH_ActorBody>(new (std::nothrow) BH_ActorBody(GetGuid(), kind, box, 0));
    // On failure the actor keeps whatever object the entity already had, since nothing has been
    // replaced yet.
    if (body == nullptr || body->GetObject() == nullptr) return;
    // A body dropped earlier left its object with the entity: the new one takes its place.
    const Kovan_Vector3 position = GetPosition();
    // Position and orientation are copied before the old object is destroyed and set again after
    // the adoption, so the actor does not move when its body changes.
    const Kovan_Matrix33 orientation = GetOrientation();
    if (Kovan_Physics_Object* old = GetBody()) Kovan_Physics_DestroyObject(old);
    m_pxActorBody = body.release();
    AdoptBody(m_pxActorBody->GetObject());
    SetPosition(position);
    SetOrientation(orientation);
  }
  if (m_pxActorBody->GetObject() == nullptr) return;
  m_pxActorBody->GetObject()->SetDisabled(false);
  RefreshBody();
}

void BH_Actor::DropActorBody() {
  if (m_pxActorBody == nullptr) return;
  // Releasing first keeps the delete from touching an object the entity holds. The null afterwards
  // makes a second call harmless, as both OnDelete and the destructor come here.
  m_pxActorBody->ReleaseObject();
  delete m_pxActorBody;
  m_pxActorBody = nullptr;
}

void BH_Actor::OnDelete() {
  DropActorBody();
  m_xHealth.ClearTally();
  BH_ServerObject::OnDelete();
}

// Damage ------------------------------------------------------------------------------

bool BH_Actor::IsSameTeamHit(const BH_DamageRecord& request) const {
  const BH_ActorRules& rules = BH_ActorRules_Get();
  // The second id stands in when the record names no attacker.
  const uint32_t attackerGuid =
      request.m_uAttacker != kBHNoPlayer ? request.m_uAttacker : request.m_uSecondId;
  const BH_Actor* attacker = BH_ServerActor_Find(attackerGuid);
  const uint32_t attackerPlayer = attacker != nullptr ? attacker->m_uControllingPlayer : kBHNoPlayer;
  const int32_t theirTeam = rules.TeamOf(attackerPlayer), ourTeam = rules.TeamOf(m_uControllingPlayer);
  const bool bothKnown = theirTeam != kBHNoTeam && ourTeam != kBHNoTeam;
  // A player's own hit is not a team hit: players 3 and 4 on one team give true, 3 hitting himself
  // gives false. An unknown team on either side also gives false.
  return bothKnown && attackerPlayer != m_uControllingPlayer && theirTeam == ourTeam;
}

void BH_Actor::ApplyDamage(const BH_DamageRecord& request, bool forceKill) {
  const BH_ActorRules& rules = BH_ActorRules_Get();
  if (rules.IsMultiplayer() && IsPlayerControlled()) {
    // Outside a running match no hit counts as a team-mate's, so friendly fire rules do not hold
    // there. During one, a team-mate's explosives still hurt with friendly fire off.
    const bool sameTeam = rules.IsMatchInProgress() && IsSameTeamHit(request);
    // A team-mate's hit with friendly fire off has no effect at all: no report, no tally.
    if (sameTeam && !rules.IsFriendlyFireOn() && request.m_uType != kBHDamageExplosive) return;
    const uint32_t attackerGuid =
        request.m_uAttacker != kBHNoPlayer ? request.m_uAttacker : request.m_uSecondId;
    const BH_Actor* attacker = BH_ServerActor_Find(attackerGuid);
    // Only other players who are not team-mates enter the tally, with the amount asked for, before
    // the base class has dealt with the hit.
    if (!sameTeam && attacker != nullptr && attacker->IsPlayerControlled() &&
        attacker->m_uControllingPlayer != m_uControllingPlayer) {
      m_xHealth.AddToTally(attacker->m_uControllingPlayer, request.m_fAmount);
    }
  }
  BH_ServerObject::ApplyDamage(request, forceKill);
  // Has to follow the base call, since the segments are worked out from the health left after the
  // hit.
  m_xHealth.UpdateSegments(GetHealth());
}

void BH_Actor::OnDamaged(const BH_DamageEvent& event) {
  m_xHealth.OnDamaged();
  m_fTimeSinceDamage = 0.0f;
  // A zero here stops the time since damage from running, as FrameUpdate advances it only after a
  // hit with a positive amount.
  m_fLastDamageAmount = event.m_fAmount;
  BH_ServerObject::OnDamaged(event);
  // Hits without damage reset the timer above but are not reported to the agent.
  if (event.m_fAmount <= 0.0f || m_pxAgent == nullptr) return;
  uint8_t payload[kBHDamagePayloadBytes];
  event.ToPayload(payload);
  Kovan_Message message{};
  message.m_uId = kBHMsgDamageEvent;
  message.m_uSource = GetGuid();
  message.m_uDestination = GetGuid();
  message.m_uLength = sizeof(payload);
  // Message and payload live on this stack frame, so the agent must be done with them, or have
  // copied them, when the post returns.
  message.m_pPayload = payload;
  PostToAgent(&message);
}

void BH_Actor::OnKilled(const BH_DamageEvent& event) {
  PostToAgent(kKovanMsgDisable);
  if (m_pxStanceGraph != nullptr) m_pxStanceGraph->SetStance(kBHStanceDead);
  MakeNoise(kDeathSoundRadius, kDeathSoundKind);
  // A finishing move's kill was scored when the move started.
  const BH_ActorRules& rules = BH_ActorRules_Get();
  if (rules.IsMultiplayer() && event.m_uType != kBHDamageKill) rules.ScoreKill(GetGuid(), event);
  if (rules.IsMultiplayer() && m_pxKillMove != nullptr) m_pxKillMove->OnAttackerKilled();
  // Frees the gun for others; without this it would keep a dead user.
  LeaveSentryGun();
  BH_ServerObject::OnKilled(event);
}

void BH_Actor::BeginKillMove(std::unique_ptr<BH_KillMoveRecord> record) {
  m_pxKillMove = std::move(record);
  const uint32_t flags = GetObjectFlags();
  // Only a single-player actor that can be damaged gets protection, and the flag below records
  // that it was taken. One that was already undamageable is therefore not made damageable when the
  // move ends.
  if (BH_ActorRules_Get().IsMultiplayer() || (flags & kKovanObjDestructible) == 0) return;
  SetObjectFlags(flags & ~kKovanObjDestructible);
  m_bKillMoveUndamageable = true;
}

void BH_Actor::UpdateKillMove() {
  // The record's Update returns true once the move is over; until then nothing changes here.
  if (m_pxKillMove == nullptr || !m_pxKillMove->Update()) return;
  m_pxKillMove.reset();
  if (m_bKillMoveUndamageable) SetObjectFlags(GetObjectFlags() | kKovanObjDestructible);
  m_bKillMoveUndamageable = false;
}

bool BH_Actor::UseSentryGun(uint32_t gunGuid) {
  BH_SentryGun* gun = BH_SentryGun_Find(gunGuid);
  if (gun == nullptr || gun == this) return false;
  gun->TakeUser(GetGuid());
  // A gun that may not be taken keeps no user; the actor then stays off it.
  if (gun->GetUser() != GetGuid()) return false;
  // Linked only after the gun has confirmed this actor as its user, so leaving releases a gun it
  // really held.
  m_uLinkedActor = gunGuid;
  std::printf("humans: %u mounts sentry gun %u\n", GetGuid(), gunGuid);
  std::fflush(stdout);
  return true;
}

void BH_Actor::LeaveSentryGun() {
  if (m_uLinkedActor == kBHNoPlayer) return;
  // The gun may be gone by now; the link is cleared all the same. Without a link the call does
  // nothing, so death and the leave message may both ask for it.
  if (BH_SentryGun* gun = BH_SentryGun_Find(m_uLinkedActor)) gun->ReleaseUser();
  std::printf("humans: %u leaves sentry gun %u\n", GetGuid(), m_uLinkedActor);
  std::fflush(stdout);
  m_uLinkedActor = kBHNoPlayer;
}

void BH_Actor::MakeNoise(float radius, int32_t kind) const {
  Zell_SoundRecord sound;
  sound.m_xPosition = GetPosition();
  sound.m_fRadius = radius;
  sound.m_iKindFlags = kind;
  sound.m_uSourceId = GetGuid();
  sound.m_uSourceType = GetType();
  Zell_SoundRegistry_Add(sound);
}

void BH_Actor::PostToAgent(const Kovan_Message* message) {
  if (m_pxAgent != nullptr) m_pxAgent->PostMessage(message);
}

bool BH_Actor::IsHostileTo(const BH_Actor* other) const {
  if (other == nullptr) return false;
  const BH_ActorRules& rules = BH_ActorRules_Get();
  // Without teams everybody is an enemy, whatever the allegiances say.
  if (rules.IsMultiplayer() && !rules.IsTeamGame()) return true;
  const int32_t ours = m_xFields.m_iAllegiance, theirs = other->m_xFields.m_iAllegiance;
  // Allegiance 0 is neutral: 1 against 2 is hostile, while 1 against 0 and 2 against 2 are not.
  return ours != theirs && ours != 0 && theirs != 0;
}

bool BH_Actor::IsHostileToGuid(uint32_t guid) const { return IsHostileTo(BH_ServerActor_Find(guid)); }

void BH_Actor::SetControllingPlayer(uint32_t player) {
  // The same player taking control again changes nothing, which spares the body a needless
  // rebuild.
  if (IsPlayerControlled() && player == m_uControllingPlayer) return;
  SetEnabled(true);
  m_uActorFlags |= kBHActorPlayerControlled;
  m_uControllingPlayer = player;
  // The player drives the stances now; a release gives the AI form a fresh graph.
  m_pxStanceGraph.reset();
  // The body is made again as the player's, not dropped: the pose records place the
  // character through its object, which holds where the server has him.
  if (m_pxActorBody != nullptr) RemakeActorBody(kBHBodyKindPlayer);
}

// The AI form walks again in its own body; a dead actor's ragdoll keeps what it has.
void BH_Actor::ReleaseFromPlayer() {
  // Only the flag is cleared; m_uControllingPlayer keeps the last player's id.
  m_uActorFlags &= ~kBHActorPlayerControlled;
  if (GetHealth() > 0.0f) RemakeActorBody(kBHBodyKindServer);
}

// Messages ----------------------------------------------------------------------------

void BH_Actor::HoldBackOrForward(Kovan_Message* message) {
  // Once the clients know the actor a copy goes out at once. Before that a clone is queued, and
  // SendToClients empties the queue after the first snapshot. The caller keeps its own message in
  // both cases.
  if ((m_uBehaviourFlags & kBHBehaviourCreationSent) != 0) {
    Kovan_Message_SendCopy(message, kKovanRouteSourceClient, GetGuid(), true, true);
    return;
  }
  Kovan_Message* copy = Kovan_Message_Clone(message, false);
  if (copy == nullptr) {
    Kovan_Console_PrintfA("Actor %u: message %u for the client dropped (no message copy)\n", GetGuid(),
                          message->m_uId);
    return;
  }
  m_xHeldBack.push_back(copy);
}

// The character remembers the last grenade it threw.
void BH_Actor::ThrowGrenade(const Kovan_Message& message) {
  // A spawn that fails leaves the previous grenade remembered.
  if (const BH_Grenade* grenade = BH_SpawnGrenade(message)) {
    m_uLastGrenade = grenade->GetGuid();
    BH_RunReport("characters: %u throws grenade %u\n", GetGuid(), m_uLastGrenade);
  }
}

void BH_Actor::HandleGrenadeReleased() {
  // The released mark is set even when no grenade was held; the rest applies only to a held one.
  m_uActorFlags |= kBHActorGrenadeReleased;
  if (!IsGrenadeHeld()) return;
  // Counted only if a client object with this guid exists here; the held flag is cleared either
  // way.
  if (BH_GameClientObject_Find(GetGuid()) != nullptr) ++m_iDetonations;
  m_uActorFlags &= ~kBHActorGrenadeHeld;
}

// True means the message is dealt with and the base class does not see it. That holds for refused
// messages and for payloads too short to use, which are dropped without an effect on the actor.
bool BH_Actor::HandleMessage(Kovan_Message* message) {
  // A remote machine's message reaches a server entity unasked: what a client may not
  // ask of an actor is dropped here (counted and logged).
  if (!BH_ActorSenderCheck_Accepts(*message)) return true;
  // The moves run on the client objects: every machine's gets them, after the announcement.
  if (BH_ActorMoves_IsMoveMessage(message->m_uId)) {
    // The server's stance graph follows the move too, before the message goes on to the clients.
    if (m_pxStanceGraph != nullptr)
      m_pxStanceGraph->HandleMessage(message->m_uId, message->m_pPayload, message->m_uLength);
    HoldBackOrForward(message);
    return true;
  }
  switch (message->m_uId) {
    case kBHMsgSkinAnimation:
      // A missing or short record is not stored, yet the message is still passed on.
      if (message->m_pPayload != nullptr && message->m_uLength >= kBHActorSkinRecordBytes) {
        BH_CopyTimedRequest(m_auTimedRequest, message->m_pPayload);
      }
      HoldBackOrForward(message);
      return true;
    case kBHMsgClientEffect:
    case kBHMsgStartReaction:
    case kBHMsgStopReaction:
      HoldBackOrForward(message);
      return true;
    case kBHMsgResend:
      // The sender is the machine that lacks the actor, so the state goes to it alone and
      // reliably.
      SendToMachine(message->m_uSource, true);
      return true;
    case kBHMsgAllegiance:
      if (message->m_uLength >= 4 && message->m_pPayload != nullptr) {
        m_xFields.m_iAllegiance = static_cast<int32_t>(Kovan_LoadLittleEndian32(message->m_pPayload));
      }
      return true;
    case kBHMsgGenericDamage:
      if (message->m_uLength >= 4 && message->m_pPayload != nullptr)
        ApplyDamageAmount(ReadF32(message->m_pPayload));
      return true;
    case kBHMsgGrenadeHeld:
      // Holding a new grenade wipes the released mark of the one before.
      m_uActorFlags = (m_uActorFlags | kBHActorGrenadeHeld) & ~kBHActorGrenadeReleased;
      return true;
    case kBHMsgGrenadeReleased:
      HandleGrenadeReleased();
      return true;
    case kBHMsgThrowProjectile:
      BH_SpawnThrownProjectile(*message, Kovan_Entity_NextGuid());
      return true;
    case kBHMsgThrowGrenade:
      ThrowGrenade(*message);
      return true;
    case kBHMsgCollectPickup:
      BH_ActorPickups_HandleCollect(*this, message->m_pPayload, message->m_uLength);
      return true;
    case kBHMsgSpawnPickup:
      // The weapon the character let go of for a new one stays in the world to be taken.
      BH_SpawnDroppedPickup(message->m_pPayload, message->m_uLength);
      return true;
    case kBHMsgKill:
      // The agent is stopped before the base class carries out the kill.
      PostToAgent(kKovanMsgDisable);
      return BH_ServerObject::HandleMessage(message);
    case kBHMsgLeaveSentryGun:
      LeaveSentryGun();
      return true;
    case kBHMsgKillMoveRequest: {
      BH_KillMoveRequest request;
      if (BH_KillMoveRequest_Read(message->m_pPayload, message->m_uLength, &request))
        BH_KillMoves_Start(*this, request);
      return true;
    }
    default:
      return BH_ServerObject::HandleMessage(message);
  }
}

// The frame ----------------------------------------------------------------------------

void BH_Actor::UpdateRegeneration(float dt) {
  // A single player's character regains nothing while it performs a finishing move.
  const BH_ActorClient* twin = IsPlayerControlled() && !BH_ActorRules_Get().IsMultiplayer()
                                   ? BH_ClientActor_Find(GetGuid())
                                   : nullptr;
  // The move's state is kept on the client object. The twin is looked up only for a player's
  // character in single player, so other actors regenerate without this test.
  if (twin != nullptr && (twin->GetStateFlags() & kBHClientKillMoveAttacker) != 0) return;
  SetHealth(m_xHealth.Regenerate(dt, GetHealth(), GetMaxHealth()));
}

void BH_Actor::FrameUpdate() {
  BH_ServerObject::FrameUpdate();
  const float dt = Kovan_Time_GetClock().gameDelta;
  UpdateRegeneration(dt);
  BH_ActorPickups_Update(*this);
  if (m_fLastDamageAmount > 0.0f) m_fTimeSinceDamage += dt;
  UpdateKillMove();
  // Compares squares, so the limit is a speed of 1 unit per second.
  if (!MakesMovementNoise() || GetVelocity().LengthSquared() <= 1.0f) {
    // Standing still rearms the timer, so the first noise comes half a second after the actor
    // starts to move.
    m_fNoiseTimer = 0.5f;
    return;
  }
  m_fNoiseTimer -= dt;
  if (m_fNoiseTimer > 0.0f) return;
  // Adding instead of setting keeps the overshoot, so noises average one a second: a timer of 0.01
  // less a step of 0.03 is -0.02 and becomes 0.98.
  m_fNoiseTimer += 1.0f;
  MakeNoise(kMovementNoiseRadius, kMovementNoiseKind);
}

// The first update announces the actor with its state record, then every update sends
// the snapshot.
void BH_Actor::Update() {
  // The announcement does not set the creation flag; the first snapshot does. If that snapshot
  // cannot be allocated, the next update announces again.
  if ((m_uBehaviourFlags & kBHBehaviourCreationSent) == 0) AnnounceToClients();
  if (m_pxStanceGraph != nullptr) m_pxStanceGraph->Update(Kovan_Time_GetClock().gameDelta);
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgNetRecord, GetSnapshotBytes(), GetType(), nullptr);
  if (message == nullptr) return;
  CaptureSnapshotRecord(message->m_pPayload);
  // The stance change and its blend time belong to one snapshot, so they are cleared only after
  // capture; a failed allocation above keeps them for the next.
  m_uBehaviourFlags &= ~kBHBehaviourStanceChanged;
  m_fStanceBlendTime = 0.0f;
  SendToClients(message);
}

// The record must have room for at least kBHActorSnapshotBytes; bytes beyond that are not written
// here.
void BH_Actor::CaptureSnapshotRecord(uint8_t* record) const {
  uint8_t actor[kBHActorSnapshotBytes];
  FillActorNetworkRecord(actor);
  std::memcpy(record, actor, sizeof(actor));
}

void BH_Actor::SetStanceGraph(std::unique_ptr<BH_StanceGraph> graph) {
  m_pxStanceGraph = std::move(graph);
  if (m_pxStanceGraph != nullptr) m_pxStanceGraph->Reset();
}

void BH_Actor::SetPostureBlend(float seconds, bool announce) {
  m_fStanceBlendTime = seconds;
  // The mark waits for the next snapshot. Another call before then replaces the time but cannot
  // take the mark back.
  if (announce) m_uBehaviourFlags |= kBHBehaviourStanceChanged;
}

void BH_Actor::SendToClients(Kovan_Message* message) {
  SendMessage(message, kKovanRouteSourceClient);
  // Only the first snapshot gets past this point; it then releases the waiting messages in the
  // order they came.
  if ((m_uBehaviourFlags & kBHBehaviourCreationSent) != 0) return;
  m_uBehaviourFlags |= kBHBehaviourCreationSent;
  while (!m_xHeldBack.empty()) {
    Kovan_Message* held = m_xHeldBack.front();
    // Taken off the list before it is sent, so that a message on its way is not also freed by the
    // destructor.
    m_xHeldBack.pop_front();
    SendMessage(held, kKovanRouteSourceClient);
  }
}

void BH_Actor::SendToMachine(uint32_t playerGuid, bool reliable) {
  Kovan_Message* message = MakeStateMessage(reliable);
  if (message == nullptr) return;
  message->m_uDestination = kKovanRouteSourceClient;
  Kovan_Message_SendToPlayerMachine(message, playerGuid);
}

void BH_Actor::AnnounceToClients() {
  if (Kovan_Message* message = MakeStateMessage(true)) SendMessage(message, kKovanRouteSourceClient);
}

Kovan_Message* BH_Actor::MakeStateMessage(bool reliable) const {
  Kovan_BufferStream buffer(kKovanBufferStreamDefaultSize);
  WriteNetState(buffer);
  // The state's length is known only once it is written, hence the buffer first and a message of
  // exactly that size after.
  const uint32_t length = static_cast<uint32_t>(buffer.Tell());
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgAnnounce, length, GetType(), nullptr);
  // Callers take null as nothing to send.
  if (message == nullptr) return nullptr;
  std::memcpy(message->m_pPayload, buffer.GetData(), length);
  message->m_uSource = GetGuid();
  if (reliable) message->m_uFlags |= kKovanMessageReliable;
  return message;
}
