/*
 * Draws the bloom, and the blurred picture for the depth of field, with one pixel program whose
 * switches select extraction, blur or plain copy. Each pass fills a Constants, which DrawPass
 * uploads to the pixel registers and publishes to the effect; the pixel routines read it back from
 * the registers. Both users extract the captured scene into a half-size target and blur it back
 * and forth between a pair. The bloom swaps its pair each frame it draws so that the last result
 * can fade in, then composites onto the screen, while the blur leaves its result in a texture.
 * Installation must precede drawing.
 */
#include "engine/render/fsfx/Kovan_PC_FsfxBloom.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/Kovan_PC_Shaders.h"
#include "engine/render/fsfx/Kovan_Fsfx_ActiveList.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "engine/render/fsfx/Kovan_PC_FsfxDepth.h"
#include "engine/render/fsfx/Kovan_PC_FsfxEffectQuad.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxGlsl.h"

namespace {

constexpr const char* kEffect = "FSFX_SM30_Bloom";
constexpr const char* kPixelRoutine = "ps_fsfx_bloom";
constexpr int32_t kBlendOpaque = 0;
constexpr int32_t kBlendAdd = 5;  // source alpha / one
// The gap between neighbouring taps in texture coordinates at a blur width of 1. The outer taps
// then lie 1.5 * 0.0025 = 0.00375 from the pixel.
constexpr float kTapSpacing = 0.0025f;
// Stage 0 holds the picture a pass reads and stage 1 last frame's bloom.
constexpr uint32_t kStages = 2;
constexpr uint32_t kDepthStage = 2;  // the scene depths, read by the blur routine's near-field extraction
// Symmetric about the pixel, so a blur does not shift the picture. The GLSL form computes the same
// offsets as k - 1.5.
constexpr float kTaps[4] = {-1.5f, -0.5f, 0.5f, 1.5f};

// The program's switches and values, c0..c5 of its pixel routine.
struct Constants {
  // The struct is copied to and from the registers byte for byte, so the order of its fields is
  // the register layout, which kBloomGlsl also relies on. Switches are floats, on when not 0. The
  // defaults make a plain copy with alpha 1.
  float uvOffset[2] = {};
  float blur = 0.0f;
  float extract = 0.0f;
  float threshold[4] = {};
  float output[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float inputScale = 1.0f;
  float saturation = 1.0f;
  float accumulate = 0.0f;
  float accumulationFade = 0.0f;
  float secondaryOffset[2] = {};
  float tapAlphaScale =
      0.0f;  // the z of the focal distances: 0 for the bloom, the near-field scale for the blur
  float nearField = 0.0f;
  float focal[2] = {};        // where the near field ends blurred .. sharp
  float depthPlanes[2] = {};  // of Kovan_PC_Fsfx_DepthPlanes
};
// 24 floats fill exactly six registers of four. This catches a change of size, but not two fields
// that trade places.
static_assert(sizeof(Constants) == 24 * sizeof(float));

// The colours one pixel reads: its four taps along the blur (or its one texel, in the
// first) and last frame's bloom, sampled by the pixel routine one at a time and by the
// row routine a row at once.
struct PixelReads {
  float taps[std::size(kTaps)][4] = {};
  float last[4] = {};
};

void ReadColour(const Constants& c, const PixelReads& reads, float colour[4]) {
  // An unblurred read forces alpha to 1, whatever the source texture holds. The composite depends
  // on this, because the bloom's blur passes leave alpha at 0.
  if (c.blur == 0.0f) {
    std::copy_n(reads.taps[0], 4, colour);
    colour[3] = 1.0f;
    return;
  }
  std::fill(colour, colour + 4, 0.0f);
  for (const float* tap : reads.taps)
    for (int32_t i = 0; i < 4; ++i) colour[i] += 0.25f * tap[i];
  colour[3] *= c.tapAlphaScale;
}

void Extract(const Constants& c, const PixelReads& reads, float e[4]) {
  // With a threshold of 0.5 and an input scale of 2, a channel of 0.8 becomes 0.6 and one of 0.4
  // becomes 0.
  for (int32_t i = 0; i < 4; ++i) e[i] = std::clamp(e[i] - c.threshold[i], 0.0f, 1.0f) * c.inputScale;
  const float grey = (e[0] + e[1] + e[2]) * 0.3333f;
  const float base[4] = {grey, grey, grey, 1.0f};
  // Saturation blends between grey and the colour: 0 gives grey, 1 leaves the colour as it is.
  // Alpha is blended towards 1 instead of towards the grey.
  for (int32_t i = 0; i < 4; ++i) e[i] = base[i] + c.saturation * (e[i] - base[i]);
  if (c.accumulate == 0.0f) return;
  // A last value of 0.4 with a fade of 0.25 adds 0.3. The sum may exceed 1 here; Finish clamps it.
  for (int32_t i = 0; i < 4; ++i) e[i] += std::clamp(reads.last[i] * (1.0f - c.accumulationFade), 0.0f, 1.0f);
}

// The pixel at (u, v) from the colour its taps made and last frame's bloom.
void Finish(const Constants& c, const IDirect3DDevice9::Pipeline& pipeline, const PixelReads& reads, float u,
            float v, float out[4]) {
  // Extraction and the output scale exclude each other: an extracting pass ignores c.output. The
  // near field then replaces whatever alpha either branch made.
  if (c.extract != 0.0f) {
    Extract(c, reads, out);
  } else {
    for (int32_t i = 0; i < 4; ++i) out[i] *= c.output[i];
  }
  // The depth is that of the full-size texel the pixel's main coordinate reads (its centre).
  if (c.nearField != 0.0f)
    out[3] = 1.0f - Kovan_PC_Fsfx_Ramp(Kovan_PC_Fsfx_ViewDepth(pipeline, kDepthStage, u, v, c.depthPlanes),
                                       c.focal[0], c.focal[1]);
  for (int32_t i = 0; i < 4; ++i) out[i] = std::clamp(out[i], 0.0f, 1.0f);
}

// The reverse of DrawPass's upload: the first 24 floats of the pixel registers become the struct
// again.
Constants ConstantsOf(const IDirect3DDevice9::Pipeline& pipeline) {
  Constants c;
  std::memcpy(static_cast<void*>(&c), pipeline.pixelConstants.data(), sizeof c);
  return c;
}

void BloomPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  const Constants c = ConstantsOf(pipeline);
  const float u = in.texcoord[0][0];
  const float v = in.texcoord[0][1];
  PixelReads reads;
  if (c.blur == 0.0f) {
    Kovan_Gfx_Sample(pipeline, 0, u, v, reads.taps[0]);
  } else {
    for (size_t k = 0; k < std::size(kTaps); ++k)
      Kovan_Gfx_Sample(pipeline, 0, u + kTaps[k] * c.uvOffset[0], v + kTaps[k] * c.uvOffset[1], reads.taps[k]);
  }
  // Last frame's bloom is sampled just when Extract will use it; otherwise reads.last stays zero
  // and is not looked at.
  if (c.extract != 0.0f && c.accumulate != 0.0f)
    Kovan_Gfx_Sample(pipeline, 1, u + c.secondaryOffset[0], v + c.secondaryOffset[1], reads.last);
  ReadColour(c, reads, out);
  Finish(c, pipeline, reads, u, v, out);
}

// BloomPixel as a graphics card shades it (Kovan_GfxGlsl.h), from the same registers: c0 the
// taps' offset, the blur and extract switches; c1 the threshold; c2 the output scale; c3 the
// input scale, saturation, accumulation switch and fade; c4 last frame's offset, the taps'
// alpha scale and the near-field switch; c5 the focal distances and the depth planes.
const char* const kBloomGlsl = R"(
  vec2 uv = kTexcoord[0].xy;
  vec4 colour = vec4(0.0);
  if (kC[0].z == 0.0) {
    colour = vec4(texture(kSampler0, uv).rgb, 1.0);
  } else {
    for (int k = 0; k < 4; ++k) colour += 0.25 * texture(kSampler0, uv + (float(k) - 1.5) * kC[0].xy);
    colour.a *= kC[4].z;
  }
  if (kC[0].w != 0.0) {
    vec4 e = clamp(colour - kC[1], 0.0, 1.0) * kC[3].x;
    vec4 base = vec4(vec3((e.r + e.g + e.b) * 0.3333), 1.0);
    colour = base + kC[3].y * (e - base);
    if (kC[3].z != 0.0) colour += clamp(texture(kSampler1, uv + kC[4].xy) * (1.0 - kC[3].w), 0.0, 1.0);
  } else {
    colour *= kC[2];
  }
  if (kC[4].w != 0.0) {
    float z = kDepthAt(kSampler2, uv);
    float distance = kC[5].z * kC[5].w / (kC[5].w - z * (kC[5].w - kC[5].z));
    float t = (distance - kC[5].x) / (kC[5].y - kC[5].x);
    colour.a = 1.0 - (t > 0.0 ? min(t, 1.0) : 0.0);
  }
  kOut = clamp(colour, 0.0, 1.0);)";

