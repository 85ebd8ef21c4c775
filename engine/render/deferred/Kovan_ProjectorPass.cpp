/*
 * Decides for one projector whether the camera is near enough to draw it, how far it has faded and
 * which pass, blend and neutral colour suit its flags, then hands the result to a device callback.
 * The callback sits in one file-wide pointer; until it is set, a draw ends after the optional
 * debug shape.
 */
#include "engine/render/deferred/Kovan_ProjectorPass.h"

#include <cmath>

#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/deferred/Kovan_Deferred.h"
#include "engine/render/deferred/Kovan_LightShapes.h"
#include "engine/render/deferred/Kovan_DeferredRuns.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/render/deferred/Kovan_ShadowCaster.h"
#include "engine/render/deferred/Kovan_ShadowFrame.h"

namespace {

constexpr int32_t kBlendAdd = 13;
constexpr int32_t kBlendSourceAlphaAdd = 5;
constexpr int32_t kBlendModulate = 3;
constexpr int32_t kBlendModulateTwice = 4;
constexpr int32_t kBlendAlpha = 1;
constexpr uint32_t kNeutralBlack = 0x00000000;
constexpr uint32_t kNeutralWhite = 0x00FFFFFF;
constexpr uint32_t kNeutralGrey = 0x00808080;
constexpr float kCameraRadius = 1.0f;

Kovan_ProjectorDeviceDraw g_pfnDeviceDraw = nullptr;

// The pass stays at the struct's default of 3. The neutral colour has to match the blend: white
// multiplies by 1, grey doubled is 2 * 128 / 255, about 1, and the other kinds keep the default 0.
Kovan_ProjectorMode PlainMode(int32_t blendKind) {
  Kovan_ProjectorMode mode;
  switch (blendKind) {
    case 0:
      mode.m_iBlendPreset = kBlendSourceAlphaAdd;
      break;
    case 1:
      mode.m_iBlendPreset = kBlendModulate, mode.m_uNeutralColour = kNeutralWhite;
      break;
    case 2:
      mode.m_iBlendPreset = kBlendModulateTwice, mode.m_uNeutralColour = kNeutralGrey;
      break;
    default:
      mode.m_iBlendPreset = kBlendAlpha;
      break;
  }
  return mode;
}

}  // namespace

Kovan_ProjectorMode Kovan_ProjectorPass_ChooseMode(const Kovan_Projector& p) {
  Kovan_ProjectorMode mode;
  mode.m_uNeutralColour = kNeutralBlack;
  // The light flag wins when both are set, and either one outranks the coloured flag.
  if (p.m_bLight || p.m_bSecondLight) {
    mode.m_iPass = p.m_bLight ? 1 : 4;
    mode.m_iBlendPreset = kBlendAdd;
    // A shadow flag alone is not enough: without a caster for this handle the light is added with
    // no mask.
    mode.m_bOwnShadow = (p.m_xShadow.m_uFlags & (kKovanShadowIndividual | kKovanShadowEnvironment)) != 0 &&
                        Kovan_Shadow_HasCasterFor(kKovanShadowProjectorKind, p.m_iHandle);
    return mode;
  }
  if (p.m_bColoured) {
    mode.m_iPass = 2;
    mode.m_iBlendPreset = kBlendSourceAlphaAdd;
    mode.m_bMultiplies = true;
    return mode;
  }
  return PlainMode(p.m_iBlendKind);
}

bool Kovan_ProjectorPass_DistanceFade(const Kovan_Projector& p, const Kovan_Vector3& camera, float* fade) {
  const float reach = p.m_fFadeStart + p.m_fFadeRange;
  const float squared = (camera - p.m_xPosition).LengthSquared();
  // Leaves fade unwritten. It also guards the division below: with a range of 0, what gets past
  // here is no farther than the start.
  if (squared > reach * reach) return false;
  // With start 40 and range 10, a distance of 45 gives 1 - 5 / 10 = 0.5.
  const float distance = std::sqrt(squared);
  *fade = distance > p.m_fFadeStart ? 1.0f - (distance - p.m_fFadeStart) / p.m_fFadeRange : 1.0f;
  return true;
}

void Kovan_ProjectorPass_SetDeviceDraw(Kovan_ProjectorDeviceDraw draw) { g_pfnDeviceDraw = draw; }

void Kovan_ProjectorPass_Draw(Kovan_Projector& projector) {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  if (camera == nullptr) return;
  const Kovan_Vector3 eye{camera->m_afPosition[0], camera->m_afPosition[1], camera->m_afPosition[2]};
  // Comes before the fade test, so the shape also shows for a projector too far away to be drawn.
  if (Kovan_Deferred_GetVariables().m_bShowProjectors) Kovan_LightShape_DrawProjector(projector, eye);
  float fade = 1.0f;
  if (!Kovan_ProjectorPass_DistanceFade(projector, eye, &fade) || g_pfnDeviceDraw == nullptr) return;
  g_pfnDeviceDraw(projector, Kovan_ProjectorPass_ChooseMode(projector), fade,
                  projector.ContainsSphere(eye, kCameraRadius));
}
