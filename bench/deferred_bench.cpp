// The shadow frame step for 200 objects among 32 lights that give both averaged and
// individual shadows: every object's request (the nearest-light query, the weights and a
// caster for each shadow taken, up to the list's 128), the ranking and the hand-out of
// the maps, and the end of the frame. Beside it the same casters made from a plain walk
// over all 32 lights, without the query. `allocs_per_frame` counts heap allocations
// after a warm-up frame (one per caster: they are made and deleted every frame).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/support/Kovan_BenchAllocations.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Visibility.h"
#include "engine/render/deferred/Kovan_ShadowCaster.h"
#include "engine/render/deferred/Kovan_ShadowFrame.h"
#include "engine/render/deferred/Kovan_ShadowRequests.h"
#include "engine/render/lighting/Kovan_Light.h"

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

}  // namespace

BENCHMARK_MAIN();
