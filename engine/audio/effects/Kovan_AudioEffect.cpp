/*
 * Shared ground for the engine's effects: it copies a voice's input to its output, finds the
 * parameter block and hands both to the subclass's DoProcess. Effects that look back keep a
 * Kovan_AudioHistory, on which Fit must succeed before Push or Frame is used, because Fit sizes
 * the buffer. The factory at the end builds the effect that matches a kind.
 */
#include "engine/audio/effects/Kovan_AudioEffect.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/audio/effects/Kovan_DelayEffects.h"
#include "engine/audio/effects/Kovan_FirFilterEffect.h"
#include "engine/audio/effects/Kovan_NoiseGainEffect.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"

uint32_t Kovan_AudioEffect_BlockSize(uint32_t kind) {
  constexpr uint32_t kSizes[kKovanAudioEffectKinds] = {sizeof(Kovan_FirBlock), sizeof(Kovan_NoiseGainBlock),
                                                       sizeof(Kovan_FlangerBlock), sizeof(Kovan_ChorusBlock)};
  return kind < kKovanAudioEffectKinds ? kSizes[kind] : 0;
}

void Kovan_AudioEffect::Process(const float* input, uint32_t inputChannels, float* output,
                                uint32_t outputChannels, uint32_t frames) {
  for (uint32_t frame = 0; frame < frames; ++frame) {
    for (uint32_t c = 0; c < outputChannels; ++c) {
      // An output channel with no matching input takes channel 0, so mono input reaches both sides
      // of a stereo output.
      const uint32_t from = c < inputChannels ? c : 0;
      output[static_cast<size_t>(frame) * outputChannels + c] =
          input[static_cast<size_t>(frame) * inputChannels + from];
    }
  }
  if (inputChannels == outputChannels && frames > 0) DoProcess(output, frames, outputChannels, Block());
}

const uint8_t* Kovan_AudioEffect::Block() const {
  const std::vector<uint8_t>& set = GetParameters();
  // Subclasses copy a whole struct from this pointer, so a set of another size must not reach
  // them.
  return set.size() == m_uBlockSize ? set.data() : m_auZeros.data();
}

bool Kovan_AudioHistory::Fit(uint32_t frames, uint32_t channels, size_t totalFrames) {
  if (m_uFrames == 0) {
    m_uFrames = frames;
    m_uChannels = channels;
    m_afSamples.assign(totalFrames * channels, 0.0f);
  }
  return frames == m_uFrames && channels == m_uChannels;
}

void Kovan_AudioHistory::Push(const float* block, uint32_t frames, size_t kept) {
  const size_t keptSamples = kept * m_uChannels;
  // With 25 kept and blocks of 480 frames, frames 480..504 move to 0..24 and the new block lands
  // at 25. It is a memmove because the two ranges overlap when more frames are kept than a block
  // holds.
  std::memmove(m_afSamples.data(), m_afSamples.data() + m_afSamples.size() - keptSamples,
               keptSamples * sizeof(float));
  std::memcpy(m_afSamples.data() + keptSamples, block,
              static_cast<size_t>(frames) * m_uChannels * sizeof(float));
}

Kovan_AudioEffect* Kovan_AudioEffect_Create(uint32_t kind) {
  const float rate = static_cast<float>(Kovan_XAudio2_GetDeviceDetails().sampleRate);
  switch (kind) {
    case kKovanAudioEffectFir:
      return new (std::nothrow) Kovan_FirFilterEffect();
    case kKovanAudioEffectNoiseGain:
      return new (std::nothrow) Kovan_NoiseGainEffect();
    case kKovanAudioEffectFlanger:
      return new (std::nothrow) Kovan_DelayEffect(Kovan_DelayEffect::Flanger(), rate);
    case kKovanAudioEffectChorus:
      return new (std::nothrow) Kovan_DelayEffect(Kovan_DelayEffect::Chorus(), rate);
    default:
      return nullptr;
  }
}
