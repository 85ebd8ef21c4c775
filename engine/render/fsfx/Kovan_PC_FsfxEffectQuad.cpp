#include "engine/render/fsfx/Kovan_PC_FsfxEffectQuad.h"

#include <algorithm>
#include <vector>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_Shaders.h"
#include "engine/render/fsfx/Kovan_Fsfx_ActiveList.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

constexpr const char* kVertexRoutine = "vs_fsfx_position_uv";
constexpr int32_t kBlendAlpha = 1;  // source alpha / inverse source alpha
constexpr uint32_t kSamplers = 16;

const D3DVERTEXELEMENT9 kQuadDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END};

void PositionUV(const Kovan_GfxVertexInput& in, const float*, Kovan_GfxVertexOutput* out) {
  std::copy(in.position, in.position + 4, out->position);
  out->texcoord[0][0] = in.texcoord[0][0];
  out->texcoord[0][1] = in.texcoord[0][1];
}

// The shaders and declaration of one draw, released with it.
struct DrawObjects {
  DrawObjects(IDirect3DDevice9* device, const char* pixelRoutine) {
    const std::vector<DWORD> vertex = Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), kVertexRoutine);
    const std::vector<DWORD> pixel = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), pixelRoutine);
    device->CreateVertexShader(vertex.data(), &vertexShader);
    device->CreatePixelShader(pixel.data(), &pixelShader);
    device->CreateVertexDeclaration(kQuadDeclaration, &declaration);
  }
  ~DrawObjects() {
    if (vertexShader != nullptr) vertexShader->Release();
    if (pixelShader != nullptr) pixelShader->Release();
    if (declaration != nullptr) declaration->Release();
  }
  DrawObjects(const DrawObjects&) = delete;
  DrawObjects& operator=(const DrawObjects&) = delete;
  bool Complete() const {
    return vertexShader != nullptr && pixelShader != nullptr && declaration != nullptr;
  }

  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  IDirect3DVertexDeclaration9* declaration = nullptr;
};

void SetUp(IDirect3DDevice9* device, const Kovan_PC_FsfxQuadPass& pass, const DrawObjects& objects) {
  Kovan_PC_CaptureScene();
  device->SetTexture(0, Kovan_PC_GetSceneCaptureTexture());
  pass.effect->SetTexture("g_xTexture", Kovan_PC_GetSceneCaptureTexture());
  device->SetPixelShaderConstantF(0, pass.pixelConstants, pass.constantCount);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, pass.addressMode);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, pass.addressMode);
  Kovan_PC_SetFullScreenViewport();
  Kovan_PC_GetRenderStates().SetAlphaTest(false);
  Kovan_PC_RequestCullMode(0);
  device->SetRenderState(D3DRS_ZENABLE, 0);
  Kovan_PC_RequestBlendMode(kBlendAlpha);
  device->SetVertexDeclaration(objects.declaration);
  device->SetVertexShader(objects.vertexShader);
  device->SetPixelShader(objects.pixelShader);
  device->SetStreamSource(0, nullptr, 0, 0);
}

void Finish(IDirect3DDevice9* device, Kovan_PC_Effect* effect) {
  effect->EndPass();
  Kovan_PC_Effect_EndIfCurrent(effect);
  device->SetVertexShader(nullptr);
  device->SetTexture(0, nullptr);
  effect->SetTexture("g_xTexture", nullptr);
  device->SetRenderState(D3DRS_ZENABLE, 1);
  Kovan_PC_RequestDepthWrite(true);
  Kovan_PC_SetPixelShader(-1);
  Kovan_PC_RequestDepthFunc(0);
  Kovan_PC_MarkTexturesStale();
  Kovan_PC_InvalidateSceneCaptures();
  Kovan_PC_ApplyCurrentView();
  for (uint32_t sampler = 0; sampler < kSamplers; ++sampler)
    device->SetSamplerState(sampler, D3DSAMP_SRGBTEXTURE, 0);
}

}  // namespace

Kovan_PC_Effect* Kovan_PC_Fsfx_UseEffect(const char* name) {
  if (Kovan_PC_GetD3DDevice() == nullptr) return nullptr;
  Kovan_PC_Effect* effect = Kovan_PC_Effect_UseByName(name, 0);
  return effect != nullptr && effect->m_pxEffect != nullptr ? effect : nullptr;
}

void Kovan_PC_Fsfx_DrawEffectQuad(const Kovan_PC_FsfxQuadPass& pass,
                                  const Kovan_PC_FsfxQuadVertex (&fan)[4]) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  DrawObjects objects(device, pass.pixelRoutine);
  if (!objects.Complete()) return Kovan_PC_Effect_EndIfCurrent(pass.effect);
  SetUp(device, pass, objects);
  pass.effect->BeginPass(pass.pass);
  Kovan_Fsfx_ReapplyScissorRegion();
  device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(Kovan_PC_FsfxQuadVertex));
  Finish(device, pass.effect);
}

void Kovan_PC_Fsfx_InstallEffectQuad() { Kovan_Gfx_RegisterVertexRoutine(kVertexRoutine, PositionUV); }
