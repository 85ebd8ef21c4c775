/*
 * Carries a throw on the server from launch to deletion. BindTemplate comes first and puts the
 * template's tuning on the body; Launch or AttachToOwner then enables the object and marks an
 * announcement for Update to send. While the object is enabled, FrameUpdate burns the fuse, then
 * sweeps from last frame's place to the present one and hands what was met to OnHitSurface or
 * OnHitEntity, which may damage, stick or detonate. Those reactions can end the object in the
 * middle of a sweep, so the detonated, stuck and deleted states are tested again between steps.
 * The code counts on a deleted object staying in memory until the call returns.
 */
#include "game/objects/BH_ThrownObject.h"

#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/fx/Kovan_CollisionFX_System.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/volume/Kovan_BoxVolume.h"
#include "engine/world_types/Kovan_ModelRender.h"
#include "game/objects/BH_AttackRecords.h"
#include "game/objects/BH_ClientObject.h"
#include "game/objects/BH_Explosion.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_RecordImage.h"
#include "game/objects/BH_RunReport.h"

namespace {

// A hit with this entity id, or with id 0, is taken as having no entity.
constexpr uint32_t kNone = 999;
// A face without this bit stops the object and counts as struck; one with it lets the object
// through.
constexpr uint16_t kPenetrableFace = 0x200;
// Read just for faces that also carry kPenetrableFace.
constexpr uint16_t kSlowingFace = 0x10;
// A thrown object slowed by what it passes into (mud, snow).
constexpr uint32_t kSlowingMaterial = 0x06BAC517;
// A normal shorter than this has no usable direction, so PlaceAt leaves the orientation alone.
constexpr float kShortNormal = 1e-3f;
// The client model's marker at the point that sinks into what the object sticks in.
constexpr uint32_t kTipMarker = 0x05C24ED9;

// The constructor adds each throw and the destructor removes it, so a pointer from here must not
// be kept past the object's life.
BH_GuidTable<BH_ThrownObject> g_xThrown;

// Every hit along the path counts; none stops the ray.
class ThroughFilter : public Kovan_Collision_MultiHitFilter {
 public:
  float GetEntityWeight(const Kovan_Collision_RayResult&, uint32_t) override { return 0.0f; }
  float GetSurfaceWeight(uint32_t) override { return 0.0f; }
};

// The thrower's body, which the throw's body never collides with on its way out of the
// thrower's hand (-1 for a thrower without a body: a dispenser).
int32_t ThrowerBody(uint32_t thrower) {
  const Kovan_PhysicsServerEntity* entity = Kovan_PhysicsEntity_Find(thrower);
  return entity != nullptr && entity->GetBody() != nullptr ? entity->GetBody()->GetBody()->m_iIndex : -1;
}

}  // namespace

BH_ThrownObject* BH_ThrownObject_Find(uint32_t guid) { return g_xThrown.Find(guid); }
int32_t BH_ThrownObject_Count() { return g_xThrown.Count(); }
std::vector<BH_ThrownObject*> BH_ThrownObject_All() { return g_xThrown.All(); }

// Kovan_ServerEntity is a virtual base, which the most derived class constructs, so the guid is
// passed to it here as well as to BH_ServerObject.
BH_ThrownObject::BH_ThrownObject(uint32_t guid) : Kovan_ServerEntity(guid), BH_ServerObject(guid) {
  SetBodyMotionType(kKovanMotionDynamic, false);
  g_xThrown.Insert(this);
}

BH_ThrownObject::~BH_ThrownObject() { g_xThrown.Remove(this); }

