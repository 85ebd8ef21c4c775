// The shadow frame step for 200 objects among 32 lights that give both averaged and
// individual shadows: every object's request (the nearest-light query, the weights and a
// caster for each shadow taken, up to the list's 128), the ranking and the hand-out of
// the maps, and the end of the frame. Beside it the same casters made from a plain walk
// over all 32 lights, without the query. `allocs_per_frame` counts heap allocations
// after a warm-up frame (one per caster: they are made and deleted every frame).
//
// The light pass on the software device at 640 x 480, in pixels per second: a point light
// around the camera whose volume covers the whole target, its every pixel reading the scene's
// depth back to a world point and lighting the grey surface the G-buffer holds there, beside a plain additive
// fill of the same pixels (a fixed-function full-screen quad blended one / one). The darkening pass over the
// same pixels, each tested against one darkening caster's 512-texel map, in pixels per second beside the same
// fill.
// Measured side by side on this shared machine (load 27-45 on 15 processors), before and after the light
// routines shade a row at a time (the G-buffer's words fetched for the reached pixels alone): BM_LightPass
// 18.6-19.0 ms CPU before, 15.0-18.9 ms after, beside the fill's 0.73-0.87 ms. The profile after: the
// rasteriser's blend-and-write of the routine's rows is about half the pass, the routine's own arithmetic
// (depth read, unprojection, normalising, the light's term and response) most of the rest.
//
// The projector pass (a light projector around the camera over the whole target), the fog pass and
// the tone-mapping step over the same pixels, each in pixels per second beside the same fill.
// Measured side by side (load 27-37 on 15 processors, release build, medians of three, wall / CPU
// of the drawing thread), before and after the shadow, light, projector and tone-mapping routines
// shade rows with the scene's and the maps' depths read once a row: BM_LightPass 70.6 / 30.5 ms
// before, 49.6 / 24.2 ms after; BM_DarkeningPass/1 4.6 / 1.8 ms before, 3.2 / 1.3 ms after;
// BM_LightPass_OwnCube/1 177.7 / 81.3 ms before, 94.1 / 61.7 ms after; BM_ProjectorPass 29.7 / 15.0 ms
// before, 23.4 / 14.1 ms after; BM_ToneMapPass 25.5 / 13.4 ms before, 16.4 / 11.6 ms after;
// BM_FogPass unchanged at 17 / 8.4 ms (its time is the output stage's blend and the half-float
// reads); the fill 2.2-2.7 / 1.0 ms throughout.
// Measured side by side again (taskset -c 8-14, load 32-40 on 15 processors, two rounds interleaved,
// wall / CPU of the drawing thread), before and after the half-float samples convert through F16C
// (a row of them in one call), the light row reads its G-buffer a stretch at a time through each
// stage's view, and a triangle wholly behind the near plane is dropped before clipping: BM_LightPass
// 25.5-33.0 / 7.9-8.6 ms before, 21.9-27.4 / 6.8-6.9 ms after (callgrind: 459 M instructions a run
// before, 364 M after); BM_LightPass_OwnCube/1 72-76 / 19-23 ms before, 63-65 / 17-18 ms after;
// BM_FogPass 10.7 / 2.7 ms before, 8.3-9.2 / 2.2-2.3 ms after; BM_ToneMapPass 14.5-19.1 / 5.5-5.8 ms
// before, 13.6-14.1 / 4.2-4.8 ms after; BM_ProjectorPass unchanged (15-19 / 4.5-5.5 ms); the fill
// 1.3-1.7 / 0.35-0.54 ms throughout.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/support/Kovan_BenchAllocations.h"
#include "bench/support/Kovan_BenchFill.h"
#include "engine/render/Kovan_GraphicsOptions.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Visibility.h"
#include "engine/render/deferred/Kovan_DeferredRuns.h"
#include "engine/render/deferred/Kovan_PhotonDraw.h"
#include "engine/render/deferred/Kovan_FogPass.h"
#include "engine/render/deferred/Kovan_PhotonPass.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/render/deferred/Kovan_ProjectorDraw.h"
#include "engine/render/deferred/Kovan_ProjectorPass.h"
#include "engine/render/deferred/Kovan_ShadowApply.h"
#include "engine/render/deferred/Kovan_ShadowCaster.h"
#include "engine/render/deferred/Kovan_ShadowFrame.h"
#include "engine/render/deferred/Kovan_ShadowMaps.h"
#include "engine/render/deferred/Kovan_ShadowRequests.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "engine/render/lighting/Kovan_PC_Fog.h"
#include "engine/render/lighting/Kovan_PC_HDR.h"
#include "engine/render/lighting/Kovan_PC_MaterialResponse.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_GfxLog.h"

