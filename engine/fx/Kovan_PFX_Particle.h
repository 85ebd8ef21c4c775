#pragma once
// One particle: 32 bytes in its emitter's buffer. Live particles sit at indices 0 to
// count - 1 in birth order.

#include "engine/core/math/Kovan_Vector.h"

struct Kovan_PFX_Particle {
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xVelocity;  // units per second
  float m_fAge = 0.0f;        // fraction of the lifetime; the particle dies above 1
  float m_fSeed = 0.0f;       // uniform in [0, 1), drawn at birth
};
static_assert(sizeof(Kovan_PFX_Particle) == 32, "a particle is 32 bytes");
