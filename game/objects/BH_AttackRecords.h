#pragma once
// The attack records: what weapons, thrown objects and explosions build instead of
// damaging anything themselves. A shot (0x8088, 124 bytes) is a ray that damages the
// first thing it meets; a blast (0x8089, 52 bytes) damages everything it reaches within
// its outer radius, fully inside the inner one and falling linearly to nothing at the
// outer, unless the level or a non-actor entity stands in the way; a passive record
// (0x808A, 44 bytes) damages nothing. Each is applied at once or sent as its message to
// the object it concerns. Damage is applied on the host only; the effect messages (the
// impact 0x808C on every machine, the blast 0x808D and the shot 0x808E in single-player
// games) go to route 8 so that every machine shows them.
//
// Every image starts with a word receivers ignore, then the damage type, the attacker
// and the second and third attacker ids at 4 to 16, little-endian. Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"
#include "game/objects/BH_DamageRecords.h"
#include "game/objects/BH_ThrowMessages.h"

class Kovan_Entity;

inline constexpr uint32_t kBHShotRecordBytes = 124;
inline constexpr uint32_t kBHBlastRecordBytes = 52;
inline constexpr uint32_t kBHPassiveRecordBytes = 44;
inline constexpr uint32_t kBHImpactEffectBytes = 68;
inline constexpr uint32_t kBHBlastEffectBytes = 48;
inline constexpr uint32_t kBHShotEffectBytes = 52;
inline constexpr uint32_t kBHRayResultBytes = 48;
// At most this many bodies of a blast's box are considered.
inline constexpr int32_t kBHBlastMostCandidates = 64;
inline constexpr uint32_t kBHDamageGlassBreaker = 0x4346C09A;
// A target actor in this state takes no head shots in a single-player game.
inline constexpr uint32_t kBHActorStateNoHeadShots = 0x10;
inline constexpr int32_t kBHHeadPart = 13;

// What the records ask of the characters, the AI and the effects; the defaults answer
// that no entity is an actor and do nothing. The game's actors fill it as they come.
struct BH_CombatServices {
  bool (*IsActor)(uint32_t guid);
  bool (*IsHuman)(uint32_t guid);
  // The point a blast aims at (an actor's reference point).
  Kovan_Vector3 (*ActorReference)(uint32_t guid);
  int32_t (*ActorTeam)(uint32_t guid);
  uint32_t (*ActorStateFlags)(uint32_t guid);
  float (*DamageFactor)(uint32_t shooter);
  float (*BodyFactor)(uint32_t target);
  // A shot fired from `from` along `along` (its whole length), for the AI.
  void (*ReportShot)(const Kovan_Vector3& from, const Kovan_Vector3& along);
  void (*ReportNoise)(const Kovan_Vector3& at, uint32_t attacker);
  void (*PlaySurfaceEffect)(uint32_t material, uint32_t damageType, const Kovan_Vector3& at,
                            const Kovan_Vector3& normal);
  // The local player's character (999 for none) and where its eyes are; the default asks
  // the game for the character and its client object for the eyes.
  uint32_t (*LocalCharacterEyes)(Kovan_Vector3* eyes);
};
// Null restores the defaults.
void BH_Combat_SetServices(const BH_CombatServices* services);
const BH_CombatServices& BH_Combat_GetServices();
const BH_CombatServices& BH_Combat_GetDefaultServices();

struct BH_AttackHeader {
  uint32_t m_uType = kBHDamageGeneric;
  uint32_t m_uAttacker = 999;
  uint32_t m_uSecondId = 999;
  uint32_t m_uThirdId = 999;
  uint32_t m_auWords[2] = {0, 0};
};

// The last thing a shot damaged or marked, so that a shot passing on does not hit it twice.
struct BH_LastHit {
  uint32_t m_uEntity = 999;
  uint32_t m_uSurface = 0;
};

struct BH_ShotRecord {
  BH_AttackHeader m_xHeader;
  float m_fAmount = 0.0f;
  float m_fPush = 0.0f;
  uint32_t m_uIgnored = 999;
  Kovan_Vector3 m_xOrigin;
  Kovan_Vector3 m_xAim;
  float m_fRange = 0.0f;
  Kovan_Collision_RayResult m_xKnownHit;  // no entity (0 or 999): none known
  float m_fHeadMultiplier = 1.0f;
  uint32_t m_uWeaponRecord = 0;

