#pragma once
// One emitter of a live effect, made from one entry of its effect template: it owns a
// buffer of particles, emits them from its spawn volume as its emitter template says,
// ages them by their particle template's lifetime and hands their motion to the update
// job. Emission and ageing run on the main thread; from a record's submission until the
// next flush the buffer belongs to the record, so everything here that touches the
// buffer first waits for it.

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/fx/Kovan_PFX_Instances.h"
#include "engine/fx/Kovan_PFX_Particle.h"
#include "engine/fx/Kovan_PFX_SpawnVolume.h"

class Kovan_Spline;
class Kovan_PFX_Effect;
struct Kovan_PFX_EmitterTemplate;
struct Kovan_PFX_ParticleTemplate;

inline constexpr uint32_t kKovanPFXEmitterEmitting = 0x1;
inline constexpr uint32_t kKovanPFXEmitterBurstDone = 0x2;

class Kovan_PFX_Emitter {
 public:
  Kovan_PFX_Emitter(Kovan_PFX_Effect* effect, const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                    uint32_t emitterTemplate, const Kovan_PFX_SpawnVolume& volume);
  ~Kovan_PFX_Emitter();
  Kovan_PFX_Emitter(const Kovan_PFX_Emitter&) = delete;
  Kovan_PFX_Emitter& operator=(const Kovan_PFX_Emitter&) = delete;

  // The per-frame step (emission, ageing, the job record).
  void Update(bool visible, bool heavy, const Kovan_Spline* path);
  // One emission attempt for a particle born x seconds ago.
  void EmitParticle(float x);
  // The particles of `span` seconds at once, offset by t0 (prewarm).
  void EmitOverTime(float t0, float span);
  void RemoveParticle(uint32_t index);
  void ClearParticles();
  // At once, or for templates that ask for it, the particles go now.
  void Stop(bool atOnce);
  // Grows the box by the space this emitter's particles can reach.
  void EstimateBounds(Kovan_Bounds& box) const;

  // Waits until no update record holds this emitter's particles.
  void WaitForRecord() const;
  void MarkSubmitted();

  Kovan_PFX_Effect* GetEffect() const { return m_pxEffect; }
  const Kovan_PFX_EmitterTemplate* GetTemplate() const;
  const Kovan_PFX_ParticleTemplate* GetParticleTemplate() const;
  uint32_t GetTemplateHash() const { return m_uTemplate; }

  const Kovan_PFX_Particle* GetParticles() const { return m_pxParticles; }
  Kovan_PFX_Particle* GetParticlesForUpdate() { return m_pxParticles; }
  uint32_t GetCount() const { return m_uCount; }
  uint32_t GetCapacity() const { return m_uCapacity; }
  float GetAge() const { return m_fAge; }
  void SetAge(float age) { m_fAge = age; }
  uint32_t GetStateBits() const { return m_uState; }
  void ClearBurstDone() { m_uState &= ~kKovanPFXEmitterBurstDone; }
  const Kovan_Vector3& GetPosition() const { return m_xPosition; }
  const Kovan_Matrix33& GetOrientation() const { return m_xOrientation; }
  void SetPosition(const Kovan_Vector3& position) { m_xPosition = position; }
  void SetOrientation(const Kovan_Matrix33& orientation) { m_xOrientation = orientation; }
  const Kovan_Vector3& GetVelocity() const { return m_xVelocity; }
  void SetVelocity(const Kovan_Vector3& velocity) { m_xVelocity = velocity; }
  const Kovan_PFX_SpawnVolume& GetVolume() const { return m_xVolume; }
  void SetRateMultiplier(float multiplier) { m_fRateMultiplier = multiplier; }
  Kovan_PFX_Instance* GetInstanceSlice() const { return m_pxInstanceSlice; }

 private:
  bool Allocate(uint32_t capacity);
  void FreeBuffer();
  uint32_t CapacityFor(const Kovan_PFX_EmitterTemplate& emitter) const;
  float StepDelta(const Kovan_PFX_EmitterTemplate& emitter, float dt) const;
  void Age(const Kovan_PFX_ParticleTemplate& particle, float d, bool stopping);
  void Emit(const Kovan_PFX_EmitterTemplate& emitter, float d);
  void Fall(const Kovan_PFX_EmitterTemplate& emitter, float d);
  void SwitchByProximity(const Kovan_PFX_EmitterTemplate& emitter, float dt);
  void HandOverMotion(const Kovan_PFX_EmitterTemplate& emitter, const Kovan_PFX_ParticleTemplate& particle,
                      uint32_t moveCount, float dt, const Kovan_Spline* path);

  Kovan_PFX_Effect* m_pxEffect;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  Kovan_Vector3 m_xVelocity;
  Kovan_PFX_SpawnVolume m_xVolume;
  Kovan_PFX_Particle* m_pxParticles = nullptr;
  uint32_t m_uCapacity = 0;
  uint32_t m_uCount = 0;
  uint32_t m_uTemplate;
  float m_fDebt = 0.0f;
  float m_fAge = 0.0f;
  float m_fProximityTimer = 0.0f;
  float m_fRateMultiplier = 1.0f;
  uint32_t m_uState = kKovanPFXEmitterEmitting;
  Kovan_PFX_Instance* m_pxInstanceSlice = nullptr;
  uint32_t m_uSubmittedFlush = 0;  // the flush generation that frees its record; 0 none
};
