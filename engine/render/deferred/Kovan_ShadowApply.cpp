#include "engine/render/deferred/Kovan_ShadowApply.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/Kovan_GraphicsOptions.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/deferred/Kovan_DeferredRuns.h"
#include "engine/render/deferred/Kovan_LightVolumes.h"
#include "engine/render/deferred/Kovan_ShadowCaster.h"
#include "engine/render/deferred/Kovan_ShadowFrame.h"
#include "engine/render/deferred/Kovan_ShadowMaps.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "platform/gfx/Kovan_D3DX9Math.h"

namespace {

constexpr const char* kApplyRoutine = "ps_deferred_apply_shadow";
constexpr const char* kApplyCubeRoutine = "ps_deferred_apply_shadow_cube";
constexpr const char* kClearMaskRoutine = "ps_deferred_shadow_mask_clear";
constexpr const char* kEffect = "ApplyShadows";
// The maps' registers; a cube's pass binds no maps and takes them for its faces.
constexpr unsigned kShadowRegister = kKovanScenePointTargetRegister + 1;
constexpr int32_t kOpaque = 0;
constexpr int32_t kSourceOverDest = 1;  // blend preset: source alpha / inverse source alpha
constexpr int32_t kSourceAlphaAdd = 5;  // blend preset: source alpha / one (the mask's, under maximum)
constexpr DWORD kAlphaOnly = 8, kAllChannels = 0xF;
constexpr uint32_t kFloatTechnique = 0, kDepthTextureTechnique = 2, kCubeTechnique = 4;
int32_t g_iApplied = 0;

// A run: kind 0 darkens the scene, another kind builds the mask of its source `m_iHandle`.
struct Run {
  int32_t m_iKind;
  int32_t m_iHandle;
  bool IsMask() const { return m_iKind != kKovanShadowAveragedKind; }
};

// One caster's application: its volume, and its run.
struct Application {
  const Kovan_ShadowCaster* m_pxCaster;
  Kovan_PhotonVolume m_xVolume;
  Run m_xRun;
};

// Black, with the share of light the bound map takes from the pixel's scene point as alpha.
void ApplyPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0.0f;
  float p[3];
  if (Kovan_ScenePoint_AtClip(in, pipeline, p)) out[3] = 1.0f - Kovan_ShadowMaps_LightAt(pipeline, kShadowRegister, p);
}

void ApplyCubePixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0.0f;
  float p[3];
  if (Kovan_ScenePoint_AtClip(in, pipeline, p))
    out[3] = 1.0f - Kovan_ShadowMaps_CubeLightAt(pipeline, kShadowRegister, p);
}

void ClearMaskPixel(const Kovan_GfxPixelInput&, const IDirect3DDevice9::Pipeline&, float out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0.0f;
}

bool IsCaster(const Kovan_ShadowCaster& caster, const void* context) { return &caster == context; }

// The states of a run's draws: the darkening blends black over the scene by the share; a mask
// keeps the largest share in alpha alone.
void SetRunStates(IDirect3DDevice9* device, const Run& run) {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetAlphaTest(false);
  states.SetDepthWrite(false);
  states.SetStencilTest(false);
  states.SetBlendMode(run.IsMask() ? kSourceAlphaAdd : kSourceOverDest);
  device->SetRenderState(D3DRS_BLENDOP, run.IsMask() ? D3DBLENDOP_MAX : D3DBLENDOP_ADD);
  device->SetRenderState(D3DRS_COLORWRITEENABLE, run.IsMask() ? kAlphaOnly : kAllChannels);
}

void SetApply(IDirect3DDevice9* device, const void* context) {
  const auto& application = *static_cast<const Application*>(context);
  SetRunStates(device, application.m_xRun);
  Kovan_ShadowMaps_Bind(device, kShadowRegister, IsCaster, application.m_pxCaster);
}

void SetApplyCube(IDirect3DDevice9* device, const void* context) {
  const auto& application = *static_cast<const Application*>(context);
  SetRunStates(device, application.m_xRun);
  Kovan_ShadowMaps_BindCube(device, kShadowRegister, *application.m_pxCaster);
}

void DrawVolume(IDirect3DDevice9* device, const void* context) {
  Kovan_LightVolumes_Draw(device, static_cast<const Application*>(context)->m_xVolume);
}

