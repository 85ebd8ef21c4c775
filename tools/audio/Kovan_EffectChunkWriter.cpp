/*
 * Writes the "ADSP" chunk as a chain count, then for each chain its name, its setting count and
 * its settings, while two small helpers build the common kinds of setting.
 */
#include "tools/audio/Kovan_EffectChunkWriter.h"

Kovan_EffectSettingDesc Kovan_EffectSetting_FirTap(int tap, float gain) {
  Kovan_EffectSettingDesc setting;
  // The list starts as 25 zeros, so tap has to lie in 0 to 24.
  setting.m_afCoefficients[static_cast<size_t>(tap)] = 1.0f;
  setting.m_fGain = gain;
  return setting;
}

Kovan_EffectSettingDesc Kovan_EffectSetting_Floats(uint32_t kind, uint32_t version,
                                                   std::vector<float> values) {
  Kovan_EffectSettingDesc setting;
  setting.m_uKind = kind;
  setting.m_uVersion = version;
  setting.m_afValues = std::move(values);
  return setting;
}

void Kovan_AudioChunk_AddEffectChains(Kovan_ChunkWriter& chunks,
                                      const std::vector<Kovan_EffectChainDesc>& chains, int32_t version) {
  Kovan_ByteWriter body;
  body.U32(static_cast<uint32_t>(chains.size()));
  for (const Kovan_EffectChainDesc& chain : chains) {
    body.PaddedText(chain.m_sName).U32(static_cast<uint32_t>(chain.m_axSettings.size()));
    for (const Kovan_EffectSettingDesc& setting : chain.m_axSettings) {
      body.U32(setting.m_uKind).U32(setting.m_uVersion);
      // These floats go out without a count, so the caller has to supply exactly as many as the
      // kind's record holds.
      if (setting.m_uKind != 0) {
        for (float value : setting.m_afValues) body.F32(value);
        continue;
      }
      body.U32(setting.m_uMode).F32(setting.m_afDesign[0]).F32(setting.m_afDesign[1]).F32(setting.m_fGain);
      // The third design value comes after the gain, apart from the first two; this is the
      // record's field order.
      body.F32(setting.m_afDesign[2]).U8(setting.m_bEnabled ? 1 : 0);
      body.U32(static_cast<uint32_t>(setting.m_afCoefficients.size()));
      for (float value : setting.m_afCoefficients) body.F32(value);
    }
  }
  chunks.Add("ADSP", version, {0}, body.Bytes());
}
