/*
 * Keeps a table of light handles in step with an effect: Create sizes it, Update moves, makes or
 * destroys lights, and Free empties it. A lone light uses slot 0 and the effect's elapsed
 * fraction, while the per-particle mode gives slot n to the n-th particle it meets. Lights are
 * looked up by handle at each use, so one that has gone is skipped in the first mode and made
 * again in the second. Update does nothing until Create has run.
 */
#include "engine/fx/Kovan_PFX_EffectLights.h"

#include <algorithm>
#include <cmath>

#include "engine/fx/Kovan_PFX_Emitter.h"
#include "engine/fx/Kovan_PFX_Particle.h"
#include "engine/fx/Kovan_PFX_Templates.h"
#include "engine/render/lighting/Kovan_Light.h"

namespace {

bool PerParticle(const Kovan_PFX_EffectTemplate& effectTemplate) {
  return (effectTemplate.m_uFlags & kKovanPFXEffectLightPerParticle) != 0;
}

// The emitters whose particles carry lights: the light entry's, or all of them.
template <typename Visit>
void ForEachLightEmitter(const Kovan_PFX_EffectTemplate& effectTemplate,
                         const std::vector<Kovan_PFX_Emitter*>& emitters, Visit visit) {
  // The sign is tested before the cast, since -1 as size_t would match no index. Entry 1 of three
  // visits the second emitter alone; an entry past the end visits none.
  const int32_t entry = effectTemplate.m_iLightEntry;
  for (size_t i = 0; i < emitters.size(); ++i)
    if (emitters[i] != nullptr && (entry < 0 || static_cast<size_t>(entry) == i)) visit(*emitters[i]);
}

// Whether any sample of the radius table after the one `elapsed` falls in is positive.
bool RadiusRisesAhead(const Kovan_Curve& radius, float elapsed) {
  const uint32_t samples = radius.GetSampleCount();
  if (samples == 0 || radius.GetSamples() == nullptr) return false;
  // With 5 samples and elapsed 0.6, 0.6 * 4 = 2.4 floors to 2, so samples 3 and 4 are searched. At
  // 1.0 the range is empty and the answer is false.
  const float position = std::floor(std::clamp(elapsed, 0.0f, 1.0f) * static_cast<float>(samples - 1));
  const float* table = radius.GetSamples();
  return std::any_of(table + static_cast<uint32_t>(position) + 1, table + samples,
                     [](float value) { return value > 0.0f; });
}

void Light(Kovan_Light& light, const Kovan_PFX_EffectTemplate& effectTemplate, const Kovan_Vector3& position,
           float at) {
  const Kovan_Curve4::Value colour = effectTemplate.m_xLightColour.SampleTable(at);
  light.m_xColour = {colour[0], colour[1], colour[2]};
  light.m_fRadius = effectTemplate.m_xLightRadius.Evaluate(at);
  light.m_xPosition = position;
}

}  // namespace

uint32_t Kovan_PFX_EffectLights::Capacity(const Kovan_PFX_EffectTemplate& effectTemplate,
                                          const std::vector<Kovan_PFX_Emitter*>& emitters) {
  uint32_t capacity = 0;
  ForEachLightEmitter(effectTemplate, emitters, [&capacity](const Kovan_PFX_Emitter& emitter) {
    // An emitter without a template adds nothing. Limits of 100 and 50 give 150 when both emitters
    // carry lights.
    if (const Kovan_PFX_EmitterTemplate* emitterTemplate = emitter.GetTemplate(); emitterTemplate != nullptr)
      capacity += emitterTemplate->m_uMaximumParticles;
  });
  return capacity;
}

