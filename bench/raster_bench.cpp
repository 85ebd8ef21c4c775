// The front-end frame through the software device at 1280 x 720, as the device receives
// the sample front end's page: a textured backdrop over the whole screen, translucent
// textured panels behind the page's widgets and the page's texts as glyph quads of the
// sample font (its 18-pixel face on a DXT3 page, texel for pixel), each group one draw of
// screen quads (two triangles each, 1/w 1000, combine MODULATE texture x diffuse, bilinear
// filtering, blended source over dest, the glyphs alpha-tested). Beside it in the same run:
// a plain scalar fill of the target and a memcpy of it, the frame as the ratio of each;
// the same frame through the reference path (per-pixel stage interpretation, one thread);
// and the frame the program draws today (its backdrop the renderer's white default
// texture in black). CPU figures count every thread of the process (the bands included).
//
//   build/release/bench/bench_raster_bench
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/Kovan_BenchDevice.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_GfxTexelCodec.h"
#include "tools/fonts/Kovan_FontBuilder.h"
#include "tools/sample/Kovan_SampleFonts.h"

namespace {

constexpr UINT kWidth = kKovanBenchWidth, kHeight = kKovanBenchHeight;

struct Vertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};

// One draw: a texture and its screen quads as triangle lists.
struct QuadDraw {
  explicit QuadDraw(IDirect3DTexture9* drawn) : texture(drawn) {}
  IDirect3DTexture9* texture = nullptr;
  bool alphaTest = false;
  bool blend = true;
  std::vector<Vertex> vertices;

  void Add(float x, float y, float w, float h, float u, float v, float uw, float vh, uint32_t colour) {
    const Vertex corners[4] = {{x, y, 0, 1000, colour, u, v},
                               {x + w, y, 0, 1000, colour, u + uw, v},
                               {x + w, y + h, 0, 1000, colour, u + uw, v + vh},
                               {x, y + h, 0, 1000, colour, u, v + vh}};
    for (int k : {0, 1, 2, 2, 3, 0}) vertices.push_back(corners[k]);
  }
};

class FrontEnd {
 public:
  explicit FrontEnd(bool programBackdrop) {
    m_pxD3d = Direct3DCreate9(D3D_SDK_VERSION);
    m_pxDevice = Kovan_Bench_CreateDevice(m_pxD3d);
    if (m_pxDevice == nullptr) return;
    if (programBackdrop) {
      QuadDraw backdrop{Texture(4, 4, D3DFMT_A8R8G8B8, std::vector<uint32_t>(16, 0xFFFFFFFF))};
      backdrop.Add(0, 0, kWidth, kHeight, 0, 0, 1, 1, 0xFF000000);
      m_axDraws.push_back(backdrop);
    } else {
      QuadDraw backdrop{Texture(256, 256, D3DFMT_A8R8G8B8, Backdrop())};
      backdrop.blend = false;
      backdrop.Add(0, 0, kWidth, kHeight, 0, 0, 1, 1, 0xFFFFFFFF);
      m_axDraws.push_back(backdrop);
      AddPanels();
    }
    AddTexts();
  }
  ~FrontEnd() {
    for (IDirect3DTexture9* texture : m_apxTextures) texture->Release();
    if (m_pxDevice != nullptr) m_pxDevice->Release();
    m_pxD3d->Release();
    Kovan_Gfx_ResetControl();
  }
  bool Ready() const { return m_pxDevice != nullptr && m_bFont; }

