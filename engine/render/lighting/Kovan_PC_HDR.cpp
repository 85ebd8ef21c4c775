/*
 * Measures the scene's luminance through shrinking passes, moves an adapted luminance towards it
 * over time, and draws the scene tone-mapped to the back buffer. Kovan_PC_HDR_Render runs Measure,
 * AdaptLuminance and ToneMapScene in that order, as each reads what the one before wrote. Two 1 x
 * 1 targets alternate between last frame's adapted value and this frame's. Each pass has a C++
 * routine and a GLSL text registered under one name, and the two must compute the same result.
 * Pass constants go both to pixel registers and to the effect's named parameters.
 */
#include "engine/render/lighting/Kovan_PC_HDR.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Release.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxDepthSample.h"
#include "platform/gfx/Kovan_GfxGlsl.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

// The order is shared: these values index kRoutines, kPixelRoutines, the GLSL array in
// Kovan_PC_HDR_Init and the shader array, and are also the pass numbers given to the effect's
// BeginPass.
enum Pass : uint32_t { kToQuarter, kToRegion, kToSixteen, kToOne, kAdapt, kAdopt, kToneMap, kPassCount };
// Same order as the kTargets table in Kovan_PC_HDR_Init.
enum Target : int32_t { kQuarter, kLuminance64, kLuminance16, kAdaptedA, kAdaptedB, kTargetCount };

// Pixel registers of the routines: tap spacing; (minimum, maximum, adaptation factor);
// (key, white point squared, levels scale, levels offset); (dynamic exposure, fixed).
constexpr uint32_t kSpacingRegister = 0, kAdaptRegister = 1, kToneRegister = 2, kExposureRegister = 3;
// AverageGlsl writes this 4 and its square, 16, as literals, so they change together.
constexpr int32_t kTaps = 4;
// Lower bound for divisors in MapTones. The tone map's GLSL repeats it as 1e-4.
constexpr float kSmallest = 1e-4f;
// The two downsize passes share one name, so that name is registered twice with the same routine
// and the same GLSL.
constexpr const char* kRoutines[kPassCount] = {"ps_hdr_quarter",  "ps_hdr_region", "ps_hdr_downsize",
                                               "ps_hdr_downsize", "ps_hdr_adapt",  "ps_hdr_adopt",
                                               "ps_hdr_tone_map"};
// The sampler states the passes read with (point, clamped), saved for stages 0 to 2 and put back.
constexpr DWORD kSavedStages = 3;
constexpr D3DSAMPLERSTATETYPE kSavedSamplerStates[] = {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_MAGFILTER,
                                                       D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER};
// Entry i is the value for state i of kSavedSamplerStates. Point filtering makes each tap read
// exactly one texel, which the averages rely on.
constexpr DWORD kPassSamplerStates[] = {D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP, D3DTEXF_POINT, D3DTEXF_POINT,
                                        D3DTEXF_NONE};
constexpr size_t kSamplerStateCount = std::size(kSavedSamplerStates);

struct QuadVertex {
  float x, y, u, v;
};

// The offsets follow QuadVertex: position at byte 0, texture coordinate at byte 8 after two
// floats.
const D3DVERTEXELEMENT9 kQuadElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 8, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END};

struct HDRState {
  Kovan_PC_RenderTargetSet* m_apxTargets[kTargetCount] = {};
  IDirect3DPixelShader9* m_apxShaders[kPassCount] = {};
  IDirect3DVertexShader9* m_pxVertexShader = nullptr;
  IDirect3DVertexDeclaration9* m_pxDeclaration = nullptr;
  int32_t m_iWritten = 0;  // the adapted target written this frame
  // Makes the next AdaptLuminance take the measured value outright. Set by Init and by a device
  // reset, cleared once that pass has been chosen.
  bool m_bResetAdaptation = false;
  bool m_bInFrame = false;
  Kovan_PC_HDRReport m_xReport;
};

HDRState& State() {
  static HDRState s_xState;
  return s_xState;
}

// A register is four floats, so register 2 starts at float 8.
const float* Register(const IDirect3DDevice9::Pipeline& pipeline, uint32_t index) {
  return pipeline.pixelConstants.data() + index * 4;
}

// The weights add up to 1, so a grey of value v has luminance v. The GLSL texts repeat them.
float Luminance(const float c[4]) { return 0.2125f * c[0] + 0.7154f * c[1] + 0.0721f * c[2]; }

// What the passes read of a texel: the luminance of the scene's colour (a half-float or
// 8-bit texture), the red of the quarter target (half floats) or the value of a luminance
// target (one 32-bit float).
enum class Read { kColour, kRed, kFloat };

float ReadAt(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, float u, float v, Read read) {
  if (read == Read::kFloat) return Kovan_Gfx_SampleDepth(pipeline, stage, u, v);
  float texel[4];
  Kovan_Gfx_Sample(pipeline, stage, u, v, texel);
  return read == Read::kColour ? Luminance(texel) : texel[0];
}