namespace {

constexpr int32_t kObjects = 200;
constexpr int32_t kLights = 32;
constexpr float kObjectRadius = 1.0f;

class BenchObjectCaster final : public Kovan_ShadowCaster_Object {
 public:
  BenchObjectCaster(const Kovan_ShadowRequest& request, const Kovan_Vector3& centre)
      : Kovan_ShadowCaster_Object(request), m_xCentre(centre) {}
  void RenderToTarget(Kovan_ShadowTarget&) override {}

 protected:
  bool GetSphere(Kovan_Vector3* centre, float* radius) const override {
    *centre = m_xCentre;
    *radius = kObjectRadius;
    return true;
  }
  bool GetAveragedSource(const Kovan_Vector3& centre, float, Kovan_Vector3* source,
                         float* reach) const override {
    *source = centre + m_xDirection * 5.0f;
    *reach = 10.0f;
    return true;
  }

 private:
  Kovan_Vector3 m_xCentre;
};

struct Scene {
  std::vector<Kovan_Vector3> m_axObjects;
  std::vector<Kovan_Light*> m_apxLights;

  Scene() {
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchShadows] = true;
    Kovan_Visibility_RenderEverything() = true;
    Kovan_RenderCamera_ResetViews();
    Kovan_RenderCamera_SetHorizontalFov(1.5707964f, 1.0f);
    Kovan_Light_SystemInit();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(-50.0f, 50.0f), z(5.0f, 105.0f);
    for (int32_t i = 0; i < kLights; ++i) {
      Kovan_Light* light = Kovan_Light_Create();
      light->m_xPosition = {x(random), -4.0f, z(random)};
      light->m_fRadius = 12.0f;
      light->m_xColour = {1.0f, 0.9f, 0.8f};
      light->m_xShadow.m_uFlags = 0x03;
      m_apxLights.push_back(light);
    }
    for (int32_t i = 0; i < kObjects; ++i) m_axObjects.push_back({x(random), 0.0f, z(random)});
  }
  ~Scene() {
    Kovan_Shadow_ClearCasters();
    Kovan_Light_SystemShutdown();
    Kovan_Visibility_RenderEverything() = false;
  }
};

void AddObjectCaster(const Kovan_ShadowRequest& request, void* context) {
  Kovan_Shadow_AddCaster(new (std::nothrow)
                             BenchObjectCaster(request, *static_cast<const Kovan_Vector3*>(context)));
}

void RequestThroughTheQuery(Scene& scene) {
  for (Kovan_Vector3& object : scene.m_axObjects)
    Kovan_Shadow_RequestForPosition(object, &object, AddObjectCaster);
}

// The individual shadows of every light within twice its radius, found by walking them all.
void RequestByWalkingAllLights(Scene& scene) {
  for (Kovan_Vector3& object : scene.m_axObjects) {
    for (const Kovan_Light* light : scene.m_apxLights) {
      const float reach = 2.0f * light->m_fRadius;
      if (!((light->m_xPosition - object).LengthSquared() < reach * reach)) continue;
      Kovan_ShadowRequest request;
      request.m_iKind = kKovanShadowLightKind;
      request.m_iHandle = light->m_iHandle;
      request.m_xPosition = light->m_xPosition;
      request.m_fRange = light->m_fRadius;
      request.m_fStrength = 1.0f;
      AddObjectCaster(request, &object);
    }
  }
}

