/*
 * Turns shot, blast and passive attack records from message payloads into damage requests, surface
 * impacts and noise. BH_AttackRecord_HandleMessage decodes a payload and applies the record. A
 * shot becomes one ray whose nearest meeting, level or entity, is struck; a blast gathers nearby
 * bodies, tests its line of sight to them and scales the damage by distance. Both end in
 * BH_DamageRecord_Deliver, which acts only on the host. Questions about actors, teams and damage
 * factors go through a replaceable services table, so this code needs no actor type of its own.
 */
#include "game/objects/BH_AttackRecords.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/fx/Kovan_FXCompositeClient.h"
#include "engine/fx/Kovan_FXCompositeEntity.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_PlacedClientEntity.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "game/characters/BH_WeaponAnims.h"
#include "game/flow/BH_GameSetup.h"
#include "game/objects/BH_ClientObject.h"
#include "game/objects/BH_Explosion.h"
#include "game/objects/BH_ExplosionStrike.h"
#include "game/objects/BH_PenetrableGlass.h"
#include "game/objects/BH_RecordImage.h"
#include "game/objects/BH_RunReport.h"
#include "game/objects/BH_ServerObject.h"
#include "game/options/BH_ImpactEffects.h"
#include "game/options/BH_SurfaceEffects.h"

