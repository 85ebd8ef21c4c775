/*
 * Runs the colour passes of the full-screen effects in two ways. Fill and grain blend the shared
 * screen quad over the camera's viewport. Brightness and contrast, gamma and colourise turn their
 * settings into pixel constants and go through Kovan_PC_Fsfx_ShaderPass, which redraws the
 * captured picture with a curve or grey-blend shader. The constants are stored at half or quarter
 * scale to suit the factors of 2 and 4 in the shaders, so the two sides have to be changed
 * together.
 */
#include "engine/render/fsfx/Kovan_PC_FsfxColourPasses.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/Kovan_Random.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_QuadBatch.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_Shaders.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "platform/gfx/Kovan_D3D9Raster.h"

namespace {

constexpr int32_t kCombineOneTexture = 8;
constexpr int32_t kBlendOpaque = 0;
constexpr int32_t kBlendDarken = 2;       // zero / inverse source colour
constexpr int32_t kBlendAdd = 5;          // source alpha / one
constexpr int32_t kBlendMultiplyAdd = 9;  // destination colour / one
constexpr int32_t kAlphaReference = 10;
constexpr float kPercent = 0.01f;

struct PassVertex {
  float x, y, z, u, v;
};

const float* Register(const IDirect3DDevice9::Pipeline& pipeline, int32_t index) {
  // A register is four floats, so register 2 starts at float 8.
  return pipeline.pixelConstants.data() + index * 4;
}

void Saturate(float out[4]) {
  for (int32_t i = 0; i < 4; ++i) out[i] = std::clamp(out[i], 0.0f, 1.0f);
}

// A colour pass's pixel from the picture's colour `t` there.
using Shade = void (*)(const IDirect3DDevice9::Pipeline& pipeline, const float t[4], float out[4]);

// Pixel 20: 2 x (c0 + c1 t + c2 t^2 + c3 t^3) per channel.
void CubicCurve(const IDirect3DDevice9::Pipeline& pipeline, const float t[4], float out[4]) {
  const float *c0 = Register(pipeline, 0), *c1 = Register(pipeline, 1), *c2 = Register(pipeline, 2),
              *c3 = Register(pipeline, 3);
  // Evaluated from the highest power inwards, which needs three multiplications by t and none for
  // its powers.
  for (int32_t i = 0; i < 4; ++i) out[i] = 2.0f * (c0[i] + t[i] * (c1[i] + t[i] * (c2[i] + t[i] * c3[i])));
  Saturate(out);
}

// Pixel 21: 2 x (t c1 + c0).
void Linear(const IDirect3DDevice9::Pipeline& pipeline, const float t[4], float out[4]) {
  const float *c0 = Register(pipeline, 0), *c1 = Register(pipeline, 1);
  for (int32_t i = 0; i < 4; ++i) out[i] = 2.0f * (t[i] * c1[i] + c0[i]);
  Saturate(out);
}

// Pixel 22: g = c0.rgb . t.rgb; the picture moves toward 4 g c1.rgb by 2 c1.a; alpha c0.a.
void GreyBlend(const IDirect3DDevice9::Pipeline& pipeline, const float t[4], float out[4]) {
  const float *c0 = Register(pipeline, 0), *c1 = Register(pipeline, 1);
  const float grey = c0[0] * t[0] + c0[1] * t[1] + c0[2] * t[2];
  // With c1.a = 0.25 the factor is 0.5, so the pixel moves halfway to the tinted grey.
  for (int32_t i = 0; i < 3; ++i) out[i] = t[i] + 2.0f * c1[3] * (4.0f * grey * c1[i] - t[i]);
  out[3] = c0[3];
  Saturate(out);
}

// The shade is a template argument, so the pixel and row forms of a pass are built from the same
// function and cannot drift apart.
template <Shade kShade>
void PicturePixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  float t[4];
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[0][0], in.texcoord[0][1], t);
  kShade(pipeline, t, out);
}

// PicturePixel a row at a time: the picture sampled across the row in one call.
template <Shade kShade>
void PictureRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline,
                float* const out[4]) {
  Kovan_Gfx_SampleFloats(pipeline, 0, row.texcoord[0], 0, 1, row.count, out);
  for (int32_t i = 0; i < row.count; ++i) {
    // Copied out first because the sampled picture and the result share the same rows.
    const float t[4] = {out[0][i], out[1][i], out[2][i], out[3][i]};
    float colour[4];
    kShade(pipeline, t, colour);
    for (int32_t c = 0; c < 4; ++c) out[c][i] = colour[c];
  }
}

template <Shade kShade>
void RegisterPictureRoutine(const char* name) {
  Kovan_Gfx_RegisterPixelRoutine(name, PicturePixel<kShade>);
  Kovan_Gfx_RegisterPixelRowRoutine(name, PictureRow<kShade>,
                                    Kovan_Gfx_ReadsTexcoord(0, 0) | Kovan_Gfx_ReadsTexcoord(0, 1));
}