void RunFrames(benchmark::State& state, void (*request)(Scene&)) {
  Scene scene;
  auto frame = [&scene, request] {
    request(scene);
    Kovan_Shadow_BeginFrame();
    benchmark::DoNotOptimize(Kovan_Shadow_CountMapsUsed());
    Kovan_Shadow_EndFrame();
  };
  frame();
  const uint64_t before = Kovan_Bench_Allocations();
  for (auto _ : state) frame();
  if (state.iterations() > 0) {
    state.counters["allocs_per_frame"] =
        static_cast<double>(Kovan_Bench_Allocations() - before) / static_cast<double>(state.iterations());
  }
}

void BM_ShadowFrameStep(benchmark::State& state) { RunFrames(state, RequestThroughTheQuery); }
BENCHMARK(BM_ShadowFrameStep)->Unit(benchmark::kMicrosecond);

void BM_ShadowFrameStep_WalkingAllLights(benchmark::State& state) {
  RunFrames(state, RequestByWalkingAllLights);
}
BENCHMARK(BM_ShadowFrameStep_WalkingAllLights)->Unit(benchmark::kMicrosecond);

constexpr uint32_t kPassWidth = 640, kPassHeight = 480;

// The device with a scene at depth 0.5 everywhere (a wall ahead of the camera).
bool StartPassDevice() {
  Kovan_Gfx_ResetControl();
  Kovan_PC_ResetRenderServices();
  Kovan_GfxLog_SetEcho(false);
  Kovan_PC_GetGraphicsOptions().width = kPassWidth;
  Kovan_PC_GetGraphicsOptions().height = kPassHeight;
  Kovan_PC_RenderInit();
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr || Kovan_PC_GetSceneDepthTexture() == nullptr) return false;
  Kovan_RenderCamera_ResetViews();
  Kovan_RenderCamera_SetHorizontalFov(1.5707964f, 1.0f);
  Kovan_PC_BeginBackBufferScene();
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF606060, 0.5f, 0);
  return true;
}

// A grey surface facing the camera in every texel of the scene set's G-buffer, as the
// objects would have written it, so that the light pass lights every pixel.
void FillGBuffer() {
  const Kovan_PC_RenderTargetSet* set = Kovan_PC_GetDeferredTargets();
  if (set == nullptr || set->m_uTargetCount <= kKovanGBufferAlbedoTarget) return;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  device->ColorFill(set->m_apxSurfaces[kKovanGBufferNormalDepthTarget], nullptr, 0x40808000);
  device->ColorFill(set->m_apxSurfaces[kKovanGBufferAlbedoTarget], nullptr, 0xFF808080);
}

void StopPassDevice() {
  Kovan_PC_RenderShutdown();
  Kovan_PC_ResetRenderServices();
  Kovan_Gfx_ResetControl();
  Kovan_GfxLog_SetEcho(true);
}

// The pass device, or the benchmark skipped without one.
bool StartPassOrSkip(benchmark::State& state) {
  if (StartPassDevice()) return true;
  state.SkipWithError("no device with a scene depth texture");
  StopPassDevice();
  return false;
}

// The light every light pass draws: the camera inside its volume, so the whole target is drawn.
Kovan_Light PassLight() {
  Kovan_Light light;
  light.m_xPosition = {0.0f, 0.0f, 2.0f};
  light.m_fRadius = 50.0f;
  light.m_xColour = {0.01f, 0.01f, 0.01f};
  light.m_uFlags = kKovanLightOn;
  light.m_iHandle = 1;
  return light;
}

// The light drawn over the filled G-buffer once an iteration (`ownShadow`: read through its
// own shadows).
void DrawLightPasses(benchmark::State& state, const Kovan_Light& light, bool ownShadow) {
  FillGBuffer();
  const Kovan_PhotonConstants constants = Kovan_PhotonPass_LightConstants(light, 1.0f);
  const Kovan_PhotonVolume volume = Kovan_PhotonPass_ChooseVolume(light, {}, false);
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  for (auto _ : state) {
    device->BeginScene();
    Kovan_PhotonDraw_Light(light, volume, constants, Kovan_PhotonPass_PassNumber(light), ownShadow);
    device->EndScene();
  }
  state.SetItemsProcessed(state.iterations() * kPassWidth * kPassHeight);
}

