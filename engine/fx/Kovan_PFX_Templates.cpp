/*
 * Keeps particle, emitter and effect templates in three stores keyed by name hash, each a
 * function-local static built on first use. Adding hands over ownership: the record is either kept
 * or deleted, so a caller should drop its pointer and look the template up by hash. Templates
 * refer to each other by hash too, from effect entry to emitter to particle, and a missing link is
 * skipped. Emptying the stores starts with the effects, whose destructor first detaches the live
 * effects using them.
 */
#include "engine/fx/Kovan_PFX_Templates.h"

#include <cmath>

#include "engine/files/Kovan_ResourceStore.h"
#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_Overrides.h"

namespace {

Kovan_ResourceList<Kovan_PFX_ParticleTemplate>& ParticleStore() {
  static Kovan_ResourceList<Kovan_PFX_ParticleTemplate> store("PFXParticleTemplate");
  return store;
}

// The name is kept from the format's history: the store holds emitter templates.
Kovan_ResourceList<Kovan_PFX_EmitterTemplate>& EmitterStore() {
  static Kovan_ResourceList<Kovan_PFX_EmitterTemplate> store("PFXSoundTemplate");
  return store;
}

Kovan_ResourceList<Kovan_PFX_EffectTemplate>& EffectStore() {
  static Kovan_ResourceList<Kovan_PFX_EffectTemplate> store("PFXEffectTemplate");
  return store;
}

template <typename Record>
bool AddOrDestroy(Kovan_ResourceList<Record>& store, uint32_t hash, Record* record) {
  if (record == nullptr) return false;
  if (!store.Add(hash, record)) {
    delete record;
    return false;
  }
  return true;
}

// Adds the pointer already stored once more, so no second record exists. A failed add must not
// delete it, unlike AddOrDestroy, because earlier holders still use it.
template <typename Record>
bool Share(Kovan_ResourceList<Record>& store, uint32_t hash) {
  Record* record = store.Find(hash);
  return record != nullptr && store.Add(hash, record);
}

void TintCurve(Kovan_Curve4& curve, const Kovan_Vector3& colour) {
  const uint32_t count = curve.GetSampleCount();
  if (count == 0) return;
  // Each sample is four floats and only the first three are scaled: with two samples, indices 0 to
  // 2 and 4 to 6 change while 3 and 7 keep their value. The edit is made on a copy and set back
  // over the same range.
  std::vector<float> samples(curve.GetSamples(), curve.GetSamples() + 4 * count);
  for (uint32_t i = 0; i < count; ++i) {
    samples[4 * i] *= colour.x;
    samples[4 * i + 1] *= colour.y;
    samples[4 * i + 2] *= colour.z;
  }
  curve.SetSamples(samples.data(), count, curve.GetRangeStart(), curve.GetRangeEnd());
}

}  // namespace

float Kovan_PFX_ParticleTemplate::LifetimeOf(float seed) const {
  if ((m_uFlags & kKovanPFXParticleRandomLifetime) == 0) return m_fLifetime;
  // With a base of 2, a variation of 1 and a seed of 0.37, scaled is 3.7 and the life about 2.7.
  // Using floor keeps the fraction from 0 up to 1 for negative seeds too.
  const float scaled = seed * 10.0f;
  return m_fLifetime + m_fLifetimeVariation * (scaled - std::floor(scaled));
}

float Kovan_PFX_ParticleTemplate::LongestLifetime() const {
  return (m_uFlags & kKovanPFXParticleRandomLifetime) != 0 ? m_fLifetime + m_fLifetimeVariation : m_fLifetime;
}

Kovan_PFX_EffectTemplate::~Kovan_PFX_EffectTemplate() { Kovan_PFX_DetachEffectTemplate(this); }

Kovan_PFX_ParticleTemplate* Kovan_PFX_FindParticleTemplate(uint32_t hash) { return ParticleStore().Find(hash); }
Kovan_PFX_EmitterTemplate* Kovan_PFX_FindEmitterTemplate(uint32_t hash) { return EmitterStore().Find(hash); }
Kovan_PFX_EffectTemplate* Kovan_PFX_FindEffectTemplate(uint32_t hash) { return EffectStore().Find(hash); }
bool Kovan_PFX_HasParticleTemplate(uint32_t hash) { return ParticleStore().Find(hash) != nullptr; }
bool Kovan_PFX_HasEmitterTemplate(uint32_t hash) { return EmitterStore().Find(hash) != nullptr; }
bool Kovan_PFX_HasEffectTemplate(uint32_t hash) { return EffectStore().Find(hash) != nullptr; }

int32_t Kovan_PFX_CountParticleTemplateHolders(uint32_t hash) { return ParticleStore().CountHolders(hash); }

bool Kovan_PFX_AddParticleTemplate(uint32_t hash, Kovan_PFX_ParticleTemplate* record) {
  if (record == nullptr) return false;
  Kovan_PFX_ParticleTemplate* existing = ParticleStore().Find(hash);
  if (existing == nullptr) return AddOrDestroy(ParticleStore(), hash, record);
  // The existing record stays at its address, so pointers to it remain good; of the new one only
  // the texture slot survives.
  existing->m_iTexture = record->m_iTexture;
  delete record;
  ParticleStore().Add(hash, existing);
  return true;
}

bool Kovan_PFX_AddEmitterTemplate(uint32_t hash, Kovan_PFX_EmitterTemplate* record) {
  return AddOrDestroy(EmitterStore(), hash, record);
}

bool Kovan_PFX_AddEffectTemplate(uint32_t hash, Kovan_PFX_EffectTemplate* record) {
  return AddOrDestroy(EffectStore(), hash, record);
}

bool Kovan_PFX_ShareEmitterTemplate(uint32_t hash) { return Share(EmitterStore(), hash); }
bool Kovan_PFX_ShareEffectTemplate(uint32_t hash) { return Share(EffectStore(), hash); }

void Kovan_PFX_TintEffectTemplate(const Kovan_PFX_EffectTemplate& effect, const Kovan_Vector3& colour) {
  for (const Kovan_PFX_EffectEntry& entry : effect.m_axEntries) {
    const Kovan_PFX_EmitterTemplate* emitter = Kovan_PFX_FindEmitterTemplate(entry.m_uEmitterTemplate);
    if (emitter == nullptr) continue;
    Kovan_PFX_ParticleTemplate* particle = Kovan_PFX_FindParticleTemplate(emitter->m_uParticleTemplate);
    if (particle != nullptr) TintCurve(particle->m_xColour, colour);
  }
}

void Kovan_PFX_ReleaseAllTemplates() {
  EffectStore().ReleaseAll();
  EmitterStore().ReleaseAll();
  ParticleStore().ReleaseAll();
  Kovan_PFX_ClearOverrides();
}
