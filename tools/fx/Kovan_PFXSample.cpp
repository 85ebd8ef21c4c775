/*
 * Builds four sample particle effects and writes each as three linked templates: a particle, an
 * emitter that names the particle, and an effect that names the emitter. The four local functions
 * fill in just what gives an effect its look and leave other fields at their defaults. They then
 * hand the descriptions to one shared function, which sets the names, the texture and the links
 * before writing. The links are name hashes, so a template can be found only if its written key
 * and the reference to it hash the same name.
 */
#include "tools/fx/Kovan_PFXSample.h"

#include <string>

#include "engine/core/Kovan_Hash.h"
#include "tools/fx/Kovan_PFXChunkWriter.h"

namespace {

// The template flags these effects use, as the particle system reads them.
constexpr uint32_t kVelocityAligned = 0x2;
constexpr uint32_t kRandomAngle = 0x4;
constexpr uint32_t kRandomLifetime = 0x20000;
// The flags are bits of three separate words: those above belong to the particle, this one and the
// next to the emitter.
constexpr uint32_t kTurbulence = 0x80;
constexpr uint32_t kConstantForce = 0x400;
// Effect flags from here. Looping has the same value as kVelocityAligned, so a flag put in the
// wrong description still compiles and means something else there.
constexpr uint32_t kLooping = 0x2;
constexpr uint32_t kGivesOffLight = 0x1;
constexpr uint32_t kSphereVolume = 2;
constexpr uint32_t kAlphaBlend = 1;
constexpr uint32_t kAdditiveBlend = 5;
constexpr int32_t kParticleVersion = 15;
constexpr int32_t kEmitterVersion = 5;
constexpr int32_t kEffectVersion = 14;

uint32_t Hash(const std::string& name) { return Kovan_Hash_NameNoCase(name.c_str()); }

void AddSparks(Kovan_ChunkWriter& chunks) {
  Kovan_PFXParticleDesc particle;
  particle.m_uBlendMode = kAdditiveBlend;
  particle.m_uFlags = kVelocityAligned | kRandomLifetime;
  // Two keys of red, green, blue and alpha: pale orange at full alpha, turning to red at alpha 0.
  particle.m_afColour = {1.0f, 0.8f, 0.4f, 1.0f, 1.0f, 0.3f, 0.0f, 0.0f};
  particle.m_afSize = {0.04f};
  particle.m_fLifetime = 0.4f;
  particle.m_fLifetimeVariation = 0.3f;
  particle.m_fStretchLimit = 0.05f;
  Kovan_PFXEmitterDesc emitter;
  // Flag and values go together: the force bit is set in the two effects that fill in
  // m_afForceStrength and m_afForce.
  emitter.m_uFlags = kConstantForce;
  emitter.m_afEmissionRate = {200.0f, 0.0f};
  emitter.m_afSpeed = {6.0f};
  emitter.m_afSpeedVariation = {0.5f};
  emitter.m_afAngleSpread = {1.2f, 1.2f, 1.2f};
  emitter.m_afForceStrength = {1.0f};
  emitter.m_afForce[1] = 9.8f;  // down is +y
  emitter.m_fDuration = 0.15f;
  // Even a steady 200 a second would make just 30 sparks in 0.15 s, so the burst stays under this
  // cap.
  emitter.m_uMaximumParticles = 40;
  // The burst flashes: a warm light of radius 3 dying away over the first half of the run.
  Kovan_PFXEffectDesc effect;
  effect.m_fDuration = 0.8f;
  effect.m_uFlags = kGivesOffLight;
  effect.m_afLightColour = {1.0f, 0.7f, 0.3f, 1.0f};
  effect.m_afLightRadius = {3.0f, 0.0f, 0.0f};
  // The composite "Sample.Burst" refers to this effect by the hash of its name, so a new name must
  // be given there too.
  Kovan_PFXSample_AddEffect(chunks, "Sample.Sparks", particle, emitter, effect);
}

void AddSmoke(Kovan_ChunkWriter& chunks) {
  Kovan_PFXParticleDesc particle;
  particle.m_uBlendMode = kAlphaBlend;
  particle.m_uFlags = kRandomAngle;
  particle.m_afColour = {0.5f, 0.5f, 0.5f, 0.6f, 0.6f, 0.6f, 0.6f, 0.0f};
  particle.m_afSize = {0.4f, 2.0f};
  particle.m_fLifetime = 3.0f;
  Kovan_PFXEmitterDesc emitter;
  emitter.m_uFlags = kTurbulence;
  emitter.m_afEmissionRate = {6.0f};
  emitter.m_afSpeed = {0.6f};
  emitter.m_afBaseAngles = {-1.5707964f, 0.0f, 0.0f};  // rising (-y)
  emitter.m_afAngleSpread = {0.3f, 0.3f, 0.3f};
  emitter.m_afTurbulenceStrength = {0.5f};
  emitter.m_fTurbulenceScale = 0.8f;
  emitter.m_fDuration = 1.0f;
  // 6 puffs a second living 3 s make about 18 alive at once, which leaves room under 24.
  emitter.m_uMaximumParticles = 24;
  Kovan_PFXEffectDesc effect;
  effect.m_uFlags = kLooping;
  effect.m_axEntries.resize(1);
  // The entry is made here to carry the volume; Kovan_PFXSample_AddEffect keeps an entry it finds
  // and adds just the emitter's hash to it.
  effect.m_axEntries[0].m_xVolume = {kSphereVolume, 0, {0.3f}};
  Kovan_PFXSample_AddEffect(chunks, "Sample.Smoke", particle, emitter, effect);
}

void AddGlow(Kovan_ChunkWriter& chunks) {
  Kovan_PFXParticleDesc particle;
  particle.m_uBlendMode = kAdditiveBlend;
  // Three keys of one blue whose alpha goes 0, 0.8, 0, so each particle fades in and out instead
  // of popping.
  particle.m_afColour = {0.4f, 0.6f, 1.0f, 0.0f, 0.4f, 0.6f, 1.0f, 0.8f, 0.4f, 0.6f, 1.0f, 0.0f};
  particle.m_afSize = {1.5f};
  particle.m_fLifetime = 2.0f;
  Kovan_PFXEmitterDesc emitter;
  emitter.m_afEmissionRate = {2.0f};
  emitter.m_fDuration = 1.0f;
  // 2 a second living 2 s come to 4 alive, exactly the cap; raise it along with the rate or the
  // lifetime.
  emitter.m_uMaximumParticles = 4;
  Kovan_PFXEffectDesc effect;
  effect.m_uFlags = kLooping;
  Kovan_PFXSample_AddEffect(chunks, "Sample.Glow", particle, emitter, effect);
}

// A finishing move's spurt: dark red drops thrown forward that fall, for as long as the
// move keeps it spraying.
void AddBlood(Kovan_ChunkWriter& chunks) {
  Kovan_PFXParticleDesc particle;
  particle.m_uBlendMode = kAlphaBlend;
  particle.m_uFlags = kVelocityAligned | kRandomLifetime;
  particle.m_afColour = {0.5f, 0.0f, 0.0f, 1.0f, 0.3f, 0.0f, 0.0f, 0.0f};
  particle.m_afSize = {0.03f};
  particle.m_fLifetime = 0.5f;
  particle.m_fLifetimeVariation = 0.2f;
  particle.m_fStretchLimit = 0.04f;
  Kovan_PFXEmitterDesc emitter;
  emitter.m_uFlags = kConstantForce;
  emitter.m_afEmissionRate = {120.0f};
  emitter.m_afSpeed = {2.5f};
  emitter.m_afSpeedVariation = {0.4f};
  emitter.m_afAngleSpread = {0.4f, 0.4f, 0.4f};
  emitter.m_afForceStrength = {1.0f};
  emitter.m_afForce[1] = 9.8f;  // down is +y
  emitter.m_fDuration = 1.0f;
  // 120 a second living a nominal 0.5 s come to 60, so a higher rate or a longer life needs a
  // higher cap.
  emitter.m_uMaximumParticles = 60;
  Kovan_PFXEffectDesc effect;
  effect.m_uFlags = kLooping;
  Kovan_PFXSample_AddEffect(chunks, "Sample.Blood", particle, emitter, effect);
}

}  // namespace

