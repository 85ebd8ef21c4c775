/*
 * Supplies the pieces a full-screen effect pass is built from: shader pairs, saved render targets,
 * borrowed texture stages, the quad's vertices and a complete draw. Kovan_PC_Fsfx_DrawEffectQuad
 * takes an effect already made current by Kovan_PC_Fsfx_UseEffect, captures the picture, draws the
 * quad over it and resets the state. The helper classes hold Direct3D references for their
 * lifetime and release them in their destructors. The vertex routine must be installed before a
 * quad is drawn, because the shaders refer to their routines by name.
 */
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

// Matches Kovan_PC_FsfxQuadVertex: four position floats fill bytes 0 to 15, so the texture
// coordinate starts at 16.
const D3DVERTEXELEMENT9 kQuadDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END};

// Positions arrive in clip space already, so they pass through untransformed and no constants are
// read.
void PositionUV(const Kovan_GfxVertexInput& in, const float*, Kovan_GfxVertexOutput* out) {
  std::copy(in.position, in.position + 4, out->position);
  out->texcoord[0][0] = in.texcoord[0][0];
  out->texcoord[0][1] = in.texcoord[0][1];
}

void SetUp(IDirect3DDevice9* device, const Kovan_PC_FsfxQuadPass& pass,
           const Kovan_PC_FsfxQuadShaders& shaders) {
  // The quad draws over the picture it reads, and Direct3D 9 cannot reliably sample the current
  // render target, so it reads a copy taken first.
  Kovan_PC_CaptureScene();
  device->SetTexture(0, Kovan_PC_GetSceneCaptureTexture());
  pass.effect->SetTexture(pass.inputParameter, Kovan_PC_GetSceneCaptureTexture());
  device->SetPixelShaderConstantF(0, pass.pixelConstants, pass.constantCount);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, pass.addressMode);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, pass.addressMode);
  Kovan_PC_SetFullScreenViewport();
  Kovan_PC_GetRenderStates().SetAlphaTest(false);
  Kovan_PC_RequestCullMode(0);
  device->SetRenderState(D3DRS_ZENABLE, 0);
  Kovan_PC_RequestBlendMode(kBlendAlpha);
  shaders.Bind(device);
}

void Finish(IDirect3DDevice9* device, Kovan_PC_Effect* effect, const char* inputParameter) {
  effect->EndPass();
  Kovan_PC_Effect_EndIfCurrent(effect);
  device->SetVertexShader(nullptr);
  device->SetTexture(0, nullptr);
  effect->SetTexture(inputParameter, nullptr);
  device->SetRenderState(D3DRS_ZENABLE, 1);
  Kovan_PC_RequestDepthWrite(true);
  Kovan_PC_SetPixelShader(-1);
  Kovan_PC_RequestDepthFunc(0);
  Kovan_PC_MarkTexturesStale();
  // The capture predates the quad, so a later pass has to take a new one.
  Kovan_PC_InvalidateSceneCaptures();
  Kovan_PC_ApplyCurrentView();
  for (uint32_t sampler = 0; sampler < kSamplers; ++sampler)
    device->SetSamplerState(sampler, D3DSAMP_SRGBTEXTURE, 0);
}

}  // namespace

// A failed creation leaves its pointer null; Complete reports that, and the destructor releases
// whatever was made.
Kovan_PC_FsfxQuadShaders::Kovan_PC_FsfxQuadShaders(IDirect3DDevice9* device, const char* pixelRoutine) {
  const std::vector<DWORD> vertex = Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), kVertexRoutine);
  const std::vector<DWORD> pixel = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), pixelRoutine);
  device->CreateVertexShader(vertex.data(), &m_pxVertexShader);
  device->CreatePixelShader(pixel.data(), &m_pxPixelShader);
  device->CreateVertexDeclaration(kQuadDeclaration, &m_pxDeclaration);
}

Kovan_PC_FsfxQuadShaders::~Kovan_PC_FsfxQuadShaders() {
  if (m_pxVertexShader != nullptr) m_pxVertexShader->Release();
  if (m_pxPixelShader != nullptr) m_pxPixelShader->Release();
  if (m_pxDeclaration != nullptr) m_pxDeclaration->Release();
}

bool Kovan_PC_FsfxQuadShaders::Complete() const {
  return m_pxVertexShader != nullptr && m_pxPixelShader != nullptr && m_pxDeclaration != nullptr;
}

void Kovan_PC_FsfxQuadShaders::Bind(IDirect3DDevice9* device) const {
  device->SetVertexDeclaration(m_pxDeclaration);
  device->SetVertexShader(m_pxVertexShader);
  device->SetPixelShader(m_pxPixelShader);
  device->SetStreamSource(0, nullptr, 0, 0);
}

