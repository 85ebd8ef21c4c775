/*
 * Turns particles into world-space triangles on the CPU. Kovan_PFX_BuildSlowVertices takes a
 * particle through colour and fade, size, angle, quad axes, texture frames and corners in that
 * order, because later steps use earlier results: the axes are scaled before corners are placed,
 * and frames are shifted before coordinates are read from them. Faded-out particles are skipped,
 * so the output is packed and can be shorter than the input. Kovan_PFX_FastPathAxes shares the
 * choice of axes, so both paths orient their quads by the same rules.
 */
#include "engine/fx/Kovan_PFX_SlowPath.h"

#include <cmath>

#include "engine/fx/Kovan_PFX_Instances.h"
#include "engine/fx/Kovan_PFX_Templates.h"

namespace {

// Bits of the template's m_uFlags that this path tests. Where several orientation bits are set,
// the order of the tests in QuadAxes decides.
constexpr uint32_t kLit = 0x1;
constexpr uint32_t kVelocityAligned = 0x2;
constexpr uint32_t kEightDirection = 0x20;
constexpr uint32_t kMirror = 0x100;
constexpr uint32_t kViewTurned = 0x200;
constexpr uint32_t kEffectAxes12 = 0x1000;
constexpr uint32_t kEffectAxes02 = 0x2000;
constexpr uint32_t kEffectAxes01 = 0x4000;
constexpr uint32_t kFixedAngle = 0x8000;
constexpr uint32_t kNearFade = 0x10000;
constexpr uint32_t kSizeScaled = 0x40000;
constexpr uint32_t kFarFade = 0x100000;
constexpr uint32_t kCrossFade = 0x200000;
constexpr uint32_t kMixedEffectY = 0x800000;
constexpr uint32_t kMixedCameraX = 0x1000000;
constexpr uint32_t kAspectWidth = 0x2000000;
// Compared with a squared length: about 0.1 * 0.1, matching the 0.1 that AlignedCorners cuts its
// end extension to.
constexpr float kShortTail = 0.010000001f;
constexpr float kPi = 3.14159265f;
constexpr float kDegrees = 180.0f / kPi;

// Directions as QuadAxes returns them, half extents once the builder has scaled them: corners lie
// one axis either side of the centre, so unit axes and a size of 2 make a quad 4 wide.
struct Axes {
  Kovan_Vector3 x;
  Kovan_Vector3 y;
};

const Kovan_PFX_Frame kWholeTexture{};

// An index outside the table, or an empty table, yields the default frame. The result refers to
// the template or a shared constant, so the builder copies it before shifting.
const Kovan_PFX_Frame& FrameAt(const Kovan_PFX_ParticleTemplate& particle, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= particle.m_axFrames.size()) return kWholeTexture;
  return particle.m_axFrames[static_cast<size_t>(index)];
}

// Alpha after the distance fades; false when the particle is not drawn.
bool Fade(const Kovan_PFX_ParticleTemplate& particle, float distance, float& alpha) {
  // Full alpha at m_afNearFade[0], none at m_afNearFade[1]: with 10 and 2, a distance of 6 gives 4
  // / 8 = 0.5. Nearer than 2 the factor turns negative, and the final test reports the particle as
  // not drawn.
  if ((particle.m_uFlags & kNearFade) != 0 && distance < particle.m_afNearFade[0]) {
    const float span = particle.m_afNearFade[0] - particle.m_afNearFade[1];
    alpha *= span == 0.0f ? 0.0f : (distance - particle.m_afNearFade[1]) / span;
  }
  // The same ramp outwards: with 100 and 120, a distance of 115 gives -5 / -20 = 0.25. Equal
  // distances make a hard edge beyond which the particle is dropped.
  if ((particle.m_uFlags & kFarFade) != 0 && distance > particle.m_afFarFade[0]) {
    const float span = particle.m_afFarFade[0] - particle.m_afFarFade[1];
    if (span == 0.0f) return false;
    alpha *= (distance - particle.m_afFarFade[1]) / span;
  }
  return alpha > 0.0f;
}

