/*
 * Runs the client side of a game object: messages go in, and shown state, collision bodies and
 * callbacks come out. Network records set the proxy bones, the ray flag and the rigid-body state;
 * damage events replace the shown health and pick the killed or the hit callback. Place, turn and
 * velocity are answered through overrides that look at the carry first, so code here asks those
 * getters instead of reading stored values. Objects enter a shared guid table on construction and
 * leave it on destruction.
 */
#include "game/objects/BH_ClientObject.h"

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/characters/BH_ActorClient.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_PlayerRecordMap.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_PlayerEntity.h"
#include "game/objects/BH_ServerObject.h"

namespace {

BH_ClientHitListener g_pfnHitListener = nullptr;
constexpr uint32_t kFlaggedRayBit = 0x1000;
// The four bone indices take bytes 72 to 87 of the network record, so the ray flag follows
// directly at 88.
constexpr uint32_t kProxyBonesOffset = 72;
constexpr uint32_t kRayFlagOffset = 88;
constexpr uint32_t kMarkerA = 0xE5A85D03;
constexpr uint32_t kMarkerB = 0xE5A85D04;
constexpr uint32_t kLinkKey = 0x41BAA264;
constexpr uint32_t kLinkedCategory = 0x2351E9CF;
// A fallen player's record stands this far below its actor's place.
constexpr float kFallDrop = 1.5f;
// Two four-bit fields of the carry's flag word: the turn's (bits 9-12) and the place's
// and velocity's (bits 13-16), each naming the mode that hands them to the carrier.
constexpr uint32_t kCarryFieldMask = 0xF;
// A flag word of 0x4200 gives both to the carrier: shifted by 9 and masked it is 1, the turn's
// mode, and shifted by 13 it is 2, the place's mode.
constexpr uint32_t kCarryTurnShift = 9;
constexpr uint32_t kCarryPlaceShift = 13;
constexpr uint32_t kCarrierTurns = 1;
constexpr uint32_t kCarrierPlaces = 2;

// Physics flags of the record that choose the client body: bit 1 static; bits 2 and 4
// ask for none.
constexpr uint32_t kStaticBody = 0x2;
constexpr uint32_t kNoClientBody = 0x14;

BH_GuidTable<BH_ClientObject> g_xTable(6);

// A client has no server object to ask, so the model's own collision comes first.
const Kovan_BoxVolume* ClientBodyShape(uint32_t model, uint32_t shape, uint32_t guid) {
  if (const Kovan_Animation_Hierarchy* hierarchy = model != 0 ? Kovan_Animation_GetRegistry().FindHierarchy(model) : nullptr)
    if (hierarchy->GetCollisionModel() != nullptr) return hierarchy->GetCollisionModel();
  // The shape is passed on only for an object without a model; a model that has no collision of
  // its own asks with 0 instead.
  return Kovan_Physics_GetCollisionShape(-1, model != 0 ? 0 : shape, guid);
}

}  // namespace

BH_ClientObject* BH_GameClientObject_Find(uint32_t guid) { return g_xTable.Find(guid); }
int32_t BH_GameClientObject_Count() { return g_xTable.Count(); }

BH_ClientObject::BH_ClientObject() {
  SetPropertyHashes(GetPropertySetHash(), kBHObjectCategory);
  g_xTable.Insert(this);
}

BH_ClientObject::~BH_ClientObject() {
  // The body belongs to this object, so nothing else here frees it.
  if (m_pxClientBody != nullptr) Kovan_Physics_DestroyObject(m_pxClientBody);
  g_xTable.Remove(this);
}

