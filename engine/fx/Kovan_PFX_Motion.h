#pragma once
// The motion step of particles: velocity, the collision plane, an attractor or a
// constant force, turbulence and drag, or travel along a path. It reads only its
// arguments and the noise tables, so the update job runs it on any worker.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "engine/fx/Kovan_PFX_Particle.h"

class Kovan_Spline;
struct Kovan_PFX_EmitterTemplate;
struct Kovan_PFX_ParticleTemplate;

struct Kovan_PFX_MotionInputs {
  bool m_bCollide = false;
  Kovan_Vector3 m_xPlanePoint;
  Kovan_Vector3 m_xPlaneNormal;
  bool m_bAttract = false;
  Kovan_Vector3 m_xAttractor;
  float m_fSizeScale = 1.0f;
  float m_fDelta = 0.0f;
  float m_fNoiseTime = 0.0f;
  const Kovan_Spline* m_pxPath = nullptr;
};

// Moves the first `count` particles. Nothing for static particles or a count of 0.
void Kovan_PFX_MoveParticles(Kovan_PFX_Particle* particles, uint32_t count, const Kovan_PFX_EmitterTemplate& emitter,
                             const Kovan_PFX_ParticleTemplate* particle, const Kovan_PFX_MotionInputs& inputs);
