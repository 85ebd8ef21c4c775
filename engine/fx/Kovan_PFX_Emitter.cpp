/*
 * Runs one emitter from birth to last particle: it ages and drops particles, emits new ones at
 * back-dated birth times, and passes the motion of the rest to an update record. Update drives the
 * frame in that order, and EmitParticle is the one place where a particle is written into the
 * buffer for the first time. Templates are looked up by hash on each call, so a missing template
 * makes the step do nothing. Buffer access on this side is guarded by WaitForRecord, which
 * compares flush generations. Ages of emitter and particles are fractions of their duration or
 * lifetime, while d, dt and x are seconds.
 */
#include "engine/fx/Kovan_PFX_Emitter.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_Templates.h"
#include "engine/fx/Kovan_PFX_Time.h"
#include "engine/fx/Kovan_PFX_UpdateJob.h"
#include "engine/physics/queries/Kovan_Physics_SphereSweep.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kEmitterFall = 10.0f;  // units per second squared; the world's y points down
constexpr uint16_t kMovingEmitterExcludedFaces = 4;
constexpr uint32_t kParticleFlagsStatic = kKovanPFXParticleStatic;

template <typename Curve>
float LargestSample(const Curve& curve) {
  const uint32_t count = curve.GetSampleCount();
  float largest = count > 0 ? curve.GetSamples()[0] : 0.0f;
  for (uint32_t i = 1; i < count; ++i) largest = std::fmax(largest, curve.GetSamples()[i]);
  return largest;
}

float SmallestSample(const Kovan_Curve& curve) {
  const uint32_t count = curve.GetSampleCount();
  float smallest = count > 0 ? curve.GetSamples()[0] : 0.0f;
  for (uint32_t i = 1; i < count; ++i) smallest = std::fmin(smallest, curve.GetSamples()[i]);
  return smallest;
}

// The largest x or y sample of a three-value curve.
float LargestXY(const Kovan_Curve3& curve) {
  const uint32_t count = curve.GetSampleCount();
  float largest = 0.0f;
  for (uint32_t i = 0; i < count; ++i) {
    largest = std::fmax(largest, std::fmax(curve.GetSamples()[3 * i], curve.GetSamples()[3 * i + 1]));
  }
  return largest;
}

Kovan_Vector3 RotateX(const Kovan_Vector3& v, float a) {
  const float c = std::cos(a), s = std::sin(a);
  return {v.x, v.y * c - v.z * s, v.y * s + v.z * c};
}
Kovan_Vector3 RotateY(const Kovan_Vector3& v, float a) {
  const float c = std::cos(a), s = std::sin(a);
  return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}
Kovan_Vector3 RotateZ(const Kovan_Vector3& v, float a) {
  const float c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

void Widen(Kovan_Bounds& box, float amount) {
  box.minX -= amount;
  box.maxX += amount;
  box.minY -= amount;
  box.maxY += amount;
  box.minZ -= amount;
  box.maxZ += amount;
}

// Only x is tested: a box counts as unset while its minimum x lies above its maximum.
bool IsSet(const Kovan_Bounds& box) { return box.minX <= box.maxX; }

// World box of the spawn volume. A box stores its parameters as minimum and maximum pairs per
// axis, a sphere its radius, an ellipsoid one half axis per direction; other types shrink to the
// point itself. The turn into emitter axes matches the one EmitParticle gives its random offset,
// and a sphere skips it because turning its box could only enlarge it.
Kovan_Bounds VolumeExtent(const Kovan_PFX_SpawnVolume& volume, const Kovan_Vector3& at,
                          const Kovan_Matrix33& orientation) {
  const float* p = volume.m_afParameters;
  Kovan_Bounds box;
  switch (volume.m_uType) {
    case kKovanPFXVolumeBox:
      box = Kovan_Bounds::FromMinMax({p[0], p[2], p[4]}, {p[1], p[3], p[5]});
      break;
    case kKovanPFXVolumeSphere:
      box = Kovan_Bounds::FromMinMax({-p[0], -p[0], -p[0]}, {p[0], p[0], p[0]});
      break;
    case kKovanPFXVolumeEllipsoid:
      box = Kovan_Bounds::FromMinMax({-p[0], -p[1], -p[2]}, {p[0], p[1], p[2]});
      break;
    default:
      return Kovan_Bounds::FromMinMax(at, at);
  }
  const bool rotated = (volume.m_uFlags & kKovanPFXVolumeInEmitterAxes) != 0 && volume.m_uType != kKovanPFXVolumeSphere;
  if (rotated) {
    Kovan_Bounds turned;
    turned.SetRotated(box, orientation, false);
    box = turned;
  }
  return Kovan_Bounds::FromMinMax(box.Min() + at, box.Max() + at);
}

}  // namespace

