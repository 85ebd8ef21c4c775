/*
 * Draws a glow at a world position by rendering a small disc into an off-screen texture, shrinking
 * it through a chain of smaller textures and adding several of those over the current render
 * target. Kovan_PC_DrawGlare runs the stages in a fixed order: DrawSource fills the source,
 * HalveDownTheChain copies it down, AddLevels blends the levels back. They share the one Glare
 * record that Kovan_PC_CreateGlare fills and Kovan_PC_DestroyGlare empties. A lost device releases
 * the textures and a reset makes them again, while the two vertex buffers stay.
 */
#include "engine/fx/Kovan_SunGlare.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/fx/Kovan_LightShaft.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_Shaders.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

constexpr int32_t kScreen2DVertexShader = 31;
constexpr int32_t kScaleBiasVertexShader = 32;
constexpr int32_t kConstantByAlphaPixelShader = 15;
constexpr int32_t kBlendOpaque = 0;
constexpr int32_t kBlendAdd = 5;
constexpr int32_t kCombineOneTexture = 8;
// The sharpest levels to add. AddLevels makes one pass more for the coarsest level, and DrawDisc
// divides its brightness by that same number of passes.
constexpr int32_t kAddedLevels = 6;
constexpr int32_t kDiscSteps = 16;
// The disc's radius at intensity 1, in halves of the screen's height.
constexpr float kDiscRadius = 0.25f;
// Direct3D 9 has at most four render target slots, and DrawSource saves and restores them all.
constexpr DWORD kTargets = 4;

struct QuadVertex {
  float x, y, z, u, v;
};
// Clip-space corners clockwise from the top left, in the order of a triangle fan; v runs down
// while y runs up.
constexpr QuadVertex kQuad[4] = {{-1, 1, 1, 0, 0}, {1, 1, 1, 1, 0}, {1, -1, 1, 1, 1}, {-1, -1, 1, 0, 1}};

struct DiscVertex {
  float x, y;
  uint32_t colour;
};

struct Glare {
  IDirect3DTexture9* m_pxSource = nullptr;
  IDirect3DTexture9* m_apxChain[kKovanGlareMaxLevels] = {};
  // Usable levels counted from level 0; the chain's entries from this index on are null.
  int32_t m_iLevels = 0;
  IDirect3DVertexBuffer9* m_pxQuad = nullptr;
  IDirect3DVertexBuffer9* m_pxDisc = nullptr;
  bool m_bCallbacks = false;
};

// The record has no destructor that releases anything, so Kovan_PC_DestroyGlare has to run while
// the device still exists.
Glare& TheGlare() {
  static Glare glare;
  return glare;
}

template <typename Resource>
void Release(Resource*& resource) {
  if (resource != nullptr) resource->Release();
  resource = nullptr;
}

// The exponent of the largest power of two not above `size` (0 for sizes below 2).
int32_t Exponent(int32_t size) { return size < 2 ? 0 : std::bit_width(static_cast<uint32_t>(size)) - 1; }

// Null when the device refuses the texture. Sides are raised to at least 1, and the texture has a
// single mip level.
IDirect3DTexture9* Target(IDirect3DDevice9* device, int32_t width, int32_t height) {
  IDirect3DTexture9* texture = nullptr;
  device->CreateTexture(static_cast<UINT>(std::max(width, 1)), static_cast<UINT>(std::max(height, 1)), 1,
                        D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr);
  return texture;
}

// Overwrites the pointers without releasing them, so ReleaseTargets must have run before;
// Kovan_PC_CreateGlare and OnDeviceLost see to that.
void CreateTargets() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  Glare& g = TheGlare();
  const int32_t width = Kovan_PC_GetBackBufferWidth();
  const int32_t height = Kovan_PC_GetBackBufferHeight();
  g.m_pxSource = Target(device, width, height);
  const int32_t ex = Exponent(width), ey = Exponent(height);
  // A 1280 x 720 back buffer gives the exponents 10 and 9 and so 10 levels, from 1024 x 512 down
  // to 2 x 1.
  const int32_t levels = std::min(std::max(ex, ey), kKovanGlareMaxLevels);
  for (int32_t level = 0; level < levels; ++level) {
    // Each side's shift stops at its own exponent, so the shorter side stays at 1 while the longer
    // one goes on halving.
    g.m_apxChain[level] = Target(device, (1 << ex) >> std::min(level, ex), (1 << ey) >> std::min(level, ey));
    // A level that cannot be made ends the chain, and the levels before it remain in use.
    if (g.m_apxChain[level] == nullptr) break;
    g.m_iLevels = level + 1;
  }
}

void ReleaseTargets() {
  Glare& g = TheGlare();
  Release(g.m_pxSource);
  for (IDirect3DTexture9*& level : g.m_apxChain) Release(level);
  g.m_iLevels = 0;
}

