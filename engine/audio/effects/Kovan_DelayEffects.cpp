/*
 * Runs the flanger and the chorus through one delay line. Each block is pushed into the history
 * first; then every frame steps the triangle oscillator, turns it into a delay in frames and
 * blends the two history frames around that point with the dry signal.
 */
#include "engine/audio/effects/Kovan_DelayEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

Kovan_DelayEffect::Kovan_DelayEffect(const Shape& shape, float sampleRate)
    : Kovan_AudioEffect(Kovan_AudioEffect_BlockSize(shape.m_uKind)),
      m_xShape(shape),
      m_fSampleRate(sampleRate) {}

Kovan_ChorusBlock Kovan_DelayEffect::ReadBlock(const uint8_t* block) const {
  Kovan_ChorusBlock parameters;
  if (m_xShape.m_uKind == kKovanAudioEffectChorus) {
    std::memcpy(&parameters, block, sizeof(parameters));
    return parameters;
  }
  Kovan_FlangerBlock flanger;
  std::memcpy(&flanger, block, sizeof(flanger));
  // The flanger takes the chorus layout with a fixed delay of 0, so DoProcess needs one formula.
  return {0.0f, flanger.m_fDepthMs, flanger.m_fMix, flanger.m_fGain};
}

float Kovan_DelayEffect::StepOscillator() {
  // A 0.5 s sweep at 48000 Hz gives 1/24000 per frame: 24000 frames up, then 24000 down.
  const float step = 1.0f / (m_xShape.m_fSweepSeconds * m_fSampleRate);
  m_fOscillator += m_bRising ? step : -step;
  if (m_fOscillator >= 1.0f) {
    m_fOscillator = 1.0f;
    m_bRising = false;
  } else if (m_fOscillator <= 0.0f) {
    m_fOscillator = 0.0f;
    m_bRising = true;
  }
  return m_fOscillator;
}

void Kovan_DelayEffect::DoProcess(float* buffer, uint32_t frames, uint32_t channels, const uint8_t* block) {
  const size_t kept = static_cast<size_t>(m_xShape.m_uHistoryBlocks - 1) * frames;
  if (!m_xHistory.Fit(frames, channels, kept + frames)) return;
  const Kovan_ChorusBlock p = ReadBlock(block);
  m_xHistory.Push(buffer, frames, kept);
  // A mix of 1 gives equal halves of dry and delayed signal.
  const float wet = p.m_fMix * 0.5f;
  const float perMs = 0.001f * m_fSampleRate;
  // The blend also reads one frame beyond the whole delay. At i = 0 the longest delay reaches
  // index kept - (kept - 1) - 1 = 0, the start of the history.
  const float longest = static_cast<float>(kept - 1);
  for (uint32_t i = 0; i < frames; ++i) {
    const float delay =
        std::clamp(StepOscillator() * p.m_fDepthMs * perMs + p.m_fDelayMs * perMs, 0.0f, longest);
    const size_t whole = static_cast<size_t>(std::floor(delay));
    const float part = delay - static_cast<float>(whole);
    const size_t current = kept + i;
    const float* nearer = m_xHistory.Frame(current - whole);
    const float* further = m_xHistory.Frame(current - whole - 1);
    for (uint32_t j = 0; j < channels; ++j) {
      const float s1 = nearer[j];
      const float s2 = further[j];
      float delayed = (1.0f - part) * s1 + part * s2;
      if (s1 == s2 || part <= 0.0f) delayed = s1;
      if (part >= 1.0f) delayed = s2;
      const size_t at = static_cast<size_t>(i) * channels + j;
      buffer[at] = (buffer[at] * (1.0f - wet) + delayed * wet) * p.m_fGain;
    }
  }
}
