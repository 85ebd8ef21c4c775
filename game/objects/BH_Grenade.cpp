/*
 * Turns launch payloads into thrown projectiles and grenades, and gives grenades their landing and
 * their blast. A spawn function decodes the payload, makes the object and hands it to Start, which
 * binds the template and then launches it or attaches it to the thrower. From there a grenade
 * lives by FrameUpdate, which notes rest and first contact, and by Detonate, which sets off the
 * explosion its template set names. The constructors and destructors keep two guid tables in step
 * with the living objects.
 */
#include "game/objects/BH_Grenade.h"

#include <cstring>
#include <new>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/objects/BH_Explosion.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_RecordImage.h"

namespace {

constexpr uint32_t kGrenadeVersion = 1;
// Both keys are looked up in the template's property set: the first gives the hash of the
// explosion to set off, the second an integer that, when not 0, aims the blast along the grenade
// instead of straight down.
constexpr uint32_t kExplosionKey = 0x13E43315;
constexpr uint32_t kDirectionKey = 0x239FAC77;

// A grenade stands in both tables, since its base constructor enters it in this one before its own
// enters it in the next.
BH_GuidTable<BH_ThrownProjectile> g_xProjectiles;
BH_GuidTable<BH_Grenade> g_xGrenades;

bool HasTemplateSet(uint32_t templateHash) {
  return Kovan_PropertySet_Find(kBHThrownObjectCategory, templateHash) != nullptr;
}

// Binds the template and throws or attaches as the payload asks.
template <typename Thrown>
Thrown* Start(Thrown* object, const BH_LaunchPayload& launch, uint32_t thrower) {
  // Takes the result of a nothrow new, so null here means that memory ran out. An object whose
  // template cannot be bound is deleted here, and the caller gets null as well.
  if (object == nullptr) return nullptr;
  if (!object->BindTemplate(launch.m_uTemplate)) {
    object->DeleteAndBroadcast();
    return nullptr;
  }
  const BH_ThrownObjectTemplate& t = *object->GetTemplate();
  // Throwing wins when both bytes are set. With neither, the object is returned bound to its
  // template but not launched.
  if (launch.m_bThrow) {
    object->Launch(launch.m_xPosition, launch.m_xRotation.ToMatrix33(), launch.LaunchVelocity(t), {},
                   launch.LaunchFuse(t), thrower, launch.m_fStrength);
  } else if (launch.m_bAttach) {
    object->AttachToOwner(thrower);
  }
  return object;
}

bool ReadLaunch(const Kovan_Message& message, BH_LaunchPayload* launch) {
  return BH_LaunchPayload::FromPayload(message.m_pPayload, message.m_uLength, launch);
}

}  // namespace

bool BH_LaunchPayload::FromPayload(const uint8_t* payload, uint32_t length, BH_LaunchPayload* out) {
  // Checked before any read, as the offsets below reach byte 68. On failure the output is left
  // untouched; a longer payload is accepted and its tail ignored.
  if (payload == nullptr || length < kBHLaunchPayloadBytes) return false;
  const BH_ImageReader r{payload};
  out->m_xPosition = r.Vector(0);
  out->m_xRotation = {r.Float(12), r.Float(16), r.Float(20), r.Float(24)};
  out->m_xBaseVelocity = r.Vector(28);
  out->m_xLaunchVector = r.Vector(40);
  out->m_fFuse = r.Float(52);
  out->m_fStrength = r.Float(56);
  out->m_uTemplate = r.Word(60);
  out->m_bThrow = payload[64] != 0;
  out->m_bAttach = payload[65] != 0;
  out->m_bUseLaunchVector = payload[66] != 0;
  out->m_bUseFuse = payload[67] != 0;
  out->m_uKept = payload[68];
  return true;
}

void BH_LaunchPayload::ToPayload(uint8_t (&payload)[kBHLaunchPayloadBytes]) const {
  // Clears the whole image first, since bytes 69 to 71 are not written below and would otherwise
  // carry stack contents.
  std::memset(payload, 0, sizeof(payload));
  const BH_ImageWriter w{payload};
  w.Vector(0, m_xPosition);
  w.Float(12, m_xRotation.x);
  w.Float(16, m_xRotation.y);
  w.Float(20, m_xRotation.z);
  w.Float(24, m_xRotation.w);
  w.Vector(28, m_xBaseVelocity);
  w.Vector(40, m_xLaunchVector);
  w.Float(52, m_fFuse);
  w.Float(56, m_fStrength);
  w.Word(60, m_uTemplate);
  payload[64] = m_bThrow ? 1 : 0;
  payload[65] = m_bAttach ? 1 : 0;
  payload[66] = m_bUseLaunchVector ? 1 : 0;
  payload[67] = m_bUseFuse ? 1 : 0;
  payload[68] = m_uKept;
}

// The launch vector is turned by the rotation, the thrower's velocity is added as it is. With no
// rotation, a base velocity of (3, 0, 0) and a template speed of 20, the result is (3, 0, 20).
Kovan_Vector3 BH_LaunchPayload::LaunchVelocity(const BH_ThrownObjectTemplate& t) const {
  const Kovan_Vector3 local =
      m_bUseLaunchVector ? m_xLaunchVector : Kovan_Vector3{0.0f, 0.0f, t.m_fLaunchSpeed};
  return m_xBaseVelocity + m_xRotation.RotateVector(local);
}

BH_ThrownProjectile::BH_ThrownProjectile(uint32_t guid) : Kovan_ServerEntity(guid), BH_ThrownObject(guid) {
  SetType(kBHTypeThrownProjectile);
  g_xProjectiles.Insert(this);
}

BH_ThrownProjectile::~BH_ThrownProjectile() { g_xProjectiles.Remove(this); }

