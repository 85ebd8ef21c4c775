/*
 * Applies damage to world objects, answers their messages, moves their collision proxies and turns
 * their state into saved and network records. A damage request passes the sender check in
 * HandleMessage, then ApplyDamage works out the amount, lowers the health, and hands one event to
 * OnDamaged and then to OnKilled or OnHit. Objects find each other, and their client side, by
 * guid; the constructor and destructor keep the table of server objects in step with their
 * lifetimes. Read and Write must agree on field order, and Read also takes the older record
 * versions.
 */
#include "game/objects/BH_ServerObject.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <strings.h>

#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "game/objects/BH_GuidTable.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/flow/BH_GameSetup.h"
#include "game/objects/BH_AttackRecords.h"
#include "game/objects/BH_ClientObject.h"
#include "game/objects/BH_RunReport.h"
#include "game/objects/BH_SenderChecks.h"
#include "game/objects/BH_StreamLimits.h"

namespace {

constexpr uint32_t kSurfaceCategory = 0xAD905FB5;
constexpr uint32_t kAbsorptionKey = 0xFB00F911;
// HandleMessage ends these two ids with no effect, so the engine's handler does not see them.
constexpr uint16_t kMsgConsumedA = 0x80AC;
constexpr uint16_t kMsgConsumedB = 0x80AD;
constexpr const char* kDemoLevel = "Envs\\Demo_SPS.pc";

// Holds plain pointers: one found here is good only until that object's destructor removes it.
BH_GuidTable<BH_ServerObject> g_xTable(6);

bool IsDemoLevel() {
  const char* path = BH_Game_GetLevelPath();
  return path != nullptr && strcasecmp(path, kDemoLevel) == 0;
}
bool NoSuspension() { return false; }

const BH_DamageRules kDefaultRules{BH_Game_IsLocalPlayerId, IsDemoLevel, NoSuspension};
// Not null at any time, so callers use it without a check.
const BH_DamageRules* g_pxRules = &kDefaultRules;

// The mask bit of the four known damage types; 0 for any other.
uint32_t MaskBit(uint32_t type) {
  switch (type) {
    case kBHDamageBullet:
      return 1;
    case kBHDamageExplosive:
      return 2;
    case kBHDamageMelee:
      return 4;
    case kBHDamageFlame:
      return 8;
    default:
      return 0;
  }
}

}  // namespace

// The pointer is kept, not a copy, so the caller's rules must outlive their use here.
void BH_ServerObject_SetDamageRules(const BH_DamageRules* rules) {
  g_pxRules = rules != nullptr ? rules : &kDefaultRules;
}

const BH_DamageRules& BH_ServerObject_GetDamageRules() { return *g_pxRules; }

BH_ServerObject* BH_GameServerObject_Find(uint32_t guid) { return g_xTable.Find(guid); }

bool BH_ServerObject::GetClientMarkerTransform(uint32_t marker, Kovan_Vector3* position,
                                               Kovan_Matrix33* orientation) const {
  BH_ClientObject* client = BH_GameClientObject_Find(GetGuid());
  return client != nullptr && client->GetMarkerTransform(marker, position, orientation);
}

// The result is kept between 0 and 1. ApplyDamage lets through the rest: 0.25 leaves three
// quarters of the damage, and the 1 given for a missing material or set leaves none.
float BH_Damage_SurfaceAbsorption(uint32_t materialHash) {
  const Kovan_RenderMaterial* material = Kovan_RenderMaterial_Find(materialHash, false);
  if (material == nullptr) return 1.0f;
  const Kovan_PropertySet* set = Kovan_PropertySet_Find(kSurfaceCategory, material->m_uSurfaceSet);
  if (set == nullptr) return 1.0f;
  const float a = set->GetFloat(kAbsorptionKey, 1.0f);
  return a <= 0.0f ? 0.0f : std::min(a, 1.0f);
}

BH_ServerObject::BH_ServerObject(uint32_t guid) : Kovan_ServerEntity(guid), Kovan_RigidBodyEntity(guid) {
  SetPropertyHashes(GetPropertySetHash(), kBHObjectCategory);
  g_xTable.Insert(this);
}