// Call this before Launch: it sets the fuse to the template's, which would overwrite the one
// Launch was given. A hash without a property set still binds, with the default tuning.
bool BH_ThrownObject::BindTemplate(uint32_t templateHash) {
  m_pxTemplate = BH_ThrownObjectTemplate_GetOrCreate(templateHash);
  if (m_pxTemplate == nullptr) return false;
  // The network record carries the template to the clients.
  SetPropertyHashes(templateHash, kBHThrownObjectCategory);
  const BH_ThrownObjectTemplate& t = *m_pxTemplate;
  // An attached object keeps this fuse, and it burns while the object is held; Launch replaces it
  // with its own.
  m_fFuse = t.m_fFuse;
  if (t.m_uModel == 0) SetFlags(GetPhysicsFlags() & ~kKovanPhysHasModel);
  // An object without a body still counts as bound; it has a template and a fuse but no physics
  // tuning.
  if (m_pxBody == nullptr) return true;
  m_pxBody->SetShapeMode(t.m_iCollisionProxy);
  if (t.m_bHasBounds) {
    const Kovan_BoxVolume box = Kovan_BoxVolume::Kovan_BoxVolumeFromBounds(t.m_xBounds);
    m_pxBody->SetShape(&box);
  }
  m_pxBody->SetGravityEnabled(true);
  // A mass of 4 gives 0.25. A mass of 0 or less gives 0 instead of dividing by zero, the usual way
  // to say that impulses do not move a body.
  m_pxBody->SetInverseMass(t.m_fMass > 0.0f ? 1.0f / t.m_fMass : 0.0f);
  m_pxBody->SetGravityScale(t.m_fGravityScale);
  m_pxBody->SetRestitution(t.m_fElasticity);
  m_pxBody->SetLinearDamping(t.m_fDrag);
  m_pxBody->SetFriction(t.m_fFriction);
  m_pxBody->SetAngularDamping(t.m_fAngularDrag);
  return true;
}

void BH_ThrownObject::Launch(const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                             const Kovan_Vector3& velocity, const Kovan_Vector3& angular, float fuse,
                             uint32_t owner, float strength) {
  m_fStrength = strength;
  m_uOwner = owner;
  m_fFuse = fuse;
  // The first sweep starts at the launch point; with an older place here it would strike things
  // the throw never passed.
  m_xPrevious = position;
  if (m_pxBody != nullptr) {
    m_pxBody->SetPosition(position);
    m_pxBody->SetOrientation(orientation, false);
    m_pxBody->SetDisabled(false);
    m_pxBody->Wake();
    m_pxBody->SetVelocities(velocity, angular);
    m_pxBody->SetIgnoredBody(ThrowerBody(owner));
  }
  SetEnabled(true);
  // This sets a flag and sends nothing, so several changes before the next Update go out as one
  // message holding the latest state.
  Announce();
}

void BH_ThrownObject::AttachToOwner(uint32_t owner) {
  m_uOwner = owner;
  AttachToCarrier(owner, m_pxTemplate != nullptr ? static_cast<uint32_t>(m_pxTemplate->m_iAttachValue) : 0,
                  false);
  SetEnabled(true);
  Announce();
}

// The fuse is clamped at 0: with 0.05 s left and a step of 0.1 s it ends in this call. Being stuck
// does not stop it.
void BH_ThrownObject::UpdateFuse(float seconds) {
  if (m_bDetonated || IsDeleted()) return;
  m_fFuse = m_fFuse - seconds > 0.0f ? m_fFuse - seconds : 0.0f;
  if (m_fFuse > 0.0f) return;
  // A template that does not detonate on impact still does so here when its first blast has a
  // damage type; the second blast is not consulted.
  const bool detonates = m_pxTemplate != nullptr && (m_pxTemplate->m_iImpactMode == kBHImpactDetonate ||
                                                     m_pxTemplate->m_axBlasts[0].m_uDamageType != 0);
  BH_RunReport("objects: thrown object %u %s at its fuse's end\n", GetGuid(),
               detonates ? "detonates" : "goes");
  if (detonates) {
    Detonate();
    return;
  }
  DeleteAndBroadcast();
}

bool BH_ThrownObject::SweepsThisFrame() const {
  return !m_bStuck && GetCarrier() == kKovanGuidNone && m_pxTemplate != nullptr &&
         (m_pxTemplate->m_uFlags & kBHThrownSweepsHits) != 0;
}