Kovan_PFX_Emitter::Kovan_PFX_Emitter(Kovan_PFX_Effect* effect, const Kovan_Vector3& position,
                                     const Kovan_Matrix33& orientation, uint32_t emitterTemplate,
                                     const Kovan_PFX_SpawnVolume& volume)
    : m_pxEffect(effect), m_xPosition(position), m_xOrientation(orientation), m_xVolume(volume),
      m_uTemplate(emitterTemplate) {
  const Kovan_PFX_EmitterTemplate* emitter = GetTemplate();
  // The timer starts full, so an emitter with no camera in range still emits for the whole delay
  // before it switches off.
  if (emitter != nullptr) m_fProximityTimer = emitter->m_fProximityDelay;
}

Kovan_PFX_Emitter::~Kovan_PFX_Emitter() {
  // A submitted record still points into the buffer, so it has to finish before the memory goes.
  WaitForRecord();
  FreeBuffer();
}

void Kovan_PFX_Emitter::FreeBuffer() {
  void* block = m_pxParticles;
  if (block != nullptr) Kovan_Memory_FreeAligned(&block);
  m_pxParticles = nullptr;
  m_uCapacity = 0;
}

const Kovan_PFX_EmitterTemplate* Kovan_PFX_Emitter::GetTemplate() const {
  return Kovan_PFX_FindEmitterTemplate(m_uTemplate);
}

const Kovan_PFX_ParticleTemplate* Kovan_PFX_Emitter::GetParticleTemplate() const {
  const Kovan_PFX_EmitterTemplate* emitter = GetTemplate();
  return emitter != nullptr ? Kovan_PFX_FindParticleTemplate(emitter->m_uParticleTemplate) : nullptr;
}

void Kovan_PFX_Emitter::WaitForRecord() const {
  // An equal generation means no flush has happened since the record was submitted. The flush
  // covers the whole queue, not just this emitter's record; after it, further calls cost only the
  // comparison.
  if (m_uSubmittedFlush != 0 && m_uSubmittedFlush == Kovan_PFX_GetFlushGeneration()) Kovan_PFX_FlushUpdates();
}

void Kovan_PFX_Emitter::MarkSubmitted() { m_uSubmittedFlush = Kovan_PFX_GetFlushGeneration(); }

float Kovan_PFX_Emitter::StepDelta(const Kovan_PFX_EmitterTemplate& emitter, float dt) const {
  return (emitter.m_uFlags & kKovanPFXEmitterTimeScaled) != 0 ? dt * emitter.m_fTimeScale : dt;
}

// The particle limit, scaled by the spawn volume if the template asks: 50 particles in a volume of
// 2.5 give 125. The comparison below is written so that NaN also ends as 0.
uint32_t Kovan_PFX_Emitter::CapacityFor(const Kovan_PFX_EmitterTemplate& emitter) const {
  const float scale = (emitter.m_uFlags & kKovanPFXEmitterVolumeScaled) != 0 ? m_xVolume.GetVolume() : 1.0f;
  const float wanted = std::nearbyint(static_cast<float>(emitter.m_uMaximumParticles) * scale);
  // A negative or runaway volume must not ask for a buffer no frame could fill.
  if (!(wanted > 0.0f)) return 0;
  // Compared as floats before the cast, because converting a float beyond the range of uint32_t is
  // undefined.
  return wanted > static_cast<float>(kKovanPFXInstanceCapacity) ? kKovanPFXInstanceCapacity
                                                                 : static_cast<uint32_t>(wanted);
}

bool Kovan_PFX_Emitter::Allocate(uint32_t capacity) {
  if (capacity == 0) return false;
  void* block = nullptr;
  // A failure leaves pointer and capacity untouched, so the next emission attempt tries to
  // allocate again.
  if (!Kovan_Memory_AllocAligned(&block, capacity, sizeof(Kovan_PFX_Particle), 16) || block == nullptr) return false;
  m_pxParticles = static_cast<Kovan_PFX_Particle*>(block);
  m_uCapacity = capacity;
  return true;
}

