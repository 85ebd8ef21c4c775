#pragma once
// The flanger and the chorus: the dry signal mixed with itself delayed by a triangle
// oscillator's sweep (the chorus on top of a fixed delay), read between frames by a
// linear blend. They differ in how many blocks they look back and how fast they sweep.

#include "engine/audio/effects/Kovan_AudioEffect.h"

class Kovan_DelayEffect : public Kovan_AudioEffect {
 public:
  struct Shape {
    uint32_t m_uKind;
    uint32_t m_uHistoryBlocks;  // the current block included
    float m_fSweepSeconds;      // half the triangle's period
  };
  static Shape Flanger() { return {kKovanAudioEffectFlanger, 3, 0.5f}; }
  static Shape Chorus() { return {kKovanAudioEffectChorus, 4, 1.0f}; }

  Kovan_DelayEffect(const Shape& shape, float sampleRate);

 protected:
  void DoProcess(float* buffer, uint32_t frames, uint32_t channels, const uint8_t* block) override;

 private:
  // The chorus block, the flanger's read into it with no fixed delay.
  Kovan_ChorusBlock ReadBlock(const uint8_t* block) const;
  float StepOscillator();

  Shape m_xShape;
  float m_fSampleRate;
  float m_fOscillator = 0.0f;
  bool m_bRising = true;
  Kovan_AudioHistory m_xHistory;
};