// The average of 4 x 4 taps one input texel apart from the pixel's coordinate.
float Average(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, Read read) {
  const float* spacing = Register(pipeline, kSpacingRegister);
  float sum = 0.0f;
  for (int32_t j = 0; j < kTaps; ++j) {
    for (int32_t i = 0; i < kTaps; ++i) {
      // The coordinate is the corner of the pixel's input block, and the half steps to texel
      // centres. From 64 to 16, pixel 3 has u = 3/16 = 12/64, so its taps fall at 12.5/64 to
      // 15.5/64, which are texels 12 to 15.
      sum += ReadAt(pipeline, 0, in.texcoord[0][0] + (static_cast<float>(i) + 0.5f) * spacing[0],
                    in.texcoord[0][1] + (static_cast<float>(j) + 0.5f) * spacing[1], read);
    }
  }
  return sum / static_cast<float>(kTaps * kTaps);
}

// The value goes to all three colour channels, so later passes can read red alone.
void Fill(float out[4], float value) {
  out[0] = out[1] = out[2] = value;
  out[3] = 1.0f;
}

void Quarter(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  Fill(out, Average(in, pipeline, Read::kColour));
}

void Region(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  Fill(out, Average(in, pipeline, Read::kRed));
}

void Downsize(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  Fill(out, Average(in, pipeline, Read::kFloat));
}

// The measured luminance: the corner texel of the 16 x 16 target (stage 0).
float Measured(const IDirect3DDevice9::Pipeline& pipeline) { return Kovan_Gfx_SampleDepth(pipeline, 0, 0.0f, 0.0f); }

// Stage 1 holds last frame's adapted value during the adaptation pass, and the value just written
// during the tone map.
float Adapted(const IDirect3DDevice9::Pipeline& pipeline) { return Kovan_Gfx_SampleDepth(pipeline, 1, 0.5f, 0.5f); }

void Adapt(const Kovan_GfxPixelInput&, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  const float* a = Register(pipeline, kAdaptRegister);
  const float previous = Adapted(pipeline);
  // Moves part of the way and then clamps: from 0.2 towards a measured 1.0 with factor 0.25 gives
  // 0.4. std::clamp requires the minimum luminance not to exceed the maximum.
  Fill(out, std::clamp(previous + (Measured(pipeline) - previous) * a[2], a[0], a[1]));
}

void Adopt(const Kovan_GfxPixelInput&, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  const float* a = Register(pipeline, kAdaptRegister);
  // Same limits as Adapt, but the previous value plays no part.
  Fill(out, std::clamp(Measured(pipeline), a[0], a[1]));
}

// The luminance the scene is mapped by: the adapted one, or the fixed one without dynamic exposure.
float ExposedLuminance(const IDirect3DDevice9::Pipeline& pipeline) {
  const float* exposure = Register(pipeline, kExposureRegister);
  return exposure[0] != 0.0f ? Adapted(pipeline) : exposure[1];
}

// The scene's colour at the quad's coordinate (u, v), a texel's corner: read at its centre, half a
// texel on.
void SceneAt(const IDirect3DDevice9::Pipeline& pipeline, float u, float v, float out[4]) {
  const float* spacing = Register(pipeline, kSpacingRegister);
  Kovan_Gfx_Sample(pipeline, 0, u + 0.5f * spacing[0], v + 0.5f * spacing[1], out);
}

// The colour in out[0..2] tone-mapped in place by the luminance `adapted`.
void MapTones(const IDirect3DDevice9::Pipeline& pipeline, float adapted, float out[4]) {
  const float* tone = Register(pipeline, kToneRegister);
  const float l = Luminance(out);
  // The key scales luminance relative to the adapted level. With key 0.5, adapted 0.5 and l = 1,
  // scaled is 1; with a squared white point of 4, mapped is 1 x 1.25 / 2 = 0.625.
  const float scaled = tone[0] * l / std::max(adapted, kSmallest);
  // A scaled luminance equal to the white point maps to exactly 1, and brighter values go above 1
  // until the clamp below.
  const float mapped = scaled * (1.0f + scaled / std::max(tone[1], kSmallest)) / (1.0f + scaled);
  // One gain for all three channels keeps their ratios, so tone mapping changes brightness and not
  // hue before the levels are applied. For black, l and mapped are 0, and the bound on the divisor
  // keeps the gain at 0.
  const float gain = mapped / std::max(l, kSmallest);
  for (int32_t channel = 0; channel < 3; ++channel)
    out[channel] = std::clamp(out[channel] * gain * tone[2] + tone[3], 0.0f, 1.0f);
}

void ToneMap(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  SceneAt(pipeline, in.texcoord[0][0], in.texcoord[0][1], out);
  MapTones(pipeline, ExposedLuminance(pipeline), out);
}

