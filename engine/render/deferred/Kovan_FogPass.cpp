/*
 * Blends fog over the lit scene by drawing one quad whose pixel routine turns stored depth into a
 * fog texture lookup. Kovan_Deferred_FogPass decides whether the frame needs it;
 * Kovan_FogPass_Draw then saves the render targets, sets the states, makes the shader and draws
 * inside the "Fog" effect's pass. The routine exists per pixel, per row and as GLSL, and a change
 * to one form has to go into the other two. They share the registers SetConstants fills and the
 * two stages DrawThroughEffect binds.
 */
#include "engine/render/deferred/Kovan_FogPass.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/Kovan_Visibility.h"
#include "engine/render/deferred/Kovan_DeferredQuad.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "engine/render/lighting/Kovan_PC_EffectBinders.h"
#include "engine/render/lighting/Kovan_PC_Fog.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxGlsl.h"

namespace {

constexpr const char* kFogRoutine = "ps_deferred_fog";
constexpr uint32_t kNormalDepthTarget = 1;
constexpr uint32_t kDepthStage = 0, kFogStage = 1;
constexpr float kLastFogTexel = 127.0f, kFogTexels = 128.0f;

// The fog amount is the fog texture's alpha at the texel nearest the pixel's place in
// the fog range, so the pass blends exactly the values the texture was filled with.
void FogPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  const float* depth = pipeline.pixelConstants.data() + kKovanFogPassDepthRegister * 4;
  const float* colour = pipeline.pixelConstants.data() + kKovanFogPassColourRegister * 4;
  float normalDepth[4];
  Kovan_Gfx_Sample(pipeline, kDepthStage, in.texcoord[0][0], in.texcoord[0][1], normalDepth);
  // The stored alpha times the far plane gives the depth. With far 1000, near 100 and inverse
  // range 0.0025, an alpha of 0.3 gives (300 - 100) * 0.0025 = 0.5.
  const float place = std::clamp((normalDepth[3] * depth[0] - depth[1]) * depth[2], 0.0f, 1.0f);
  float fog[4];
  // The added 0.5 aims at a texel's centre: place 0.5 gives 63.5, rounded to 64, then 64.5 / 128 =
  // 0.504.
  Kovan_Gfx_Sample(pipeline, kFogStage, (std::round(place * kLastFogTexel) + 0.5f) / kFogTexels, 0.5f, fog);
  out[0] = colour[0];
  out[1] = colour[1];
  out[2] = colour[2];
  out[3] = fog[3];
}

// FogPixel a row at a time: the row's depths in one call, then the fog texels at their
// places in another.
void FogRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline, float* const out[4]) {
  const float* depth = pipeline.pixelConstants.data() + kKovanFogPassDepthRegister * 4;
  const float* colour = pipeline.pixelConstants.data() + kKovanFogPassColourRegister * 4;
  const auto count = static_cast<size_t>(row.count);
  // Only alpha has a destination, so out[3] first holds the row's depths and is then overwritten
  // with the fog amounts by the second call.
  float* const alphas[4] = {nullptr, nullptr, nullptr, out[3]};
  Kovan_Gfx_SampleFloats(pipeline, kDepthStage, row.texcoord[0], 0, 1, row.count, alphas);
  // Kept between rows to spare allocations, with one buffer for each thread that shades.
  thread_local std::vector<float> places;
  places.resize(2 * count);
  for (size_t i = 0; i < count; ++i) {
    const float place = std::clamp((out[3][i] * depth[0] - depth[1]) * depth[2], 0.0f, 1.0f);
    places[2 * i] = (std::round(place * kLastFogTexel) + 0.5f) / kFogTexels;
    places[2 * i + 1] = 0.5f;
  }
  // u and v lie interleaved in places, hence the step of 2 and the second pointer one float
  // further on.
  Kovan_GfxRowAttribute at;
  at.values[0] = places.data();
  at.values[1] = places.data() + 1;
  at.step = 2;
  Kovan_Gfx_SampleFloats(pipeline, kFogStage, at, 0, 1, row.count, alphas);
  for (int32_t c = 0; c < 3; ++c) std::fill_n(out[c], row.count, colour[c]);
}

// FogPixel as a graphics card shades it (Kovan_GfxGlsl.h), in the same registers and stages.
std::string FogGlsl() {
  const std::string depth = "kC[" + std::to_string(kKovanFogPassDepthRegister) + "]";
  // floor(x + 0.5) agrees with std::round for values from 0 up, whereas GLSL's round may take a
  // half either way.
  return "  float place = clamp((texture(kSampler" + std::to_string(kDepthStage) + ", kTexcoord[0].xy).a * " + depth +
         ".x - " + depth + ".y) * " + depth + ".z, 0.0, 1.0);\n"
         "  float fog = texture(kSampler" + std::to_string(kFogStage) +
         ", vec2((floor(place * 127.0 + 0.5) + 0.5) / 128.0, 0.5)).a;\n"
         "  kOut = vec4(kC[" + std::to_string(kKovanFogPassColourRegister) + "].rgb, fog);";
}

