#pragma once
// The 25-tap FIR filter: every output sample weighs the 25 input samples before it
// (c[24] the one just before), times the output gain, limited to -1..1.

#include "engine/audio/effects/Kovan_AudioEffect.h"

class Kovan_FirFilterEffect : public Kovan_AudioEffect {
 public:
  Kovan_FirFilterEffect() : Kovan_AudioEffect(sizeof(Kovan_FirBlock)) {}

 protected:
  void DoProcess(float* buffer, uint32_t frames, uint32_t channels, const uint8_t* block) override;

 private:
  Kovan_AudioHistory m_xHistory;
};