// ReadColour across a row, a channel at a time: the same sums in the same order.
void ReadColourRow(const Constants& c, const std::vector<uint32_t>* taps, int32_t count, float* const out[4]) {
  // Scratch space that keeps its capacity from row to row, with one copy per thread so that rows
  // shaded in parallel do not share it.
  thread_local std::vector<float> tap;
  tap.resize(static_cast<size_t>(count));
  for (int32_t channel = 0; channel < 4; ++channel) {
    float* colour = out[channel];
    if (c.blur == 0.0f) {
      // Without blur BloomRow has filled the first tap alone, so the other three must not be read
      // here.
      Kovan_Gfx_UnpackChannel(taps[0].data(), count, channel, colour);
      if (channel == 3) std::fill_n(colour, count, 1.0f);
      continue;
    }
    std::fill_n(colour, count, 0.0f);
    for (size_t k = 0; k < std::size(kTaps); ++k) {
      Kovan_Gfx_UnpackChannel(taps[k].data(), count, channel, tap.data());
      for (int32_t i = 0; i < count; ++i) colour[i] += 0.25f * tap[static_cast<size_t>(i)];
    }
    if (channel == 3)
      for (int32_t i = 0; i < count; ++i) colour[i] *= c.tapAlphaScale;
  }
}

// BloomPixel a row at a time: each tap sampled across the row in one pass, and the passes
// that neither extract nor read depths (the blurs and the composite) finished a channel at
// a time as Finish finishes them.
void BloomRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline, float* const out[4]) {
  const Constants c = ConstantsOf(pipeline);
  thread_local std::vector<uint32_t> taps[std::size(kTaps)], last;
  for (std::vector<uint32_t>& words : taps) words.resize(static_cast<size_t>(row.count));
  if (c.blur == 0.0f) {
    Kovan_Gfx_SampleWords(pipeline, 0, row.texcoord[0], 0, 1, row.count, taps[0].data());
  } else {
    // The same four offsets as in BloomPixel, prepared once for the whole row because they do not
    // depend on the pixel.
    Kovan_GfxTaps along;
    along.count = static_cast<int32_t>(std::size(kTaps));
    uint32_t* words[std::size(kTaps)];
    for (size_t k = 0; k < std::size(kTaps); ++k) {
      along.du[k] = kTaps[k] * c.uvOffset[0];
      along.dv[k] = kTaps[k] * c.uvOffset[1];
      words[k] = taps[k].data();
    }
    Kovan_Gfx_SampleTapWords(pipeline, 0, row.texcoord[0], 0, 1, row.count, along, words);
  }
  ReadColourRow(c, taps, row.count, out);
  // Without extraction or near field, channels are independent and need just scale and clamp. This
  // must stay equal to what Finish computes for such a pass.
  if (c.extract == 0.0f && c.nearField == 0.0f) {
    for (int32_t channel = 0; channel < 4; ++channel)
      for (int32_t i = 0; i < row.count; ++i)
        out[channel][i] = std::clamp(out[channel][i] * c.output[channel], 0.0f, 1.0f);
    return;
  }
  const bool readsLast = c.extract != 0.0f && c.accumulate != 0.0f;
  if (readsLast) {
    Kovan_GfxTaps secondary;
    secondary.count = 1;
    secondary.du[0] = c.secondaryOffset[0];
    secondary.dv[0] = c.secondaryOffset[1];
    last.resize(static_cast<size_t>(row.count));
    uint32_t* words[] = {last.data()};
    Kovan_Gfx_SampleTapWords(pipeline, 1, row.texcoord[0], 0, 1, row.count, secondary, words);
  }
  const Kovan_GfxRowAttribute& at = row.texcoord[0];
  // Extraction mixes the channels into a grey and the near field reads a depth per pixel, so these
  // passes go through Finish one pixel at a time. `out` holds the ReadColourRow result until each
  // pixel is overwritten.
  for (int32_t i = 0; i < row.count; ++i) {
    PixelReads reads;
    if (readsLast) Kovan_Gfx_UnpackColour(last[static_cast<size_t>(i)], reads.last);
    float colour[4];
    for (int32_t channel = 0; channel < 4; ++channel) colour[channel] = out[channel][i];
    Finish(c, pipeline, reads, at.At(0, i), at.At(1, i), colour);
    for (int32_t channel = 0; channel < 4; ++channel) out[channel][i] = colour[channel];
  }
}