// The fan over the whole screen; the half-texel offset maps pixel centres to texel centres.
void FillFan(PassVertex (&fan)[4]) {
  // The offset is half a texel of the back buffer, as the scene capture is read one texel per
  // pixel.
  const float du = 0.5f / static_cast<float>(Kovan_PC_GetBackBufferWidth());
  const float dv = 0.5f / static_cast<float>(Kovan_PC_GetBackBufferHeight());
  fan[0] = {-1.0f, 1.0f, 0.0f, du, dv};
  fan[1] = {1.0f, 1.0f, 0.0f, 1.0f + du, dv};
  fan[2] = {1.0f, -1.0f, 0.0f, 1.0f + du, 1.0f + dv};
  fan[3] = {-1.0f, -1.0f, 0.0f, du, 1.0f + dv};
}

// Sampler 0's addressing and texture while a pass borrows them.
class SamplerZero {
 public:
  explicit SamplerZero(IDirect3DDevice9* device) : m_pxDevice(device) {
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, &m_uAddressU);
    device->GetSamplerState(0, D3DSAMP_ADDRESSV, &m_uAddressV);
    // GetTexture adds a reference to the texture it returns; the destructor gives it back.
    device->GetTexture(0, &m_pxTexture);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  }
  ~SamplerZero() {
    // Bound again before the reference from the constructor is released, so the texture stays
    // alive in between.
    m_pxDevice->SetTexture(0, m_pxTexture);
    if (m_pxTexture != nullptr) m_pxTexture->Release();
    m_pxDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, m_uAddressU);
    m_pxDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, m_uAddressV);
  }
  // A copy would restore the sampler and release the texture a second time.
  SamplerZero(const SamplerZero&) = delete;
  SamplerZero& operator=(const SamplerZero&) = delete;

 private:
  IDirect3DDevice9* m_pxDevice;
  DWORD m_uAddressU = D3DTADDRESS_WRAP;
  DWORD m_uAddressV = D3DTADDRESS_WRAP;
  IDirect3DBaseTexture9* m_pxTexture = nullptr;
};

void SetPassStates() {
  Kovan_PC_RequestTextureCombine(kCombineOneTexture);
  Kovan_PC_RequestBlendMode(kBlendOpaque);
  Kovan_PC_GetRenderStates().SetAlphaTest(false);
  Kovan_PC_GetRenderStates().m_iAlphaReference = kAlphaReference;
  Kovan_PC_RequestDepthWrite(false);
}

void RestoreAfterPass(IDirect3DDevice9* device) {
  device->SetRenderState(D3DRS_ZENABLE, 1);
  Kovan_PC_RequestDepthWrite(true);
  Kovan_PC_SetPixelShader(-1);
  Kovan_PC_RequestDepthFunc(0);
  // The pass has changed the picture, so the next one must capture it anew. This is what lets
  // passes build on each other.
  Kovan_PC_InvalidateSceneCaptures();
  Kovan_PC_ApplyCurrentView();
  // SamplerZero does not save this state, so what ShaderPass may have switched on is switched off
  // here.
  device->SetSamplerState(0, D3DSAMP_SRGBTEXTURE, 0);
}

// Blends from 1, the gamma that changes nothing: gamma 2 at weight 0.25 gives 1.25, and weight 0
// gives 1.
float Weighted(float gamma, float weight) { return gamma * weight + (1.0f - weight); }

// The rectangle of the current camera's viewport in back-buffer pixels.
void ViewportRect(Kovan_Render_ScreenQuad& quad) {
  const float w = static_cast<float>(Kovan_PC_GetBackBufferWidth());
  const float h = static_cast<float>(Kovan_PC_GetBackBufferHeight());
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  // The viewport is held as fractions of the back buffer, so an offset of 0.5 on a width of 1280
  // becomes 640. Without a current camera the default viewport is used.
  const Kovan_RenderViewport viewport = camera != nullptr ? camera->m_xViewport : Kovan_RenderViewport{};
  quad.SetRect(viewport.m_fOffsetX * w, viewport.m_fOffsetY * h, viewport.m_fScaleX * w,
               viewport.m_fScaleY * h);
}

// The shared screen quad over the camera's viewport with the pass's texture, blend and
// colour; afterwards the quad is as the pass found it, for the next 2D caller.
void DrawOverViewport(int32_t textureSlot, int32_t blendPreset, uint32_t colour, const float* uvRect) {
  Kovan_Render_ScreenQuad& quad = Kovan_Render_GetSharedScreenQuad();
  // A full copy, because the quad is shared and the colour, texture, blend, rectangle and perhaps
  // the coordinates are changed below.
  const Kovan_Render_ScreenQuad saved = quad;
  if (uvRect != nullptr) quad.SetUVRect(uvRect[0], uvRect[1], uvRect[2], uvRect[3]);
  quad.corners[0].colour = colour;
  quad.textureSlot = textureSlot;
  quad.blendPreset = blendPreset;
  ViewportRect(quad);
  quad.Draw(true);
  quad = saved;
}

