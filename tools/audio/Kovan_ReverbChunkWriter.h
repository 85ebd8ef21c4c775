#pragma once
// Writers of the reverb chunks: presets "RVBP" and the per-module values "MRVB".

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/reverb/Kovan_Reverb.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_ReverbPresetDesc {
  std::string m_sName;
  Kovan_ReverbPreset m_xPreset;  // the reverb delay is not written
};

void Kovan_AudioChunk_AddReverbPresets(Kovan_ChunkWriter& chunks,
                                       const std::vector<Kovan_ReverbPresetDesc>& presets,
                                       int32_t version = 0);
void Kovan_AudioChunk_AddModuleReverb(Kovan_ChunkWriter& chunks, int32_t defaultValue,
                                      const std::vector<int32_t>& values);
