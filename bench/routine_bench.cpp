// A pixel routine's draw through the software device, as the level's environment pass
// draws: a floor receding across the whole 1280 x 720 target in perspective (1/w from 0.1
// at the top to 1 at the bottom), a 256 x 256 level sampled bilinear and wrapped, darkened
// by a second coordinate set. BM_RoutineFloor_Rows draws it through the routine's row
// routine (a row's attributes mixed once, its texels sampled in one pass); its baseline
// BM_RoutineFloor_PixelByPixel is the same routine called pixel by pixel, the same pixels.
// Both share the draw out in bands; the CPU column counts every thread.
// BM_RoutineFloor_Rows_OneThread draws the rows on the drawing thread alone with the row
// code's widest vectors (AVX2 where the processor has it); its baseline
// BM_RoutineFloor_Rows_OneThreadSse2 the same pixels with the SSE2 rows.
// BM_RoutineSamples_OneAtATime takes a pixel routine's one-pixel samples (Kovan_Gfx_SampleOne,
// the sampler the level's kind allows) at 4,096 seeded coordinates on one thread, of that
// level and of a clamped 640 x 360 level (a half-size screen target, as the full-screen
// passes read it, at coordinates across it); its baseline BM_RoutineSamples_ReferenceSampler takes the same samples
// through the reference Kovan_Gfx_SampleAt (the same words). BM_RoutineSamples_EachAt and
// _TapsAt take the same samples as a row routine does, one call a row (the bloom's and the
// lights' rows; a blur's four taps around each), with the widest vectors: the AVX2 variant
// converts and filters four pixels at a time; their baselines _EachAtSse2 and _TapsAtSse2
// the same words through the SSE2 path. Measured (release build, load 45-59 on 15 processors,
// processor time, medians of three): _EachAt 59 / 69 us (wrapped / clamped) against _EachAtSse2
// 71 / 106 us; _TapsAt 230 / 245 us against _TapsAtSse2 255 / 316 us; and
// BM_RoutineFloor_Rows_OneThread 27.8-28.1 ms a frame against 30.6-33.1 ms before the four-pixel
// samples.
//
//   build/release/bench/bench_routine_bench
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/support/Kovan_BenchDevice.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxSampler.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"
#include "platform/gfx/Kovan_GfxVectorChoice.h"

namespace {

constexpr UINT kWidth = kKovanBenchWidth, kHeight = kKovanBenchHeight, kLevel = 256;

struct Vertex {
  float x, y, z, rhw;
  float u, v, shade, unused;
};

void FloorPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[0][0], in.texcoord[0][1], out);
  for (int c = 0; c < 3; ++c) out[c] *= in.texcoord[1][0];
}

void FloorRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline, float* const out[4]) {
  thread_local std::vector<uint32_t> words;
  words.resize(static_cast<size_t>(row.count));
  Kovan_Gfx_SampleWords(pipeline, 0, row.texcoord[0], 0, 1, row.count, words.data());
  for (int32_t i = 0; i < row.count; ++i) {
    float texel[4];
    Kovan_Gfx_UnpackColour(words[static_cast<size_t>(i)], texel);
    for (int c = 0; c < 3; ++c) out[c][i] = texel[c] * row.texcoord[1].At(0, i);
    out[3][i] = texel[3];
  }
}