D3DXVECTOR4 Vector(const float* v) { return {v[0], v[1], v[2], v[3]}; }

// The constants as the effect's parameters, for effects that run their own program.
void Publish(Kovan_PC_Effect* effect, const Constants& c) {
  // The focal distances, the depth texture and the taps' alpha scale are not set here;
  // ExtractForBlur passes them to the effect itself.
  effect->SetVector("g_xUVOffset", {c.uvOffset[0], c.uvOffset[1], 0.0f, 0.0f});
  effect->SetBool("g_bBlur", c.blur != 0.0f);
  effect->SetBool("g_bExtractBrightBits", c.extract != 0.0f);
  effect->SetVector("g_xInputThreshold", Vector(c.threshold));
  effect->SetVector("g_xOutputColour", Vector(c.output));
  effect->SetFloat("g_fInputScale", c.inputScale);
  effect->SetFloat("g_fSaturation", c.saturation);
  effect->SetBool("g_bAccumulate", c.accumulate != 0.0f);
  effect->SetFloat("g_fAccumFade", c.accumulationFade);
  effect->SetVector("g_xSecondaryUVOffset", {c.secondaryOffset[0], c.secondaryOffset[1], 0.0f, 0.0f});
  effect->SetBool("g_bExtractNearDepthOfField", c.nearField != 0.0f);
}

