/*
 * Draws the picture as the average of two shifted copies of itself. Render asks
 * Kovan_PC_Fsfx_VisionOffsets for the shifts and the sampling window at the current game time,
 * then hands both to the shared effect quad, the shifts as shader constant c0 and the window as
 * the quad's texture coordinates. The per-pixel and per-row routines must give the same colours.
 * The weight scales the shifts and not the opacity: at 0 the copies coincide and the picture looks
 * unchanged.
 */
#include "engine/render/fsfx/Kovan_PC_FsfxDoubleVision.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "engine/render/fsfx/Kovan_PC_FsfxEffectQuad.h"
#include "platform/gfx/Kovan_D3D9Raster.h"

namespace {

constexpr const char* kEffect = "FSFX_SM30_DoubleVision";
constexpr const char* kPixelRoutine = "ps_fsfx_double_vision";

// The average of the picture at uv - (x1, y1) and at uv + (x2, y2) (c0); alpha 1.
void DoubleVision(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  const float* c0 = pipeline.pixelConstants.data();
  float first[4], second[4];
  // The first shift is subtracted and the second added, so equal offsets move the copies opposite
  // ways.
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[0][0] - c0[0], in.texcoord[0][1] - c0[1], first);
  Kovan_Gfx_Sample(pipeline, 0, in.texcoord[0][0] + c0[2], in.texcoord[0][1] + c0[3], second);
  for (int32_t i = 0; i < 3; ++i) out[i] = 0.5f * (first[i] + second[i]);
  out[3] = 1.0f;
}

// DoubleVision a row at a time: each copy sampled across the row in one call.
void DoubleVisionRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline,
                     float* const out[4]) {
  const float* c0 = pipeline.pixelConstants.data();
  const auto count = static_cast<size_t>(row.count);
  // Each thread keeps its own buffers between rows, so rows stop allocating once the buffers have
  // grown to the widest one.
  thread_local std::vector<float> uv, second[3];
  uv.resize(2 * count);
  const Kovan_GfxRowAttribute& at = row.texcoord[0];
  for (int32_t i = 0; i < row.count; ++i) {
    uv[2 * static_cast<size_t>(i)] = at.At(0, i) - c0[0];
    uv[2 * static_cast<size_t>(i) + 1] = at.At(1, i) - c0[1];
  }
  // The first copy goes straight into out; it must be sampled before uv is refilled for the
  // second.
  Kovan_PC_Fsfx_SampleColoursAt(pipeline, 0, uv.data(), row.count, out);
  for (int32_t i = 0; i < row.count; ++i) {
    uv[2 * static_cast<size_t>(i)] = at.At(0, i) + c0[2];
    uv[2 * static_cast<size_t>(i) + 1] = at.At(1, i) + c0[3];
  }
  float* seconds[3];
  for (int32_t c = 0; c < 3; ++c) {
    second[c].resize(count);
    seconds[c] = second[c].data();
  }
  Kovan_PC_Fsfx_SampleColoursAt(pipeline, 0, uv.data(), row.count, seconds);
  for (int32_t c = 0; c < 3; ++c)
    for (int32_t i = 0; i < row.count; ++i) out[c][i] = 0.5f * (out[c][i] + seconds[c][i]);
  std::fill_n(out[3], row.count, 1.0f);
}

void Render(const Kovan_Fsfx_Element& element, float weight) {
  Kovan_PC_Effect* effect = Kovan_PC_Fsfx_UseEffect(kEffect);
  if (effect == nullptr) return;
  const Kovan_PC_FsfxVisionOffsets vision =
      Kovan_PC_Fsfx_VisionOffsets(static_cast<const Kovan_Fsfx_Element_DoubleVision&>(element), weight,
                                  Kovan_Time_GetClock().scaledTotal);
  const char* names[4] = {"g_fXOffset1", "g_fYOffset1", "g_fXOffset2", "g_fYOffset2"};
  for (int32_t i = 0; i < 4; ++i) effect->SetFloat(names[i], vision.offsets[i]);
  const float e = vision.windowX;
  const float g = vision.windowY;
  const Kovan_PC_FsfxQuadVertex fan[4] = {
      {-1, -1, 0, 1, 1 - e, g}, {1, -1, 0, 1, e, g}, {1, 1, 0, 1, e, 1 - g}, {-1, 1, 0, 1, 1 - e, 1 - g}};
  // With windowX 0.952 the quad reads u from 0.048 to 0.952. A shift of 0.05 can reach slightly
  // past the edge, where mirrored addressing supplies the picture.
  Kovan_PC_Fsfx_DrawEffectQuad({effect, 0, kPixelRoutine, vision.offsets, 1, D3DTADDRESS_MIRROR}, fan);
}

}  // namespace

Kovan_PC_FsfxVisionOffsets Kovan_PC_Fsfx_VisionOffsets(const Kovan_Fsfx_Element_DoubleVision& element,
                                                       float weight, float time) {
  Kovan_PC_FsfxVisionOffsets vision;
  float reachX = 0.0f;
  float reachY = 0.0f;
  for (int32_t i = 0; i < 2; ++i) {
    const Kovan_Fsfx_VisionImage& image = element.m_axImages[i];
    const float angle = image.m_fSpeed * time + image.m_fPhase;
    // Sine across and cosine down carry the copy round an ellipse centred on its static offset.
    const float swingX = std::sin(angle) * image.m_afSwing[0] * weight;
    const float swingY = std::cos(angle) * image.m_afSwing[1] * weight;
    const float staticX = image.m_afOffset[0] * weight;
    const float staticY = image.m_afOffset[1] * weight;
    vision.offsets[2 * i] = (staticX + swingX) * 0.01f;
    vision.offsets[2 * i + 1] = (staticY + swingY) * 0.01f;
    // Static and swing sizes are added without their signs, so opposing parts do not shrink the
    // reach, and the larger of the two images decides. Static 3 and swing -2 give an offset of
    // 0.01 but a reach of 5, hence a window of 1 / 1.05 = 0.952.
    reachX = std::max(reachX, std::fabs(staticX) + std::fabs(swingX));
    reachY = std::max(reachY, std::fabs(staticY) + std::fabs(swingY));
  }
  vision.windowX = 1.0f / (reachX * 0.01f + 1.0f);
  vision.windowY = 1.0f / (reachY * 0.01f + 1.0f);
  return vision;
}

void Kovan_PC_Fsfx_InstallDoubleVisionPass() {
  Kovan_PC_Fsfx_InstallEffectQuad();
  Kovan_Gfx_RegisterPixelRoutine(kPixelRoutine, DoubleVision);
  Kovan_Gfx_RegisterPixelRowRoutine(kPixelRoutine, DoubleVisionRow,
                                    Kovan_Gfx_ReadsTexcoord(0, 0) | Kovan_Gfx_ReadsTexcoord(0, 1));
  Kovan_Fsfx_SetPass(kKovanFsfxDoubleVision, Render);
}

void Kovan_PC_Fsfx_RemoveDoubleVisionPass() { Kovan_Fsfx_SetPass(kKovanFsfxDoubleVision, nullptr); }
