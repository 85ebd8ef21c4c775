#pragma once
// The slow path's vertices: six 48-byte vertices (two triangles, corners A B C A C D)
// per particle, built on the main thread for what instancing cannot draw: quads
// stretched along the velocity, eight-direction sprites, quads turned about the view
// axis and effects that must not use the fast path.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/fx/Kovan_PFX_Particle.h"

struct Kovan_PFX_ParticleTemplate;

inline constexpr uint32_t kKovanPFXSlowBatch = 256;
inline constexpr uint32_t kKovanPFXVerticesPerParticle = 6;

struct Kovan_PFX_SlowVertex {
  float m_afPosition[3];
  float m_fWeightA;  // the cross-fade weight, as w of the position
  float m_afColour[4];
  float m_afUvA[2];
  float m_afUvB[2];
};
static_assert(sizeof(Kovan_PFX_SlowVertex) == 48, "a slow-path vertex is 48 bytes");

// What one viewport's pass gives the builder.
struct Kovan_PFX_SlowView {
  Kovan_Vector3 m_xCameraPosition;
  Kovan_Matrix33 m_xCameraOrientation;       // columns: right, up, forward
  const Kovan_Matrix33* m_pxEffectOrientation = nullptr;  // null: camera axes stand in
  Kovan_Vector3 m_xPositionOffset;           // the camera position for camera-relative effects
  float m_fSizeScale = 1.0f;                 // the effect's
  float m_afColourMultiplier[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float m_fTimeScale = 1.0f;
};

// Writes the vertices of up to n particles (those the fades leave visible) into `out`,
// which holds 6 n vertices; returns how many particles were written.
uint32_t Kovan_PFX_BuildSlowVertices(const Kovan_PFX_ParticleTemplate& particle, const Kovan_PFX_Particle* particles,
                                     uint32_t n, const Kovan_PFX_SlowView& view, Kovan_Random& generator,
                                     Kovan_PFX_SlowVertex* out);
// The unscaled quad axes of the template's orientation mode for the fast path's shader,
// which has every mode but the view-turned one (the slow path's own).
void Kovan_PFX_FastPathAxes(const Kovan_PFX_ParticleTemplate& particle, const Kovan_PFX_SlowView& view,
                            Kovan_Vector3* x, Kovan_Vector3* y);
