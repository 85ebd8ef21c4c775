#pragma once
// The three kinds of particle data, loaded from resource containers into resource
// stores keyed by name hash: particle templates (what a particle looks like over its
// life), emitter templates (how particles are born and move) and effect templates
// (which emitters make an effect, its duration, light and sound). Live effects look
// them up by hash whenever they need them, so a released template just makes its
// emitters do nothing.

#include <cstdint>
#include <vector>

#include "engine/core/curves/Kovan_Curve.h"
#include "engine/core/curves/Kovan_VectorCurve.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/fx/Kovan_PFX_SpawnVolume.h"

// Particle template flags.
inline constexpr uint32_t kKovanPFXParticleLit = 0x1;
inline constexpr uint32_t kKovanPFXParticleVelocityAligned = 0x2;
inline constexpr uint32_t kKovanPFXParticleRandomAngle = 0x4;
inline constexpr uint32_t kKovanPFXParticleEightDirection = 0x20;
inline constexpr uint32_t kKovanPFXParticleRandomLifetime = 0x20000;
inline constexpr uint32_t kKovanPFXParticleSizeScaled = 0x40000;
inline constexpr uint32_t kKovanPFXParticleStatic = 0x4000000;

// Emitter template flags.
inline constexpr uint32_t kKovanPFXEmitterCollide = 0x2;
inline constexpr uint32_t kKovanPFXEmitterMoving = 0x4;
inline constexpr uint32_t kKovanPFXEmitterTimeScaled = 0x8;
inline constexpr uint32_t kKovanPFXEmitterFollow = 0x10;
inline constexpr uint32_t kKovanPFXEmitterBurst = 0x20;
inline constexpr uint32_t kKovanPFXEmitterTurbulence = 0x80;
inline constexpr uint32_t kKovanPFXEmitterSizeDrag = 0x100;
inline constexpr uint32_t kKovanPFXEmitterConstantDrag = 0x200;
inline constexpr uint32_t kKovanPFXEmitterConstantForce = 0x400;
inline constexpr uint32_t kKovanPFXEmitterAttract = 0x800;
inline constexpr uint32_t kKovanPFXEmitterInherit = 0x1000;
inline constexpr uint32_t kKovanPFXEmitterSpeedScaled = 0x8000;
inline constexpr uint32_t kKovanPFXEmitterStopDrops = 0x10000;
inline constexpr uint32_t kKovanPFXEmitterVolumeScaled = 0x40000;
inline constexpr uint32_t kKovanPFXEmitterBoundsVolumeOnly = 0x80000;

// Effect template flags.
inline constexpr uint32_t kKovanPFXEffectLights = 0x1;
inline constexpr uint32_t kKovanPFXEffectLooping = 0x2;
inline constexpr uint32_t kKovanPFXEffectDrawInOrder = 0x4;
inline constexpr uint32_t kKovanPFXEffectFollow = 0x8;
inline constexpr uint32_t kKovanPFXEffectPrewarm = 0x40;
inline constexpr uint32_t kKovanPFXEffectLightPerParticle = 0x100;

struct Kovan_PFX_Frame {
  float m_fUStart = 0.0f;
  float m_fVStart = 0.0f;
  float m_fUEnd = 1.0f;
  float m_fVEnd = 1.0f;
  float m_fStartAge = 0.0f;
};

struct Kovan_PFX_ParticleTemplate {
  Kovan_Curve4 m_xColour;
  Kovan_Curve m_xSize;
  Kovan_Curve m_xRotation;
  Kovan_Curve m_xSizeVariation;
  uint32_t m_uBlendMode = 0;
  float m_fLifetime = 0.0f;
  float m_fLifetimeVariation = 0.0f;
  float m_fStretchLimit = 0.0f;
  float m_fFixedAngle = 0.0f;
  uint32_t m_uAngleSectors = 0;
  float m_fLightingAmount = 0.0f;
  float m_afNearFade[2] = {};
  float m_afFarFade[2] = {};
  float m_fFrameRate = 0.0f;
  int32_t m_iTexture = -1;
  std::vector<Kovan_PFX_Frame> m_axFrames;
  uint32_t m_uFlags = 0;
  float m_fVolumetricDepthScale = 0.0f;
  uint32_t m_uSoundEvent = 0;

  // The life of a particle of this seed: the base, plus the variation times the
  // fractional part of (seed x 10) for random lifetimes.
  float LifetimeOf(float seed) const;
  // The longest life any seed gives.
  float LongestLifetime() const;
};