void BM_LightPass(benchmark::State& state) {
  if (!StartPassOrSkip(state)) return;
  DrawLightPasses(state, PassLight(), false);
  StopPassDevice();
}
BENCHMARK(BM_LightPass)->Unit(benchmark::kMicrosecond);

void BM_LightPass_PlainAdditiveFill(benchmark::State& state) {
  if (!StartPassOrSkip(state)) return;
  const Kovan_BenchFillQuad quad = Kovan_Bench_FillQuad(kPassWidth, kPassHeight);
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetDepthTest(false);
  states.SetDepthWrite(false);
  states.SetBlendMode(13);  // one / one
  device->SetFVF(kKovanBenchFillFormat);
  for (auto _ : state) {
    device->BeginScene();
    Kovan_Bench_DrawFill(device, quad);
    device->EndScene();
  }
  state.SetItemsProcessed(state.iterations() * kPassWidth * kPassHeight);
  StopPassDevice();
}
BENCHMARK(BM_LightPass_PlainAdditiveFill)->Unit(benchmark::kMicrosecond);

// The pass device with the shadow maps installed and the shadows switched on; argument 1 reads
// the maps through the filter (the option's default), 0 one tap a pixel.
bool StartShadowedPass(benchmark::State& state) {
  Kovan_GraphicsOptions_Get().m_xShadow.m_bFiltering = state.range(0) != 0;
  if (!StartPassOrSkip(state)) return false;
  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchShadows] = true;
  Kovan_ShadowMaps_Install();
  return true;
}

// One darkening caster of an object ahead of the camera, given the first map.
// Argument 1: the maps read through the filter (the option's default), 0: one tap a pixel.
void BM_DarkeningPass(benchmark::State& state) {
  if (!StartShadowedPass(state)) return;
  Kovan_Visibility_RenderEverything() = true;
  Kovan_ShadowRequest request;
  request.m_iKind = kKovanShadowLightKind;
  request.m_xPosition = {0.0f, -6.0f, 10.0f};
  request.m_fRange = 20.0f;
  request.m_fStrength = 1.0f;
  request.m_uFlags = kKovanShadowIndividual | kKovanShadowDarkening;
  Kovan_Shadow_AddCaster(new (std::nothrow) BenchObjectCaster(request, {0.0f, 0.0f, 10.0f}));
  Kovan_Shadow_BeginFrame();
  if (Kovan_ShadowMaps_CountTextures() != 1) state.SkipWithError("the caster was given no map");
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  Kovan_ShadowApply_TakeAppliedCount();
  for (auto _ : state) {
    device->BeginScene();
    Kovan_ShadowApply_Darken();
    device->EndScene();
  }
  if (Kovan_ShadowApply_TakeAppliedCount() == 0) state.SkipWithError("the caster's shadow was not applied");
  state.SetItemsProcessed(state.iterations() * kPassWidth * kPassHeight);
  Kovan_Shadow_EndFrame();
  Kovan_ShadowMaps_Remove();
  Kovan_Visibility_RenderEverything() = false;
  StopPassDevice();
  Kovan_GraphicsOptions_Reset();
}
BENCHMARK(BM_DarkeningPass)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// BM_LightPass's light with a cube of its own, its six faces drawn before each pass (the level
// is empty, so every pixel is still lit): what drawing and reading the cube costs the pass. Argument 1: read through the
// filter (the option's default), 0: one tap a face.
void BM_LightPass_OwnCube(benchmark::State& state) {
  if (!StartShadowedPass(state)) return;
  const Kovan_Light light = PassLight();
  Kovan_ShadowRequest request;
  request.m_iKind = kKovanShadowLightKind;
  request.m_iHandle = light.m_iHandle;
  request.m_xPosition = light.m_xPosition;
  request.m_fRange = light.m_fRadius;
  request.m_fStrength = 1.0f;
  request.m_bCube = true;
  request.m_fNear = 0.1f;
  request.m_fFar = light.m_fRadius;
  Kovan_Shadow_AddCaster(new (std::nothrow) Kovan_ShadowCaster_Light(request));
  Kovan_Shadow_BeginFrame();
  DrawLightPasses(state, light, true);
  if (Kovan_ShadowMaps_GetCube() == nullptr) state.SkipWithError("the cube's faces were not drawn");
  Kovan_Shadow_EndFrame();
  Kovan_ShadowMaps_Remove();
  StopPassDevice();
  Kovan_GraphicsOptions_Reset();
}
BENCHMARK(BM_LightPass_OwnCube)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A light projector around the camera, its frustum over the whole target: every pixel's scene
// point taken into the projection, its cone weight found and its colour added.
void BM_ProjectorPass(benchmark::State& state) {
  if (!StartPassOrSkip(state)) return;
  FillGBuffer();
  Kovan_Projector projector;
  projector.m_xPosition = {0.0f, 0.0f, -1.0f};
  projector.m_bLight = true;
  projector.m_fFieldOfView = 2.6f;
  projector.m_fFar = 30.0f;
  projector.m_xColour = {0.01f, 0.01f, 0.01f};
  projector.UpdateFrustum();
  const Kovan_ProjectorMode mode = Kovan_ProjectorPass_ChooseMode(projector);
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  for (auto _ : state) {
    device->BeginScene();
    Kovan_ProjectorDraw_Draw(projector, mode, 1.0f, true);
    device->EndScene();
  }
  state.SetItemsProcessed(state.iterations() * kPassWidth * kPassHeight);
  StopPassDevice();
}
BENCHMARK(BM_ProjectorPass)->Unit(benchmark::kMicrosecond);