// `current` is the target that the extraction fills and the blur ends in. `written` is set by the
// blur routine alone, once a result exists. A null entry has not been acquired.
struct Targets {
  Kovan_PC_RenderTargetSet* pair[2] = {};
  int32_t current = 0;
  bool written = false;
};

// The bloom's pair.
Targets& State() {
  static Targets targets;
  return targets;
}

// The blur routine's pair; its result is always in the first.
Targets& BlurState() {
  static Targets targets;
  return targets;
}

// Giving a target back means clearing its in-use mark; nothing is destroyed here. Calling this
// again on an empty pair does no harm.
void ReleasePair(Targets& targets) {
  for (Kovan_PC_RenderTargetSet*& target : targets.pair) {
    if (target != nullptr) target->m_bInUse = false;
    target = nullptr;
  }
  targets.current = 0;
  targets.written = false;
}

// True when a target had to be acquired now (last frame's bloom is then not there to fade in).
bool AcquirePair(Targets& targets) {
  bool acquired = false;
  for (Kovan_PC_RenderTargetSet*& target : targets.pair) {
    // Targets already held are kept, so their contents survive between frames. An acquisition may
    // leave null, hence the callers test both entries before they draw.
    if (target != nullptr) continue;
    target = Kovan_PC_RenderTargetSet_Acquire(0.5f, 0.5f, D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN, true, 1, false);
    acquired = true;
  }
  return acquired;
}

// The region of a half-size target holding the half-size picture.
struct Region {
  float u0, v0, u1, v1;
};

// The whole picture, moved by half a texel because Direct3D 9 places pixel centres and texel
// centres half a unit apart. At a width of 1280, u runs from 0.000390625 to 1.000390625.
Region SceneRegion() {
  const float w = static_cast<float>(Kovan_PC_GetBackBufferWidth());
  const float h = static_cast<float>(Kovan_PC_GetBackBufferHeight());
  return {0.5f / w, 0.5f / h, 1.0f + 0.5f / w, 1.0f + 0.5f / h};
}

