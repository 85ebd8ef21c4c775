/*
 * Draws a quad that shows the picture bent through a lens model, mixed in by a strength. Render
 * turns down a mode out of range, gathers strength, angle and scales into eight floats, and hands
 * them to the effect as named parameters and to the pixel routines as registers. FishEye and
 * FishEyeRow both go through LensCoordinates, which takes the bent radius from
 * Kovan_PC_Fsfx_LensRadius, so a single pixel and a row follow the same arithmetic. The install
 * function has to run before the pass can draw.
 */
#include "engine/render/fsfx/Kovan_PC_FsfxFishEye.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "engine/render/fsfx/Kovan_PC_FsfxEffectQuad.h"
#include "platform/gfx/Kovan_D3D9Raster.h"

namespace {

constexpr const char* kEffect = "FSFX_SM30_FishEye";
constexpr const char* kPixelRoutine = "ps_fsfx_fish_eye";
// Half the square root of two, so the point (0.7071, 0.7071) lies at radius 1, the radius that
// modes 1 to 3 map onto itself.
constexpr float kHalfDiagonal = 0.70710677f;
constexpr int32_t kModes = 4;

// The picture's coordinates `uv` the lens shows at the quad's (u, v). c0 = (strength x weight,
// field of view, mode, 0); c1 = the scale (sx, sy', 1/sx, 1/sy').
void LensCoordinates(const float* c0, float u, float v, float uv[2]) {
  const float* scale = c0 + 4;
  const float p[2] = {u * scale[0], v * scale[1]};
  const float r = std::sqrt(p[0] * p[0] + p[1] * p[1]);
  // The ratio R / r moves the point along its own ray. At the centre r is 0, and the test keeps
  // the point still instead of dividing 0 by 0.
  const float lens = r > 0.0f ? Kovan_PC_Fsfx_LensRadius(static_cast<int>(c0[2]), r, c0[1]) / r : 1.0f;
  for (int32_t i = 0; i < 2; ++i) {
    const float moved = p[i] + c0[0] * (p[i] * lens - p[i]);
    // Undoes the scale and returns to picture coordinates: with strength 0, a u of -0.7071 gives
    // -0.7071 x 0.7071 + 0.5 = 0, and +0.7071 gives 1.
    uv[i] = moved * scale[2 + i] * kHalfDiagonal + 0.5f;
  }
}

void FishEye(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  float uv[2];
  LensCoordinates(pipeline.pixelConstants.data(), in.texcoord[0][0], in.texcoord[0][1], uv);
  Kovan_Gfx_Sample(pipeline, 0, uv[0], uv[1], out);
  out[3] = 1.0f;
}

// FishEye a row at a time: the picture sampled across the row in one call.
void FishEyeRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline,
                float* const out[4]) {
  thread_local std::vector<float> uv;
  uv.resize(2 * static_cast<size_t>(row.count));
  const Kovan_GfxRowAttribute& at = row.texcoord[0];
  for (int32_t i = 0; i < row.count; ++i)
    LensCoordinates(pipeline.pixelConstants.data(), at.At(0, i), at.At(1, i),
                    &uv[2 * static_cast<size_t>(i)]);
  Kovan_PC_Fsfx_SampleColoursAt(pipeline, 0, uv.data(), row.count, out);
  std::fill_n(out[3], row.count, 1.0f);
}

void SetParameters(Kovan_PC_Effect* effect, const Kovan_Fsfx_Element_FishEye& eye, float mult,
                   const float* scale) {
  const float fov = eye.m_fFieldOfView;
  effect->SetFloat("g_fMult", mult);
  // The effect gets half the element's angle, so its "HalfFOV" values are of a quarter: an angle
  // of 2 gives 1 here, and the sine and tangent of 0.5 below.
  effect->SetFloat("g_fFOV", fov * 0.5f);
  effect->SetInt("g_iFishEyeMode", eye.m_iMode);
  effect->SetFloat("g_fOneOverTanFOV", 1.0f / std::tan(fov * 0.5f));
  effect->SetFloat("g_fSinHalfFOV", std::sin(fov * 0.25f));
  effect->SetFloat("g_fTanHalfFOV", std::tan(fov * 0.25f));
  effect->SetVector("g_xScale", {scale[0], scale[1], scale[2], scale[3]});
}

