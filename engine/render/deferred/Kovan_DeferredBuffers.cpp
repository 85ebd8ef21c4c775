/*
 * Draws the scene set's textures as labelled quads and supplies the software device's routines for
 * their pixel shaders. Kovan_Deferred_ShowBuffers checks the switch and passes the scene set to
 * the draw, which binds the back buffer, sets the common states once and walks kViews. A view's
 * transform travels through pixel constants 0 to 4, where Shade reads it back. Afterwards the
 * sampler filter, the shaders and the selected head are set again for the code that follows.
 */
#include "engine/render/deferred/Kovan_DeferredBuffers.h"

#include <algorithm>
#include <cmath>

#include "engine/files/text/Kovan_FontTable.h"
#include "engine/render/Kovan_Font.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/Kovan_PC_Shaders.h"
#include "engine/render/deferred/Kovan_Deferred.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3D9Raster.h"

namespace {

constexpr int32_t kPlain = 24, kAbsolute = 25, kNormal = 26;
constexpr int32_t kPassThroughVertexShader = 38;
constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kRed = 0xFFFF0000u;
constexpr float kLabelSize = 0.5f;
constexpr uint32_t kScreenFractions = 1;

// The transforms: the colour itself, one channel as grey, and the depth's faint ramp.
constexpr float kIdentity[5][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}};
// Entry n copies channel n into red, green and blue, and the offset row sets alpha to 1. With
// kGrey[2] a texel of (0.1, 0.2, 0.7, 0.4) comes out as (0.7, 0.7, 0.7, 1).
constexpr float kGrey[4][5][4] = {{{1, 1, 1, 0}, {}, {}, {}, {0, 0, 0, 1}},
                                  {{}, {1, 1, 1, 0}, {}, {}, {0, 0, 0, 1}},
                                  {{}, {}, {1, 1, 1, 0}, {}, {0, 0, 0, 1}},
                                  {{}, {}, {}, {1, 1, 1, 0}, {0, 0, 0, 1}}};
// Blue becomes 0.02 times the sum of the four channels: a sum of -40 gives -0.8, which the
// absolute shader shows as 0.8. Alpha comes out as 0, so this view depends on blending and alpha
// test being off.
constexpr float kDepthRamp[5][4] = {
    {0, 0, 0.02f, 0}, {0, 0, 0.02f, 0}, {0, 0, 0.02f, 0}, {0, 0, 0.02f, 0}, {}};

// One view: its rectangle in quarter-screen units from the bottom strip, the built-in pixel
// shader, the source (0 base, 1 albedo, 2 normal-depth, 3 materials), the minification
// filter, the transform's five registers (weights of red, green, blue, alpha, and an
// offset) and its label.
struct View {
  float m_afRect[4];
  int32_t m_iPixelShader;
  int32_t m_iSource;
  uint32_t m_uFilter;
  const float (*m_pafConstants)[4];
  const char* m_pcLabel;
  uint32_t m_uLabelColour;
};

constexpr View kViews[] = {
    {{0, 0, 1, 1}, kPlain, 0, D3DTEXF_LINEAR, kIdentity, "Base", kWhite},
    {{1, 0, 2, 1}, kPlain, 1, D3DTEXF_LINEAR, kIdentity, "Albedo", kWhite},
    {{2, 0, 3, 1}, kNormal, 2, D3DTEXF_LINEAR, kIdentity, "Normals", kBlack},
    {{3, 0, 4, 1}, kPlain, 2, D3DTEXF_LINEAR, kGrey[2], "Specular Mask", kRed},
    {{3, -1, 4, 0}, kAbsolute, 2, D3DTEXF_POINT, kDepthRamp, "Depth", kRed},
    // The materials texture's four channels.
    {{0, -1, 1, 0}, kPlain, 3, D3DTEXF_LINEAR, kGrey[0], "", kWhite},
    {{1, -1, 2, 0}, kPlain, 3, D3DTEXF_LINEAR, kGrey[1], "", kWhite},
    {{2, -1, 3, 0}, kPlain, 3, D3DTEXF_LINEAR, kGrey[2], "", kWhite},
    {{2, -2, 3, -1}, kPlain, 3, D3DTEXF_LINEAR, kGrey[3], "", kWhite},
};

// The scene set's texture of a view's source.
IDirect3DTexture9* SourceTexture(const Kovan_PC_RenderTargetSet& scene, int32_t source) {
  // Views and scene set number their textures differently: source 1 (albedo) is texture 2 and
  // source 2 (normal-depth) is texture 1. An unknown source gives null, and its view is skipped.
  constexpr int32_t kTargetOf[4] = {0, 2, 1, 3};
  return source >= 0 && source < 4 ? scene.m_apxTextures[kTargetOf[source]] : nullptr;
}

// out = c0 x red + c1 x green + c2 x blue + c3 x alpha + c4.
void Transform(const float texel[4], const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  const float* c = pipeline.pixelConstants.data();
  for (int32_t j = 0; j < 4; ++j)
    out[j] = c[j] * texel[0] + c[4 + j] * texel[1] + c[8 + j] * texel[2] + c[12 + j] * texel[3] + c[16 + j];
}

enum class ViewKind { Plain, Absolute, Normal };