namespace {

// The guid that names nobody. Ray results use entity 0 for the level, so several tests below check
// both values.
constexpr uint32_t kNone = 999;
// Faces a shot passes through (the level's see-through and no-shot faces).
constexpr uint32_t kShotExcludedFaces = 0x408;
// The contact rays of a blast start this far behind its centre and run twice as far.
constexpr float kContactRayReach = 0.05f;
// Taken off the y of a blast's centre before its sight rays start: a centre at y 2.0 looks from y
// 1.5.
constexpr float kSightLift = 0.5f;

// Neutral answers for when no services are installed: nobody is an actor or human, factors are 1,
// and reports go nowhere. A bullet then does its plain amount, as the human rules in ShotAmount
// never apply.
bool NoActor(uint32_t) { return false; }
Kovan_Vector3 NoReference(uint32_t) { return {}; }
int32_t NoTeam(uint32_t) { return -1; }
uint32_t NoState(uint32_t) { return 0; }
float UnitFactor(uint32_t) { return 1.0f; }
void NoShotReport(const Kovan_Vector3&, const Kovan_Vector3&) {}
void NoNoise(const Kovan_Vector3&, uint32_t) {}
void NoSurfaceEffect(uint32_t, uint32_t, const Kovan_Vector3&, const Kovan_Vector3&) {}
// The eyes are valid only when a guid comes back; with kNone the caller must not read them.
uint32_t GameLocalCharacterEyes(Kovan_Vector3* eyes) {
  const uint32_t guid = BH_Game_GetLocalPlayerCharacterId();
  BH_ClientObject* client = guid != kNone ? BH_GameClientObject_Find(guid) : nullptr;
  return client != nullptr && client->GetPosition(eyes) ? guid : kNone;
}

// Filled by position, so the order must follow the struct. Neighbours with the same signature,
// such as the two NoActor entries, could be swapped without the compiler noticing.
const BH_CombatServices kDefaultServices{NoActor,      NoActor, NoReference,     NoTeam,
                                         NoState,      UnitFactor, UnitFactor,  NoShotReport,
                                         NoNoise,      NoSurfaceEffect, GameLocalCharacterEyes};
// Never null, because BH_Combat_SetServices puts the defaults back when given null; Services() can
// therefore follow it unchecked.
const BH_CombatServices* g_pxServices = &kDefaultServices;
uint32_t g_uRefused = 0;

const BH_CombatServices& Services() { return *g_pxServices; }

// Writes fields at fixed byte offsets that have to agree with Reader. Bytes 0 to 3 are not set by
// Ids or Header, so they keep the zero that the payload was cleared to.
struct Writer : BH_ImageWriter {
  // The ids at 4 to 16; effect records name no second attacker.
  void Ids(const BH_AttackHeader& h, bool effect) const {
    Word(4, h.m_uType);
    Word(8, h.m_uAttacker);
    Word(12, effect ? kNone : h.m_uSecondId);
    Word(16, h.m_uThirdId);
  }
  void Header(const BH_AttackHeader& h) const {
    Ids(h, false);
    Word(20, h.m_auWords[0]);
    Word(24, h.m_auWords[1]);
  }
};

struct Reader : BH_ImageReader {
  BH_AttackHeader Header() const { return {Word(4), Word(8), Word(12), Word(16), {Word(20), Word(24)}}; }
};

// The 48-byte image of a ray result inside a shot record.
void WriteRayResult(const Writer& w, uint32_t at, const Kovan_Collision_RayResult& r) {
  w.Float(at, r.m_fDistance);
  w.Word(at + 4, r.m_uEntityId);
  w.Word(at + 8, static_cast<uint32_t>(r.m_iPartIndex));
  w.Word(at + 12, static_cast<uint32_t>(r.m_iPartTag));
  // Two 16-bit values share a word, the face flags in the low half and the material in the high
  // half: flags 0x0008 with material 5 give 0x00050008.
  w.Word(at + 16, r.m_uFaceFlags | (static_cast<uint32_t>(static_cast<uint16_t>(r.m_iMaterialId)) << 16));
  w.Word(at + 20, r.m_uSurfaceHash);
  w.Vector(at + 24, r.m_xNormal);
  // The two flags take one byte each. Bytes 38, 39 and 44 to 47 of the image are not written and
  // stay as the caller cleared them.
  w.m_puBytes[at + 36] = r.m_bHitEnvironment;
  w.m_puBytes[at + 37] = r.m_bStartedInside;
  w.Word(at + 40, r.m_uFaceKey);
}

Kovan_Collision_RayResult ReadRayResult(const Reader& r, uint32_t at) {
  Kovan_Collision_RayResult out;
  out.m_fDistance = r.Float(at);
  out.m_uEntityId = r.Word(at + 4);
  out.m_iPartIndex = static_cast<int32_t>(r.Word(at + 8));
  out.m_iPartTag = static_cast<int32_t>(r.Word(at + 12));
  const uint32_t flags = r.Word(at + 16);
  // The narrowing cast drops the material half. The cast to int16_t on the next line brings a
  // material of 0xFFFF back as -1.
  out.m_uFaceFlags = static_cast<uint16_t>(flags);
  out.m_iMaterialId = static_cast<int16_t>(flags >> 16);
  out.m_uSurfaceHash = r.Word(at + 20);
  out.m_xNormal = r.Vector(at + 24);
  out.m_bHitEnvironment = r.m_puBytes[at + 36];
  out.m_bStartedInside = r.m_puBytes[at + 37];
  out.m_uFaceKey = r.Word(at + 40);
  return out;
}

bool IsHost() { return Kovan_Net_IsHost(); }
bool IsSinglePlayer() { return !Kovan_Net_IsNetworked(); }

// Copies the payload into the message, so callers can pass a buffer from their own stack. When no
// message can be allocated the effect is dropped and the attack itself goes on.
void SendEffect(uint16_t id, const uint8_t* payload, uint32_t length, uint32_t attacker) {
  Kovan_Message* message = Kovan_Message_Alloc(id, length, 0, nullptr);
  if (message == nullptr) return;
  std::memcpy(message->m_pPayload, payload, length);
  message->m_uDestination = kKovanRouteAllMachines;
  message->m_uSource = attacker;
  Kovan_Message_Send(message, true, true);
}

// A null object, or one without a physics entity, yields a default vector and no error, so a blast
// applied to it is centred there.
Kovan_Vector3 PositionOf(const Kovan_Entity* object) {
  const Kovan_PhysicsServerEntity* physics =
      object != nullptr ? Kovan_PhysicsEntity_Find(object->GetGuid()) : nullptr;
  return physics != nullptr ? physics->GetPosition() : Kovan_Vector3{};
}

// The first entity along a shot: the multi-hit entity pass with the level left out and
// every entity blocking, so the table's first hit is the nearest entity.
class FirstEntityFilter : public Kovan_Collision_MultiHitFilter {
 public:
  FirstEntityFilter() { m_iMaxSurfaceHits = 0; }
  float GetEntityWeight(const Kovan_Collision_RayResult&, uint32_t) override { return 1.0f; }
};

// A blast's line of sight: the level blocks, entities are judged by the scan.
class SightFilter : public Kovan_Collision_MultiHitFilter {
 public:
  float GetSurfaceWeight(uint32_t) override { return 1.0f; }
};

Kovan_Collision_RayResult CastFirstEntity(const Kovan_Collision_Ray& ray) {
  FirstEntityFilter filter;
  const int count = Kovan_Collision_RayCastMulti(&ray, filter);
  for (int i = 0; i < count; ++i) {
    const Kovan_Collision_RayResult* hit = Kovan_Collision_GetMultiHit(i);
    // Entity 0 is a level surface, so the search goes on to the next hit.
    if (hit->m_uEntityId != 0) return *hit;
  }
  // With no entity met the result is set up with the ray's full length. Trace tells this case
  // apart by the entity id.
  Kovan_Collision_RayResult none;
  none.Init(ray.m_fMaxLength);
  return none;
}

// Sends the impact effect to the machines and reports a noise. The last hit lets a run of traces
// that share it mark repeats: two in a row on the same face send first-hit true, then false.
void HitSurface(const BH_AttackHeader& header, const Kovan_Vector3& point, const Kovan_Vector3& direction,
                const Kovan_Collision_RayResult& hit, BH_LastHit* lastHit) {
  BH_ImpactEffect impact;
  impact.m_xHeader = header;
  impact.m_xPosition = point;
  impact.m_xDirection = direction;
  impact.m_xNormal = hit.m_xNormal;
  impact.m_uMaterial = hit.m_uSurfaceHash;
  // A part of -1 travels as 65535 in the 16-bit field.
  impact.m_uPart = static_cast<uint16_t>(hit.m_iPartIndex);
  impact.m_uRayWord = hit.m_uFaceKey;
  if (lastHit != nullptr) {
    // Compared before the new key is stored, or each hit would look like a repeat.
    impact.m_bFirstHit = lastHit->m_uSurface != hit.m_uFaceKey;
    lastHit->m_uSurface = hit.m_uFaceKey;
    // Forgetting the entity means a later trace that strikes it again counts as new after a
    // surface hit in between.
    lastHit->m_uEntity = kNone;
  }
  uint8_t payload[kBHImpactEffectBytes];
  impact.ToPayload(payload);
  SendEffect(kBHMsgSurfaceImpact, payload, sizeof(payload), header.m_uAttacker);
  Services().ReportNoise(point, header.m_uAttacker);
}

// A shot passes both of its words on; a blast its first and its second attacker.
BH_DamageRecord MakeRequest(const BH_AttackHeader& header, uint32_t second, uint32_t secondWord,
                            uint32_t target) {
  // The header's third id is not passed on; a blast sets that field itself afterwards.
  BH_DamageRecord request;
  request.m_uType = header.m_uType;
  request.m_uAttacker = header.m_uAttacker;
  request.m_uSecondId = second;
  request.m_auWords[0] = header.m_auWords[0];
  request.m_auWords[1] = secondWord;
  request.m_uTarget = target;
  return request;
}

}  // namespace

