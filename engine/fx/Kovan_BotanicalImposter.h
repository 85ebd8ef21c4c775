#pragma once
// What an imposter batch draws with: the one or two of its views that face the camera
// best (by the camera's flattened view direction) and the eighteen registers the imposter
// passes read ("g_xImposterData"): the distance fade, the two views' weights and
// cross-fade, the quad's corners and each view's texture corners and their directions.

#include <cstdint>

#include "engine/fx/Kovan_Botanical.h"

inline constexpr int32_t kKovanBotanicalImposterRegisters = 18;

struct Kovan_BotanicalImposterChoice {
  int32_t m_aiViews[2] = {-1, -1};  // indices into the batch's views; -1 an empty slot
  float m_afWeights[2] = {1.0f, 1.0f};
  int32_t Count() const { return (m_aiViews[0] >= 0 ? 1 : 0) + (m_aiViews[1] >= 0 ? 1 : 0); }
};

// The views whose direction is within their minimum cosine of the flattened view
// direction, the two of smallest weight kept (ties keep the earlier view). `orientation`
// is the render camera's, stored row by row. A view whose angles A and B are equal
// weighs 0 rather than dividing by nothing.
Kovan_BotanicalImposterChoice Kovan_Botanical_ChooseViews(const Kovan_Botanical_ImposterBatch& batch,
                                                          const float (&orientation)[3][3]);

struct Kovan_BotanicalImposterData {
  float m_afRegisters[kKovanBotanicalImposterRegisters][4] = {};
};

// The registers for the chosen views of the batch under the set's tuning, distances
// divided by `scale` (the frame's screen scale for far groups, 1 per instance).
Kovan_BotanicalImposterData Kovan_Botanical_ImposterData(const Kovan_Botanical_ImposterBatch& batch,
                                                         const Kovan_BotanicalImposterChoice& choice,
                                                         const float (&tuning)[6], float scale);