void BH_ClientObject::CreateClientBody(uint32_t flags) {
  // Single player and the host are turned away because they run the server side. An existing body
  // is kept, so a second call does not leak the first.
  if (BH_Game_IsSinglePlayer() || Kovan_Net_IsHost() || m_pxClientBody != nullptr || (flags & kNoClientBody) != 0)
    return;
  m_pxClientBody = Kovan_Physics_CreateObject((flags & kStaticBody) != 0 ? kKovanMotionStatic : kKovanMotionKinematic);
  if (m_pxClientBody == nullptr) return;
  m_pxClientBody->SetOwnerEntity(GetGuid());
  const Kovan_ModelRenderObject& render = GetRenderObject();
  m_pxClientBody->SetShape(ClientBodyShape(render.m_uModel, render.m_uShape, GetGuid()));
  MoveClientBody();
}

void BH_ClientObject::MoveClientBody() {
  if (m_pxClientBody == nullptr) return;
  m_pxClientBody->Teleport(GetPositionRef());
  m_pxClientBody->SetOrientation(GetOrientationRef(), false);
}

void BH_ClientObject::ApplySnapshot(const uint8_t* record, uint32_t length, float time, bool snap) {
  // The length is checked once here; the fixed offsets below are read without further tests.
  if (record == nullptr || length < kBHNetRecordBytes) {
    Kovan_Console_PrintfA("Client %u: record of %u bytes refused\n", GetGuid(), length);
    return;
  }
  // The bones must be in place before UpdateCollisionProxies below, which makes and moves bodies
  // by them.
  for (int32_t slot = 0; slot < 4; ++slot) {
    m_xProxies.SetBone(slot, static_cast<int32_t>(Kovan_LoadLittleEndian32(record + kProxyBonesOffset + 4 * slot)));
  }
  m_bIgnoreFlaggedRays = record[kRayFlagOffset] != 0;
  ApplyNetRecord(record, time, snap);
  // In single player the server object of the same guid moves the proxies.
  if (!BH_Game_IsSinglePlayer()) UpdateCollisionProxies();
}

void BH_ClientObject::RefreshCollisionProxies(bool rebuild) {
  BH_ProxyOwner owner;
  owner.guid = GetGuid();
  owner.active = IsActive();
  owner.skeleton = Kovan_Animation_GetRegistry().FindHierarchy(GetRenderObject().m_uModel);
  m_xProxies.Refresh(owner, rebuild);
}

// The first call builds everything. Later calls refresh without a rebuild, and only when
// EnableNamedBones reports a change; the bodies then follow the model, if there is one.
void BH_ClientObject::UpdateCollisionProxies() {
  if (!m_xProxies.IsReady()) RefreshCollisionProxies(true);
  if (m_xProxies.EnableNamedBones(GetGuid())) RefreshCollisionProxies(false);
  Kovan_ModelInstance* model = GetModelInstance();
  if (model != nullptr) m_xProxies.Follow(*model, nullptr);
}

void BH_ClientObject_SetHitListener(BH_ClientHitListener listener) { g_pfnHitListener = listener; }

bool BH_ClientObject::HandleDamageEvent(const Kovan_Message* message) {
  BH_DamageEvent event;
  // A malformed payload is still reported as handled, so it does not travel on to the base class.
  if (!BH_DamageEvent::FromPayload(message->m_pPayload, message->m_uLength, &event)) {
    Kovan_Console_PrintfA("Client %u: damage event of %u bytes refused\n", GetGuid(), message->m_uLength);
    return true;
  }
  // Read before SetHealth replaces it, because the kill test below needs the health from before
  // the blow.
  const float shown = GetHealth();
  SetHealth(event.m_fHealth, message->m_fTime);
  if (g_pfnHitListener != nullptr) g_pfnHitListener(GetGuid(), event);
  // Only the step from above zero to zero or less is a kill. Going from 20 to 0 calls OnKilled
  // once; another event at 0 finds 0 already shown and goes to OnHit and PlayEffect.
  if (shown > 0.0f && event.m_fHealth <= 0.0f) {
    OnKilled(event);
  } else {
    OnHit(event);
    PlayEffect({event.m_uType, event.m_xPosition, event.m_xDirection});
  }
  return true;
}