BH_ServerObject::~BH_ServerObject() { g_xTable.Remove(this); }

// A type without a mask bit is accepted whenever the object can take damage at all. With mask 13
// (1 + 4 + 8) only explosive damage, bit 2, is turned away.
bool BH_ServerObject::AcceptsDamageType(uint32_t type) const {
  if (!CanTakeDamage()) return false;
  const uint32_t bit = MaskBit(type);
  return bit == 0 || (m_uAcceptedMask & bit) != 0;
}

// For a type without a mask bit this changes nothing, as the bit is 0.
void BH_ServerObject::SetDamageTypeAccepted(uint32_t type, bool accepted) {
  const uint32_t bit = MaskBit(type);
  m_uAcceptedMask = accepted ? (m_uAcceptedMask | bit) : (m_uAcceptedMask & ~bit);
}

// The point where a derived type can work out its own amount. Both outputs must be set, since
// ApplyDamage copies them into the event.
float BH_ServerObject::ComputeDamage(const BH_DamageRecord& request, float* a, float* b) {
  *a = 0.0f;
  *b = 0.0f;
  return request.m_fAmount;
}

// A killing hit takes exactly the health left, except that the local player in the
// demonstration level keeps 0.1 unless the hit is the one fatal type at exactly 1e30.
float BH_ServerObject::AdjustForKill(float d, float h, uint32_t type) const {
  if (g_pxRules->IsLocalPlayer(GetGuid()) && g_pxRules->IsDemoLevel()) {
    // With 50 health the hit becomes 49.9. With less than 0.1 left the result is negative, and
    // ApplyDamage then takes nothing.
    return type == kBHDamageFatal && d == 1e30f ? h : h - 0.1f;
  }
  return h;
}

// Refused or suspended damage skips only the health change: the event is still built and passed
// on, and the body is still pushed. Only an inactive object ignores the request entirely.
void BH_ServerObject::ApplyDamage(const BH_DamageRecord& request, bool forceKill) {
  if (!IsActive()) return;
  Kovan_Vector3 direction = request.m_xDirection;
  direction.Normalise();
  float outputs[2];
  float d = ComputeDamage(request, &outputs[0], &outputs[1]);
  // Kept from before the change, so that a kill is told only when this hit takes the health from
  // above zero to zero or below.
  const float before = GetHealth();
  bool applied = false;
  if (AcceptsDamageType(request.m_uType) && !g_pxRules->IsDamageSuspended()) {
    // The cap comes before absorption and multiplier, which then scale the capped amount. A hit of
    // 80 on 50 health with absorption 0.25 takes 50 * 0.75 = 37.5.
    if (forceKill || d >= before) d = AdjustForKill(d, before, request.m_uType);
    // A surface of -1 skips absorption; with any other value, full absorption brings the damage to
    // 0.
    if (request.m_iSurface != -1) {
      const float keep = 1.0f - BH_Damage_SurfaceAbsorption(request.m_uMaterial);
      d = keep > 0.0f ? d * std::min(keep, 1.0f) : 0.0f;
    }
    const auto multiplier = m_xMultipliers.find(request.m_uType);
    if (multiplier != m_xMultipliers.end()) d *= multiplier->second;
    applied = d > 0.0f && !IsDamageImmune();
    if (applied) ReduceHealth(d);
  }
  // An immune object still reports the hit's type, ids and places, but with health 1 and no
  // amount, push or outputs. The zero amount also keeps the base OnDamaged from sending anything.
  const bool immune = IsDamageImmune();
  BH_DamageEvent event;
  event.m_uType = request.m_uType;
  event.m_auIds[0] = request.m_uAttacker;
  event.m_auIds[1] = request.m_uSecondId;
  event.m_auIds[2] = request.m_uThirdId;
  event.m_xPosition = request.m_xPosition;
  event.m_xDirection = direction;
  event.m_xSecond = request.m_xSecond;
  event.m_uVictim = GetGuid();
  event.m_fHealth = immune ? 1.0f : GetHealth();
  // This is the amount asked for, not the amount taken: the 80 of a hit that took 37.5 is reported
  // as 80.
  event.m_fAmount = immune ? 0.0f : request.m_fAmount;
  event.m_fPush = immune ? 0.0f : request.m_fPush;
  event.m_iPassThrough = request.m_iPassThrough;
  event.m_afOutputs[0] = immune ? 0.0f : outputs[0];
  event.m_afOutputs[1] = immune ? 0.0f : outputs[1];
  event.m_iSurface = request.m_iSurface;
  event.m_uMaterial = request.m_uMaterial;
  OnDamaged(event);
  // A hit on an object already at zero health goes to OnHit, so OnKilled does not run again from
  // here.
  if (applied && before > 0.0f && GetHealth() <= 0.0f) {
    OnKilled(event);
  } else {
    OnHit(event);
  }
  if (m_pxBody != nullptr) m_pxBody->ApplyImpulseAtPoint(direction * event.m_fPush, request.m_xPosition, true);
}

