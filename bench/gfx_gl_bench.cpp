// The graphics device's two backends side by side, each scene drawn once through the
// software rasteriser (the baseline, on its band threads) and once through the card backend
// (OpenGL 3.3 core: Mesa's llvmpipe here, on its own threads), the frame read back into the
// target's memory at the end of each iteration as a screenshot would:
//   BM_SmallTexturedDraws/<backend>  10,000 textured 8 x 8 quads (one draw each) over a
//                                    1280 x 720 target: draws a second (items_per_second);
//                                    set beside gl_bench's plain fill;
//   BM_FullScreenLayers/<backend>    three full-screen textured, depth-tested layers at
//                                    1280 x 720, back to front: the scene kind of gl_bench's
//                                    "scene" figure, Mpixels a second as `mpix_per_s`.
// Without an OpenGL context the card's runs report an error and skip.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_GfxDrawBackend.h"
#include "platform/gfx_gl/Kovan_GlDrawBackend.h"

namespace {

constexpr UINT kWidth = 1280, kHeight = 720;

struct Vertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};

// One device with a target, a depth surface and a seeded 256 x 256 texture, drawn through
// the card backend when one is given.
class Bench {
 public:
  explicit Bench(Kovan_GlDrawBackend* backend) {
    Kovan_Gfx_AttachBackend(backend);
    m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    Kovan_Gfx_ResetControl();
    Kovan_Gfx_GetControl().logDraws = false;
    D3DPRESENT_PARAMETERS p;
    p.BackBufferWidth = kWidth;
    p.BackBufferHeight = kHeight;
    p.BackBufferFormat = D3DFMT_A8R8G8B8;
    p.Windowed = 1;
    m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, &m_device);
    m_device->CreateRenderTarget(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &m_target, nullptr);
    m_device->CreateDepthStencilSurface(kWidth, kHeight, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, 0, &m_depth, nullptr);
    m_device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_texture, nullptr);
    D3DLOCKED_RECT locked;
    m_texture->LockRect(0, &locked, nullptr, 0);
    std::mt19937 random(11);
    for (int i = 0; i < 256 * 256; ++i) static_cast<uint32_t*>(locked.pBits)[i] = static_cast<uint32_t>(random());
    m_texture->UnlockRect(0);
    m_device->SetRenderTarget(0, m_target);
    m_device->SetDepthStencilSurface(m_depth);
    m_device->SetTexture(0, m_texture);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  }
  ~Bench() {
    m_texture->Release();
    m_depth->Release();
    m_target->Release();
    m_device->Release();
    m_d3d->Release();
    Kovan_Gfx_AttachBackend(nullptr);
  }
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  IDirect3DDevice9* Device() { return m_device; }
  // Waits for the frame as a screenshot does: its pixels in the target's memory.
  void Finish() { benchmark::DoNotOptimize(m_target->ReadPixel(kWidth / 2, kHeight / 2)); }

  void Quad(float left, float top, float right, float bottom, float z) {
    const Vertex quad[4] = {{left, top, z, 1, 0xFFFFFFFF, 0, 0},
                            {right, top, z, 1, 0xFFC0A080, 1, 0},
                            {right, bottom, z, 1, 0xFF80A0C0, 1, 1},
                            {left, bottom, z, 1, 0xFFFFFFFF, 0, 1}};
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex));
  }

 private:
  IDirect3D9* m_d3d = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  IDirect3DSurface9* m_target = nullptr;
  IDirect3DSurface9* m_depth = nullptr;
  IDirect3DTexture9* m_texture = nullptr;
};

// The program's card backend, made once; null where no context can be made.
Kovan_GlDrawBackend* CardBackend(benchmark::State& state) {
  static std::string why;
  static const std::unique_ptr<Kovan_GlDrawBackend> backend = [] {
    std::unique_ptr<Kovan_GlContext> context = Kovan_GlContext_MakeHeadless(&why);
    return context != nullptr ? std::make_unique<Kovan_GlDrawBackend>(std::move(context)) : nullptr;
  }();
  if (backend == nullptr) state.SkipWithError(("no OpenGL 3.3 core context: " + why).c_str());
  return backend.get();
}

// Range 0: the software device; 1: the card.
Kovan_GlDrawBackend* BackendOf(benchmark::State& state, bool* skip) {
  *skip = false;
  if (state.range(0) == 0) return nullptr;
  Kovan_GlDrawBackend* backend = CardBackend(state);
  *skip = backend == nullptr;
  return backend;
}

void BM_SmallTexturedDraws(benchmark::State& state) {
  bool skip = false;
  Kovan_GlDrawBackend* backend = BackendOf(state, &skip);
  if (skip) return;
  Bench bench(backend);
  constexpr int kDraws = 10000;
  for (auto _ : state) {
    bench.Device()->BeginScene();
    bench.Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    for (int i = 0; i < kDraws; ++i) {
      const auto x = static_cast<float>((i * 37) % (kWidth - 8)), y = static_cast<float>((i * 53) % (kHeight - 8));
      bench.Quad(x - 0.5f, y - 0.5f, x + 7.5f, y + 7.5f, 0.5f);
    }
    bench.Device()->EndScene();
    bench.Finish();
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_SmallTexturedDraws)->ArgName("card")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullScreenLayers(benchmark::State& state) {
  bool skip = false;
  Kovan_GlDrawBackend* backend = BackendOf(state, &skip);
  if (skip) return;
  Bench bench(backend);
  bench.Device()->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  bench.Device()->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  for (auto _ : state) {
    bench.Device()->BeginScene();
    bench.Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    for (int layer = 0; layer < 3; ++layer)
      bench.Quad(-0.5f, -0.5f, kWidth - 0.5f, kHeight - 0.5f, 0.9f - 0.3f * static_cast<float>(layer));
    bench.Device()->EndScene();
    bench.Finish();
  }
  state.counters["mpix_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kHeight * 3 / 1e6,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullScreenLayers)->ArgName("card")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
