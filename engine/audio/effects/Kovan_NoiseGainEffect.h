#pragma once
// The noise gain: every frame of a block is scaled by one entry of a gain table made of
// fourteen sines at random phases, so the flutter repeats with every block. The amount
// blends from no change (0) to the full noise (1).

#include "engine/audio/effects/Kovan_AudioEffect.h"

class Kovan_NoiseGainEffect : public Kovan_AudioEffect {
 public:
  Kovan_NoiseGainEffect() : Kovan_AudioEffect(sizeof(Kovan_NoiseGainBlock)) {}
  float GetGain(uint32_t frame) const { return frame < m_afTable.size() ? m_afTable[frame] : 0.0f; }

 protected:
  void DoProcess(float* buffer, uint32_t frames, uint32_t channels, const uint8_t* block) override;
  // Draws new phases from the engine's random generator (on the caller's thread).
  void OnSetParameters() override;

 private:
  // Entries up to `frames`: blocks of a device above 48 kHz are longer than 480 frames.
  void BuildTable(uint32_t frames);

  std::vector<float> m_afPhases;
  std::vector<float> m_afTable = std::vector<float>(480, 0.0f);
  float m_fAmount = 0.0f;
};