// The guid goes to Kovan_ServerEntity here too because it is a virtual base, which the most
// derived class initialises. SetType runs after the base constructor and so replaces the
// projectile's type.
BH_Grenade::BH_Grenade(uint32_t guid) : Kovan_ServerEntity(guid), BH_ThrownProjectile(guid) {
  SetType(kBHTypeGrenade);
  g_xGrenades.Insert(this);
}

BH_Grenade::~BH_Grenade() { g_xGrenades.Remove(this); }

void BH_Grenade::Launch(const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                        const Kovan_Vector3& velocity, const Kovan_Vector3& angular, float fuse,
                        uint32_t owner, float strength) {
  BH_ThrownProjectile::Launch(position, orientation, velocity, angular, fuse, owner, strength);
  // A grenade counts as resting until it is launched, so the flag is cleared here.
  m_bAtRest = false;
  if (const Kovan_PropertySet* set =
          Kovan_PropertySet_Find(kBHThrownObjectCategory, GetTemplate()->m_uHash)) {
    // The present value is the default, so an explosion given through SetExplosion before the
    // launch stays when the set has no such key.
    m_uExplosion = set->GetHash(kExplosionKey, m_uExplosion);
  }
}

// A grenade lands once: the first contact is announced to its clients, and it then lies
// where it stopped until its fuse ends.
void BH_Grenade::FrameUpdate() {
  BH_ThrownProjectile::FrameUpdate();
  // Tested after the base update, which can end with the grenade deleted or without a body.
  if (IsDeleted() || m_pxBody == nullptr) return;
  // Latches: a body that is pushed awake again does not clear it.
  if (!m_bAtRest && (m_pxBody->IsAsleep() || m_pxBody->IsDisabled())) m_bAtRest = true;
  const bool touched = m_pxBody->IsOnGround() || m_pxBody->GetEnvironmentContacts() != nullptr;
  if (IsLanded() || !touched) return;
  // Set before announcing, so the test above ends each later update early.
  SetLanded();
  ++m_iLandedAnnouncements;
  Announce();
}

namespace {

// The AI agent of the thrower goes by the thrower's guid; a thrower without one has none.
uint32_t ThrowerAgentId(uint32_t thrower) {
  const Kovan_PhysicsServerEntity* entity = Kovan_PhysicsEntity_Find(thrower);
  return entity != nullptr && entity->GetAgent() != nullptr ? thrower : 999;
}

}  // namespace

// The blast goes off where this machine shows the grenade (the server's place when no
// client object of it is here), so that it matches what the players see.
void BH_Grenade::Detonate() {
  if (HasDetonated()) return;
  if (m_uExplosion != 0) {
    BH_ClientObject* client = BH_GameClientObject_Find(GetGuid());
    const Kovan_Matrix33 o = client != nullptr ? client->GetOrientationRef() : GetOrientation();
    const Kovan_Vector3 position = client != nullptr ? client->GetPositionRef() : GetPosition();
    // Straight down unless the set asks for the grenade's own axis, the third row of its
    // orientation, which is (0, 0, 1) when it is not turned.
    Kovan_Vector3 direction{0.0f, -1.0f, 0.0f};
    const Kovan_PropertySet* set = Kovan_PropertySet_Find(kBHThrownObjectCategory, GetTemplate()->m_uHash);
    if (set != nullptr && set->GetInt(kDirectionKey, 0) != 0) direction = {o.m[2][0], o.m[2][1], o.m[2][2]};
    BH_Explosion_Detonate(GetOwner(), ThrowerAgentId(GetOwner()), position, direction, m_uExplosion, -1.0f,
                          nullptr);
  }
  // Comes last, after owner, place and template have been read for the blast, and also runs for a
  // grenade without an explosion.
  BH_ThrownProjectile::Detonate();
}

void BH_Grenade::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  uint32_t projectileVersion = 0;
  // The second version word is read only to move past it. With another grenade version the base
  // record is still consumed, but the rest flag keeps its value.
  stream.ReadUInt32(version).ReadUInt32(projectileVersion);
  BH_ServerObject::Read(stream);
  if (version != kGrenadeVersion) return;
  int32_t atRest = 0;
  stream.ReadInt32(atRest);
  m_bAtRest = atRest != 0;
}

void BH_Grenade::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kGrenadeVersion).WriteUInt32(0);
  BH_ServerObject::Write(stream);
  stream.WriteInt32(m_bAtRest ? 1 : 0);
}

BH_ThrownProjectile* BH_SpawnThrownProjectile(const Kovan_Message& message, uint32_t guid) {
  BH_LaunchPayload launch;
  // Both tests come before the allocation, so a refused message leaves no object behind. The
  // sender of the message becomes the thrower.
  if (!ReadLaunch(message, &launch) || !HasTemplateSet(launch.m_uTemplate)) return nullptr;
  return Start(new (std::nothrow) BH_ThrownProjectile(guid), launch, message.m_uSource);
}

// A grenade of a template without its set still flies, with every default.
BH_Grenade* BH_SpawnGrenade(const Kovan_Message& message) {
  return BH_SpawnGrenadeFromPayload(message.m_pPayload, message.m_uLength, message.m_uSource);
}

BH_Grenade* BH_SpawnGrenadeFromPayload(const uint8_t* payload, uint32_t length, uint32_t thrower) {
  BH_LaunchPayload launch;
  if (!BH_LaunchPayload::FromPayload(payload, length, &launch)) return nullptr;
  BH_Grenade* grenade = Start(new (std::nothrow) BH_Grenade(Kovan_Entity_NextGuid()), launch, thrower);
  if (grenade != nullptr) grenade->SetKeptByte(launch.m_uKept);
  return grenade;
}
