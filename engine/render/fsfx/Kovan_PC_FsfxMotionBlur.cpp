/*
 * Blurs the picture along the movement of the camera, found from scene depth and a view matrix
 * that trails the current one. Render filters out idle cases, BindVars ties the console to the
 * element, and Draw updates the trailing view before FrameConstants reads it. Three steps follow:
 * a half-size velocity map with two half-size copies of the picture, three smears back and forth
 * between the copies, and a blend of the last one over the screen. Each step runs a pixel routine
 * that also has a row form, and the two forms must give the same values. Blur() holds all state
 * that lasts between frames.
 */
#include "engine/render/fsfx/Kovan_PC_FsfxMotionBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/Kovan_PC_Shaders.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/fsfx/Kovan_Fsfx_ActiveList.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "engine/render/fsfx/Kovan_PC_FsfxDepth.h"
#include "engine/render/fsfx/Kovan_PC_FsfxEffectQuad.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_D3DX9Math.h"
#include "platform/gfx/Kovan_GfxDepthSample.h"

namespace {

constexpr const char* kEffect = "FSFX_SM30_MotionBlur";
constexpr const char* kInfoRoutine = "ps_fsfx_motion_blur_info";
constexpr const char* kDownsampleRoutine = "ps_fsfx_motion_blur_downsample";
constexpr const char* kBlurRoutine = "ps_fsfx_motion_blur_smear";
constexpr const char* kApplyRoutine = "ps_fsfx_motion_blur_apply";
constexpr int32_t kNoiseSize = 64;
constexpr float kLeastAmount = 1e-5f;
constexpr float kCutDot = 0.9f;
constexpr float kCutDistance = 1.0f;
// In seconds: below 20 frames a second the trailing view follows as if the rate were 20.
constexpr float kLongestStep = 0.05f;
constexpr int32_t kBlendOpaque = 0;
constexpr int32_t kBlendAlpha = 1;
constexpr DWORD kWriteColour = 0x7;
constexpr DWORD kWriteAll = 0xF;
// Offsets as shares of the movement, even on both sides of the pixel, so the smear is centred and
// does not shift the picture.
constexpr float kTaps[4] = {-0.4f, -0.18f, 0.18f, 0.4f};
// Stages of the routines: the pass's input and its second read (the velocities, the noise).
constexpr uint32_t kInputStage = 0;
constexpr uint32_t kSecondStage = 1;

enum Pass : uint32_t { kGenerateInfo, kDownsample, kDoBlur, kApply };

// Used with row vectors, as in Direct3D: a point is multiplied from the left, and the translation
// sits in row 3.
struct Matrix {
  float m[4][4];
};

// c0.. of every routine.
struct Constants {
  float size[4] = {};           // of the target drawn: w, h, 1/w, 1/h
  float screenToWorld[4] = {};  // the projection's inverse x and y scales, 2/w, 2/h
  float cutoff[4] = {};         // nearest unblurred distance, width of the ramp
  float pack[4] = {};           // W/S, H/S, S/W, S/H
  float other[4] = {};          // projected z of the cut-off, weight, W/28, 28/W
  float planes[4] = {};         // near, far, full width, full height
  float smear[4] = {};          // x: 1 where the smear keeps the alpha it reads
  Matrix inverseView = {};
  Matrix previousViewProjection = {};
};
// Publish sends the struct as whole registers of four floats, 7 vectors and 2 matrices making 15,
// and ConstantsOf copies the same bytes back. A member that breaks the multiple of four would be
// cut off in that count.
static_assert(sizeof(Constants) % (4 * sizeof(float)) == 0);

struct State {
  bool enabled = true;
  bool registered = false;
  // Compared with the element being drawn but not followed, so it may outlive that element. The
  // three floats below are what the console variables point at.
  const Kovan_Fsfx_Element_MotionBlur* bound = nullptr;
  float amount = 0.0f;
  float cutoffFrom = 0.0f;
  float cutoffTo = 0.0f;
  bool hasHistory = false;
  // The trailing view matrix. It has meaning while hasHistory is set; clearing the history leaves
  // the old numbers in place.
  Matrix history = {};
  float position[3] = {};
  Kovan_Quaternion orientation;
  bool hasCamera = false;
  uint8_t noise[kNoiseSize * kNoiseSize] = {};
};

State& Blur() {
  static State state;
  return state;
}

const char16_t* const kBoundVars[] = {u"Render.MotionBlur.BlurAmount", u"Render.MotionBlur.DepthCutoffFrom",
                                      u"Render.MotionBlur.DepthCutoffTo"};

void UnbindVars() {
  State& s = Blur();
  // The three variables are registered and removed together, so finding the first one stands for
  // all of them.
  if (Kovan_Console_FindVar(kBoundVars[0]) != nullptr)
    for (const char16_t* name : kBoundVars) Kovan_Console_UnregisterVar(name, false);
  s.bound = nullptr;
}

// The variables hold the values of the element that drew last; they write back into it, so
// a change reaches the running element without the console keeping a pointer into it.
const Kovan_Fsfx_Element_MotionBlur& BindVars(const Kovan_Fsfx_Element_MotionBlur& element) {
  State& s = Blur();
  auto& owned = const_cast<Kovan_Fsfx_Element_MotionBlur&>(element);
  // While an element stays bound, the held values are written into it at each draw, so a change
  // made to these three fields from elsewhere is overwritten. Another element takes the path
  // below, which reads its fields first.
  if (s.bound == &element) {
    owned.m_fBlurAmount = s.amount;
    owned.m_fCutoffFrom = s.cutoffFrom;
    owned.m_fCutoffTo = s.cutoffTo;
    return element;
  }
  UnbindVars();
  s.amount = element.m_fBlurAmount;
  s.cutoffFrom = element.m_fCutoffFrom;
  s.cutoffTo = element.m_fCutoffTo;
  Kovan_Console_RegisterFloatVar(kBoundVars[0], &s.amount, 0.0f, 4.0f, 0, 0);
  Kovan_Console_RegisterFloatVar(kBoundVars[1], &s.cutoffFrom, 0.0f, 100.0f, 0, 0);
  Kovan_Console_RegisterFloatVar(kBoundVars[2], &s.cutoffTo, 0.0f, 100.0f, 0, 0);
  s.bound = &element;
  return element;
}

Constants ConstantsOf(const IDirect3DDevice9::Pipeline& pipeline) {
  Constants c;
  std::memcpy(static_cast<void*>(&c), pipeline.pixelConstants.data(), sizeof c);
  return c;
}

void Transform(const float point[4], const Matrix& m, float out[4]) {
  for (int32_t j = 0; j < 4; ++j)
    out[j] = point[0] * m.m[0][j] + point[1] * m.m[1][j] + point[2] * m.m[2][j] + point[3] * m.m[3][j];
}

// The negated test also sends a NaN to 0, which a plain clamp could let through.
float Saturate(float value) { return !(value > 0.0f) ? 0.0f : std::min(value, 1.0f); }

// The nearest of the four full-size depths under the half-size pixel, `distanceAt(u, v)`
// reading the distance from the camera there.
template <typename DistanceAt>
float NearestDepth(const Constants& c, float u, float v, DistanceAt distanceAt) {
  // Finds the first of the two by two full-size texels: in a target 640 wide, pixel 3 has u = 3.5
  // / 640, so x is 6 and the depths are read at 6.5 / 1280 and 7.5 / 1280. This needs size to be
  // that of the target being drawn and planes to hold the full size.
  const float x = std::floor(u * c.size[0]) * 2.0f;
  const float y = std::floor(v * c.size[1]) * 2.0f;
  // Starting from the far plane caps the result there. Taking the nearest depth lets a close
  // object's edge count as close, so the cut-off protects the whole half-size pixel.
  float nearest = c.planes[1];
  for (int32_t i = 0; i < 4; ++i) {
    const float du = (x + static_cast<float>(i % 2) + 0.5f) / c.planes[2];
    const float dv = (y + static_cast<float>(i / 2) + 0.5f) / c.planes[3];
    nearest = std::min(nearest, std::fabs(distanceAt(du, dv)));
  }
  return nearest;
}

// The noise's coordinates at the pixel at (u, v).
float NoiseCoordinate(float coordinate, float size) { return coordinate * size / kNoiseSize; }

// The velocity map's texel at (u, v), nearest depth `z`, the noise's alpha `noise` there: the
// packed screen movement, the cut and the strength of the smear.
void InfoAt(const Constants& c, float u, float v, float z, float noise, float out[4]) {
  const float sx = u * 2.0f - 1.0f;
  const float sy = v * 2.0f - 1.0f;
  // Rebuilds the point in view space by undoing the projection at distance z; y is negated because
  // v grows downwards while view y grows upwards.
  const float view[4] = {z * c.screenToWorld[0] * sx, -z * c.screenToWorld[1] * sy, z, 1.0f};
  float world[4], previous[4];
  Transform(view, c.inverseView, world);
  Transform(world, c.previousViewProjection, previous);
  // 0 up to the nearer cut-off distance, then a ramp to 1. With cut-offs 1 and 3, a depth of 2
  // gives 0.5, halving the movement stored below.
  const float cut = Saturate((z - c.cutoff[0]) / c.cutoff[1]);
  const float delta[2] = {u - (previous[0] / previous[3] * 0.5f + 0.5f),
                          v - (previous[1] / previous[3] * -0.5f + 0.5f)};
  const float jitter = noise * 0.1f + 0.9f;
  // Movement is stored around 0.5 so that both directions fit a 0..1 channel. The x factor is 7,
  // so a move of 0.05 of the width at full weight, jitter and cut is stored as 0.85, and moves
  // beyond 1/14 of the width saturate. The noise shortens each pixel's move by up to a tenth,
  // which breaks up visible steps.
  for (int32_t i = 0; i < 2; ++i) out[i] = Saturate(delta[i] * c.other[1] * jitter * c.pack[i] * cut + 0.5f);
  out[2] = cut;
  // Counted in pixels of the half-size target, while the factor 28/W uses the full width, so a
  // sideways move of d widths gives 14 x d. The strength is 0 up to about 0.011 widths and reaches
  // 1 near 0.035. The element's weight does not enter here; it shortens the stored movement
  // instead.
  const float pixels = std::hypot(delta[0] * c.size[0], delta[1] * c.size[1]);
  out[3] = Saturate(3.0f * cut * (pixels * c.other[3] - 0.15f));
}

void GenerateInfo(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  const Constants c = ConstantsOf(pipeline);
  const float u = in.texcoord[0][0];
  const float v = in.texcoord[0][1];
  const float z = NearestDepth(c, u, v, [&](float du, float dv) {
    return Kovan_PC_Fsfx_ViewDepth(pipeline, kInputStage, du, dv, c.planes);
  });
  float noise[4];
  Kovan_Gfx_Sample(pipeline, kSecondStage, NoiseCoordinate(u, c.size[0]), NoiseCoordinate(v, c.size[1]),
                   noise);
  InfoAt(c, u, v, z, noise[3], out);
}

// The half-size picture, its alpha how much the pixel and its neighbours may be smeared.
void Downsample(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  const Constants c = ConstantsOf(pipeline);
  const float u = in.texcoord[0][0];
  const float v = in.texcoord[0][1];
  float m = 1.0f;
  for (int32_t i = 0; i < 4; ++i) {
    float info[4];
    const float du = (i % 2 == 0 ? 0.7f : -0.7f) * c.size[2];
    const float dv = (i / 2 == 0 ? 0.5f : -0.5f) * c.size[3];
    Kovan_Gfx_Sample(pipeline, kSecondStage, u + du, v + dv, info);
    // Keeps the smallest cut of the four neighbours, so pixels beside a close object lose
    // influence too and its colours do not bleed into the smear behind it.
    m = std::min(m, info[2]);
  }
  Kovan_Gfx_Sample(pipeline, kInputStage, u, v, out);
  // Falls off steeply: a cut of 1 gives 2, saturated to 1, while 0.9 gives 0.96 and 0.5 only 0.02.
  // The floor of 1/255 is the smallest step of an 8-bit channel above zero, so the weights summed
  // in Smear do not vanish.
  out[3] = std::max(std::pow(m, 6.0f) + std::pow(m, 8.0f), 1.0f / 255.0f);
  for (int32_t i = 0; i < 4; ++i) out[i] = Saturate(out[i]);
}

// Four taps along the pixel's movement, each weighted by its own alpha.
void Smear(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  const Constants c = ConstantsOf(pipeline);
  const float u = in.texcoord[0][0];
  const float v = in.texcoord[0][1];
  float info[4], centre[4];
  Kovan_Gfx_Sample(pipeline, kSecondStage, u, v, info);
  Kovan_Gfx_Sample(pipeline, kInputStage, u, v, centre);
  // Reverses the packing of InfoAt: 0.85 - 0.5 = 0.35, times 1/7, is 0.05 of the width again.
  // SmearThreeTimes shrinks these factors for its later draws.
  const float d[2] = {(info[0] - 0.5f) * c.pack[2], (info[1] - 0.5f) * c.pack[3]};
  float sum[3] = {};
  float alphas = 0.0f;
  for (float k : kTaps) {
    float tap[4];
    Kovan_Gfx_Sample(pipeline, kInputStage, u + k * d[0], v + k * d[1], tap);
    for (int32_t i = 0; i < 3; ++i) sum[i] += tap[i] * tap[3];
    alphas += tap[3];
  }
  // Four taps of alpha 1 give a share of 4/5, which equals the plain average of the centre and the
  // four taps. Weaker taps leave more of the centre, and a cut of 0 leaves the pixel as it was.
  const float share = info[2] * alphas / (alphas + 1.0f);
  for (int32_t i = 0; i < 3; ++i) {
    // Guards the division; with no tap weight the centre stands in for the average.
    const float average = alphas > 0.0f ? sum[i] / alphas : centre[i];
    out[i] = Saturate(centre[i] + share * (average - centre[i]));
  }
  // Drawn with alpha writes off, the target keeps the alpha it and its source were given
  // together; a device that writes every channel gets the same from the source.
  out[3] = c.smear[0] != 0.0f ? centre[3] : info[3];
}

void Apply(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  Kovan_Gfx_Sample(pipeline, kInputStage, in.texcoord[0][0], in.texcoord[0][1], out);
  for (int32_t i = 0; i < 4; ++i) out[i] = Saturate(out[i]);
}

// A row routine's channels of one stage's samples, kept between its rows.
struct RowChannels {
  std::vector<float> channel[4];
  // Room for `count` pixels of the channels `wanted` asks for (bit c: channel c), the
  // others null in `out`.
  void Make(size_t count, uint32_t wanted, float* out[4]) {
    // The pointers handed out hold until the next Make on the same object, as a resize may move
    // the storage. The contents are not cleared, so callers have to fill what they read.
    for (int32_t c = 0; c < 4; ++c) {
      channel[c].resize(count);
      out[c] = (wanted & (1u << c)) != 0 ? channel[c].data() : nullptr;
    }
  }
};

// The samples of `stage` at the (u, v) pairs of `uv` for pixels 0 .. count-1.
void SampleAtPairs(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, const std::vector<float>& uv,
                   int32_t count, float* const out[4]) {
  // Describes the pairs without copying them: u starts at element 0 and v at element 1, both two
  // apart. The vector needs 2 x count values and has to stay alive during the call.
  Kovan_GfxRowAttribute coordinates;
  coordinates.step = 2;
  coordinates.values[0] = uv.data();
  coordinates.values[1] = uv.data() + 1;
  Kovan_Gfx_SampleFloats(pipeline, stage, coordinates, 0, 1, count, out);
}

// GenerateInfo a row at a time: the depths read through one view a row, the noise sampled
// across the row in one call.
void GenerateInfoRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline,
                     float* const out[4]) {
  const Constants c = ConstantsOf(pipeline);
  const auto count = static_cast<size_t>(row.count);
  const Kovan_GfxRowAttribute& at = row.texcoord[0];
  thread_local std::vector<float> uv;
  thread_local RowChannels noise;
  uv.resize(2 * count);
  for (int32_t i = 0; i < row.count; ++i) {
    uv[2 * static_cast<size_t>(i)] = NoiseCoordinate(at.At(0, i), c.size[0]);
    uv[2 * static_cast<size_t>(i) + 1] = NoiseCoordinate(at.At(1, i), c.size[1]);
  }
  float* alpha[4];
  // The noise texture is alpha alone, so channel 3 is the one asked for; the other pointers in
  // alpha are null and must not be read.
  noise.Make(count, 1u << 3, alpha);
  SampleAtPairs(pipeline, kSecondStage, uv, row.count, alpha);
  const Kovan_GfxDepthView depths = Kovan_Gfx_DepthViewOfStage(pipeline, kInputStage);
  const auto distanceAt = [&](float du, float dv) {
    return Kovan_PC_Fsfx_DistanceOfDepth(Kovan_Gfx_SampleDepthView(depths, du, dv), c.planes);
  };
  for (int32_t i = 0; i < row.count; ++i) {
    const float u = at.At(0, i), v = at.At(1, i);
    float texel[4];
    InfoAt(c, u, v, NearestDepth(c, u, v, distanceAt), alpha[3][i], texel);
    for (int32_t channel = 0; channel < 4; ++channel) out[channel][i] = texel[channel];
  }
}

