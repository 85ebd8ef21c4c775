#pragma once
// The amplitude of a sine at a frequency in captured samples (Goertzel), for the tests
// that listen to the sample level's mix.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

inline float BH_Test_ToneAmplitude(const std::vector<float>& samples, double frequency, double rate) {
  const double w = 2.0 * std::numbers::pi * frequency / rate;
  double s1 = 0.0, s2 = 0.0;
  for (float x : samples) {
    const double s0 = x + 2.0 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
  return static_cast<float>(2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(samples.size()));
}
