// Text: 10,000 glyphs of wrapped, justified text (half-size glyphs of a 96-character
// font, 1280 x 720) through layout, glyph quads, the quad batches and the software
// rasteriser, beside the same layout alone (measure only, 0x400). Items are glyphs:
// glyphs per ms = items per second / 1000.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/render/Kovan_Font.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "platform/gfx/Kovan_D3D9Control.h"

namespace {

constexpr int32_t kGlyphs = 10000;

void StartOnce() {
  static bool started = [] {
    Kovan_Gfx_ResetControl();
    Kovan_Gfx_GetControl().logDraws = false;
    Kovan_PC_GetGraphicsOptions().width = 1280;
    Kovan_PC_GetGraphicsOptions().height = 720;
    Kovan_PC_CreateDevice();
    // Printable ASCII on one 256 x 128 page, 8 pixels wide (the blank 4), 14 high.
    auto* font = new Kovan_Font;
    font->m_fHeight = 14.0f;
    font->m_uPageCount = 1;
    font->m_pxPages = new Kovan_Font_Page[1];
    Kovan_Font_Page& page = font->m_pxPages[0];
    page.m_uFirstCharacter = ' ';
    page.m_uLastCharacter = '~';
    page.m_uGlyphCount = 95;
    page.m_uTextureWidth = 256;
    page.m_uTextureHeight = 128;
    page.m_pxGlyphs = new Kovan_Font_Glyph[95];
    for (uint16_t i = 0; i < 95; ++i)
      page.m_pxGlyphs[i] = {static_cast<float>(i % 28) * 9.0f / 256.0f, static_cast<float>(i / 28) * 15.0f / 128.0f,
                            i == 0 ? 4.0f : 8.0f, static_cast<uint16_t>(' ' + i), 0xFFFF};
    Kovan_Font_Register(font);
    return true;
  }();
  (void)started;
}

const std::u16string& Paragraph() {
  static const std::u16string text = [] {
    const char16_t* words[] = {u"hold", u"the", u"line", u"brakenhollow", u"and", u"move", u"up", u"river"};
    std::u16string out;
    for (uint32_t i = 0; out.size() < kGlyphs; ++i) {
      out += words[(i * 7 + i / 3) % 8];
      out += u' ';
    }
    out.resize(kGlyphs);
    return out;
  }();
  return text;
}

void DrawParagraph(benchmark::State& state, uint32_t extraFlags) {
  StartOnce();
  const Kovan_FontRect clip{0.0f, 0.0f, 1280.0f, 720.0f};
  const uint32_t flags = kKovanFontWrap | kKovanFontJustify | kKovanFontInRect | extraFlags;
  for (auto _ : state) {
    Kovan_PC_BeginFrame();
    Kovan_Font_DrawText({Paragraph().c_str(), &clip, 0.0f, 0.0f, 1.0f, 0.5f, 0xFFFFFFFF, flags});
    Kovan_PC_FlushBatches();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kGlyphs);
}

void BM_Text_WrappedJustified_10000Glyphs_Drawn(benchmark::State& state) { DrawParagraph(state, 0); }
void BM_Text_WrappedJustified_10000Glyphs_LayoutOnly(benchmark::State& state) {
  DrawParagraph(state, kKovanFontMeasureOnly);
}

}  // namespace

BENCHMARK(BM_Text_WrappedJustified_10000Glyphs_Drawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text_WrappedJustified_10000Glyphs_LayoutOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