// The pointer is kept and the table is not copied, so it must outlive its use. Null restores the
// defaults.
void BH_Combat_SetServices(const BH_CombatServices* services) {
  g_pxServices = services != nullptr ? services : &kDefaultServices;
}

const BH_CombatServices& BH_Combat_GetServices() { return Services(); }

const BH_CombatServices& BH_Combat_GetDefaultServices() { return kDefaultServices; }

// Hands the damage to a server object, or failing that to a glass pane of the same guid. For an
// object, true means delivered, not that health was lost; for a pane it is Shatter's own answer.
// Off the host nothing happens.
bool BH_DamageRecord_Deliver(const BH_DamageRecord& request) {
  if (!IsHost()) return false;
  BH_ServerObject* target = BH_GameServerObject_Find(request.m_uTarget);
  if (target == nullptr) {
    BH_PenetrableGlass* pane = BH_PenetrableGlass_Find(request.m_uTarget);
    return pane != nullptr && pane->Shatter(request, false);
  }
  target->ApplyDamage(request, false);
  return true;
}

// Asks the server's composite first and falls back on the client entity, which may know an element
// the first does not.
Kovan_FXComposite_Element* BH_FindElement(uint32_t guid, int32_t elementId) {
  if (const Kovan_FXCompositeEntity* composite = Kovan_FXCompositeEntity_Find(guid)) {
    if (Kovan_FXComposite_Element* element = composite->FindElement(elementId)) return element;
  }
  const auto* shown = dynamic_cast<const Kovan_FXComposite_ClientEntity*>(Kovan_Entity_FindClient(guid));
  return shown != nullptr ? shown->FindElement(elementId) : nullptr;
}

namespace {

// Walks the element tree with one shared `nearest`. The last child to report a meeting wins, which
// is the nearest only as long as RayTest reports just those hits that beat the distance already
// held: children at 5, 3 and 4 leave the one at 3.
int32_t NearestElement(Kovan_FXComposite_Element& element, const Kovan_Collision_Ray& ray,
                       Kovan_Collision_RayResult& nearest) {
  const auto* group = dynamic_cast<const Kovan_FXComposite_GroupElement*>(&element);
  if (group == nullptr) return element.RayTest(ray, nearest) ? element.m_iPath : kKovanFXPathNone;
  int32_t met = kKovanFXPathNone;
  for (Kovan_FXComposite_Element* child : group->GetChildren()) {
    if (child == nullptr) continue;
    const int32_t path = NearestElement(*child, ray, nearest);
    if (path != kKovanFXPathNone) met = path;
  }
  return met;
}

}  // namespace

int32_t BH_CompositeElementAlong(uint32_t guid, const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult* hit) {
  const auto* shown = dynamic_cast<const Kovan_FXComposite_ClientEntity*>(Kovan_Entity_FindClient(guid));
  Kovan_Collision_RayResult nearest;
  nearest.Init(ray.m_fMaxLength);
  // A composite that is not shown here, or that the ray is told to ignore, counts as missed.
  const bool testable = shown != nullptr && shown->GetRoot() != nullptr && shown->IsVisible() &&
                        ray.m_uIgnoreEntityId != guid;
  const int32_t path = testable ? NearestElement(*shown->GetRoot(), ray, nearest) : kKovanFXPathNone;
  // The result is written on a miss too, with entity 0, so the caller can tell without looking at
  // the path.
  nearest.m_uEntityId = path != kKovanFXPathNone ? guid : 0;
  if (hit != nullptr) *hit = nearest;
  return path;
}

// ---- Shots -------------------------------------------------------------------------------

void BH_ShotRecord::ToPayload(uint8_t (&out)[kBHShotRecordBytes]) const {
  // Clears the gaps between the fields, which would otherwise send whatever was in the caller's
  // buffer.
  std::memset(out, 0, sizeof(out));
  const Writer w{{out}};
  w.Header(m_xHeader);
  w.Float(28, m_fAmount);
  w.Float(32, m_fPush);
  w.Word(36, m_uIgnored);
  w.Vector(40, m_xOrigin);
  w.Vector(52, m_xAim);
  w.Float(64, m_fRange);
  WriteRayResult(w, 68, m_xKnownHit);
  w.Float(116, m_fHeadMultiplier);
  w.Word(120, m_uWeaponRecord);
}

bool BH_ShotRecord::FromPayload(const uint8_t* payload, uint32_t length, BH_ShotRecord* out) {
  // A longer payload is accepted and its tail ignored; a short one is refused before `out` is
  // touched.
  if (payload == nullptr || length < kBHShotRecordBytes) return false;
  const Reader r{{payload}};
  out->m_xHeader = r.Header();
  out->m_fAmount = r.Float(28);
  out->m_fPush = r.Float(32);
  out->m_uIgnored = r.Word(36);
  out->m_xOrigin = r.Vector(40);
  out->m_xAim = r.Vector(52);
  out->m_fRange = r.Float(64);
  out->m_xKnownHit = ReadRayResult(r, 68);
  out->m_fHeadMultiplier = r.Float(116);
  out->m_uWeaponRecord = r.Word(120);
  return true;
}

// A shot carries its own origin, so applying it at a given point does nothing; Apply is the way
// in.
bool BH_ShotRecord::ApplyAt(const Kovan_Entity*, const Kovan_Vector3&) const { return false; }

namespace {

// Where a known hit's target stands now: a world object's body or a composite effect.
Kovan_Vector3 TargetPosition(uint32_t guid) {
  // A guid that is neither a physics entity nor a composite gives a default vector.
  if (const Kovan_PhysicsServerEntity* body = Kovan_PhysicsEntity_Find(guid)) return body->GetPosition();
  const Kovan_FXCompositeEntity* composite = Kovan_FXCompositeEntity_Find(guid);
  return composite != nullptr ? composite->GetPosition() : Kovan_Vector3{};
}

}  // namespace

