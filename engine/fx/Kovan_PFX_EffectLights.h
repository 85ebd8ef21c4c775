#pragma once
// The point lights a particle effect gives off (effect template flag 0x1): one at the
// effect's place, its colour and radius from the template's light curves at the effect's
// elapsed fraction, or (template flag 0x100) one at each live particle of the light
// entry's emitters (every emitter's when the entry is -1), from the curves at the
// particle's age. They are dynamic lights, so the light queries and the lighting of the
// scene see them. A lone light of an effect that does not loop goes once its radius
// curve has no positive value left ahead. Held by handle: a level reset may take them.
//
// Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"

class Kovan_PFX_Emitter;
struct Kovan_Light;
struct Kovan_PFX_EffectTemplate;

class Kovan_PFX_EffectLights {
 public:
  Kovan_PFX_EffectLights() = default;
  ~Kovan_PFX_EffectLights() { Free(); }
  Kovan_PFX_EffectLights(const Kovan_PFX_EffectLights&) = delete;
  Kovan_PFX_EffectLights& operator=(const Kovan_PFX_EffectLights&) = delete;

  // The most lights the template's effect can give off among `emitters`: the sum of the
  // light entry's emitters' particle limits.
  static uint32_t Capacity(const Kovan_PFX_EffectTemplate& effectTemplate,
                           const std::vector<Kovan_PFX_Emitter*>& emitters);
  // Makes room for `capacity` lights (one without a light per particle) unless there is
  // room already; a lone light is made at once. Lights the radius curve had put out may
  // come back.
  void Create(const Kovan_PFX_EffectTemplate& effectTemplate, uint32_t capacity);
  // Moves and colours the lights for the effect at `position`, `elapsed` through its run.
  void Update(const Kovan_PFX_EffectTemplate& effectTemplate, const Kovan_Vector3& position, float elapsed,
              const std::vector<Kovan_PFX_Emitter*>& emitters);
  // Destroys the lights, the last first, and lets go of the room.
  void Free();

  uint32_t GetCount() const { return m_uCount; }
  // The i-th light, null past the count or when it is gone.
  const Kovan_Light* GetLight(uint32_t index) const;

 private:
  void UpdateLone(const Kovan_PFX_EffectTemplate& effectTemplate, const Kovan_Vector3& position, float elapsed);
  void UpdatePerParticle(const Kovan_PFX_EffectTemplate& effectTemplate,
                         const std::vector<Kovan_PFX_Emitter*>& emitters);
  void DestroyFrom(uint32_t first);

  std::vector<int32_t> m_aiHandles;  // -1 where no light is made
  uint32_t m_uCount = 0;
  bool m_bCreated = false;
  bool m_bPutOut = false;  // the radius curve has been seen to end at zero
};
