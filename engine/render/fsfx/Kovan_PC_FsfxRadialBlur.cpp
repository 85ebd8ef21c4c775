/*
 * Draws the zoom blur in two passes over the captured scene. RadialBlur is the installed entry: it
 * saves the state of the four texture stages, makes sure there is a scene capture, runs
 * RadialPasses and puts the state back. RadialPasses zooms horizontally from the capture into a
 * pooled half-size target, then vertically from that target onto the screen. Both draws use the
 * same four weights and differ only in the PassMapping, which MappingConstants turns into vertex
 * constants. The half-size target is held from its acquisition to the last line of RadialBlur.
 */
#include "engine/render/fsfx/Kovan_PC_FsfxRadialBlur.h"

#include <algorithm>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/Kovan_PC_Shaders.h"
#include "engine/render/fsfx/Kovan_Fsfx_ActiveList.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "platform/gfx/Kovan_D3D9Raster.h"

namespace {

constexpr int32_t kMappedTapsVertexShader = 36;
constexpr int32_t kWeightedTapsPixelShader = 10;
constexpr int32_t kCombineOneTexture = 8;
constexpr int32_t kBlendOpaque = 0;
constexpr uint32_t kTaps = 4;

// The position is already in clip space; u and v stay 0 because MappedTaps derives the texture
// coordinates from the position.
struct GridVertex {
  float x, y, z, u, v;
};
// 3 x 3 vertices, rows from the top, z 1.
constexpr GridVertex kGrid[9] = {{-1, 1, 1, 0, 0},  {0, 1, 1, 0, 0},  {1, 1, 1, 0, 0},
                                 {-1, 0, 1, 0, 0},  {0, 0, 1, 0, 0},  {1, 0, 1, 0, 0},
                                 {-1, -1, 1, 0, 0}, {0, -1, 1, 0, 0}, {1, -1, 1, 0, 0}};
// Two triangles for each of the four cells. The pair in a cell winds in opposite directions (0, 1,
// 3 clockwise, 1, 3, 4 the other way), so the whole grid shows only while culling is off.
constexpr uint16_t kGridIndices[24] = {0, 1, 3, 1, 3, 4, 1, 2, 4, 2, 4, 5,
                                       3, 4, 6, 4, 6, 7, 4, 5, 7, 5, 7, 8};

// The row's fourth term is added unscaled, as if the position had a w of 1.
float Dot(const float* position, const float* row) {
  return position[0] * row[0] + position[1] * row[1] + position[2] * row[2] + row[3];
}

// Vertex 36: texture coordinate k = (position . c[2k], position . c[2k + 1]); the grid's z
// takes no part (its rows' third terms are 0), the fourth term is the offset.
void MappedTaps(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  std::copy(in.position, in.position + 2, out->position);
  out->position[2] = 0.0f;
  out->position[3] = 1.0f;
  for (uint32_t k = 0; k < kTaps; ++k) {
    out->texcoord[k][0] = Dot(in.position, constants + 8 * k);
    out->texcoord[k][1] = Dot(in.position, constants + 8 * k + 4);
  }
}

// The mappings of the four taps from clip space to the source: scale by a half, offset by a
// half and half a source texel; taps 1 to 3 first zoom one axis about the centre.
struct PassMapping {
  bool vertical;
  float texelU, texelV;  // half a texel of the source
  float scaleDivisor;    // the half-size target's height
  float spread;
  float centre;  // percent of the half screen along the zoomed axis
};

// Tap k > 0 is scaled by s = 1 - (2k - 1) * spread / 4 / height. With spread 72 and height 360 the
// taps get 1, 0.95, 0.85 and 0.75. The shift (1 - s) * centre / 100 keeps the point at centre /
// 100 in clip space fixed: for centre 50 and s 0.75, x = 0.5 gives 0.375 + 0.125 = 0.5 again, so
// all taps meet there. A centre of 0 is the middle of the screen.
void MappingConstants(const PassMapping& m, float constants[8 * kTaps]) {
  // The terms not written below must be 0, so that u depends on x alone and v on y alone.
  std::fill(constants, constants + 8 * kTaps, 0.0f);
  for (uint32_t k = 0; k < kTaps; ++k) {
    const float s = k == 0 ? 1.0f : 1.0f - static_cast<float>(2 * k - 1) * m.spread * 0.25f / m.scaleDivisor;
    const float shift = (1.0f - s) * m.centre * 0.01f;
    float* u = constants + 8 * k;
    float* v = u + 4;
    u[0] = 0.5f * (m.vertical ? 1.0f : s);
    u[3] = 0.5f * (m.vertical ? 0.0f : shift) + 0.5f + m.texelU;
    // v grows with y here, while texture rows run downwards, so each pass flips the picture; the
    // two passes have to stay a pair.
    v[1] = 0.5f * (m.vertical ? s : 1.0f);
    v[3] = 0.5f * (m.vertical ? shift : 0.0f) + 0.5f + m.texelV;
  }
}

// Binds the one source to all four stages, since each tap samples through its own stage. The
// constants fill 8 registers, two rows per tap. A draw from user memory leaves stream 0 and the
// index buffer unset on the device, so later draws have to bind their own.
void DrawGrid(IDirect3DDevice9* device, const PassMapping& mapping, IDirect3DBaseTexture9* source) {
  float constants[8 * kTaps];
  MappingConstants(mapping, constants);
  Kovan_PC_SetVertexShaderConstants(0, constants, 2 * kTaps);
  for (uint32_t stage = 0; stage < kTaps; ++stage) device->SetTexture(stage, source);
  device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 9, 8, kGridIndices, D3DFMT_INDEX16, kGrid,
                                 sizeof(GridVertex));
}