// The target can be larger than half the back buffer, so the picture's share of it is computed.
// For a back buffer 1280 wide and a target 1024 wide, u ends at 640 / 1024 = 0.625 plus half a
// texel.
Region HalfRegion(const Kovan_PC_RenderTargetSet& target) {
  const float tw = static_cast<float>(target.m_iWidth);
  const float th = static_cast<float>(target.m_iHeight);
  const float w = static_cast<float>(Kovan_PC_GetBackBufferWidth());
  const float h = static_cast<float>(Kovan_PC_GetBackBufferHeight());
  return {0.5f / tw, 0.5f / th, 0.5f * w / tw + 0.5f / tw, 0.5f * h / th + 0.5f / th};
}

struct Draw {
  IDirect3DDevice9* device;
  Kovan_PC_Effect* effect;
};

// Expects the caller to have set the render target and blend mode. The constants go both to the
// effect's parameters and to the registers, so that either form of the program sees the same
// values.
void DrawPass(const Draw& draw, const Constants& c, IDirect3DBaseTexture9* texture,
              IDirect3DBaseTexture9* accumulation, const Region& region) {
  Publish(draw.effect, c);
  draw.effect->SetTexture("g_xTexture", texture);
  draw.effect->SetTexture("g_xAccumTexture", accumulation);
  draw.device->SetTexture(0, texture);
  draw.device->SetTexture(1, accumulation);
  // 96 bytes / 4 / 4 gives the six registers c0 to c5.
  draw.device->SetPixelShaderConstantF(0, reinterpret_cast<const float*>(&c), sizeof c / sizeof(float) / 4);
  Kovan_PC_FsfxQuadVertex fan[4];
  Kovan_PC_Fsfx_QuadFan(region.u0, region.v0, region.u1, region.v1, fan);
  draw.effect->BeginPass(0);
  draw.device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(Kovan_PC_FsfxQuadVertex));
  draw.effect->EndPass();
}

void SetSecondaryOffset(const Kovan_PC_RenderTargetSet& into, Constants& c) {
  const Kovan_PC_FsfxUVOffset offset = Kovan_PC_Fsfx_SecondaryUVOffset(
      into.m_iWidth, into.m_iHeight, Kovan_PC_GetBackBufferWidth(), Kovan_PC_GetBackBufferHeight());
  c.secondaryOffset[0] = offset.u;
  c.secondaryOffset[1] = offset.v;
}

void Extract(const Draw& draw, const Kovan_Fsfx_Element_Bloom& bloom, bool accumulate,
             const Targets& targets) {
  // Render has already swapped the pair, so the other target still holds last frame's blurred
  // bloom. It must be read now, since the first horizontal blur pass overwrites it.
  const Kovan_PC_RenderTargetSet& into = *targets.pair[targets.current];
  const Kovan_PC_RenderTargetSet& last = *targets.pair[1 - targets.current];
  Constants c;
  // Three channels are copied; the alpha threshold stays 0.
  std::copy(bloom.m_afThreshold, bloom.m_afThreshold + 3, c.threshold);
  c.inputScale = bloom.m_fInputScale;
  c.accumulate = accumulate ? 1.0f : 0.0f;
  c.accumulationFade = bloom.m_fAccumulationFade;
  SetSecondaryOffset(into, c);
  c.extract = 1.0f;
  c.saturation = bloom.m_fSaturation;
  draw.device->SetRenderTarget(0, into.m_apxSurfaces[0]);
  DrawPass(draw, c, Kovan_PC_GetSceneCaptureTexture(), last.m_apxTextures[0], SceneRegion());
}

