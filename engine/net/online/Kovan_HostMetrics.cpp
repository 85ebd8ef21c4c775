/*
 * Turns the player's completion ratio and the measured link speed into scores for a host rating.
 * The completion score is linear between two limits; the speed score walks a table and
 * interpolates. Scoring the speed also records the measurement, and HasChanged compares against
 * that record, so a change keeps being reported until Score runs again.
 */
#include "engine/net/online/Kovan_HostMetrics.h"

#include <algorithm>
#include <utility>

#include "engine/net/Kovan_NetLinkState.h"
#include "engine/net/online/Kovan_LobbySession.h"
#include "engine/net/online/Kovan_OnlineStats.h"

Kovan_HostMetric_Completion::Kovan_HostMetric_Completion(float low, float high, float fallback) {
  if (low < 0.0f || high > 1.0f || high <= low || fallback != high) return;
  this->low = low;
  this->high = high;
  this->fallback = fallback;
}

float Kovan_HostMetric_Completion::Score() {
  if (!Kovan_OnlineStats_Get().available) return fallback;
  const float c = Kovan_OnlineStats_CompletionRatio(Kovan_Lobby_IsRanked());
  return std::min(std::max(c - low, 0.0f), high - low) / (high - low);
}

Kovan_HostMetric_Thresholds::Kovan_HostMetric_Thresholds()
    : thresholds{0, 32, 64, 96, 160, 256, 512, 1024, 5000, 10000} {}

Kovan_HostMetric_Thresholds::Kovan_HostMetric_Thresholds(uint32_t defaultValue,
                                                         std::vector<uint32_t> thresholds)
    : defaultValue(defaultValue), thresholds(std::move(thresholds)) {}

float Kovan_HostMetric_Thresholds::Score() {
  const uint32_t measured = Kovan_NetLink_MeasuredSpeed();
  // Keeps the raw measurement, not the default standing in for 0; otherwise HasChanged would
  // report a change for as long as nothing is measured.
  lastValue = measured;
  const uint32_t v = measured != 0 ? measured : defaultValue;
  const uint32_t n = static_cast<uint32_t>(thresholds.size());
  if (n < 3) return 0.0f;  // no band to place the value in
  const auto t = [&](uint32_t i) { return i < n ? thresholds[i] * 1024u : 0u; };
  // With the default table, 131072 (128 x 1024) stops at i = 4, halfway between 96 and 160, and
  // scores 3/8 + 0.5/8 = 0.4375. Above 5000 x 1024 the score is 1.
  uint32_t i = 1;
  while (i < n && v > t(i)) ++i;
  const float bands = static_cast<float>(n - 2);
  // Equal neighbours make a band of no width: the value sits at its start.
  const bool inBand = i <= n - 2 && t(i) > t(i - 1);
  const float f = inBand ? static_cast<float>(v - t(i - 1)) / static_cast<float>(t(i) - t(i - 1)) : 0.0f;
  return static_cast<float>(std::min(i - 1, 8u)) / bands + f / bands;
}

bool Kovan_HostMetric_Thresholds::HasChanged() { return Kovan_NetLink_MeasuredSpeed() != lastValue; }
