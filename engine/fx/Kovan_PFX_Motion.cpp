/*
 * Moves a block of particles by one time step and updates their velocities. Positions advance
 * first with the velocity left by the previous step; each particle then goes through collision,
 * force, turbulence and drag, in that order, so a change of velocity shows in the position one
 * step later. A path replaces all of this and sets position and velocity itself.
 */
#include "engine/fx/Kovan_PFX_Motion.h"

#include "engine/core/curves/Kovan_Spline.h"
#include "engine/fx/Kovan_Noise.h"
#include "engine/fx/Kovan_PFX_Templates.h"

namespace {

// position += velocity x d, four particles a step.
void Advance(Kovan_PFX_Particle* particles, uint32_t count, float d) {
  uint32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    particles[i].m_xPosition = particles[i].m_xPosition + particles[i].m_xVelocity * d;
    particles[i + 1].m_xPosition = particles[i + 1].m_xPosition + particles[i + 1].m_xVelocity * d;
    particles[i + 2].m_xPosition = particles[i + 2].m_xPosition + particles[i + 2].m_xVelocity * d;
    particles[i + 3].m_xPosition = particles[i + 3].m_xPosition + particles[i + 3].m_xVelocity * d;
  }
  for (; i < count; ++i) particles[i].m_xPosition = particles[i].m_xPosition + particles[i].m_xVelocity * d;
}

// s is the signed distance to the plane along its normal, so the normal must have unit length. A
// particle behind the plane is mirrored to the front: s = -0.5 moves it by 1 to end at 0.5.
void Collide(Kovan_PFX_Particle& p, const Kovan_PFX_EmitterTemplate& emitter, const Kovan_PFX_MotionInputs& in,
             float d) {
  const Kovan_Vector3& normal = in.m_xPlaneNormal;
  const float s = Kovan_Dot(p.m_xPosition - in.m_xPlanePoint, normal);
  if (!(s < 0.0f)) return;
  p.m_xPosition = p.m_xPosition - normal * (2.0f * s);
  const float vn = Kovan_Dot(p.m_xVelocity, normal);
  // Only a velocity into the plane is turned round: vn = -4 with bounce 0.5 adds 6 along the
  // normal, which makes it 2 outward.
  if (vn < 0.0f) p.m_xVelocity = p.m_xVelocity - normal * ((emitter.m_fBounce + 1.0f) * vn);
  p.m_xVelocity = p.m_xVelocity - (p.m_xVelocity - normal * vn) * (emitter.m_fFriction * d);
}

void Accelerate(Kovan_PFX_Particle& p, const Kovan_PFX_EmitterTemplate& emitter, const Kovan_PFX_MotionInputs& in,
                float d) {
  if (in.m_bAttract) {
    const Kovan_Vector3 toward = in.m_xAttractor - p.m_xPosition;
    const float length = toward.Length();
    // Dividing by the length makes the pull independent of distance, and the zero share spares a
    // particle sitting on the attractor a division by 0.
    const float share = length > 0.0f ? d / length : 0.0f;
    p.m_xVelocity = p.m_xVelocity + toward * (emitter.m_xForceStrength.SampleTable(p.m_fAge) * share);
  } else if ((emitter.m_uFlags & kKovanPFXEmitterConstantForce) != 0) {
    p.m_xVelocity = p.m_xVelocity + emitter.m_xForce * (d * emitter.m_xForceStrength.SampleTable(p.m_fAge));
  }
}

void Turbulence(Kovan_PFX_Particle& p, const Kovan_PFX_EmitterTemplate& emitter, const Kovan_PFX_MotionInputs& in,
                float d) {
  const Kovan_Vector3 h = p.m_xPosition * emitter.m_fTurbulenceScale;
  const Kovan_Vector3 n = Kovan_Noise_Field3D(h, in.m_fNoiseTime);
  p.m_xVelocity = p.m_xVelocity + n * (d * emitter.m_xTurbulenceStrength.SampleTable(p.m_fAge));
}