// ToneMap a row at a time: the luminance it maps by read once for the row, not once a pixel,
// and the scene sampled across the row in one call.
void ToneMapRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline, float* const out[4]) {
  // Must give the same pixels as ToneMap. One read is enough because the exposure does not depend
  // on the pixel.
  const float adapted = ExposedLuminance(pipeline);
  const float* spacing = Register(pipeline, kSpacingRegister);
  // One buffer per thread, reused from row to row, so rows shaded on different threads do not
  // share it.
  thread_local std::vector<float> places;
  places.resize(2 * static_cast<size_t>(row.count));
  for (int32_t i = 0; i < row.count; ++i) {
    // Coordinates are stored interleaved as u, v, u, v, with the same half-texel shift as SceneAt.
    // The step of 2 below walks over the pairs.
    places[2 * static_cast<size_t>(i)] = row.texcoord[0].At(0, i) + 0.5f * spacing[0];
    places[2 * static_cast<size_t>(i) + 1] = row.texcoord[0].At(1, i) + 0.5f * spacing[1];
  }
  Kovan_GfxRowAttribute at;
  at.values[0] = places.data();
  at.values[1] = places.data() + 1;
  at.step = 2;
  Kovan_Gfx_SampleFloats(pipeline, 0, at, 0, 1, row.count, out);
  for (int32_t i = 0; i < row.count; ++i) {
    float colour[4] = {out[0][i], out[1][i], out[2][i], out[3][i]};
    MapTones(pipeline, adapted, colour);
    // Only colour is written back. Alpha stays as sampled, as in the GLSL.
    for (int32_t c = 0; c < 3; ++c) out[c][i] = colour[c];
  }
}

// In Pass order, with Downsize standing for both kToSixteen and kToOne.
constexpr Kovan_GfxPixelRoutine kPixelRoutines[kPassCount] = {Quarter, Region, Downsize, Downsize,
                                                              Adapt,   Adopt,  ToneMap};

// The passes as a graphics card shades them (Kovan_GfxGlsl.h), in pass order: the averages
// of 4 x 4 taps (of the colour's luminance, the quarter's red, a luminance target's value),
// the adaptation, the adoption and the tone map, the frame's largest pass.
std::string AverageGlsl(const char* value) {
  // The given expression is pasted into the loop, where the sampled texel is named t: "t.r"
  // averages the red channel. The rest mirrors Average, with kC[0] as the spacing register.
  return std::string(R"(
  float sum = 0.0;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      vec4 t = texture(kSampler0, kTexcoord[0].xy + (vec2(i, j) + 0.5) * kC[0].xy);
      sum += )") + value + R"(;
    }
  kOut = vec4(vec3(sum / 16.0), 1.0);)";
}

// Mirrors Adapt: kC[1] holds minimum, maximum and factor in x, y and z. Coordinate 0 with point
// sampling picks the corner texel, the only one of the 16 x 16 target that holds the final
// average.
constexpr const char* kAdaptGlsl = R"(
  float previous = texture(kSampler1, vec2(0.5)).r;
  float measured = texture(kSampler0, vec2(0.0)).r;
  kOut = vec4(vec3(clamp(previous + (measured - previous) * kC[1].z, kC[1].x, kC[1].y)), 1.0);)";

constexpr const char* kAdoptGlsl = R"(
  kOut = vec4(vec3(clamp(texture(kSampler0, vec2(0.0)).r, kC[1].x, kC[1].y)), 1.0);)";

// Mirrors SceneAt, ExposedLuminance and MapTones. A change to the curve, the weights or the lower
// bounds has to be made in both forms.
constexpr const char* kToneMapGlsl = R"(
  vec4 colour = texture(kSampler0, kTexcoord[0].xy + 0.5 * kC[0].xy);
  float adapted = kC[3].x != 0.0 ? texture(kSampler1, vec2(0.5)).r : kC[3].y;
  float l = dot(colour.rgb, vec3(0.2125, 0.7154, 0.0721));
  float scaled = kC[2].x * l / max(adapted, 1e-4);
  float mapped = scaled * (1.0 + scaled / max(kC[2].y, 1e-4)) / (1.0 + scaled);
  float gain = mapped / max(l, 1e-4);
  kOut = vec4(clamp(colour.rgb * gain * kC[2].z + kC[2].w, 0.0, 1.0), colour.a);)";

// The corners are already in clip space from -1 to 1, so no matrix is needed. With w = 1 the
// position is used as it stands.
void QuadVertexRoutine(const Kovan_GfxVertexInput& in, const float*, Kovan_GfxVertexOutput* out) {
  out->position[0] = in.position[0];
  out->position[1] = in.position[1];
  out->position[2] = 0.0f;
  out->position[3] = 1.0f;
  out->texcoord[0][0] = in.texcoord[0][0];
  out->texcoord[0][1] = in.texcoord[0][1];
}

