/*
 * Runs a pixel routine over part of the current render target and lets it recover the view-space
 * point of the scene under each pixel from the stored depth. The draw binds the scene depth
 * texture and uploads the depth terms, viewport and target size to fixed pixel constant registers;
 * the read functions take them back from those same registers, so both sides must agree on the
 * layout. A routine passes either viewport coordinates or clip coordinates, directly or through a
 * reader that looks its inputs up once. The remaining helpers supply camera rays, G-buffer
 * textures and a screen rectangle that bounds a sphere.
 */
#include "engine/render/deferred/Kovan_ScenePoint.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/deferred/Kovan_DeferredQuad.h"
#include "engine/render/lighting/Kovan_PC_MaterialResponse.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "platform/gfx/Kovan_GfxDepthSample.h"

namespace {

void SetSceneConstants(IDirect3DDevice9* device, const D3DVIEWPORT9& viewport,
                       const D3DSURFACE_DESC& target) {
  float projection[4][4];
  Kovan_RenderCamera_GetProjection(projection);
  // With row vectors and w equal to view z, stored depth is [2][2] + [3][2] / z. These two terms
  // are all ViewFromDepth needs to invert it.
  const float depthTerms[4] = {projection[2][2], projection[3][2], 0.0f, 0.0f};
  device->SetPixelShaderConstantF(kKovanScenePointDepthTermsRegister, depthTerms, 1);
  // Size first, then origin: PixelIn scales by elements 0 and 1 and offsets by 2 and 3.
  const float view[4] = {static_cast<float>(viewport.Width), static_cast<float>(viewport.Height),
                         static_cast<float>(viewport.X), static_cast<float>(viewport.Y)};
  device->SetPixelShaderConstantF(kKovanScenePointViewportRegister, view, 1);
  const float size[4] = {static_cast<float>(target.Width), static_cast<float>(target.Height), 0.0f, 0.0f};
  device->SetPixelShaderConstantF(kKovanScenePointTargetRegister, size, 1);
}

// The setup is called without a null check, so each draw must supply one. A null geometry means
// the full quad.
struct Pass {
  Kovan_ScenePointSetup m_pfnSetup;
  Kovan_ScenePointGeometry m_pfnGeometry;
  const void* m_pContext;
};

// Draws with the scissor limited to the rectangle, then puts back the scissor state and the depth
// stage's texture. The pixel shader is left null rather than restored, and the constants keep
// their new values.
void DrawInside(IDirect3DDevice9* device, const RECT& rectangle, IDirect3DPixelShader9* shader,
                const Pass& pass, const D3DVIEWPORT9& viewport, const D3DSURFACE_DESC& desc) {
  DWORD scissor = 0;
  RECT savedRectangle{};
  device->GetRenderState(D3DRS_SCISSORTESTENABLE, &scissor);
  device->GetScissorRect(&savedRectangle);
  device->SetScissorRect(&rectangle);
  device->SetRenderState(D3DRS_SCISSORTESTENABLE, 1);
  const Kovan_DeferredPointSampler sampler(device, kKovanScenePointDepthStage);
  IDirect3DBaseTexture9* stageTexture = nullptr;
  // GetTexture adds a reference, which is released once the texture has been bound again after the
  // draw.
  device->GetTexture(kKovanScenePointDepthStage, &stageTexture);
  device->SetTexture(kKovanScenePointDepthStage, Kovan_PC_GetSceneDepthTexture());
  device->SetPixelShader(shader);
  SetSceneConstants(device, viewport, desc);
  // Runs after the shader, depth texture and scene constants are in place, so anything it writes
  // to the scene point registers would replace the values the routine reads.
  pass.m_pfnSetup(device, pass.m_pContext);
  if (pass.m_pfnGeometry != nullptr) {
    pass.m_pfnGeometry(device, pass.m_pContext);
  } else {
    Kovan_DeferredQuad_Draw(device);
  }
  device->SetPixelShader(nullptr);
  device->SetTexture(kKovanScenePointDepthStage, stageTexture);
  if (stageTexture != nullptr) stageTexture->Release();
  device->SetScissorRect(&savedRectangle);
  device->SetRenderState(D3DRS_SCISSORTESTENABLE, scissor);
}

}  // namespace