// The values the effect's technique is given for a caster, as the passes above use them.
void SetEffectValues(Kovan_PC_Effect& effect, const Kovan_ShadowCaster& caster, const Run& run, int32_t mapSize) {
  const Kovan_ShadowBias bias = Kovan_ShadowMaps_GetBias(
      caster.IsCube()          ? Kovan_ShadowBiasKind::kCube
      : caster.IsEnvironment() ? Kovan_ShadowBiasKind::kEnvironment
                               : Kovan_ShadowBiasKind::kObject);
  const float radius = Kovan_ShadowMaps_FilterRadius(caster);
  effect.SetBool("g_bCreatingShadowMask", run.IsMask());
  effect.SetBool("g_bUseNoise", radius > 0.0f && (caster.m_uShadowFlags & kKovanShadowNoise) != 0);
  effect.SetFloat("g_fShadowStrength", caster.m_fStrength);
  effect.SetFloat("g_fShadowFilterSize", caster.m_fSoftness * 0.2f);
  effect.SetFloat("g_fShadowFilterTextureScale", radius / std::max(caster.m_fSoftness * 0.2f, 1e-6f) /
                                                     static_cast<float>(mapSize));
  effect.SetVector("g_xSelfShadowBias", {bias.m_fSlope, bias.m_fBias, bias.m_fDistance, 0.0f});
  effect.SetVector("g_xLightPos", {caster.m_xSource.x, caster.m_xSource.y, caster.m_xSource.z, 1.0f});
  effect.SetTexture("g_xKernelRotationTexture", Kovan_ShadowMaps_GetKernelTexture());
}

// Draws one caster's shadow through its volume with its technique; nothing without the effect.
void Apply(const Kovan_ShadowCaster& caster, const Run& run, int32_t mapSize, const RECT& rectangle) {
  Kovan_PC_Effect* effect = Kovan_PC_Effect_UseByName(kEffect, Kovan_ShadowApply_Technique(caster));
  if (effect == nullptr || effect->m_pxEffect == nullptr) return;
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  const Kovan_Vector3 eye = camera != nullptr ? Kovan_Vector3{camera->m_afPosition[0], camera->m_afPosition[1],
                                                              camera->m_afPosition[2]}
                                              : Kovan_Vector3{};
  const Application application{&caster,
                                caster.IsCube() ? Kovan_ShadowApply_CubeVolume(caster, eye)
                                                : Kovan_ShadowApply_FrustumVolume(caster),
                                run};
  SetEffectValues(*effect, caster, run, mapSize);
  effect->BeginPass(0);
  if (caster.IsCube()) {
    Kovan_ScenePoint_Draw(kApplyCubeRoutine, ApplyCubePixel, &rectangle, SetApplyCube, &application, DrawVolume);
  } else {
    Kovan_ScenePoint_Draw(kApplyRoutine, ApplyPixel, &rectangle, SetApply, &application, DrawVolume);
  }
  effect->EndPass();
  Kovan_PC_Effect_EndIfCurrent(effect);
  ++g_iApplied;
}

// Every caster of the run in slot order: a two-dimensional one with a drawn map, a cube one
// after the shared cube was drawn from its source; then the blend operation and the colour
// writes are put back.
void RunApply(const Run& run) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  D3DVIEWPORT9 viewport{};
  if (device == nullptr || FAILED(device->GetViewport(&viewport))) return;
  for (int32_t i = 0; i < Kovan_Shadow_CountTargets(); ++i) {
    const Kovan_ShadowTarget& target = Kovan_Shadow_GetTarget(i);
    const Kovan_ShadowCaster* caster = target.m_pxCaster;
    if (caster == nullptr || !Kovan_ShadowApply_Passes(*caster, run.m_iKind, run.m_iHandle)) continue;
    if (caster->IsCube()) {
      Kovan_ShadowMaps_DrawCube(*caster);
      const RECT rectangle = Kovan_ScenePoint_SphereRectangle(caster->m_xSource, caster->m_xFrustum.m_fFar, viewport);
      Apply(*caster, run, kKovanShadowCubeSize, rectangle);
      Kovan_ShadowMaps_UnbindCube(device);
      continue;
    }
    if (Kovan_ShadowMaps_GetTexture(target.m_iMap) == nullptr) continue;
    Kovan_Vector3 centre;
    const float radius = caster->GetWorldSphere(&centre);
    const RECT rectangle = Kovan_ScenePoint_SphereRectangle(centre, radius, viewport);
    Apply(*caster, run, target.m_iMapSize, rectangle);
    Kovan_ShadowMaps_Unbind(device, 1);
  }
  device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
  device->SetRenderState(D3DRS_COLORWRITEENABLE, kAllChannels);
}

// The light pass's corner order (x: - + + - - + + -, y: - - + + - - + +, z: - - - - + + + +).
constexpr float kCornerSigns[8][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

}  // namespace