// Turns the frame's movement into a ray and reacts to its hits in the order the cast lists them. A
// hit on a solid face does not end the loop by itself, so an object that neither sticks nor
// detonates also reacts to what lies further along the path.
void BH_ThrownObject::SweepHits() {
  const Kovan_Vector3 now = GetPosition();
  Kovan_Vector3 along = now - m_xPrevious;
  // Normalise leaves a unit direction and returns the old length: a move from x = 2 to x = 5 gives
  // (1, 0, 0) and 3. An object that has not moved returns below, before the contact test too.
  const float length = along.Normalise();
  if (length <= 0.0f) return;
  const Kovan_Collision_Ray ray(m_xPrevious, along, m_uOwner, length);
  ThroughFilter filter;
  const int count = Kovan_Collision_RayCastMulti(&ray, filter);
  // The casts share their results: the hits are copied before anything reacts to them.
  std::vector<Kovan_Collision_RayResult> hits;
  for (int i = 0; i < count; ++i) hits.push_back(*Kovan_Collision_GetMultiHit(i));
  bool reported = false;
  bool struck = false;
  for (const Kovan_Collision_RayResult& hit : hits) {
    // An earlier hit may have detonated, stuck or deleted the object, and the remaining hits must
    // then do nothing.
    if (m_bDetonated || m_bStuck || IsDeleted()) return;
    const bool entity = hit.m_uEntityId != 0 && hit.m_uEntityId != kNone;
    if (!entity && hit.m_bHitEnvironment == 0) continue;
    // Reported before the reaction, which may delete the object. A face the object passes through
    // counts as the first hit as well.
    if (!std::exchange(reported, true)) ReportImpact(ray, hit, entity);
    const Kovan_Vector3 point = ray.m_xStart + ray.m_xDirection * hit.m_fDistance;
    if ((hit.m_uFaceFlags & kPenetrableFace) == 0) {
      struck = true;
      if (entity) {
        OnHitEntity(ray, hit, true);
      } else {
        OnHitSurface(point, hit.m_xNormal);
      }
    } else if ((hit.m_uFaceFlags & kSlowingFace) != 0) {
      if (entity) {
        OnHitEntity(ray, hit, false);
      } else if (hit.m_uSurfaceHash == kSlowingMaterial && m_pxBody != nullptr) {
        // These replace the template's values on the body, and the sweep does not put them back
        // once the object leaves the material.
        m_pxBody->SetRestitution(0.0f);
        m_pxBody->SetLinearDamping(0.1f);
        m_pxBody->SetAngularDamping(0.1f);
        m_pxBody->SetGravityScale(0.25f);
      }
    }
  }
  // Penetrable faces do not set struck, so a path that crossed nothing else still tries the
  // physics contacts.
  if (!struck && !m_bDetonated && !m_bStuck && !IsDeleted()) HitWhatTheStepTouched(ray);
}

// A path that crossed nothing may still end against what the physics step met: the body
// the object rests on (struck back along the path) or else a face of the world it touched.
void BH_ThrownObject::HitWhatTheStepTouched(const Kovan_Collision_Ray& path) {
  if (m_pxBody == nullptr) return;
  if (m_pxBody->IsOnGround()) {
    Kovan_Collision_RayResult ground;
    ground.Init(path.m_fMaxLength);
    ground.m_uEntityId = m_pxBody->GetFirstContactOwner();
    // Distance 0 puts the hit point at the start of the ray, which is the object's own position.
    ground.m_fDistance = 0.0f;
    const Kovan_Collision_Ray back(GetPosition(), path.m_xDirection * -1.0f, m_uOwner, path.m_fMaxLength);
    OnHitEntity(back, ground, true);
    return;
  }
  Kovan_Vector3 normal;
  if (m_pxBody->HadContact() && m_pxBody->GetFirstEnvironmentNormal(&normal)) OnHitSurface(GetPosition(), normal);
}

// The first thing struck in an update makes the surfaces' impact, as a physics contact
// would for a body the physics steps: the world with the struck face, or the entity.
void BH_ThrownObject::ReportImpact(const Kovan_Collision_Ray& ray, const Kovan_Collision_RayResult& hit,
                                   bool entity) const {
  Kovan_CollisionFX_RayHit struck;
  struck.m_xOrigin = ray.m_xStart;
  struck.m_xDirection = ray.m_xDirection;
  struck.m_fDistance = hit.m_fDistance;
  struck.m_xNormal = hit.m_xNormal;
  struck.m_bWorld = !entity;
  // One of entity and surface is filled and the other stays 0, in step with m_bWorld.
  struck.m_uEntity = entity ? hit.m_uEntityId : 0;
  struck.m_uSurface = entity ? 0 : hit.m_uFaceKey;
  const Kovan_Vector3* velocity = m_pxBody != nullptr ? m_pxBody->GetVelocity() : nullptr;
  Kovan_CollisionFX_ReportRayHit(struck, GetGuid(), velocity != nullptr ? *velocity : Kovan_Vector3{},
                                 kKovanCollisionFXRayHit, false);
}