// Downsample a row at a time: each of the velocity map's taps, then the picture, sampled
// across the row in one call.
void DownsampleRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline,
                   float* const out[4]) {
  const Constants c = ConstantsOf(pipeline);
  const auto count = static_cast<size_t>(row.count);
  const Kovan_GfxRowAttribute& at = row.texcoord[0];
  thread_local std::vector<float> uv, least;
  thread_local RowChannels info;
  uv.resize(2 * count);
  // The buffers outlive the row on their thread, so the running minimum has to be reset, or the
  // cuts of an earlier row would leak into this one.
  least.assign(count, 1.0f);
  float* cut[4];
  info.Make(count, 1u << 2, cut);
  for (int32_t k = 0; k < 4; ++k) {
    const float du = (k % 2 == 0 ? 0.7f : -0.7f) * c.size[2];
    const float dv = (k / 2 == 0 ? 0.5f : -0.5f) * c.size[3];
    for (int32_t i = 0; i < row.count; ++i) {
      uv[2 * static_cast<size_t>(i)] = at.At(0, i) + du;
      uv[2 * static_cast<size_t>(i) + 1] = at.At(1, i) + dv;
    }
    SampleAtPairs(pipeline, kSecondStage, uv, row.count, cut);
    for (size_t i = 0; i < count; ++i) least[i] = std::min(least[i], cut[2][i]);
  }
  // Alpha is left out because it is computed from the neighbours' cuts below, not taken from the
  // picture.
  float* const picture[4] = {out[0], out[1], out[2], nullptr};
  Kovan_Gfx_SampleFloats(pipeline, kInputStage, at, 0, 1, row.count, picture);
  for (size_t i = 0; i < count; ++i) {
    const float m = least[i];
    out[3][i] = std::max(std::pow(m, 6.0f) + std::pow(m, 8.0f), 1.0f / 255.0f);
    for (int32_t channel = 0; channel < 4; ++channel) out[channel][i] = Saturate(out[channel][i]);
  }
}