// The full-screen fog over the scene set: every pixel's depth read and the fog texture's amount
// blended in.
void BM_FogPass(benchmark::State& state) {
  if (!StartPassOrSkip(state)) return;
  Kovan_FogSettings fog = Kovan_Fog_GetCurrent();
  fog.m_fNear = 1.0f;
  fog.m_fInverseRange = 1.0f / 50.0f;
  Kovan_Fog_SetCurrent(fog);
  Kovan_PC_UpdateFogTexture();
  Kovan_PC_RenderTargetSet* scene = Kovan_PC_GetDeferredTargets();
  if (scene == nullptr || Kovan_PC_Fog_GetTexture() == nullptr) state.SkipWithError("no scene set or fog texture");
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  for (auto _ : state) {
    if (scene == nullptr) break;
    device->BeginScene();
    Kovan_FogPass_Draw(*scene);
    device->EndScene();
  }
  state.SetItemsProcessed(state.iterations() * kPassWidth * kPassHeight);
  StopPassDevice();
}
BENCHMARK(BM_FogPass)->Unit(benchmark::kMicrosecond);

// The HDR step over the scene set's colour: its luminance measured down the chain of downsizes,
// adapted, and every pixel tone-mapped into the back buffer.
void BM_ToneMapPass(benchmark::State& state) {
  if (!StartPassOrSkip(state)) return;
  const Kovan_PC_RenderTargetSet* scene = Kovan_PC_GetDeferredTargets();
  const uint32_t before = Kovan_PC_HDR_GetReport().m_uFrames;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  for (auto _ : state) {
    if (scene == nullptr) break;
    device->BeginScene();
    Kovan_PC_HDR_Render(scene->m_apxTextures[0], 1.0f / 60.0f);
    device->EndScene();
  }
  if (Kovan_PC_HDR_GetReport().m_uFrames == before) state.SkipWithError("nothing was tone-mapped");
  state.SetItemsProcessed(state.iterations() * kPassWidth * kPassHeight);
  StopPassDevice();
}
BENCHMARK(BM_ToneMapPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