void BH_ThrownObject::PlaceAt(const Kovan_Vector3& point, const Kovan_Vector3& normal) {
  if (m_pxBody == nullptr) return;
  m_pxBody->SetPosition(point);
  if (normal.Length() >= kShortNormal) m_pxBody->SetOrientation(Kovan_Math_OrthonormalBasis(normal), false);
}

// Reads the client object with the same guid, so it finds a tip just where this process also shows
// the object. The result is in world axes and holds for the model's present orientation; a zero
// offset puts the object's own position on the surface.
Kovan_Vector3 BH_ThrownObject::TipOffset() const {
  BH_ClientObject* client = BH_GameClientObject_Find(GetGuid());
  Kovan_ModelInstance* model = client != nullptr ? client->GetModelInstance() : nullptr;
  Kovan_Vector3 tip;
  if (model == nullptr || !client->GetMarkerTransform(kTipMarker, &tip, nullptr)) return {};
  Kovan_Vector3 place;
  Kovan_Quaternion turn;
  model->GetWorldTransform(&place, &turn);
  return tip - place;
}

void BH_ThrownObject::OnHitSurface(const Kovan_Vector3& point, const Kovan_Vector3& normal) {
  if (m_pxTemplate == nullptr) return;
  if (m_pxTemplate->m_iImpactMode == kBHImpactDetonate) {
    if (m_bDetonatedOnImpact) return;
    // Set before Detonate, so that a hit handled while the blast runs cannot start a second impact
    // detonation.
    m_bDetonatedOnImpact = true;
    PlaceAt(point, normal);
    Detonate();
    return;
  }
  if (m_pxTemplate->m_iImpactMode != kBHImpactStickWhenSteep || m_bStuck) return;
  const Kovan_Matrix33 orientation = GetOrientation();
  const Kovan_Vector3 forward{orientation.m[2][0], orientation.m[2][1], orientation.m[2][2]};
  // The third row of the orientation is the forward axis, so a head-on hit gives -1. With the
  // default cosine of 0.707, a hit 30 degrees off the normal gives about -0.87 and sticks, while
  // one at 60 degrees gives -0.5 and does not.
  if (Kovan_Dot(normal, forward) >= -m_pxTemplate->m_fStickCosine) return;
  if (m_pxBody != nullptr) {
    // With the surface at x = 10 and the tip 0.4 ahead of the model, the body goes to 9.6 and the
    // tip lands on 10.
    m_pxBody->SetPosition(point - TipOffset());
    m_pxBody->SetDisabled(true);
  }
  m_bStuck = true;
  Announce();
  // Called last, so that an override finds the object already placed and marked stuck.
  OnStuck();
}

// The owner and ids without a physics entity are dropped first, which keeps the thrower from being
// hit directly by the throw. With mayDetonate false the entity still takes the hit damage.
void BH_ThrownObject::OnHitEntity(const Kovan_Collision_Ray& ray, const Kovan_Collision_RayResult& hit,
                                  bool mayDetonate) {
  if (hit.m_uEntityId == m_uOwner || Kovan_PhysicsEntity_Find(hit.m_uEntityId) == nullptr) return;
  const Kovan_Vector3 point = ray.m_xStart + ray.m_xDirection * hit.m_fDistance;
  if (!m_bDetonated && !m_bDetonatedOnImpact && mayDetonate && m_pxTemplate != nullptr &&
      m_pxTemplate->m_iImpactMode == kBHImpactDetonate) {
    m_bDetonatedOnImpact = true;
    if (m_pxBody != nullptr) m_pxBody->SetPosition(point);
    // The blast comes first and the direct damage follows, so an entity hit by a detonating throw
    // can take both.
    Detonate();
  }
  DeliverHitDamage(ray, hit, point);
}