// The first matching bit wins, so reordering these tests changes templates that set several. With
// no orientation bit the quad faces the camera.
Axes QuadAxes(uint32_t flags, const Kovan_PFX_SlowView& view, float angle) {
  const Kovan_Matrix33& camera = view.m_xCameraOrientation;
  const Kovan_Matrix33& effect = view.m_pxEffectOrientation != nullptr ? *view.m_pxEffectOrientation : camera;
  if ((flags & kViewTurned) != 0) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {{c, 0.0f, -s}, {s * s, c, s * c}};
  }
  if ((flags & kEffectAxes12) != 0) return {effect.GetColumn(1), effect.GetColumn(2)};
  if ((flags & kEffectAxes02) != 0) return {effect.GetColumn(0), effect.GetColumn(2)};
  if ((flags & kEffectAxes01) != 0) return {effect.GetColumn(0), effect.GetColumn(1)};
  if ((flags & kMixedCameraX) != 0) return {camera.GetColumn(0), effect.GetColumn(2)};
  if ((flags & kMixedEffectY) != 0) return {effect.GetColumn(1), camera.GetColumn(1)};
  return {camera.GetColumn(0), camera.GetColumn(1)};
}

// Corners A, B, C, D of a velocity-aligned quad.
void AlignedCorners(const Kovan_Vector3& p, const Kovan_Vector3& velocity, float stretch, const Axes& axes,
                    Kovan_Vector3 (&corners)[4]) {
  // The tail is where the particle would have been `stretch` earlier at its present velocity:
  // velocity (0, 10, 0) and stretch 0.3 put it 3 units below p.
  const Kovan_Vector3 tail = p - velocity * stretch;
  Kovan_Vector3 d = p - tail;
  // d extends the quad past both ends and is cut to a length of 0.1, so a long streak gains no
  // more than that; a shorter d is kept as it is.
  if (d.LengthSquared() > kShortTail) {
    d.Normalise();
    d = d * 0.1f;
  }
  // The quad is stretched along whichever axis lies closer to the motion, the other giving its
  // half width. The axes arrive scaled, so unequal lengths weigh in this choice.
  const bool alongX = std::fabs(Kovan_Dot(d, axes.x)) > std::fabs(Kovan_Dot(d, axes.y));
  const Kovan_Vector3 k = alongX ? axes.x : axes.y;
  const Kovan_Vector3 w = alongX ? axes.y : axes.x;
  Kovan_Vector3 low;
  Kovan_Vector3 high;
  // low is the end towards -K whichever way the particle flies, which keeps the corner order
  // fixed. At zero velocity d is zero, the else branch runs with K as y, and the result is a plain
  // square around p.
  if (Kovan_Dot(d, k) > 0.0f) {
    low = tail - d - k;
    high = p + d + k;
  } else {
    low = p + d - k;
    high = tail - d + k;
  }
  // Corners in the square's order: A (-K, -W), B (+K, -W), C (+K, +W), D (-K, +W).
  corners[0] = low - w;
  corners[1] = high - w;
  corners[2] = high + w;
  corners[3] = low + w;
}