class Floor {
 public:
  explicit Floor(bool rows) {
    const char* name = rows ? "bench_floor_rows" : "bench_floor";
    Kovan_Gfx_RegisterPixelRoutine(name, FloorPixel);
    if (rows)
      Kovan_Gfx_RegisterPixelRowRoutine(
          name, FloorRow,
          Kovan_Gfx_ReadsTexcoord(0, 0) | Kovan_Gfx_ReadsTexcoord(0, 1) | Kovan_Gfx_ReadsTexcoord(1, 0));
    m_pxD3d = Direct3DCreate9(D3D_SDK_VERSION);
    m_pxDevice = Kovan_Bench_CreateDevice(m_pxD3d);
    if (m_pxDevice == nullptr) return;
    const std::vector<DWORD> form = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), name);
    if (m_pxDevice->CreatePixelShader(form.data(), &m_pxShader) != D3D_OK) return;
    if (m_pxDevice->CreateTexture(kLevel, kLevel, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_pxTexture,
                                  nullptr) != D3D_OK)
      return;
    D3DLOCKED_RECT locked;
    m_pxTexture->LockRect(0, &locked, nullptr, 0);
    std::mt19937 random(39);
    for (UINT y = 0; y < kLevel; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
      for (UINT x = 0; x < kLevel; ++x) row[x] = static_cast<uint32_t>(random()) | 0xFF000000u;
    }
    m_pxTexture->UnlockRect(0);
  }
  ~Floor() {
    if (m_pxTexture != nullptr) m_pxTexture->Release();
    if (m_pxShader != nullptr) m_pxShader->Release();
    if (m_pxDevice != nullptr) m_pxDevice->Release();
    m_pxD3d->Release();
    Kovan_Gfx_ResetControl();
  }
  bool Ready() const { return m_pxTexture != nullptr; }

  void Draw() {
    IDirect3DDevice9* d = m_pxDevice;
    d->BeginScene();
    d->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX2);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    d->SetPixelShader(m_pxShader);
    d->SetTexture(0, m_pxTexture);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    // Far edge at the top, near edge at the bottom; the shade falls with distance.
    const Vertex corners[4] = {{0, 0, 0.5f, 0.1f, 0, 0, 0.3f, 0},
                               {kWidth, 0, 0.5f, 0.1f, 8, 0, 0.3f, 0},
                               {kWidth, kHeight, 0.5f, 1.0f, 8, 8, 1.0f, 0},
                               {0, kHeight, 0.5f, 1.0f, 0, 8, 1.0f, 0}};
    const Vertex triangles[6] = {corners[0], corners[1], corners[2], corners[2], corners[3], corners[0]};
    d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, triangles, sizeof(Vertex));
    d->EndScene();
  }
  uint64_t PixelsWritten() const { return m_pxDevice->PixelsWritten(); }

 private:
  IDirect3D9* m_pxD3d = nullptr;
  IDirect3DDevice9* m_pxDevice = nullptr;
  IDirect3DPixelShader9* m_pxShader = nullptr;
  IDirect3DTexture9* m_pxTexture = nullptr;
};

// How the floor is drawn: through the row routine or pixel by pixel, shared out in bands or
// on the drawing thread alone, with the row code's widest vectors or SSE2's.
struct FloorWay {
  bool rows = true;
  bool oneThread = false;
  bool sse2Only = false;
};

void RunFloor(benchmark::State& state, FloorWay way) {
  Floor floor(way.rows);
  if (!floor.Ready()) {
    state.SkipWithError("no device");
    return;
  }
  // The device was made with the control at its defaults: the vectors chosen again as a
  // device made with sse2Only chooses them.
  Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  control.sse2Only = way.sse2Only;
  Kovan_GfxVectors_Choose(control.sse2Only);
  if (way.oneThread) control.bandThreads = 0;
  floor.Draw();  // decodes the level, starts the band threads
  const uint64_t before = floor.PixelsWritten();
  for (auto _ : state) floor.Draw();
  const double frames = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["pixels_per_frame"] = static_cast<double>(floor.PixelsWritten() - before) / frames;
}

void BM_RoutineFloor_Rows(benchmark::State& state) { RunFloor(state, {}); }
void BM_RoutineFloor_PixelByPixel(benchmark::State& state) { RunFloor(state, {false, false, false}); }
void BM_RoutineFloor_Rows_OneThread(benchmark::State& state) { RunFloor(state, {true, true, false}); }
void BM_RoutineFloor_Rows_OneThreadSse2(benchmark::State& state) { RunFloor(state, {true, true, true}); }

// A bilinear level (argument 0: kLevel x kLevel wrapped; 1: 640 x 360 clamped) and 4,096
// seeded coordinates on it.
struct SampleScene {
  std::vector<uint32_t> texels;
  Kovan_GfxTextureView view;
  std::vector<float> u, v;

