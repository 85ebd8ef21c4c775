#pragma once
// How good a host this machine would be: up to three metrics, each scoring in [0, 1],
// folded into a rating of 0..10 that weighs the worst score twice the average. Members
// carry their rating so a lobby could hand itself to its best host.

#include <cstdint>

class Kovan_HostMetric {
 public:
  virtual ~Kovan_HostMetric() = default;
  virtual float Score() = 0;
  virtual bool HasChanged() { return false; }
};

inline constexpr int32_t kKovanHostRatingMetrics = 3;

struct Kovan_HostRating {
  Kovan_HostMetric* metrics[kKovanHostRatingMetrics] = {};
  uint8_t rating = 0;
  uint8_t metricCount = 0;
  bool metricsChanged = false;
  float averageWeight = 1.0f;
  float minimumWeight = 2.0f;
  float scale = 10.0f;

  // Attaches a null-terminated list (at most three), then re-evaluates.
  void Attach(Kovan_HostMetric* const* list);
  uint8_t Compute() const;
  // Recomputes when the list or a metric changed; whether the rating changed.
  bool Reevaluate();
};
