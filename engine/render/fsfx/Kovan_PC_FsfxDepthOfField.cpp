/*
 * Blurs the picture, then blends the blurred copy over it with an alpha that grows as a pixel's
 * depth leaves the sharp range. Render drives it: Blur makes the copy, Composite draws it on a
 * full-screen quad and Finish puts the renderer's states back. The focal distances and camera
 * planes travel as three constant vectors, which the per-pixel routine, the row routine and the
 * GLSL text read in the same layout. All three are registered under one name and must agree, so a
 * change to one belongs in the others.
 */
#include "engine/render/fsfx/Kovan_PC_FsfxDepthOfField.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_Shaders.h"
#include "engine/render/fsfx/Kovan_Fsfx_ActiveList.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "engine/render/fsfx/Kovan_PC_FsfxBloom.h"
#include "engine/render/fsfx/Kovan_PC_FsfxDepth.h"
#include "engine/render/fsfx/Kovan_PC_FsfxEffectQuad.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxDepthSample.h"
#include "platform/gfx/Kovan_GfxGlsl.h"

namespace {

constexpr const char* kEffect = "FSFX_SM30_DepthOfField";
constexpr const char* kPixelRoutine = "ps_fsfx_depth_of_field";
constexpr int32_t kBlendOpaque = 0;
constexpr int32_t kBlendAlpha = 1;  // source alpha / inverse source alpha
constexpr uint32_t kBlurredStage = 0;
constexpr uint32_t kDepthStage = 1;

// c0..c2 of the pixel routine.
struct Constants {
  float oneOverScreen[2] = {};
  float weight = 0.0f;
  float one = 1.0f;
  float focal[4] = {};
  float depthPlanes[2] = {};
  float unused[2] = {};
};
// Three whole vectors without gaps: ConstantsOf copies them out of the registers and Composite
// uploads them as 48 bytes, c0 to c2.
static_assert(sizeof(Constants) == 12 * sizeof(float));

Constants ConstantsOf(const IDirect3DDevice9::Pipeline& pipeline) {
  Constants c;
  std::memcpy(static_cast<void*>(&c), pipeline.pixelConstants.data(), sizeof c);
  return c;
}

// The alpha of the pixel at (u, v) whose blurred alpha is `blurred`, `depthAt(u, v)` reading
// the depth texture: the composite's coordinates run half a texel of the half-size copy past
// each pixel's corner; the pixel is found from them and its depth read at its texel's centre.
template <typename DepthAt>
float FieldAlpha(const Constants& c, float u, float v, float blurred, DepthAt depthAt) {
  // On a 1280-wide screen the composite gives pixel 100 a u of 101/1280, so this yields 100 and
  // the depth is read at 100.5/1280. Rounding absorbs interpolation error that would move the read
  // off the texel's centre. std::round sends halves away from zero, which the GLSL text copies
  // with sign and floor.
  const float x = std::round(u / c.oneOverScreen[0] - 1.0f);
  const float y = std::round(v / c.oneOverScreen[1] - 1.0f);
  const float depth = Kovan_PC_Fsfx_DistanceOfDepth(
      depthAt((x + 0.5f) * c.oneOverScreen[0], (y + 0.5f) * c.oneOverScreen[1]), c.depthPlanes);
  // With focal distances 1, 3, 10 and 30, a depth of 2 gives a near value of 1 - 0.5 = 0.5, a
  // depth of 5 gives 0 for both, and a depth of 20 gives a far value of 10/20 = 0.5.
  const float nearField = 1.0f - Kovan_PC_Fsfx_Ramp(depth, c.focal[0], c.focal[1]);
  const float farField = Kovan_PC_Fsfx_Ramp(depth, c.focal[2], c.focal[3]);
  // The strongest of the three wins; they are not summed. The blurred alpha counts too, so a near
  // mark that the blur spread onto a sharp pixel softens it as well. Values 0.5, 0.2 and 0 at
  // weight 0.8 give 0.4.
  return std::clamp(std::max({nearField, blurred, farField}) * c.weight, 0.0f, 1.0f);
}

// DepthOfFieldPixel as a graphics card shades it (Kovan_GfxGlsl.h), from the same registers:
// c0 one over the screen's size and the weight, c1 the focal distances, c2 the depth planes.
const char* const kDepthOfFieldGlsl = R"(
  vec2 uv = kTexcoord[0].xy;
  vec4 blurred = texture(kSampler0, uv);
  vec2 pixel = uv / kC[0].xy - 1.0;
  pixel = sign(pixel) * floor(abs(pixel) + 0.5);
  float z = kDepthAt(kSampler1, (pixel + 0.5) * kC[0].xy);
  float depth = kC[2].x * kC[2].y / (kC[2].y - z * (kC[2].y - kC[2].x));
  float t = (depth - kC[1].x) / (kC[1].y - kC[1].x);
  float nearField = 1.0 - (t > 0.0 ? min(t, 1.0) : 0.0);
  t = (depth - kC[1].z) / (kC[1].w - kC[1].z);
  float farField = t > 0.0 ? min(t, 1.0) : 0.0;
  kOut = vec4(clamp(blurred.rgb, 0.0, 1.0), clamp(max(max(nearField, blurred.a), farField) * kC[0].z, 0.0, 1.0));)";

void DepthOfFieldPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline,
                       float out[4]) {
  const Constants c = ConstantsOf(pipeline);
  const float u = in.texcoord[0][0];
  const float v = in.texcoord[0][1];
  Kovan_Gfx_Sample(pipeline, kBlurredStage, u, v, out);
  for (int32_t i = 0; i < 3; ++i) out[i] = std::clamp(out[i], 0.0f, 1.0f);
  out[3] = FieldAlpha(c, u, v, out[3], [&](float du, float dv) {
    return Kovan_Gfx_SampleDepth(pipeline, kDepthStage, du, dv);
  });
}

// DepthOfFieldPixel a row at a time: the blurred picture sampled across the row in one call,
// the registers read and the depths' view made once.
void DepthOfFieldRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline,
                     float* const out[4]) {
  const Constants c = ConstantsOf(pipeline);
  // Fills all four rows, so out[3] carries the blurred alpha until the last loop overwrites it
  // pixel by pixel.
  Kovan_Gfx_SampleFloats(pipeline, kBlurredStage, row.texcoord[0], 0, 1, row.count, out);
  for (int32_t channel = 0; channel < 3; ++channel)
    for (int32_t i = 0; i < row.count; ++i) out[channel][i] = std::clamp(out[channel][i], 0.0f, 1.0f);
  const Kovan_GfxDepthView depths = Kovan_Gfx_DepthViewOfStage(pipeline, kDepthStage);
  const auto depthAt = [&](float u, float v) { return Kovan_Gfx_SampleDepthView(depths, u, v); };
  const Kovan_GfxRowAttribute& at = row.texcoord[0];
  for (int32_t i = 0; i < row.count; ++i)
    out[3][i] = FieldAlpha(c, at.At(0, i), at.At(1, i), out[3][i], depthAt);
}

void Blur(const Kovan_Fsfx_Element_DepthOfField& element) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  IDirect3DSurface9* depthSurface = nullptr;
  // The getter adds a reference, which is released below only after the surface is attached again;
  // if there was none, none is put back.
  device->GetDepthStencilSurface(&depthSurface);
  device->SetDepthStencilSurface(nullptr);
  Kovan_PC_FsfxBlurSettings settings;
  settings.iterations = element.m_iIterations;
  settings.width = element.m_fBlurWidth;
  settings.saturation = 1.0f - element.m_fDesaturation;
  settings.nearField = true;
  settings.focalNear = element.m_afFocalDistances[0];
  settings.focalFar = element.m_afFocalDistances[1];
  settings.nearFieldScale = element.m_fNearFieldScale;
  Kovan_PC_Fsfx_BlurScene(settings);
  device->SetDepthStencilSurface(depthSurface);
  if (depthSurface != nullptr) depthSurface->Release();
}

// Gives the effect the values the registers also get. Finish passes default constants and null
// textures, so the effect stops referring to this frame's textures.
void Publish(Kovan_PC_Effect* effect, const Constants& c, IDirect3DBaseTexture9* blurred,
             IDirect3DBaseTexture9* depth) {
  effect->SetVector("g_xOneOverScreenDimensions", {c.oneOverScreen[0], c.oneOverScreen[1], c.weight, 1.0f});
  effect->SetVector("g_xFocalDistances", {c.focal[0], c.focal[1], c.focal[2], c.focal[3]});
  effect->SetTexture("g_xBlurredTexture", blurred);
  effect->SetTexture("g_xDepthTexture", depth);
}

void SetStates(IDirect3DDevice9* device, const Kovan_Fsfx_Element_DepthOfField& element,
               const Kovan_PC_FsfxQuadShaders& shaders) {
  Kovan_PC_SetFullScreenViewport();
  // Applies to the colour stage alone, as a colour conversion would distort the depths on stage 1.
  // Finish resets it, because the borrowed stages do not remember it.
  device->SetSamplerState(kBlurredStage, D3DSAMP_SRGBTEXTURE, Kovan_PC_UseGammaCorrection() ? 1 : 0);
  Kovan_PC_RequestBlendMode(element.m_bOpaque ? kBlendOpaque : kBlendAlpha);
  Kovan_PC_GetRenderStates().SetAlphaTest(false);
  Kovan_PC_RequestCullMode(0);
  device->SetRenderState(D3DRS_ZENABLE, 0);
  Kovan_PC_RequestDepthWrite(false);
  shaders.Bind(device);
}

