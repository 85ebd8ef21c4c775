/*
 * Applies settings to a mixer category, either at once or as a fade advanced by repeated FadeStep
 * calls. SetTarget records the targets, and FadeStep moves the level and the solo and mute blends
 * by the same fraction until nothing moves.
 */
#include "engine/audio/mixer/Kovan_MixerCategory.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/Kovan_Mixer.h"

namespace {

// Blends stepped down in equal steps land within float error of 0, not on it.
constexpr float kSilentBlend = 1e-5f;

// Blends run opposite to their flag: on is 0, off is 1.
float Blend(bool on) { return on ? 0.0f : 1.0f; }

// Moves a blend toward 0 (target on) or 1 (target off); true when it moved.
bool StepBlend(float* blend, uint8_t target, float step) {
  // The subtraction may pass below 0; SettleFlag, called right after, brings it back.
  if (target != 0 && *blend > 0.0f) {
    *blend -= step;
    return true;
  }
  if (target == 0 && *blend < 1.0f) {
    *blend = std::min(1.0f, *blend + step);
    return true;
  }
  return false;
}

// The flag becomes set once the blend has reached silence, cleared as soon as it leaves it.
void SettleFlag(float* blend, uint8_t target, uint8_t* flag) {
  // Snapping to exactly 0 also stops StepBlend from reporting further movement.
  if (target != 0 && *blend <= kSilentBlend) {
    *blend = 0.0f;
    *flag = 1;
  } else if (target == 0 && *flag != 0 && *blend > 0.0f) {
    *flag = 0;
  }
}

}  // namespace

void Kovan_MixerCategory::SetTarget(const Kovan_MixerSettings& settings, float fadeSeconds) {
  std::memcpy(m_afCarried, settings.m_afCarried, sizeof(m_afCarried));
  m_uCarried = settings.m_uCarried;
  m_bRealTime = settings.m_bRealTime;
  std::memcpy(m_abAllow, settings.m_abAllow, sizeof(m_abAllow));
  m_fFadeTime = fadeSeconds;
  m_bTargetSolo = settings.m_bSolo;
  m_bTargetMute = settings.m_bMute;
  if (fadeSeconds > 0.0f) {
    // Starting from the present level lets a new target interrupt a running fade without a jump.
    m_fFadeStart = m_fVolume;
    m_fFadeTarget = settings.m_fVolume;
    m_fFadeProgress = 0.0f;
  } else {
    m_bSoloed = settings.m_bSolo;
    m_fSoloBlend = Blend(m_bSoloed != 0);
    m_bMuted = settings.m_bMute;
    m_fMuteBlend = Blend(m_bMuted != 0);
    m_fVolume = m_fFadeStart = m_fFadeTarget = settings.m_fVolume;
    m_fFadeProgress = 1.0f;
  }
  Kovan_Mixer_SetDirty();
}

void Kovan_MixerCategory::SetParent(uint32_t parentHash) {
  m_pxParent = Kovan_Mixer_FindCategory(parentHash);
  Kovan_Mixer_SetDirty();
}

// With a 2 second fade and steps of 0.5, progress goes 0.25, 0.5, 0.75, 1, each returning true;
// the fifth call finds nothing moving, zeroes the fade time and returns false.
bool Kovan_MixerCategory::FadeStep(float realSeconds) {
  if (m_fFadeTime == 0.0f) return false;
  const float step = realSeconds / m_fFadeTime;
  const bool soloMoved = StepBlend(&m_fSoloBlend, m_bTargetSolo, step);
  SettleFlag(&m_fSoloBlend, m_bTargetSolo, &m_bSoloed);
  const bool muteMoved = StepBlend(&m_fMuteBlend, m_bTargetMute, step);
  SettleFlag(&m_fMuteBlend, m_bTargetMute, &m_bMuted);
  if (m_fFadeProgress < 1.0f) {
    m_fFadeProgress = std::min(1.0f, m_fFadeProgress + step);
    m_fVolume = (1.0f - m_fFadeProgress) * m_fFadeStart + m_fFadeProgress * m_fFadeTarget;
    return true;
  }
  if (!soloMoved && !muteMoved) {
    m_fFadeTime = 0.0f;
    return false;
  }
  return true;
}