// Smear a row at a time: the velocities, the centres and each tap sampled across the row in
// one call, the taps summed in the pixel's order.
void SmearRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline, float* const out[4]) {
  const Constants c = ConstantsOf(pipeline);
  const auto count = static_cast<size_t>(row.count);
  const Kovan_GfxRowAttribute& at = row.texcoord[0];
  thread_local std::vector<float> uv, sums[3], alphas;
  thread_local RowChannels info, tap;
  float *velocity[4], *taps[4];
  info.Make(count, 0xF, velocity);
  tap.Make(count, 0xF, taps);
  Kovan_Gfx_SampleFloats(pipeline, kSecondStage, at, 0, 1, row.count, velocity);
  // The centres are sampled straight into the output and stay there until the last loop replaces
  // them, so nothing may write to out before that.
  Kovan_Gfx_SampleFloats(pipeline, kInputStage, at, 0, 1, row.count, out);
  uv.resize(2 * count);
  alphas.assign(count, 0.0f);
  for (std::vector<float>& sum : sums) sum.assign(count, 0.0f);
  for (float k : kTaps) {
    for (int32_t i = 0; i < row.count; ++i) {
      const auto p = static_cast<size_t>(i);
      uv[2 * p] = at.At(0, i) + k * ((velocity[0][p] - 0.5f) * c.pack[2]);
      uv[2 * p + 1] = at.At(1, i) + k * ((velocity[1][p] - 0.5f) * c.pack[3]);
    }
    SampleAtPairs(pipeline, kInputStage, uv, row.count, taps);
    for (size_t i = 0; i < count; ++i) {
      for (int32_t channel = 0; channel < 3; ++channel) sums[channel][i] += taps[channel][i] * taps[3][i];
      alphas[i] += taps[3][i];
    }
  }
  for (size_t i = 0; i < count; ++i) {
    const float share = velocity[2][i] * alphas[i] / (alphas[i] + 1.0f);
    for (int32_t channel = 0; channel < 3; ++channel) {
      const float centre = out[channel][i];
      const float average = alphas[i] > 0.0f ? sums[channel][i] / alphas[i] : centre;
      out[channel][i] = Saturate(centre + share * (average - centre));
    }
    // Otherwise the centre's alpha, sampled into out above, is already the right result.
    if (c.smear[0] == 0.0f) out[3][i] = velocity[3][i];
  }
}