Kovan_PC_FsfxRememberedTargets::Kovan_PC_FsfxRememberedTargets(IDirect3DDevice9* device)
    : m_pxDevice(device) {
  // Both getters add a reference, which keeps the surfaces alive until the destructor, whether or
  // not Restore is called.
  device->GetRenderTarget(0, &m_pxTarget);
  device->GetDepthStencilSurface(&m_pxDepth);
}

Kovan_PC_FsfxRememberedTargets::~Kovan_PC_FsfxRememberedTargets() {
  if (m_pxTarget != nullptr) m_pxTarget->Release();
  if (m_pxDepth != nullptr) m_pxDepth->Release();
}

void Kovan_PC_FsfxRememberedTargets::Restore() const {
  // Setting target 0 resets the viewport and scissor rectangle to the whole target, so callers
  // have to apply their view afterwards.
  m_pxDevice->SetRenderTarget(0, m_pxTarget);
  m_pxDevice->SetDepthStencilSurface(m_pxDepth);
}

// The count is cut to the size of the arrays, and a stage's old values are read before they are
// overwritten.
Kovan_PC_FsfxBorrowedStages::Kovan_PC_FsfxBorrowedStages(IDirect3DDevice9* device, uint32_t count)
    : m_pxDevice(device), m_uCount(std::min(count, kMaxStages)) {
  for (uint32_t stage = 0; stage < m_uCount; ++stage) {
    device->GetTexture(stage, &m_apxTextures[stage]);
    device->GetSamplerState(stage, D3DSAMP_ADDRESSU, &m_auAddress[stage][0]);
    device->GetSamplerState(stage, D3DSAMP_ADDRESSV, &m_auAddress[stage][1]);
    device->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  }
}

Kovan_PC_FsfxBorrowedStages::~Kovan_PC_FsfxBorrowedStages() {
  for (uint32_t stage = 0; stage < m_uCount; ++stage) {
    // Bound again before the reference from GetTexture is dropped, so the texture cannot die in
    // between; a null entry empties the stage.
    m_pxDevice->SetTexture(stage, m_apxTextures[stage]);
    if (m_apxTextures[stage] != nullptr) m_apxTextures[stage]->Release();
    m_pxDevice->SetSamplerState(stage, D3DSAMP_ADDRESSU, m_auAddress[stage][0]);
    m_pxDevice->SetSamplerState(stage, D3DSAMP_ADDRESSV, m_auAddress[stage][1]);
  }
}

// Clip-space y points up while v runs down, so y = 1 takes v0.
void Kovan_PC_Fsfx_QuadFan(float u0, float v0, float u1, float v1, Kovan_PC_FsfxQuadVertex (&fan)[4]) {
  fan[0] = {-1, 1, 0, 1, u0, v0};
  fan[1] = {1, 1, 0, 1, u1, v0};
  fan[2] = {1, -1, 0, 1, u1, v1};
  fan[3] = {-1, -1, 0, 1, u0, v1};
}

Kovan_PC_Effect* Kovan_PC_Fsfx_UseEffect(const char* name) {
  if (Kovan_PC_GetD3DDevice() == nullptr) return nullptr;
  Kovan_PC_Effect* effect = Kovan_PC_Effect_UseByName(name, 0);
  // An effect can be found by name and still have nothing loaded behind it; both cases give null,
  // so callers need one test.
  return effect != nullptr && effect->m_pxEffect != nullptr ? effect : nullptr;
}

void Kovan_PC_Fsfx_DrawEffectQuad(const Kovan_PC_FsfxQuadPass& pass,
                                  const Kovan_PC_FsfxQuadVertex (&fan)[4]) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  const Kovan_PC_FsfxQuadShaders shaders(device, pass.pixelRoutine);
  // No state has been set up yet, so ending the effect is all the cleanup needed and the picture
  // stays as it was.
  if (!shaders.Complete()) return Kovan_PC_Effect_EndIfCurrent(pass.effect);
  SetUp(device, pass, shaders);
  pass.effect->BeginPass(pass.pass);
  Kovan_Fsfx_ReapplyScissorRegion();
  device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(Kovan_PC_FsfxQuadVertex));
  Finish(device, pass.effect, pass.inputParameter);
}

void Kovan_PC_Fsfx_SampleColoursAt(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage,
                                   const float* uv, int32_t count, float* const out[3]) {
  // Views the interleaved pairs as two columns with a step of 2: pixel 3 reads u from uv[6] and v
  // from uv[7].
  Kovan_GfxRowAttribute coordinates;
  coordinates.step = 2;
  coordinates.values[0] = uv;
  coordinates.values[1] = uv + 1;
  float* const colours[4] = {out[0], out[1], out[2], nullptr};
  Kovan_Gfx_SampleFloats(pipeline, stage, coordinates, 0, 1, count, colours);
}

void Kovan_PC_Fsfx_InstallEffectQuad() { Kovan_Gfx_RegisterVertexRoutine(kVertexRoutine, PositionUV); }