// The trace starts one aim vector behind the origin and runs along the normalised aim. With origin
// x 10, aim x 1 and range 50 it starts at x 9 and ends at x 59. The result says whether something
// was struck, and is false off the host.
bool BH_ShotRecord::Apply(const Kovan_Entity* object) const {
  (void)object;
  if (!IsHost()) return false;
  const uint32_t known = m_xKnownHit.m_uEntityId;
  // Both 0 and 999 mean that the sender named no target.
  if (known != kNone && known != 0) {
    // The origin of a shot with a known hit is relative to that target's position.
    const Kovan_Vector3 at = TargetPosition(known);
    // Adding where the target stands now lets the shot follow a target that has moved: target at x
    // 100, origin -10 and aim 1 start the trace at x 89. The known hit's distance is measured from
    // that start.
    return Trace(m_xOrigin + at - m_xAim, Kovan_Normalised(m_xAim), m_fRange, 1.0f, nullptr, &m_xKnownHit);
  }
  // Only a shot without a known hit is reported as a shot.
  Services().ReportShot(m_xOrigin - m_xAim, m_xAim * m_fRange);
  return Trace(m_xOrigin - m_xAim, Kovan_Normalised(m_xAim), m_fRange, 1.0f, nullptr, nullptr);
}

namespace {

// Explosive and glass-breaking shots do their plain amount, and other types except bullets a flat
// 20. A bullet between two humans is scaled: amount 30, shooter factor 1.5 and head multiplier 2
// give 90, while a body factor of 0.5 gives 22.5.
float ShotAmount(const BH_ShotRecord& shot, const Kovan_Collision_RayResult& hit, bool surfaceFirst) {
  const BH_CombatServices& s = Services();
  const uint32_t type = shot.m_xHeader.m_uType;
  if (type == kBHDamageExplosive || type == kBHDamageGlassBreaker) return shot.m_fAmount;
  if (type != kBHDamageBullet) return 20.0f;
  const uint32_t target = hit.m_uEntityId;
  const uint32_t shooter = shot.m_xHeader.m_uAttacker;
  if (surfaceFirst || !s.IsHuman(target) || !s.IsHuman(shooter)) return shot.m_fAmount;
  const float amount = shot.m_fAmount * s.DamageFactor(shooter);
  // In single player an actor with this state flag takes a head hit as a body hit, so the body
  // factor applies to it.
  const bool spared = IsSinglePlayer() && (s.ActorStateFlags(target) & kBHActorStateNoHeadShots) != 0;
  const bool head = hit.m_iPartIndex == kBHHeadPart && !spared;
  return amount * (head ? shot.m_fHeadMultiplier : s.BodyFactor(target));
}

// A composite effect is hit on one element of its tree: the one the shot's ray meets first.
bool HitEntity(const BH_ShotRecord& shot, const Kovan_Collision_Ray& ray, const Kovan_Collision_RayResult& hit,
               const Kovan_Vector3& point, float amount, float scale, BH_LastHit* lastHit) {
  // Returns whether damage was delivered. The shooter, empty guids, and guids that are neither
  // server object nor composite are turned away before any noise is made.
  const uint32_t guid = hit.m_uEntityId;
  if (guid == kNone || guid == 0 || guid == shot.m_xHeader.m_uAttacker) return false;
  const bool composite = BH_GameServerObject_Find(guid) == nullptr;
  if (composite && Kovan_FXCompositeEntity_Find(guid) == nullptr) return false;
  Services().ReportNoise(point, shot.m_xHeader.m_uAttacker);
  // Placed after the noise report, so a repeated hit on the same entity is still heard but does
  // its damage once.
  if (lastHit != nullptr && lastHit->m_uEntity == guid) return false;
  // A server object needs a real part index; a composite is resolved to an element further down
  // instead.
  if (!composite && hit.m_iPartIndex < 0) return false;
  const Kovan_Vector3& direction = ray.m_xDirection;
  BH_DamageRecord request = MakeRequest(shot.m_xHeader, kNone, shot.m_xHeader.m_auWords[1], guid);
  request.m_fAmount = amount * scale;
  request.m_xPosition = point;
  request.m_xDirection = direction;
  request.m_xSecond = hit.m_xNormal;
  request.m_fPush = shot.m_fPush * scale;
  // Carries the part that was struck; a blast puts -1 here until its ray finds a part.
  request.m_iPassThrough = hit.m_iPartIndex;
  request.m_uMaterial = hit.m_uSurfaceHash;
  // The element is looked up on the client entity of this machine, with the same ray that found
  // the composite.
  if (composite) request.m_iSurface = BH_CompositeElementAlong(guid, ray, nullptr);
  const bool applied = BH_DamageRecord_Deliver(request);
  // Noted even when the delivery failed, so the next trace of the run does not try the same entity
  // again.
  if (lastHit != nullptr) lastHit->m_uEntity = guid;
  Services().PlaySurfaceEffect(hit.m_uSurfaceHash, shot.m_xHeader.m_uType, point, hit.m_xNormal);
  return applied;
}

// A single-player shot whose path from `start` to `hit` passes close by the local player's
// eyes, neither fired by nor striking its character, plays its weapon's near-miss sound at
// the nearest point of the path.
void PlayNearMiss(const BH_ShotRecord& shot, uint32_t struck, const Kovan_Vector3& start, const Kovan_Vector3& hit) {
  if (!IsSinglePlayer()) return;
  Kovan_Vector3 eyes;
  const uint32_t character = Services().LocalCharacterEyes(&eyes);
  if (character == kNone || character == struck || character == shot.m_xHeader.m_uAttacker) return;
  // A shot that ends close to the eyes is an impact there, not a pass.
  if ((eyes - hit).Length() <= kBHNearMissReach) return;
  const Kovan_Vector3 path = hit - start;
  const float lengthSquared = Kovan_Dot(path, path);
  // A path without length has no nearest point, and the division below would be by zero.
  if (lengthSquared <= 0.0f) return;
  // Projects the eyes onto the path, 0 at the start and 1 at the hit. With a path from x 0 to x 10
  // and eyes at x 4, y 1, t is 40 / 100 = 0.4, the nearest point is x 4 and the miss is 1.
  const float t = Kovan_Dot(eyes - start, path) / lengthSquared;
  // Outside 0 to 1 the nearest point lies behind the start or beyond the hit, where the shot never
  // went.
  if (t < 0.0f || t > 1.0f) return;
  const Kovan_Vector3 nearest = start + path * t;
  const float miss = (nearest - eyes).Length();
  if (miss > kBHNearMissReach) return;
  const Kovan_PropertySet* weapon = Kovan_PropertySet_Find(kBHItemsCategory, shot.m_uWeaponRecord);
  // A missing weapon record or key gives 0, which is still reported but plays nothing.
  const uint32_t sound = weapon != nullptr ? weapon->GetHash(Kovan_Hash_NameNoCase(kBHNearMissSoundKey), 0) : 0;
  BH_RunReport("objects: a shot of weapon 0x%08X passes %.2f from %u's eyes: near-miss sound 0x%08X\n",
               shot.m_uWeaponRecord, miss, character, sound);
  if (sound != 0) BH_SurfaceEffects_GetSink().PlaySound(sound, nearest, 1.0f, nullptr);
}

}  // namespace

