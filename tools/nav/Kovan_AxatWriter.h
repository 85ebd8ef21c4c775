#pragma once
// Writes animation-template sequences, the "AXAT" chunk: chunk versions 0 and 1 (with an
// empty choice-record part), sequence kinds 0 to 3, entries of base versions 0 to 2.
// Fields are written as given, so tests can write refused chunks too.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_ToolAxatEntry {
  int32_t m_iEntryVersion = 0;
  int32_t m_iBaseVersion = 2;
  uint32_t m_uFlags = 1u << 6;  // names an animation by hash
  float m_fLeadIn = 0.2f;
  uint32_t m_uName = 0;
  uint32_t m_uExtra = 0;
  float m_fCount = 0.0f;
  int32_t m_iSubSequence = -1;
  float m_fWeight = 1.0f;
};

struct Kovan_ToolAxatSequence {
  int32_t m_iKind = 1;
  uint32_t m_uSetVersion = 1;  // kind 3's own version (0: the total weight is summed on load)
  int32_t m_iBodyVersion = 0;
  uint32_t m_uId = 0;
  std::string m_sName;
  std::vector<Kovan_ToolAxatEntry> m_axEntries;
  float m_fMaximumInterval = 30.0f;
  float m_fMinimumInterval = 10.0f;
  float m_fTotalWeight = 0.0f;
};

struct Kovan_ToolAxat {
  int32_t m_iVersion = 0;
  std::vector<Kovan_ToolAxatSequence> m_axSequences;
  // Written instead of the sequence count when not -1.
  int32_t m_iCountOverride = -1;
};

Kovan_Bytes Kovan_AxatWriter_Body(const Kovan_ToolAxat& axat);
void Kovan_AxatWriter_Add(Kovan_ChunkWriter& chunks, const Kovan_ToolAxat& axat);