  explicit SampleScene(bool clamped) : u(4096), v(4096) {
    std::mt19937 random(39);
    view.width = clamped ? 640 : static_cast<int32_t>(kLevel);
    view.height = clamped ? 360 : static_cast<int32_t>(kLevel);
    texels.resize(static_cast<size_t>(view.width) * static_cast<size_t>(view.height));
    for (uint32_t& texel : texels) texel = static_cast<uint32_t>(random());
    view.texels = texels.data();
    view.addressU = view.addressV = clamped ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
    view.linear = true;
    // A wrapped level read across several repeats; a screen target across itself.
    std::uniform_real_distribution<float> coordinate(clamped ? 0.0f : -2.0f, clamped ? 1.0f : 2.0f);
    for (size_t i = 0; i < u.size(); ++i) u[i] = coordinate(random), v[i] = coordinate(random);
  }
};

// The scene's samples, summed so that none is left out, taken one by one by `sample`.
template <typename Sample>
void RunSamples(benchmark::State& state, Sample sample) {
  const SampleScene scene(state.range(0) == 1);
  for (auto _ : state) {
    uint32_t sum = 0;
    for (size_t i = 0; i < scene.u.size(); ++i) sum += sample(scene.view, scene.u[i], scene.v[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.u.size()));
}

void BM_RoutineSamples_OneAtATime(benchmark::State& state) { RunSamples(state, Kovan_Gfx_SampleOne); }
void BM_RoutineSamples_ReferenceSampler(benchmark::State& state) { RunSamples(state, Kovan_Gfx_SampleAt); }

// The scene's samples as a row routine takes them (Kovan_Gfx_SampleEachAt), and at four
// taps around each coordinate (Kovan_Gfx_SampleTapsAt, a blur's), with the row code's
// widest vectors or SSE2's.
void RunRowSamples(benchmark::State& state, bool taps, bool sse2Only) {
  const SampleScene scene(state.range(0) == 1);
  Kovan_GfxVectors_Choose(sse2Only);
  const int32_t count = static_cast<int32_t>(scene.u.size());
  const Kovan_GfxTaps blur{4, {-0.003f, -0.001f, 0.001f, 0.003f}, {0.0f, 0.0f, 0.0f, 0.0f}};
  std::vector<std::vector<uint32_t>> words(Kovan_GfxTaps::kMost, std::vector<uint32_t>(scene.u.size()));
  uint32_t* out[Kovan_GfxTaps::kMost];
  for (int32_t k = 0; k < Kovan_GfxTaps::kMost; ++k) out[k] = words[static_cast<size_t>(k)].data();
  for (auto _ : state) {
    if (taps)
      Kovan_Gfx_SampleTapsAt(scene.view, scene.u.data(), scene.v.data(), 1, count, blur, out);
    else
      Kovan_Gfx_SampleEachAt(scene.view, scene.u.data(), scene.v.data(), 1, count, out[0]);
    benchmark::DoNotOptimize(words.data());
  }
  Kovan_GfxVectors_Choose(false);
  state.SetItemsProcessed(state.iterations() * count * (taps ? blur.count : 1));
}

void BM_RoutineSamples_EachAt(benchmark::State& state) { RunRowSamples(state, false, false); }
void BM_RoutineSamples_EachAtSse2(benchmark::State& state) { RunRowSamples(state, false, true); }
void BM_RoutineSamples_TapsAt(benchmark::State& state) { RunRowSamples(state, true, false); }
void BM_RoutineSamples_TapsAtSse2(benchmark::State& state) { RunRowSamples(state, true, true); }

}  // namespace

BENCHMARK(BM_RoutineFloor_Rows)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_RoutineFloor_PixelByPixel)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_RoutineFloor_Rows_OneThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoutineFloor_Rows_OneThreadSse2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoutineSamples_OneAtATime)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);
BENCHMARK(BM_RoutineSamples_ReferenceSampler)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);
BENCHMARK(BM_RoutineSamples_EachAt)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);
BENCHMARK(BM_RoutineSamples_EachAtSse2)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);
BENCHMARK(BM_RoutineSamples_TapsAt)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);
BENCHMARK(BM_RoutineSamples_TapsAtSse2)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