// Finds what one ray strikes first and hands it to HitSurface or HitEntity. The direction must
// have length 1, since distances are turned into points by multiplying with it.
bool BH_ShotRecord::Trace(const Kovan_Vector3& start, const Kovan_Vector3& direction, float range,
                          float scale, BH_LastHit* lastHit, const Kovan_Collision_RayResult* knownHit) const {
  const Kovan_Collision_Ray ray(start, direction, m_xHeader.m_uAttacker, range, 0, kShotExcludedFaces);
  // The foliage segment covers the full range, not the part up to the hit, and goes out before
  // anything is known to be struck.
  if (IsSinglePlayer()) {
    uint8_t effect[kBHShotEffectBytes] = {};
    const Writer w{{effect}};
    w.Ids(m_xHeader, true);
    w.Vector(20, start);
    w.Vector(32, direction * range);
    w.Float(44, m_fAmount);
    w.Float(48, m_fPush);
    SendEffect(kBHMsgFoliageSegment, effect, sizeof(effect), m_xHeader.m_uAttacker);
  }
  // A known hit replaces the entity search only; the level is still tested below, so a wall in
  // front of the named target stops the shot.
  Kovan_Collision_RayResult entity = knownHit != nullptr ? *knownHit : CastFirstEntity(ray);
  // The ignored entity counts as no entity at all, leaving the level as the only thing to strike.
  const bool counts = entity.m_uEntityId != 0 && entity.m_uEntityId != m_uIgnored;
  float d = counts ? entity.m_fDistance : range;
  const Kovan_Collision_RayResult level = *Kovan_Collision_RayCastEnvironment(ray);
  // The level must be strictly nearer: entity at 12 and level at 8 strike the level, while equal
  // distances go to the entity.
  const bool surfaceFirst = level.m_bHitEnvironment != 0 && level.m_fDistance < d;
  if (surfaceFirst) d = level.m_fDistance;
  // Nothing met leaves d equal to the range and ends here. Past this line either the level is
  // first or the entity is one that counts, which the calls below rely on.
  if (!(d < range)) return false;
  const Kovan_Vector3 point = start + direction * d;
  // Given what was struck, so that a hit on the local character is not also played as a near miss.
  PlayNearMiss(*this, surfaceFirst ? kNone : entity.m_uEntityId, start, point);
  if (surfaceFirst) {
    HitSurface(m_xHeader, point, direction, level, lastHit);
    return true;
  }
  return HitEntity(*this, ray, entity, point, ShotAmount(*this, entity, false), scale, lastHit);
}

// ---- Blasts ------------------------------------------------------------------------------

void BH_BlastRecord::ToPayload(uint8_t (&out)[kBHBlastRecordBytes]) const {
  std::memset(out, 0, sizeof(out));
  const Writer w{{out}};
  w.Header(m_xHeader);
  w.Float(28, m_fDamage);
  w.Float(32, m_fPush);
  w.Word(36, m_uIgnored);
  w.Float(40, m_fInnerRadius);
  w.Float(44, m_fOuterRadius);
  out[48] = m_bRefine ? 1 : 0;
}

bool BH_BlastRecord::FromPayload(const uint8_t* payload, uint32_t length, BH_BlastRecord* out) {
  if (payload == nullptr || length < kBHBlastRecordBytes) return false;
  const Reader r{{payload}};
  out->m_xHeader = r.Header();
  out->m_fDamage = r.Float(28);
  out->m_fPush = r.Float(32);
  out->m_uIgnored = r.Word(36);
  out->m_fInnerRadius = r.Float(40);
  out->m_fOuterRadius = r.Float(44);
  out->m_bRefine = payload[48] != 0;
  return true;
}

// Full strength up to the inner radius, then a straight line down to 0 at the outer one: radii 2
// and 6 at distance 3 give 3 / 4 = 0.75. With equal radii the division would be by zero, but
// Strike lets through only distances below the outer radius, which then return 1 first.
float BH_BlastRecord::Falloff(float distance) const {
  if (distance <= m_fInnerRadius) return 1.0f;
  return (m_fOuterRadius - distance) / (m_fOuterRadius - m_fInnerRadius);
}