// Sets the step between neighbouring texels. The C++ and GLSL forms read it from the register; the
// effect gets the same pair by name.
void SetSpacing(IDirect3DDevice9* device, Kovan_PC_Effect* effect, float u, float v) {
  const float spacing[4] = {u, v, 0.0f, 0.0f};
  device->SetPixelShaderConstantF(kSpacingRegister, spacing, 1);
  effect->SetVector("g_xTexCoordScale", {u, v, 0.0f, 0.0f});
}

// Gives null when the target was not created.
IDirect3DTexture9* TextureOf(Target target) {
  Kovan_PC_RenderTargetSet* set = State().m_apxTargets[target];
  return set != nullptr ? set->m_apxTextures[0] : nullptr;
}

// Taking the array by reference fixes the count at four, which a fan of two triangles needs.
// DrawPrimitiveUP consumes the vertices during the call, so they may live on the caller's stack.
void DrawQuad(IDirect3DDevice9* device, const QuadVertex (&corners)[4]) {
  device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, corners, sizeof(QuadVertex));
}

// Draws the whole input over the current viewport. Callers begin the effect pass, bind the target
// and set viewport and spacing first; the shader and stage 0 are set here directly on the device.
void Draw(IDirect3DDevice9* device, Kovan_PC_Effect* effect, Pass pass, IDirect3DBaseTexture9* input) {
  device->SetPixelShader(State().m_apxShaders[pass]);
  device->SetTexture(0, input);
  effect->SetTexture("g_xDownsizeTexture", input);
  const QuadVertex corners[4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}, {-1, -1, 0, 1}};
  DrawQuad(device, corners);
}

// Scene to quarter, the region to 64 x 64, 64 to 16 and 16 to 4 (in the 64's corner),
// the 4 x 4 corner to the 16's corner texel.
void Measure(IDirect3DDevice9* device, Kovan_PC_Effect* effect, IDirect3DBaseTexture9* scene,
             const Kovan_HDRSettings& settings, float inverseAspect) {
  HDRState& s = State();
  // At least 1, because both sizes are divisors below.
  const DWORD quarterWidth = static_cast<DWORD>(std::max(s.m_apxTargets[kQuarter]->m_iWidth, 1));
  const DWORD quarterHeight = static_cast<DWORD>(std::max(s.m_apxTargets[kQuarter]->m_iHeight, 1));
  effect->BeginPass(kToQuarter);
  s.m_apxTargets[kQuarter]->Bind();
  Kovan_PC_HDR_SetQuadViewport(quarterWidth, quarterHeight, effect);
  // The scene is taken as four times the quarter's size: a quarter 480 wide gives a step of
  // 1/1920, so 4 x 4 taps cover one quarter pixel.
  SetSpacing(device, effect, 1.0f / static_cast<float>(quarterWidth * 4),
             1.0f / static_cast<float>(quarterHeight * 4));
  Draw(device, effect, kToQuarter, scene);
  effect->EndPass();

  effect->BeginPass(kToRegion);
  s.m_apxTargets[kLuminance64]->Bind();
  Kovan_PC_HDR_SetQuadViewport(64, 64, effect);
  SetSpacing(device, effect, 1.0f / static_cast<float>(quarterWidth),
             1.0f / static_cast<float>(quarterHeight));
  // Half a quarter-target texel, added to all four region edges.
  const float du = 0.5f / static_cast<float>(quarterWidth), dv = 0.5f / static_cast<float>(quarterHeight);
  // Region edges run from -1 to 1 over the screen's height, and the inverse aspect narrows them
  // horizontally. At 0.5625, left -1 and right 1 become 0.21875 and 0.78125 before the half texel,
  // a centred square. Vertically 1 is the top edge, v = 0, and -1 the bottom, v = 1.
  const float left = (inverseAspect * settings.m_fRegionLeft + 1.0f) * 0.5f + du;
  const float right = (inverseAspect * settings.m_fRegionRight + 1.0f) * 0.5f + du;
  const float top = 0.5f - settings.m_fRegionTop * 0.5f + dv;
  const float bottom = 0.5f - settings.m_fRegionBottom * 0.5f + dv;
  device->SetPixelShader(s.m_apxShaders[kToRegion]);
  device->SetTexture(0, TextureOf(kQuarter));
  effect->SetTexture("g_xDownsizeTexture", TextureOf(kQuarter));
  // Draw always uses the full 0..1 range, so the region needs its own quad.
  const QuadVertex region[4] = {
      {-1, 1, left, top}, {1, 1, right, top}, {1, -1, right, bottom}, {-1, -1, left, bottom}};
  DrawQuad(device, region);
  effect->EndPass();

  effect->BeginPass(kToSixteen);
  s.m_apxTargets[kLuminance16]->Bind();
  Kovan_PC_HDR_SetQuadViewport(16, 16, effect);
  SetSpacing(device, effect, 1.0f / 64.0f, 1.0f / 64.0f);
  Draw(device, effect, kToSixteen, TextureOf(kLuminance64));
  // The 64 x 64 target has been consumed by now, so its corner can take the next result. Two
  // targets alternate because a pass cannot read the texture it is writing.
  s.m_apxTargets[kLuminance64]->Bind();
  // Setting a render target in D3D9 resets the viewport to the full target, so the smaller
  // viewport has to follow the bind.
  Kovan_PC_HDR_SetQuadViewport(4, 4, effect);
  SetSpacing(device, effect, 1.0f / 16.0f, 1.0f / 16.0f);
  // Still inside the pass begun for the first draw: D3DX applies parameters changed within an open
  // pass only on CommitChanges, here the new viewport scale and spacing.
  effect->m_pxEffect->CommitChanges();
  Draw(device, effect, kToSixteen, TextureOf(kLuminance16));
  effect->EndPass();

  effect->BeginPass(kToOne);
  s.m_apxTargets[kLuminance16]->Bind();
  Kovan_PC_HDR_SetQuadViewport(1, 1, effect);
  // This is 1/64. The quad's coordinates span 0 to 1, but the single pixel drawn sits at 0, so its
  // taps read texels 0 to 3 each way: the 4 x 4 corner just written. The result averages all 64 x
  // 64 samples.
  SetSpacing(device, effect, 0.015625f, 0.015625f);
  Draw(device, effect, kToOne, TextureOf(kLuminance64));
  effect->EndPass();
}