// Apply a row at a time: the picture sampled across the row in one call.
void ApplyRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline, float* const out[4]) {
  Kovan_Gfx_SampleFloats(pipeline, kInputStage, row.texcoord[0], 0, 1, row.count, out);
  for (int32_t channel = 0; channel < 4; ++channel)
    for (int32_t i = 0; i < row.count; ++i) out[channel][i] = Saturate(out[channel][i]);
}

struct Targets {
  Kovan_PC_RenderTargetSet* velocity = nullptr;
  Kovan_PC_RenderTargetSet* first = nullptr;
  Kovan_PC_RenderTargetSet* second = nullptr;

  Targets() {
    // The three requests are equal, so each set is marked in use before the next one is made. A
    // request that fails leaves its pointer null; the destructor then gives back just the sets
    // that were obtained.
    for (Kovan_PC_RenderTargetSet** target : {&velocity, &first, &second}) {
      *target = Kovan_PC_RenderTargetSet_Acquire(0.5f, 0.5f, D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN, true, 1, false);
      if (*target != nullptr) (*target)->m_bInUse = true;
    }
  }
  ~Targets() {
    for (Kovan_PC_RenderTargetSet* target : {velocity, first, second})
      if (target != nullptr) target->m_bInUse = false;
  }
  Targets(const Targets&) = delete;
  Targets& operator=(const Targets&) = delete;
  bool Complete() const { return velocity != nullptr && first != nullptr && second != nullptr; }
};