void Kovan_PFX_EffectLights::Create(const Kovan_PFX_EffectTemplate& effectTemplate, uint32_t capacity) {
  // A table that exists keeps its size: made for 50, it stays at 50 when asked for 80, until Free.
  if (!m_bCreated) {
    m_aiHandles.assign(PerParticle(effectTemplate) ? capacity : 1, -1);
    m_uCount = 0;
    m_bCreated = true;
  }
  m_bPutOut = false;
  if (PerParticle(effectTemplate) || m_aiHandles.empty()) return;
  // The count stops a repeated Create from overwriting the handle of a light that still exists.
  if (m_uCount == 0) {
    if (Kovan_Light* light = Kovan_Light_Create(); light != nullptr) m_aiHandles[0] = light->m_iHandle;
    m_uCount = 1;
  }
  DestroyFrom(1);
}

void Kovan_PFX_EffectLights::Update(const Kovan_PFX_EffectTemplate& effectTemplate, const Kovan_Vector3& position,
                                    float elapsed, const std::vector<Kovan_PFX_Emitter*>& emitters) {
  if (!m_bCreated) return;
  if (PerParticle(effectTemplate))
    UpdatePerParticle(effectTemplate, emitters);
  else
    UpdateLone(effectTemplate, position, elapsed);
}

void Kovan_PFX_EffectLights::UpdateLone(const Kovan_PFX_EffectTemplate& effectTemplate,
                                        const Kovan_Vector3& position, float elapsed) {
  const float radius = effectTemplate.m_xLightRadius.Evaluate(elapsed);
  // The flag limits the table search to once per stretch without radius. For a curve 0, 5, 0 the
  // first zero finds 5 ahead and keeps the light, the 5 clears the flag, and the last zero frees
  // it.
  if ((effectTemplate.m_uFlags & kKovanPFXEffectLooping) == 0 && !(radius > 0.0f) && !m_bPutOut) {
    m_bPutOut = true;
    if (!RadiusRisesAhead(effectTemplate.m_xLightRadius, elapsed)) {
      Free();
      return;
    }
  }
  if (radius > 0.0f) m_bPutOut = false;
  if (Kovan_Light* light = Kovan_Light_Find(m_aiHandles[0]); light != nullptr)
    Light(*light, effectTemplate, position, elapsed);
}

void Kovan_PFX_EffectLights::UpdatePerParticle(const Kovan_PFX_EffectTemplate& effectTemplate,
                                               const std::vector<Kovan_PFX_Emitter*>& emitters) {
  uint32_t used = 0;
  ForEachLightEmitter(effectTemplate, emitters, [&](const Kovan_PFX_Emitter& emitter) {
    const Kovan_PFX_Particle* particles = emitter.GetParticles();
    // Particles beyond the table get no light: with 4 slots and 6 particles, the last two go dark.
    for (uint32_t i = 0; i < emitter.GetCount() && used < m_aiHandles.size(); ++i, ++used) {
      int32_t& handle = m_aiHandles[used];
      Kovan_Light* light = Kovan_Light_Find(handle);
      if (light == nullptr && (light = Kovan_Light_Create()) != nullptr) handle = light->m_iHandle;
      if (light != nullptr) Light(*light, effectTemplate, particles[i].m_xPosition, particles[i].m_fAge);
    }
  });
  DestroyFrom(used);
  // Set after DestroyFrom, which can only lower the count, so that growth is recorded too.
  m_uCount = used;
}

void Kovan_PFX_EffectLights::DestroyFrom(uint32_t first) {
  // Keeping i one above the slot lets the unsigned loop reach slot 0 without wrapping.
  for (size_t i = m_aiHandles.size(); i > first; --i) {
    int32_t& handle = m_aiHandles[i - 1];
    if (handle != -1) Kovan_Light_Destroy(Kovan_Light_Find(handle));
    handle = -1;
  }
  m_uCount = std::min(m_uCount, first);
}

void Kovan_PFX_EffectLights::Free() {
  DestroyFrom(0);
  m_aiHandles.clear();
  m_bCreated = false;
}

const Kovan_Light* Kovan_PFX_EffectLights::GetLight(uint32_t index) const {
  return index < m_uCount ? Kovan_Light_Find(m_aiHandles[index]) : nullptr;
}