// Takes the array by reference so that sizeof covers all its vertices. The managed pool keeps the
// contents across a device reset, which is why the lost callback leaves these buffers alone.
template <typename Vertex, size_t N>
IDirect3DVertexBuffer9* Buffer(IDirect3DDevice9* device, const Vertex (&vertices)[N]) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  if (FAILED(device->CreateVertexBuffer(sizeof(vertices), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer,
                                        nullptr)))
    return nullptr;
  void* data = nullptr;
  if (FAILED(buffer->Lock(0, sizeof(vertices), &data, 0))) {
    Release(buffer);
    return nullptr;
  }
  std::memcpy(data, vertices, sizeof(vertices));
  buffer->Unlock();
  return buffer;
}

// The centre in opaque white, the rim (first and last at (-1, 0)) in transparent black.
void DiscVertices(DiscVertex (&disc)[kDiscSteps + 2]) {
  disc[0] = {0.0f, 0.0f, 0xFFFFFFFFu};
  for (int32_t step = 0; step <= kDiscSteps; ++step) {
    const float angle = 3.14159265f + 2.0f * 3.14159265f * static_cast<float>(step) / kDiscSteps;
    disc[step + 1] = {std::cos(angle), std::sin(angle), 0u};
  }
  // Sets the closing rim point to the exact (-1, 0) instead of the rounded cosine and sine of
  // three half turns, so the fan closes without a gap.
  disc[kDiscSteps + 1] = {-1.0f, 0.0f, 0u};
}

void OnDeviceLost(void*) { ReleaseTargets(); }

// Returns true even if a texture could not be made; Kovan_PC_DrawGlare then finds the gap and
// draws nothing or uses the shorter chain.
bool OnDeviceReset(void*) {
  CreateTargets();
  return true;
}

// GetSurfaceLevel adds a reference, which the caller has to release.
IDirect3DSurface9* Surface(IDirect3DTexture9* texture) {
  IDirect3DSurface9* surface = nullptr;
  texture->GetSurfaceLevel(0, &surface);
  return surface;
}

// The disc grows with the intensity and stays round on a wide screen; its centre is as
// bright as the colour times the intensity once the chain's passes have added it up.
void DrawDisc(IDirect3DDevice9* device, float intensity, const float (&colour)[3], const float (&screen)[3]) {
  const float aspect =
      static_cast<float>(Kovan_PC_GetBackBufferWidth()) / static_cast<float>(Kovan_PC_GetBackBufferHeight());
  // Three registers: the centre moved from 0..1 screen space to clip space with y turned over,
  // then four ones, then the radii and the intensity. A screen position of (0.5, 0.5) becomes (0,
  // 0), and at 16:9 the horizontal radius is about 0.14 against 0.25 vertically.
  const float vertex[12] = {2.0f * screen[0] - 1.0f,
                            1.0f - 2.0f * screen[1],
                            0.0f,
                            0.0f,
                            1.0f,
                            1.0f,
                            1.0f,
                            1.0f,
                            kDiscRadius / aspect,
                            kDiscRadius,
                            0.0f,
                            intensity};
  // Splits the brightness over the passes of AddLevels: with 10 levels there are 7 passes, so an
  // intensity of 0.7 gives 0.1 to each.
  const float share = intensity / static_cast<float>(std::min(kAddedLevels, TheGlare().m_iLevels) + 1);
  const float pixel[4] = {colour[0] * share, colour[1] * share, colour[2] * share, 1.0f};
  Kovan_PC_SetVertexShader(kScreen2DVertexShader);
  Kovan_PC_SetPixelShader(kConstantByAlphaPixelShader);
  Kovan_PC_SetVertexShaderConstants(0, vertex, 3);
  device->SetPixelShaderConstantF(0, pixel, 1);
  Kovan_PC_RequestBlendMode(kBlendOpaque);
  Kovan_PC_RequestCullMode(0);
  Kovan_PC_GetRenderStates().SetDepthTest(true);
  Kovan_PC_RequestDepthFunc(0);
  Kovan_PC_RequestDepthWrite(false);
  device->SetStreamSource(0, TheGlare().m_pxDisc, 0, sizeof(DiscVertex));
  device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, kDiscSteps);
}

void DrawSource(IDirect3DDevice9* device, float intensity, const float (&colour)[3],
                const float (&screen)[3]) {
  IDirect3DSurface9* targets[kTargets] = {};
  // GetRenderTarget adds a reference to each surface it returns, which the loop at the end
  // releases after restoring the slot. An empty slot stays null and is restored as null.
  for (DWORD target = 0; target < kTargets; ++target) device->GetRenderTarget(target, &targets[target]);
  for (DWORD target = 1; target < kTargets; ++target) device->SetRenderTarget(target, nullptr);
  IDirect3DSurface9* source = Surface(TheGlare().m_pxSource);
  device->SetRenderTarget(0, source);
  // Has to follow SetRenderTarget, because changing target 0 resets the viewport in Direct3D 9.
  Kovan_PC_SetFullScreenViewport();
  // Clears the colour only, so a bound depth buffer keeps its contents.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
  DrawDisc(device, intensity, colour, screen);
  Release(source);
  for (DWORD target = 0; target < kTargets; ++target) {
    device->SetRenderTarget(target, targets[target]);
    Release(targets[target]);
  }
}

