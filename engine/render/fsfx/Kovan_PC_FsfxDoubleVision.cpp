#include "engine/render/fsfx/Kovan_PC_FsfxDoubleVision.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_Shaders.h"
#include "engine/render/fsfx/Kovan_Fsfx_ActiveList.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

constexpr const char* kEffect = "FSFX_SM30_DoubleVision";
constexpr const char* kVertexRoutine = "vs_fsfx_position_uv";
constexpr const char* kPixelRoutine = "ps_fsfx_double_vision";
constexpr int32_t kBlendAlpha = 1;  // source alpha / inverse source alpha
constexpr uint32_t kSamplers = 16;

struct QuadVertex {
  float x, y, z, w, u, v;
};
const D3DVERTEXELEMENT9 kQuadDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END};

void PositionUV(const Kovan_GfxVertexInput& in, const float*, Kovan_GfxVertexOutput* out) {
  std::copy(in.position, in.position + 4, out->position);
  out->texcoord[0][0] = in.texcoord[0][0];
  out->texcoord[0][1] = in.texcoord[0][1];
}

// The average of the picture at uv - (x1, y1) and at uv + (x2, y2) (c0); alpha 1.
void DoubleVision(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  const float* c0 = pipeline.pixelConstants.data();
  float first[4], second[4];
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[0][0] - c0[0], in.texcoord[0][1] - c0[1], first);
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[0][0] + c0[2], in.texcoord[0][1] + c0[3], second);
  for (int32_t i = 0; i < 3; ++i) out[i] = 0.5f * (first[i] + second[i]);
  out[3] = 1.0f;
}

// The shaders and declaration of one draw, released with it.
struct DrawObjects {
  explicit DrawObjects(IDirect3DDevice9* device) {
    const std::vector<DWORD> vertex = Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), kVertexRoutine);
    const std::vector<DWORD> pixel = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), kPixelRoutine);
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

void SetUpPass(IDirect3DDevice9* device, Kovan_PC_Effect* effect, const Kovan_PC_FsfxVisionOffsets& vision) {
  Kovan_PC_CaptureScene();
  device->SetTexture(0, Kovan_PC_GetSceneCaptureTexture());
  effect->SetTexture("g_xTexture", Kovan_PC_GetSceneCaptureTexture());
  const char* names[4] = {"g_fXOffset1", "g_fYOffset1", "g_fXOffset2", "g_fYOffset2"};
  for (int32_t i = 0; i < 4; ++i) effect->SetFloat(names[i], vision.offsets[i]);
  device->SetPixelShaderConstantF(0, vision.offsets, 1);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
  Kovan_PC_SetFullScreenViewport();
  Kovan_PC_GetRenderStates().SetAlphaTest(false);
  Kovan_PC_RequestCullMode(0);
  device->SetRenderState(D3DRS_ZENABLE, 0);
  Kovan_PC_RequestBlendMode(kBlendAlpha);
}

void FinishPass(IDirect3DDevice9* device, Kovan_PC_Effect* effect) {
  effect->EndPass();
  Kovan_PC_Effect_EndIfCurrent(effect);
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

void Render(const Kovan_Fsfx_Element& element, float weight) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  Kovan_PC_Effect* effect = Kovan_PC_Effect_UseByName(kEffect, 0);
  if (effect == nullptr || effect->m_pxEffect == nullptr) return;
  DrawObjects objects(device);
  if (!objects.Complete()) return Kovan_PC_Effect_EndIfCurrent(effect);
  const Kovan_PC_FsfxVisionOffsets vision =
      Kovan_PC_Fsfx_VisionOffsets(static_cast<const Kovan_Fsfx_Element_DoubleVision&>(element), weight,
                                  Kovan_Time_GetClock().scaledTotal);
  SetUpPass(device, effect, vision);
  const float e = vision.windowX;
  const float g = vision.windowY;
  const QuadVertex quad[4] = {
      {-1, -1, 0, 1, 1 - e, g}, {1, -1, 0, 1, e, g}, {1, 1, 0, 1, e, 1 - g}, {-1, 1, 0, 1, 1 - e, 1 - g}};
  device->SetVertexDeclaration(objects.declaration);
  device->SetVertexShader(objects.vertexShader);
  device->SetPixelShader(objects.pixelShader);
  device->SetStreamSource(0, nullptr, 0, 0);
  effect->BeginPass(0);
  Kovan_Fsfx_ReapplyScissorRegion();
  device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(QuadVertex));
  device->SetVertexShader(nullptr);
  FinishPass(device, effect);
}

}  // namespace

Kovan_PC_FsfxVisionOffsets Kovan_PC_Fsfx_VisionOffsets(const Kovan_Fsfx_Element_DoubleVision& element,
                                                       float weight, float time) {
  Kovan_PC_FsfxVisionOffsets vision;
  float reachX = 0.0f;
  float reachY = 0.0f;
  for (int32_t i = 0; i < 2; ++i) {
    const Kovan_Fsfx_VisionImage& image = element.m_axImages[i];
    const float angle = image.m_fSpeed * time + image.m_fPhase;
    const float swingX = std::sin(angle) * image.m_afSwing[0] * weight;
    const float swingY = std::cos(angle) * image.m_afSwing[1] * weight;
    const float staticX = image.m_afOffset[0] * weight;
    const float staticY = image.m_afOffset[1] * weight;
    vision.offsets[2 * i] = (staticX + swingX) * 0.01f;
    vision.offsets[2 * i + 1] = (staticY + swingY) * 0.01f;
    reachX = std::max(reachX, std::fabs(staticX) + std::fabs(swingX));
    reachY = std::max(reachY, std::fabs(staticY) + std::fabs(swingY));
  }
  vision.windowX = 1.0f / (reachX * 0.01f + 1.0f);
  vision.windowY = 1.0f / (reachY * 0.01f + 1.0f);
  return vision;
}

void Kovan_PC_Fsfx_InstallDoubleVisionPass() {
  Kovan_Gfx_RegisterVertexRoutine(kVertexRoutine, PositionUV);
  Kovan_Gfx_RegisterPixelRoutine(kPixelRoutine, DoubleVision);
  Kovan_Fsfx_SetPass(kKovanFsfxDoubleVision, Render);
}

void Kovan_PC_Fsfx_RemoveDoubleVisionPass() { Kovan_Fsfx_SetPass(kKovanFsfxDoubleVision, nullptr); }