bool BH_BlastRecord::Apply(const Kovan_Entity* object) const { return ApplyAt(object, PositionOf(object)); }

namespace {

// One body caught by the blast, held as a sphere. The body index is what later leads from a
// composite to the element that owns the body.
struct Candidate {
  uint32_t m_uGuid = kNone;
  int32_t m_iBody = -1;
  Kovan_Vector3 m_xPoint;
  float m_fRadius = 0.0f;
};

struct Gathered {
  Candidate m_axItems[kBHBlastMostCandidates];
  int32_t m_iCount = 0;
};

void GatherList(Kovan_Physics_RigidBody* body, const Kovan_Bounds& box, uint32_t ignored, Gathered& out) {
  // Stops quietly when the array is full, so the order in which the lists are gathered decides who
  // is left out.
  for (; body != nullptr && out.m_iCount < kBHBlastMostCandidates; body = body->m_pNext) {
    const uint32_t owner = body->m_uOwnerEntity;
    if (owner == kNone || owner == 0 || owner == ignored || !body->m_xWorldBox.Overlaps(box)) continue;
    Candidate& c = out.m_axItems[out.m_iCount++];
    c.m_uGuid = owner;
    c.m_iBody = body->m_iIndex;
    c.m_xPoint = body->m_xWorldBox.Centre();
    c.m_fRadius = body->LargestHalfExtent();
  }
}

// The bodies of the box: dynamic bodies and characters, then kinematic, then static ones.
void Gather(const Kovan_Bounds& box, uint32_t ignored, Gathered& out) {
  const Kovan_Physics_BodyLists& lists = Kovan_Physics_GetBodyLists();
  // Gathered first so that a crowded box drops static bodies before moving ones.
  GatherList(lists.dynamic, box, ignored, out);
  GatherList(lists.kinematic, box, ignored, out);
  GatherList(lists.statics, box, ignored, out);
}

// Whether the blast at `centre` reaches the candidate: nothing on the way, the candidate
// met before any entity that is not an actor, or what was met blocks less than fully.
// The object the blast is applied for (a barrel, a grenade) is not in its own way.
bool Reaches(const Kovan_Vector3& centre, const Candidate& c, uint32_t self) {
  const Kovan_Vector3 from = centre - Kovan_Vector3{0.0f, kSightLift, 0.0f};
  Kovan_Vector3 along = c.m_xPoint - from;
  // Normalise returns the old length and leaves the vector at length 1.
  const float distance = along.Normalise();
  // The ray goes on past the centre by the radius, so it can still meet a body whose surface lies
  // behind its centre point.
  const Kovan_Collision_Ray ray(from, along, self, distance + c.m_fRadius);
  SightFilter filter;
  const int count = Kovan_Collision_RayCastMulti(&ray, filter);
  for (int i = 0; i < count; ++i) {
    const uint32_t met = Kovan_Collision_GetMultiHit(i)->m_uEntityId;
    if (met == c.m_uGuid) return true;
    // Level hits (entity 0) and actors are passed over here, so people do not shield each other;
    // another entity in between does.
    if (met != 0 && !Services().IsActor(met)) return false;
  }
  // With no candidate met, the blocking at the last hit decides: below 1 the blast still gets
  // through.
  return count == 0 || Kovan_Collision_GetMultiHitBlocking(count - 1) < 1.0f;
}

// A strike's blasts spare the actors its mask leaves out.
bool StrikeMayDamage(uint32_t strike, uint32_t actor) {
  const BH_ExplosionStrike* from = BH_ExplosionStrike_Find(strike);
  // The guid is the object the blast is applied for; when it is no strike, nobody is spared.
  return from == nullptr ||
         from->MayDamageActor(Services().ActorTeam(actor), Services().ActorStateFlags(actor));
}

// With the refinement byte a blast strikes what it reaches where its ray meets the shape
// the target shows (its client entity on this machine), on the part met there; a target
// without one, or one the ray misses, is struck at its centre.
// A composite's element counts as met only where the ray meets that element.
void RefineBySight(const Kovan_Vector3& centre, float reach, BH_DamageRecord& request) {
  auto* shown = dynamic_cast<Kovan_PlacedClientEntity*>(Kovan_Entity_FindClient(request.m_uTarget));
  // Each early return leaves the request as Strike filled it, aimed at the target's centre.
  if (shown == nullptr) return;
  const Kovan_Collision_Ray ray(centre, request.m_xDirection, kNone, reach);
  Kovan_Collision_RayResult hit;
  hit.Init(reach);
  // A surface of -1 marks a target that is no composite. For a composite, meeting a different
  // element first counts as a miss.
  if (request.m_iSurface != -1) {
    if (BH_CompositeElementAlong(request.m_uTarget, ray, &hit) != request.m_iSurface) return;
  } else if (!shown->TestRay(ray, hit)) {
    return;
  }
  // Position, normal and part change, but the amount keeps the falloff worked out from the sphere.
  request.m_xPosition = centre + request.m_xDirection * hit.m_fDistance;
  request.m_xSecond = hit.m_xNormal;
  request.m_iPassThrough = hit.m_iPartIndex;
}

// One target's share of the blast, by its near side's distance from the centre: struck at
// its centre (on the element, for a composite's), or where the refined ray meets it.
bool Strike(const BH_BlastRecord& blast, const Kovan_Vector3& c, const Candidate& target, uint32_t self,
            int32_t element) {
  // Distance to the near side of the sphere: a target 5 away with radius 1 counts as 4. With radii
  // 2 and 6 the factor is 0.5, so damage 80 arrives as 40. A centre inside the sphere gives a
  // negative distance and full damage.
  const float d = (target.m_xPoint - c).Length() - target.m_fRadius;
  if (!(d < blast.m_fOuterRadius)) return false;
  const float factor = blast.Falloff(d);
  BH_DamageRecord request = MakeRequest(blast.m_xHeader, blast.m_xHeader.m_uSecondId, kNone, target.m_uGuid);
  request.m_fAmount = blast.m_fDamage * factor;
  request.m_fPush = blast.m_fPush * factor;
  request.m_xPosition = target.m_xPoint;
  request.m_xDirection = Kovan_Normalised(target.m_xPoint - c);
  // Stands in for a surface normal facing the blast until the refined ray finds a real one.
  request.m_xSecond = -request.m_xDirection;
  request.m_iPassThrough = -1;
  // Names the object that the blast was applied for, apart from the two attackers.
  request.m_uThirdId = self;
  request.m_iSurface = element;
  if (blast.m_bRefine) RefineBySight(c, blast.m_fOuterRadius, request);
  return BH_DamageRecord_Deliver(request);
}

bool DamageObject(const BH_BlastRecord& blast, const Kovan_Vector3& c, const BH_ServerObject& reached,
                  const Candidate& target, uint32_t self) {
  // Read before the strike, since the delivery changes this same object. Only a drop in health is
  // reported, yet a delivered strike without loss still returns true.
  const float before = reached.GetHealth();
  if (!Strike(blast, c, target, self, -1)) return false;
  if (reached.GetHealth() < before) {
    BH_RunReport("objects: blast damages %u by %.1f (health %.1f)\n", target.m_uGuid, before - reached.GetHealth(),
                 reached.GetHealth());
  }
  return true;
}

// A composite's body stands for the element of its tree that owns it; the element is
// struck at its own sphere.
bool DamageElement(const BH_BlastRecord& blast, const Kovan_Vector3& c, Candidate target, uint32_t self) {
  const auto* shown = dynamic_cast<const Kovan_FXComposite_ClientEntity*>(Kovan_Entity_FindClient(target.m_uGuid));
  const int32_t element = shown != nullptr ? shown->ElementQuery(target.m_iBody) : kKovanFXPathNone;
  // Without a client entity on this machine, or an element for the body, there is nothing to
  // strike.
  if (element == kKovanFXPathNone) return false;
  const Kovan_FXComposite_Element* found = BH_FindElement(target.m_uGuid, element);
  // Starts from the candidate's own sphere, which stays in use when the element is not found or
  // has none.
  float radius = target.m_fRadius;
  Kovan_Vector3 centre = target.m_xPoint;
  if (found != nullptr && found->GetSphere(&radius, &centre)) {
    target.m_xPoint = centre;
    target.m_fRadius = radius;
  }
  return Strike(blast, c, target, self, element);
}

}  // namespace

