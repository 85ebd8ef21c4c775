#pragma once
// The writer of the music chunks "DYMC" and "DYMU": the layer name table, tracks and
// transitions, each record in the version the reader knows last.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/music/Kovan_MusicRecords.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_MusicChunkDesc {
  std::vector<std::string> m_asLayerNames;
  std::vector<Kovan_MusicTrack> m_axTracks;
  std::vector<Kovan_MusicTransition> m_axTransitions;
};

// A track of two layers with its tempo and loop section (keep set).
Kovan_MusicTrack Kovan_MusicTrack_Make(const std::string& name, std::vector<std::string> layers,
                                       int32_t tempo, float loopStart, float loopEnd);
// A transition of the kind with its defaults, keyed by the track's name.
Kovan_MusicTransition Kovan_MusicTransition_Make(const std::string& track, int32_t kind);

// "DYMC" (with the name table), or "DYMU" of `version` (the table below version 2).
void Kovan_AudioChunk_AddMusic(Kovan_ChunkWriter& chunks, const Kovan_MusicChunkDesc& music,
                               bool update = false, int32_t version = 2);
