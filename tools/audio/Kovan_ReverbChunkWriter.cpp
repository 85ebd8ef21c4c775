#include "tools/audio/Kovan_ReverbChunkWriter.h"

void Kovan_AudioChunk_AddReverbPresets(Kovan_ChunkWriter& chunks,
                                       const std::vector<Kovan_ReverbPresetDesc>& presets, int32_t version) {
  Kovan_ByteWriter body;
  body.U32(static_cast<uint32_t>(presets.size()));
  for (const Kovan_ReverbPresetDesc& desc : presets) {
    const Kovan_ReverbPreset& p = desc.m_xPreset;
    body.PaddedText(desc.m_sName).I32(p.m_iRoom).I32(p.m_iRoomHf).F32(p.m_fRoomRolloff).F32(p.m_fDecayTime);
    body.F32(p.m_fDecayHfRatio).I32(p.m_iReflections).F32(p.m_fReflectionsDelay).I32(p.m_iReverb);
    body.F32(p.m_fDiffusion).F32(p.m_fDensity).F32(p.m_fHfReference);
  }
  chunks.Add("RVBP", version, {0}, body.Bytes());
}

void Kovan_AudioChunk_AddModuleReverb(Kovan_ChunkWriter& chunks, int32_t defaultValue,
                                      const std::vector<int32_t>& values) {
  Kovan_ByteWriter body;
  for (int32_t value : values) body.I32(value);
  chunks.Add("MRVB", 0, {0, static_cast<uint32_t>(values.size()), static_cast<uint32_t>(defaultValue)},
             body.Bytes());
}