void ColourFill(const Kovan_Fsfx_Element& element, float weight) {
  const auto& fill = static_cast<const Kovan_Fsfx_Element_ColourFill&>(element);
  // The weight is already multiplied into the colour, so both blends fade to no change as the
  // colour goes to black.
  DrawOverViewport(-1, fill.m_bSubtract ? kBlendDarken : kBlendAdd,
                   Kovan_PC_Fsfx_FillColour(fill.m_afColour, weight), nullptr);
}

// Scales by 2 to the power -31, so a draw of 2^30 becomes 0.5.
float RandomUnit() { return static_cast<float>(Kovan_Random_Global().Next()) * 0x1p-31f; }

// The noise texture repeated over the screen, shifted and mirrored at random every frame;
// it lands before the next element.
void Grain(const Kovan_Fsfx_Element& element, float weight) {
  const auto& grain = static_cast<const Kovan_Fsfx_Element_Grain&>(element);
  if (grain.m_iTextureSlot == kKovanFsfxNoTexture) return;
  const float u = RandomUnit();
  const float v = RandomUnit();
  // A negative repeat count runs the coordinates backwards, which mirrors the noise.
  const float flipU = RandomUnit() <= 0.5f ? 1.0f : -1.0f;
  const float flipV = RandomUnit() <= 0.5f ? 1.0f : -1.0f;
  const uint32_t k =
      static_cast<uint32_t>(std::max(0.0f, std::trunc(grain.m_fIntensity * weight * kPercent * 128.0f)));
  const uint32_t grey = std::min(k, 255u);
  const float uvRect[4] = {u, v, flipU * static_cast<float>(grain.m_uRepeatsX),
                           flipV * static_cast<float>(grain.m_uRepeatsY)};
  // The blend adds source times picture to the picture, so grain brightens in proportion to what
  // is there and leaves black as it is.
  DrawOverViewport(grain.m_iTextureSlot, kBlendMultiplyAdd, 0xFF000000u | grey << 16 | grey << 8 | grey,
                   uvRect);
  Kovan_PC_FlushQuadBatches();
}

void BrightnessContrast(const Kovan_Fsfx_Element& element, float weight) {
  const auto& pass = static_cast<const Kovan_Fsfx_Element_BrightnessContrast&>(element);
  // Together with the shader's factor of 2 the result is (t - 0.5) * a + 0.5 + brightness, so
  // contrast turns about mid-grey. Contrast 50 and brightness 10 at weight 1 give a = 1.5 and b =
  // -0.075, and t = 0.5 comes out as 0.6. At weight 0 the picture is unchanged.
  const float a = pass.m_fContrast * weight * kPercent + 1.0f;
  const float b = (pass.m_fBrightness * weight * kPercent - a * 0.5f + 0.5f) * 0.5f;
  const float constants[8] = {b, b, b, 0.0f, a * 0.5f, a * 0.5f, a * 0.5f, 1.0f};
  Kovan_PC_Fsfx_ShaderPass(kKovanFsfxColouriseVertexShader, kKovanFsfxLinearPixelShader, 2, constants);
}

void Gamma(const Kovan_Fsfx_Element& element, float weight) {
  const float g = Weighted(static_cast<const Kovan_Fsfx_Element_Gamma&>(element).m_fGamma, weight);
  const float gamma[3] = {g, g, g};
  Kovan_PC_Fsfx_GammaPass(gamma);
}

void GammaRGB(const Kovan_Fsfx_Element& element, float weight) {
  const auto& pass = static_cast<const Kovan_Fsfx_Element_GammaRGB&>(element);
  float gamma[3];
  for (int32_t i = 0; i < 3; ++i) gamma[i] = Weighted(pass.m_afGamma[i], weight);
  Kovan_PC_Fsfx_GammaPass(gamma);
}

void Colourise(const Kovan_Fsfx_Element& element, float weight) {
  const auto& pass = static_cast<const Kovan_Fsfx_Element_Colourise&>(element);
  // c0 averages the channels with 0.33 each and sets alpha to 1. In c1 the shader's factor 4 makes
  // a colour of 100 count as 1, and its factor 2 makes an amount of 100 at full weight a complete
  // replacement.
  const float constants[8] = {0.33f,
                              0.33f,
                              0.33f,
                              1.0f,
                              pass.m_afColour[0] * 0.0025f,
                              pass.m_afColour[1] * 0.0025f,
                              pass.m_afColour[2] * 0.0025f,
                              pass.m_fAmount * weight * 0.005f};
  Kovan_PC_Fsfx_ShaderPass(kKovanFsfxColouriseVertexShader, kKovanFsfxGreyBlendPixelShader, 2, constants);
}