// Runs in a fixed order: foliage effect, contact marks, then damage to objects and composites, and
// glass panes last. Returns true when at least one target took the delivery.
bool BH_BlastRecord::ApplyAt(const Kovan_Entity* object, const Kovan_Vector3& point) const {
  // Refuses an inner radius beyond the outer one, for which the falloff would make no sense.
  if (!IsHost() || m_fOuterRadius - m_fInnerRadius < 0.0f) return false;
  const Kovan_Vector3 c = point;
  const float reach = std::max(m_fOuterRadius, 0.0f);
  const Kovan_Bounds box = Kovan_Bounds::FromMinMax(c - Kovan_Vector3{reach, reach, reach},
                                                    c + Kovan_Vector3{reach, reach, reach});
  if (IsSinglePlayer()) {
    uint8_t effect[kBHBlastEffectBytes] = {};
    const Writer w{{effect}};
    w.Ids(m_xHeader, true);
    w.Vector(20, c);
    w.Float(32, m_fInnerRadius);
    w.Float(36, m_fOuterRadius);
    w.Float(40, m_fDamage);
    w.Float(44, m_fPush);
    SendEffect(kBHMsgFoliageSphere, effect, sizeof(effect), m_xHeader.m_uAttacker);
  }
  static const Kovan_Vector3 kAxes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  // Looks for level surfaces touching the centre along six directions. Each ray starts 0.05 behind
  // and is 0.1 long, so a floor 0.03 below is marked and one 0.2 away is not. No last hit is
  // shared between the rays.
  for (const Kovan_Vector3& axis : kAxes) {
    const Kovan_Collision_Ray ray(c - axis * kContactRayReach, axis, m_uIgnored, 2.0f * kContactRayReach);
    const Kovan_Collision_RayResult hit = *Kovan_Collision_RayCastEnvironment(ray);
    if (hit.m_bHitEnvironment != 0)
      HitSurface(m_xHeader, ray.m_xStart + axis * hit.m_fDistance, axis, hit, nullptr);
  }
  Gathered gathered;
  Gather(box, m_uIgnored, gathered);
  const uint32_t self = object != nullptr ? object->GetGuid() : kNone;
  bool applied = false;
  std::vector<uint32_t> composites;
  for (int32_t i = 0; i < gathered.m_iCount; ++i) {
    Candidate target = gathered.m_axItems[i];
    // The object that the blast is applied for does not damage itself.
    if (target.m_uGuid == self) continue;
    const bool actor = Services().IsActor(target.m_uGuid);
    if (actor) {
      if (!StrikeMayDamage(self, target.m_uGuid)) continue;
      // Only the point is replaced; the radius stays that of the gathered body.
      target.m_xPoint = Services().ActorReference(target.m_uGuid);
    }
    if (BH_ServerObject* reached = BH_GameServerObject_Find(target.m_uGuid)) {
      // An object is struck at the sphere it shows (or its body's), an actor at its
      // reference point.
      if (!actor) reached->GetBoundingSphere(&target.m_xPoint, &target.m_fRadius);
      // Frozen objects and grenades are left out, as are inactive and deleted ones.
      const bool takes = reached->IsActive() && !reached->IsDeleted() && (reached->GetPhysicsFlags() & kKovanPhysFrozen) == 0 &&
                         reached->GetType() != kBHTypeGrenade;
      // The call stands left of `|| applied` on purpose: the other way round, the first success
      // would skip the damage to later targets.
      if (takes && Reaches(c, target, self)) applied = DamageObject(*this, c, *reached, target, self) || applied;
    } else if (const Kovan_FXCompositeEntity* composite = Kovan_FXCompositeEntity_Find(target.m_uGuid)) {
      target.m_xPoint = composite->GetPosition();
      if (composite->IsActive() && !composite->IsDeleted() && Reaches(c, target, self))
        applied = DamageElement(*this, c, target, self) || applied;
      // Noted even when the blast did not reach it, because the glass pass is told of each
      // composite that was gathered.
      composites.push_back(target.m_uGuid);
    }
  }
  // Carries the full damage and no target, since the radii are handed on and the glass pass works
  // out the panes itself.
  BH_DamageRecord paneRequest = MakeRequest(m_xHeader, m_xHeader.m_uSecondId, kNone, kNone);
  paneRequest.m_fAmount = m_fDamage;
  paneRequest.m_fPush = m_fPush;
  paneRequest.m_uThirdId = self;
  applied = BH_PenetrableGlass_ApplyBlast(paneRequest, m_fInnerRadius, m_fOuterRadius, c, composites) || applied;
  return applied;
}

