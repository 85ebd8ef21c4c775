#pragma once
// Explosions by template: the templates and their debris sets come from the property
// database ("Explosions" sets derived from "BaseExplosion" and "BaseDebris"). Setting one
// off happens on the machine that runs the logic: the area damage goes to the game's
// damage code and message 0x80C2 tells every machine to show it; each machine then spawns
// the effects (on the water surface when one is given) and places the decal. The logic's
// machine also pushes and damages the foliage around the point. The AI stimulus is still to
// come. Main thread.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

struct Kovan_Message;

inline constexpr uint16_t kBHMsgExplosion = 0x80C2;
inline constexpr uint32_t kBHExplosionPayloadBytes = 52;
inline constexpr int32_t kBHExplosionDebrisSets = 3;

struct BH_ExplosionTemplate {
  uint32_t m_uId = 0;
  uint32_t m_uEffect = 0;
  uint32_t m_uWaterRipples = 0;
  uint32_t m_uUnderwaterFlash = 0;
  uint32_t m_auDebris[kBHExplosionDebrisSets] = {};
  float m_fDamage = 0.0f;
  float m_fForce = 0.0f;
  float m_fInnerRadius = 0.0f;
  float m_fOuterRadius = 0.0f;
  bool m_bUseOrientation = false;
  uint32_t m_uDecal = 0;
  float m_fAffectorForce = 0.0f;
  float m_fBotanicalDamage = 0.0f;
};

struct BH_DebrisTemplate {
  uint32_t m_uId = 0;
  uint32_t m_uEffect = 0;  // the trail, 0 none
  uint32_t m_uSkin = 0;
  int32_t m_iCountMin = 0;
  int32_t m_iCountMax = 0;
  float m_afSpeed[2] = {5.0f, 10.0f};
  float m_afLifetime[2] = {2.0f, 3.0f};
  float m_afScale[2] = {1.0f, 1.0f};
  float m_fConeDegrees = 45.0f;
  float m_fVerticalDrag = 0.0f;
  float m_fSweepRadius = 0.1f;
  float m_fSpinFactor = 1.0f;
  float m_fGravityFactor = 1.0f;
  uint32_t m_uDecal = 0;
  float m_fSecondaryChance = 0.0f;
  bool m_bSecondary = false;
  uint32_t m_uCollisionEffect = 0;  // the explosion template a secondary piece sets off
};

// The payload of 0x80C2.
struct BH_ExplosionMessage {
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xNormal;
  uint32_t m_uTemplate = 0;
  bool m_bWater = false;
  Kovan_Vector3 m_xWater;  // the water surface point, when there is one
  uint32_t m_uInstigator = 999;
  uint32_t m_uDebrisWord = 0;
};
// The 52 bytes; the three padding bytes and, without water, the water point are zeros.
void BH_ExplosionMessage_Write(const BH_ExplosionMessage& message, uint8_t (&out)[kBHExplosionPayloadBytes]);
// False unless the payload is exactly 52 bytes.
bool BH_ExplosionMessage_Read(const uint8_t* payload, uint32_t length, BH_ExplosionMessage* out);

// What the game's damage code receives for an explosion.
struct BH_AreaDamage {
  uint32_t m_uType = 0;
  uint32_t m_uInstigator = 999;
  uint32_t m_uSecond = 999;
  float m_fDamage = 0.0f;
  float m_fForce = 0.0f;
  float m_fInnerRadius = 0.0f;
  float m_fOuterRadius = 0.0f;
  Kovan_Vector3 m_xCentre;
  uint32_t m_uCentredOn = 999;  // the instigator's object when it has one
};
// The game's area damage; without one nothing is damaged.
void BH_Explosion_SetAreaDamageHook(void (*hook)(const BH_AreaDamage& damage));
// The share of damage and force at e (the distance less the target's radius): 1 within
// the inner radius, falling to 0 at the outer; a target at or past the outer is not hit.
float BH_Explosion_DamageScale(float e, float inner, float outer);

void BH_Explosion_LoadTemplates();
void BH_Explosion_Release();
const BH_ExplosionTemplate* BH_Explosion_FindTemplate(uint32_t id);
const BH_DebrisTemplate* BH_Explosion_FindDebris(uint32_t id);
int32_t BH_Explosion_CountTemplates();

// Radius below 0 takes the template's radii, 0 shows the effects only. False (nothing
// sent) for an unknown template.
bool BH_Explosion_Detonate(uint32_t instigator, uint32_t second, const Kovan_Vector3& position,
                           const Kovan_Vector3& normal, uint32_t templateId, float radius, const Kovan_Vector3* water);
// How the AI hears an explosion (a sound record of this kind and reach).
inline constexpr int32_t kBHExplosionStimulusKind = 4;
inline constexpr float kBHExplosionHeardRadius = 45.0f;
// A sound record of that kind and reach at `position`, naming its source and the source's
// type; nothing while there is no AI world.
void BH_Explosion_ReportHeard(const Kovan_Vector3& position, uint32_t source, uint32_t sourceType);
// The effects spawned (0 for an unknown template), the template's debris pieces, the AI's
// stimulus (while the AI world exists) and the decal.
int32_t BH_Explosion_ShowEffects(const BH_ExplosionMessage& message);
// The template's effect and debris pieces of `generation` at a point (a piece's secondary
// effect); the pieces made.
int32_t BH_Explosion_SpawnDebris(uint32_t templateId, const Kovan_Vector3& at, const Kovan_Vector3& direction,
                                 int32_t generation);
// Message 0x80C2 as received: taken from this machine or, on a client, the host; refused
// and counted otherwise, or when its payload is not 52 bytes.
bool BH_Explosion_HandleMessage(const Kovan_Message& message);
uint32_t BH_Explosion_RefusedCount();