// A register holds four floats, so index 3 starts at float 12. The pointer leads into the
// pipeline's own constants and is no copy.
const float* Kovan_ScenePoint_Register(const IDirect3DDevice9::Pipeline& pipeline, unsigned index) {
  return pipeline.pixelConstants.data() + index * 4;
}

namespace {

// The quad's coordinates at a pixel centre fall on a texel's edge, where interpolation could
// land either side, so the pixel (in the viewport) is found from them and its depth read at
// its texel's centre.
// The pixel (x, y) in the viewport and its texel centre in the target.
struct ViewportPixel {
  float x, y, u, v;
};
// std::round (halves away from zero, the sign kept) without the library call every pixel would
// pay: below 2^23 the fraction left by truncation is exact; at or above it (or NaN) x is whole.
float RoundHalfAway(float x) {
  const float magnitude = std::fabs(x);
  if (!(magnitude < 8388608.0f)) return x;
  // The cast cannot overflow, as the magnitude is below 2^23. For -2.5 the whole part is 2 and the
  // fraction 0.5, so it becomes 3 and the sign makes it -3.
  float whole = static_cast<float>(static_cast<int32_t>(magnitude));
  if (magnitude - whole >= 0.5f) whole += 1.0f;
  return std::copysign(whole, x);
}

// The pixel is relative to the viewport, the texel to the whole target. With a viewport 800 wide
// starting at 100 in a target 1600 wide, u = 0.5 gives x = 400 and texel u = (100 + 400 + 0.5) /
// 1600, about 0.3128.
ViewportPixel PixelIn(float u, float v, const float* viewport, const float* target) {
  const float x = RoundHalfAway(u * viewport[0]), y = RoundHalfAway(v * viewport[1]);
  return {x, y, (viewport[2] + x + 0.5f) / target[0], (viewport[3] + y + 0.5f) / target[1]};
}
ViewportPixel PixelAt(float u, float v, const IDirect3DDevice9::Pipeline& pipeline) {
  return PixelIn(u, v, Kovan_ScenePoint_Register(pipeline, kKovanScenePointViewportRegister),
                 Kovan_ScenePoint_Register(pipeline, kKovanScenePointTargetRegister));
}

bool ClipToViewport(const Kovan_GfxPixelInput& in, float* u, float* v) {
  return Kovan_ScenePoint_ClipToViewport(in.texcoord[0], u, v);
}

// The view-space point of the pixel at the stored depth read there.
bool ViewFromDepth(const ViewportPixel& pixel, float depth, const float* terms, const Kovan_ScenePointRays& rays,
                   float view[3]) {
  // A depth of 1 or more, or NaN, has no scene point, and a depth equal to the first term would
  // divide by zero. The view array is left unwritten in these cases.
  if (!(depth < 1.0f) || depth == terms[0]) return false;
  // With near 1 and far 5 the terms are 1.25 and -1.25, so a stored depth of 0.625 gives -1.25 /
  // (0.625 - 1.25) = 2.
  const float z = terms[1] / (depth - terms[0]);
  // The bracket maps the pixel to -1..1 across the viewport: x = 600 of 800 gives 0.5, which the
  // tangent and z scale to a view-space offset.
  view[0] = (pixel.x * rays.m_fTwoOverWidth - 1.0f) * rays.m_fTangentAcross * z;
  view[1] = (pixel.y * rays.m_fTwoOverHeight - 1.0f) * rays.m_fTangentUp * z;
  view[2] = z;
  return true;
}

bool ViewAtViewport(float u, float v, const IDirect3DDevice9::Pipeline& pipeline, const Kovan_ScenePointRays& rays,
                    float view[3]) {
  const ViewportPixel pixel = PixelAt(u, v, pipeline);
  const float depth = Kovan_Gfx_SampleDepth(pipeline, kKovanScenePointDepthStage, pixel.u, pixel.v);
  return ViewFromDepth(pixel, depth, Kovan_ScenePoint_Register(pipeline, kKovanScenePointDepthTermsRegister), rays,
                       view);
}

}  // namespace

