/*
 * Collects metrics and folds their scores into one rating, recomputed only when a metric or the
 * list changed.
 */
#include "engine/net/online/Kovan_HostRating.h"

#include <algorithm>
#include <cmath>

void Kovan_HostRating::Attach(Kovan_HostMetric* const* list) {
  for (; list != nullptr && *list != nullptr && metricCount < kKovanHostRatingMetrics; ++list) {
    metrics[metricCount++] = *list;
    metricsChanged = true;
  }
  Reevaluate();
}

uint8_t Kovan_HostRating::Compute() const {
  float sum = 0.0f, minimum = 1e30f;
  int32_t contributing = 0;
  for (int32_t i = 0; i < metricCount; ++i) {
    const float s = metrics[i]->Score();
    if (s > 1.0f || s < 0.0f) continue;
    sum += s;
    minimum = std::min(minimum, s);
    ++contributing;
  }
  if (contributing == 0) return 0;
  const float average = sum / static_cast<float>(metricCount);
  const float blended = (average * averageWeight + minimum * minimumWeight) / (averageWeight + minimumWeight);
  // Rounds up: scores 0.5 and 0.8 average 0.65, blend to (0.65 + 2 x 0.5) / 3 = 0.55, and rate 6.
  return static_cast<uint8_t>(static_cast<int32_t>(std::ceil(blended * scale)));
}

bool Kovan_HostRating::Reevaluate() {
  bool changed = metricsChanged;
  // HasChanged stands first so that it runs for each metric, even once a change is known.
  for (int32_t i = 0; i < metricCount; ++i) changed = metrics[i]->HasChanged() || changed;
  if (!changed) return false;
  metricsChanged = false;
  const uint8_t before = rating;
  rating = Compute();
  return rating != before;
}