void BH_ServerObject::OnKilled(const BH_DamageEvent& event) {
  (void)event;
  // After ApplyDamage the health is already zero or below, so this block acts only when OnKilled
  // is called directly on an object with health left.
  if (GetHealth() > 0.0f) {
    SetHealth(0.0f);
    FireEventLinks(kKovanLinkDestroyed);
  }
  if (m_pxBody == nullptr) return;
  // The setters do not see the body's own motion, so its last place is copied here for the getters
  // to use once the body is gone.
  m_xCachedPosition = *m_pxBody->GetPosition();
  m_xCachedOrientation = *m_pxBody->GetOrientation();
}

Kovan_Vector3 BH_ServerObject::GetPosition() const {
  return m_pxBody != nullptr ? Kovan_RigidBodyEntity::GetPosition() : m_xCachedPosition;
}

Kovan_Matrix33 BH_ServerObject::GetOrientation() const {
  return m_pxBody != nullptr ? Kovan_RigidBodyEntity::GetOrientation() : m_xCachedOrientation;
}

// OnKilled does not save the velocity, so without a body this gives the last one set, not the
// speed the body had.
Kovan_Vector3 BH_ServerObject::GetVelocity() const {
  return m_pxBody != nullptr ? Kovan_RigidBodyEntity::GetVelocity() : m_xCachedVelocity;
}

void BH_ServerObject::SetPosition(const Kovan_Vector3& position) {
  Kovan_RigidBodyEntity::SetPosition(position);
  m_xCachedPosition = position;
}

void BH_ServerObject::SetOrientation(const Kovan_Matrix33& orientation) {
  Kovan_RigidBodyEntity::SetOrientation(orientation);
  m_xCachedOrientation = orientation;
}

void BH_ServerObject::SetVelocity(const Kovan_Vector3& velocity) {
  Kovan_RigidBodyEntity::SetVelocity(velocity);
  m_xCachedVelocity = velocity;
}

void BH_ServerObject::SetTransform(const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                                   bool broadcast) {
  Kovan_RigidBodyEntity::SetTransform(position, orientation, broadcast);
  m_xCachedPosition = position;
  m_xCachedOrientation = orientation;
}

// Sends nothing for a zero amount or the unreported type. If no message can be had, the event is
// dropped and the health change stands.
void BH_ServerObject::OnDamaged(const BH_DamageEvent& event) {
  if (event.m_fAmount <= 0.0f || event.m_uType == kBHDamageUnreported) return;
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgDamageEvent, kBHDamagePayloadBytes, GetType(), nullptr);
  if (message == nullptr) return;
  event.ToPayload(message->m_pPayload);
  message->m_uFlags |= kKovanMessageReliable;
  SendMessage(message, kKovanRouteSourceClient);
}

// Goes through the whole of ApplyDamage, so acceptance, multipliers and immunity can make the loss
// differ from the amount given.
void BH_ServerObject::ApplyDamageAmount(float amount) {
  BH_DamageRecord request;
  request.m_uType = kBHDamageGeneric;
  request.m_uTarget = GetGuid();
  request.m_fAmount = amount;
  request.m_xPosition = GetPosition();
  ApplyDamage(request, false);
}