// For routines whose first texture coordinate already runs 0..1 over the viewport, as opposed to
// the clip variant.
bool Kovan_ScenePoint_ViewAt(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline,
                             const Kovan_ScenePointRays& rays, float view[3]) {
  return ViewAtViewport(in.texcoord[0][0], in.texcoord[0][1], pipeline, rays, view);
}

// For geometry that passes clip x, y and w in its first texture coordinate. False means either
// that the point is not in front of the eye or that no usable depth is stored there.
bool Kovan_ScenePoint_ViewAtClip(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline,
                                 const Kovan_ScenePointRays& rays, float view[3]) {
  float u = 0.0f, v = 0.0f;
  return ClipToViewport(in, &u, &v) && ViewAtViewport(u, v, pipeline, rays, view);
}

// Resolves the depth view and register addresses once, so a routine that reads many points does
// not repeat the lookup. The reader points into the pipeline's constants, so it must not outlive
// them.
Kovan_ScenePointReader Kovan_ScenePoint_Reader(const IDirect3DDevice9::Pipeline& pipeline,
                                               const Kovan_ScenePointRays& rays) {
  return {Kovan_Gfx_DepthViewOfStage(pipeline, kKovanScenePointDepthStage),
          Kovan_ScenePoint_Register(pipeline, kKovanScenePointViewportRegister),
          Kovan_ScenePoint_Register(pipeline, kKovanScenePointTargetRegister),
          Kovan_ScenePoint_Register(pipeline, kKovanScenePointDepthTermsRegister), rays};
}

bool Kovan_ScenePoint_ReadView(const Kovan_ScenePointReader& reader, float u, float v, float view[3],
                               float texel[2]) {
  const ViewportPixel pixel = PixelIn(u, v, reader.m_pfViewport, reader.m_pfTarget);
  // Written before the depth is tested, so the texel is valid even when the function returns false
  // and the view is not.
  texel[0] = pixel.u;
  texel[1] = pixel.v;
  return ViewFromDepth(pixel, Kovan_Gfx_SampleDepthView(reader.m_xDepths, pixel.u, pixel.v), reader.m_pfDepthTerms,
                       reader.m_xRays, view);
}

bool Kovan_ScenePoint_ClipToViewport(const float clip[3], float* u, float* v) {
  const float w = clip[2];
  if (!(w > 0.0f)) return false;
  *u = (clip[0] / w + 1.0f) * 0.5f;
  *v = (1.0f - clip[1] / w) * 0.5f;
  return true;
}

bool Kovan_ScenePoint_ReadViewAtClip(const Kovan_ScenePointReader& reader, const float clip[3], float view[3]) {
  float u = 0.0f, v = 0.0f, texel[2];
  return Kovan_ScenePoint_ClipToViewport(clip, &u, &v) && Kovan_ScenePoint_ReadView(reader, u, v, view, texel);
}

// An empty viewport counts as one pixel to avoid dividing by zero. Without a camera both tangents
// are 0, which puts each recovered point on the view axis.
Kovan_ScenePointRays Kovan_ScenePoint_CameraRays(const D3DVIEWPORT9& viewport) {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  const float tangent = camera != nullptr ? camera->m_fVerticalTangent : 0.0f;
  return {2.0f / static_cast<float>(std::max<DWORD>(viewport.Width, 1)),
          2.0f / static_cast<float>(std::max<DWORD>(viewport.Height, 1)),
          Kovan_RenderCamera_GetAspectRatio() * tangent, tangent};
}

// Each value takes a register of its own, four in a row from first. RaysFromFloats reads them back
// in this order, so the two must change together.
std::vector<Kovan_GfxConstantBinding> Kovan_ScenePoint_RayFloatBindings(unsigned first) {
  return {{"g_fTwoOverScreenWidth", first},
          {"g_fTwoOverScreenHeight", first + 1},
          {"g_fCameraTanHalfHorizFOV", first + 2},
          {"g_fCameraTanHalfVertFOV", first + 3}};
}