void AdaptLuminance(IDirect3DDevice9* device, Kovan_PC_Effect* effect, const Kovan_HDRSettings& settings,
                    float timeStep) {
  HDRState& s = State();
  const float factor = Kovan_PC_HDR_AdaptationFactor(timeStep, settings.m_fAdaptationRate);
  const float adapt[4] = {settings.m_fMinLuminance, settings.m_fMaxLuminance, factor, 0.0f};
  device->SetPixelShaderConstantF(kAdaptRegister, adapt, 1);
  effect->SetFloat("g_fMinLuminance", settings.m_fMinLuminance);
  effect->SetFloat("g_fMaxLuminance", settings.m_fMaxLuminance);
  effect->SetFloat("g_fAdaptationFactor", factor);
  // The target that is not written this frame holds last frame's result: when m_iWritten is 0, A
  // is written and B is read.
  IDirect3DTexture9* previous = TextureOf(s.m_iWritten == 0 ? kAdaptedB : kAdaptedA);
  effect->SetTexture("g_xSceneLuminanceTexture", TextureOf(kLuminance16));
  effect->SetTexture("g_xCurrentLuminanceTexture", previous);
  device->SetTexture(1, previous);
  // After Init or a device reset there is no earlier value worth blending from, so one frame
  // adopts the measured luminance. Clearing the flag here returns later frames to gradual
  // adaptation.
  const Pass pass = s.m_bResetAdaptation ? kAdopt : kAdapt;
  s.m_bResetAdaptation = false;
  effect->BeginPass(pass);
  s.m_apxTargets[s.m_iWritten == 0 ? kAdaptedA : kAdaptedB]->Bind();
  Kovan_PC_HDR_SetQuadViewport(1, 1, effect);
  SetSpacing(device, effect, 1.0f, 1.0f);
  Draw(device, effect, pass, TextureOf(kLuminance16));
  effect->EndPass();
}

// The scene target is no longer bound: the renderer selects the back buffer again.
void SelectBackBuffer() {
  Kovan_PC_SetRedirected(false);
  Kovan_PC_ForgetCurrentHead();
  Kovan_PC_RestoreHead0();
}

