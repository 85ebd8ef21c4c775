#pragma once
// The tuning of thrown objects (grenades, thrown projectiles), one record per template
// hash, read once from the property set of category 0xC80473AA with that hash and kept
// for the rest of the run: every object of a template shares it, so that a set edited
// after its first use changes nothing. A missing set leaves the defaults (and no bounds).

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"

inline constexpr uint32_t kBHThrownObjectCategory = 0xC80473AA;

// What the object does when its sweep meets something.
enum BH_ImpactMode : int32_t {
  kBHImpactNothing = 0,
  kBHImpactDetonate = 1,
  kBHImpactStickWhenSteep = 2,
};

// Flag bits.
inline constexpr uint32_t kBHThrownIgnoresBodies = 0x2;
inline constexpr uint32_t kBHThrownSweepsHits = 0x4;

// One area damage of a detonation: the two values scaled by the object's strength, the
// radii as they are.
struct BH_ThrownBlast {
  uint32_t m_uDamageType = 0;
  float m_fDamage = 0.0f;
  float m_fPush = 0.0f;
  float m_fInnerRadius = 0.0f;
  float m_fOuterRadius = 10.0f;
};

struct BH_ThrownObjectTemplate {
  uint32_t m_uHash = 0;
  bool m_bHasBounds = false;
  Kovan_Bounds m_xBounds;
  uint32_t m_uModel = 0;
  uint32_t m_uTrailEffect = 0;
  uint32_t m_uTrailMarker = 0;
  int32_t m_iAttachValue = 0;
  uint32_t m_uLoopAnimation = 0;
  uint32_t m_uHitDamageType = 0;
  BH_ThrownBlast m_axBlasts[2];
  uint32_t m_uCameraShake = 0;
  float m_fHitAmount = 0.0f;
  float m_fHitSecond = 0.0f;
  float m_fElasticity = 0.2f;
  float m_fAngularDrag = 0.99f;
  float m_fDrag = 0.001f;
  float m_fFriction = 1.0f;
  float m_fGravityScale = 1.0f;
  float m_fMass = 1.0f;
  float m_fLaunchSpeed = 20.0f;
  float m_fFuse = 5.0f;
  float m_fStickCosine = 0.707f;
  int32_t m_iCollisionProxy = 0;
  int32_t m_iImpactMode = kBHImpactNothing;
  uint32_t m_uFlags = 0;

  void Load(uint32_t templateHash);
};

// The shared record of the hash, loaded on its first request; null only when no record
// could be made.
const BH_ThrownObjectTemplate* BH_ThrownObjectTemplate_GetOrCreate(uint32_t templateHash);
int32_t BH_ThrownObjectTemplate_Count();
// The records go when the program's content does (and between tests).
void BH_ThrownObjectTemplate_Clear();