// Returns true even for a malformed record or an unknown target, so the message goes no further.
// The record may name another object, which then takes the damage in place of this one.
bool BH_ServerObject::HandleDamageMessage(Kovan_Message* message) {
  BH_DamageRecord request;
  if (!BH_DamageRecord::FromPayload(message->m_pPayload, message->m_uLength, &request)) {
    Kovan_Console_PrintfA("Object %u: damage request of %u bytes refused\n", GetGuid(), message->m_uLength);
    return true;
  }
  BH_ServerObject* target = request.m_uTarget == GetGuid() ? this : BH_GameServerObject_Find(request.m_uTarget);
  if (target != nullptr) target->ApplyDamage(request, false);
  return true;
}

bool BH_ServerObject::HandleMessage(Kovan_Message* message) {
  // The engine delivers a remote machine's message to a server entity unasked; what a
  // client may not ask of a game object is dropped here (counted and logged).
  if (!BH_SenderCheck_Accepts(*message)) return true;
  switch (message->m_uId) {
    case kKovanMsgHide: {
      Kovan_PhysicsServerEntity::HandleMessage(message);
      // The body's state must be read before SetNoCollisions changes it. Without a body the flag
      // is cleared.
      const bool wasOn = m_pxBody != nullptr && !m_pxBody->IsDisabled();
      m_uGameFlags = wasOn ? (m_uGameFlags | kBHObjCollisionsWereOn) : (m_uGameFlags & ~kBHObjCollisionsWereOn);
      SetNoCollisions(true);
      return true;
    }
    case kKovanMsgShow:
      Kovan_PhysicsServerEntity::HandleMessage(message);
      // An object whose collisions were already off when it was hidden stays without them.
      if ((m_uGameFlags & kBHObjCollisionsWereOn) != 0) SetNoCollisions(false);
      return true;
    case kBHMsgSetHealth: {
      if (message->m_uLength < 4 || message->m_pPayload == nullptr || !CanTakeDamage()) return true;
      const float target = std::bit_cast<float>(Kovan_LoadLittleEndian32(message->m_pPayload));
      // Lowering counts as damage, raising does not: from 80 to 30 asks for 50 damage with its
      // events and rules, while from 80 to 100 just sets the health.
      if (GetHealth() > target) {
        ApplyDamageAmount(GetHealth() - target);
      } else {
        SetHealth(target);
      }
      return true;
    }
    case kBHMsgDamageRequest:
      return HandleDamageMessage(message);
    case kBHMsgShotRequest:
    case kBHMsgBlastRequest:
    case kBHMsgPassiveRequest:
      return BH_AttackRecord_HandleMessage(this, message->m_uId, message->m_pPayload, message->m_uLength);
    // Damage events are only passed on as copies towards the client side; no health changes here.
    case kBHMsgDamageEvent:
    case kBHMsgDamageEvent + 1:
    case kBHMsgDamageEvent + 2:
    case kBHMsgDamageEvent + 3:
      Kovan_Message_SendCopy(message, kKovanRouteSourceClient, GetGuid(), false, true);
      return true;
    case kMsgConsumedA:
    case kMsgConsumedB:
      return true;
    case kBHMsgKill:
      // A kill message bypasses ApplyDamage, so acceptance, immunity, OnKilled and the damage
      // event play no part. The health check keeps a second kill from firing the links again.
      if (GetHealth() > 0.0f) {
        SetObjectFlags(GetObjectFlags() | kKovanObjDestructible);
        SetHealth(0.0f);
        FireEventLinks(kKovanLinkDestroyed);
      }
      return true;
    default:
      return Kovan_PhysicsServerEntity::HandleMessage(message);
  }
}

// An object that becomes active before its client exists announces itself at once.
void BH_ServerObject::Activate() {
  Kovan_RigidBodyEntity::Activate();
  Kovan_Physics_Object* body = GetBody();
  if (body == nullptr) return;
  body->SetDisabled((GetPhysicsFlags() & (kKovanPhysNoCollisions | kKovanPhysFrozen)) != 0);
}

void BH_ServerObject::OnActivated() {
  Kovan_PhysicsServerEntity::OnActivated();
  // Update is empty in this class, so this matters only to a type that overrides it.
  if (BH_GameClientObject_Find(GetGuid()) == nullptr) Update();
}

