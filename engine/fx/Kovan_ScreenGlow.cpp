/*
 * Keeps one shared set of glow resources and draws the effect in four passes: the scene's bright
 * parts go into texture A, a blur across goes into B, a blur down comes back into A, and A is
 * blended over the picture. Creation has to succeed before a draw does anything. Losing the device
 * drops only the two textures, and the reset callback runs the whole creation again. Rendering
 * borrows render targets, filters and texture stages, so the order in which they are saved,
 * changed and put back matters throughout.
 */
#include "engine/fx/Kovan_ScreenGlow.h"

#include <cstring>

#include "engine/fx/Kovan_ScreenTint.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_Shaders.h"
#include "engine/render/fsfx/Kovan_PC_FsfxEffectQuad.h"

namespace {

constexpr int32_t kPassUVVertexShader = 20;
constexpr int32_t kBlurTapsVertexShader = 21;
constexpr int32_t kToneCurvePixelShader = 9;
constexpr int32_t kWeightedTapsPixelShader = 10;
constexpr int32_t kCombineOneTexture = 8;
constexpr int32_t kDepthAlways = 1;
constexpr uint32_t kStages = 4;
// Render targets the passes put aside (the scene set binds up to four).
constexpr DWORD kTargets = 4;

struct QuadVertex {
  float x, y, z, u, v;
};
// Corners in clip space, in fan order from the top left, with v running downwards. Four vertices
// of five floats make the 80 bytes asserted below; the stride in DrawQuad relies on the same
// layout.
constexpr QuadVertex kQuad[4] = {{-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {1, -1, 0, 1, 1}, {-1, -1, 0, 0, 1}};
static_assert(sizeof(kQuad) == 80);

// Luminance weights, then the curve that keeps what is brighter than about a quarter.
constexpr float kBrightConstants[12] = {0.296875f, 0.59375f, 0.109375f,  0.0f,       0.667539f,  0.667539f,
                                        0.667539f, 0.0f,     -0.167539f, -0.167539f, -0.167539f, 0.0f};
// The weights sum to 1, so the blur leaves the brightness of an evenly lit area unchanged.
constexpr float kTapWeights[4] = {0.1f, 0.4f, 0.4f, 0.1f};
// Steps in texels, two apart and centred on +0.5 rather than on 0.
constexpr float kTapSteps[4] = {-2.5f, -0.5f, 1.5f, 3.5f};

struct Glow {
  IDirect3DTexture9* m_apxTextures[2] = {};  // A holds the bright parts and the result, B the half-blur
  IDirect3DSurface9* m_apxSurfaces[2] = {};
  IDirect3DVertexBuffer9* m_pxQuad = nullptr;
  float m_afAcross[16] = {};  // the taps' offsets, one vector each
  float m_afDown[16] = {};
  bool m_bReady = false;
  bool m_bCallbacks = false;
};

Glow& TheGlow() {
  static Glow glow;
  return glow;
}

template <typename Resource>
void Release(Resource*& resource) {
  if (resource != nullptr) resource->Release();
  resource = nullptr;
}

// Offsets depend only on the target size. At 128 the texel is 0.0078125, so the first tap across
// lies at -2.5 / 128 = -0.01953125, while its other axis stays at one texel. The last two
// components of each vector remain zero.
void ComputeOffsets(Glow& glow) {
  const float texel = 1.0f / static_cast<float>(kKovanGlowSize);
  for (int k = 0; k < 4; ++k) {
    float* across = glow.m_afAcross + 4 * k;
    float* down = glow.m_afDown + 4 * k;
    across[0] = kTapSteps[k] * texel;
    across[1] = texel;
    down[0] = texel;
    down[1] = kTapSteps[k] * texel;
  }
}

// Stops at the first failure and may leave one texture or surface behind; the caller releases
// whatever was made.
bool CreateTargets(IDirect3DDevice9* device, Glow& glow) {
  for (int i = 0; i < 2; ++i) {
    if (FAILED(device->CreateTexture(kKovanGlowSize, kKovanGlowSize, 1, D3DUSAGE_RENDERTARGET,
                                     D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &glow.m_apxTextures[i], nullptr)) ||
        FAILED(glow.m_apxTextures[i]->GetSurfaceLevel(0, &glow.m_apxSurfaces[i])))
      return false;
  }
  return true;
}

// The managed pool lets the buffer survive a device loss, unlike the default-pool targets, which
// must be released before the device can be reset. Failure is reported only through a null
// m_pxQuad.
void CreateQuad(IDirect3DDevice9* device, Glow& glow) {
  if (FAILED(device->CreateVertexBuffer(sizeof(kQuad), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &glow.m_pxQuad,
                                        nullptr)))
    return;
  void* data = nullptr;
  // A buffer that could not be filled is dropped, so that the ready flag stays false and the quad
  // is never drawn with undefined contents.
  if (FAILED(glow.m_pxQuad->Lock(0, sizeof(kQuad), &data, 0))) return Release(glow.m_pxQuad);
  std::memcpy(data, kQuad, sizeof(kQuad));
  glow.m_pxQuad->Unlock();
}

void OnDeviceLost(void*) { Kovan_ScreenGlow_ReleaseTextures(); }

// Reports success even when creation fails: the glow then simply isn't ready and its draw returns
// early.
bool OnDeviceReset(void*) {
  Kovan_ScreenGlow_CreateResources();
  return true;
}

// The stages' filters, the render targets and the depth-stencil surface, put back when the
// glow is done with them.
class SavedDeviceState {
 public:
  // The getters for targets and depth surface add a reference to what they return, which the
  // destructor gives back. The destructor restores nothing: targets and filters go back at
  // different moments, so each has its own call.
  explicit SavedDeviceState(IDirect3DDevice9* device) : m_pxDevice(device) {
    for (uint32_t stage = 0; stage < kStages; ++stage) {
      device->GetSamplerState(stage, D3DSAMP_MINFILTER, &m_auFilters[stage][0]);
      device->GetSamplerState(stage, D3DSAMP_MAGFILTER, &m_auFilters[stage][1]);
    }
    for (DWORD target = 0; target < kTargets; ++target)
      device->GetRenderTarget(target, &m_apxTargets[target]);
    device->GetDepthStencilSurface(&m_pxDepth);
  }
  ~SavedDeviceState() {
    for (IDirect3DSurface9*& target : m_apxTargets) Release(target);
    Release(m_pxDepth);
  }
  SavedDeviceState(const SavedDeviceState&) = delete;
  SavedDeviceState& operator=(const SavedDeviceState&) = delete;

  void RestoreTargets() const {
    for (DWORD target = 0; target < kTargets; ++target)
      m_pxDevice->SetRenderTarget(target, m_apxTargets[target]);
    m_pxDevice->SetDepthStencilSurface(m_pxDepth);
  }
  void RestoreFilters() const {
    for (uint32_t stage = 0; stage < kStages; ++stage) {
      m_pxDevice->SetSamplerState(stage, D3DSAMP_MINFILTER, m_auFilters[stage][0]);
      m_pxDevice->SetSamplerState(stage, D3DSAMP_MAGFILTER, m_auFilters[stage][1]);
    }
  }

 private:
  IDirect3DDevice9* m_pxDevice;
  DWORD m_auFilters[kStages][2] = {};
  IDirect3DSurface9* m_apxTargets[kTargets] = {};
  IDirect3DSurface9* m_pxDepth = nullptr;
};

void DrawQuad(IDirect3DDevice9* device) {
  device->SetStreamSource(0, TheGlow().m_pxQuad, 0, sizeof(QuadVertex));
  device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2);
}

// The viewport has to follow the target, because Direct3D 9 resets it whenever render target 0
// changes.
void IntoTarget(IDirect3DDevice9* device, int32_t target) {
  device->SetRenderTarget(0, TheGlow().m_apxSurfaces[target]);
  const D3DVIEWPORT9 viewport{0, 0, kKovanGlowSize, kKovanGlowSize, 0.0f, 1.0f};
  device->SetViewport(&viewport);
}

void SetPassStates(IDirect3DDevice9* device) {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetAlphaTest(false);
  states.m_iAlphaReference = 10;
  states.SetAlphaBlend(false);
  states.SetCullMode(0);
  states.SetDepthFunc(kDepthAlways);
  states.SetDepthWrite(false);
  // Only target 0 is drawn to. The others and the depth surface belong to the scene and need not
  // match a 128 x 128 target, so they are unbound for the passes.
  for (DWORD target = 1; target < kTargets; ++target) device->SetRenderTarget(target, nullptr);
  device->SetDepthStencilSurface(nullptr);
  device->SetRenderState(D3DRS_SRGBWRITEENABLE, 0);
}

void BrightPass(IDirect3DDevice9* device, IDirect3DTexture9* scene) {
  IntoTarget(device, 0);
  Kovan_PC_SetVertexShader(kPassUVVertexShader);
  Kovan_PC_SetPixelShader(kToneCurvePixelShader);
  device->SetPixelShaderConstantF(0, kBrightConstants, 3);
  device->SetTexture(0, scene);
  DrawQuad(device);
}

// Expects Blur to have set the shaders and weights. The target is the opposite of the source (0
// draws into 1, 1 into 0), so a pass never samples the texture it is writing.
void BlurPass(IDirect3DDevice9* device, int32_t from, const float (&offsets)[16]) {
  const Glow& glow = TheGlow();
  IntoTarget(device, 1 - from);
  for (uint32_t stage = 0; stage < kStages; ++stage) device->SetTexture(stage, glow.m_apxTextures[from]);
  Kovan_PC_SetVertexShaderConstants(0, offsets, 4);
  DrawQuad(device);
}

void Blur(IDirect3DDevice9* device) {
  // Each weight fills a whole vector, so it applies equally to the four colour channels.
  float weights[16];
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 4; ++i) weights[4 * k + i] = kTapWeights[k];
  Kovan_PC_SetVertexShader(kBlurTapsVertexShader);
  Kovan_PC_SetPixelShader(kWeightedTapsPixelShader);
  device->SetPixelShaderConstantF(0, weights, 4);
  BlurPass(device, 0, TheGlow().m_afAcross);
  // The second pass must read what the first wrote. Two passes also bring the result back to
  // texture 0, which is the one Composite samples.
  BlurPass(device, 1, TheGlow().m_afDown);
}