void ToneMapScene(IDirect3DDevice9* device, Kovan_PC_Effect* effect, IDirect3DBaseTexture9* scene,
                  const Kovan_HDRSettings& settings) {
  HDRState& s = State();
  // The target AdaptLuminance has just written, so the scene is mapped by this frame's value.
  IDirect3DTexture9* adapted = TextureOf(s.m_iWritten == 0 ? kAdaptedA : kAdaptedB);
  const float white = settings.m_fWhitePoint;
  const float range = white - settings.m_fBlackPoint;
  // Levels: the black point goes to 0 and the white point stays where it is. White 1 and black 0.2
  // give scale 1.25 and offset -0.25, so 0.2 becomes 0 and 1 stays 1. Equal points would divide by
  // zero, so the scale is then 1.
  const float scale = range != 0.0f ? white / range : 1.0f;
  const float tone[4] = {settings.m_fKeyValue, white * white, scale, -settings.m_fBlackPoint * scale};
  const float exposure[4] = {settings.m_uDynamicExposure != 0 ? 1.0f : 0.0f, settings.m_fFixedLuminance, 0,
                             0};
  device->SetPixelShaderConstantF(kToneRegister, tone, 1);
  device->SetPixelShaderConstantF(kExposureRegister, exposure, 1);
  effect->SetTexture("g_xCurrentLuminanceTexture", adapted);
  effect->SetTexture("g_xInputSceneTexture", scene);
  effect->SetFloat("g_fKeyValue", settings.m_fKeyValue);
  effect->SetFloat("g_fWhitePointSquared", white * white);
  effect->SetVector("g_xScaleParams", {tone[2], tone[3], 0.0f, 0.0f});
  effect->SetBool("g_bDynamicExposure", settings.m_uDynamicExposure != 0);
  effect->SetFloat("g_fFixedLuminance", settings.m_fFixedLuminance);
  device->SetTexture(1, adapted);
  effect->BeginPass(kToneMap);
  // Must come before the draw, which would otherwise land in the last luminance target, and before
  // the viewport is set for the back buffer's size.
  SelectBackBuffer();
  const auto width = static_cast<DWORD>(std::max(Kovan_PC_GetBackBufferWidth(), 1));
  const auto height = static_cast<DWORD>(std::max(Kovan_PC_GetBackBufferHeight(), 1));
  Kovan_PC_HDR_SetQuadViewport(width, height, effect);
  SetSpacing(device, effect, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
  // The device encodes to sRGB as it writes, so the tone map itself applies no gamma.
  if (Kovan_PC_UseGammaCorrection()) device->SetRenderState(D3DRS_SRGBWRITEENABLE, 1);
  Draw(device, effect, kToneMap, scene);
  effect->EndPass();
}

// The value of a luminance target's corner texel.
float CornerValue(Target target) {
  // Reads the first four bytes as a float, so it suits only the R32F targets, not the half-float
  // quarter. A missing surface or a failed lock gives 0, which looks the same as a black scene.
  Kovan_PC_RenderTargetSet* set = State().m_apxTargets[target];
  D3DLOCKED_RECT locked{};
  if (set == nullptr || set->m_apxSurfaces[0] == nullptr ||
      FAILED(set->m_apxSurfaces[0]->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
    return 0.0f;
  float value = 0.0f;
  std::memcpy(&value, locked.pBits, sizeof(value));
  set->m_apxSurfaces[0]->UnlockRect();
  return value;
}

// The fixed-function states the passes draw with, through the render-state cache.
void SetUpStates() {
  // Going through the cache keeps its record in step with the device.
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetAlphaTest(false);
  states.SetCullMode(Kovan_PC_CullNone);
  states.SetDither(true);
  states.SetLighting(false);
  states.SetAlphaBlend(false);
  states.SetBlendMode(0);
  states.SetDepthTest(false);
}

using SamplerStates = DWORD[kSavedStages][kSamplerStateCount];

// Saves stages 0 to 2 and gives the two the passes read the passes' states.
void SaveSamplers(IDirect3DDevice9* device, SamplerStates& saved) {
  for (DWORD stage = 0; stage < kSavedStages; ++stage)
    for (size_t i = 0; i < kSamplerStateCount; ++i) {
      // Each state is read before it is overwritten, so the saved value is the caller's.
      device->GetSamplerState(stage, kSavedSamplerStates[i], &saved[stage][i]);
      if (stage < 2) device->SetSamplerState(stage, kSavedSamplerStates[i], kPassSamplerStates[i]);
    }
}

void RestoreSamplers(IDirect3DDevice9* device, const SamplerStates& saved) {
  for (DWORD stage = 0; stage < kSavedStages; ++stage)
    for (size_t i = 0; i < kSamplerStateCount; ++i)
      device->SetSamplerState(stage, kSavedSamplerStates[i], saved[stage][i]);
}

// These fit the callback signature. The same function and null pointer are passed again in
// Shutdown to remove them.
void OnLost(void*) { Kovan_PC_HDR_OnDeviceLost(); }
bool OnReset(void*) { return Kovan_PC_HDR_OnDeviceReset(); }

// Black is luminance 0, giving both adapted targets a defined value before their first use.
void FillBlack(Target target) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  Kovan_PC_RenderTargetSet* set = State().m_apxTargets[target];
  if (set != nullptr && set->m_apxSurfaces[0] != nullptr)
    device->ColorFill(set->m_apxSurfaces[0], nullptr, 0xFF000000u);
}

}  // namespace

void Kovan_PC_HDR_SetQuadViewport(uint32_t width, uint32_t height, Kovan_PC_Effect* effect) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  // A zero size is ignored, which also protects the divisions below.
  if (device == nullptr || width == 0 || height == 0) return;
  const D3DVIEWPORT9 viewport{0, 0, width, height, 0.0f, 1.0f};
  device->SetViewport(&viewport);
  if (effect != nullptr)
    effect->SetVector("g_xViewportScale",
                      {1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height), 0, 0});
}