  void DrawFrame() {
    IDirect3DDevice9* d = m_pxDevice;
    d->BeginScene();
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    d->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    d->SetRenderState(D3DRS_ALPHAREF, 10);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    for (const QuadDraw& draw : m_axDraws) {
      d->SetTexture(0, draw.texture);
      d->SetRenderState(D3DRS_ALPHABLENDENABLE, draw.blend);
      d->SetRenderState(D3DRS_ALPHATESTENABLE, draw.alphaTest);
      d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(draw.vertices.size() / 3),
                         draw.vertices.data(), sizeof(Vertex));
    }
    d->EndScene();
  }

  IDirect3DSurface9* Target() { return m_pxDevice->GetPipeline().renderTargets[0]; }
  uint64_t PixelsWritten() const { return m_pxDevice->PixelsWritten(); }

 private:
  IDirect3DTexture9* Texture(UINT width, UINT height, D3DFORMAT format, const std::vector<uint32_t>& pixels) {
    IDirect3DTexture9* texture = nullptr;
    if (m_pxDevice->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr) != D3D_OK)
      return nullptr;
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    Kovan_GfxTexel_Encode(format, pixels.data(), width, height, static_cast<uint8_t*>(locked.pBits),
                          static_cast<size_t>(locked.Pitch));
    texture->UnlockRect(0);
    m_apxTextures.push_back(texture);
    return texture;
  }

  // Soft bands of colour with a fine check over them, so that neighbouring texels differ.
  static std::vector<uint32_t> Backdrop() {
    std::vector<uint32_t> pixels(256 * 256);
    for (uint32_t y = 0; y < 256; ++y)
      for (uint32_t x = 0; x < 256; ++x) {
        const uint32_t check = ((x / 4 + y / 4) % 2) * 24;
        pixels[y * 256 + x] =
            0xFF000000u | ((x + check) & 0xFF) << 16 | ((y + check) & 0xFF) << 8 | ((x ^ y) & 0xFF);
      }
    return pixels;
  }

  // The page's widgets (640 x 480 page coordinates, shown at 1280 x 720): a panel behind
  // the title, each button and the footer, from a 64 x 16 frame texture.
  void AddPanels() {
    std::vector<uint32_t> frame(64 * 16);
    for (uint32_t y = 0; y < 16; ++y)
      for (uint32_t x = 0; x < 64; ++x) {
        const bool edge = x < 2 || x > 61 || y < 2 || y > 13;
        frame[y * 64 + x] = edge ? 0xF0C0A060u : (0x90000000u | (y * 8) << 8 | 0x30);
      }
    QuadDraw panels{Texture(64, 16, D3DFMT_A8R8G8B8, frame)};
    const float rects[][4] = {
        {120, 40, 400, 40}, {220, 160, 200, 40}, {220, 220, 200, 40}, {220, 280, 200, 40}, {0, 420, 640, 60}};
    for (const auto& r : rects)
      panels.Add(r[0] * 2, r[1] * 1.5f, r[2] * 2, r[3] * 1.5f, 0, 0, 1, 1, 0xFFFFFFFF);
    m_axDraws.push_back(panels);
  }

  // The page's texts in the sample font's 18-pixel face, glyph by glyph.
  void AddTexts() {
    const Kovan_FontBuild font = Kovan_FontBuilder_Build(Kovan_SampleFonts_GameDesigns().front());
    if (font.m_axPageImages.empty() || font.m_xFont.m_axPages.empty()) return;
    const Kovan_FontPageDesc& page = font.m_xFont.m_axPages[0];
    const Kovan_TextureImage& image = font.m_axPageImages[0];
    QuadDraw glyphs{Texture(image.m_uWidth, image.m_uHeight, D3DFMT_DXT3, image.m_auPixels)};
    glyphs.alphaTest = true;
    struct Text {
      const char* text;
      float x, y;
    };
    const Text texts[] = {{"BRAKENHOLLOW", 270, 39}, {"Play", 304, 159}, {"Quit", 304, 219},
                          {"Subtitles", 265, 279},   {"X", 590, 279},    {"v1", 581, 439}};
    const float height = font.m_xFont.m_fHeight;
    for (const Text& text : texts) {
      float x = text.x * 2 - 0.5f;
      for (const char* c = text.text; *c != 0; ++c) {
        for (const Kovan_FontGlyphDesc& glyph : page.m_axGlyphs) {
          if (glyph.m_uCharacter != static_cast<uint16_t>(*c)) continue;
          glyphs.Add(x, text.y * 1.5f - 0.5f, glyph.m_fWidth, height, glyph.m_fU, glyph.m_fV,
                     glyph.m_fWidth / static_cast<float>(page.m_uTextureWidth),
                     height / static_cast<float>(page.m_uTextureHeight), 0xFFFFFFFF);
          x += glyph.m_fWidth;
        }
      }
    }
    m_bFont = !glyphs.vertices.empty();
    m_axDraws.push_back(glyphs);
  }

  IDirect3D9* m_pxD3d = nullptr;
  IDirect3DDevice9* m_pxDevice = nullptr;
  std::vector<IDirect3DTexture9*> m_apxTextures;
  std::vector<QuadDraw> m_axDraws;
  bool m_bFont = false;
};