// The noise as a texture of this device, released with it.
class NoiseTexture {
 public:
  explicit NoiseTexture(IDirect3DDevice9* device) {
    if (FAILED(device->CreateTexture(kNoiseSize, kNoiseSize, 1, 0, D3DFMT_A8, D3DPOOL_MANAGED, &m_pxTexture,
                                     nullptr)))
      return;
    D3DLOCKED_RECT locked;
    if (FAILED(m_pxTexture->LockRect(0, &locked, nullptr, 0))) return;
    // Copied row by row because the texture's pitch may be wider than the 64 bytes of a noise row.
    for (int32_t row = 0; row < kNoiseSize; ++row)
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch, Blur().noise + row * kNoiseSize,
                  kNoiseSize);
    m_pxTexture->UnlockRect(0);
  }
  ~NoiseTexture() {
    if (m_pxTexture != nullptr) m_pxTexture->Release();
  }
  NoiseTexture(const NoiseTexture&) = delete;
  NoiseTexture& operator=(const NoiseTexture&) = delete;
  IDirect3DTexture9* Get() const { return m_pxTexture; }

 private:
  IDirect3DTexture9* m_pxTexture = nullptr;
};

// With row vectors the product applies a first and b second, so a view goes on the left and a
// projection on the right.
Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix out = {};
  for (int32_t i = 0; i < 4; ++i)
    for (int32_t j = 0; j < 4; ++j)
      for (int32_t k = 0; k < 4; ++k) out.m[i][j] += a.m[i][k] * b.m[k][j];
  return out;
}

D3DXMATRIX ToD3DX(const Matrix& m) {
  D3DXMATRIX out;
  std::memcpy(out.m, m.m, sizeof(m.m));
  return out;
}

struct Frame {
  IDirect3DDevice9* device;
  Kovan_PC_Effect* effect;
  Constants c;
};

// Sets the constants that depend on the target. FrameConstants leaves them at zero, because
// half-size and full-size passes share one frame; DrawPass fills them in before each draw.
void SetTargetSize(Constants& c, float width, float height) {
  c.size[0] = width;
  c.size[1] = height;
  c.size[2] = 1.0f / width;
  c.size[3] = 1.0f / height;
  c.screenToWorld[2] = 2.0f / width;
  c.screenToWorld[3] = 2.0f / height;
}

Constants FrameConstants(const Kovan_Fsfx_Element_MotionBlur& element, float weight) {
  Constants c;
  const float w = static_cast<float>(Kovan_PC_GetBackBufferWidth());
  const float h = static_cast<float>(Kovan_PC_GetBackBufferHeight());
  Matrix view, projection;
  Kovan_RenderCamera_GetViewMatrix(view.m);
  Kovan_RenderCamera_GetProjection(projection.m);
  D3DXMATRIX d3dView = ToD3DX(view), inverse;
  D3DXMatrixInverse(&inverse, nullptr, &d3dView);
  std::memcpy(c.inverseView.m, inverse.m, sizeof(c.inverseView.m));
  // Pairs the trailing view with the current projection, so a zoom by itself does not count as
  // movement. The history must already have been brought up to date for this frame.
  c.previousViewProjection = Multiply(Blur().history, projection);
  // Standing for a x t and t of a projection whose y points up; this projection flips y.
  c.screenToWorld[0] = 1.0f / projection.m[0][0];
  c.screenToWorld[1] = 1.0f / projection.m[1][1];
  // The two cut-offs may come in either order. The small amount added to the width keeps InfoAt
  // from dividing by zero when they are equal, which turns the ramp into a hard step.
  const float nearest = std::min(element.m_fCutoffFrom, element.m_fCutoffTo);
  c.cutoff[0] = nearest;
  c.cutoff[1] = std::fabs(element.m_fCutoffFrom - element.m_fCutoffTo) + 1e-5f;
  // S is a seventh of the width: at 1280 x 720 it is about 182.9, giving pack factors of 7 and
  // 3.94 and their inverses. Using the width for both axes gives the same limit in pixels, about
  // 91, sideways and vertically.
  const float s = w / 14.0f * 2.0f;
  const float pack[4] = {w / s, h / s, s / w, s / h};
  std::copy(pack, pack + 4, c.pack);
  const float projected[4] = {nearest * projection.m[2][2] + projection.m[3][2], 0.0f, 0.0f,
                              nearest * projection.m[2][3] + projection.m[3][3]};
  const float other[4] = {projected[0] / projected[3], weight, w / 28.0f, 28.0f / w};
  std::copy(other, other + 4, c.other);
  Kovan_PC_Fsfx_DepthPlanes(c.planes);
  // Written after the call that fills the planes, so the full picture size ends up in the last two
  // places.
  c.planes[2] = w;
  c.planes[3] = h;
  return c;
}

void Publish(const Frame& frame) {
  const Constants& c = frame.c;
  Kovan_PC_Effect* effect = frame.effect;
  effect->SetVector("g_xSreenSizeConsts", {c.size[0], c.size[1], c.size[2], c.size[3]});
  effect->SetVector("g_xScreenToWorldConsts",
                    {c.screenToWorld[0], c.screenToWorld[1], c.screenToWorld[2], c.screenToWorld[3]});
  effect->SetVector("g_xDepthCutoffConsts", {c.cutoff[0], c.cutoff[1], c.cutoff[2], c.cutoff[3]});
  effect->SetVector("g_xVelocityMapPackUnpackConsts", {c.pack[0], c.pack[1], c.pack[2], c.pack[3]});
  effect->SetVector("g_xOtherConsts", {c.other[0], c.other[1], c.other[2], c.other[3]});
  effect->SetMatrix("g_xInvViewMatrix", ToD3DX(c.inverseView));
  effect->SetMatrix("g_xPrevViewProjMatrix", ToD3DX(c.previousViewProjection));
  frame.device->SetPixelShaderConstantF(0, reinterpret_cast<const float*>(&c), sizeof c / sizeof(float) / 4);
}

