#include "engine/render/deferred/Kovan_ShadowApply.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/render/Kovan_GraphicsOptions.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/deferred/Kovan_DeferredParameters.h"
#include "engine/render/deferred/Kovan_DeferredQuad.h"
#include "engine/render/deferred/Kovan_DeferredRuns.h"
#include "engine/render/deferred/Kovan_LightVolumes.h"
#include "engine/render/deferred/Kovan_ShadowCaster.h"
#include "engine/render/deferred/Kovan_ShadowFrame.h"
#include "engine/render/deferred/Kovan_ShadowMaps.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "engine/render/lighting/Kovan_PC_EffectBinders.h"
#include "platform/gfx/Kovan_D3DX9Math.h"
#include "platform/gfx/Kovan_GfxGlsl.h"

namespace {

constexpr const char* kApplyRoutine = kKovanShadowApplyRoutine;
constexpr const char* kApplyCubeRoutine = kKovanShadowApplyCubeRoutine;
constexpr const char* kClearMaskRoutine = "ps_deferred_shadow_mask_clear";
constexpr const char* kEffect = "ApplyShadows";
// The maps' registers; a cube's pass binds no maps and takes them for its faces.
constexpr unsigned kShadowRegister = kKovanShadowApplyMapsRegister;
constexpr int32_t kOpaque = 0;
constexpr int32_t kSourceOverDest = 1;  // blend preset: source alpha / inverse source alpha
constexpr int32_t kSourceAlphaAdd = 5;  // blend preset: source alpha / one (the mask's, under maximum)
constexpr DWORD kAlphaOnly = 8, kAllChannels = 0xF;
constexpr uint32_t kFloatTechnique = 0, kDepthTextureTechnique = 2, kCubeTechnique = 4;
// The pass's own registers past the maps' (a cube's 37 at most).
constexpr unsigned kRaysRegister = kKovanShadowApplyRaysRegister;
constexpr unsigned kViewToWorldRegister = kKovanShadowApplyViewToWorldRegister;
int32_t g_iApplied = 0;
int32_t g_iNoisyApplied = 0;  // of them, turned by the kernel texture's noise

// What the effect's parameter set sends for each caster, refilled in place before each draw.
struct EffectValues {
  D3DXMATRIX m_xLightClipToCameraClip, m_xViewToLightClip, m_xViewToLightView, m_xViewToWorld, m_xUvTransform;
  D3DXVECTOR4 m_xLightPos, m_xShadowDirection, m_xSelfShadowBias;
  float m_fTanHalfHorizontal, m_fTanHalfVertical, m_fTwoOverWidth, m_fTwoOverHeight, m_fFilterTextureScale,
      m_fStrength, m_fFilterSize;
  bool m_bUseNoise, m_bCreatingMask;
  IDirect3DBaseTexture9 *m_pxNormalDepth, *m_pxShadowBuffer, *m_pxShadowCube, *m_pxKernel;
};
EffectValues g_xValues{};

// The set's binders in the effect's order (matrices, vectors, floats, bools, textures), by
// reference to the values above.
void AddBinders(Kovan_PC_EffectParameterSet& set) {
  EffectValues& v = g_xValues;
  const std::pair<const char*, const D3DXMATRIX*> matrices[] = {
      {"g_xLightClipSpaceToCameraClipSpace", &v.m_xLightClipToCameraClip},
      {"g_xCameraViewSpaceToLightClipSpace", &v.m_xViewToLightClip},
      {"g_xCameraViewSpaceToLightViewSpace", &v.m_xViewToLightView},
      {"g_xCameraViewSpaceToWorldSpace", &v.m_xViewToWorld},
      {"g_xUVXForm", &v.m_xUvTransform}};
  for (const auto& [name, value] : matrices) Kovan_PC_Binder_AddMatrix(set, name, &value->m[0][0], 1, false);
  const std::pair<const char*, const D3DXVECTOR4*> vectors[] = {{"g_xLightPos", &v.m_xLightPos},
                                                                {"g_xShadowDirection", &v.m_xShadowDirection},
                                                                {"g_xSelfShadowBias", &v.m_xSelfShadowBias}};
  for (const auto& [name, value] : vectors) Kovan_PC_Binder_AddVector(set, name, &value->x, 1, false);
  const std::pair<const char*, const float*> floats[] = {
      {"g_fCameraTanHalfHorizFOV", &v.m_fTanHalfHorizontal}, {"g_fCameraTanHalfVertFOV", &v.m_fTanHalfVertical},
      {"g_fTwoOverScreenWidth", &v.m_fTwoOverWidth},         {"g_fTwoOverScreenHeight", &v.m_fTwoOverHeight},
      {"g_fShadowFilterTextureScale", &v.m_fFilterTextureScale}, {"g_fShadowStrength", &v.m_fStrength},
      {"g_fShadowFilterSize", &v.m_fFilterSize}};
  for (const auto& [name, value] : floats) Kovan_PC_Binder_AddFloat(set, name, value, 1, false);
  Kovan_PC_Binder_AddBool(set, "g_bUseNoise", &v.m_bUseNoise, 1, false);
  Kovan_PC_Binder_AddBool(set, "g_bCreatingShadowMask", &v.m_bCreatingMask, 1, false);
  const std::pair<const char*, IDirect3DBaseTexture9* const*> textures[] = {
      {"g_xNormalDepthBuffer", &v.m_pxNormalDepth}, {"g_xShadowBuffer", &v.m_pxShadowBuffer},
      {"g_xShadowBufferCube", &v.m_pxShadowCube}, {"g_xKernelRotationTexture", &v.m_pxKernel}};
  for (const auto& [name, value] : textures) Kovan_PC_Binder_AddTexture(set, name, value, 1, false);
}
Kovan_DeferredParameters g_xParameters(AddBinders);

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

// Black, with the share of light the bound map takes from the pixel's scene point as alpha: the
// point in the camera's view space, seen by the map through the effect's view-to-light-clip
// matrix (loaded over the map's own rows).
void ApplyPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0.0f;
  float p[3];
  if (Kovan_ScenePoint_ViewAtClip(in, pipeline, Kovan_ScenePoint_RaysFromFloats(pipeline, kRaysRegister), p))
    out[3] = 1.0f - Kovan_ShadowMaps_LightAt(pipeline, kShadowRegister, p);
}

