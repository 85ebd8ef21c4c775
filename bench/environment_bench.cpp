// The screen glow and the sun glare drawn at 1280 x 720 on the software device over a
// picture of bands, beside the plain full-screen copy both begin with (BM_SceneCopy: the
// scene captured into a texture and nothing more).
#include <benchmark/benchmark.h>

#include "bench/support/Kovan_BenchRenderer.h"
#include "engine/fx/Kovan_ScreenGlow.h"
#include "engine/fx/Kovan_ScreenTint.h"
#include "engine/fx/Kovan_SunGlare.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

// The renderer with a picture of bright and dark bands in the back buffer and a frame begun.
class Screen {
 public:
  Screen() : m_bReady(Kovan_Bench_CreateRenderer()) {
    if (!m_bReady) return;
    Kovan_RenderCamera_Reset();
    IDirect3DSurface9* target = nullptr;
    Kovan_PC_GetD3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target);
    for (UINT y = 0; y < target->Height(); ++y) {
      auto* row = reinterpret_cast<uint32_t*>(target->Bits() + y * target->Pitch());
      for (UINT x = 0; x < target->Width(); ++x) row[x] = (x / 64) % 2 != 0 ? 0xFFF0E0C0u : 0xFF202830u;
    }
    target->Release();
    Kovan_PC_GetD3DDevice()->BeginScene();
    Kovan_PC_ApplyCurrentView();
  }
  ~Screen() {
    if (!m_bReady) return;
    Kovan_PC_GetD3DDevice()->EndScene();
    Kovan_PC_RenderShutdown();
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  bool Ready() const { return m_bReady; }

 private:
  bool m_bReady;
};

void BM_SceneCopy(benchmark::State& state) {
  const Screen screen;
  if (!screen.Ready()) return state.SkipWithError("no device");
  for (auto _ : state) {
    Kovan_PC_InvalidateSceneCaptures();
    Kovan_PC_CaptureScene();
    benchmark::DoNotOptimize(Kovan_PC_IsSceneCaptureValid());
  }
}
BENCHMARK(BM_SceneCopy)->Unit(benchmark::kMillisecond);

void BM_ScreenGlow(benchmark::State& state) {
  const Screen screen;
  if (!screen.Ready()) return state.SkipWithError("no device");
  Kovan_ScreenGlow_CreateResources();
  Kovan_ScreenTint_SetStrength(1.0f);
  for (auto _ : state) {
    Kovan_PC_InvalidateSceneCaptures();
    Kovan_ScreenGlow_Render();
  }
  Kovan_ScreenGlow_Shutdown();
  Kovan_ScreenTint_Restore();
}
BENCHMARK(BM_ScreenGlow)->Unit(benchmark::kMillisecond);

// The sun straight ahead of the camera, so that every frame draws the whole chain.
void BM_SunGlare(benchmark::State& state) {
  const Screen screen;
  if (!screen.Ready()) return state.SkipWithError("no device");
  Kovan_PC_CreateGlare();
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  const Kovan_Vector3 sun{camera->m_afPosition[0] + 100.0f * camera->m_afOrientation[0][2],
                          camera->m_afPosition[1] + 100.0f * camera->m_afOrientation[1][2],
                          camera->m_afPosition[2] + 100.0f * camera->m_afOrientation[2][2]};
  for (auto _ : state) Kovan_PC_DrawGlare(sun, {1.0f, 0.9f, 0.7f});
  Kovan_PC_DestroyGlare();
}
BENCHMARK(BM_SunGlare)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