// Turns the unit square from x towards y before laying it on the axes: at a quarter turn corner B
// (1, -1) moves to (1, 1). FastPathVertex in the routines uses the same square and formula.
void SquareCorners(const Kovan_Vector3& p, const Axes& axes, float angle, Kovan_Vector3 (&corners)[4]) {
  const float square[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
  const float c = std::cos(angle), s = std::sin(angle);
  for (int i = 0; i < 4; ++i) {
    const float x = square[i][0], y = square[i][1];
    const float xr = angle != 0.0f ? x * c - y * s : x;
    const float yr = angle != 0.0f ? x * s + y * c : y;
    corners[i] = p + axes.x * xr + axes.y * yr;
  }
}

// u from u start (A, D) to u end (B, C), v from v start (A, B) to v end (C, D).
void CornerUv(const Kovan_PFX_Frame& frame, int corner, float (&uv)[2]) {
  uv[0] = (corner == 1 || corner == 2) ? frame.m_fUEnd : frame.m_fUStart;
  uv[1] = (corner == 2 || corner == 3) ? frame.m_fVEnd : frame.m_fVStart;
}

// Reflects a coordinate within its frame: 0.25 in a frame from 0.25 to 0.5 becomes 0.5. The frame
// must be the one uv was taken from; variants other than 1 to 3 change nothing.
void Mirror(int variant, float (&uv)[2], const Kovan_PFX_Frame& frame) {
  const bool swapU = variant == 2 || variant == 3;
  const bool swapV = variant == 1 || variant == 2;
  if (swapU) uv[0] = frame.m_fUStart + frame.m_fUEnd - uv[0];
  if (swapV) uv[1] = frame.m_fVStart + frame.m_fVEnd - uv[1];
}

// The row shift of an eight-direction sprite: the angle between the velocity and the
// view, both flattened, in eighths (ties to even).
bool DirectionShift(const Kovan_PFX_Particle& p, const Kovan_Vector3& position, const Kovan_Vector3& camera,
                    const Kovan_PFX_Frame& frameA, float& shift) {
  const Kovan_Vector3 hv{p.m_xVelocity.x, 0.0f, p.m_xVelocity.z};
  const Kovan_Vector3 hc{position.x - camera.x, 0.0f, position.z - camera.z};
  // Without a horizontal part there is no heading to compare; false leaves both frames unshifted
  // in the builder.
  if (hv.LengthSquared() == 0.0f || hc.LengthSquared() == 0.0f) return false;
  float degrees = (std::atan2(hv.x, hv.z) - std::atan2(hc.x, hc.z)) * kDegrees + 22.5f;
  degrees = std::fmod(degrees, 360.0f);
  // fmod keeps the sign of its first argument, so -90 is brought to 270 here.
  if (degrees < 0.0f) degrees += 360.0f;
  const float k = std::nearbyint(degrees / 45.0f);
  shift = k * frameA.m_fVEnd - frameA.m_fVStart;
  return true;
}

}  // namespace