// A cube's faces see the world: the view-space point taken there by the effect's view-to-world matrix.
void ApplyCubePixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0.0f;
  float view[3], world[4];
  if (!Kovan_ScenePoint_ViewAtClip(in, pipeline, Kovan_ScenePoint_RaysFromFloats(pipeline, kRaysRegister), view))
    return;
  const float point[4] = {view[0], view[1], view[2], 1.0f};
  Kovan_ScenePoint_Transform(point, Kovan_ScenePoint_Register(pipeline, kViewToWorldRegister), world);
  out[3] = 1.0f - Kovan_ShadowMaps_CubeLightAt(pipeline, kShadowRegister, world);
}

// The row routines beside the two above, the same alphas a row at a time: the scene's depths and
// the maps' (the cube's faces') are read once for the row, so that no pixel reads device state.
struct ApplyRowReads {
  Kovan_ScenePointReader m_xScene;
  Kovan_ShadowMapsRead m_xMaps;
};

template <bool kCube>
void ApplyRowOf(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline, float* const out[4]) {
  for (int32_t c = 0; c < 4; ++c) std::fill_n(out[c], row.count, 0.0f);
  const ApplyRowReads reads{
      Kovan_ScenePoint_Reader(pipeline, Kovan_ScenePoint_RaysFromFloats(pipeline, kRaysRegister)),
      kCube ? Kovan_ShadowMaps_ReadCube(pipeline, kShadowRegister) : Kovan_ShadowMaps_ReadBound(pipeline, kShadowRegister)};
  const float* viewToWorld = Kovan_ScenePoint_Register(pipeline, kViewToWorldRegister);
  const Kovan_GfxRowAttribute& position = row.texcoord[0];
  for (int32_t i = 0; i < row.count; ++i) {
    const float clip[3] = {position.At(0, i), position.At(1, i), position.At(2, i)};
    float view[3];
    if (!Kovan_ScenePoint_ReadViewAtClip(reads.m_xScene, clip, view)) continue;
    if (!kCube) {
      out[3][i] = 1.0f - Kovan_ShadowMaps_LightOf(pipeline, reads.m_xMaps, view);
      continue;
    }
    const float point[4] = {view[0], view[1], view[2], 1.0f};
    float world[4];
    Kovan_ScenePoint_Transform(point, viewToWorld, world);
    out[3][i] = 1.0f - Kovan_ShadowMaps_CubeLightOf(pipeline, reads.m_xMaps, world);
  }
}