// The descriptions come by value, so the names, texture and links set here change copies and the
// caller's own stay as they were. A name or texture the caller filled in is overwritten.
void Kovan_PFXSample_AddEffect(Kovan_ChunkWriter& chunks, const std::string& name, Kovan_PFXParticleDesc particle,
                              Kovan_PFXEmitterDesc emitter, Kovan_PFXEffectDesc effect) {
  particle.m_sName = name + ".Particle";
  particle.m_sTexture = kKovanPFXSampleTexture;
  emitter.m_sName = name + ".Emitter";
  // The particle's name must be set by now, since this hash has to equal the key the particle is
  // written under below.
  emitter.m_uParticleTemplate = Hash(particle.m_sName);
  effect.m_sName = name;
  // Growing the list only when it is empty keeps a volume the caller has set. Just the first entry
  // is given the emitter; further ones are written as they came.
  if (effect.m_axEntries.empty()) effect.m_axEntries.resize(1);
  effect.m_axEntries[0].m_uEmitterTemplate = Hash(emitter.m_sName);
  Kovan_PFXChunk_AddParticle(chunks, kParticleVersion, Hash(particle.m_sName), particle);
  Kovan_PFXChunk_AddEmitter(chunks, kEmitterVersion, Hash(emitter.m_sName), emitter);
  Kovan_PFXChunk_AddEffect(chunks, kEffectVersion, Hash(name), effect);
}

void Kovan_PFXSample_AddEffects(Kovan_ChunkWriter& chunks) {
  AddSparks(chunks);
  AddSmoke(chunks);
  AddGlow(chunks);
  AddBlood(chunks);
}