uint32_t Kovan_PFX_BuildSlowVertices(const Kovan_PFX_ParticleTemplate& particle, const Kovan_PFX_Particle* particles,
                                     uint32_t n, const Kovan_PFX_SlowView& view, Kovan_Random& generator,
                                     Kovan_PFX_SlowVertex* out) {
  const uint32_t flags = particle.m_uFlags;
  const int order[6] = {0, 1, 2, 0, 2, 3};
  uint32_t written = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const Kovan_PFX_Particle& p = particles[i];
    const float g = p.m_fAge;
    const float r = p.m_fSeed;
    const Kovan_Vector3 position = p.m_xPosition + view.m_xPositionOffset;
    auto colour = particle.m_xColour.SampleTable(g);
    if ((flags & kLit) != 0) {
      for (int c = 0; c < 3; ++c) colour[static_cast<size_t>(c)] *= view.m_afColourMultiplier[c];
    }
    // The fade comes before the angle step, so a skipped particle does not reach the call that is
    // given the generator.
    if ((flags & (kNearFade | kFarFade)) != 0 &&
        !Fade(particle, (position - view.m_xCameraPosition).Length(), colour[3])) {
      continue;
    }
    float size = particle.m_xSize.SampleTable(g);
    if ((flags & kSizeScaled) != 0) size *= view.m_fSizeScale;
    // Shrinks by the seed's share of the variation: a variation of 0.5 and a seed of 0.4 leave 1 -
    // 0.2 = 0.8 of the size.
    size *= 1.0f - particle.m_xSizeVariation.SampleTable(g) * r;
    // Lifetime times age, capped by the template: a lifetime of 2 at age 0.25 gives 0.5, which a
    // limit of 0.3 cuts to 0.3.
    const float stretch = std::fmin(particle.LifetimeOf(r) * g, particle.m_fStretchLimit);
    // A velocity-aligned quad takes its direction from the motion, so it asks for an angle only
    // when another mode needs one.
    const bool wantsAngle = (flags & kFixedAngle) != 0 || (flags & kViewTurned) != 0 || (flags & kVelocityAligned) == 0;
    const float angle = wantsAngle ? Kovan_PFX_ParticleAngle(particle, g, r, generator, view.m_fTimeScale) : 0.0f;
    Axes axes = QuadAxes(particle.m_uFlags, view, angle);
    axes.x = axes.x * size;
    axes.y = axes.y * size;
    int32_t a = 0;
    int32_t b = 0;
    float weight = 0.0f;
    if ((flags & kCrossFade) != 0) {
      Kovan_PFX_FindFramePair(particle, g, &a, &b, &weight);
    } else {
      // With both frames the same, the weight left at 0 has no visible effect: the blend gives
      // that frame for any weight.
      a = b = Kovan_PFX_FindFrame(particle, g);
    }
    // Copies, because the direction shift below changes them and the template is shared by all the
    // particles.
    Kovan_PFX_Frame frameA = FrameAt(particle, a);
    Kovan_PFX_Frame frameB = FrameAt(particle, b);
    // Widens x by the frame's proportions: 0.5 in u by 0.25 in v doubles it. A frame without v
    // extent keeps the width.
    if ((flags & kAspectWidth) != 0) {
      const float vExtent = frameA.m_fVEnd - frameA.m_fVStart;
      axes.x = axes.x * (vExtent != 0.0f ? (frameA.m_fUEnd - frameA.m_fUStart) / vExtent : 1.0f);
    }
    Kovan_Vector3 corners[4];
    if ((flags & kVelocityAligned) != 0) {
      AlignedCorners(position, p.m_xVelocity, stretch, axes, corners);
    } else {
      SquareCorners(position, axes, angle, corners);
    }
    float shift = 0.0f;
    if ((flags & kEightDirection) != 0 && DirectionShift(p, position, view.m_xCameraPosition, frameA, shift)) {
      frameA.m_fVStart += shift;
      frameA.m_fVEnd += shift;
      frameB.m_fVStart += shift;
      frameB.m_fVEnd += shift;
    }
    // Seeds from 0 up to 1 map to variants 0 to 3, so 0.6 gives 2. The seed does not change here,
    // so a particle keeps its variant for as long as it keeps its seed.
    const int variant = (flags & kMirror) != 0 ? static_cast<int>(std::floor(r * 4.0f)) : 0;
    // Placed by `written`, not by i, so skipped particles leave no gap in the buffer.
    Kovan_PFX_SlowVertex* vertices = out + kKovanPFXVerticesPerParticle * written;
    for (int v = 0; v < 6; ++v) {
      const int corner = order[v];
      Kovan_PFX_SlowVertex& vertex = vertices[v];
      vertex.m_afPosition[0] = corners[corner].x;
      vertex.m_afPosition[1] = corners[corner].y;
      vertex.m_afPosition[2] = corners[corner].z;
      vertex.m_fWeightA = weight;
      for (int c = 0; c < 4; ++c) vertex.m_afColour[c] = colour[static_cast<size_t>(c)];
      CornerUv(frameA, corner, vertex.m_afUvA);
      CornerUv(frameB, corner, vertex.m_afUvB);
      Mirror(variant, vertex.m_afUvA, frameA);
      Mirror(variant, vertex.m_afUvB, frameB);
    }
    ++written;
  }
  return written;
}

void Kovan_PFX_FastPathAxes(const Kovan_PFX_ParticleTemplate& particle, const Kovan_PFX_SlowView& view,
                            Kovan_Vector3* x, Kovan_Vector3* y) {
  // Clearing the view-turned bit lets the next orientation bit decide; the angle is used by that
  // mode alone, so 0 is enough.
  const Axes axes = QuadAxes(particle.m_uFlags & ~kViewTurned, view, 0.0f);
  *x = axes.x;
  *y = axes.y;
}
