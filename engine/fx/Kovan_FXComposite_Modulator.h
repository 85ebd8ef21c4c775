#pragma once
// The modulator element: colour, alpha and intensity multipliers that its group's leaves
// (coronas, light shafts, lights) take each frame. The colour curve runs over the
// modulator's period from a random phase, once or looping; the intensity jitters below 1
// by the jitter curve, and not at all while the game clock is paused. However many leaves
// ask, the outputs are worked out once a frame.

#include <cstdint>

#include "engine/fx/Kovan_FXComposite_Element.h"

class Kovan_FXComposite_ModulatorElement : public Kovan_FXComposite_Element {
 public:
  explicit Kovan_FXComposite_ModulatorElement(const Kovan_FXComposite_ModulatorDef* definition);

  // Multiplies the values by the outputs; false (the values untouched) when the
  // definition modulates nothing.
  bool Modulate(Kovan_FXModulation& values) override;
  // After the query, low and high take the colour curve's smallest and largest values
  // over its samples, and low's intensity the deepest jitter.
  bool ModulateRange(Kovan_FXModulation& query, Kovan_FXModulation& low, Kovan_FXModulation& high) override;
  float GetPhase() const { return m_fPhase; }

 private:
  const Kovan_FXComposite_ModulatorDef& Def() const {
    return static_cast<const Kovan_FXComposite_ModulatorDef&>(*m_pxDefinition);
  }
  // Where on the curves the modulator is now, 0..1.
  float CurvePosition(float now) const;
  void Compute();

  float m_fPhase;
  float m_fStart;
  uint32_t m_uComputedFrame = 0;
  bool m_bComputed = false;
  Kovan_FXModulation m_xOutputs;
};
