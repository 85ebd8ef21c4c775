/*
 * Scales colour, alpha and intensity for the elements that ask, from curves sampled by the game
 * clock. Modulate and ModulateRange both go through Compute, which fills m_xOutputs once per
 * frame, so every asker in a frame sees the same random jitter. Outputs whose flag is not set keep
 * their initial values.
 */
#include "engine/fx/Kovan_FXComposite_Modulator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math/Kovan_Random.h"
#include "engine/fx/Kovan_PFX_Time.h"

namespace {

constexpr uint32_t kJitter = 1u << 0, kColour = 1u << 1, kAlpha = 1u << 2, kLoop = 1u << 3;

}  // namespace

Kovan_FXComposite_ModulatorElement::Kovan_FXComposite_ModulatorElement(
    const Kovan_FXComposite_ModulatorDef* definition)
    : Kovan_FXComposite_Element(definition),
      m_fPhase(Kovan_Random_UnitFloat()),
      m_fStart(Kovan_PFX_GetFrameTimes().m_fGameClock) {}

// The random phase counts only when looping or without a period; a single run starts at 0 and
// holds at 1. With period 4, start 10 and phase 0.5, clock 13 gives 0.75 for a single run and
// 1.25, wrapped to 0.25, when looping.
float Kovan_FXComposite_ModulatorElement::CurvePosition(float now) const {
  const float period = Def().m_fPeriod;
  if (period <= 0.0f) return m_fPhase;
  const float run = (now - m_fStart) / period;
  if ((Def().m_uFlags & kLoop) == 0) return std::clamp(run, 0.0f, 1.0f);
  const float looped = std::fmod(run + m_fPhase, 1.0f);
  // fmod keeps the sign of its input, so a clock earlier than the start needs the added 1 to land
  // in range.
  return looped < 0.0f ? looped + 1.0f : looped;
}

void Kovan_FXComposite_ModulatorElement::Compute() {
  const Kovan_PFX_FrameTimes times = Kovan_PFX_GetFrameTimes();
  // The flag is needed besides the frame number: m_uComputedFrame starts at 0, which would pass
  // for already computed in frame 0.
  if (m_bComputed && m_uComputedFrame == times.m_uFrame) return;
  m_bComputed = true;
  m_uComputedFrame = times.m_uFrame;
  const uint32_t flags = Def().m_uFlags;
  const float t = CurvePosition(times.m_fGameClock);
  if ((flags & (kColour | kAlpha)) != 0) {
    const Kovan_Curve4::Value colour = Def().m_xColour.SampleTable(t);
    if ((flags & kColour) != 0) std::copy(colour.begin(), colour.begin() + 3, m_xOutputs.m_afColour);
    if ((flags & kAlpha) != 0) m_xOutputs.m_fAlpha = colour[3];
  }
  if ((flags & kJitter) != 0) {
    // A jitter of 0.3 at time scale 1 draws from 0.7 to 1; time scale 0 makes the lower end 1, so
    // the intensity holds still.
    const float lowest = std::clamp(1.0f - Def().m_xJitter.SampleTable(t) * times.m_fTimeScale, 0.0f, 1.0f);
    m_xOutputs.m_fIntensity = Kovan_Random_FloatInRange(lowest, 1.0f);
  }
}

bool Kovan_FXComposite_ModulatorElement::Modulate(Kovan_FXModulation& values) {
  if ((Def().m_uFlags & (kJitter | kColour | kAlpha)) == 0) return false;
  Compute();
  values.m_fIntensity *= m_xOutputs.m_fIntensity;
  for (int c = 0; c < 3; ++c) values.m_afColour[c] *= m_xOutputs.m_afColour[c];
  values.m_fAlpha *= m_xOutputs.m_fAlpha;
  return true;
}

bool Kovan_FXComposite_ModulatorElement::ModulateRange(Kovan_FXModulation& query, Kovan_FXModulation& low,
                                                       Kovan_FXModulation& high) {
  if (!Modulate(query)) return false;
  const uint32_t flags = Def().m_uFlags;
  const Kovan_Curve4& colour = Def().m_xColour;
  if ((flags & (kColour | kAlpha)) != 0 && colour.GetSampleCount() > 0) {
    std::array<float, 4> lowest, highest;
    for (int lane = 0; lane < 4; ++lane) {
      // Samples are interleaved four floats each, so one lane is read with a stride of 4: red at
      // 0, 4, 8, alpha at 3, 7, 11.
      const float* sample = colour.GetSamples() + lane;
      lowest[lane] = highest[lane] = *sample;
      for (uint32_t i = 1; i < colour.GetSampleCount(); ++i) {
        lowest[lane] = std::min(lowest[lane], sample[i * 4]);
        highest[lane] = std::max(highest[lane], sample[i * 4]);
      }
    }
    for (int c = 0; c < 3 && (flags & kColour) != 0; ++c) {
      low.m_afColour[c] *= lowest[c];
      high.m_afColour[c] *= highest[c];
    }
    if ((flags & kAlpha) != 0) {
      low.m_fAlpha *= lowest[3];
      high.m_fAlpha *= highest[3];
    }
  }
  const Kovan_Curve& jitter = Def().m_xJitter;
  if ((flags & kJitter) != 0 && jitter.GetSampleCount() > 0) {
    // The largest jitter gives the lowest intensity. High is left alone because jitter never lifts
    // the intensity above 1.
    const float deepest = *std::max_element(jitter.GetSamples(), jitter.GetSamples() + jitter.GetSampleCount());
    low.m_fIntensity *= std::clamp(1.0f - deepest * Kovan_PFX_GetFrameTimes().m_fTimeScale, 0.0f, 1.0f);
  }
  return true;
}