void Kovan_PFX_Emitter::RemoveParticle(uint32_t index) {
  if (index >= m_uCount) return;
  WaitForRecord();
  // Closes the gap without changing birth order: removing index 1 of 5 moves three particles down
  // by one.
  std::memmove(m_pxParticles + index, m_pxParticles + index + 1, sizeof(Kovan_PFX_Particle) * (m_uCount - index - 1));
  --m_uCount;
}

void Kovan_PFX_Emitter::ClearParticles() {
  WaitForRecord();
  m_uCount = 0;
}

void Kovan_PFX_Emitter::Stop(bool atOnce) {
  const Kovan_PFX_EmitterTemplate* emitter = GetTemplate();
  // Otherwise the particles live out their time: EmitParticle refuses new ones once the effect is
  // no longer running, and ageing removes the rest.
  if (atOnce || (emitter != nullptr && (emitter->m_uFlags & kKovanPFXEmitterStopDrops) != 0)) ClearParticles();
}

void Kovan_PFX_Emitter::Update(bool visible, bool heavy, const Kovan_Spline* path) {
  const Kovan_PFX_EmitterTemplate* emitter = GetTemplate();
  const Kovan_PFX_ParticleTemplate* particle = GetParticleTemplate();
  // Age is divided by the duration below, so a zero or negative duration ends the step here.
  if (emitter == nullptr || particle == nullptr || !(emitter->m_fDuration > 0.0f)) return;
  WaitForRecord();
  const float dt = Kovan_PFX_GetFrameTimes().m_fDelta;
  const float d = StepDelta(*emitter, dt);
  // Age 1 is the full duration: with a duration of 4 seconds, a step of 0.02 adds 0.005. Emission
  // from this step stops at 1, while ageing goes on.
  m_fAge += d / emitter->m_fDuration;
  if ((emitter->m_uFlags & kKovanPFXEmitterMoving) != 0) Fall(*emitter, d);
  if ((emitter->m_uFlags & 0x2000u) != 0) SwitchByProximity(*emitter, dt);
  const uint32_t countBefore = m_uCount;
  if (!visible || heavy) Age(*particle, d, m_pxEffect->GetState() != kKovanPFXRunning);
  // Taken between ageing and emission, so it counts the survivors alone; newborns are already
  // placed for this frame by EmitParticle. With 10 particles, 2 deaths and 3 births, the record
  // gets 8 to move and 11 to draw.
  const uint32_t moveCount = m_uCount;
  if (heavy && m_fAge < 1.0f && (m_uState & kKovanPFXEmitterEmitting) != 0) Emit(*emitter, d);
  // Slices belong to one frame's instance buffer, so the old pointer is dropped even when no new
  // slice is reserved.
  m_pxInstanceSlice = nullptr;
  if (heavy && m_uCount > 0) HandOverMotion(*emitter, *particle, moveCount, dt, path);
  // Freed only if the step both began and ended empty, so the buffer outlasts the step in which
  // the last particle dies. With a count of zero no record was submitted in this step.
  if (m_pxParticles != nullptr && countBefore == 0 && m_uCount == 0) FreeBuffer();
}

// A moving emitter flies through the level as a ball of the template's collision
// radius and falls; without a radius there is no ball, and it flies through.
void Kovan_PFX_Emitter::Fall(const Kovan_PFX_EmitterTemplate& emitter, float d) {
  const Kovan_Vector3 motion = m_xVelocity * d;
  if (emitter.m_fCollisionRadius > 0.0f) {
    // The sweep gets position and velocity by pointer and can change both. The fall is added
    // afterwards, so this step's motion uses the velocity from before it.
    Kovan_Physics_SphereSweepEnvironment(&m_xPosition, &m_xVelocity, motion, emitter.m_fCollisionRadius,
                                         kMovingEmitterExcludedFaces);
  } else {
    m_xPosition = m_xPosition + motion;
  }
  m_xVelocity.y += kEmitterFall * d;
}

