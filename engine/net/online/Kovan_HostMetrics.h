#pragma once
// The two kinds of host metric: how often this player's games complete, and how fast the
// connection measured against a table of thresholds. The game passes no metric list in
// this program, so neither rates a lobby there; both score as they would on a platform
// that fills their inputs.

#include <cstdint>
#include <vector>

#include "engine/net/online/Kovan_HostRating.h"

// The completion ratio of the current kind (ranked or not) between low and high, spread
// over 0..1; the fallback while the statistics are not available.
class Kovan_HostMetric_Completion : public Kovan_HostMetric {
 public:
  Kovan_HostMetric_Completion() = default;
  // Keeps the defaults unless 0 <= low < high <= 1 and the fallback equals high.
  Kovan_HostMetric_Completion(float low, float high, float fallback);
  float Score() override;

  float fallback = 0.5f;
  float low = 0.2f;
  float high = 1.0f;
};

// Where the measured speed falls in the thresholds (x 1024), each band an equal share of
// 0..1, interpolated inside the band; the default value stands in while nothing is
// measured. Changed whenever the measurement differs from the one last scored.
class Kovan_HostMetric_Thresholds : public Kovan_HostMetric {
 public:
  Kovan_HostMetric_Thresholds();
  Kovan_HostMetric_Thresholds(uint32_t defaultValue, std::vector<uint32_t> thresholds);
  float Score() override;
  bool HasChanged() override;

  uint32_t lastValue = 0;
  uint32_t defaultValue = 131072;
  std::vector<uint32_t> thresholds;
};