void BH_ServerObject::RefreshCollisionProxies(bool rebuild) {
  BH_ProxyOwner owner;
  owner.guid = GetGuid();
  owner.active = IsActive();
  owner.skeleton = Kovan_Animation_GetRegistry().FindHierarchy(GetModelId());
  owner.fallback = m_pxBody != nullptr ? Kovan_Physics_GetCollisionShape(GetCollisionKey(), GetShapeId(), GetGuid())
                                       : nullptr;
  // FrameUpdate calls this every frame until the proxies are ready, so the report is made only on
  // the change from not ready to ready.
  const bool wasReady = m_xProxies.IsReady();
  m_xProxies.Refresh(owner, rebuild);
  if (wasReady || !m_xProxies.IsReady()) return;
  for (int32_t slot = 0; slot < kBHProxyCount; ++slot) {
    if (m_xProxies.GetBody(slot) == nullptr) continue;
    BH_RunReport("objects: %u's collision proxy %d follows bone %d\n", GetGuid(), slot, GetProxyBones()[slot]);
  }
}

void BH_ServerObject::FrameUpdate() {
  Kovan_RigidBodyEntity::FrameUpdate();
  // Tried again each frame until it succeeds, as what the proxies are built from may not be there
  // at first.
  if (!m_xProxies.IsReady()) RefreshCollisionProxies(true);
  BH_ClientObject* client = BH_GameClientObject_Find(GetGuid());
  Kovan_ModelInstance* model = client != nullptr ? client->GetModelInstance() : nullptr;
  if (model == nullptr) return;
  const Kovan_Matrix33 orientation = GetOrientation();
  m_xProxies.Follow(*model, &orientation);
}

bool BH_ServerObject::GetBoundingSphere(Kovan_Vector3* centre, float* radius) const {
  BH_ClientObject* client = BH_GameClientObject_Find(GetGuid());
  Kovan_ModelInstance* model = client != nullptr ? client->GetModelInstance() : nullptr;
  if (model != nullptr) {
    Kovan_Bounds box;
    // Uses the client's transform, so the sphere lies about the model where it is shown, which may
    // differ from the server body's place.
    model->GetBounds(client->GetPositionRef(), client->GetOrientationRef(), &box);
    *centre = box.Centre();
    *radius = box.GetRadius();
    return true;
  }
  if (m_pxBody == nullptr) return false;
  // The box is in the object's own space, so its centre is rotated and then moved: centre (0, 1,
  // 0) on an unrotated object at (10, 0, 5) gives (10, 1, 5).
  const Kovan_BoxVolume* shape = Kovan_Physics_GetCollisionShape(GetCollisionKey(), GetShapeId(), GetGuid());
  if (shape == nullptr) return false;
  *centre = GetOrientation().MultiplyVector(shape->GetBounds().Centre()) + GetPosition();
  *radius = shape->GetBounds().GetRadius();
  return true;
}

void BH_ServerObject::ReadProxies(Kovan_Stream& stream) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  count = std::min<uint32_t>(count, kBHProxyCount);
  // The record holds a bone for every slot whatever the count, so all must be read to keep the
  // stream in place. A count of 2 enables slots 0 and 1 only.
  for (int32_t slot = 0; slot < kBHProxyCount; ++slot) {
    int32_t bone = 0;
    stream.ReadInt32(bone);
    SetProxy(slot, bone, static_cast<uint32_t>(slot) < count);
  }
  RefreshCollisionProxies(false);
}

void BH_ServerObject::ReadRecordedMultipliers(Kovan_Stream& stream) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  m_axRecorded.clear();
  // Each entry takes 8 bytes, a type and a float. Checking first keeps a bad count from driving
  // the loop; the list is then left empty.
  if (!BH_Stream_HasRoomFor(stream, count, 8)) {
    Kovan_Console_PrintfA("Object %u: %u recorded multipliers do not fit the record\n", GetGuid(), count);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t type = 0;
    float value = 1.0f;
    stream.ReadUInt32(type).ReadFloat(value);
    // These are kept for Write and the getter; ApplyDamage uses m_xMultipliers instead.
    m_axRecorded.emplace_back(type, value);
  }
}

