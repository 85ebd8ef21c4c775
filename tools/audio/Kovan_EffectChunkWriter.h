#pragma once
// The writer of the effect chain chunk "ADSP": chains of settings, each its kind and its
// record in any version.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_EffectSettingDesc {
  uint32_t m_uKind = 0;
  uint32_t m_uVersion = 0;
  // Kinds 1..3: the record's floats in file order (amount; depth, mix, gain; delay, depth, mix, gain).
  std::vector<float> m_afValues;
  // Kind 0: the record's fields; the coefficient count written is the list's size.
  uint32_t m_uMode = 0;
  float m_afDesign[3] = {120.0f, 0.0f, 0.0f};
  float m_fGain = 1.0f;
  bool m_bEnabled = true;
  std::vector<float> m_afCoefficients = std::vector<float>(25, 0.0f);
};

struct Kovan_EffectChainDesc {
  std::string m_sName;
  std::vector<Kovan_EffectSettingDesc> m_axSettings;
};

// A FIR setting whose only tap is `tap` at weight 1.
Kovan_EffectSettingDesc Kovan_EffectSetting_FirTap(int tap, float gain);
Kovan_EffectSettingDesc Kovan_EffectSetting_Floats(uint32_t kind, uint32_t version,
                                                   std::vector<float> values);

void Kovan_AudioChunk_AddEffectChains(Kovan_ChunkWriter& chunks,
                                      const std::vector<Kovan_EffectChainDesc>& chains, int32_t version = 1);