// Both read the geometry's clip x, y and w.
constexpr uint64_t kApplyReads =
    Kovan_Gfx_ReadsTexcoord(0, 0) | Kovan_Gfx_ReadsTexcoord(0, 1) | Kovan_Gfx_ReadsTexcoord(0, 2);

}  // namespace

// The routines' constant tables: the effect's screen and camera values and the matrices they read.
void Kovan_ShadowApply_RegisterRoutines() {
  Kovan_Gfx_RegisterPixelRoutine(kApplyRoutine, ApplyPixel);
  Kovan_Gfx_RegisterPixelRoutine(kApplyCubeRoutine, ApplyCubePixel);
  std::vector<Kovan_GfxConstantBinding> apply = Kovan_ScenePoint_RayFloatBindings(kRaysRegister);
  std::vector<Kovan_GfxConstantBinding> cube = apply;
  apply.push_back({"g_xCameraViewSpaceToLightClipSpace", kShadowRegister + 1});
  cube.push_back({"g_xCameraViewSpaceToWorldSpace", kViewToWorldRegister});
  Kovan_Gfx_RegisterPixelConstants(kApplyRoutine, std::move(apply));
  Kovan_Gfx_RegisterPixelConstants(kApplyCubeRoutine, std::move(cube));
  Kovan_Gfx_RegisterPixelRowRoutine(kApplyRoutine, ApplyRowOf<false>, kApplyReads);
  Kovan_Gfx_RegisterPixelRowRoutine(kApplyCubeRoutine, ApplyRowOf<true>, kApplyReads);
  // The mask's clear as a graphics card shades it (Kovan_GfxGlsl.h).
  Kovan_Gfx_RegisterPixelGlsl(kClearMaskRoutine, "  kOut = vec4(0.0);");
}