// The targets are render-target sets, which the renderer itself rebuilds around a reset;
// only the adaptation must start again from the measured value.
bool Kovan_PC_HDR_OnDeviceLost() { return true; }

bool Kovan_PC_HDR_OnDeviceReset() {
  // Only sets a flag; the next AdaptLuminance acts on it.
  State().m_bResetAdaptation = true;
  return true;
}

// The cap at 1 stops a long frame from overshooting: at rate 2, a step of 0.05 gives 0.1 and a
// step of 1 gives 1, which lands on the measured value. A zero step leaves the adapted value in
// place apart from its limits.
float Kovan_PC_HDR_AdaptationFactor(float timeStep, float rate) { return std::min(timeStep * rate, 1.0f); }

Kovan_HDRSettings Kovan_PC_HDR_SettingsOf(const Kovan_RenderToneMapping& block) {
  const float* f = block.m_afCurve;
  uint32_t dynamic = 0;
  // The first four bytes of the switches are read as one integer, so any bit set in them turns
  // dynamic exposure on.
  std::memcpy(&dynamic, block.m_auSwitches, sizeof(dynamic));
  // Filled by position: the order of the settings' fields must match the first eleven curve
  // values.
  return {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], dynamic};
}

void Kovan_PC_HDR_Init() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  // Frees what an earlier Init made, so a repeated call neither leaks targets nor registers the
  // callbacks twice.
  Kovan_PC_HDR_Shutdown();
  HDRState& s = State();
  // The quarter holds the scene's luminance in half floats, the rest of the chain in floats,
  // so that a scene brighter than 1 is measured as it is.
  const struct {
    // A fraction of the screen when screenRelative is set, otherwise a size in texels.
    float width, height;
    bool screenRelative;
    D3DFORMAT format;
  } kTargets[kTargetCount] = {{0.25f, 0.25f, true, D3DFMT_A16B16G16R16F},
                              {64, 64, false, D3DFMT_R32F},
                              {16, 16, false, D3DFMT_R32F},
                              {1, 1, false, D3DFMT_R32F},
                              {1, 1, false, D3DFMT_R32F}};
  for (int32_t i = 0; i < kTargetCount; ++i)
    s.m_apxTargets[i] = Kovan_PC_RenderTargetSet_Create(kTargets[i].width, kTargets[i].height, kTargets[i].format,
                                                        D3DFMT_UNKNOWN, kTargets[i].screenRelative, 1, false);
  FillBlack(kAdaptedA);
  FillBlack(kAdaptedB);
  for (uint32_t pass = 0; pass < kPassCount; ++pass) {
    Kovan_Gfx_RegisterPixelRoutine(kRoutines[pass], kPixelRoutines[pass]);
    const std::vector<DWORD> code = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), kRoutines[pass]);
    device->CreatePixelShader(code.data(), &s.m_apxShaders[pass]);
  }
  // Only the tone map has a row form. The mask declares the inputs ToneMapRow reads, u and v of
  // texture coordinate 0, and must grow if it reads more.
  Kovan_Gfx_RegisterPixelRowRoutine(kRoutines[kToneMap], ToneMapRow,
                                    Kovan_Gfx_ReadsTexcoord(0, 0) | Kovan_Gfx_ReadsTexcoord(0, 1));
  const std::string luminance = "dot(t.rgb, vec3(0.2125, 0.7154, 0.0721))";
  // In Pass order. The first pass turns colour into luminance; the rest read red, where that value
  // already lies.
  const std::string glsl[kPassCount] = {AverageGlsl(luminance.c_str()), AverageGlsl("t.r"), AverageGlsl("t.r"),
                                        AverageGlsl("t.r"), kAdaptGlsl, kAdoptGlsl, kToneMapGlsl};
  for (uint32_t pass = 0; pass < kPassCount; ++pass) Kovan_Gfx_RegisterPixelGlsl(kRoutines[pass], glsl[pass]);
  Kovan_Gfx_RegisterVertexRoutine("vs_hdr_quad", QuadVertexRoutine);
  const std::vector<DWORD> vertex = Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), "vs_hdr_quad");
  device->CreateVertexShader(vertex.data(), &s.m_pxVertexShader);
  device->CreateVertexDeclaration(kQuadElements, &s.m_pxDeclaration);
  Kovan_PC_AddDeviceLostCallback(OnLost, nullptr);
  Kovan_PC_AddDeviceResetCallback(OnReset, nullptr);
  s.m_iWritten = 0;
  // The adapted targets are only black at this point, and blending from them would fade the
  // exposure in from 0.
  s.m_bResetAdaptation = true;
  s.m_xReport = {};
}