// Texture x factor x 2 added as a screen blend: colour (1 - screen) + screen.
void Composite(IDirect3DDevice9* device, float strength) {
  DWORD blend[3] = {};
  // These three states are changed on the device directly rather than through the render-state
  // object, so their old values are read from the device and written back the same way.
  device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend[0]);
  device->GetRenderState(D3DRS_SRCBLEND, &blend[1]);
  device->GetRenderState(D3DRS_DESTBLEND, &blend[2]);
  IDirect3DBaseTexture9* previous = nullptr;
  device->GetTexture(0, &previous);
  Kovan_PC_SetVertexShader(kPassUVVertexShader);
  // The composite uses the fixed-function texture stages set up below instead of a pixel shader.
  Kovan_PC_SetPixelShader(-1);
  device->SetTexture(0, TheGlow().m_apxTextures[0]);
  for (uint32_t stage = 1; stage < kStages; ++stage) device->SetTexture(stage, nullptr);
  const DWORD factor = Kovan_ScreenGlow_TextureFactor(strength);
  // The multiplication copies the byte into all four channels. Strength 0.605 gives 116, or
  // 0x74747474, and after the doubling the glow is weighted by about 0.91.
  device->SetRenderState(D3DRS_TEXTUREFACTOR, factor * 0x01010101u);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
  device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  // A glow of 0.5 over a screen value of 0.5 gives 0.5 x 0.5 + 0.5 = 0.75, so bright areas
  // approach white without overshooting it.
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVDESTCOLOR);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  DrawQuad(device);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, blend[0]);
  device->SetRenderState(D3DRS_SRCBLEND, blend[1]);
  device->SetRenderState(D3DRS_DESTBLEND, blend[2]);
  device->SetTexture(0, previous);
  // GetTexture added a reference, which must be given back once the texture is bound again.
  Release(previous);
  Kovan_PC_GetRenderStates().SetTextureCombine(kCombineOneTexture);
}

