/*
 * Recolours the picture through a lookup texture indexed by brightness. Render sets up the effect,
 * the map on stage 1 and the weight, then draws one full-screen quad whose pixels are computed by
 * ColourMap or, a row at a time, by ColourMapRow. Both routines read the weight from the first
 * pixel constant and must keep the same arithmetic.
 */
#include "engine/render/fsfx/Kovan_PC_FsfxColourMap.h"

#include <algorithm>
#include <vector>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "engine/render/fsfx/Kovan_PC_FsfxEffectQuad.h"
#include "platform/gfx/Kovan_D3D9Raster.h"

namespace {

constexpr const char* kEffect = "FSFX_ColourMap";
constexpr const char* kPixelRoutine = "ps_fsfx_colour_map";
constexpr uint32_t kMapStage = 1;

// The factors add up to 1, so a picture within 0 to 1 gives a coordinate within 0 to 1. Pure red
// gives 0.27 and looks up the map at (0.27, 0.27).
float Luminance(float red, float green, float blue) { return red * 0.27f + green * 0.67f + blue * 0.06f; }

// The picture (stage 0) moved towards the map (stage 1) at its luminance by c0.x; alpha 1.
void ColourMap(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  const float intensity = pipeline.pixelConstants[0];
  float picture[4];
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[0][0], in.texcoord[0][1], picture);
  const float grey = Luminance(picture[0], picture[1], picture[2]);
  float mapped[4];
  Kovan_Gfx_Sample(pipeline, kMapStage, grey, grey, mapped);
  // At intensity 0 the picture stays and at 1 the map replaces it; 0.2 moved towards 0.8 by 0.5
  // gives 0.5.
  for (int32_t i = 0; i < 3; ++i) out[i] = picture[i] + intensity * (mapped[i] - picture[i]);
  out[3] = 1.0f;
}

// ColourMap a row at a time: the picture, then the map at the row's luminances, each sampled
// across the row in one call.
void ColourMapRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline,
                  float* const out[4]) {
  const float intensity = pipeline.pixelConstants[0];
  const auto count = static_cast<size_t>(row.count);
  // The picture is sampled straight into the output rows, which serve as its storage until the
  // blend. Alpha is not needed and gets no buffer.
  float* const picture[4] = {out[0], out[1], out[2], nullptr};
  Kovan_Gfx_SampleFloats(pipeline, 0, row.texcoord[0], 0, 1, row.count, picture);
  thread_local std::vector<float> greys, mapped[3];
  greys.resize(2 * count);
  for (size_t i = 0; i < count; ++i)
    greys[2 * i] = greys[2 * i + 1] = Luminance(out[0][i], out[1][i], out[2][i]);
  float* maps[3];
  for (int32_t c = 0; c < 3; ++c) {
    mapped[c].resize(count);
    maps[c] = mapped[c].data();
  }
  Kovan_PC_Fsfx_SampleColoursAt(pipeline, kMapStage, greys.data(), row.count, maps);
  // Reads the picture's value from out and replaces it in the same step, so no second copy is
  // needed.
  for (int32_t c = 0; c < 3; ++c)
    for (size_t i = 0; i < count; ++i) out[c][i] = out[c][i] + intensity * (maps[c][i] - out[c][i]);
  std::fill_n(out[3], row.count, 1.0f);
}

void Render(const Kovan_Fsfx_Element& element, float weight) {
  const auto& map = static_cast<const Kovan_Fsfx_Element_ColourMap&>(element);
  Kovan_PC_Effect* effect = Kovan_PC_Fsfx_UseEffect(kEffect);
  if (effect == nullptr) return;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  IDirect3DBaseTexture9* texture = Kovan_PC_GetTexture(map.m_iTextureSlot);
  effect->SetTexture("g_xColourMapTexture", texture);
  effect->SetFloat("g_fIntensity", weight);
  const float w = static_cast<float>(Kovan_PC_GetBackBufferWidth());
  const float h = static_cast<float>(Kovan_PC_GetBackBufferHeight());
  Kovan_PC_FsfxQuadVertex fan[4];
  // The half-texel shift lines pixel centres up with texel centres.
  Kovan_PC_Fsfx_QuadFan(0.5f / w, 0.5f / h, 1.0f + 0.5f / w, 1.0f + 0.5f / h, fan);
  const float constants[4] = {weight, 0.0f, 0.0f, 0.0f};
  {
    // Covers stages 0 and 1 and lasts until the quad is drawn, so the map set on the next line
    // does not outlive the pass.
    const Kovan_PC_FsfxBorrowedStages stages(device, kMapStage + 1);
    device->SetTexture(kMapStage, texture);
    Kovan_PC_Fsfx_DrawEffectQuad(
        {effect, 0, kPixelRoutine, constants, 1, D3DTADDRESS_CLAMP, "g_xInitialImageTexture"}, fan);
  }
  // Cleared after the draw so that the effect does not keep pointing at this element's map.
  effect->SetTexture("g_xColourMapTexture", nullptr);
}

}  // namespace

void Kovan_PC_Fsfx_InstallColourMapPass() {
  Kovan_PC_Fsfx_InstallEffectQuad();
  Kovan_Gfx_RegisterPixelRoutine(kPixelRoutine, ColourMap);
  // The row routine interpolates just the picture's u and v; the map's coordinates come from the
  // luminance.
  Kovan_Gfx_RegisterPixelRowRoutine(kPixelRoutine, ColourMapRow,
                                    Kovan_Gfx_ReadsTexcoord(0, 0) | Kovan_Gfx_ReadsTexcoord(0, 1));
  Kovan_Fsfx_SetPass(kKovanFsfxColourMap, Render);
}

void Kovan_PC_Fsfx_RemoveColourMapPass() { Kovan_Fsfx_SetPass(kKovanFsfxColourMap, nullptr); }
