/*
 * Multiplies each frame by an entry of a gain table. Setting the parameters draws new phases and
 * builds the table; processing reads it and rebuilds it with the same phases if a block is longer.
 */
#include "engine/audio/effects/Kovan_NoiseGainEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/math/Kovan_Random.h"

namespace {

constexpr uint32_t kTableFrames = 480;
// 2 pi / 480: the table's sines repeat every 480 frames (10 ms at 48 kHz).
constexpr float kPhaseStep = 0.0130899595f;
constexpr float kTopFrequency = 512.0f;

}  // namespace

void Kovan_NoiseGainEffect::OnSetParameters() {
  Kovan_NoiseGainBlock parameters;
  if (GetParameters().size() != sizeof(parameters)) return;
  std::memcpy(&parameters, GetParameters().data(), sizeof(parameters));
  m_fAmount = parameters.m_fAmount;
  m_afPhases.clear();
  // Steps 2, 3, 4.5 and so on; BuildTable must repeat this sequence to pair each phase with its
  // frequency.
  for (float f = 2.0f; f < kTopFrequency; f *= 1.5f) {
    m_afPhases.push_back(static_cast<float>(Kovan_Random_Global().Next()) * 0x1p-31f * 6.2831f);
  }
  // Keeps a table that has already grown for longer blocks at that length.
  BuildTable(std::max<uint32_t>(kTableFrames, static_cast<uint32_t>(m_afTable.size())));
}

void Kovan_NoiseGainEffect::BuildTable(uint32_t frames) {
  m_afTable.assign(frames, 0.0f);
  for (uint32_t i = 0; i < frames; ++i) {
    float t = 0.0f;
    float f = 2.0f;
    for (float phase : m_afPhases) {
      t = std::clamp(
          t + (1.0f - f / kTopFrequency) * std::sin(phase + f * static_cast<float>(i) * kPhaseStep), -1.0f,
          1.0f);
      f *= 1.5f;
    }
    // With amount 0.25, a noise value of -1 gives 1 - 2 * 0.25 = 0.5, and a value of 1 leaves the
    // gain at 1.
    m_afTable[i] = 1.0f - (1.0f - t) * m_fAmount;
  }
}

void Kovan_NoiseGainEffect::DoProcess(float* buffer, uint32_t frames, uint32_t channels, const uint8_t*) {
  if (frames > m_afTable.size()) BuildTable(frames);
  for (uint32_t i = 0; i < frames; ++i) {
    for (uint32_t j = 0; j < channels; ++j) buffer[static_cast<size_t>(i) * channels + j] *= m_afTable[i];
  }
}