void BH_ClientObject::Kill() {
  BH_DamageEvent event;
  event.m_uType = kBHDamageKill;
  event.m_auIds[0] = m_uLastAttacker;
  event.m_uVictim = GetGuid();
  // The local reaction comes first and does not depend on the message, which may fail to be
  // allocated.
  OnKilled(event);
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgKill, 4, GetType(), nullptr);
  if (message != nullptr) {
    // The four-byte payload carries just the last attacker, which is kKovanGuidNone if none was
    // set.
    Kovan_StoreLittleEndian32(m_uLastAttacker, message->m_pPayload);
    message->m_uFlags |= kKovanMessageReliable;
    SendMessage(message, kKovanGuidNone);
  }
  if (!BH_Game_IsLocalPlayerId(GetGuid())) return;
  if (BH_Game_IsSinglePlayer()) RecordLocalPlayerFall();
  BH_PlayerEntityClient* player = BH_PlayerEntityClient_Find(BH_Game_GetLocalPlayerId());
  // The player entity stays and only loses its character; the fall was recorded above, from the
  // character's actor.
  if (player != nullptr) player->SetCharacter(kKovanGuidNone);
}

void BH_ClientObject::RecordLocalPlayerFall() {
  BH_ActorClient* actor = BH_ClientActor_Find(GetGuid());
  if (actor == nullptr) return;
  Kovan_Vector3 fallen = actor->GetPositionRef();
  // An actor at height 10 is recorded at 8.5.
  fallen.y -= kFallDrop;
  BH_PlayerRecordMap_Take(GetGuid()).m_xPosition = fallen;
}

bool BH_ClientObject::HandleMessage(Kovan_Message* message) {
  switch (message->m_uId) {
    case kKovanMsgNetRecord:
      ApplySnapshot(message->m_pPayload, message->m_uLength, message->m_fTime, true);
      return true;
    case kBHMsgDamageEvent:
      return HandleDamageEvent(message);
    default:
      return Kovan_ModelClientEntity::HandleMessage(message);
  }
}

bool BH_ClientObject::TestRay(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) {
  // Answering false lets a flagged ray pass as if it had missed; other rays get the model's normal
  // test.
  if (m_bIgnoreFlaggedRays && (ray.m_uFlags & kFlaggedRayBit) != 0) return false;
  return Kovan_ModelClientEntity::TestRay(ray, result);
}

void BH_ClientObject::Render() {
  StepAnimation(Kovan_Time_GetClock().gameDelta);
  Kovan_RigidBodyClientEntity::Render();
}

void BH_ClientObject::StepAnimation(float frameSeconds) {
  m_fAnimationTimer -= frameSeconds;
  // A frame of zero length does not advance the timer, so the pose holds while game time stands
  // still.
  if (m_fAnimationTimer >= 0.0f) return;
  const float half = m_fAnimationPeriod * 0.5f;
  // With the period of 0.66 the next step comes 0.33 to 0.66 seconds later. The random part
  // spreads the steps of many objects over different frames, and time overshot by a long frame is
  // dropped.
  m_fAnimationTimer = half + Kovan_Random_UnitFloat() * (m_fAnimationPeriod - half);
  Kovan_ModelInstance* model = GetModelInstance();
  if (model != nullptr) model->StepAnimation(GetPositionRef(), GetOrientationRef());
}

void BH_ClientObject::SetTransform(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  if (m_pxClientBody != nullptr) {
    m_pxClientBody->Teleport(position);
    m_pxClientBody->SetOrientation(orientation, false);
  }
  Kovan_RigidBodyClientEntity::SetTransform(position, orientation);
}

bool BH_ClientObject::CarrierDrivesPlace() const {
  return IsCarried() && ((GetCarryFlags() >> kCarryPlaceShift) & kCarryFieldMask) == kCarrierPlaces;
}