// Installing and removing both walk this table, so a pass added here is covered by both.
constexpr struct {
  int32_t type;
  Kovan_Fsfx_Pass pass;
} kPasses[] = {{kKovanFsfxColourFill, ColourFill}, {kKovanFsfxBrightnessContrast, BrightnessContrast},
               {kKovanFsfxGrain, Grain},           {kKovanFsfxGamma, Gamma},
               {kKovanFsfxGammaRGB, GammaRGB},     {kKovanFsfxColourise, Colourise}};

}  // namespace

// `count` is in registers of four floats, so `constants` must hold 4 * count values. The picture
// cannot be read while it is drawn to, so the pass samples the scene capture, taking a new one if
// the last is no longer valid.
void Kovan_PC_Fsfx_ShaderPass(int32_t vertexShader, int32_t pixelShader, uint32_t count,
                              const float* constants) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  SetPassStates();
  {
    // Lives for this block alone, so sampler 0 is put back before the textures are marked stale
    // and the state is restored.
    SamplerZero sampler(device);
    if (!Kovan_PC_IsSceneCaptureValid()) Kovan_PC_CaptureScene();
    Kovan_PC_SetFullScreenViewport();
    PassVertex fan[4];
    FillFan(fan);
    Kovan_PC_SetVertexShader(vertexShader);
    Kovan_PC_SetPixelShader(pixelShader);
    device->SetPixelShaderConstantF(0, constants, count);
    device->SetTexture(0, Kovan_PC_GetSceneCaptureTexture());
    device->SetSamplerState(0, D3DSAMP_SRGBTEXTURE, Kovan_PC_UseGammaCorrection() ? 1 : 0);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(PassVertex));
  }
  Kovan_PC_MarkTexturesStale();
  RestoreAfterPass(device);
}

// Fits a cubic to t^(1/gamma). It runs through 0 and 1 exactly, and its slopes at the two ends are
// those of the power curve's chords over the first and last tenth. Gamma 1 gives m = o = 0.5 and
// zero square and cubic terms, so 2 * 0.5 * t returns the picture.
void Kovan_PC_Fsfx_GammaConstants(const float gamma[3], float constants[16]) {
  std::fill(constants, constants + 16, 0.0f);
  // The alpha of c0 is 1 and that of the other registers 0, so the shader's alpha is 2 before it
  // is clamped to 1.
  constants[3] = 1.0f;
  // The powers in double precision of the single-precision 0.1 and 0.9.
  const double low = static_cast<double>(0.1f);
  const double high = static_cast<double>(0.9f);
  for (int32_t i = 0; i < 3; ++i) {
    const double inverse = 1.0 / static_cast<double>(gamma[i]);
    const float m = static_cast<float>(5.0 * std::pow(low, inverse));
    const float o = static_cast<float>((0.5 - 0.5 * std::pow(high, inverse)) * 10.0);
    constants[4 + i] = m;
    constants[8 + i] = 1.5f - 2.0f * m - o;
    constants[12 + i] = m - 1.0f + o;
  }
}

void Kovan_PC_Fsfx_GammaPass(const float gamma[3]) {
  float constants[16];
  Kovan_PC_Fsfx_GammaConstants(gamma, constants);
  Kovan_PC_Fsfx_ShaderPass(kKovanFsfxPassThroughVertexShader, kKovanFsfxCubicPixelShader, 4, constants);
}

// The colour is in steps of 0 to 255 and is cut, not rounded: (255, 128, 0) at weight 0.5 gives
// 127, 64, 0, packed as 0xFF7F4000. Values out of range are clamped so that they cannot spill into
// a neighbouring channel.
uint32_t Kovan_PC_Fsfx_FillColour(const float colour[3], float weight) {
  uint32_t argb = 0xFF000000u;
  for (int32_t i = 0; i < 3; ++i) {
    const float value = std::clamp(std::trunc(colour[i] * weight), 0.0f, 255.0f);
    argb |= static_cast<uint32_t>(value) << (16 - 8 * i);
  }
  return argb;
}

void Kovan_PC_Fsfx_InstallColourPasses() {
  RegisterPictureRoutine<CubicCurve>("ps_curve3");
  RegisterPictureRoutine<Linear>("ps_curve1");
  RegisterPictureRoutine<GreyBlend>("ps_desaturate");
  for (const auto& entry : kPasses) Kovan_Fsfx_SetPass(entry.type, entry.pass);
}

// Takes the passes out of the table again, while the three shader routines stay registered.
void Kovan_PC_Fsfx_RemoveColourPasses() {
  for (const auto& entry : kPasses) Kovan_Fsfx_SetPass(entry.type, nullptr);
}
