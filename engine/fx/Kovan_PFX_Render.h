#pragma once
// Drawing particles: emitters reach the render queue (grouped and sorted by particle
// template) through their effect's Render; each request is drawn through the instanced
// fast path or the batched slow path. Main thread only.

#include <cstdint>

#include "engine/fx/Kovan_PFX_Instances.h"
#include "engine/fx/Kovan_PFX_Particle.h"

class Kovan_PFX_Effect;
class Kovan_PFX_EffectBase;
class Kovan_PFX_Emitter;
struct Kovan_PFX_ParticleTemplate;

inline constexpr uint32_t kKovanPFXHeatHazeBlend = 11;

// What the passes drew, for the statistics and the tests.
struct Kovan_PFX_DrawStats {
  uint32_t m_uFastDraws = 0;
  uint32_t m_uSlowDraws = 0;
  uint32_t m_uFastInstances = 0;
  uint32_t m_uSlowParticles = 0;
};
Kovan_PFX_DrawStats& Kovan_PFX_GetDrawStats();

// Equal pointers are equal; blend mode 0 first, then flag 0x10000000 first, then the
// lower texture slot, then the lower address. Negative, 0 or positive.
int32_t Kovan_PFX_CompareParticleTemplates(const Kovan_PFX_ParticleTemplate* a, const Kovan_PFX_ParticleTemplate* b);

// The emitter's share of a group pass: deferred for heat haze, drawn now, or queued.
void Kovan_PFX_RenderEmitter(Kovan_PFX_Effect& effect, Kovan_PFX_Emitter& emitter, bool drawNow);
void Kovan_PFX_QueueAdd(const Kovan_PFX_ParticleTemplate* particle, const Kovan_PFX_Particle* particles,
                        uint32_t count, const float (&colour)[4], Kovan_PFX_EffectBase* effect,
                        Kovan_PFX_Instance* slice);
// Draws the queue in template order, newest request first within a template, then
// empties it.
void Kovan_PFX_QueueDraw();
uint32_t Kovan_PFX_QueueSize();

void Kovan_PFX_DrawEmitter(Kovan_PFX_EffectBase& effect, const Kovan_PFX_Particle* particles, uint32_t count,
                           const Kovan_PFX_ParticleTemplate& particle, const float (&colour)[4],
                           Kovan_PFX_Instance* slice);
// True when the fast path takes this draw.
bool Kovan_PFX_TakesFastPath(const Kovan_PFX_EffectBase& effect, const Kovan_PFX_ParticleTemplate& particle,
                             const Kovan_PFX_Instance* slice);

// The states around a group pass.
void Kovan_PFX_BeginRenderStates(int32_t group, bool deferredPass);
void Kovan_PFX_EndRenderStates(int32_t group);

// The device side of the two paths, installed by the particle device layer; a null
// entry draws nothing.
struct Kovan_PFX_DrawPaths {
  void (*fast)(Kovan_PFX_EffectBase& effect, uint32_t n, const Kovan_PFX_ParticleTemplate& particle,
               const float (&colour)[4], const Kovan_PFX_Instance* slice) = nullptr;
  void (*slow)(Kovan_PFX_EffectBase& effect, const Kovan_PFX_Particle* particles, uint32_t n,
               const Kovan_PFX_ParticleTemplate& particle, const float (&colour)[4]) = nullptr;
  void (*beginStates)(int32_t group, bool deferredPass) = nullptr;
  void (*endStates)(int32_t group) = nullptr;
};
void Kovan_PFX_SetDrawPaths(const Kovan_PFX_DrawPaths& paths);
