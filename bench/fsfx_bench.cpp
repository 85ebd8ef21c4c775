// The full-screen effects: every pass that draws on its own drawn at 1280 x 720 on the software device
// beside a plain full-screen copy of the same target (BM_FullScreenCopy) and a plain additive fill of
// it (BM_PlainAdditiveFill), each in pixels a second, the blur beside a
// plain separable tent blur in C++ over the same pixels, and merging 10,000 draw ranges
// beside std::sort and one linear merge of the same ranges. The bloom is also drawn through
// the device's one-pixel reference path (BM_BloomOnePixelReference: every pixel shaded
// alone on the drawing thread), which writes the very pixels BM_Pass/10 writes.
//
// Measured side by side (load 27-30 on 15 processors, release build, medians of three, wall / CPU of
// the drawing thread), before and after the blur's four-tap routine shades a row at a time:
// BM_Pass/3 (blur) 353 / 195 ms before, 189 / 128 ms after; BM_Pass/5 (depth-limited blur) 319 / 202
// ms before, 198 / 127 ms after; the bloom (BM_Pass/10) 107-111 ms and the depth of field
// (BM_Pass/12) 129-146 ms both times; BM_PlainAdditiveFill 5.2-5.7 / 2.8 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/Kovan_BenchFill.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "engine/render/fsfx/Kovan_Fsfx_Registry.h"
#include "engine/render/fsfx/Kovan_PC_FsfxBlur.h"
#include "engine/render/fsfx/Kovan_Render_IndexRangeMerger.h"
#include "platform/gfx/Kovan_D3D9Control.h"

namespace {

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;
constexpr uint32_t kRanges = 10000;
constexpr uint32_t kKeys = 8;
constexpr uint32_t kKeySpan = 1000000;

// ---- Passes

class Screen {
 public:
  Screen() {
    Kovan_PC_GetGraphicsOptions().width = kWidth;
    Kovan_PC_GetGraphicsOptions().height = kHeight;
    m_bReady = Kovan_PC_CreateDevice();
    if (!m_bReady) return;
    Kovan_PC_Effect_CreateAll();
    Kovan_Fsfx_Init();
    // A field of view, which the motion blur needs to rebuild world points.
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
  }
  ~Screen() {
    if (!m_bReady) return;
    Kovan_PC_GetD3DDevice()->EndScene();
    Kovan_Fsfx_Shutdown();
    Kovan_PC_RenderShutdown();
  }
  bool Ready() const { return m_bReady; }