namespace {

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

D3DXMATRIX ToMatrix(const float m[4][4]) {
  D3DXMATRIX out;
  std::memcpy(out.m, m, sizeof(out.m));
  return out;
}

D3DXMATRIX Product(const D3DXMATRIX& a, const D3DXMATRIX& b) {
  D3DXMATRIX out;
  D3DXMatrixMultiply(&out, &a, &b);
  return out;
}

D3DXMATRIX Inverse(const D3DXMATRIX& m) {
  D3DXMATRIX out;
  if (D3DXMatrixInverse(&out, nullptr, &m) == nullptr) D3DXMatrixIdentity(&out);
  return out;
}

// The camera's matrices and the caster's: a two-dimensional caster's light view L and view
// projection LP give view-to-light (V^-1 L, V^-1 LP) and the light's clip box into the camera's
// clip space ((LP)^-1 VP); a cube's volume is its sphere, so the last is the sphere's scale by far
// and move to the source, x VP, and the two view-to-light matrices keep their last values.
void SetMatrices(const Kovan_ShadowCaster& caster, int32_t mapSize) {
  float view[4][4], projection[4][4], cameraWorld[4][4];
  Kovan_RenderCamera_GetViewMatrix(view);
  Kovan_RenderCamera_GetProjection(projection);
  Kovan_RenderCamera_GetWorldMatrix(cameraWorld);
  const D3DXMATRIX viewProjection = Product(ToMatrix(view), ToMatrix(projection));
  EffectValues& v = g_xValues;
  v.m_xViewToWorld = ToMatrix(cameraWorld);
  if (caster.IsCube()) {
    const float far = caster.m_xFrustum.m_fFar;
    D3DXMATRIX sphere;
    D3DXMatrixIdentity(&sphere);
    for (int32_t axis = 0; axis < 3; ++axis) sphere.m[axis][axis] = far;
    sphere.m[3][0] = caster.m_xSource.x, sphere.m[3][1] = caster.m_xSource.y, sphere.m[3][2] = caster.m_xSource.z;
    v.m_xLightClipToCameraClip = Product(sphere, viewProjection);
    return;
  }
  float lightView[4][4], lightClip[4][4];
  Kovan_PC_ShadowViewMatrix(Kovan_ShadowMaps_ViewOf(caster), lightView);
  Kovan_ShadowMaps_CameraMatrix(caster, lightClip);
  v.m_xViewToLightView = Product(v.m_xViewToWorld, ToMatrix(lightView));
  v.m_xViewToLightClip = Product(v.m_xViewToWorld, ToMatrix(lightClip));
  v.m_xLightClipToCameraClip = Product(Inverse(ToMatrix(lightClip)), viewProjection);
  const float offset = 0.5f + 0.5f / static_cast<float>(mapSize);
  v.m_xUvTransform = D3DXMATRIX{};
  v.m_xUvTransform.m[0][0] = v.m_xUvTransform.m[1][1] = 0.5f;
  v.m_xUvTransform.m[2][2] = v.m_xUvTransform.m[3][3] = 1.0f;
  v.m_xUvTransform.m[0][3] = v.m_xUvTransform.m[1][3] = offset;
}

// The values the effect's technique is given for a caster, through its parameter set.
void SetEffectValues(Kovan_PC_Effect& effect, const Kovan_ShadowCaster& caster, IDirect3DBaseTexture9* map,
                     const Run& run, int32_t mapSize) {
  const Kovan_ShadowBias bias = Kovan_ShadowMaps_GetBias(
      caster.IsCube()          ? Kovan_ShadowBiasKind::kCube
      : caster.IsEnvironment() ? Kovan_ShadowBiasKind::kEnvironment
                               : Kovan_ShadowBiasKind::kObject);
  const float radius = Kovan_ShadowMaps_FilterRadius(caster);
  EffectValues& v = g_xValues;
  SetMatrices(caster, mapSize);
  D3DVIEWPORT9 viewport{};
  if (IDirect3DDevice9* device = Kovan_PC_GetD3DDevice(); device != nullptr && SUCCEEDED(device->GetViewport(&viewport))) {
    const Kovan_ScenePointRays rays = Kovan_ScenePoint_CameraRays(viewport);
    v.m_fTwoOverWidth = rays.m_fTwoOverWidth, v.m_fTwoOverHeight = rays.m_fTwoOverHeight;
    v.m_fTanHalfHorizontal = rays.m_fTangentAcross, v.m_fTanHalfVertical = rays.m_fTangentUp;
  }
  v.m_bCreatingMask = run.IsMask();
  v.m_bUseNoise = radius > 0.0f && (caster.m_uShadowFlags & kKovanShadowNoise) != 0;
  v.m_fStrength = caster.m_fStrength;
  v.m_fFilterSize = caster.m_fSoftness * 0.2f;
  v.m_fFilterTextureScale = radius / std::max(caster.m_fSoftness * 0.2f, 1e-6f) / static_cast<float>(mapSize);
  v.m_xSelfShadowBias = {bias.m_fSlope, bias.m_fBias, bias.m_fDistance, 0.0f};
  v.m_xLightPos = {caster.m_xSource.x, caster.m_xSource.y, caster.m_xSource.z, 1.0f};
  v.m_xShadowDirection = {caster.m_xDirection.x, caster.m_xDirection.y, caster.m_xDirection.z, 0.0f};
  v.m_pxNormalDepth = Kovan_PC_GetSceneDepthTexture();
  v.m_pxShadowBuffer = map;
  v.m_pxShadowCube = caster.IsCube() ? Kovan_ShadowMaps_GetCube() : nullptr;
  v.m_pxKernel = Kovan_ShadowMaps_GetKernelTexture();
  g_xParameters.For(&effect).Apply(nullptr);  // a bound set applies to its own effect
}

// The effect lets go of the maps and the scene's textures after a run: it holds what it is
// given, and the maps go when the device is lost.
void ReleaseEffectTextures() {
  Kovan_PC_EffectParameterSet* set = g_xParameters.Bound();
  if (set == nullptr) return;
  g_xValues.m_pxNormalDepth = g_xValues.m_pxShadowBuffer = g_xValues.m_pxShadowCube = g_xValues.m_pxKernel = nullptr;
  set->Apply(nullptr);
}

// Draws one caster's shadow through its volume with its technique; nothing without the effect.
void Apply(const Kovan_ShadowCaster& caster, IDirect3DBaseTexture9* map, const Run& run, int32_t mapSize,
           const RECT& rectangle) {
  Kovan_PC_EffectPassScope pass(kEffect, Kovan_ShadowApply_Technique(caster), 0);
  if (pass.Effect() == nullptr) return;
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  const Kovan_Vector3 eye = camera != nullptr ? Kovan_Vector3{camera->m_afPosition[0], camera->m_afPosition[1],
                                                              camera->m_afPosition[2]}
                                              : Kovan_Vector3{};
  const Application application{&caster,
                                caster.IsCube() ? Kovan_ShadowApply_CubeVolume(caster, eye)
                                                : Kovan_ShadowApply_FrustumVolume(caster),
                                run};
  SetEffectValues(*pass.Effect(), caster, map, run, mapSize);
  Kovan_ShadowApply_RegisterRoutines();
  pass.Begin();
  const Kovan_DeferredPointSampler kernelSampler(Kovan_PC_GetD3DDevice(), kKovanShadowKernelStage);
  if (caster.IsCube()) {
    Kovan_ScenePoint_Draw(kApplyCubeRoutine, ApplyCubePixel, &rectangle, SetApplyCube, &application, DrawVolume);
  } else {
    Kovan_ScenePoint_Draw(kApplyRoutine, ApplyPixel, &rectangle, SetApply, &application, DrawVolume);
  }
  ++g_iApplied;
  g_iNoisyApplied += g_xValues.m_bUseNoise ? 1 : 0;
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
      Apply(*caster, nullptr, run, kKovanShadowCubeSize, rectangle);
      Kovan_ShadowMaps_UnbindCube(device);
      continue;
    }
    IDirect3DTexture9* map = Kovan_ShadowMaps_GetTexture(target.m_iMap);
    if (map == nullptr) continue;
    Kovan_Vector3 centre;
    const float radius = caster->GetWorldSphere(&centre);
    const RECT rectangle = Kovan_ScenePoint_SphereRectangle(centre, radius, viewport);
    Apply(*caster, map, run, target.m_iMapSize, rectangle);
    Kovan_ShadowMaps_Unbind(device, 1);
  }
  device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
  device->SetRenderState(D3DRS_COLORWRITEENABLE, kAllChannels);
  ReleaseEffectTextures();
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

void Kovan_ShadowApply_Remove() { g_xParameters.Drop(); }

int32_t Kovan_ShadowApply_TakeAppliedCount() { return std::exchange(g_iApplied, 0); }

int32_t Kovan_ShadowApply_TakeNoisyCount() { return std::exchange(g_iNoisyApplied, 0); }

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