// The normal's x and y are stored as n x 0.5 + 0.5; z is the positive rest of the unit length.
template <ViewKind Kind>
void Shade(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  float texel[4];
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[0][0], in.texcoord[0][1], texel);
  if constexpr (Kind == ViewKind::Normal) {
    const float x = texel[0] * 2.0f - 1.0f, y = texel[1] * 2.0f - 1.0f;
    // The rebuilt z replaces the texel's blue before the transform. A texel with x 0.8 and y 0.5
    // decodes to 0.6 and 0, so z is 0.8 and is stored as 0.9. The max keeps the root real when
    // filtering or rounding makes x and y longer than a unit vector.
    texel[2] = std::sqrt(std::max(0.0f, 1.0f - x * x - y * y)) * 0.5f + 0.5f;
  }
  Transform(texel, pipeline, out);
  // The absolute value is taken before the clamp; the other way round negative results would all
  // show as 0.
  for (int32_t j = 0; j < 4; ++j)
    out[j] = std::clamp(Kind == ViewKind::Absolute ? std::fabs(out[j]) : out[j], 0.0f, 1.0f);
}

// The member order must match the vertex format chosen in SetStates: three position floats, then
// one texture coordinate pair.
struct ViewVertex {
  float x, y, z, u, v;
};

void DrawView(IDirect3DDevice9* device, const View& view, IDirect3DTexture9* texture) {
  Kovan_PC_SetPixelShader(view.m_iPixelShader);
  device->SetPixelShaderConstantF(0, &view.m_pafConstants[0][0], 5);
  device->SetTexture(0, texture);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, view.m_uFilter);
  const float* r = view.m_afRect;
  // Four units span the screen from -1 to 1, and a strip is 0.4 high. The rectangle {3, -1, 4, 0}
  // runs from 0.5 to 1 across and from -0.2 down to -0.6. Its label uses fractions from the top
  // left instead: 0.75 across and 0.6 down, the same corner.
  const float left = r[0] * 0.5f - 1.0f, right = r[2] * 0.5f - 1.0f;
  const float top = -0.6f - 0.4f * r[1], bottom = -0.6f - 0.4f * r[3];
  const ViewVertex corners[4] = {
      {left, top, 0, 0, 0}, {right, top, 0, 1, 0}, {left, bottom, 0, 0, 1}, {right, bottom, 0, 1, 1}};
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, corners, sizeof(ViewVertex));
  Kovan_Font_PrintScaledA(r[0] * 0.25f, 0.8f + 0.2f * r[1], kLabelSize, view.m_uLabelColour, kScreenFractions,
                          "%s", view.m_pcLabel);
}

void SetStates() {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  // DrawView binds texture 0 directly on the device, past this cache, so the slot's remembered
  // texture no longer holds.
  states.m_aiTextureSlot[0] = Kovan_PC_TextureStale;
  states.SetCullMode(0);
  Kovan_PC_SetFixedFunctionFVF(D3DFVF_XYZ | D3DFVF_TEX1);
  states.SetDepthTest(false);
  states.SetDepthWrite(false);
  states.SetAlphaBlend(false);
  states.SetWireframe(false);
  states.m_iAlphaReference = 10;
  states.SetAlphaTest(false);
  // Only target 0, the back buffer, stays bound, so the quads cannot write into other targets.
  Kovan_PC_ClearRenderTargetsFrom(1);
  Kovan_PC_SetVertexShader(kPassThroughVertexShader);
  Kovan_Font_Select(0);
}

}  // namespace

void Kovan_DeferredBuffers_RegisterRoutines() {
  Kovan_Gfx_RegisterPixelRoutine("ps_colour_matrix", Shade<ViewKind::Plain>);
  Kovan_Gfx_RegisterPixelRoutine("ps_colour_matrix_abs", Shade<ViewKind::Absolute>);
  Kovan_Gfx_RegisterPixelRoutine("ps_colour_matrix_normal", Shade<ViewKind::Normal>);
}

void Kovan_DeferredBuffers_Draw(const Kovan_PC_RenderTargetSet& scene) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr || Kovan_PC_GetSwapChainCount() == 0) return;
  IDirect3DSurface9* backBuffer = nullptr;
  // A successful GetBackBuffer adds a reference, which the Release below gives back. The early
  // returns leave the device's states untouched.
  if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) || backBuffer == nullptr)
    return;
  device->SetRenderTarget(0, backBuffer);
  SetStates();
  // Starts as linear so that a failed query still leaves a usable filter to put back.
  DWORD filter = D3DTEXF_LINEAR;
  device->GetSamplerState(0, D3DSAMP_MINFILTER, &filter);
  for (const View& view : kViews) {
    // A missing texture skips the whole view, label included.
    if (IDirect3DTexture9* texture = SourceTexture(scene, view.m_iSource)) DrawView(device, view, texture);
  }
  device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
  Kovan_PC_SetPixelShader(-1);
  device->SetVertexShader(nullptr);
  backBuffer->Release();
  Kovan_PC_SelectHead(0);
}

void Kovan_Deferred_ShowBuffers() {
  if (!Kovan_Deferred_GetVariables().m_bShowBuffers) return;
  if (const Kovan_PC_RenderTargetSet* scene = Kovan_PC_GetDeferredTargets())
    Kovan_DeferredBuffers_Draw(*scene);
}
