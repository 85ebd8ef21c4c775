#pragma once
// The writer of the lip-sync chunk "LSAD": per track its name, its entry count and its
// entries as tagged records, then the end record.

#include <cstdint>
#include <vector>

#include "engine/audio/lipsync/Kovan_LipSync.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_LipSyncTrackDesc {
  uint32_t m_uNameHash = 0;
  // The count written; the entries' size when negative (more entries than declared).
  int64_t m_iDeclaredCount = -1;
  std::vector<Kovan_LipSyncEntry> m_axEntries;
};

void Kovan_AudioChunk_AddLipSync(Kovan_ChunkWriter& chunks,
                                 const std::vector<Kovan_LipSyncTrackDesc>& tracks);