void BH_ThrownObject::DeliverHitDamage(const Kovan_Collision_Ray& ray, const Kovan_Collision_RayResult& hit,
                                       const Kovan_Vector3& point) {
  if (m_pxTemplate == nullptr || m_pxTemplate->m_uHitDamageType == 0 || m_bHarmless) return;
  BH_DamageRecord request;
  request.m_uType = m_pxTemplate->m_uHitDamageType;
  request.m_uAttacker = m_uOwner;
  request.m_uTarget = hit.m_uEntityId;
  // An amount of 50 thrown at strength 0.5 arrives as 25; the push below scales the same way.
  request.m_fAmount = m_pxTemplate->m_fHitAmount * m_fStrength;
  request.m_xPosition = point;
  request.m_xDirection = ray.m_xDirection;
  request.m_xSecond = hit.m_xNormal;
  request.m_fPush = m_pxTemplate->m_fHitSecond * m_fStrength;
  request.m_iPassThrough = hit.m_iPartIndex;
  BH_DamageRecord_Deliver(request);
}

void BH_ThrownObject::ApplyBlast(const BH_ThrownBlast& blast) const {
  // A damage type of 0 marks an unused blast slot.
  if (blast.m_uDamageType == 0) return;
  BH_BlastRecord record;
  record.m_xHeader.m_uType = blast.m_uDamageType;
  record.m_xHeader.m_uAttacker = m_uOwner;
  record.m_fDamage = blast.m_fDamage * m_fStrength;
  record.m_fPush = blast.m_fPush * m_fStrength;
  // The throw leaves itself out of its own blast.
  record.m_uIgnored = GetGuid();
  record.m_fInnerRadius = blast.m_fInnerRadius;
  record.m_fOuterRadius = blast.m_fOuterRadius;
  record.ApplyAt(this, GetPosition());
}

void BH_ThrownObject::Detonate() {
  if (m_bDetonated) return;
  // Set before the blasts, so that anything they set off that comes back here returns at once.
  m_bDetonated = true;
  // A harmless object skips its blasts but is still heard and deleted.
  if (!m_bHarmless && m_pxTemplate != nullptr) {
    for (const BH_ThrownBlast& blast : m_pxTemplate->m_axBlasts) ApplyBlast(blast);
  }
  // The AI hears the throw go off from the thrower, as a throw of this kind.
  BH_Explosion_ReportHeard(GetPosition(), m_uOwner, GetType());
  // Deletion comes last because the blasts and the report use the object's position. The delete
  // message is also what makes the clients play their effect.
  DeleteAndBroadcast();
}

void BH_ThrownObject::FrameUpdate() {
  BH_ServerObject::FrameUpdate();
  if (IsDeleted() || !IsEnabled()) return;
  // The fuse goes before the sweep, so an object whose fuse ends this frame goes off where it is
  // now, without reacting to what it passed on the way.
  UpdateFuse(Kovan_Time_GetClock().gameDelta);
  if (!IsDeleted() && SweepsThisFrame()) SweepHits();
  // Kept up to date even while the object is carried or stuck, so that a later sweep covers one
  // frame's movement and not the whole time between.
  m_xPrevious = GetPosition();
}

void BH_ThrownObject::FillAnnouncement(uint8_t (&record)[kBHThrownAnnounceBytes]) const {
  FillNetworkRecord(record);
  // Clears the 16 bytes from 92 to 107, so that the word at 92 and the last byte, which nothing
  // below writes, go out as 0.
  std::memset(record + kBHNetRecordBytes, 0, kBHThrownAnnounceBytes - kBHNetRecordBytes);
  const BH_ImageWriter w{record};
  w.Word(96, m_uOwner);
  w.Float(100, m_fStrength);
  record[104] = m_bStuck ? 1 : 0;
  record[105] = m_bSecondFlag ? 1 : 0;
  record[106] = m_bLanded ? 1 : 0;
}

void BH_ThrownObject::Update() {
  if (!m_bAnnouncePending || IsDeleted()) return;
  uint8_t record[kBHThrownAnnounceBytes];
  FillAnnouncement(record);
  // A failed send leaves the flag set, and the next Update fills a fresh record and tries again.
  m_bAnnouncePending = !SendNetworkRecord(kKovanMsgNetRecord, kBHThrownAnnounceBytes - kBHNetRecordBytes,
                                          record + kBHNetRecordBytes, kKovanRouteSourceClient);
}