// One quad over the whole of the bound target, each pixel reading its centre.
void DrawPass(const Frame& frame, Pass pass, const char* routine, const Kovan_PC_RenderTargetSet* into) {
  const Kovan_PC_FsfxQuadShaders shaders(frame.device, routine);
  // When the shaders cannot be had, the pass is skipped and the target keeps what it held.
  if (!shaders.Complete()) return;
  shaders.Bind(frame.device);
  Frame sized = frame;
  const float w = into != nullptr ? static_cast<float>(into->m_iWidth)
                                  : static_cast<float>(Kovan_PC_GetBackBufferWidth());
  const float h = into != nullptr ? static_cast<float>(into->m_iHeight)
                                  : static_cast<float>(Kovan_PC_GetBackBufferHeight());
  SetTargetSize(sized.c, w, h);
  Publish(sized);
  Kovan_PC_FsfxQuadVertex fan[4];
  // Direct3D 9 puts pixel centres on whole coordinates, so the quad's texture coordinates are
  // shifted by half a texel. In a target 640 wide, pixel 0 then reads 0.5 / 640, the middle of its
  // texel; NearestDepth and the noise lookup rely on this.
  Kovan_PC_Fsfx_QuadFan(0.5f / w, 0.5f / h, 1.0f + 0.5f / w, 1.0f + 0.5f / h, fan);
  frame.effect->BeginPass(pass);
  frame.device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(Kovan_PC_FsfxQuadVertex));
  frame.effect->EndPass();
}

void BindInputs(const Frame& frame, IDirect3DBaseTexture9* input, IDirect3DBaseTexture9* second) {
  frame.device->SetTexture(kInputStage, input);
  frame.device->SetTexture(kSecondStage, second);
}

void SetPointStage(IDirect3DDevice9* device, uint32_t stage, DWORD address) {
  device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  device->SetSamplerState(stage, D3DSAMP_ADDRESSU, address);
  device->SetSamplerState(stage, D3DSAMP_ADDRESSV, address);
}

void SetLinearStages(IDirect3DDevice9* device) {
  for (uint32_t stage : {kInputStage, kSecondStage}) {
    device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  }
}

void GenerateAndDownsample(const Frame& frame, const Targets& targets, IDirect3DTexture9* noise) {
  IDirect3DDevice9* device = frame.device;
  IDirect3DTexture9* depth = Kovan_PC_GetSceneDepthTexture();
  frame.effect->SetTexture("g_xDepthTexture", depth);
  frame.effect->SetTexture("g_xNoiseTexture", noise);
  frame.effect->SetTexture("g_xVelocityMapTexture", targets.velocity->m_apxTextures[0]);
  // Depths are read unfiltered, since a mix of near and far across an edge belongs to no surface.
  // The noise wraps so that its 64 texels repeat over the whole target.
  SetPointStage(device, kInputStage, D3DTADDRESS_CLAMP);
  SetPointStage(device, kSecondStage, D3DTADDRESS_WRAP);
  device->SetRenderTarget(0, targets.velocity->m_apxSurfaces[0]);
  BindInputs(frame, depth, noise);
  DrawPass(frame, kGenerateInfo, kInfoRoutine, targets.velocity);
  // Both targets start as the half-size picture.
  SetLinearStages(device);
  device->SetRenderState(D3DRS_COLORWRITEENABLE, kWriteAll);
  frame.effect->SetTexture("g_xScreenTexture", Kovan_PC_GetSceneCaptureTexture());
  BindInputs(frame, Kovan_PC_GetSceneCaptureTexture(), targets.velocity->m_apxTextures[0]);
  // Both copies need the same alpha, because the first two smears do not write alpha and later
  // reads depend on it being there in whichever target is the source.
  for (const Kovan_PC_RenderTargetSet* into : {targets.first, targets.second}) {
    device->SetRenderTarget(0, into->m_apxSurfaces[0]);
    DrawPass(frame, kDownsample, kDownsampleRoutine, into);
  }
}

// Into the second from the first, back, and into the second again with all channels, each
// time along half the movement of the time before.
void SmearThreeTimes(Frame frame, const Targets& targets) {
  IDirect3DDevice9* device = frame.device;
  const Kovan_PC_RenderTargetSet* order[3][2] = {
      {targets.first, targets.second}, {targets.second, targets.first}, {targets.first, targets.second}};
  for (int32_t draw = 0; draw < 3; ++draw) {
    // The frame is a copy, so the halving stays local. The unpacking factor for x goes 1/7, 1/14,
    // 1/28: a move of 64 pixels puts the outer taps about 26, 13 and 6 pixels away, filling the
    // gaps of the draw before.
    if (draw > 0) {
      frame.c.pack[2] *= 0.5f;
      frame.c.pack[3] *= 0.5f;
    }
    // The last draw also writes alpha, replacing the tap weights by the smear's strength, which
    // ApplyToPicture uses to blend. An odd number of draws is what leaves the result in the second
    // target.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, draw < 2 ? kWriteColour : kWriteAll);
    frame.c.smear[0] = draw < 2 ? 1.0f : 0.0f;
    const Kovan_PC_RenderTargetSet* from = order[draw][0];
    const Kovan_PC_RenderTargetSet* into = order[draw][1];
    device->SetRenderTarget(0, into->m_apxSurfaces[0]);
    frame.effect->SetTexture("g_xScreenTexture", from->m_apxTextures[0]);
    BindInputs(frame, from->m_apxTextures[0], targets.velocity->m_apxTextures[0]);
    DrawPass(frame, kDoBlur, kBlurRoutine, into);
  }
}