  void ToPayload(uint8_t (&out)[kBHShotRecordBytes]) const;
  // False for a payload shorter than the image.
  static bool FromPayload(const uint8_t* payload, uint32_t length, BH_ShotRecord* out);

  // Whether anything was damaged; nothing off the host.
  bool Apply(const Kovan_Entity* object) const;
  bool ApplyAt(const Kovan_Entity* object, const Kovan_Vector3& point) const;
  bool Trace(const Kovan_Vector3& start, const Kovan_Vector3& direction, float range, float scale,
             BH_LastHit* lastHit, const Kovan_Collision_RayResult* knownHit) const;
};

// A shot passing within this of the local player's eyes (but hitting farther off) is
// heard whizzing by.
inline constexpr float kBHNearMissReach = 2.5f;
// The key of a weapon's item set naming its near-miss sound event.
inline constexpr const char* kBHNearMissSoundKey = "NearMissSound";

struct BH_BlastRecord {
  BH_AttackHeader m_xHeader;
  float m_fDamage = 0.0f;
  float m_fPush = 0.0f;
  uint32_t m_uIgnored = 999;
  float m_fInnerRadius = 0.0f;
  float m_fOuterRadius = 0.0f;
  bool m_bRefine = false;

  void ToPayload(uint8_t (&out)[kBHBlastRecordBytes]) const;
  static bool FromPayload(const uint8_t* payload, uint32_t length, BH_BlastRecord* out);

  // Centred on the object's position, or on the point; whether anything was damaged.
  bool Apply(const Kovan_Entity* object) const;
  bool ApplyAt(const Kovan_Entity* object, const Kovan_Vector3& point) const;
  // The share of the damage at a target whose near side is `distance` from the centre.
  float Falloff(float distance) const;
};

// A received passive record never carries its attached object: the word at 40 is an
// address on the sending machine and is neither read nor freed here.
struct BH_PassiveRecord {
  BH_AttackHeader m_xHeader;
  uint32_t m_auWords[5] = {0, 0, 0, 0, 0};

  static bool FromPayload(const uint8_t* payload, uint32_t length, BH_PassiveRecord* out);
  bool Apply(const Kovan_Entity* object) const;
};

struct BH_AreaDamage;
// An explosion's area damage as a blast at its centre, for the object it is centred on.
void BH_BlastRecord_ApplyAreaDamage(const BH_AreaDamage& damage);

// The damage request's delivery: on the host, to the game server object it names, else to
// the pane of that guid.
bool BH_DamageRecord_Deliver(const BH_DamageRecord& request);

class Kovan_FXComposite_Element;
// The element with that id of the composite effect of that guid: the server's, else the
// one the client object of that guid shows on this machine; null for none.
Kovan_FXComposite_Element* BH_FindElement(uint32_t guid, int32_t elementId);
// The id of the element of that composite's tree (as this machine shows it) which the ray
// meets first, and that hit; kKovanFXPathNone when the ray meets none of them.
int32_t BH_CompositeElementAlong(uint32_t guid, const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult* hit);

// A server object's attack message (0x8088 to 0x808A) for `object`: the record is read
// (a short one refused, logged) and applied. Whether it was one of them.
bool BH_AttackRecord_HandleMessage(const Kovan_Entity* object, uint16_t id, const uint8_t* payload,
                                   uint32_t length);
uint32_t BH_AttackRecord_RefusedCount();
void BH_AttackRecord_ResetCount();

// The impact record of 0x808C.
struct BH_ImpactEffect {
  BH_AttackHeader m_xHeader;
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xDirection;
  Kovan_Vector3 m_xNormal;
  uint32_t m_uMaterial = 0;
  uint16_t m_uPart = 0;
  bool m_bFirstHit = true;
  uint32_t m_uRayWord = 0;
  void ToPayload(uint8_t (&out)[kBHImpactEffectBytes]) const;
};
