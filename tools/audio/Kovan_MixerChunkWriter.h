#pragma once
// The writer of the mixer chunk "SDMX" (categories and presets) in any version 0..7.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_MixerSettingsDesc {
  float m_fVolume = 1.0f;
  float m_afCarried[2] = {0.5f, 1.0f};
  bool m_bCarried = false;
  bool m_bMute = false;
  bool m_bSolo = false;
  bool m_bRealTime = false;  // v >= 1
  // Reverb send, distance filter (v >= 3), Doppler, occlusion filter (v >= 4), effect chain (v >= 7).
  bool m_abAllow[5] = {true, true, true, true, true};
};

struct Kovan_MixerCategoryDesc {
  std::string m_sName;
  std::string m_sParent;
  Kovan_MixerSettingsDesc m_xSettings;
};

struct Kovan_MixerEntryDesc {
  std::string m_sCategory;  // hashed into the entry
  Kovan_MixerSettingsDesc m_xSettings;
};

struct Kovan_MixerPresetDesc {
  std::string m_sName;
  std::vector<Kovan_MixerEntryDesc> m_axEntries;
  int8_t m_iPriority = 1;  // v >= 2 with the three times
  float m_fFadeIn = 1.0f;
  float m_fFadeOut = 1.0f;
  float m_fDuration = 0.0f;
  uint32_t m_uEffectChainHash = 0;  // v >= 6
};

struct Kovan_MixerDesc {
  float m_fMasterVolume = 1.0f;
  std::vector<Kovan_MixerCategoryDesc> m_axCategories;
  std::vector<Kovan_MixerPresetDesc> m_axPresets;
};

void Kovan_AudioChunk_AddMixer(Kovan_ChunkWriter& chunks, int32_t version, const Kovan_MixerDesc& mixer);