void Composite(const Kovan_Fsfx_Element_DepthOfField& element, float weight, Kovan_PC_Effect* effect) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  const Kovan_PC_FsfxQuadShaders shaders(device, kPixelRoutine);
  // No device state has been changed yet, so returning is enough; Render still calls Finish, which
  // ends the effect.
  if (!shaders.Complete()) return;
  const float w = static_cast<float>(Kovan_PC_GetBackBufferWidth());
  const float h = static_cast<float>(Kovan_PC_GetBackBufferHeight());
  Constants c;
  c.oneOverScreen[0] = 1.0f / w;
  c.oneOverScreen[1] = 1.0f / h;
  c.weight = weight;
  std::copy(element.m_afFocalDistances, element.m_afFocalDistances + 4, c.focal);
  Kovan_PC_Fsfx_DepthPlanes(c.depthPlanes);
  IDirect3DBaseTexture9* blurred = Kovan_PC_Fsfx_GetBlurResult();
  IDirect3DTexture9* depth = Kovan_PC_GetSceneDepthTexture();
  SetStates(device, element, shaders);
  // Must precede the texture binds below, as it notes what stages 0 and 1 held. Its destructor
  // returns them when Composite ends, before Finish runs.
  const Kovan_PC_FsfxBorrowedStages stages(device, kDepthStage + 1);
  // The depths are read, not tested against.
  const Kovan_PC_FsfxRememberedTargets screen(device);
  device->SetDepthStencilSurface(nullptr);
  Publish(effect, c, blurred, depth);
  device->SetTexture(kBlurredStage, blurred);
  device->SetTexture(kDepthStage, depth);
  device->SetPixelShaderConstantF(0, reinterpret_cast<const float*>(&c), sizeof c / sizeof(float) / 4);
  Kovan_PC_FsfxQuadVertex fan[4];
  // Direct3D 9 puts pixel centres on whole coordinates, so this shift of one screen pixel, half a
  // texel of the half-size copy, makes pixel i read u = (i + 1) / w. FieldAlpha undoes the same
  // shift, so change both together.
  Kovan_PC_Fsfx_QuadFan(1.0f / w, 1.0f / h, 1.0f + 1.0f / w, 1.0f + 1.0f / h, fan);
  Kovan_Fsfx_ReapplyScissorRegion();
  effect->BeginPass(0);
  device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(Kovan_PC_FsfxQuadVertex));
  effect->EndPass();
  // The destructor only drops references; without this call the depth surface would stay detached
  // after the pass.
  screen.Restore();
}

// Runs even when Composite drew nothing. The view is applied here, after Composite, because
// restoring the render target resets the viewport.
void Finish(IDirect3DDevice9* device, Kovan_PC_Effect* effect) {
  Publish(effect, Constants{}, nullptr, nullptr);
  Kovan_PC_Effect_EndIfCurrent(effect);
  device->SetSamplerState(kBlurredStage, D3DSAMP_SRGBTEXTURE, 0);
  device->SetVertexShader(nullptr);
  device->SetRenderState(D3DRS_ZENABLE, 1);
  Kovan_PC_RequestDepthWrite(true);
  Kovan_PC_SetPixelShader(-1);
  Kovan_PC_MarkTexturesStale();
  Kovan_PC_InvalidateSceneCaptures();
  Kovan_PC_ApplyCurrentView();
}

void Render(const Kovan_Fsfx_Element& element, float weight) {
  const auto& depthOfField = static_cast<const Kovan_Fsfx_Element_DepthOfField&>(element);
  if (weight == 0.0f || Kovan_PC_GetSceneDepthTexture() == nullptr) return;
  // Checked before the blur, so a missing effect costs no blur and leaves the picture alone.
  if (Kovan_PC_Fsfx_UseEffect(kEffect) == nullptr) return;
  Blur(depthOfField);
  // The blur made the bloom's effect current.
  Kovan_PC_Effect* effect = Kovan_PC_Fsfx_UseEffect(kEffect);
  if (effect == nullptr) return;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  Composite(depthOfField, weight, effect);
  Finish(device, effect);
}

}  // namespace

void Kovan_PC_Fsfx_InstallDepthOfFieldPass() {
  Kovan_PC_Fsfx_InstallEffectQuad();
  Kovan_Gfx_RegisterPixelRoutine(kPixelRoutine, DepthOfFieldPixel);
  Kovan_Gfx_RegisterPixelGlsl(kPixelRoutine, kDepthOfFieldGlsl);
  // The mask names what the row routine reads, u and v of texture coordinate 0; a routine that
  // reads more from the row needs it added here.
  Kovan_Gfx_RegisterPixelRowRoutine(kPixelRoutine, DepthOfFieldRow,
                                    Kovan_Gfx_ReadsTexcoord(0, 0) | Kovan_Gfx_ReadsTexcoord(0, 1));
  Kovan_Fsfx_SetPass(kKovanFsfxDepthOfField, Render);
}

void Kovan_PC_Fsfx_RemoveDepthOfFieldPass() { Kovan_Fsfx_SetPass(kKovanFsfxDepthOfField, nullptr); }
