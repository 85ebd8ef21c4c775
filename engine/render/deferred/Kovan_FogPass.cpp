#include "engine/render/deferred/Kovan_FogPass.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/Kovan_PC_Shaders.h"
#include "engine/render/Kovan_Visibility.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "engine/render/lighting/Kovan_PC_EffectBinders.h"
#include "engine/render/lighting/Kovan_PC_Fog.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

constexpr const char* kFogRoutine = "ps_deferred_fog";
constexpr uint32_t kNormalDepthTarget = 1;
constexpr uint32_t kDepthStage = 0, kFogStage = 1;
constexpr float kLastFogTexel = 127.0f, kFogTexels = 128.0f;
constexpr DWORD kQuadFormat = D3DFVF_XYZ | D3DFVF_TEX1;

constexpr int32_t kPassThroughVertexShader = 38;

struct QuadVertex {
  float x, y, z, u, v;
};

// The fog amount is the fog texture's alpha at the texel nearest the pixel's place in
// the fog range, so the pass blends exactly the values the texture was filled with.
void FogPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  const float* depth = pipeline.pixelConstants.data() + kKovanFogPassDepthRegister * 4;
  const float* colour = pipeline.pixelConstants.data() + kKovanFogPassColourRegister * 4;
  float normalDepth[4];
  Kovan_Gfx_Sample(pipeline, kDepthStage, in.texcoord[0][0], in.texcoord[0][1], normalDepth);
  const float place = std::clamp((normalDepth[3] * depth[0] - depth[1]) * depth[2], 0.0f, 1.0f);
  float fog[4];
  Kovan_Gfx_Sample(pipeline, kFogStage, (std::round(place * kLastFogTexel) + 0.5f) / kFogTexels, 0.5f, fog);
  out[0] = colour[0];
  out[1] = colour[1];
  out[2] = colour[2];
  out[3] = fog[3];
}

// Filters and addressing of a sampler, put back after the pass.
struct SavedSampler {
  static constexpr D3DSAMPLERSTATETYPE kStates[5] = {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER,
                                                     D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV};
  DWORD values[5] = {};

  void Save(IDirect3DDevice9* device, DWORD stage) {
    for (int32_t i = 0; i < 5; ++i) device->GetSamplerState(stage, kStates[i], &values[i]);
  }
  void Restore(IDirect3DDevice9* device, DWORD stage) const {
    for (int32_t i = 0; i < 5; ++i) device->SetSamplerState(stage, kStates[i], values[i]);
  }
};

void SetPointClamp(IDirect3DDevice9* device, DWORD stage) {
  const DWORD point[5] = {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP};
  for (int32_t i = 0; i < 5; ++i) device->SetSamplerState(stage, SavedSampler::kStates[i], point[i]);
}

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

void SetConstants(IDirect3DDevice9* device) {
  Kovan_PC_CameraView camera;
  const Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  if (services.getCurrentCamera != nullptr) services.getCurrentCamera(&camera);
  const Kovan_FogSettings& fog = Kovan_Fog_GetCurrent();
  const float depth[4] = {camera.farPlane, fog.m_fNear, fog.m_fInverseRange, 0.0f};
  device->SetPixelShaderConstantF(kKovanFogPassDepthRegister, depth, 1);
  device->SetPixelShaderConstantF(kKovanFogPassColourRegister, fog.m_afColour, 1);
}

// Two triangles over the whole target through the built-in pass-through vertex shader (an
// effect's draw needs a program of its own); texel centres fall on pixel centres.
void DrawQuad(IDirect3DDevice9* device) {
  const QuadVertex corners[4] = {{-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {1, -1, 0, 1, 1}, {-1, -1, 0, 0, 1}};
  device->SetVertexShader(Kovan_PC_GetBuiltinVertexShader(kPassThroughVertexShader));
  device->SetFVF(kQuadFormat);
  device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, corners, sizeof(QuadVertex));
  device->SetVertexShader(nullptr);
}

void DrawThroughEffect(IDirect3DDevice9* device, Kovan_PC_Effect* effect, Kovan_PC_RenderTargetSet& scene,
                       IDirect3DPixelShader9* shader) {
  Kovan_PC_EffectParameterSet* parameters = Kovan_PC_Fog_GetParameters();
  parameters->Bind(effect);
  parameters->Apply(nullptr);
  Kovan_PC_ClearRenderTargetsFrom(1);
  device->SetRenderTarget(0, scene.m_apxSurfaces[0]);
  effect->SetTexture("g_xDepthTexture", scene.m_apxTextures[kNormalDepthTarget]);
  effect->BeginPass(0);
  device->SetPixelShader(shader);
  device->SetTexture(kDepthStage, scene.m_apxTextures[kNormalDepthTarget]);
  device->SetTexture(kFogStage, Kovan_PC_Fog_GetTexture());
  SetConstants(device);
  DrawQuad(device);
  effect->EndPass();
  effect->SetTexture("g_xDepthTexture", nullptr);
  effect->m_pxEffect->CommitChanges();
  device->SetPixelShader(nullptr);
  // Ending the current effect puts the default texture back on every stage through the cache.
  Kovan_PC_Effect_EndCurrent();
}

}  // namespace

void Kovan_FogPass_Draw(Kovan_PC_RenderTargetSet& scene) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr || scene.m_apxSurfaces[0] == nullptr ||
      scene.m_apxTextures[kNormalDepthTarget] == nullptr)
    return;
  if (Kovan_PC_Fog_GetTexture() == nullptr || Kovan_PC_Fog_GetParameters() == nullptr) return;
  Kovan_PC_SavedRenderTargets saved;
  saved.Save();
  SetStates();
  SavedSampler samplers[2];
  for (DWORD stage : {kDepthStage, kFogStage}) {
    samplers[stage].Save(device, stage);
    SetPointClamp(device, stage);
  }
  Kovan_PC_Effect* effect = Kovan_PC_Effect_UseByName("Fog", 0);
  Kovan_Gfx_RegisterPixelRoutine(kFogRoutine, FogPixel);
  const std::vector<DWORD> code = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), kFogRoutine);
  IDirect3DPixelShader9* shader = nullptr;
  if (effect != nullptr && effect->m_pxEffect != nullptr &&
      SUCCEEDED(device->CreatePixelShader(code.data(), &shader))) {
    DrawThroughEffect(device, effect, scene, shader);
    shader->Release();
  }
  for (DWORD stage : {kDepthStage, kFogStage}) samplers[stage].Restore(device, stage);
  saved.RestoreExtra();
  saved.Release();
}

void Kovan_Deferred_FogPass() {
  if (!Kovan_Fog_IsActive() || Kovan_Visibility_XRayMode()) return;
  if (Kovan_PC_RenderTargetSet* scene = Kovan_PC_GetDeferredTargets()) Kovan_FogPass_Draw(*scene);
}
