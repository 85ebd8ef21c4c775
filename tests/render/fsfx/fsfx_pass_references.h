#pragma once
// References of the passes the sample's effect chains, computed from the documented
// arithmetic (docs/FullScreenEffects.md) on float images: the bloom and the depth of field.

#include <algorithm>
#include <cmath>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "tests/render/fsfx/fsfx_reference_fixture.h"

inline float FsfxSaturate(float value) { return !(value > 0.0f) ? 0.0f : std::min(value, 1.0f); }

// The bloom as documented: bright parts over the threshold, scaled, desaturated towards grey,
// last frame's bloom faded in; four-tap blurs across and down; the result times the output
// colour added to (or put in place of) the picture.
inline FsfxImage FsfxReferenceBloom(const FsfxImage& scene, const Kovan_Fsfx_Element_Bloom& bloom,
                                    float weight, const FsfxImage* last, FsfxImage* bloomOut) {
  const int32_t w = scene.width, h = scene.height, tw = w / 2, th = h / 2;
  const float W = static_cast<float>(w), H = static_cast<float>(h), TW = static_cast<float>(tw),
              TH = static_cast<float>(th);
  const float sceneRegion[4] = {0.5f / W, 0.5f / H, 1 + 0.5f / W, 1 + 0.5f / H};
  const float halfRegion[4] = {0.5f / TW, 0.5f / TH, 0.5f * W / TW + 0.5f / TW, 0.5f * H / TH + 0.5f / TH};
  FsfxImage bright = FsfxDrawQuad(tw, th, sceneRegion, [&](float u, float v, int32_t, int32_t) {
    FsfxColour e = scene.Sample(u, v);
    e[3] = 1.0f;
    for (int32_t i = 0; i < 4; ++i) {
      const float threshold = i < 3 ? bloom.m_afThreshold[i] : 0.0f;
      e[i] = std::clamp(e[i] - threshold, 0.0f, 1.0f) * bloom.m_fInputScale;
    }
    const float grey = (e[0] + e[1] + e[2]) * 0.3333f;
    const FsfxColour base{grey, grey, grey, 1.0f};
    for (int32_t i = 0; i < 4; ++i) e[i] = base[i] + bloom.m_fSaturation * (e[i] - base[i]);
    if (last != nullptr) {
      const FsfxColour l = last->Sample(u + 0.5f / TW - 0.5f / W, v + 0.5f / TH - 0.5f / H);
      for (int32_t i = 0; i < 4; ++i) e[i] += std::clamp(l[i] * (1 - bloom.m_fAccumulationFade), 0.0f, 1.0f);
    }
    return e;
  });
  // The taps' alpha times the z of the focal distances, which the bloom leaves at 0.
  bright = FsfxBlurTaps(bright, bloom.m_fBlurWidth, bloom.m_iIterations, 0.0f, halfRegion);
  *bloomOut = bright;
  return FsfxDrawQuad(w, h, halfRegion, [&](float u, float v, int32_t x, int32_t y) {
    const FsfxColour b = bright.Sample(u, v);
    FsfxColour out = scene.At(x, y);
    for (int32_t c = 0; c < 3; ++c) {
      const float added = std::clamp(b[c] * bloom.m_afOutput[c] * weight, 0.0f, 1.0f);
      out[c] = bloom.m_bReplace ? added : out[c] + added;
    }
    return out;
  });
}

// The distance from the current camera of the scene depth texel holding (u, v).
inline float FsfxDistanceAt(float u, float v) {
  IDirect3DSurface9* level = Kovan_PC_GetSceneDepthTexture()->Level(0, 0);
  const int32_t w = static_cast<int32_t>(level->Width()), h = static_cast<int32_t>(level->Height());
  const int32_t x = std::clamp(static_cast<int32_t>(std::floor(u * static_cast<float>(w))), 0, w - 1);
  const int32_t y = std::clamp(static_cast<int32_t>(std::floor(v * static_cast<float>(h))), 0, h - 1);
  const float z = level->Depth()[y * w + x];
  const Kovan_RenderCamera& camera = *Kovan_RenderCamera_GetCurrent();
  const float n = camera.m_fNearPlane, f = camera.m_fFarPlane;
  return n * f / (f - z * (f - n));
}

// The depth of field as documented: the picture into a half-size copy (desaturated towards
// grey when asked) whose alpha is 1 in front of the first focal distance falling to 0 at the
// second; blurred with the taps' alpha scaled by the near-field scale; blended over the
// picture by the larger of that alpha and the ramps in front of and behind the sharp range.
inline FsfxImage FsfxReferenceDepthOfField(const FsfxImage& scene, const Kovan_Fsfx_Element_DepthOfField& dof,
                                           float weight) {
  const float W = static_cast<float>(scene.width), H = static_cast<float>(scene.height);
  const float TW = static_cast<float>(scene.width / 2), TH = static_cast<float>(scene.height / 2);
  const float* f = dof.m_afFocalDistances;
  const float sceneRegion[4] = {0.5f / W, 0.5f / H, 1 + 0.5f / W, 1 + 0.5f / H};
  const float halfRegion[4] = {0.5f / TW, 0.5f / TH, 0.5f * W / TW + 0.5f / TW, 0.5f * H / TH + 0.5f / TH};
  const float s = 1.0f - dof.m_fDesaturation;
  FsfxImage copy =
      FsfxDrawQuad(scene.width / 2, scene.height / 2, sceneRegion, [&](float u, float v, int32_t, int32_t) {
        FsfxColour e = scene.Sample(u, v);
        if (s < 1.0f) {
          const float grey = (e[0] + e[1] + e[2]) * 0.3333f;
          for (int32_t i = 0; i < 3; ++i) e[i] = grey + s * (FsfxSaturate(e[i]) - grey);
        }
        e[3] = FsfxSaturate(1.0f - (FsfxDistanceAt(u, v) - f[0]) / (f[1] - f[0]));
        return e;
      });
  copy = FsfxBlurTaps(copy, dof.m_fBlurWidth, dof.m_iIterations, dof.m_fNearFieldScale, halfRegion);
  const float composite[4] = {1 / W, 1 / H, 1 + 1 / W, 1 + 1 / H};
  return FsfxDrawQuad(scene.width, scene.height, composite, [&](float u, float v, int32_t x, int32_t y) {
    const FsfxColour b = copy.Sample(u, v);
    const float d = FsfxDistanceAt((x + 0.5f) / W, (y + 0.5f) / H);
    const float nearField = FsfxSaturate(1.0f - (d - f[0]) / (f[1] - f[0]));
    const float farField = FsfxSaturate((d - f[2]) / (f[3] - f[2]));
    const float a = dof.m_bOpaque ? 1.0f : FsfxSaturate(std::max({nearField, b[3], farField}) * weight);
    FsfxColour out = scene.At(x, y);
    for (int32_t c = 0; c < 3; ++c) out[c] = FsfxSaturate(b[c]) * a + out[c] * (1.0f - a);
    return out;
  });
}