// Builds a blast from area damage; the ignored entity and the refinement flag keep their defaults.
// The centre comes from the caller, so the object it is centred on may be missing and is then
// simply not spared.
void BH_BlastRecord_ApplyAreaDamage(const BH_AreaDamage& damage) {
  BH_BlastRecord blast;
  blast.m_xHeader.m_uType = damage.m_uType;
  blast.m_xHeader.m_uAttacker = damage.m_uInstigator;
  blast.m_xHeader.m_uSecondId = damage.m_uSecond;
  blast.m_fDamage = damage.m_fDamage;
  blast.m_fPush = damage.m_fForce;
  blast.m_fInnerRadius = damage.m_fInnerRadius;
  blast.m_fOuterRadius = damage.m_fOuterRadius;
  blast.ApplyAt(Kovan_Entity_FindServer(damage.m_uCentredOn), damage.m_xCentre);
}

// ---- Passive records and the handler -----------------------------------------------------

bool BH_PassiveRecord::FromPayload(const uint8_t* payload, uint32_t length, BH_PassiveRecord* out) {
  if (payload == nullptr || length < kBHPassiveRecordBytes) return false;
  const Reader r{{payload}};
  out->m_xHeader = r.Header();
  // Five words from offset 20 to 36. The first two are the same bytes that the header reads as its
  // own words.
  for (uint32_t i = 0; i < 5; ++i) out->m_auWords[i] = r.Word(20 + 4 * i);
  return true;
}

bool BH_PassiveRecord::Apply(const Kovan_Entity*) const { return false; }

namespace {

// Counts and logs a payload that is too short. It returns true because the message was an attack
// record and is dealt with, so the caller should not pass it on.
bool Refuse(const Kovan_Entity* object, uint16_t id, uint32_t length) {
  ++g_uRefused;
  Kovan_Console_PrintfA("Object %u: attack record 0x%04X of %u bytes refused\n",
                        object != nullptr ? object->GetGuid() : kNone, id, length);
  return true;
}

}  // namespace

// True means that the id belongs to an attack record, not that anything was hit; the results of
// Apply are dropped. Other ids return false for the caller to handle.
bool BH_AttackRecord_HandleMessage(const Kovan_Entity* object, uint16_t id, const uint8_t* payload,
                                   uint32_t length) {
  switch (id) {
    case kBHMsgShotRequest: {
      BH_ShotRecord shot;
      if (!BH_ShotRecord::FromPayload(payload, length, &shot)) return Refuse(object, id, length);
      shot.Apply(object);
      return true;
    }
    case kBHMsgBlastRequest: {
      BH_BlastRecord blast;
      if (!BH_BlastRecord::FromPayload(payload, length, &blast)) return Refuse(object, id, length);
      blast.Apply(object);
      return true;
    }
    case kBHMsgPassiveRequest: {
      BH_PassiveRecord passive;
      if (!BH_PassiveRecord::FromPayload(payload, length, &passive)) return Refuse(object, id, length);
      passive.Apply(object);
      return true;
    }
    default:
      return false;
  }
}

uint32_t BH_AttackRecord_RefusedCount() { return g_uRefused; }
void BH_AttackRecord_ResetCount() { g_uRefused = 0; }

void BH_ImpactEffect::ToPayload(uint8_t (&out)[kBHImpactEffectBytes]) const {
  std::memset(out, 0, sizeof(out));
  const Writer w{{out}};
  w.Ids(m_xHeader, true);
  w.Vector(20, m_xPosition);
  w.Vector(32, m_xDirection);
  w.Vector(44, m_xNormal);
  w.Word(56, m_uMaterial);
  // Low byte first: part 0x0102 puts 0x02 at 60 and 0x01 at 61.
  out[60] = static_cast<uint8_t>(m_uPart);
  out[61] = static_cast<uint8_t>(m_uPart >> 8);
  out[62] = m_bFirstHit ? 1 : 0;
  w.Word(64, m_uRayWord);
}
