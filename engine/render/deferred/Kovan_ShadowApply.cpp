#include "engine/render/deferred/Kovan_ShadowApply.h"

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/deferred/Kovan_DeferredRuns.h"
#include "engine/render/deferred/Kovan_ScenePoint.h"
#include "engine/render/deferred/Kovan_ShadowCaster.h"
#include "engine/render/deferred/Kovan_ShadowFrame.h"
#include "engine/render/deferred/Kovan_ShadowMaps.h"

namespace {

constexpr const char* kDarkenRoutine = "ps_deferred_darken";
constexpr unsigned kShadowRegister = kKovanScenePointTargetRegister + 1;
constexpr int32_t kMultiplyDestination = 3;  // blend preset: destination colour / zero

bool IsDarkening(const Kovan_ShadowCaster& caster, const void*) {
  return caster.m_iKind == kKovanShadowAveragedKind || (caster.m_uShadowFlags & kKovanShadowDarkening) != 0;
}

void DarkenPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  out[0] = out[1] = out[2] = out[3] = 1.0f;
  float p[3];
  if (!Kovan_ScenePoint_At(in, pipeline, p)) return;
  out[0] = out[1] = out[2] = Kovan_ShadowMaps_LightAt(pipeline, kShadowRegister, p);
}

void SetDarken(IDirect3DDevice9* device, const void*) {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetAlphaTest(false);
  states.SetCullMode(0);
  states.SetBlendMode(kMultiplyDestination);
  states.SetDepthTest(false);
  states.SetDepthWrite(false);
  states.SetStencilTest(false);
  Kovan_ShadowMaps_Bind(device, kShadowRegister, IsDarkening, nullptr);
}

bool AnyDarkeningMap() {
  for (int32_t i = 0; i < Kovan_Shadow_CountTargets(); ++i) {
    const Kovan_ShadowTarget& target = Kovan_Shadow_GetTarget(i);
    if (target.m_pxCaster != nullptr && Kovan_ShadowMaps_GetTexture(target.m_iMap) != nullptr &&
        IsDarkening(*target.m_pxCaster, nullptr))
      return true;
  }
  return false;
}

}  // namespace

void Kovan_ShadowApply_Darken() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr || !AnyDarkeningMap()) return;
  Kovan_ScenePoint_Draw(kDarkenRoutine, DarkenPixel, nullptr, SetDarken, nullptr);
  Kovan_ShadowMaps_Unbind(device, kKovanShadowMapsPerPass);
}