Kovan_ScenePointRays Kovan_ScenePoint_RaysFromFloats(const IDirect3DDevice9::Pipeline& pipeline, unsigned first) {
  return {Kovan_ScenePoint_Register(pipeline, first)[0], Kovan_ScenePoint_Register(pipeline, first + 1)[0],
          Kovan_ScenePoint_Register(pipeline, first + 2)[0], Kovan_ScenePoint_Register(pipeline, first + 3)[0]};
}

// Reads no depth, so it also gives a texel where the scene has no point.
void Kovan_ScenePoint_TexelAt(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline,
                              float texel[2]) {
  const ViewportPixel pixel = PixelAt(in.texcoord[0][0], in.texcoord[0][1], pipeline);
  texel[0] = pixel.u;
  texel[1] = pixel.v;
}

void Kovan_ScenePoint_TexelAtClip(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline,
                                  float texel[2]) {
  float u = 0.0f, v = 0.0f;
  // The result is not checked: when w is not positive, u and v stay 0 and the texel is that of the
  // viewport's top left pixel.
  ClipToViewport(in, &u, &v);
  const ViewportPixel pixel = PixelAt(u, v, pipeline);
  texel[0] = pixel.u;
  texel[1] = pixel.v;
}

// The scene's depths, bound as the depth surface for a pass whose geometry tests against
// them; null for the quad.
IDirect3DSurface9* TestedDepth(Kovan_ScenePointGeometry geometry) {
  IDirect3DSurface9* surface = nullptr;
  // GetSurfaceLevel adds a reference that the caller must release. The texture itself is not
  // checked here; the draw has already returned if it is null.
  if (geometry != nullptr) Kovan_PC_GetSceneDepthTexture()->GetSurfaceLevel(0, &surface);
  return surface;
}

// Does nothing without a device, scene depth texture or render target. Every surface obtained from
// the device is released before returning, and the depth surface bound on entry is put back.
void Kovan_ScenePoint_Draw(const char* routineName, Kovan_GfxPixelRoutine routine, const RECT* rectangle,
                           Kovan_ScenePointSetup setup, const void* context,
                           Kovan_ScenePointGeometry geometry) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr || Kovan_PC_GetSceneDepthTexture() == nullptr) return;
  IDirect3DSurface9* target = nullptr;
  if (FAILED(device->GetRenderTarget(0, &target))) return;
  D3DSURFACE_DESC desc{};
  D3DVIEWPORT9 viewport{};
  if (SUCCEEDED(target->GetDesc(&desc)) && SUCCEEDED(device->GetViewport(&viewport))) {
    RECT area{static_cast<int32_t>(viewport.X), static_cast<int32_t>(viewport.Y),
              static_cast<int32_t>(viewport.X + viewport.Width),
              static_cast<int32_t>(viewport.Y + viewport.Height)};
    // Replaces the viewport's area instead of being intersected with it; only the right and bottom
    // edges are then limited to the target.
    if (rectangle != nullptr) area = *rectangle;
    area.right = std::min(area.right, static_cast<int32_t>(desc.Width));
    area.bottom = std::min(area.bottom, static_cast<int32_t>(desc.Height));
    IDirect3DSurface9* depth = nullptr;
    device->GetDepthStencilSurface(&depth);
    IDirect3DSurface9* tested = TestedDepth(geometry);
    // For the quad this is null, so no depth surface is bound while the same depths are sampled as
    // a texture.
    device->SetDepthStencilSurface(tested);
    IDirect3DPixelShader9* shader = nullptr;
    // The shader is created only for a rectangle with some area. An empty one, or a failed shader,
    // skips the draw but still reaches the restore below.
    if (area.left < area.right && area.top < area.bottom &&
        (shader = Kovan_DeferredQuad_MakeShader(device, routineName, routine)) != nullptr) {
      DrawInside(device, area, shader, Pass{setup, geometry, context}, viewport, desc);
      shader->Release();
    }
    if (tested != nullptr) tested->Release();
    device->SetDepthStencilSurface(depth);
    if (depth != nullptr) depth->Release();
  }
  target->Release();
}