 private:
  bool m_bReady = false;
};

void BM_FullScreenCopy(benchmark::State& state) {
  Screen screen;
  if (!screen.Ready()) return state.SkipWithError("no device");
  for (auto _ : state) {
    Kovan_PC_InvalidateSceneCaptures();
    Kovan_PC_CaptureScene();
    benchmark::DoNotOptimize(Kovan_PC_IsSceneCaptureValid());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_FullScreenCopy)->Unit(benchmark::kMillisecond);

// A fixed-function quad over the whole target blended one / one: what writing every pixel of it
// costs the device, beside which each pass's pixels a second are read.
void BM_PlainAdditiveFill(benchmark::State& state) {
  Screen screen;
  if (!screen.Ready()) return state.SkipWithError("no device");
  const Kovan_BenchFillQuad quad = Kovan_Bench_FillQuad(kWidth, kHeight);
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  device->SetRenderState(D3DRS_ZENABLE, 0);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  device->SetPixelShader(nullptr);
  device->SetVertexShader(nullptr);
  device->SetTexture(0, nullptr);
  device->SetFVF(kKovanBenchFillFormat);
  for (auto _ : state) Kovan_Bench_DrawFill(device, quad);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_PlainAdditiveFill)->Unit(benchmark::kMillisecond);

// The pass of the element type (argument) with fields that make it draw.
std::unique_ptr<Kovan_Fsfx_Element> DrawingElement(int32_t type) {
  std::unique_ptr<Kovan_Fsfx_Element> element(Kovan_Fsfx_CreateElement(type));
  if (auto* fill = dynamic_cast<Kovan_Fsfx_Element_ColourFill*>(element.get())) fill->m_afColour[0] = 64.0f;
  if (auto* contrast = dynamic_cast<Kovan_Fsfx_Element_BrightnessContrast*>(element.get()))
    contrast->m_fContrast = 50.0f;
  if (auto* grain = dynamic_cast<Kovan_Fsfx_Element_Grain*>(element.get())) grain->m_fIntensity = 30.0f;
  if (auto* gamma = dynamic_cast<Kovan_Fsfx_Element_Gamma*>(element.get())) gamma->m_fGamma = 2.2f;
  if (auto* radial = dynamic_cast<Kovan_Fsfx_Element_RadialBlur*>(element.get())) radial->m_fStrength = 50.0f;
  if (auto* depth = dynamic_cast<Kovan_Fsfx_Element_DepthBlur*>(element.get())) depth->m_fFarDepth = 10.0f;
  return element;
}

void BM_Pass(benchmark::State& state) {
  Screen screen;
  if (!screen.Ready()) return state.SkipWithError("no device");
  std::unique_ptr<Kovan_Fsfx_Element> element = DrawingElement(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    element->Render(1.0f);
    Kovan_PC_FlushAllBatches();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_Pass)
    ->Arg(kKovanFsfxColourFill)
    ->Arg(kKovanFsfxBrightnessContrast)
    ->Arg(kKovanFsfxGrain)
    ->Arg(kKovanFsfxBlur)
    ->Arg(kKovanFsfxRadialBlur)
    ->Arg(kKovanFsfxGamma)
    ->Arg(kKovanFsfxGammaRGB)
    ->Arg(kKovanFsfxColourise)
    ->Arg(kKovanFsfxDepthBlur)
    ->Arg(kKovanFsfxBloom)
    ->Arg(kKovanFsfxColourMap)
    ->Arg(kKovanFsfxDoubleVision)
    ->Arg(kKovanFsfxFishEye)
    ->Arg(kKovanFsfxDepthOfField)
    ->Arg(kKovanFsfxMotionBlur)
    ->Unit(benchmark::kMillisecond);

void BM_BloomOnePixelReference(benchmark::State& state) {
  Screen screen;
  if (!screen.Ready()) return state.SkipWithError("no device");
  Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  const Kovan_GfxControl kept = control;
  control.scalarOutput = true;
  control.bandThreads = 0;
  std::unique_ptr<Kovan_Fsfx_Element> element = DrawingElement(kKovanFsfxBloom);
  for (auto _ : state) {
    element->Render(1.0f);
    Kovan_PC_FlushAllBatches();
  }
  control.scalarOutput = kept.scalarOutput;
  control.bandThreads = kept.bandThreads;
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_BloomOnePixelReference)->Unit(benchmark::kMillisecond);

// The default blur's kernel at this width, run as two plain passes over 8-bit pixels.
void BM_PlainSeparableBlur(benchmark::State& state) {
  const Kovan_PC_Fsfx_BlurKernel kernel =
      Kovan_PC_Fsfx_BuildBlurKernel(Kovan_PC_Fsfx_BlurRadius(1.0f, 100.0f, 4.0f, kWidth));
  std::vector<uint32_t> picture(kWidth * kHeight), between(kWidth * kHeight), out(kWidth * kHeight);
  for (uint32_t i = 0; i < picture.size(); ++i) picture[i] = i * 2654435761u;
  const auto pass = [&kernel](const std::vector<uint32_t>& from, std::vector<uint32_t>& to, int32_t dx,
                              int32_t dy) {
    for (int32_t y = 0; y < static_cast<int32_t>(kHeight); ++y) {
      for (int32_t x = 0; x < static_cast<int32_t>(kWidth); ++x) {
        float sum[3] = {};
        for (uint32_t k = 0; k < kernel.taps; ++k) {
          const int32_t o = static_cast<int32_t>(kernel.entries[k].offset);
          const int32_t sx = std::clamp(x + o * dx, 0, static_cast<int32_t>(kWidth) - 1);
          const int32_t sy = std::clamp(y + o * dy, 0, static_cast<int32_t>(kHeight) - 1);
          const uint32_t p = from[static_cast<size_t>(sy) * kWidth + static_cast<size_t>(sx)];
          for (int32_t c = 0; c < 3; ++c)
            sum[c] += kernel.entries[k].weight * static_cast<float>((p >> (8 * c)) & 0xFF);
        }
        to[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] =
            0xFF000000u | static_cast<uint32_t>(sum[2]) << 16 | static_cast<uint32_t>(sum[1]) << 8 |
            static_cast<uint32_t>(sum[0]);
      }
    }
  };
  for (auto _ : state) {
    pass(picture, between, 1, 0);
    pass(between, out, 0, 1);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PlainSeparableBlur)->Unit(benchmark::kMillisecond);

// ---- Range merging

// Every key's part of one index buffer (its own million indices) cut into touching pieces
// of 3 to 30 indices, in a seeded order.
std::vector<Kovan_Render_IndexRange> Pieces() {
  std::mt19937 random(11);
  std::uniform_int_distribution<uint32_t> length(3, 30);
  std::vector<Kovan_Render_IndexRange> pieces;
  uint32_t ends[kKeys] = {};
  for (uint32_t i = 0; i < kRanges; ++i) {
    const uint32_t key = i % kKeys;
    const uint32_t first = key * kKeySpan + ends[key];
    ends[key] += length(random);
    const uint32_t end = key * kKeySpan + ends[key];
    pieces.push_back({key, first / 3, end / 3, first, end});
  }
  std::shuffle(pieces.begin(), pieces.end(), random);
  return pieces;
}

int CountRun(const Kovan_Render_IndexRange*, void* runs) {
  ++*static_cast<uint32_t*>(runs);
  return 0;
}

void BM_MergeRanges(benchmark::State& state) {
  const std::vector<Kovan_Render_IndexRange> pieces = Pieces();
  std::vector<Kovan_Render_IndexRangeNode> nodes(kRanges);
  std::vector<Kovan_Render_IndexRangeNode*> stack(kRanges + kKovanIndexRangeStackExtra);
  uint32_t runs = 0;
  Kovan_Render_IndexRangeMerger merger;
  merger.SetCallback(CountRun, &runs);
  merger.SetStorage(nodes.data(), stack.data(), kRanges);
  for (auto _ : state) {
    merger.Clear();
    for (const Kovan_Render_IndexRange& piece : pieces) merger.AddRange(piece);
    runs = 0;
    merger.Flush();
    benchmark::DoNotOptimize(runs);
  }
  state.counters["runs"] = runs;
}
BENCHMARK(BM_MergeRanges);

void BM_SortAndMergeRanges(benchmark::State& state) {
  const std::vector<Kovan_Render_IndexRange> pieces = Pieces();
  std::vector<Kovan_Render_IndexRange> sorted;
  uint32_t runs = 0;
  for (auto _ : state) {
    sorted = pieces;
    std::sort(sorted.begin(), sorted.end(),
              [](const Kovan_Render_IndexRange& a, const Kovan_Render_IndexRange& b) {
                return a.key != b.key ? a.key < b.key : a.firstIndex < b.firstIndex;
              });
    runs = 1;
    for (size_t i = 1; i < sorted.size(); ++i)
      if (sorted[i].key != sorted[i - 1].key || sorted[i].firstIndex != sorted[i - 1].endIndex) ++runs;
    benchmark::DoNotOptimize(runs);
  }
  state.counters["runs"] = runs;
}
BENCHMARK(BM_SortAndMergeRanges);

}  // namespace

BENCHMARK_MAIN();