struct Kovan_PFX_EmitterTemplate {
  Kovan_Curve m_xSpeed;
  Kovan_Curve3 m_xBaseAngles;
  Kovan_Curve m_xSpeedVariation;
  Kovan_Curve3 m_xAngleSpread;
  Kovan_Curve m_xEmissionRate;
  Kovan_Curve m_xEmissionChance;
  Kovan_Curve m_xForceStrength;
  Kovan_Curve m_xTurbulenceStrength;
  Kovan_Vector3 m_xForce;
  uint32_t m_uParticleTemplate = 0;
  float m_fDuration = 0.0f;
  float m_fDrag = 0.0f;
  float m_fBounce = 0.0f;
  float m_fCollisionRadius = 0.0f;
  float m_fFriction = 0.0f;
  float m_fTimeScale = 1.0f;
  float m_fInheritFactor = 0.0f;
  float m_fTurbulenceScale = 0.0f;
  float m_fProximityNear = 0.0f;
  float m_fProximityFar = 0.0f;
  float m_fProximityDelay = 0.0f;
  uint32_t m_uMaximumParticles = 0;
  int32_t m_iSourceEntry = -1;
  uint32_t m_uFlags = 0;
};

struct Kovan_PFX_EffectEntry {
  uint32_t m_uEmitterTemplate = 0;
  Kovan_Vector3 m_xOffset;
  Kovan_Matrix33 m_xOrientation;
  Kovan_Vector3 m_xDirection;
  float m_fStartTime = 0.0f;
  Kovan_PFX_SpawnVolume m_xVolume;
  uint32_t m_uSlot = 0;
};
static_assert(sizeof(Kovan_PFX_EffectEntry) == 104, "an effect template entry is 104 bytes");

struct Kovan_PFX_EffectTemplate {
  Kovan_PFX_EffectTemplate() = default;
  // Live effects still using the template are killed and let go first.
  ~Kovan_PFX_EffectTemplate();
  Kovan_PFX_EffectTemplate(const Kovan_PFX_EffectTemplate&) = delete;
  Kovan_PFX_EffectTemplate& operator=(const Kovan_PFX_EffectTemplate&) = delete;

  std::vector<Kovan_PFX_EffectEntry> m_axEntries;
  Kovan_Curve4 m_xLightColour;
  Kovan_Curve m_xLightRadius;
  int32_t m_iLightEntry = -1;
  float m_fDuration = 0.0f;
  uint32_t m_uSoundEvent = 0;
  uint32_t m_uFlags = 0;
  uint32_t m_uReferenceCount = 0;
};

Kovan_PFX_ParticleTemplate* Kovan_PFX_FindParticleTemplate(uint32_t hash);
Kovan_PFX_EmitterTemplate* Kovan_PFX_FindEmitterTemplate(uint32_t hash);
Kovan_PFX_EffectTemplate* Kovan_PFX_FindEffectTemplate(uint32_t hash);
bool Kovan_PFX_HasParticleTemplate(uint32_t hash);
bool Kovan_PFX_HasEmitterTemplate(uint32_t hash);
bool Kovan_PFX_HasEffectTemplate(uint32_t hash);
// How many groups hold the template (for tests and the store's tools).
int32_t Kovan_PFX_CountParticleTemplateHolders(uint32_t hash);

// Takes the record under the current group. A known hash keeps its existing record,
// which takes the new record's texture slot and is added under the current group; the
// new record is destroyed. False when no record was taken (the new one is destroyed).
bool Kovan_PFX_AddParticleTemplate(uint32_t hash, Kovan_PFX_ParticleTemplate* record);
// Adds under the current group; false (the record destroyed) when the add fails.
bool Kovan_PFX_AddEmitterTemplate(uint32_t hash, Kovan_PFX_EmitterTemplate* record);
bool Kovan_PFX_AddEffectTemplate(uint32_t hash, Kovan_PFX_EffectTemplate* record);
// A known hash is added again under the current group: true. False for an unknown one.
bool Kovan_PFX_ShareEmitterTemplate(uint32_t hash);
bool Kovan_PFX_ShareEffectTemplate(uint32_t hash);
// Multiplies red, green and blue of every colour sample of the particle templates the
// effect template's entries reach.
void Kovan_PFX_TintEffectTemplate(const Kovan_PFX_EffectTemplate& effect, const Kovan_Vector3& colour);

// Empties the three stores (shutdown, and reset while its release switch is on).
void Kovan_PFX_ReleaseAllTemplates();
