/*
 * Turns the light around a point into shadow requests for a callback. Each gathered light and
 * projector is weighed in turn: it can send a request of its own at once, and can add to running
 * sums shared by the whole pass. The ambient joins the sums last, and one averaged request is then
 * made from them, so it follows the individual ones. The shape entry point runs this with a
 * callback that makes a caster per request.
 */
#include "engine/render/deferred/Kovan_ShadowRequests.h"

#include <algorithm>

#include "engine/render/deferred/Kovan_DeferredRuns.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/render/deferred/Kovan_ShadowFrame.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "engine/render/lighting/Kovan_LightingProbes.h"

namespace {

constexpr int32_t kMaxLights = 32;
constexpr float kDirectionalLead = 50.0f;
constexpr float kBrightnessScale = 0.333f;
constexpr float kMaxBrightness = 2.0f;
constexpr float kAmbientRangeScale = 10.0f;

// The weighted sums of the averaged shadow: direction D, weight W, range R, strength S
// and strength weight V.
struct Averaged {
  Kovan_Vector3 m_xDirection;
  // Divides the range sum, as the strength weight divides the strength sum. The pairs are separate
  // because a light between one and two radii away adds only to the first.
  float m_fWeight = 0.0f;
  float m_fRange = 0.0f;
  float m_fStrength = 0.0f;
  float m_fStrengthWeight = 0.0f;
};

Kovan_Vector3 Normalised(Kovan_Vector3 v) {
  v.Normalise();
  return v;
}

float WeightedStrength(const Kovan_ShadowSettings& shadow, float brightness) {
  if ((shadow.m_uFlags & kKovanShadowWeighted) == 0) return shadow.m_fStrength;
  // White (1, 1, 1) sums to 3 and gives 3 x 0.333, about the plain strength; brighter light can at
  // most double it, so callers cap the result at 1.
  return shadow.m_fStrength * std::clamp(brightness * kBrightnessScale, 0.0f, kMaxBrightness);
}

Kovan_ShadowRequest SourceRequest(int32_t kind, int32_t handle, const Kovan_ShadowSettings& shadow,
                                  float strength) {
  Kovan_ShadowRequest request;
  request.m_iKind = kind;
  request.m_iHandle = handle;
  request.m_fStrength = std::min(strength, 1.0f);
  request.m_fSoftness = shadow.m_fSoftness;
  request.m_uFlags = shadow.m_uFlags;
  return request;
}

void WeighLight(const Kovan_Light& light, const Kovan_Vector3& p, Averaged& sums, void* context,
                Kovan_ShadowRequestCallback callback) {
  const Kovan_ShadowSettings& shadow = light.m_xShadow;
  const float factor =
      (light.m_uFlags & kKovanLightScaledByFactor) != 0 ? Kovan_Light_GetGlobalFactor() : 1.0f;
  const Kovan_Vector3& c = light.m_xColour;
  const float strength = WeightedStrength(shadow, (c.x + c.y + c.z) * factor);
  const Kovan_Vector3 source{light.m_xPosition.x, light.m_xPosition.y + shadow.m_fHeightOffset,
                             light.m_xPosition.z};
  const Kovan_Vector3 d = source - p;
  const float reach = 2.0f * light.m_fRadius;
  // Written as a negated test so that a zero radius, or a distance that is not a number, leaves
  // before the divisions below.
  if (!(d.LengthSquared() < reach * reach)) return;
  const bool directional = (light.m_uFlags & kKovanLightDirectional) != 0;
  const Kovan_Vector3 towards = -light.m_xOrientation.GetColumn(2);
  if ((shadow.m_uFlags & kKovanShadowAveraged) != 0) {
    const float t = d.Length();
    // u falls to 0 at twice the radius, w at the radius itself. With radius 10 and t 5, u is 0.75
    // and w 0.5; at t 15, u is 0.25 and w negative, so the light still turns the averaged shadow
    // without darkening it.
    const float u = (reach - t) / reach;
    sums.m_xDirection = sums.m_xDirection + Normalised(directional ? towards : d) * u;
    sums.m_fWeight += u;
    sums.m_fRange += u * light.m_fRadius;
    const float w = (light.m_fRadius - t) / light.m_fRadius;
    if (w > 0.0f) {
      sums.m_fStrengthWeight += w;
      sums.m_fStrength += w * w * strength;
    }
  }
  if ((shadow.m_uFlags & kKovanShadowIndividual) != 0) {
    Kovan_ShadowRequest request = SourceRequest(kKovanShadowLightKind, light.m_iHandle, shadow, strength);
    // A directional light is given a position 50 units from p towards it, and its range grows by
    // the same 50 so that it still reaches a radius past p.
    request.m_xPosition = directional ? p + towards * kDirectionalLead : source;
    request.m_fRange = directional ? light.m_fRadius + kDirectionalLead : light.m_fRadius;
    callback(request, context);
  }
}

void WeighProjector(const Kovan_Projector& projector, const Kovan_Vector3& p, Averaged& sums, void* context,
                    Kovan_ShadowRequestCallback callback) {
  const Kovan_ShadowSettings& shadow = projector.m_xShadow;
  const Kovan_Vector3& c = projector.m_xColour;
  float strength = WeightedStrength(shadow, (c.x + c.y + c.z) * projector.m_fIntensity);
  const float l = projector.WeightAt(p);
  if ((shadow.m_uFlags & kKovanShadowAveraged) != 0) {
    // The direction starts to turn at l = -0.5, before any strength is added above 0: l = 0.25
    // gives a = 0.75 and b = 0.5.
    const float a = std::clamp(l + 0.5f, 0.0f, 1.0f);
    const float b = std::clamp(2.0f * l, 0.0f, 1.0f);
    if (a > 0.0f) sums.m_xDirection = sums.m_xDirection + Normalised(projector.m_xPosition - p) * a;
    if (b > 0.0f) {
      sums.m_fWeight += b;
      sums.m_fRange += b * projector.m_fFar;
      sums.m_fStrengthWeight += b;
      sums.m_fStrength += b * b * strength;
    }
  }
  if ((shadow.m_uFlags & kKovanShadowIndividual) != 0 && l > -1.0f) {
    // Fades the projector's own request in outside its full weight: l = -0.25 keeps 0.75 of the
    // strength. This must follow the averaged sums, which take the strength unscaled.
    if (l < 0.0f) strength *= l + 1.0f;
    Kovan_ShadowRequest request =
        SourceRequest(kKovanShadowProjectorKind, projector.m_iHandle, shadow, strength);
    request.m_xPosition = projector.m_xPosition;
    request.m_fRange = projector.m_fFar;
    callback(request, context);
  }
}

void WeighAmbient(Averaged& sums) {
  const Kovan_ShadowVariables& v = Kovan_Shadow_GetVariables();
  const Kovan_Lighting_CoefficientSet& set = Kovan_Lighting_GetPublished().m_xSample;
  const Kovan_Vector3 g = Kovan_Math_LinearRgbDirection(set);
  float y =
      0.3f * set.Evaluate(0, g) + 0.59f * set.Evaluate(1, g) + 0.11f * set.Evaluate(2, g) - v.m_fGICutoff;
  if (!(y > 0.0f)) return;
  // Scales the luminance left above the cutoff: with a cutoff of 0.5, a luminance of 1.1 leaves
  // 0.6 and gives 0.6 / 1.5 = 0.4.
  y = std::min(y / (v.m_fGICutoff + 1.0f), 1.0f);
  sums.m_xDirection = sums.m_xDirection + g * y;
  sums.m_fWeight += y;
  sums.m_fRange += kAmbientRangeScale * y;
  sums.m_fStrengthWeight += y;
  sums.m_fStrength += y * y * v.m_fGIStrength;
}

void RequestAveraged(Averaged& sums, void* context, Kovan_ShadowRequestCallback callback) {
  const Kovan_ShadowVariables& v = Kovan_Shadow_GetVariables();
  sums.m_xDirection.Normalise();
  if (sums.m_fStrengthWeight <= 0.0f || sums.m_fStrength <= 0.0f) return;
  // The floor is applied before the cutoff test, so a floor at or above the cutoff means that no
  // shadow is dropped here.
  const float strength = std::max(sums.m_fStrength / sums.m_fStrengthWeight, v.m_fMinAveragedDarkness);
  if (v.m_fAveragedCutoff > strength) return;
  Kovan_ShadowRequest request;
  request.m_xDirection = sums.m_xDirection;
  // The weight cannot be zero here: whatever adds to the strength weight also adds to this one.
  request.m_fRange = sums.m_fRange / sums.m_fWeight;
  request.m_fStrength = std::min(strength, 1.0f);
  request.m_uFlags = kKovanShadowNoise;
  callback(request, context);
}

struct ShapeRequest {
  Kovan_Render_ObjectInstance* m_pxObject;
  int32_t m_iTaken;
};

void AddShapeCaster(const Kovan_ShadowRequest& request, void* context) {
  auto& shape = *static_cast<ShapeRequest*>(context);
  if (Kovan_Shadow_AddCaster(new (std::nothrow) Kovan_ShadowCaster_Shape(request, *shape.m_pxObject)))
    ++shape.m_iTaken;
}

}  // namespace