// Alpha, depth and stencil tests are off so that none of them drops a pixel of the quad, and depth
// writes are off so that the scene's depth stays as it is.
void SetStates() {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.m_iAlphaReference = 10;
  states.SetAlphaTest(false);
  states.SetCullMode(0);
  states.SetBlendMode(1);
  states.SetDepthTest(false);
  states.SetDepthWrite(false);
  states.SetStencilTest(false);
}

// Without a camera service the camera keeps its default-constructed values. Each upload is one
// register of four floats, so the fog colour has to hold four.
void SetConstants(IDirect3DDevice9* device) {
  Kovan_PC_CameraView camera;
  const Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  if (services.getCurrentCamera != nullptr) services.getCurrentCamera(&camera);
  const Kovan_FogSettings& fog = Kovan_Fog_GetCurrent();
  const float depth[4] = {camera.farPlane, fog.m_fNear, fog.m_fInverseRange, 0.0f};
  device->SetPixelShaderConstantF(kKovanFogPassDepthRegister, depth, 1);
  device->SetPixelShaderConstantF(kKovanFogPassColourRegister, fog.m_afColour, 1);
}

void DrawThroughEffect(IDirect3DDevice9* device, Kovan_PC_Effect* effect, Kovan_PC_RenderTargetSet& scene,
                       IDirect3DPixelShader9* shader) {
  Kovan_PC_EffectParameterSet* parameters = Kovan_PC_Fog_GetParameters();
  parameters->Bind(effect);
  parameters->Apply(nullptr);
  // The normal-depth texture belongs to the scene's target set, and Direct3D 9 leaves sampling a
  // bound target undefined, so targets from 1 up are unbound before it is read.
  Kovan_PC_ClearRenderTargetsFrom(1);
  device->SetRenderTarget(0, scene.m_apxSurfaces[0]);
  effect->SetTexture("g_xDepthTexture", scene.m_apxTextures[kNormalDepthTarget]);
  effect->BeginPass(0);
  // Shader, textures and constants are set after BeginPass so that the pass's own do not replace
  // them.
  device->SetPixelShader(shader);
  device->SetTexture(kDepthStage, scene.m_apxTextures[kNormalDepthTarget]);
  device->SetTexture(kFogStage, Kovan_PC_Fog_GetTexture());
  SetConstants(device);
  Kovan_DeferredQuad_Draw(device);
  effect->EndPass();
  effect->SetTexture("g_xDepthTexture", nullptr);
  effect->m_pxEffect->CommitChanges();
  device->SetPixelShader(nullptr);
  // Ending the current effect puts the default texture back on every stage through the cache.
  Kovan_PC_Effect_EndCurrent();
}

}  // namespace

void Kovan_FogPass_RegisterRoutine() {
  Kovan_Gfx_RegisterPixelRoutine(kFogRoutine, FogPixel);
  Kovan_Gfx_RegisterPixelRowRoutine(kFogRoutine, FogRow, Kovan_Gfx_ReadsTexcoord(0, 0) | Kovan_Gfx_ReadsTexcoord(0, 1));
  Kovan_Gfx_RegisterPixelGlsl(kFogRoutine, FogGlsl());
}

void Kovan_FogPass_Draw(Kovan_PC_RenderTargetSet& scene) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr || scene.m_apxSurfaces[0] == nullptr ||
      scene.m_apxTextures[kNormalDepthTarget] == nullptr)
    return;
  // These checks come before any state is touched, so a skipped pass leaves the device as it was.
  if (Kovan_PC_Fog_GetTexture() == nullptr || Kovan_PC_Fog_GetParameters() == nullptr) return;
  Kovan_PC_SavedRenderTargets saved;
  saved.Save();
  SetStates();
  Kovan_PC_Effect* effect = Kovan_PC_Effect_UseByName("Fog", 0);
  if (effect != nullptr && effect->m_pxEffect != nullptr) {
    // Both samplers last to the end of this block, past the draw, and then put the stages' own
    // states back.
    const Kovan_DeferredPointSampler depthSampler(device, kDepthStage), fogSampler(device, kFogStage);
    Kovan_FogPass_RegisterRoutine();
    if (IDirect3DPixelShader9* shader = Kovan_DeferredQuad_MakeShader(device, kFogRoutine, FogPixel)) {
      DrawThroughEffect(device, effect, scene, shader);
      shader->Release();
    }
  }
  // Reached with or without the effect, so that each path after Save puts the targets back.
  saved.RestoreExtra();
  saved.Release();
}

void Kovan_Deferred_FogPass() {
  // A scene drawn straight to the back buffer was fogged as it was drawn.
  if (!Kovan_Fog_IsActive() || Kovan_Visibility_XRayMode() || !Kovan_PC_IsRedirected()) return;
  if (Kovan_PC_RenderTargetSet* scene = Kovan_PC_GetDeferredTargets()) Kovan_FogPass_Draw(*scene);
}