void ApplyToPicture(const Frame& frame, const Targets& targets,
                    const Kovan_PC_FsfxRememberedTargets& screen) {
  screen.Restore();
  frame.device->SetDepthStencilSurface(nullptr);
  Kovan_PC_RequestBlendMode(kBlendAlpha);
  frame.effect->SetTexture("g_xScreenTexture", targets.second->m_apxTextures[0]);
  BindInputs(frame, targets.second->m_apxTextures[0], nullptr);
  // Setting a render target resets the scissor rectangle to the whole target in Direct3D 9, so the
  // region is applied again after the restore and before the draw.
  Kovan_Fsfx_ReapplyScissorRegion();
  DrawPass(frame, kApply, kApplyRoutine, nullptr);
}

void SetStates(IDirect3DDevice9* device) {
  Kovan_PC_SetFullScreenViewport();
  // Extra targets and the depth surface are unbound because the passes draw into a single
  // half-size target, and the sizes need not agree with it.
  for (DWORD target = 1; target < 4; ++target) device->SetRenderTarget(target, nullptr);
  device->SetDepthStencilSurface(nullptr);
  // Velocities and cuts are plain numbers stored in colour channels, so no gamma conversion may
  // touch them on writing or reading. Finish puts the write setting back.
  device->SetRenderState(D3DRS_SRGBWRITEENABLE, 0);
  for (uint32_t sampler = 0; sampler < 4; ++sampler) device->SetSamplerState(sampler, D3DSAMP_SRGBTEXTURE, 0);
  Kovan_PC_GetRenderStates().SetAlphaTest(false);
  Kovan_PC_RequestCullMode(0);
  device->SetRenderState(D3DRS_ZENABLE, 0);
  Kovan_PC_RequestDepthWrite(false);
  Kovan_PC_RequestBlendMode(kBlendOpaque);
}

void Finish(IDirect3DDevice9* device, Kovan_PC_Effect* effect) {
  Kovan_PC_Effect_EndIfCurrent(effect);
  device->SetRenderState(D3DRS_SRGBWRITEENABLE, Kovan_PC_UseGammaCorrection() ? 1 : 0);
  device->SetRenderState(D3DRS_COLORWRITEENABLE, kWriteAll);
  for (const char* name : {"g_xDepthTexture", "g_xScreenTexture", "g_xVelocityMapTexture"})
    effect->SetTexture(name, nullptr);
  // Draw's noise texture is released when Draw returns, so the effect lets go of it here first.
  effect->SetTexture("g_xNoiseTexture", nullptr);
  device->SetVertexShader(nullptr);
  Kovan_PC_SetPixelShader(-1);
  device->SetRenderState(D3DRS_ZENABLE, 1);
  Kovan_PC_RequestDepthWrite(true);
  Kovan_PC_MarkTexturesStale();
  // The picture on the screen has changed, so a capture taken before the blur must not serve a
  // later effect.
  Kovan_PC_InvalidateSceneCaptures();
  Kovan_PC_ApplyCurrentView();
}

// A projection without a field of view gives no way back from the screen to the world.
bool HasFieldOfView() {
  Matrix projection;
  Kovan_RenderCamera_GetProjection(projection.m);
  // Rejects zero, subnormal, infinite and NaN scales, since FrameConstants divides by both.
  return std::isnormal(projection.m[0][0]) && std::isnormal(projection.m[1][1]);
}

// Leaving early happens before the history is touched, so a frame without a usable projection or
// targets does not move the trailing view. After that the order matters: the cut check may drop
// the history, the smoothing restarts or advances it, and FrameConstants reads it. The states are
// set once the stages and targets have been remembered.
void Draw(const Kovan_Fsfx_Element_MotionBlur& element, float weight, Kovan_PC_Effect* effect) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (!HasFieldOfView()) return Kovan_PC_Effect_EndIfCurrent(effect);
  if (!Kovan_PC_IsSceneCaptureValid()) Kovan_PC_CaptureScene();
  const Targets targets;
  if (!targets.Complete()) return Kovan_PC_Effect_EndIfCurrent(effect);
  Kovan_PC_MotionBlur_CheckCameraCut();
  Kovan_PC_MotionBlur_SmoothView(Kovan_PC_MotionBlur_FollowRate(element.m_fBlurAmount));
  const Kovan_PC_FsfxBorrowedStages stages(device, kSecondStage + 1);
  const Kovan_PC_FsfxRememberedTargets screen(device);
  const NoiseTexture noise(device);
  SetStates(device);
  const Frame frame{device, effect, FrameConstants(element, weight)};
  Matrix view, projection;
  Kovan_RenderCamera_GetViewMatrix(view.m);
  Kovan_RenderCamera_GetProjection(projection.m);
  effect->SetMatrix("g_xViewProjMatrix", ToD3DX(Multiply(view, projection)));
  GenerateAndDownsample(frame, targets, noise.Get());
  SmearThreeTimes(frame, targets);
  ApplyToPicture(frame, targets, screen);
  // ApplyToPicture detached the depth surface after its own restore, so the remembered targets are
  // put back once more before Finish turns depth testing on.
  screen.Restore();
  Finish(device, effect);
}

void Render(const Kovan_Fsfx_Element& element, float weight) {
  // These frames skip the history as well, so the first draw afterwards compares the camera with
  // the last frame that was drawn.
  if (weight == 0.0f || !Blur().enabled || Kovan_PC_GetSceneDepthTexture() == nullptr) return;
  Kovan_PC_Effect* effect = Kovan_PC_Fsfx_UseEffect(kEffect);
  if (effect == nullptr) return;
  Draw(BindVars(static_cast<const Kovan_Fsfx_Element_MotionBlur&>(element)), weight, effect);
}

}  // namespace

float Kovan_PC_MotionBlur_FollowRate(float blurAmount) {
  // A larger amount makes the view trail more slowly and so lengthens the blur: 1 gives a rate of
  // 20 and 2 gives 10. The lower limit avoids dividing by zero; an amount of 0 gives two million,
  // at which the view catches up at once and nothing blurs.
  return 20.0f / (blurAmount > kLeastAmount ? blurAmount : kLeastAmount);
}