void HalveDownTheChain(IDirect3DDevice9* device) {
  const Glare& g = TheGlare();
  IDirect3DSurface9* from = Surface(g.m_pxSource);
  for (int32_t level = 0; level < g.m_iLevels; ++level) {
    IDirect3DSurface9* into = Surface(g.m_apxChain[level]);
    // The first copy fits the screen-sized source to the power-of-two level 0, and each later one
    // halves the level before it. Linear filtering blends neighbouring texels, which softens the
    // disc step by step.
    device->StretchRect(from, nullptr, into, nullptr, D3DTEXF_LINEAR);
    Release(from);
    from = into;
  }
  Release(from);
}

void AddLevels(IDirect3DDevice9* device) {
  const Glare& g = TheGlare();
  Kovan_PC_SetVertexShader(kScaleBiasVertexShader);
  Kovan_PC_SetPixelShader(-1);
  Kovan_PC_RequestBlendMode(kBlendAdd);
  // Set after the blend mode is requested, so that the source colour is added at full weight.
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  Kovan_PC_RequestTextureCombine(kCombineOneTexture);
  Kovan_PC_GetRenderStates().SetDepthTest(false);
  device->SetStreamSource(0, g.m_pxQuad, 0, sizeof(QuadVertex));
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  const int32_t added = std::min(kAddedLevels, g.m_iLevels);
  float c0[4] = {};
  for (int32_t level = 0; level <= added; ++level) {
    // The extra last pass reuses the scale of the pass before it.
    const int32_t i = std::min(level, added - 1);
    const float shrink = static_cast<float>(i);
    // The scale and bias keep 0.5 in place, since 0.5 * (1 - i/64) + i/128 = 0.5. For i = 3 they
    // are 0.953125 and 0.0234375.
    c0[0] = c0[1] = 1.0f - shrink / 64.0f;
    c0[2] = c0[3] = shrink / 128.0f;
    Kovan_PC_SetVertexShaderConstants(0, c0, 1);
    // With 10 levels the passes draw levels 0 to 5 and then 9. With 6 or fewer the last level is
    // drawn twice, which keeps the number of passes that DrawDisc counted on.
    device->SetTexture(0, g.m_apxChain[level < added ? level : g.m_iLevels - 1]);
    device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2);
  }
  // Unbinds the last level, which the next glare writes into again. The textures were set directly
  // on the device, so the renderer's record of them is marked stale.
  device->SetTexture(0, nullptr);
  Kovan_PC_MarkTexturesStale();
  Kovan_PC_GetRenderStates().SetBlendMode(kBlendOpaque);
  Kovan_PC_GetRenderStates().SetDepthTest(true);
  Kovan_PC_RequestDepthWrite(true);
}

}  // namespace

void Kovan_PC_CreateGlare() {
  // Makes a second call start afresh instead of leaking the resources or registering the callbacks
  // twice.
  Kovan_PC_DestroyGlare();
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  Glare& g = TheGlare();
  Kovan_PC_AddDeviceLostCallback(OnDeviceLost, nullptr);
  Kovan_PC_AddDeviceResetCallback(OnDeviceReset, nullptr);
  g.m_bCallbacks = true;
  DiscVertex disc[kDiscSteps + 2];
  DiscVertices(disc);
  g.m_pxQuad = Buffer(device, kQuad);
  g.m_pxDisc = Buffer(device, disc);
  CreateTargets();
}

void Kovan_PC_DestroyGlare() {
  Glare& g = TheGlare();
  ReleaseTargets();
  Release(g.m_pxQuad);
  Release(g.m_pxDisc);
  // Without a device Kovan_PC_CreateGlare registers nothing, so there is nothing to remove.
  if (!g.m_bCallbacks) return;
  Kovan_PC_RemoveDeviceLostCallback(OnDeviceLost, nullptr);
  Kovan_PC_RemoveDeviceResetCallback(OnDeviceReset, nullptr);
  g.m_bCallbacks = false;
}

int32_t Kovan_PC_GetGlareLevels() { return TheGlare().m_iLevels; }

void Kovan_PC_DrawGlare(const Kovan_Vector3& sun, const float (&colour)[3]) {
  const Glare& g = TheGlare();
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  if (device == nullptr || camera == nullptr || g.m_iLevels == 0 || g.m_pxSource == nullptr ||
      g.m_pxQuad == nullptr || g.m_pxDisc == nullptr)
    return;
  const float intensity = Kovan_Glare_Intensity(sun, *camera);
  if (intensity <= 0.0f) return;
  float screen[3] = {sun.x, sun.y, sun.z};
  Kovan_RenderCamera_WorldToScreen(screen, false);
  DrawSource(device, intensity, colour, screen);
  HalveDownTheChain(device);
  // Restoring target 0 in DrawSource reset the viewport, so it is set again before the levels are
  // added.
  Kovan_PC_SetFullScreenViewport();
  AddLevels(device);
  Kovan_PC_SetPixelShader(-1);
  Kovan_PC_ApplyCurrentView();
}
