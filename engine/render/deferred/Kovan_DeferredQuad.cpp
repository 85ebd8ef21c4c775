/*
 * Draws the quad, overrides a stage's sampler states and makes shaders for the full-screen passes.
 * A pass holds a point sampler for each stage it reads, sets the shader made here and then draws
 * the quad, which itself sets only the vertex shader and format.
 */
#include "engine/render/deferred/Kovan_DeferredQuad.h"

#include <vector>

#include "engine/render/Kovan_PC_Shaders.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

constexpr DWORD kQuadFormat = D3DFVF_XYZ | D3DFVF_TEX1;
constexpr int32_t kPassThroughVertexShader = 38;

constexpr D3DSAMPLERSTATETYPE kSamplerStates[5] = {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER,
                                                   D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV};
constexpr DWORD kPointClamp[5] = {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE, D3DTADDRESS_CLAMP,
                                  D3DTADDRESS_CLAMP};

struct QuadVertex {
  float x, y, z, u, v;
};

}  // namespace

// An effect's draw needs a vertex program of its own, hence the built-in pass-through one.
void Kovan_DeferredQuad_Draw(IDirect3DDevice9* device) {
  // Positions are already in clip space, where y grows upwards while v grows downwards, so corner
  // (-1, 1) takes texture coordinate (0, 0). The fan makes triangles 0-1-2 and 0-2-3.
  const QuadVertex corners[4] = {{-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {1, -1, 0, 1, 1}, {-1, -1, 0, 0, 1}};
  device->SetVertexShader(Kovan_PC_GetBuiltinVertexShader(kPassThroughVertexShader));
  device->SetFVF(kQuadFormat);
  device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, corners, sizeof(QuadVertex));
  device->SetVertexShader(nullptr);
}

Kovan_DeferredPointSampler::Kovan_DeferredPointSampler(IDirect3DDevice9* device, DWORD stage)
    : m_pxDevice(device), m_uStage(stage) {
  for (int32_t i = 0; i < 5; ++i) {
    device->GetSamplerState(stage, kSamplerStates[i], &m_auValues[i]);
    device->SetSamplerState(stage, kSamplerStates[i], kPointClamp[i]);
  }
}

// Two samplers on one stage must end in reverse order of their making, or the later one puts point
// sampling back last.
Kovan_DeferredPointSampler::~Kovan_DeferredPointSampler() {
  for (int32_t i = 0; i < 5; ++i) m_pxDevice->SetSamplerState(m_uStage, kSamplerStates[i], m_auValues[i]);
}

IDirect3DPixelShader9* Kovan_DeferredQuad_MakeShader(IDirect3DDevice9* device, const char* name,
                                                     Kovan_GfxPixelRoutine routine) {
  Kovan_Gfx_RegisterPixelRoutine(name, routine);
  // The shader code is written from the name alone, so the routine is registered first.
  const std::vector<DWORD> code = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), name);
  IDirect3DPixelShader9* shader = nullptr;
  return SUCCEEDED(device->CreatePixelShader(code.data(), &shader)) ? shader : nullptr;
}