// Drops the history when the camera jumps, so a cut does not smear across the screen. It compares
// with the camera of the previous call, not with the trailing view, and must run before
// Kovan_PC_MotionBlur_SmoothView. It needs a current camera.
void Kovan_PC_MotionBlur_CheckCameraCut() {
  State& s = Blur();
  const Kovan_RenderCamera& camera = *Kovan_RenderCamera_GetCurrent();
  Kovan_Matrix33 orientation;
  std::memcpy(orientation.m, camera.m_afOrientation, sizeof(orientation.m));
  const Kovan_Quaternion quaternion = Kovan_Quaternion::FromMatrix33(orientation);
  if (s.hasHistory && s.hasCamera) {
    const float* p = camera.m_afPosition;
    const float moved = std::hypot(p[0] - s.position[0], p[1] - s.position[1], p[2] - s.position[2]);
    // The dot product is the cosine of half the turn, so 0.9 allows about 52 degrees between
    // calls. Its absolute value is taken because a quaternion and its negative are the same
    // rotation.
    if (std::fabs(quaternion.Dot(s.orientation)) < kCutDot || moved > kCutDistance) s.hasHistory = false;
  }
  std::copy(camera.m_afPosition, camera.m_afPosition + 3, s.position);
  s.orientation = quaternion;
  s.hasCamera = true;
}

void Kovan_PC_MotionBlur_SmoothView(float rate) {
  State& s = Blur();
  Matrix current;
  Kovan_RenderCamera_GetViewMatrix(current.m);
  // A fresh start copies the current view, so the blend below changes nothing of note and the
  // first frame shows no blur.
  if (!s.hasHistory) {
    s.history = current;
    s.hasHistory = true;
  }
  const float averageRate = Kovan_Time_GetClock().averageFrameRate;
  const float step = averageRate > 0.0f ? std::min(1.0f / averageRate, kLongestStep) : kLongestStep;
  // Exponential following depends on elapsed time, not on the number of frames: at 60 frames a
  // second and a rate of 20, t is about 0.28. A missing average rate counts as the longest step.
  const float t = 1.0f - std::exp(-step * rate);
  // Blending element by element gives a usable view just for matrices close together, another
  // reason to clear the history at a cut.
  for (int32_t i = 0; i < 4; ++i)
    for (int32_t j = 0; j < 4; ++j) s.history.m[i][j] = s.history.m[i][j] * (1.0f - t) + current.m[i][j] * t;
}

bool Kovan_PC_MotionBlur_HasHistory() { return Blur().hasHistory; }

// Copies whatever matrix is held, even after a clear, so ask Kovan_PC_MotionBlur_HasHistory first.
void Kovan_PC_MotionBlur_GetHistory(float out[4][4]) { std::memcpy(out, Blur().history.m, sizeof(Matrix)); }

void Kovan_PC_MotionBlur_ClearHistory() {
  Blur().hasHistory = false;
  // Forgetting the camera too keeps the next cut check from comparing with a position from before
  // the clear.
  Blur().hasCamera = false;
}

const uint8_t* Kovan_PC_MotionBlur_Noise() { return Blur().noise; }

void Kovan_PC_Fsfx_InstallMotionBlurPass() {
  State& s = Blur();
  Kovan_PC_Fsfx_InstallEffectQuad();
  Kovan_Gfx_RegisterPixelRoutine(kInfoRoutine, GenerateInfo);
  Kovan_Gfx_RegisterPixelRoutine(kDownsampleRoutine, Downsample);
  Kovan_Gfx_RegisterPixelRoutine(kBlurRoutine, Smear);
  Kovan_Gfx_RegisterPixelRoutine(kApplyRoutine, Apply);
  constexpr uint64_t kReadsUv = Kovan_Gfx_ReadsTexcoord(0, 0) | Kovan_Gfx_ReadsTexcoord(0, 1);
  Kovan_Gfx_RegisterPixelRowRoutine(kInfoRoutine, GenerateInfoRow, kReadsUv);
  Kovan_Gfx_RegisterPixelRowRoutine(kDownsampleRoutine, DownsampleRow, kReadsUv);
  Kovan_Gfx_RegisterPixelRowRoutine(kBlurRoutine, SmearRow, kReadsUv);
  Kovan_Gfx_RegisterPixelRowRoutine(kApplyRoutine, ApplyRow, kReadsUv);
  // Filled anew at each install; NoiseTexture copies these bytes into a texture for every draw, so
  // the pattern stays the same from frame to frame.
  for (uint8_t& texel : s.noise) texel = static_cast<uint8_t>(Kovan_Random_Global().Next() & 0xFF);
  Kovan_PC_MotionBlur_ClearHistory();
  s.enabled = true;
  // The flag keeps a repeated install from registering the variable twice, and a failed
  // registration is tried again at the next install.
  if (!s.registered) s.registered = Kovan_Console_RegisterBoolVar(u"Render.MotionBlur.Enabled", &s.enabled, 0, 0);
  Kovan_Fsfx_SetPass(kKovanFsfxMotionBlur, Render);
}

void Kovan_PC_Fsfx_RemoveMotionBlurPass() {
  State& s = Blur();
  // The pass goes first, so no draw can bind the variables again while they are being removed.
  Kovan_Fsfx_SetPass(kKovanFsfxMotionBlur, nullptr);
  UnbindVars();
  if (s.registered) Kovan_Console_UnregisterVar(u"Render.MotionBlur.Enabled", false);
  s.registered = false;
  Kovan_PC_MotionBlur_ClearHistory();
}

// Afterwards the next draw takes its values from its element, even one at the same address as
// before, instead of writing the held ones into it.
void Kovan_PC_Fsfx_ResetMotionBlur() { UnbindVars(); }
