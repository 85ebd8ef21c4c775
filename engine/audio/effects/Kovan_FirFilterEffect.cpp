/*
 * Filters a block in place by convolving a copy of it, held after the last 25 frames of the block
 * before.
 */
#include "engine/audio/effects/Kovan_FirFilterEffect.h"

#include <algorithm>
#include <cstring>

void Kovan_FirFilterEffect::DoProcess(float* buffer, uint32_t frames, uint32_t channels,
                                      const uint8_t* block) {
  if (!m_xHistory.Fit(frames, channels, kKovanFirTaps + frames)) return;
  Kovan_FirBlock parameters;
  std::memcpy(&parameters, block, sizeof(parameters));
  m_xHistory.Push(buffer, frames, kKovanFirTaps);
  for (uint32_t i = 0; i < frames; ++i) {
    for (uint32_t j = 0; j < channels; ++j) {
      float sum = 0.0f;
      for (uint32_t k = 0; k < kKovanFirTaps; ++k)
        sum += parameters.m_afCoefficients[k] * m_xHistory.Frame(i + k)[j];
      buffer[static_cast<size_t>(i) * channels + j] = std::clamp(sum * parameters.m_fGain, -1.0f, 1.0f);
    }
  }
}
