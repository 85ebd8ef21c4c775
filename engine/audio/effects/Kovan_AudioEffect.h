#pragma once
// The engine's own audio effects, run in the voice graph's effect chains: a 25-tap FIR
// filter, a noise gain (a fluttering amplitude), a flanger and a chorus. Each works in
// place on 32-bit float frames with state of its own per voice, and reads the parameter
// block its chain slot was last given (all zero until then).

#include <cstdint>
#include <vector>

#include "platform/audio/Kovan_XAudio2.h"

enum Kovan_AudioEffectKind : uint32_t {
  kKovanAudioEffectFir = 0,
  kKovanAudioEffectNoiseGain = 1,
  kKovanAudioEffectFlanger = 2,
  kKovanAudioEffectChorus = 3,
};
inline constexpr uint32_t kKovanAudioEffectKinds = 4;
inline constexpr uint32_t kKovanFirTaps = 25;

// The parameter blocks, as chains hand them over.
struct Kovan_FirBlock {
  uint32_t m_uMode = 0;
  float m_afDesign[3] = {120.0f, 0.0f, 0.0f};
  float m_fGain = 1.0f;
  uint8_t m_bEnabled = 1;
  uint8_t m_auPad[3] = {};
  float m_afCoefficients[kKovanFirTaps] = {};
};
struct Kovan_NoiseGainBlock {
  float m_fAmount = 0.0f;
};
struct Kovan_FlangerBlock {
  float m_fDepthMs = 5.0f;
  float m_fMix = 1.0f;
  float m_fGain = 1.0f;
};
struct Kovan_ChorusBlock {
  float m_fDelayMs = 20.0f;
  float m_fDepthMs = 5.0f;
  float m_fMix = 1.0f;
  float m_fGain = 1.0f;
};
static_assert(sizeof(Kovan_FirBlock) == 124 && sizeof(Kovan_NoiseGainBlock) == 4 &&
              sizeof(Kovan_FlangerBlock) == 12 && sizeof(Kovan_ChorusBlock) == 16);

// The block size of a kind; 0 for an unknown kind.
uint32_t Kovan_AudioEffect_BlockSize(uint32_t kind);

class Kovan_AudioEffect : public Kovan_XAudio2Effect {
 public:
  explicit Kovan_AudioEffect(uint32_t blockSize) : m_uBlockSize(blockSize) {}
  // In place: the output starts as the input; a channel count that differs passes through.
  void Process(const float* input, uint32_t inputChannels, float* output, uint32_t outputChannels,
               uint32_t frames) override;

 protected:
  virtual void DoProcess(float* buffer, uint32_t frames, uint32_t channels, const uint8_t* block) = 0;
  // The block now set, or zeros before any (and for a block of the wrong size).
  const uint8_t* Block() const;

 private:
  uint32_t m_uBlockSize;
  std::vector<uint8_t> m_auZeros = std::vector<uint8_t>(m_uBlockSize, 0);
};

// History kept between blocks by the filters that look back: fixed by the first block's
// frame and channel counts; a block of other counts is left unprocessed.
class Kovan_AudioHistory {
 public:
  // False when the counts differ from the first call's.
  bool Fit(uint32_t frames, uint32_t channels, size_t totalFrames);
  // Keeps the last `kept` frames at the start and appends the block after them.
  void Push(const float* block, uint32_t frames, size_t kept);
  const float* Frame(size_t index) const { return &m_afSamples[index * m_uChannels]; }

 private:
  std::vector<float> m_afSamples;
  uint32_t m_uFrames = 0;
  uint32_t m_uChannels = 0;
};

// A new effect of the kind with one reference, or null for an unknown kind. The flanger
// and chorus take the device's sample rate now.
Kovan_AudioEffect* Kovan_AudioEffect_Create(uint32_t kind);