// Normal and depth come first, albedo second. No reference is added here, so the caller must not
// release them. Both are null when there is no target set or it has too few targets.
std::pair<IDirect3DBaseTexture9*, IDirect3DBaseTexture9*> Kovan_ScenePoint_GBufferTextures() {
  const Kovan_PC_RenderTargetSet* set = Kovan_PC_GetDeferredTargets();
  if (set == nullptr || set->m_uTargetCount <= kKovanGBufferAlbedoTarget) return {nullptr, nullptr};
  return {set->m_apxTextures[kKovanGBufferNormalDepthTarget], set->m_apxTextures[kKovanGBufferAlbedoTarget]};
}

// Elements of out are cleared and summed while a and b are still being read, so out must not be
// either input. With row vectors, a is applied before b.
void Kovan_ScenePoint_Multiply(const float a[4][4], const float b[4][4], float out[4][4]) {
  for (int32_t row = 0; row < 4; ++row)
    for (int32_t column = 0; column < 4; ++column) {
      out[row][column] = 0.0f;
      for (int32_t k = 0; k < 4; ++k) out[row][column] += a[row][k] * b[k][column];
    }
}

// Projects the eight corners of the box around the sphere and bounds them, so the rectangle is
// somewhat larger than the sphere needs. The whole viewport is the fallback when no tighter bound
// can be had.
RECT Kovan_ScenePoint_SphereRectangle(const Kovan_Vector3& centre, float radius,
                                      const D3DVIEWPORT9& viewport) {
  const int32_t left0 = static_cast<int32_t>(viewport.X), top0 = static_cast<int32_t>(viewport.Y);
  const int32_t width = static_cast<int32_t>(viewport.Width), height = static_cast<int32_t>(viewport.Height);
  const RECT whole{left0, top0, left0 + width, top0 + height};
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  if (camera == nullptr) return whole;
  float view[4][4], projection[4][4], viewProjection[4][4];
  Kovan_RenderCamera_GetViewMatrix(view);
  Kovan_RenderCamera_GetProjection(projection);
  Kovan_ScenePoint_Multiply(view, projection, viewProjection);
  // Starts inverted so that the first corners set the bounds. A box wholly off the right edge
  // leaves left at 1, which becomes the viewport's width, and where that is also the target's
  // width the draw finds an empty rectangle. Here top collects the smallest clip y and bottom the
  // largest; the return swaps them into rows.
  float left = 1.0f, right = -1.0f, top = 1.0f, bottom = -1.0f;
  for (int32_t corner = 0; corner < 8; ++corner) {
    const float r = radius;
    const float p[4] = {centre.x + ((corner & 1) != 0 ? r : -r), centre.y + ((corner & 2) != 0 ? r : -r),
                        centre.z + ((corner & 4) != 0 ? r : -r), 1.0f};
    float clip[4] = {};
    for (int32_t column = 0; column < 4; ++column)
      for (int32_t row = 0; row < 4; ++row) clip[column] += p[row] * viewProjection[row][column];
    // A corner at or behind the near plane has no usable projection, and dividing by its w could
    // flip or blow up the bounds, so the whole viewport is used.
    if (!(clip[3] > camera->m_fNearPlane)) return whole;
    left = std::min(left, clip[0] / clip[3]), right = std::max(right, clip[0] / clip[3]);
    top = std::min(top, clip[1] / clip[3]), bottom = std::max(bottom, clip[1] / clip[3]);
  }
  // Clamping comes before the cast, so far off-screen values cannot overflow the integer. The cast
  // drops the fraction, hence the + 1 on the exclusive edges: for a width of 800, a right bound of
  // 0.5 gives 600 and then 601. A bound of 1 gives 801, which the draw limits to the target's
  // width.
  const auto pixel = [](float ndc, int32_t size) {
    return static_cast<int32_t>(
        std::clamp((ndc * 0.5f + 0.5f) * static_cast<float>(size), 0.0f, static_cast<float>(size)));
  };
  // Clip space's y grows upwards, the target's rows downwards.
  return RECT{left0 + pixel(left, width), top0 + height - pixel(bottom, height),
              left0 + pixel(right, width) + 1, top0 + height - pixel(top, height) + 1};
}