void BH_ServerObject::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  Kovan_PhysicsServerEntity::Read(stream);
  uint32_t word = 0;
  if (version == 3 || version == 4) {
    stream.ReadUInt32(word);
    // Versions 3 and 4 hold the collision flag in bit 1, here moved to bit 0: a word of 2 sets the
    // flag, a word of 1 clears it. The other flags keep their values.
    m_uGameFlags = (m_uGameFlags & ~kBHObjCollisionsWereOn) | ((word >> 1) & kBHObjCollisionsWereOn);
    if (version == 3) {
      uint32_t setHash = 0;
      stream.ReadUInt32(setHash);
      SetPropertyHashes(setHash, GetPropertyCategoryHash());
    }
    return;
  }
  if (version == 5 || version == 6) {
    stream.ReadUInt32(m_uGameFlags);
    if (version == 6) ReadRecordedMultipliers(stream);
    return;
  }
  // Versions below 3 hold nothing after the physics part.
  if (version < 7) return;
  ReadProxies(stream);
  stream.ReadUInt32(m_uGameFlags);
  // In versions 7 and 8 only the two lowest flags are taken: a stored 7 becomes 3, without the ray
  // flag.
  if (version < 9) m_uGameFlags &= kBHObjCollisionsWereOn | kBHObjPropertyFlag;
  ReadRecordedMultipliers(stream);
  // Versions 7 to 9 have no mask and accept all types; still older ones return earlier and leave
  // the mask as it was.
  m_uAcceptedMask = kBHAllDamageTypes;
  if (version >= kBHServerRecordVersion) stream.ReadUInt32(m_uAcceptedMask);
}

void BH_ServerObject::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kBHServerRecordVersion);
  Kovan_PhysicsServerEntity::Write(stream);
  int32_t enabled = 0;
  for (int32_t slot = 0; slot < kBHProxyCount; ++slot) enabled += m_xProxies.IsEnabled(slot) ? 1 : 0;
  stream.WriteInt32(enabled);
  // Enabled bones go first because ReadProxies enables the first slots up to the count. Bones 4,
  // 7, 9, 12 with slots 0 and 2 enabled are written as 2, then 4, 9, 7, 12, so bone 9 comes back
  // in slot 1.
  for (bool wanted : {true, false}) {
    for (int32_t slot = 0; slot < kBHProxyCount; ++slot) {
      if (m_xProxies.IsEnabled(slot) == wanted) stream.WriteInt32(GetProxyBones()[slot]);
    }
  }
  stream.WriteUInt32(m_uGameFlags);
  stream.WriteUInt32(static_cast<uint32_t>(m_axRecorded.size()));
  for (const auto& [type, value] : m_axRecorded) stream.WriteInt32(static_cast<int32_t>(type)).WriteFloat(value);
  stream.WriteUInt32(m_uAcceptedMask);
}

void BH_ServerObject::FillNetworkRecord(uint8_t* record) const {
  uint8_t physics[kKovanNetRecordBytes];
  FillNetRecord(physics);
  // The caller's buffer must hold all 92 bytes. Clearing it first makes the bytes after the ray
  // flag go out as zero.
  std::memset(record, 0, kBHNetRecordBytes);
  std::memcpy(record, physics, sizeof(physics));
  for (int32_t slot = 0; slot < kBHProxyCount; ++slot) {
    Kovan_StoreLittleEndian32(static_cast<uint32_t>(GetProxyBones()[slot]), record + kKovanNetRecordBytes + 4 * slot);
  }
  record[88] = (m_uGameFlags & kBHObjIgnoreFlaggedRays) != 0 ? 1 : 0;
}

// The extra bytes follow the record from offset 92, so 4 of them make a 96-byte message. `extra`
// is read only when extraBytes is above zero.
bool BH_ServerObject::SendNetworkRecord(uint16_t id, uint32_t extraBytes, const uint8_t* extra, uint32_t target) {
  Kovan_Message* message = Kovan_Message_Alloc(id, kBHNetRecordBytes + extraBytes, GetType(), nullptr);
  if (message == nullptr) return false;
  FillNetworkRecord(message->m_pPayload);
  if (extraBytes > 0) std::memcpy(message->m_pPayload + kBHNetRecordBytes, extra, extraBytes);
  return SendMessage(message, target);
}
