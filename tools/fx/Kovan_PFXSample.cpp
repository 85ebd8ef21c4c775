#include "tools/fx/Kovan_PFXSample.h"

#include <string>

#include "engine/core/Kovan_Hash.h"
#include "tools/fx/Kovan_PFXChunkWriter.h"

namespace {

// The newest version of each template chunk.
constexpr int32_t kParticleVersion = 15;
constexpr int32_t kEmitterVersion = 5;
constexpr int32_t kEffectVersion = 14;

// Blend presets.
constexpr uint32_t kAlphaBlend = 1;
constexpr uint32_t kAdditive = 5;
// Particle template flags.
constexpr uint32_t kVelocityAligned = 0x2;
constexpr uint32_t kRandomLifetime = 0x20000;
// Emitter template flags.
constexpr uint32_t kBurst = 0x20;
constexpr uint32_t kTurbulence = 0x80;
constexpr uint32_t kConstantDrag = 0x200;
constexpr uint32_t kConstantForce = 0x400;
// Effect template flags.
constexpr uint32_t kLooping = 0x2;
constexpr uint32_t kPrewarm = 0x40;
// Spawn volume types.
constexpr uint32_t kBoxVolume = 1;
constexpr uint32_t kSphereVolume = 2;

// A base angle of half a turn about x points the emitters' (0, 0, speed) along -y, which
// is up: the world's y axis points down.
const std::vector<float> kUpward = {0.5f, 0.0f, 0.0f};
// Gravity along +y (down), in units per second squared.
constexpr float kGravity = 9.8f;

uint32_t H(const std::string& name) { return Kovan_Hash_NameNoCase(name.c_str()); }

// One effect of one entry: the effect `name`, its emitter "<name>.Emitter" and particle
// "<name>.Particle".
void AddEffect(Kovan_ChunkWriter& chunks, const std::string& name, Kovan_PFXParticleSpec particle,
               Kovan_PFXEmitterSpec emitter, const Kovan_PFXVolumeSpec& volume, float duration, uint32_t flags) {
  particle.m_sName = name + ".Particle";
  particle.m_sTexture = kKovanPFXSampleTexture;
  particle.m_axFrames = {Kovan_PFXFrameSpec{}};  // the whole texture
  emitter.m_sName = name + ".Emitter";
  emitter.m_uParticleTemplate = H(particle.m_sName);
  Kovan_PFXEffectSpec effect;
  effect.m_sName = name;
  effect.m_fDuration = duration;
  effect.m_uFlags = flags;
  effect.m_axEntries.resize(1);
  effect.m_axEntries[0].m_uEmitterTemplate = H(emitter.m_sName);
  effect.m_axEntries[0].m_xVolume = volume;
  Kovan_PFXChunk_AddParticle(chunks, kParticleVersion, H(particle.m_sName), particle);
  Kovan_PFXChunk_AddEmitter(chunks, kEmitterVersion, H(emitter.m_sName), emitter);
  Kovan_PFXChunk_AddEffect(chunks, kEffectVersion, H(name), effect);
}

void AddEmbers(Kovan_ChunkWriter& chunks) {
  Kovan_PFXParticleSpec particle;
  particle.m_uBlendMode = kAdditive;
  particle.m_afColour = {1.0f, 0.7f, 0.3f, 1.0f, 1.0f, 0.4f, 0.1f, 0.8f, 0.6f, 0.1f, 0.0f, 0.0f};
  particle.m_afSize = {0.08f, 0.04f};
  particle.m_fLifetime = 1.5f;
  particle.m_fLifetimeVariation = 0.5f;
  particle.m_uFlags = kRandomLifetime;
  Kovan_PFXEmitterSpec emitter;
  emitter.m_afEmissionRate = {24.0f};
  emitter.m_afSpeed = {1.2f};
  emitter.m_afSpeedVariation = {0.4f};
  emitter.m_afBaseAngles = kUpward;
  emitter.m_afAngleSpread = {0.08f, 0.08f, 0.0f};
  emitter.m_afTurbulenceStrength = {2.0f};
  emitter.m_fTurbulenceScale = 0.7f;
  emitter.m_fDrag = 0.5f;
  emitter.m_uMaximumParticles = 48;
  emitter.m_uFlags = kTurbulence | kConstantDrag;
  AddEffect(chunks, kKovanPFXSampleEmbers, particle, emitter, {kSphereVolume, 0, {0.15f}}, 1.0f,
            kLooping | kPrewarm);
}

void AddDust(Kovan_ChunkWriter& chunks) {
  Kovan_PFXParticleSpec particle;
  particle.m_uBlendMode = kAlphaBlend;
  particle.m_afColour = {0.8f, 0.75f, 0.7f, 0.0f, 0.8f, 0.75f, 0.7f, 0.35f, 0.8f, 0.75f, 0.7f, 0.0f};
  particle.m_afSize = {0.03f};
  particle.m_fLifetime = 6.0f;
  Kovan_PFXEmitterSpec emitter;
  emitter.m_afEmissionRate = {3.0f};
  emitter.m_afSpeed = {0.05f};
  emitter.m_afAngleSpread = {1.0f, 1.0f, 1.0f};
  emitter.m_fDuration = 2.0f;
  emitter.m_uMaximumParticles = 24;
  AddEffect(chunks, kKovanPFXSampleDust, particle, emitter,
            {kBoxVolume, 0, {-2.0f, 2.0f, -1.5f, 0.0f, -2.0f, 2.0f}}, 2.0f, kLooping | kPrewarm);
}

void AddSparks(Kovan_ChunkWriter& chunks) {
  Kovan_PFXParticleSpec particle;
  particle.m_uBlendMode = kAdditive;
  particle.m_afColour = {1.0f, 0.95f, 0.7f, 1.0f, 1.0f, 0.5f, 0.1f, 0.0f};
  particle.m_afSize = {0.02f};
  particle.m_fLifetime = 0.6f;
  particle.m_fLifetimeVariation = 0.3f;
  particle.m_fStretchLimit = 0.04f;
  particle.m_uFlags = kVelocityAligned | kRandomLifetime;
  Kovan_PFXEmitterSpec emitter;
  emitter.m_afSpeed = {4.0f};
  emitter.m_afSpeedVariation = {0.5f};
  emitter.m_afBaseAngles = kUpward;
  emitter.m_afAngleSpread = {0.3f, 0.3f, 0.0f};
  emitter.m_afForce[1] = kGravity;
  emitter.m_afForceStrength = {1.0f};
  emitter.m_uMaximumParticles = 24;
  emitter.m_uFlags = kBurst | kConstantForce;
  AddEffect(chunks, kKovanPFXSampleSparks, particle, emitter, {}, 1.0f, 0);
}

}  // namespace

void Kovan_PFXSample_AddEffects(Kovan_ChunkWriter& chunks) {
  AddEmbers(chunks);
  AddDust(chunks);
  AddSparks(chunks);
}

std::vector<uint32_t> Kovan_PFXSample_EffectHashes() {
  return {H(kKovanPFXSampleEmbers), H(kKovanPFXSampleDust), H(kKovanPFXSampleSparks)};
}