// The timer runs between 0 and the delay, up while an enabled camera is in the distance band and
// down otherwise, which keeps the emitter from flickering at the edges. With a delay of 2 it
// switches off after 2 seconds without a camera and on again after just over 2 seconds with one. A
// camera nearer than the near distance counts as out of range.
void Kovan_PFX_Emitter::SwitchByProximity(const Kovan_PFX_EmitterTemplate& emitter, float dt) {
  bool near = false;
  for (int32_t view = 0; view < Kovan_RenderCamera_GetViewCount(); ++view) {
    const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetView(view);
    if (camera == nullptr || !camera->m_bEnabled) continue;
    const Kovan_Vector3 eye{camera->m_afPosition[0], camera->m_afPosition[1], camera->m_afPosition[2]};
    const float distance = (eye - m_xPosition).Length();
    if (distance > emitter.m_fProximityNear && distance < emitter.m_fProximityFar) near = true;
  }
  m_fProximityTimer += near ? dt : -dt;
  if ((m_uState & kKovanPFXEmitterEmitting) != 0 && m_fProximityTimer <= 0.0f) {
    m_uState &= ~kKovanPFXEmitterEmitting;
  } else if ((m_uState & kKovanPFXEmitterEmitting) == 0 && m_fProximityTimer > emitter.m_fProximityDelay) {
    m_uState |= kKovanPFXEmitterEmitting;
  }
  // The clamp follows the tests, because switching on needs a value above the delay, which a
  // clamped timer could never show.
  m_fProximityTimer = std::fmin(std::fmax(m_fProximityTimer, 0.0f), emitter.m_fProximityDelay);
}

void Kovan_PFX_Emitter::Age(const Kovan_PFX_ParticleTemplate& particle, float d, bool stopping) {
  const bool loops = (particle.m_uFlags & kParticleFlagsStatic) != 0 && !stopping;
  // Survivors close ranks in one pass, so birth order holds without a move per death.
  uint32_t kept = 0;
  for (uint32_t i = 0; i < m_uCount; ++i) {
    Kovan_PFX_Particle p = m_pxParticles[i];
    const float lifetime = particle.LifetimeOf(p.m_fSeed);
    // The seed gives the particle the same lifetime at each step, so none is stored. With a
    // lifetime of 2 seconds, a step of 0.5 adds 0.25; without a positive lifetime the particle
    // does not age.
    p.m_fAge += lifetime > 0.0f ? d / lifetime : 0.0f;
    if (p.m_fAge > 1.0f) {
      if (!loops) continue;
      // A static particle starts over at 0 and loses its overshoot; once the effect is stopping,
      // it dies like the others.
      p.m_fAge = 0.0f;
    }
    m_pxParticles[kept++] = p;
  }
  m_uCount = kept;
}

void Kovan_PFX_Emitter::Emit(const Kovan_PFX_EmitterTemplate& emitter, float d) {
  if ((emitter.m_uFlags & kKovanPFXEmitterBurst) != 0) {
    if ((m_uState & kKovanPFXEmitterBurstDone) != 0) return;
    // Set before the attempts, so a burst thinned by chance or capacity is not repeated;
    // ClearBurstDone arms it again.
    m_uState |= kKovanPFXEmitterBurstDone;
    for (uint32_t i = m_uCount; i < emitter.m_uMaximumParticles; ++i) EmitParticle(d);
    return;
  }
  float rate = emitter.m_xEmissionRate.SampleTable(m_fAge) * m_pxEffect->GetEmissionScale();
  if ((emitter.m_uFlags & kKovanPFXEmitterVolumeScaled) != 0) rate *= m_xVolume.GetVolume();
  if (!(rate > 0.0f)) return;
  // The debt carries fractions of a particle from frame to frame. At rate 40 with a multiplier of
  // 1, a step of 0.0625 seconds gives 2.5: two particles are born 0.0375 and 0.0125 seconds ago,
  // and 0.5 waits for the next step. This spreads births over the frame instead of bunching them
  // at its end.
  m_fDebt += rate * m_fRateMultiplier * d;
  while (m_fDebt >= 1.0f) {
    m_fDebt -= 1.0f;
    EmitParticle(m_fDebt / rate);
  }
}

