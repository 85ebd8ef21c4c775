#pragma once
// One mixer category: its own level, the switches its sounds inherit, and the fades that
// move its level, mute and solo toward a target over real time.

#include <cstdint>

// One category's target settings: as read from SDMX, and as one entry of a preset.
struct Kovan_MixerSettings {
  float m_fVolume = 1.0f;
  // Carried from the file and copied along; nothing reads them.
  float m_afCarried[2] = {0.5f, 1.0f};
  uint8_t m_uCarried = 0;
  uint8_t m_bMute = 0;
  uint8_t m_bSolo = 0;
  uint8_t m_bRealTime = 0;
  // Reverb send, distance filter, Doppler, occlusion filter, effect chain.
  uint8_t m_abAllow[5] = {1, 1, 1, 1, 1};
  uint32_t m_uCategoryHash = 0;  // preset entries only
};

enum Kovan_MixerAllow : int32_t {
  kKovanMixerAllowReverbSend = 0,
  kKovanMixerAllowDistanceFilter = 1,
  kKovanMixerAllowDoppler = 2,
  kKovanMixerAllowOcclusionFilter = 3,
  kKovanMixerAllowEffectChain = 4,
};

struct Kovan_MixerCategory {
  float m_fVolume = 1.0f;
  float m_afCarried[2] = {0.5f, 1.0f};
  uint8_t m_uCarried = 0;
  uint8_t m_bMuted = 0;
  uint8_t m_bSoloed = 0;
  uint8_t m_bRealTime = 0;
  uint8_t m_abAllow[5] = {1, 1, 1, 1, 1};
  Kovan_MixerCategory* m_pxParent = nullptr;
  // Named code_...: presets never change it.
  uint8_t m_bCodeControlled = 0;
  float m_fEffectiveVolume = 1.0f;
  int32_t m_iUpdateStamp = 0;
  uint8_t m_bTargetSolo = 0;
  uint8_t m_bTargetMute = 0;
  float m_fSoloBlend = 1.0f;  // 1 = not soloed, 0 = fully soloed
  float m_fMuteBlend = 1.0f;  // 1 = audible, 0 = silent
  float m_fFadeStart = 1.0f;
  float m_fFadeTarget = 1.0f;
  float m_fFadeProgress = 1.0f;  // 1 = done
  float m_fFadeTime = 0.0f;      // 0 = no fade running
  uint32_t m_uNameHash = 0;

  // Starts a fade of `fadeSeconds` toward the settings (0 = at once); sets the master dirty.
  void SetTarget(const Kovan_MixerSettings& settings, float fadeSeconds);
  // The category of that name (null = top level); sets the master dirty.
  void SetParent(uint32_t parentHash);
  // One real-time step of the running fade; true while anything still moved.
  bool FadeStep(float realSeconds);
};
