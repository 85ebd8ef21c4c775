#pragma once
// Writers of the particle template chunks "FXPT" (particle), "FXST" (emitter) and
// "FXET" (effect) in every version their readers accept, and of the spawn volume's
// stream form. Curves are written as sample tables; empty curves as tables of one
// value.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

// A spawn volume: type 0 point, 1 box (6 values), 2 sphere (1), 3 ellipsoid (3); any
// other type writes type and flags with the values given (for broken fixtures).
struct Kovan_PFXVolumeDesc {
  uint32_t m_uType = 0;
  uint32_t m_uFlags = 0;
  std::vector<float> m_afValues;
};
Kovan_Bytes Kovan_PFXChunk_SpawnVolume(const Kovan_PFXVolumeDesc& volume);

struct Kovan_PFXFrameDesc {
  float m_afRectangle[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  float m_fStartAge = 0.0f;
};

struct Kovan_PFXParticleDesc {
  std::string m_sName = "particle";
  std::vector<float> m_afColour = {1.0f, 1.0f, 1.0f, 1.0f};  // RGBA samples
  std::vector<float> m_afSize = {1.0f};
  std::vector<float> m_afRotation = {0.0f};
  std::vector<float> m_afSizeVariation = {0.0f};
  std::vector<Kovan_PFXFrameDesc> m_axFrames;
  uint32_t m_uBlendMode = 0;
  float m_fLifetime = 1.0f;
  float m_fLifetimeVariation = 0.0f;
  float m_fStretchLimit = 0.0f;
  float m_fFixedAngle = 0.0f;
  uint32_t m_uAngleSectors = 0;
  float m_fLightingAmount = 0.0f;
  float m_afNearFade[2] = {0.0f, 0.0f};
  uint32_t m_uFlags = 0;
  float m_afFarFade[2] = {0.0f, 0.0f};
  float m_fFrameRate = 0.0f;
  std::string m_sTexture;
  float m_fVolumetricDepthScale = 0.0f;
  uint32_t m_uSoundEvent = 0;  // written for versions above 14
};
// The body alone (for fuzz seeds) and the whole chunk.
Kovan_Bytes Kovan_PFXChunk_ParticleBody(int32_t version, const Kovan_PFXParticleDesc& particle);
void Kovan_PFXChunk_AddParticle(Kovan_ChunkWriter& chunks, int32_t version, uint32_t nameHash,
                                const Kovan_PFXParticleDesc& particle);

struct Kovan_PFXEmitterDesc {
  std::string m_sName = "emitter";
  std::vector<float> m_afSpeed = {0.0f};
  std::vector<float> m_afBaseAngles = {0.0f, 0.0f, 0.0f};
  std::vector<float> m_afSpeedVariation = {0.0f};
  std::vector<float> m_afAngleSpread = {0.0f, 0.0f, 0.0f};
  std::vector<float> m_afEmissionRate = {0.0f};
  std::vector<float> m_afEmissionChance = {1.0f};
  std::vector<float> m_afForceStrength = {0.0f};
  std::vector<float> m_afTurbulenceStrength = {0.0f};
  float m_afForce[3] = {0.0f, 0.0f, 0.0f};
  uint32_t m_uParticleTemplate = 0;
  float m_fDuration = 1.0f;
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
  uint32_t m_uMaximumParticles = 10;
  int32_t m_iSourceEntry = -1;  // written for versions above 4
  uint32_t m_uFlags = 0;
};
Kovan_Bytes Kovan_PFXChunk_EmitterBody(int32_t version, const Kovan_PFXEmitterDesc& emitter);
void Kovan_PFXChunk_AddEmitter(Kovan_ChunkWriter& chunks, int32_t version, uint32_t nameHash,
                               const Kovan_PFXEmitterDesc& emitter);

struct Kovan_PFXEntryDesc {
  uint32_t m_uEmitterTemplate = 0;
  float m_afOffset[3] = {0.0f, 0.0f, 0.0f};
  float m_afOrientation[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  float m_afDirection[3] = {0.0f, 0.0f, 0.0f};
  float m_fStartTime = 0.0f;
  Kovan_PFXVolumeDesc m_xVolume;
  uint32_t m_uSlot = 0;
};

struct Kovan_PFXEffectDesc {
  std::string m_sName = "effect";
  std::vector<float> m_afLightColour = {1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<float> m_afLightRadius = {0.0f};
  int32_t m_iLightEntry = -1;  // versions 13 and above
  std::vector<Kovan_PFXEntryDesc> m_axEntries;
  float m_fDuration = 1.0f;
  std::vector<std::string> m_asLegacyTexts;  // versions 10 to 14
  uint32_t m_uFlags = 0;
  uint32_t m_uPairCount = 0;  // versions 7 and above
  uint32_t m_uSoundEvent = 0;  // versions 14 and above
};
Kovan_Bytes Kovan_PFXChunk_EffectBody(int32_t version, const Kovan_PFXEffectDesc& effect);
void Kovan_PFXChunk_AddEffect(Kovan_ChunkWriter& chunks, int32_t version, uint32_t nameHash,
                              const Kovan_PFXEffectDesc& effect);

// One override table: per key, its {hash, value} pairs, in order.
using Kovan_PFXOverrideTable = std::vector<std::pair<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>>>;
// An "APFO" chunk of the version: the two stores' tables one after the other.
Kovan_Bytes Kovan_PFXChunk_OverridesBody(const Kovan_PFXOverrideTable& first, const Kovan_PFXOverrideTable& second);
void Kovan_PFXChunk_AddOverrides(Kovan_ChunkWriter& chunks, int32_t version, const Kovan_PFXOverrideTable& first,
                                 const Kovan_PFXOverrideTable& second);