bool BH_ClientObject::CarrierDrivesTurn() const {
  return IsCarried() && ((GetCarryFlags() >> kCarryTurnShift) & kCarryFieldMask) == kCarrierTurns;
}

// May return a reference to a member that the next call overwrites, so copy the value if it must
// last. The carrier's hold is tried first, then the server object, then the base class; an object
// that is not carried goes straight to the base.
const Kovan_Vector3& BH_ClientObject::GetPositionRef() {
  if (CarrierDrivesPlace() && GetCarryValues(&m_xCarriedPosition, nullptr, nullptr)) return m_xCarriedPosition;
  const BH_ServerObject* server = IsCarried() ? BH_GameServerObject_Find(GetGuid()) : nullptr;
  if (server == nullptr) return Kovan_RigidBodyClientEntity::GetPositionRef();
  m_xCarriedPosition = server->GetPosition();
  // Asking for the place thus also changes state: the history restarts at the server's position,
  // so it does not blend from where the object was before it was carried.
  if (Kovan_Entity_TransformHistory* history = GetHistory()) history->Reset(m_xCarriedPosition, GetOrientationRef());
  return m_xCarriedPosition;
}

const Kovan_Matrix33& BH_ClientObject::GetOrientationRef() {
  // If the hold yields no values, the object's own turn is used, even though the flags name the
  // carrier.
  if (CarrierDrivesTurn() && GetCarryValues(nullptr, &m_xCarriedOrientation, nullptr)) return m_xCarriedOrientation;
  return Kovan_RigidBodyClientEntity::GetOrientationRef();
}

void BH_ClientObject::GetVelocity(Kovan_Vector3* velocity) {
  // Velocity follows the place's field, not the turn's, so a carrier that drives only the turn
  // leaves it to the base class.
  if (CarrierDrivesPlace() && GetCarryValues(nullptr, nullptr, velocity)) return;
  Kovan_RigidBodyClientEntity::GetVelocity(velocity);
}

uint32_t BH_ClientObject::FindLinkedProperty(uint32_t key) const {
  const Kovan_PropertySet* own = GetResource();
  if (own == nullptr) return 0;
  const uint32_t link = own->GetHash(kLinkKey, 0);
  // A link of 0 means none and skips the search.
  const Kovan_PropertySet* linked = link != 0 ? Kovan_PropertySet_Find(kLinkedCategory, link) : nullptr;
  return linked != nullptr ? linked->GetHash(key, 0) : 0;
}

bool BH_ClientObject::GetMarkerTransform(uint32_t marker, Kovan_Vector3* position,
                                         Kovan_Matrix33* orientation) {
  Kovan_ModelInstance* model = GetModelInstance();
  // Filled locally first, so the caller's outputs stay untouched on failure and either may be
  // null.
  Kovan_Vector3 place;
  Kovan_Matrix33 turn;
  if (model == nullptr || !model->GetMarkerTransform(marker, &place, &turn)) return false;
  if (position != nullptr) *position = place;
  if (orientation != nullptr) *orientation = turn;
  return true;
}

Kovan_Vector3 BH_ClientObject::MarkerPositionOr(uint32_t marker) {
  Kovan_Vector3 position;
  return GetMarkerTransform(marker, &position, nullptr) ? position : GetPositionRef();
}

Kovan_Vector3 BH_ClientObject::GetMarkerPositionA() { return MarkerPositionOr(kMarkerA); }
Kovan_Vector3 BH_ClientObject::GetMarkerPositionB() { return MarkerPositionOr(kMarkerB); }

void BH_ClientObject::SetCastsShadow(bool casts) {
  uint32_t& flags = GetRenderObject().m_uRenderFlags;
  // The render bit says "no shadow", so casting clears it; the other render flags are kept.
  flags = casts ? (flags & ~kKovanRenderNoShadow) : (flags | kKovanRenderNoShadow);
}