void Kovan_PFX_Emitter::EmitOverTime(float t0, float span) {
  const Kovan_PFX_EmitterTemplate* emitter = GetTemplate();
  const Kovan_PFX_ParticleTemplate* particle = GetParticleTemplate();
  if (emitter == nullptr || particle == nullptr) return;
  const float rate = emitter->m_xEmissionRate.SampleTable(m_fAge) * m_pxEffect->GetEmissionScale();
  if (!(rate > 0.0f)) return;
  // The span is cut to the longest lifetime, since anything born earlier would be dead by now.
  // With rate 10, a span of 5 and a longest lifetime of 0.5, five particles are tried rather than
  // fifty. The debt is local, so the per-frame debt is untouched.
  float debt = rate * std::fmin(span, particle->LongestLifetime());
  while (debt >= 1.0f) {
    debt -= 1.0f;
    EmitParticle(debt / rate + t0);
  }
}

void Kovan_PFX_Emitter::EmitParticle(float x) {
  const Kovan_PFX_EmitterTemplate* emitterPtr = GetTemplate();
  const Kovan_PFX_ParticleTemplate* particlePtr = GetParticleTemplate();
  if (emitterPtr == nullptr || particlePtr == nullptr || m_pxEffect->GetState() != kKovanPFXRunning) return;
  const Kovan_PFX_EmitterTemplate& emitter = *emitterPtr;
  const Kovan_PFX_ParticleTemplate& particle = *particlePtr;
  Kovan_Random& random = Kovan_Random_Global();
  if (emitter.m_xEmissionChance.SampleTable(m_fAge) < random.NextUnit()) return;
  const uint32_t capacity = CapacityFor(emitter);
  if (m_uCount >= capacity) return;
  if (m_pxParticles == nullptr && !Allocate(capacity)) return;
  // The limit is worked out anew at each attempt and may exceed what the live buffer was allocated
  // for, so the buffer's own capacity has the last word.
  if (m_uCount >= m_uCapacity) return;
  // Waits only after the cheap refusals, so an attempt that fails them does not force a flush.
  WaitForRecord();

  const float dt = Kovan_PFX_GetFrameTimes().m_fDelta;
  const float d = StepDelta(emitter, dt);
  // The effect's movement over this step as a velocity; a step of zero gives zero instead of a
  // division by zero.
  const Kovan_Vector3 effectVelocity = d > 0.0f ? m_pxEffect->GetDisplacement() * (1.0f / d) : Kovan_Vector3{};

  const Kovan_PFX_Particle* source = nullptr;
  if (emitter.m_iSourceEntry != -1) {
    Kovan_PFX_Emitter* sourceEmitter = m_pxEffect->GetEmitter(emitter.m_iSourceEntry);
    if (sourceEmitter != nullptr) {
      // The source's positions and velocities are being written by its own record until that is
      // flushed. An empty source means no birth, while an entry without an emitter falls back to
      // this emitter's position.
      sourceEmitter->WaitForRecord();
      if (sourceEmitter->m_uCount == 0) return;
      source = &sourceEmitter->m_pxParticles[random.Next() % sourceEmitter->m_uCount];
    }
  }
  // The emitter's age at the moment of birth, used to sample the curves: at age 0.5 of a 4 second
  // duration, a birth 0.4 seconds ago samples at 0.4.
  const float b = std::fmin(std::fmax(m_fAge - x / emitter.m_fDuration, 0.0f), 1.0f);

  // Winds the origin back to where it was x seconds ago; the particle's own flight since then is
  // added further down. Without this, particles of a fast emitter would clump at its position at
  // the end of each frame.
  Kovan_Vector3 position = source != nullptr ? source->m_xPosition - source->m_xVelocity * x : m_xPosition;
  if ((emitter.m_uFlags & kKovanPFXEmitterMoving) != 0) position = position - m_xVelocity * x;
  if ((emitter.m_uFlags & kKovanPFXEmitterFollow) == 0) position = position - effectVelocity * x;
  Kovan_Vector3 offset = m_xVolume.RandomPoint(random);
  if ((m_xVolume.m_uFlags & kKovanPFXVolumeInEmitterAxes) != 0) offset = m_xOrientation.MultiplyVector(offset);
  position = position + offset;

  if (particle.m_uSoundEvent != 0) {
    Kovan_SoundEvent* sound = Kovan_SoundEvent_Find(particle.m_uSoundEvent);
    if (sound != nullptr) Kovan_SoundEvent_Play(sound, nullptr, &position, 1.0f, kKovanNoEntity);
  }

  // Variation only slows a particle: speed 8 with variation 0.5 lies between 4 and 8.
  float speed = emitter.m_xSpeed.SampleTable(b) * (1.0f - random.NextUnit() * emitter.m_xSpeedVariation.SampleTable(b));
  if ((emitter.m_uFlags & kKovanPFXEmitterSpeedScaled) != 0) speed *= m_pxEffect->GetSpeedScale();
  const auto spread = emitter.m_xAngleSpread.SampleTable(b);
  const auto base = emitter.m_xBaseAngles.SampleTable(b);
  float angles[3];
  // Angles are in half turns: a spread of 0.25 allows 45 degrees either way, and a base of 0.5 is
  // 90 degrees. They turn the local z axis about x, y and z in that order before the emitter's
  // orientation applies.
  for (int32_t k = 0; k < 3; ++k) angles[k] = random.InRange(-kPi, kPi) * spread[k] + base[k] * kPi;
  Kovan_Vector3 velocity = RotateZ(RotateY(RotateX({0.0f, 0.0f, speed}, angles[0]), angles[1]), angles[2]);
  velocity = m_xOrientation.MultiplyVector(velocity);
  if ((emitter.m_uFlags & kKovanPFXEmitterInherit) != 0) velocity = velocity + effectVelocity * emitter.m_fInheritFactor;

  Kovan_PFX_Particle born;
  born.m_fSeed = random.NextUnit();
  const float lifetime = particle.LifetimeOf(born.m_fSeed);
  // Starts with the age already lived, so a birth 0.1 seconds ago with a lifetime of 2 begins at
  // 0.05. Capped at 1, which the next positive ageing step carries over the limit.
  born.m_fAge = lifetime > 0.0f ? std::fmin(x / lifetime, 1.0f) : 0.0f;
  if ((particle.m_uFlags & kParticleFlagsStatic) == 0) {
    position = position + velocity * x;
    // Distance under a constant force, half of force times time squared: a force of 10 over 0.2
    // seconds moves it by 0.2.
    if ((emitter.m_uFlags & kKovanPFXEmitterConstantForce) != 0) position = position + emitter.m_xForce * (0.5f * x * x);
  }
  born.m_xPosition = position;
  born.m_xVelocity = velocity;
  m_pxParticles[m_uCount++] = born;
}