void Passes(IDirect3DDevice9* device, IDirect3DTexture9* scene, float strength) {
  const SavedDeviceState saved(device);
  const Kovan_PC_FsfxBorrowedStages stages(device, kStages);
  SetPassStates(device);
  BrightPass(device, scene);
  Blur(device);
  // The targets return before the composite, since that draw goes to the picture itself. Rebinding
  // target 0 also changes the viewport, hence the full-screen call that follows. The filters wait
  // until the last draw has sampled.
  saved.RestoreTargets();
  Kovan_PC_SetFullScreenViewport();
  Composite(device, strength);
  saved.RestoreFilters();
}

}  // namespace

void Kovan_ScreenGlow_CreateResources() {
  Kovan_ScreenGlow_ReleaseBuffer();
  Kovan_ScreenGlow_ReleaseTextures();
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  Glow& glow = TheGlow();
  // The reset callback re-enters this function, so the flag keeps the pair from being registered
  // twice. Registering before the targets are made means a failed creation is tried again at the
  // next reset.
  if (!glow.m_bCallbacks) {
    Kovan_PC_AddDeviceLostCallback(OnDeviceLost, nullptr);
    Kovan_PC_AddDeviceResetCallback(OnDeviceReset, nullptr);
    glow.m_bCallbacks = true;
  }
  if (!CreateTargets(device, glow)) return Kovan_ScreenGlow_ReleaseTextures();
  ComputeOffsets(glow);
  CreateQuad(device, glow);
  glow.m_bReady = glow.m_pxQuad != nullptr;
}

