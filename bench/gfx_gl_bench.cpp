// The graphics device's two backends side by side, each scene drawn once through the
// software rasteriser (the baseline, on its band threads) and once through the card backend
// (OpenGL 3.3 core: Mesa's llvmpipe here, on its own threads), the frame read back into the
// target's memory at the end of each iteration as a screenshot would:
//   BM_SmallTexturedDraws/<backend>  10,000 textured 8 x 8 quads (one draw each) over a
//                                    1280 x 720 target: draws a second (items_per_second);
//                                    set beside gl_bench's plain fill;
//   BM_FullScreenLayers/<backend>    three full-screen textured, depth-tested layers at
//                                    1280 x 720, back to front: the scene kind of gl_bench's
//                                    "scene" figure, Mpixels a second as `mpix_per_s`;
//   BM_DeferredLightPass/<backend>   a directional light over the whole 1280 x 720 frame
//                                    through the deferred light routine, from seeded scene
//                                    depths and G-buffer;
//   BM_BloomBlurPass/<backend>       one of the bloom's four-tap blur passes over the frame.
// Without an OpenGL context the card's runs report an error and skip.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/deferred/Kovan_PhotonDraw.h"
#include "engine/render/fsfx/Kovan_PC_FsfxBloom.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_GfxDrawBackend.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"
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

// A seeded texture of the frame's size, of 8-bit words or (R32F) floats from `fill`.
template <typename Texel, typename Fill>
IDirect3DTexture9* FrameTexture(IDirect3DDevice9* device, D3DFORMAT format, Fill fill) {
  IDirect3DTexture9* texture = nullptr;
  device->CreateTexture(kWidth, kHeight, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr);
  D3DLOCKED_RECT locked;
  texture->LockRect(0, &locked, nullptr, 0);
  for (UINT y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<Texel*>(static_cast<uint8_t*>(locked.pBits) + y * static_cast<UINT>(locked.Pitch));
    for (UINT x = 0; x < kWidth; ++x) row[x] = fill();
  }
  texture->UnlockRect(0);
  return texture;
}

// The frame drawn through `routine` over `textures` (by stage, point-sampled and clamped)
// with `constants` from register 0, the quad's texture coordinates the viewport's 0..1.
void TimeFullScreenRoutine(benchmark::State& state, const char* routine,
                           const std::vector<std::pair<DWORD, IDirect3DTexture9*>>& textures,
                           const std::vector<float>& constants, Bench& bench) {
  IDirect3DDevice9* device = bench.Device();
  IDirect3DPixelShader9* shader = nullptr;
  device->CreatePixelShader(Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), routine).data(), &shader);
  device->SetTexture(0, nullptr);
  for (const auto& [stage, texture] : textures) {
    device->SetTexture(stage, texture);
    for (D3DSAMPLERSTATETYPE filter : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER})
      device->SetSamplerState(stage, filter, D3DTEXF_POINT);
    for (D3DSAMPLERSTATETYPE address : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV})
      device->SetSamplerState(stage, address, D3DTADDRESS_CLAMP);
  }
  device->SetPixelShaderConstantF(0, constants.data(), static_cast<UINT>(constants.size() / 4));
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetPixelShader(shader);
  constexpr auto w = static_cast<float>(kWidth), h = static_cast<float>(kHeight);
  const Vertex quad[4] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                          {w, 0, 0, 1, 0xFFFFFFFF, 1, 0},
                          {w, h, 0, 1, 0xFFFFFFFF, 1, 1},
                          {0, h, 0, 1, 0xFFFFFFFF, 0, 1}};
  for (auto _ : state) {
    device->BeginScene();
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex));
    device->EndScene();
    bench.Finish();
  }
  device->SetPixelShader(nullptr);
  for (const auto& stage : textures) device->SetTexture(stage.first, nullptr);
  shader->Release();
  state.counters["mpix_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kHeight / 1e6, benchmark::Counter::kIsRate);
}

// Depths of a projection from 0.1 to 10 (a tenth at the far plane, where the light stops),
// encoded normals with specular masks, an albedo; a directional light through a camera at
// the origin looking down +z.
void BM_DeferredLightPass(benchmark::State& state) {
  bool skip = false;
  Kovan_GlDrawBackend* backend = BackendOf(state, &skip);
  if (skip) return;
  Kovan_PhotonDraw_RegisterRoutines();
  Bench bench(backend);
  std::mt19937 random(5);
  const auto unit = [&] { return static_cast<float>(random() % 1001) / 1000.0f; };
  IDirect3DDevice9* device = bench.Device();
  IDirect3DTexture9* depths =
      FrameTexture<float>(device, D3DFMT_R32F, [&] { return random() % 10 == 0 ? 1.0f : 0.92f + unit() * 0.0799f; });
  IDirect3DTexture9* normals =
      FrameTexture<uint32_t>(device, D3DFMT_A8R8G8B8, [&] { return static_cast<uint32_t>(random()); });
  IDirect3DTexture9* albedo =
      FrameTexture<uint32_t>(device, D3DFMT_A8R8G8B8, [&] { return static_cast<uint32_t>(random()) | 0xFF000000u; });
  std::vector<float> c(4 * 40, 0.0f);
  const auto set = [&](unsigned index, std::initializer_list<float> values) {
    std::copy(values.begin(), values.end(), c.begin() + index * 4);
  };
  set(0, {10.0f / 9.9f, -1.0f / 9.9f});
  set(kKovanPhotonDrawColourRegister, {1.0f, 0.9f, 0.8f, 1.0f});
  set(kKovanPhotonDrawDirectionRegister, {0.0f, 0.6f, -0.8f, 0.0f});
  set(kKovanPhotonDrawConeRegister, {0.0f, 1.0f});
  set(9, {kWidth, kHeight});
  set(10, {kWidth, kHeight});
  set(kKovanPhotonDrawScreenRegister, {2.0f / kWidth, 2.0f / kHeight});
  set(kKovanPhotonDrawTangentRegister, {1.0f, 0.5625f});
  set(kKovanPhotonDrawCameraRegister, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  TimeFullScreenRoutine(state, "ps_deferred_light",
                        {{0, depths}, {kKovanPhotonDrawNormalDepthStage, normals}, {kKovanPhotonDrawAlbedoStage, albedo}},
                        c, bench);
  for (IDirect3DTexture9* texture : {depths, normals, albedo}) texture->Release();
}
BENCHMARK(BM_DeferredLightPass)->ArgName("card")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A horizontal blur of the bloom over a seeded picture: four taps a pixel apart, scaled.
void BM_BloomBlurPass(benchmark::State& state) {
  bool skip = false;
  Kovan_GlDrawBackend* backend = BackendOf(state, &skip);
  if (skip) return;
  Kovan_PC_Fsfx_InstallBloomPass();
  Bench bench(backend);
  std::mt19937 random(9);
  IDirect3DTexture9* picture =
      FrameTexture<uint32_t>(bench.Device(), D3DFMT_A8R8G8B8, [&] { return static_cast<uint32_t>(random()); });
  std::vector<float> c(4 * 6, 0.0f);
  c[0] = 1.0f / kWidth;   // the taps' offset
  c[2] = 1.0f;            // blur
  c[8] = c[9] = c[10] = c[11] = 0.9f;  // the output scale
  c[18] = 1.0f;           // the taps' alpha scale
  TimeFullScreenRoutine(state, "ps_fsfx_bloom", {{0, picture}}, c, bench);
  picture->Release();
}
BENCHMARK(BM_BloomBlurPass)->ArgName("card")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