void Kovan_PFX_Emitter::HandOverMotion(const Kovan_PFX_EmitterTemplate& emitter,
                                       const Kovan_PFX_ParticleTemplate& particle, uint32_t moveCount, float dt,
                                       const Kovan_Spline* path) {
  // This group is moved at once on the calling thread, with no record and no slice.
  if (m_pxEffect->GetRenderGroup() == 2) {
    m_pxEffect->MoveParticlesNow(*this);
    return;
  }
  if (m_pxEffect->GetViewMask(true) == 0) return;
  Kovan_PFX_UpdateRecord record;
  record.m_pxParticles = m_pxParticles;
  record.m_uInstanceCount = m_uCount;
  record.m_uMoveCount = moveCount;
  // The record keeps the addresses of both templates, so they must stay in place until the flush.
  record.m_pxEmitterTemplate = &emitter;
  record.m_pxParticleTemplate = &particle;
  Kovan_PFX_MotionInputs& motion = record.m_xMotion;
  motion.m_bCollide = (emitter.m_uFlags & kKovanPFXEmitterCollide) != 0 &&
                      m_pxEffect->GetCollisionPlane(&motion.m_xPlanePoint, &motion.m_xPlaneNormal);
  motion.m_bAttract = (emitter.m_uFlags & kKovanPFXEmitterAttract) != 0 && m_pxEffect->GetPosition(&motion.m_xAttractor);
  motion.m_fSizeScale = m_pxEffect->GetSizeScale();
  motion.m_fDelta = dt;
  const Kovan_PFX_FrameTimes times = Kovan_PFX_GetFrameTimes();
  motion.m_fNoiseTime = times.m_fRealClock;
  motion.m_pxPath = path;
  m_pxInstanceSlice = Kovan_PFX_ReserveInstances(m_uCount);
  record.m_pxInstanceSlice = m_pxInstanceSlice;
  // The record gets its own generator, seeded here, so the job need not draw from the global one.
  if ((particle.m_uFlags & kKovanPFXParticleRandomAngle) != 0) record.m_xGenerator.Seed(Kovan_Random_Global().Step());
  record.m_fTimeScale = times.m_fTimeScale;
  // Marked only when the record was accepted; otherwise later waits would flush for nothing.
  if (Kovan_PFX_SubmitUpdate(record)) MarkSubmitted();
}