// Horizontal passes from the current target into the other, vertical ones back.
void BlurPasses(const Draw& draw, const Targets& targets, int32_t iterations, float width,
                float tapAlphaScale) {
  // Each iteration is two draws, so the result ends in the current target for any count, and with
  // 0 iterations the extraction is left as it is. The other target is scratch space here.
  const Kovan_PC_RenderTargetSet& current = *targets.pair[targets.current];
  const Kovan_PC_RenderTargetSet& other = *targets.pair[1 - targets.current];
  const Region region = HalfRegion(current);
  Constants c;
  c.blur = 1.0f;
  c.tapAlphaScale = tapAlphaScale;
  for (int32_t i = 0; i < iterations; ++i) {
    // Width 2 sets the taps 0.005 apart, at -0.0075, -0.0025, 0.0025 and 0.0075 along one axis.
    // The other offset is 0, which makes the two draws a separable blur.
    c.uvOffset[0] = width * kTapSpacing;
    c.uvOffset[1] = 0.0f;
    draw.device->SetRenderTarget(0, other.m_apxSurfaces[0]);
    DrawPass(draw, c, current.m_apxTextures[0], nullptr, region);
    c.uvOffset[0] = 0.0f;
    c.uvOffset[1] = width * kTapSpacing;
    draw.device->SetRenderTarget(0, current.m_apxSurfaces[0]);
    DrawPass(draw, c, other.m_apxTextures[0], nullptr, region);
  }
}

void Composite(const Draw& draw, const Kovan_Fsfx_Element_Bloom& bloom, float weight,
               const Targets& targets) {
  const Kovan_PC_RenderTargetSet& result = *targets.pair[targets.current];
  // Additive blending multiplies by source alpha, which is 1 here: the plain copy forces it and
  // output[3] keeps its default.
  Kovan_PC_RequestBlendMode(bloom.m_bReplace ? kBlendOpaque : kBlendAdd);
  Constants c;
  // The weight scales the colour, not the blend. When the bloom replaces the picture, a weight of
  // 0.5 therefore halves its brightness and mixes nothing of the old picture in.
  for (int32_t i = 0; i < 3; ++i) c.output[i] = bloom.m_afOutput[i] * weight;
  Kovan_Fsfx_ReapplyScissorRegion();
  DrawPass(draw, c, result.m_apxTextures[0], nullptr, HalfRegion(result));
}

// The picture, desaturated when asked, into the first of the pair; with the near field its
// alpha says how far in front of the sharp range each pixel lies.
void ExtractForBlur(const Draw& draw, const Kovan_PC_FsfxBlurSettings& settings, const Targets& targets) {
  const Kovan_PC_RenderTargetSet& into = *targets.pair[targets.current];
  Constants c;
  SetSecondaryOffset(into, c);
  // With threshold 0 and input scale 1 at their defaults, extraction alters nothing but the
  // saturation. At 1 or above it is left off and the pass is a plain copy.
  c.extract = settings.saturation < 1.0f ? 1.0f : 0.0f;
  c.saturation = settings.saturation;
  IDirect3DTexture9* depth = settings.nearField ? Kovan_PC_GetSceneDepthTexture() : nullptr;
  if (settings.nearField) {
    const float w = static_cast<float>(Kovan_PC_GetBackBufferWidth());
    const float h = static_cast<float>(Kovan_PC_GetBackBufferHeight());
    c.nearField = 1.0f;
    c.focal[0] = settings.focalNear;
    c.focal[1] = settings.focalFar;
    Kovan_PC_Fsfx_DepthPlanes(c.depthPlanes);
    // 2 / width is one pixel of the half-size picture, 0.0015625 for a back buffer 1280 wide.
    draw.effect->SetVector("g_xOneOverScreenDimensions", {2.0f / w, 2.0f / h, settings.nearFieldScale, 1.0f});
    draw.effect->SetVector("g_xFocalDistances",
                           {settings.focalNear, settings.focalFar, settings.nearFieldScale, 1.0f});
    draw.effect->SetTexture("g_xDepthTexture", depth);
  }
  // Null without the near field, in which case the pixel routine does not read this stage.
  draw.device->SetTexture(kDepthStage, depth);
  draw.device->SetRenderTarget(0, into.m_apxSurfaces[0]);
  IDirect3DBaseTexture9* scene = Kovan_PC_GetSceneCaptureTexture();
  // The scene also fills the accumulation slot, but the accumulate switch stays 0, so it adds
  // nothing.
  DrawPass(draw, c, scene, scene, SceneRegion());
  // The depth is needed by this pass alone. The blur passes must average the alpha made here, not
  // compute it again from the depths.
  draw.device->SetTexture(kDepthStage, nullptr);
  draw.effect->SetTexture("g_xDepthTexture", nullptr);
  draw.effect->SetBool("g_bExtractNearDepthOfField", false);
}

