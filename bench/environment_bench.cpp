// The screen glow and the sun glare drawn at 1280 x 720 on the software device over a
// patterned picture, beside the plain full-screen copy both begin with (BM_SceneCopy: the
// scene captured into a texture and nothing more).
#include <benchmark/benchmark.h>

#include "engine/fx/Kovan_ScreenGlow.h"
#include "engine/fx/Kovan_ScreenTint.h"
#include "engine/fx/Kovan_SunGlare.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;

class Screen {
 public:
  Screen() {
    Kovan_PC_GetGraphicsOptions().width = kWidth;
    Kovan_PC_GetGraphicsOptions().height = kHeight;
    m_bReady = Kovan_PC_CreateDevice();
    if (!m_bReady) return;
    Kovan_PC_Effect_CreateAll();
    Kovan_RenderCamera_Reset();
    IDirect3DSurface9* target = nullptr;
    Kovan_PC_GetD3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target);
    uint8_t* bits = target->Bits();
    for (uint32_t y = 0; y < kHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(bits + y * target->Pitch());
      for (uint32_t x = 0; x < kWidth; ++x)
        row[x] = 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x ^ y) & 0xFF);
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
  bool m_bReady = false;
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