void Kovan_PFX_Emitter::EstimateBounds(Kovan_Bounds& box) const {
  const Kovan_PFX_EmitterTemplate* emitter = GetTemplate();
  const Kovan_PFX_ParticleTemplate* particle = GetParticleTemplate();
  if (emitter == nullptr || particle == nullptr) return;
  Kovan_Bounds reach = VolumeExtent(m_xVolume, m_xPosition, m_xOrientation);
  const float lifetime = particle->LongestLifetime();
  const bool coneWanted = (emitter->m_uFlags & kKovanPFXEmitterBoundsVolumeOnly) == 0 &&
                          (particle->m_uFlags & kParticleFlagsStatic) == 0;
  if (coneWanted) {
    // Widest angle off the local z axis in half turns, capped at a full reversal. The z angle is
    // left out because it only spins the cone about its own axis.
    const float a = std::fmin(1.0f, LargestXY(emitter->m_xBaseAngles) + LargestXY(emitter->m_xAngleSpread));
    const float r = lifetime * LargestSample(emitter->m_xSpeed);
    // With r = 10 and an angle of 0.25, the side reach is about 7.07 and z runs from 0 to 10. At
    // 0.75 the side reach is the full 10, hence the cap at 0.5, and z starts at about -7.07.
    const float v = std::sin(std::fmin(a, 0.5f) * kPi) * r;
    const float zMin = a > 0.5f ? std::cos(a * kPi) * r : 0.0f;
    Kovan_Bounds cone = Kovan_Bounds::FromMinMax({-v, -v, zMin}, {v, v, r});
    Kovan_Bounds turned;
    turned.SetRotated(cone, m_xOrientation, false);
    reach.Merge(Kovan_Bounds::FromMinMax(turned.Min() + m_xPosition, turned.Max() + m_xPosition));
  }
  if ((emitter->m_uFlags & (kKovanPFXEmitterConstantForce | kKovanPFXEmitterAttract)) != 0) {
    const float m = SmallestSample(emitter->m_xForceStrength);
    const float big = LargestSample(emitter->m_xForceStrength);
    const float t = lifetime * lifetime * 0.5f;
    if ((emitter->m_uFlags & kKovanPFXEmitterAttract) != 0) {
      // The pull can point in any direction, so all sides grow by the largest absolute strength;
      // as big is at least m, the amount is not negative.
      Widen(reach, t * std::fmax(big, -m));
    } else {
      // One push along the force and one against it: strengths from -1 to 3 over a lifetime of 2
      // give t = 2 and scales of -2 and 6. A sign that does not occur gives 0 and is skipped.
      const float scales[2] = {m < 0.0f ? m * t : 0.0f, big > 0.0f ? big * t : 0.0f};
      for (float scale : scales) {
        if (scale == 0.0f) continue;
        reach.Extend(reach.Min() + Kovan_Vector3{std::fmin(emitter->m_xForce.x * scale, 0.0f),
                                                 std::fmin(emitter->m_xForce.y * scale, 0.0f),
                                                 std::fmin(emitter->m_xForce.z * scale, 0.0f)});
        reach.Extend(reach.Max() + Kovan_Vector3{std::fmax(emitter->m_xForce.x * scale, 0.0f),
                                                 std::fmax(emitter->m_xForce.y * scale, 0.0f),
                                                 std::fmax(emitter->m_xForce.z * scale, 0.0f)});
      }
    }
  }
  if ((emitter->m_uFlags & kKovanPFXEmitterMoving) != 0) {
    Widen(reach, emitter->m_fDuration * m_xVelocity.Length());
    // The fall over the whole duration, half of kEmitterFall times time squared: 2 seconds give
    // 20. It goes on maxY because y points down.
    reach.maxY += 5.0f * emitter->m_fDuration * emitter->m_fDuration;
  }
  // Positions are particle centres, so the largest size is added last, around everything.
  Widen(reach, LargestSample(particle->m_xSize));
  if (IsSet(reach)) box.Merge(reach);
}