// Taken from the pool for the pass rather than kept, so that no pointer outlives a device
// that is destroyed and made again.
Kovan_PC_RenderTargetSet* HalfSizeTarget() {
  return Kovan_PC_RenderTargetSet_Acquire(0.5f, 0.5f, D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN, true, 1, false);
}

// Ends the references that GetTexture added. The texture is bound again before its release, so the
// device holds its own reference by then.
void RestoreStages(IDirect3DDevice9* device, IDirect3DBaseTexture9* const (&textures)[kTaps],
                   const DWORD (&address)[kTaps][2]) {
  for (uint32_t stage = 0; stage < kTaps; ++stage) {
    device->SetTexture(stage, textures[stage]);
    if (textures[stage] != nullptr) textures[stage]->Release();
    device->SetSamplerState(stage, D3DSAMP_ADDRESSU, address[stage][0]);
    device->SetSamplerState(stage, D3DSAMP_ADDRESSV, address[stage][1]);
  }
}

// Expects the stages saved and clamped and a scene capture made. Changes the render target and
// puts the screen and its depth surface back before the second draw.
void RadialPasses(IDirect3DDevice9* device, const Kovan_Fsfx_Element_RadialBlur& blur, float weight,
                  Kovan_PC_RenderTargetSet& half) {
  float weights[4];
  Kovan_PC_Fsfx_RadialWeights(blur.m_fStrength, weight, weights);
  const float pixelConstants[16] = {weights[0], weights[0], weights[0], 1.0f,       weights[1], weights[1],
                                    weights[1], weights[1], weights[2], weights[2], weights[2], weights[2],
                                    weights[3], weights[3], weights[3], weights[3]};
  Kovan_PC_SetVertexShader(kMappedTapsVertexShader);
  Kovan_PC_SetPixelShader(kWeightedTapsPixelShader);
  device->SetPixelShaderConstantF(0, pixelConstants, 4);
  device->SetRenderState(D3DRS_SRGBWRITEENABLE, 0);
  const float tw = static_cast<float>(half.m_iWidth);
  const float th = static_cast<float>(half.m_iHeight);
  const float w = static_cast<float>(Kovan_PC_GetBackBufferWidth());
  const float h = static_cast<float>(Kovan_PC_GetBackBufferHeight());

  IDirect3DSurface9* screen = nullptr;
  IDirect3DSurface9* depth = nullptr;
  // Both getters add a reference, released below once the surfaces are bound again. Without a
  // depth surface the pointer stays null, and null is what gets bound back.
  device->GetRenderTarget(0, &screen);
  device->GetDepthStencilSurface(&depth);
  device->SetRenderTarget(0, half.m_apxSurfaces[0]);
  for (DWORD other = 1; other < 4; ++other) device->SetRenderTarget(other, nullptr);
  device->SetDepthStencilSurface(nullptr);
  const D3DVIEWPORT9 viewport{0, 0, static_cast<DWORD>(tw), static_cast<DWORD>(th), 0.0f, 1.0f};
  device->SetViewport(&viewport);
  // The target's height divides the spread in both passes, so a tap has the same zoom factor
  // horizontally and vertically whatever the shape of the screen.
  DrawGrid(device, {false, 0.5f / w, 0.5f / h, th, blur.m_fSpread, blur.m_fCentreX},
           Kovan_PC_GetSceneCaptureTexture());

  device->SetRenderTarget(0, screen);
  device->SetDepthStencilSurface(depth);
  if (screen != nullptr) screen->Release();
  if (depth != nullptr) depth->Release();
  // Binding a render target resets the viewport and the scissor rectangle to the size of that
  // target, so both are set again for the screen before the second draw.
  Kovan_PC_SetFullScreenViewport();
  Kovan_Fsfx_ReapplyScissorRegion();
  DrawGrid(device, {true, 0.5f / tw, 0.5f / th, th, blur.m_fSpread, blur.m_fCentreY}, half.m_apxTextures[0]);
}

