#pragma once
// What the passes that work from the scene's depth share: a pixel routine finds the world
// point its pixel shows from the scene set's depth texture (docs/LIGHTING.md, "Light
// pass"), and a pass draws a quad over a rectangle of the current viewport with
// that texture on stage 0 and no depth surface bound (the depths are read, not tested
// against), or geometry of its own tested against the scene's depths (not written). Register c0 holds the
// camera's depth terms (a, b, 0, 0), whose view depth z = b / (depth - a) a stored depth gives, c9 the
// viewport (width, height, left, top) and c10 the target's (width, height, 0, 0).
//
// Main thread only.

#include <utility>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxDepthSample.h"

inline constexpr unsigned kKovanScenePointDepthTermsRegister = 0;
inline constexpr unsigned kKovanScenePointViewportRegister = 9;
inline constexpr unsigned kKovanScenePointTargetRegister = 10;
inline constexpr uint32_t kKovanScenePointDepthStage = 0;

// The register's four floats.
const float* Kovan_ScenePoint_Register(const IDirect3DDevice9::Pipeline& pipeline, unsigned index);

// What a routine rebuilds its pixels' view-space points from (its pass's values): 2 / the
// viewport's width and height, and the camera's tangents of its half fields of view across
// (aspect x tan(half vertical)) and up (tan(half vertical)).
struct Kovan_ScenePointRays {
  float m_fTwoOverWidth, m_fTwoOverHeight, m_fTangentAcross, m_fTangentUp;
};
// The current camera's rays over `viewport`; the tangent across takes the aspect ratio the
// camera's projection is made with, so that the rays meet the points the scene was drawn at.
Kovan_ScenePointRays Kovan_ScenePoint_CameraRays(const D3DVIEWPORT9& viewport);
// A pass that sends the rays as four floats ("g_fTwoOverScreenWidth", "g_fTwoOverScreenHeight",
// "g_fCameraTanHalfHorizFOV", "g_fCameraTanHalfVertFOV") has its routine's constant table load
// each into the x of a register from `first` on, in that order, and reads them back from there.
std::vector<Kovan_GfxConstantBinding> Kovan_ScenePoint_RayFloatBindings(unsigned first);
Kovan_ScenePointRays Kovan_ScenePoint_RaysFromFloats(const IDirect3DDevice9::Pipeline& pipeline, unsigned first);
// The camera's view-space point of the pixel (x, y) of the viewport, at the view depth z its
// stored depth gives: ((x 2 / width - 1) tangent across z, (y 2 / height - 1) tangent up z, z)
// (the view's y grows downwards as the rows do); false where the scene drew nothing (depth 1).
// The quad gives the pixel its place in the viewport in texture coordinates 0 (u, v); geometry
// of a pass's own gives its clip position (x, y, w) there instead (ViewAtClip).
bool Kovan_ScenePoint_ViewAt(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline,
                             const Kovan_ScenePointRays& rays, float view[3]);
bool Kovan_ScenePoint_ViewAtClip(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline,
                                 const Kovan_ScenePointRays& rays, float view[3]);
// What a row routine rebuilds its pixels' view-space points from, settled once for its row: the
// scene's depths (no device state read per pixel) and the pass's registers and rays. The points
// are those ViewAtClip finds, bit for bit.
struct Kovan_ScenePointReader {
  Kovan_GfxDepthView m_xDepths;
  const float* m_pfViewport;
  const float* m_pfTarget;
  const float* m_pfDepthTerms;
  Kovan_ScenePointRays m_xRays;
};
Kovan_ScenePointReader Kovan_ScenePoint_Reader(const IDirect3DDevice9::Pipeline& pipeline,
                                               const Kovan_ScenePointRays& rays);
// The view-space point of the pixel at viewport coordinates (u, v) (the quad's), and the centre of
// its texel in the target as TexelAt gives it; false where the scene drew nothing.
bool Kovan_ScenePoint_ReadView(const Kovan_ScenePointReader& reader, float u, float v, float view[3],
                               float texel[2]);
// The viewport coordinates of the pixel whose geometry gave clip position (x, y, w) = clip[0..2];
// false behind the eye.
bool Kovan_ScenePoint_ClipToViewport(const float clip[3], float* u, float* v);
// The view-space point of that pixel.
bool Kovan_ScenePoint_ReadViewAtClip(const Kovan_ScenePointReader& reader, const float clip[3], float view[3]);
// The row vector `point` times the 4 x 4 matrix of `rows` (sixteen floats, row by row): each
// column summed from 0 over the rows in order. Inline, the columns side by side: the passes
// take every pixel's point through it, a cube's shadow six times.
inline void Kovan_ScenePoint_Transform(const float point[4], const float* rows, float out[4]) {
  float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) sum[column] += point[row] * rows[row * 4 + column];
  for (int column = 0; column < 4; ++column) out[column] = sum[column];
}
// The centre of the pixel's texel in the target (u, v): where the scene set's textures hold
// what the pixel shows. Only where ViewAt / ViewAtClip found a point.
void Kovan_ScenePoint_TexelAt(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline,
                              float texel[2]);
void Kovan_ScenePoint_TexelAtClip(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline,
                                  float texel[2]);

// Sets the pass's own constants and states (called with the quad's states in place), and
// draws the pass's own geometry in place of the quad.
using Kovan_ScenePointSetup = void (*)(IDirect3DDevice9* device, const void* context);
using Kovan_ScenePointGeometry = void (*)(IDirect3DDevice9* device, const void* context);

// Draws `routine` over the pixels of the current viewport inside `rectangle` (in the
// target's pixels; null: the whole viewport) of target 0, covered by the quad or by
// `geometry`; nothing without a device, a scene depth texture or a shader. The scissor,
// stage 0, the pixel shader and the depth surface are put back afterwards.
void Kovan_ScenePoint_Draw(const char* routineName, Kovan_GfxPixelRoutine routine, const RECT* rectangle,
                           Kovan_ScenePointSetup setup, const void* context,
                           Kovan_ScenePointGeometry geometry = nullptr);

// The pixels of the viewport the sphere's bounding cube covers, in the target's pixels; the
// whole viewport when a corner lies at or behind the near plane.
RECT Kovan_ScenePoint_SphereRectangle(const Kovan_Vector3& centre, float radius,
                                      const D3DVIEWPORT9& viewport);

// The scene set's G-buffer textures (normal-depth, albedo), both null without them.
std::pair<IDirect3DBaseTexture9*, IDirect3DBaseTexture9*> Kovan_ScenePoint_GBufferTextures();

// Row-vector 4 x 4 product a x b.
void Kovan_ScenePoint_Multiply(const float a[4][4], const float b[4][4], float out[4][4]);