// Shared by the bloom and the blur routine; the device overload of Finish follows the passes. Call
// it after the scene capture and before the first pass.
void SetStates(IDirect3DDevice9* device, const Kovan_PC_FsfxQuadShaders& shaders) {
  Kovan_PC_SetFullScreenViewport();
  Kovan_PC_GetRenderStates().SetAlphaTest(false);
  Kovan_PC_RequestCullMode(0);
  device->SetRenderState(D3DRS_ZENABLE, 0);
  const DWORD srgb = Kovan_PC_UseGammaCorrection() ? 1 : 0;
  // Gamma conversion is set on the two colour stages only; the depth stage is left alone.
  for (uint32_t stage = 0; stage < kStages; ++stage)
    device->SetSamplerState(stage, D3DSAMP_SRGBTEXTURE, srgb);
  for (DWORD other = 1; other < 4; ++other) device->SetRenderTarget(other, nullptr);
  // The offscreen passes must replace what their targets held before. Composite requests its own
  // mode later.
  Kovan_PC_RequestBlendMode(kBlendOpaque);
  shaders.Bind(device);
}

// Textures are taken off the effect before it is ended, then the states go back. The scene capture
// is invalidated so that a later pass does not work from the picture as it was before this effect.
void Finish(IDirect3DDevice9* device, Kovan_PC_Effect* effect) {
  effect->SetTexture("g_xAccumTexture", nullptr);
  effect->SetTexture("g_xTexture", nullptr);
  Kovan_PC_Effect_EndIfCurrent(effect);
  for (uint32_t stage = 0; stage < kStages; ++stage) device->SetSamplerState(stage, D3DSAMP_SRGBTEXTURE, 0);
  device->SetVertexShader(nullptr);
  device->SetRenderState(D3DRS_ZENABLE, 1);
  Kovan_PC_SetPixelShader(-1);
  Kovan_PC_MarkTexturesStale();
  Kovan_PC_InvalidateSceneCaptures();
  Kovan_PC_ApplyCurrentView();
}

void Render(const Kovan_Fsfx_Element& element, float weight) {
  const auto& bloom = static_cast<const Kovan_Fsfx_Element_Bloom&>(element);
  // Leaves before the pair is swapped, so a weight of 0 keeps the stored bloom for a later frame.
  if (weight == 0.0f) return;
  Kovan_PC_Effect* effect = Kovan_PC_Fsfx_UseEffect(kEffect);
  if (effect == nullptr) return;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  Targets& targets = State();
  const bool acquired = AcquirePair(targets);
  const Kovan_PC_FsfxQuadShaders shaders(device, kPixelRoutine);
  if (targets.pair[0] == nullptr || targets.pair[1] == nullptr || !shaders.Complete())
    return Kovan_PC_Effect_EndIfCurrent(effect);
  // Makes last frame's result the other target, to be read while this frame writes the current
  // one. Fresh targets hold no result, so there is nothing to swap.
  if (!acquired) targets.current = 1 - targets.current;
  if (!Kovan_PC_IsSceneCaptureValid()) Kovan_PC_CaptureScene();
  SetStates(device, shaders);
  {
    // The inner scope destroys both objects before Finish runs.
    const Kovan_PC_FsfxBorrowedStages stages(device, kStages);
    const Kovan_PC_FsfxRememberedTargets screen(device);
    device->SetDepthStencilSurface(nullptr);
    const Draw draw{device, effect};
    // New targets have undefined contents, so accumulation is off for this frame even when the
    // element asks for it.
    Extract(draw, bloom, bloom.m_bAccumulate && !acquired, targets);
    BlurPasses(draw, targets, bloom.m_iIterations, bloom.m_fBlurWidth, 0.0f);
    // The composite draws to the screen, so the remembered targets must be back first. Direct3D 9
    // resets the viewport when render target 0 changes, hence the viewport is set again.
    screen.Restore();
    Kovan_PC_SetFullScreenViewport();
    Composite(draw, bloom, weight, targets);
  }
  Finish(device, effect);
}

}  // namespace