// The cast below relies on this pass being installed only for the radial blur's element type.
void RadialBlur(const Kovan_Fsfx_Element& element, float weight) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  // The target is acquired only when there is something to draw, so the early return never leaves
  // one marked in use.
  Kovan_PC_RenderTargetSet* half = device != nullptr && weight > 0.0f ? HalfSizeTarget() : nullptr;
  if (half == nullptr) return;
  Kovan_PC_RequestTextureCombine(kCombineOneTexture);
  Kovan_PC_RequestBlendMode(kBlendOpaque);
  Kovan_PC_GetRenderStates().SetAlphaTest(false);
  device->SetRenderState(D3DRS_ZENABLE, 0);
  Kovan_PC_RequestDepthWrite(false);
  IDirect3DBaseTexture9* textures[kTaps] = {};
  DWORD address[kTaps][2] = {};
  for (uint32_t stage = 0; stage < kTaps; ++stage) {
    device->GetTexture(stage, &textures[stage]);
    device->GetSamplerState(stage, D3DSAMP_ADDRESSU, &address[stage][0]);
    device->GetSamplerState(stage, D3DSAMP_ADDRESSV, &address[stage][1]);
    // Tap 0 reaches half a texel past 1 at the picture's edge; wrapping would bring in colour from
    // the opposite side.
    device->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  }
  // Has to come before RadialPasses, whose first draw reads the capture; a capture that is still
  // valid is used again.
  if (!Kovan_PC_IsSceneCaptureValid()) Kovan_PC_CaptureScene();
  RadialPasses(device, static_cast<const Kovan_Fsfx_Element_RadialBlur&>(element), weight, *half);
  RestoreStages(device, textures, address);
  Kovan_PC_SetPixelShader(-1);
  Kovan_PC_RequestDepthFunc(0);
  device->SetRenderState(D3DRS_ZENABLE, 1);
  Kovan_PC_MarkTexturesStale();
  // The screen now holds the blurred picture, so a later effect must not reuse the capture taken
  // before it.
  Kovan_PC_InvalidateSceneCaptures();
  Kovan_PC_ApplyCurrentView();
  device->SetRenderState(D3DRS_SRGBWRITEENABLE, Kovan_PC_UseGammaCorrection() ? 1 : 0);
  // Gives the target back to the pool; a return added above this line would keep it taken.
  half->m_bInUse = false;
}

}  // namespace

// At strength 100 and weight 1 the result is 0.25, 0.28125, 0.28125, 0.1875. The picture gives up
// at most three quarters of its share in that range; the farthest copy takes a quarter of what is
// given up and the near copies split the rest.
void Kovan_PC_Fsfx_RadialWeights(float strength, float weight, float out[4]) {
  const float c = 1.0f - strength * weight * 0.01f * 0.75f;
  const float f = (1.0f - c) * 0.25f;
  const float g = (1.0f - c - f) * 0.5f;
  out[0] = c;
  out[1] = g;
  out[2] = g;
  out[3] = f;
}

void Kovan_PC_Fsfx_InstallRadialBlurPass() {
  Kovan_Gfx_RegisterVertexRoutine("vs_radial_taps", MappedTaps);
  Kovan_Fsfx_SetPass(kKovanFsfxRadialBlur, RadialBlur);
}

void Kovan_PC_Fsfx_RemoveRadialBlurPass() { Kovan_Fsfx_SetPass(kKovanFsfxRadialBlur, nullptr); }