void Render(const Kovan_Fsfx_Element& element, float weight) {
  const auto& eye = static_cast<const Kovan_Fsfx_Element_FishEye&>(element);
  // The mode also picks the effect's pass below, so a value outside 0 to 3 has to stop here.
  if (eye.m_iMode < 0 || eye.m_iMode >= kModes) return;
  Kovan_PC_Effect* effect = Kovan_PC_Fsfx_UseEffect(kEffect);
  if (effect == nullptr) return;
  const float mult =
      eye.m_fStrength * Kovan_PC_Fsfx_PulsedWeight(eye, weight, Kovan_Time_GetClock().scaledTotal);
  // Makes a vertical step count in the radius like a horizontal one of as many pixels: 0.5625 at
  // 1280 x 720 with m_fScaleY 1. Neither scale may be 0, as both are inverted below.
  const float aspect = eye.m_fScaleY * static_cast<float>(Kovan_PC_GetBackBufferHeight()) /
                       static_cast<float>(Kovan_PC_GetBackBufferWidth());
  const float constants[8] = {mult,
                              eye.m_fFieldOfView,
                              static_cast<float>(eye.m_iMode),
                              0.0f,
                              eye.m_fScaleX,
                              aspect,
                              1.0f / eye.m_fScaleX,
                              1.0f / aspect};
  SetParameters(effect, eye, mult, constants + 4);
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  const Kovan_RenderViewport view = camera != nullptr ? camera->m_xViewport : Kovan_RenderViewport{};
  // Offset 0 and scale 1 give -0.7071 to 0.7071 on each axis, which LensCoordinates turns back
  // into 0 to 1.
  const float a = (2.0f * view.m_fOffsetX - 1.0f) * kHalfDiagonal;
  const float b = (2.0f * view.m_fOffsetY - 1.0f) * kHalfDiagonal;
  const float c = view.m_fScaleX * 1.4142135f + a;
  const float d = view.m_fScaleY * 1.4142135f + b;
  const Kovan_PC_FsfxQuadVertex fan[4] = {
      {-1, 1, 0, 1, a, b}, {1, 1, 0, 1, c, b}, {1, -1, 0, 1, c, d}, {-1, -1, 0, 1, a, d}};
  Kovan_PC_Fsfx_DrawEffectQuad(
      {effect, static_cast<uint32_t>(eye.m_iMode), kPixelRoutine, constants, 2, D3DTADDRESS_WRAP}, fan);
}

}  // namespace

float Kovan_PC_Fsfx_PulsedWeight(const Kovan_Fsfx_Element_FishEye& eye, float weight, float time) {
  if ((eye.m_uPulseFlags & 1u) == 0) return weight;
  const float threshold = eye.m_fPulseThreshold;
  // The sine is brought to 0..1, held at the threshold and stretched again: threshold 0.5 and a
  // wave of 0.75 give u = 0.5, so limits of 0.2 and 1 give 0.6. At threshold 1 the stretch would
  // divide by zero; u is then 0 and the minimum results.
  const float f = std::max((std::sin(eye.m_fPulseSpeed * time) + 1.0f) * 0.5f, threshold);
  const float u = (f - threshold) * (threshold == 1.0f ? 1.0f : 1.0f / (1.0f - threshold));
  const float low = eye.m_fPulseMinimum;
  const float high = eye.m_fPulseMaximum;
  float c = low * (1.0f - u) + high * u;
  if (low == high || u <= 0.0f) c = low;
  if (u >= 1.0f) c = high;
  return c * weight;
}

float Kovan_PC_Fsfx_LensRadius(int mode, float r, float fieldOfView) {
  const float oneOverTan = 1.0f / std::tan(fieldOfView * 0.5f);
  switch (mode) {
    case 1:
      return std::tan(r * fieldOfView * 0.5f) * oneOverTan;
    case 2:
      // The sine is held at 1 because asin has no value beyond it; larger radii all give the same
      // result.
      return std::tan(2.0f * std::asin(std::min(1.0f, r * std::sin(fieldOfView * 0.25f)))) * oneOverTan;
    case 3:
      return std::tan(2.0f * std::atan(r * std::tan(fieldOfView * 0.25f))) * oneOverTan;
    default:
      return r;
  }
}

void Kovan_PC_Fsfx_InstallFishEyePass() {
  Kovan_PC_Fsfx_InstallEffectQuad();
  Kovan_Gfx_RegisterPixelRoutine(kPixelRoutine, FishEye);
  Kovan_Gfx_RegisterPixelRowRoutine(kPixelRoutine, FishEyeRow,
                                    Kovan_Gfx_ReadsTexcoord(0, 0) | Kovan_Gfx_ReadsTexcoord(0, 1));
  Kovan_Fsfx_SetPass(kKovanFsfxFishEye, Render);
}

void Kovan_PC_Fsfx_RemoveFishEyePass() { Kovan_Fsfx_SetPass(kKovanFsfxFishEye, nullptr); }
