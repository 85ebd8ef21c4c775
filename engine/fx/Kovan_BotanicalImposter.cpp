/*
 * Picks up to two views of an imposter batch for the current camera and packs what the shader
 * needs into registers. Kovan_Botanical_ChooseViews runs first and returns indices and weights;
 * Kovan_Botanical_ImposterData then turns that choice into numbers and must be given the same
 * batch, since the indices refer to its views. Nothing is kept between calls.
 */
#include "engine/fx/Kovan_BotanicalImposter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Positions in a view's value array, in the order the file stores them. Angle B comes before angle
// A, so the names must not be sorted.
enum ViewValue { kMinCosine = 0, kAngleB, kAngleA, kWidth, kHeight, kU, kV, kU2, kV2 };

float Weight(const Kovan_Botanical_ImposterView& view, float cosine) {
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos would return
  // NaN.
  const float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f));
  const float span = view.m_afValues[kAngleB] - view.m_afValues[kAngleA];
  if (span == 0.0f) return 0.0f;
  // The weight is 0 at angle A, 0.5 at angle B and 1 as far again beyond. With A = 0.2 and B =
  // 0.6, an angle of 0.4 gives 0.5 * 0.2 / 0.4 = 0.25.
  return std::clamp(0.5f * (angle - view.m_afValues[kAngleA]) / span, 0.0f, 1.0f);
}

void SetRegister(Kovan_BotanicalImposterData* data, int32_t r, float x, float y, float z, float w) {
  float* out = data->m_afRegisters[r];
  out[0] = x;
  out[1] = y;
  out[2] = z;
  out[3] = w;
}

// A slot's texture corners (four registers from `first`) and the directions of u and v.
void SetViewSlot(Kovan_BotanicalImposterData* data, int32_t slot, const Kovan_Botanical_ImposterView* view) {
  // Slot 0 takes registers 6 to 9 and slot 1 takes 10 to 13; the directions follow at 14 and 15
  // for u, 16 and 17 for v.
  const int32_t first = 6 + 4 * slot;
  if (view == nullptr) {
    for (int32_t r = first; r < first + 4; ++r) SetRegister(data, r, 0.5f, 0.5f, 0.5f, 0.5f);
    return;
  }
  const float* v = view->m_afValues;
  SetRegister(data, first, v[kU], v[kV], 1.0f, 1.0f);
  SetRegister(data, first + 1, v[kU], v[kV2], 1.0f, 1.0f);
  SetRegister(data, first + 2, v[kU2], v[kV], 1.0f, 1.0f);
  SetRegister(data, first + 3, v[kU2], v[kV2], 1.0f, 1.0f);
  SetRegister(data, 14 + slot, v[kU2] > v[kU] ? 1.0f : -1.0f, 0.0f, 0.0f, 1.0f);
  SetRegister(data, 16 + slot, 0.0f, v[kV2] > v[kV] ? 1.0f : -1.0f, 0.0f, 1.0f);
}

float CrossFade(float w0, float w1) {
  const float denominator = (0.5f - w0) + (0.5f - w1);
  if (denominator == 0.0f) return 0.0f;
  // Weights of 0.1 and 0.3 give 1 - 0.4 / 0.6, about 0.33; equal weights below 0.5 give 0.5.
  return std::clamp(1.0f - (0.5f - w0) / denominator, 0.0f, 1.0f);
}

}  // namespace

Kovan_BotanicalImposterChoice Kovan_Botanical_ChooseViews(const Kovan_Botanical_ImposterBatch& batch,
                                                          const float (&orientation)[3][3]) {
  Kovan_Vector3 g{-orientation[0][2], 0.0f, -orientation[2][2]};
  const float length = g.Length();
  // A camera looking straight up or down has no horizontal direction. The zero vector then gives a
  // cosine of 0 for each view.
  g = length > 0.0f ? g * (1.0f / length) : Kovan_Vector3{};
  Kovan_BotanicalImposterChoice choice;
  float kept[2] = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
  for (size_t i = 0; i < batch.m_axViews.size(); ++i) {
    const Kovan_Botanical_ImposterView& view = batch.m_axViews[i];
    const float cosine = Kovan_Dot(view.m_xDirection, g);
    // Written as a negated comparison so that a NaN cosine is rejected too.
    if (!(cosine >= view.m_afValues[kMinCosine])) continue;
    const float w = Weight(view, cosine);
    const auto index = static_cast<int32_t>(i);
    if (w < kept[0]) {
      // The old best moves to second place before it is overwritten. Weights 0.4, 0.1, 0.2 end
      // with views 1 and 2.
      kept[1] = kept[0];
      choice.m_aiViews[1] = choice.m_aiViews[0];
      kept[0] = w;
      choice.m_aiViews[0] = index;
    } else if (w < kept[1]) {
      kept[1] = w;
      choice.m_aiViews[1] = index;
    }
  }
  for (int32_t s = 0; s < 2; ++s) choice.m_afWeights[s] = choice.m_aiViews[s] >= 0 ? kept[s] : 1.0f;
  return choice;
}

Kovan_BotanicalImposterData Kovan_Botanical_ImposterData(const Kovan_Botanical_ImposterBatch& batch,
                                                         const Kovan_BotanicalImposterChoice& choice,
                                                         const float (&tuning)[6], float scale) {
  Kovan_BotanicalImposterData data;
  const float bias = tuning[0], range = tuning[2];
  const Kovan_Botanical_BatchHeader& header = batch.m_xHeader;
  const float d0 = (header.m_fLodStart * range + bias) / scale;
  const float d1 = (header.m_fFadeInEnd * range + bias) / scale;
  const float span = d1 == d0 ? 0.001f : d1 - d0;
  const float w0 = choice.m_afWeights[0], w1 = choice.m_afWeights[1];
  // A slope and an offset over distance. With d0 = 40 and d1 = 50 they are -0.05 and 3, giving 1
  // at 40, 0.5 at 50 and 0 at 60.
  SetRegister(&data, 0, -0.5f / span, 0.5f + 0.5f * d1 / span, w0, w1);
  SetRegister(&data, 1, CrossFade(w0, w1), 0.0f, 0.0f, 0.0f);
  const Kovan_Botanical_ImposterView* views[2] = {};
  for (int32_t s = 0; s < 2; ++s)
    if (choice.m_aiViews[s] >= 0) views[s] = &batch.m_axViews[static_cast<size_t>(choice.m_aiViews[s])];
  if (views[0] != nullptr) {
    const float half = views[0]->m_afValues[kWidth] / 2.0f, height = views[0]->m_afValues[kHeight];
    SetRegister(&data, 2, -half, -height, 1.0f, 0.0f);
    SetRegister(&data, 3, -half, 0.0f, 0.0f, 0.0f);
    SetRegister(&data, 4, half, -height, 1.0f, 0.0f);
    SetRegister(&data, 5, half, 0.0f, 0.0f, 0.0f);
  }
  for (int32_t s = 0; s < 2; ++s) SetViewSlot(&data, s, views[s]);
  return data;
}