bool Kovan_ShadowApply_Passes(const Kovan_ShadowCaster& caster, int32_t kind, int32_t handle) {
  const bool darkens = (caster.m_uShadowFlags & kKovanShadowDarkening) != 0;
  if (kind == kKovanShadowAveragedKind) return caster.m_iKind == kKovanShadowAveragedKind || darkens;
  return caster.m_iKind == kind && caster.m_iHandle == handle && !darkens;
}

uint32_t Kovan_ShadowApply_Technique(const Kovan_ShadowCaster& caster) {
  // Filtered with the option on; a two-dimensional map's caster also only nearer than the
  // filter's distance (a cube's taps fade by that distance alone).
  const bool option = Kovan_GraphicsOptions_Get().m_xShadow.m_bFiltering;
  const uint32_t filtered =
      option && (caster.IsCube() || Kovan_Shadow_GetVariables().m_fMaxFilterDistance > caster.m_fPriority) ? 1u : 0u;
  if (caster.IsCube()) return kCubeTechnique + filtered;
  return (Kovan_ShadowMaps_GetMode() == Kovan_ShadowMapMode::kFloat ? kFloatTechnique : kDepthTextureTechnique) +
         filtered;
}

Kovan_PhotonVolume Kovan_ShadowApply_CubeVolume(const Kovan_ShadowCaster& caster, const Kovan_Vector3& camera) {
  Kovan_Light sphere;
  sphere.m_xPosition = caster.m_xSource;
  sphere.m_fRadius = caster.m_xFrustum.m_fFar;
  return Kovan_PhotonPass_ChooseVolume(sphere, camera, false);
}

Kovan_PhotonVolume Kovan_ShadowApply_FrustumVolume(const Kovan_ShadowCaster& caster) {
  float camera[4][4];
  Kovan_ShadowMaps_CameraMatrix(caster, camera);
  D3DXMATRIX toClip, toWorld;
  for (int32_t row = 0; row < 4; ++row)
    for (int32_t column = 0; column < 4; ++column) toClip.m[row][column] = camera[row][column];
  Kovan_PhotonVolume volume;
  volume.m_eKind = Kovan_PhotonVolumeKind::Box;
  // Drawn from inside: its far side, where the scene lies in front of it, covers every pixel
  // whose scene point can lie in the frustum, wherever the camera is.
  volume.m_bCameraInside = true;
  if (D3DXMatrixInverse(&toWorld, nullptr, &toClip) == nullptr) return volume;
  for (int32_t corner = 0; corner < 8; ++corner) {
    const float clip[4] = {kCornerSigns[corner][0], kCornerSigns[corner][1], corner < 4 ? 0.0f : 1.0f, 1.0f};
    float world[4] = {};
    for (int32_t column = 0; column < 4; ++column)
      for (int32_t row = 0; row < 4; ++row) world[column] += clip[row] * toWorld.m[row][column];
    volume.m_axCorners[corner] = Kovan_Vector3{world[0], world[1], world[2]} * (1.0f / world[3]);
  }
  // The shadow camera's y is turned over, which mirrors the box: put its winding back by
  // mirroring its corner order too.
  const Kovan_Vector3* c = volume.m_axCorners;
  if (Kovan_Dot(Kovan_Cross(c[1] - c[0], c[3] - c[0]), c[4] - c[0]) < 0.0f) {
    std::swap(volume.m_axCorners[0], volume.m_axCorners[3]);
    std::swap(volume.m_axCorners[1], volume.m_axCorners[2]);
    std::swap(volume.m_axCorners[4], volume.m_axCorners[7]);
    std::swap(volume.m_axCorners[5], volume.m_axCorners[6]);
  }
  return volume;
}

int32_t Kovan_ShadowApply_TakeAppliedCount() { return std::exchange(g_iApplied, 0); }

void Kovan_ShadowApply_Darken() { RunApply(Run{kKovanShadowAveragedKind, 0}); }

void Kovan_ShadowApply_ForSource(int32_t kind, int32_t handle) { RunApply(Run{kind, handle}); }

namespace {

void SetClearMask(IDirect3DDevice9* device, const void*) {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetAlphaTest(false);
  states.SetBlendMode(kOpaque);
  states.SetDepthWrite(false);
  device->SetRenderState(D3DRS_COLORWRITEENABLE, kAlphaOnly);
}

}  // namespace

void Kovan_ShadowApply_ClearMask(const RECT* rectangle, Kovan_ScenePointGeometry geometry, const void* context) {
  Kovan_ScenePoint_Draw(kClearMaskRoutine, ClearMaskPixel, rectangle, SetClearMask, context, geometry);
  if (IDirect3DDevice9* device = Kovan_PC_GetD3DDevice()) device->SetRenderState(D3DRS_COLORWRITEENABLE, kAllChannels);
}