void Kovan_Shadow_RequestForPosition(const Kovan_Vector3& p, void* context,
                                     Kovan_ShadowRequestCallback callback) {
  const float half = Kovan_Shadow_GetVariables().m_fMaxShadowDistance;
  // A cube centred on p, two shadow distances wide: a distance of 30 gathers from a 60-unit cube.
  const Kovan_Bounds box =
      Kovan_Bounds::FromMinMax(p - Kovan_Vector3{half, half, half}, p + Kovan_Vector3{half, half, half});
  Averaged sums;
  const Kovan_NearestLightList& lights = Kovan_Light_GatherNearest(box, p, true, true, kMaxLights);
  for (int32_t i = 0; i < lights.m_iCount; ++i)
    WeighLight(*lights.m_axEntries[i].m_pxLight, p, sums, context, callback);
  const Kovan_ProjectorList& projectors = Kovan_Projector_GatherInBox(box);
  for (int32_t i = 0; i < projectors.m_iCount; ++i)
    WeighProjector(*projectors.m_apxProjectors[i], p, sums, context, callback);
  WeighAmbient(sums);
  RequestAveraged(sums, context, callback);
}

int32_t Kovan_Shadow_RequestShapeShadows(Kovan_Render_ObjectInstance& object, const float position[3],
                                         int32_t) {
  // May live on the stack, since the callbacks all run before the call below returns.
  ShapeRequest request{&object, 0};
  Kovan_Shadow_RequestForPosition({position[0], position[1], position[2]}, &request, AddShapeCaster);
  return request.m_iTaken;
}