double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The median wall time of `runs` calls of `work`, in seconds.
template <typename Work>
double MedianSeconds(int runs, Work work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Every pixel of the target written with one colour, a pixel at a time.
void ScalarFill(IDirect3DSurface9* target, uint32_t colour) {
  uint8_t* bits = target->Bits();
  for (UINT y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(bits + static_cast<size_t>(y) * target->Pitch());
    for (UINT x = 0; x < kWidth; ++x) row[x] = colour;
  }
  benchmark::DoNotOptimize(bits);
}

// How a frame is drawn: the frame the program draws today or the art page; through the
// reference path; on the drawing thread alone.
struct FrameKind {
  bool programBackdrop = false;
  bool reference = false;
  bool oneThread = false;
};

void RunFrame(benchmark::State& state, FrameKind kind) {
  const bool reference = kind.reference;
  FrontEnd frontEnd(kind.programBackdrop);
  if (!frontEnd.Ready()) {
    state.SkipWithError("no device or font");
    return;
  }
  Kovan_Gfx_GetControl().scalarOutput = reference;
  if (kind.oneThread) Kovan_Gfx_GetControl().bandThreads = 0;
  IDirect3DSurface9* target = frontEnd.Target();
  const size_t bytes = static_cast<size_t>(target->Pitch()) * kHeight;
  std::vector<uint8_t> copy(bytes, 1);
  frontEnd.DrawFrame();  // decodes the levels, starts the band threads
  const uint64_t pixelsBefore = frontEnd.PixelsWritten();
  const double cpuBefore = ProcessSeconds();
  for (auto _ : state) frontEnd.DrawFrame();
  const double frames = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  const double cpuPerFrame = (ProcessSeconds() - cpuBefore) / frames;
  state.counters["pixels_per_frame"] = static_cast<double>(frontEnd.PixelsWritten() - pixelsBefore) / frames;
  const double frame = MedianSeconds(15, [&] { frontEnd.DrawFrame(); });
  const double fill = MedianSeconds(51, [&] { ScalarFill(target, 0xFF204060); });
  const double memcpyTime = MedianSeconds(51, [&] {
    std::memcpy(copy.data(), target->ReadBits(), bytes);
    benchmark::DoNotOptimize(copy.data());
  });
  state.counters["cpu_ms_per_frame"] = cpuPerFrame * 1e3;
  state.counters["wall_ms_per_frame"] = frame * 1e3;
  state.counters["scalar_fill_ms"] = fill * 1e3;
  state.counters["memcpy_ms"] = memcpyTime * 1e3;
  state.counters["frame_over_scalar_fill"] = frame / fill;
  state.counters["frame_over_memcpy"] = frame / memcpyTime;
  state.counters["cpu_frame_over_scalar_fill"] = cpuPerFrame / fill;
  state.counters["band_threads"] = reference ? 0 : Kovan_Gfx_GetControl().bandThreads;
}

void BM_FrontEndFrame(benchmark::State& state) { RunFrame(state, {}); }
void BM_FrontEndFrame_OneThread(benchmark::State& state) { RunFrame(state, {false, false, true}); }
void BM_FrontEndFrame_ReferencePath(benchmark::State& state) { RunFrame(state, {false, true, true}); }
void BM_FrontEndFrame_ProgramBackdrop(benchmark::State& state) { RunFrame(state, {true, false, false}); }

}  // namespace

BENCHMARK(BM_FrontEndFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_FrontEndFrame_OneThread)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_FrontEndFrame_ReferencePath)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_FrontEndFrame_ProgramBackdrop)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

BENCHMARK_MAIN();
