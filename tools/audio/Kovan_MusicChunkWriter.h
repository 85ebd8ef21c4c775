#pragma once
// The writer of the music chunks "DYMC" and "DYMU": the layer name table, tracks and
// transitions, each record in the version the reader knows last; and of the music's
// part of a level snapshot (the "DYMG" body): its players, request and queue.

#include <cstdint>
#include <optional>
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

// A saved player: where it stood in its track (0: none), its flags and layer levels, and
// its next pass's start when it had one opening.
struct Kovan_MusicPlayerStateDesc {
  float m_fPosition = 0.0f;
  uint32_t m_uTrackHash = 0;
  bool m_bLooping = true;
  bool m_bStarted = true;
  float m_afLevels[3] = {1.0f, 1.0f, 1.0f};
  std::optional<float> m_oNextStart;
  bool m_bSwapPending = false;
  uint8_t m_uVersion = 1;
};

struct Kovan_MusicStateDesc {
  std::optional<Kovan_MusicPlayerStateDesc> m_aoPlayers[2];
  uint32_t m_uRequestKey = 0;  // 0: no request being run
  float m_fRequestElapsed = -1.0f;
  std::vector<uint32_t> m_auQueue;  // front first
  uint8_t m_uVersion = 2;
};
Kovan_Bytes Kovan_MusicState_Write(const Kovan_MusicStateDesc& state);