// Leaves the ready flag alone, which is why Kovan_ScreenGlow_IsReady also looks at a texture.
// Calling it again is harmless, as released pointers are null.
void Kovan_ScreenGlow_ReleaseTextures() {
  Glow& glow = TheGlow();
  for (int i = 0; i < 2; ++i) {
    Release(glow.m_apxSurfaces[i]);
    Release(glow.m_apxTextures[i]);
  }
}

void Kovan_ScreenGlow_ReleaseBuffer() {
  Glow& glow = TheGlow();
  Release(glow.m_pxQuad);
  glow.m_bReady = false;
}

void Kovan_ScreenGlow_Shutdown() {
  Kovan_ScreenGlow_ReleaseBuffer();
  Kovan_ScreenGlow_ReleaseTextures();
  Glow& glow = TheGlow();
  if (!glow.m_bCallbacks) return;
  Kovan_PC_RemoveDeviceLostCallback(OnDeviceLost, nullptr);
  Kovan_PC_RemoveDeviceResetCallback(OnDeviceReset, nullptr);
  glow.m_bCallbacks = false;
}

// The flag alone isn't enough: between a device loss and the reset it is still true while the
// textures are gone.
bool Kovan_ScreenGlow_IsReady() { return TheGlow().m_bReady && TheGlow().m_apxTextures[1] != nullptr; }

void Kovan_ScreenGlow_Render() {
  const float strength = Kovan_ScreenTint_GetStrength();
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (!Kovan_ScreenGlow_IsReady() || device == nullptr || strength < kKovanGlowLeastStrength) return;
  // A capture that is still valid is reused; otherwise the picture as it stands now is taken.
  if (!Kovan_PC_IsSceneCaptureValid()) Kovan_PC_CaptureScene();
  Kovan_PC_SetFullScreenViewport();
  IDirect3DTexture9* scene = Kovan_PC_GetSceneCaptureTexture();
  if (scene == nullptr) return;
  Passes(device, scene, strength);
  Kovan_PC_GetRenderStates().SetDepthFunc(0);
  Kovan_PC_GetRenderStates().SetDepthWrite(true);
  // Derived from the gamma setting, not from a saved value, because SetPassStates turned it off
  // without reading it.
  device->SetRenderState(D3DRS_SRGBWRITEENABLE, Kovan_PC_UseGammaCorrection() ? 1 : 0);
  // The passes bound textures on the device directly, so the renderer is told that its record of
  // them no longer holds.
  Kovan_PC_MarkTexturesStale();
}

Kovan_Fsfx_ScreenTintLink Kovan_ScreenGlow_TintLink() {
  Kovan_Fsfx_ScreenTintLink link;
  link.getColour = Kovan_ScreenTint_GetColour;
  link.getStrength = Kovan_ScreenTint_GetStrength;
  link.setColour = Kovan_ScreenTint_SetColour;
  link.setColourRaw = Kovan_ScreenTint_SetColourRaw;
  link.setStrength = Kovan_ScreenTint_SetStrength;
  // The draw takes no strength argument and reads the stored one, so a caller sets the strength
  // through this table before drawing.
  link.draw = Kovan_ScreenGlow_Render;
  return link;
}
