#include "engine/render/deferred/Kovan_ShadowApply.h"

#include <algorithm>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/deferred/Kovan_DeferredRuns.h"
#include "engine/render/deferred/Kovan_LightVolumes.h"
#include "engine/render/deferred/Kovan_PhotonPass.h"
#include "engine/render/deferred/Kovan_ScenePoint.h"
#include "engine/render/deferred/Kovan_ShadowCaster.h"
#include "engine/render/deferred/Kovan_ShadowFrame.h"
#include "engine/render/deferred/Kovan_ShadowMaps.h"
#include "engine/render/lighting/Kovan_Light.h"

namespace {

constexpr const char* kDarkenRoutine = "ps_deferred_darken";
constexpr const char* kDarkenCubeRoutine = "ps_deferred_darken_cube";
// The maps' registers; a cube's pass binds no maps and takes them for its faces.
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

bool IsDarkeningCube(const Kovan_ShadowCaster& caster) {
  return caster.IsCube() && (caster.m_uShadowFlags & kKovanShadowDarkening) != 0;
}

void DarkenCubePixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  out[0] = out[1] = out[2] = out[3] = 1.0f;
  float p[3];
  if (!Kovan_ScenePoint_AtClip(in, pipeline, p)) return;
  out[0] = out[1] = out[2] = Kovan_ShadowMaps_CubeLightAt(pipeline, kShadowRegister, p);
}

void SetMultiplyStates() {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetAlphaTest(false);
  states.SetCullMode(0);
  states.SetBlendMode(kMultiplyDestination);
  states.SetDepthTest(false);
  states.SetDepthWrite(false);
  states.SetStencilTest(false);
}

// A darkening pass's group of maps: the first four darkening maps after `m_iSkip` of them.
struct MapGroup {
  int32_t m_iSkip;
};

void SetDarken(IDirect3DDevice9* device, const void* group) {
  SetMultiplyStates();
  Kovan_ShadowMaps_Bind(device, kShadowRegister, IsDarkening, nullptr, static_cast<const MapGroup*>(group)->m_iSkip);
}

struct CubeDarkening {
  const Kovan_ShadowCaster* m_pxCaster;
  Kovan_PhotonVolume m_xVolume;
};

void SetDarkenCube(IDirect3DDevice9* device, const void* context) {
  SetMultiplyStates();
  Kovan_ShadowMaps_BindCube(device, kShadowRegister, *static_cast<const CubeDarkening*>(context)->m_pxCaster);
}

void DrawCubeSphere(IDirect3DDevice9* device, const void* context) {
  Kovan_LightVolumes_Draw(device, static_cast<const CubeDarkening*>(context)->m_xVolume);
}

// Each darkening cube caster in slot order: the shared cube drawn from its light, then the
// pixels its sphere covers multiplied by what the cube leaves lit.
void DarkenByCubes(IDirect3DDevice9* device, const D3DVIEWPORT9& viewport) {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  const Kovan_Vector3 eye = camera != nullptr ? Kovan_Vector3{camera->m_afPosition[0], camera->m_afPosition[1],
                                                              camera->m_afPosition[2]}
                                              : Kovan_Vector3{};
  for (int32_t i = 0; i < Kovan_Shadow_CountTargets(); ++i) {
    const Kovan_ShadowCaster* caster = Kovan_Shadow_GetTarget(i).m_pxCaster;
    if (caster == nullptr || !IsDarkeningCube(*caster)) continue;
    Kovan_ShadowMaps_DrawCube(*caster);
    const CubeDarkening darkening{caster, Kovan_ShadowApply_CubeVolume(*caster, eye)};
    const RECT rectangle = Kovan_ScenePoint_SphereRectangle(caster->m_xSource, caster->m_xFrustum.m_fFar, viewport);
    Kovan_ScenePoint_Draw(kDarkenCubeRoutine, DarkenCubePixel, &rectangle, SetDarkenCube, &darkening, DrawCubeSphere);
    Kovan_ShadowMaps_UnbindCube(device);
  }
}

// The screen rectangle holding every darkening map's view among the four a pass binds after
// skipping `skip` (outside them nothing is shadowed); false when there is none.
bool DarkenedRectangle(const D3DVIEWPORT9& viewport, int32_t skip, RECT* rectangle) {
  int32_t found = 0;
  for (int32_t i = 0; i < Kovan_Shadow_CountTargets() && found < kKovanShadowMapsPerPass; ++i) {
    const Kovan_ShadowTarget& target = Kovan_Shadow_GetTarget(i);
    if (target.m_pxCaster == nullptr || Kovan_ShadowMaps_GetTexture(target.m_iMap) == nullptr ||
        !IsDarkening(*target.m_pxCaster, nullptr))
      continue;
    if (skip > 0) {
      --skip;
      continue;
    }
    Kovan_Vector3 centre;
    const float radius = target.m_pxCaster->GetWorldSphere(&centre);
    const RECT r = Kovan_ScenePoint_SphereRectangle(centre, radius, viewport);
    if (found++ == 0) {
      *rectangle = r;
      continue;
    }
    rectangle->left = std::min(rectangle->left, r.left), rectangle->top = std::min(rectangle->top, r.top);
    rectangle->right = std::max(rectangle->right, r.right),
    rectangle->bottom = std::max(rectangle->bottom, r.bottom);
  }
  return found > 0;
}

}  // namespace

Kovan_PhotonVolume Kovan_ShadowApply_CubeVolume(const Kovan_ShadowCaster& caster, const Kovan_Vector3& camera) {
  Kovan_Light sphere;
  sphere.m_xPosition = caster.m_xSource;
  sphere.m_fRadius = caster.m_xFrustum.m_fFar;
  return Kovan_PhotonPass_ChooseVolume(sphere, camera, false);
}

void Kovan_ShadowApply_Darken() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  D3DVIEWPORT9 viewport{};
  if (device == nullptr || FAILED(device->GetViewport(&viewport))) return;
  // A pass multiplies by at most four maps; the frame's further darkening maps take further
  // passes, whose products multiply the same pixels.
  RECT rectangle{};
  for (MapGroup group{0}; DarkenedRectangle(viewport, group.m_iSkip, &rectangle);
       group.m_iSkip += kKovanShadowMapsPerPass) {
    Kovan_ScenePoint_Draw(kDarkenRoutine, DarkenPixel, &rectangle, SetDarken, &group);
    Kovan_ShadowMaps_Unbind(device, kKovanShadowMapsPerPass);
  }
  DarkenByCubes(device, viewport);
}