// For a target 640 wide and a back buffer 1280 wide, u is 0.00078125 - 0.000390625 = 0.000390625.
// Equal sizes give 0. No size may be 0, as each is a divisor.
Kovan_PC_FsfxUVOffset Kovan_PC_Fsfx_SecondaryUVOffset(int32_t targetWidth, int32_t targetHeight,
                                                      int32_t backBufferWidth, int32_t backBufferHeight) {
  return {0.5f / static_cast<float>(targetWidth) - 0.5f / static_cast<float>(backBufferWidth),
          0.5f / static_cast<float>(targetHeight) - 0.5f / static_cast<float>(backBufferHeight)};
}

// The blur routine's pair is not touched, so its latest result stays readable.
void Kovan_PC_Fsfx_ReleaseBloomTargets() { ReleasePair(State()); }

void Kovan_PC_Fsfx_BlurScene(const Kovan_PC_FsfxBlurSettings& settings) {
  Targets& targets = BlurState();
  // Whether the pair is new does not matter, because nothing accumulates. `current` is not swapped
  // either and stays 0.
  AcquirePair(targets);
  if (targets.pair[0] == nullptr || targets.pair[1] == nullptr) return;
  Kovan_PC_Effect* effect = Kovan_PC_Fsfx_UseEffect(kEffect);
  if (effect == nullptr) return;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  const Kovan_PC_FsfxQuadShaders shaders(device, kPixelRoutine);
  if (!shaders.Complete()) return Kovan_PC_Effect_EndIfCurrent(effect);
  if (!Kovan_PC_IsSceneCaptureValid()) Kovan_PC_CaptureScene();
  SetStates(device, shaders);
  {
    // Three stages are borrowed, one more than for the bloom, because the extraction also binds
    // the depths at stage 2.
    const Kovan_PC_FsfxBorrowedStages stages(device, kDepthStage + 1);
    const Kovan_PC_FsfxRememberedTargets screen(device);
    device->SetDepthStencilSurface(nullptr);
    const Draw draw{device, effect};
    ExtractForBlur(draw, settings, targets);
    // The alpha factor applies in both draws of an iteration: with a scale of 0.9 and 2
    // iterations, alpha is multiplied by 0.9 four times, about 0.656. Each draw also clamps it to
    // 0..1.
    BlurPasses(draw, targets, settings.iterations, settings.width,
               settings.nearField ? settings.nearFieldScale : 0.0f);
    screen.Restore();
  }
  // Set after the passes have been drawn. An early return leaves an earlier result in place for
  // GetBlurResult.
  targets.written = true;
  Finish(device, effect);
}

IDirect3DBaseTexture9* Kovan_PC_Fsfx_GetBlurResult() {
  const Targets& targets = BlurState();
  // `written` implies that both targets are held, as ReleasePair clears them together. The texture
  // still belongs to the target, and the next blur draws into it.
  return targets.written ? targets.pair[targets.current]->m_apxTextures[0] : nullptr;
}

void Kovan_PC_Fsfx_InstallBloomPass() {
  Kovan_PC_Fsfx_InstallEffectQuad();
  // The three registrations are forms of one program and must give the same pixels, so a change to
  // one belongs in the other two. The row form declares that it reads u and v of the first texture
  // coordinate.
  Kovan_Gfx_RegisterPixelRoutine(kPixelRoutine, BloomPixel);
  Kovan_Gfx_RegisterPixelGlsl(kPixelRoutine, kBloomGlsl);
  Kovan_Gfx_RegisterPixelRowRoutine(kPixelRoutine, BloomRow,
                                    Kovan_Gfx_ReadsTexcoord(0, 0) | Kovan_Gfx_ReadsTexcoord(0, 1));
  Kovan_Fsfx_SetPass(kKovanFsfxBloom, Render);
}

void Kovan_PC_Fsfx_RemoveBloomPass() {
  // The pass is taken off the list before its targets are given back, so no bloom can acquire them
  // again in between.
  Kovan_Fsfx_SetPass(kKovanFsfxBloom, nullptr);
  Kovan_PC_Fsfx_ReleaseBloomTargets();
  // Kept through engine resets; the device goes after the shutdown.
  ReleasePair(BlurState());
}