float DragFactor(const Kovan_PFX_Particle& p, const Kovan_PFX_EmitterTemplate& emitter,
                 const Kovan_PFX_ParticleTemplate& particle, const Kovan_PFX_MotionInputs& in, float d) {
  float size = particle.m_xSize.SampleTable(p.m_fAge);
  if ((particle.m_uFlags & kKovanPFXParticleSizeScaled) != 0) size *= in.m_fSizeScale;
  const float k = 1.0f - emitter.m_fDrag * d * size;
  // Floored at 0 so a long step stops the particle instead of reversing it: drag 2, step 0.1 and
  // size 6 give -0.2, taken as 0.
  return k < 0.0f ? 0.0f : k;
}

void ConstantDrag(Kovan_PFX_Particle* particles, uint32_t count, float k) {
  uint32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    particles[i].m_xVelocity = particles[i].m_xVelocity * k;
    particles[i + 1].m_xVelocity = particles[i + 1].m_xVelocity * k;
    particles[i + 2].m_xVelocity = particles[i + 2].m_xVelocity * k;
    particles[i + 3].m_xVelocity = particles[i + 3].m_xVelocity * k;
  }
  for (; i < count; ++i) particles[i].m_xVelocity = particles[i].m_xVelocity * k;
}

void FollowPath(Kovan_PFX_Particle* particles, uint32_t count, const Kovan_PFX_ParticleTemplate* particle,
                const Kovan_Spline& path) {
  for (uint32_t i = 0; i < count; ++i) {
    Kovan_PFX_Particle& p = particles[i];
    const float speed = p.m_xVelocity.Length();
    const float lifetime = particle != nullptr ? particle->LifetimeOf(p.m_fSeed) : 0.0f;
    // Age times lifetime is the seconds lived, which speed turns into a distance: lifetime 4, age
    // 0.25 and speed 3 give 3 units along the path.
    const Kovan_Vector3 next = path.PositionAtDistance(lifetime * p.m_fAge * speed);
    Kovan_Vector3 move = next - p.m_xPosition;
    // A zero move has no direction to normalise; the particle is taken as finished and its age set
    // to the end of its life.
    if (move.x == 0.0f && move.y == 0.0f && move.z == 0.0f) {
      p.m_fAge = 1.0f;
      continue;
    }
    move.Normalise();
    p.m_xVelocity = move * speed;
    p.m_xPosition = next;
  }
}

}  // namespace

void Kovan_PFX_MoveParticles(Kovan_PFX_Particle* particles, uint32_t count, const Kovan_PFX_EmitterTemplate& emitter,
                             const Kovan_PFX_ParticleTemplate* particle, const Kovan_PFX_MotionInputs& in) {
  if (count == 0 || particles == nullptr) return;
  if (particle != nullptr && (particle->m_uFlags & kKovanPFXParticleStatic) != 0) return;
  float d = in.m_fDelta;
  if ((emitter.m_uFlags & kKovanPFXEmitterTimeScaled) != 0) d *= emitter.m_fTimeScale;
  if (in.m_pxPath != nullptr) {
    // A zero step would leave the particle where it is, and FollowPath would read that as the end
    // of the path and age it to 1.
    if (d > 0.0f) FollowPath(particles, count, particle, *in.m_pxPath);
    return;
  }
  Advance(particles, count, d);
  const bool turbulence = (emitter.m_uFlags & kKovanPFXEmitterTurbulence) != 0;
  const bool sizeDrag = (emitter.m_uFlags & kKovanPFXEmitterSizeDrag) != 0 && particle != nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    Kovan_PFX_Particle& p = particles[i];
    if (in.m_bCollide) Collide(p, emitter, in, d);
    Accelerate(p, emitter, in, d);
    if (turbulence) Turbulence(p, emitter, in, d);
    if (sizeDrag) p.m_xVelocity = p.m_xVelocity * DragFactor(p, emitter, *particle, in, d);
  }
  // Size drag takes precedence; without a particle template sizeDrag is false and the constant
  // form may apply instead.
  if (!sizeDrag && (emitter.m_uFlags & kKovanPFXEmitterConstantDrag) != 0) {
    const float k = 1.0f - emitter.m_fDrag * d;
    ConstantDrag(particles, count, k < 0.0f ? 0.0f : k);
  }
}
