#pragma once
// Writers of the reverb chunks: presets "RVBP", the per-module values "MRVB" and the
// audio zones "RVBV".

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/reverb/Kovan_Reverb.h"
#include "engine/core/math/Kovan_Bounds.h"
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

// One audio zone of "RVBV": its boxes (bounds and orientation), flags (bit 0 = the
// default zone), preset and, from zone version 1, its mix level.
struct Kovan_AudioZoneDesc {
  int32_t m_iVersion = 1;
  uint32_t m_uId = 0;
  uint32_t m_uFlags = 0;
  std::vector<Kovan_OrientedBounds> m_axBoxes;
  std::string m_sPreset;
  float m_fMixLevel = 1.0f;
};

// The zone set; with `tree`, the box tree over every box in zone order follows.
void Kovan_AudioChunk_AddAudioZones(Kovan_ChunkWriter& chunks, const std::vector<Kovan_AudioZoneDesc>& zones,
                                    bool tree, int32_t version = 0);