void Kovan_PC_HDR_Shutdown() {
  HDRState& s = State();
  Kovan_PC_RemoveDeviceLostCallback(OnLost, nullptr);
  Kovan_PC_RemoveDeviceResetCallback(OnReset, nullptr);
  for (Kovan_PC_RenderTargetSet*& set : s.m_apxTargets) {
    if (set != nullptr) Kovan_PC_RenderTargetSet_Destroy(set);
    // The null matters: Kovan_PC_HDR_Render and Kovan_PC_HDR_TonesTheFrame take a null quarter
    // target to mean that nothing is set up. Init calls this before any target exists, hence the
    // test above.
    set = nullptr;
  }
  for (IDirect3DPixelShader9*& shader : s.m_apxShaders) Kovan_PC_Release(shader);
  Kovan_PC_Release(s.m_pxVertexShader);
  Kovan_PC_Release(s.m_pxDeclaration);
}

void Kovan_PC_HDR_Render(IDirect3DBaseTexture9* scene, float timeStep) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  HDRState& s = State();
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  // Leaves before any device state is touched, and without swapping the adapted targets, so a
  // skipped frame keeps the last adapted value.
  if (device == nullptr || camera == nullptr || s.m_apxTargets[kQuarter] == nullptr ||
      s.m_pxDeclaration == nullptr)
    return;
  const Kovan_HDRSettings settings = Kovan_PC_HDR_SettingsOf(camera->m_xToneMapping);
  const float inverseAspect = camera->m_fInverseAspect;
  Kovan_PC_Effect* effect = Kovan_PC_Effect_UseByName("HDR", 0);
  if (effect == nullptr || effect->m_pxEffect == nullptr) return;
  // GetDepthStencilSurface adds a reference, which is released at the end. With no depth surface
  // bound this stays null.
  IDirect3DSurface9* depth = nullptr;
  device->GetDepthStencilSurface(&depth);
  SetUpStates();
  SamplerStates samplers = {};
  // Saved before the first pass, because the passes need point sampling and clamping while later
  // drawing expects its own states.
  SaveSamplers(device, samplers);
  device->SetVertexDeclaration(s.m_pxDeclaration);
  device->SetVertexShader(s.m_pxVertexShader);
  Measure(device, effect, scene, settings, inverseAspect);
  AdaptLuminance(device, effect, settings, timeStep);
  ToneMapScene(device, effect, scene, settings);
  // Read before the swap below, while m_iWritten still names the target this frame wrote.
  s.m_xReport = {s.m_xReport.m_uFrames + 1, CornerValue(kLuminance16),
                 CornerValue(s.m_iWritten == 0 ? kAdaptedA : kAdaptedB)};
  // Makes this frame's result the previous value of the next.
  s.m_iWritten = 1 - s.m_iWritten;
  // Clears the effect's texture parameters so it does not go on naming the scene and luminance
  // textures between frames.
  for (const char* name : {"g_xDownsizeTexture", "g_xCurrentLuminanceTexture", "g_xSceneLuminanceTexture",
                           "g_xInputSceneTexture"})
    effect->SetTexture(name, nullptr);
  Kovan_PC_Effect_EndIfCurrent(effect);
  device->SetDepthStencilSurface(depth);
  // The passes bound their textures past the cache.
  Kovan_PC_MarkTexturesStale();
  Kovan_PC_BindDefaultTextures();
  RestoreSamplers(device, samplers);
  device->SetVertexShader(nullptr);
  device->SetPixelShader(nullptr);
  if (depth != nullptr) depth->Release();
}

void Kovan_PC_HDR_RenderFrame() {
  // Does nothing unless the scene was drawn into the deferred targets. Adaptation runs on game
  // time, so while the delta is 0 the exposure holds still.
  Kovan_PC_RenderTargetSet* scene = Kovan_PC_GetDeferredTargets();
  if (!Kovan_PC_IsRedirected() || scene == nullptr) return;
  Kovan_PC_HDR_Render(scene->m_apxTextures[0], Kovan_Time_GetClock().gameDelta);
}

void Kovan_PC_HDR_SetInFrame(bool inFrame) { State().m_bInFrame = inFrame; }

bool Kovan_PC_HDR_IsInFrame() { return State().m_bInFrame; }

// Tells whether tone mapping can be expected this frame: the in-frame flag plus Render's tests for
// targets, vertex declaration and a loaded effect. The effect is looked up by hash here, not put
// into use.
bool Kovan_PC_HDR_TonesTheFrame() {
  const HDRState& s = State();
  if (!s.m_bInFrame || s.m_apxTargets[kQuarter] == nullptr || s.m_pxDeclaration == nullptr) return false;
  const Kovan_PC_Effect* effect = Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase("HDR"));
  return effect != nullptr && effect->m_pxEffect != nullptr;
}

// Refers to the live report, which the next completed render overwrites; copy it to keep a frame's
// values.
const Kovan_PC_HDRReport& Kovan_PC_HDR_GetReport() { return State().m_xReport; }
