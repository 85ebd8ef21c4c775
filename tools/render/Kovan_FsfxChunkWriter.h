#pragma once
// Writers of the full-screen effects' chunks: "FSX2" (one definition: the header fields by
// chunk version, then each element as its type id and record) and "AFSO" (the substitution
// table: sets of (from, to) pairs).

#include <cstdint>
#include <string>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_FsfxElementDesc {
  int32_t m_iType = 0;
  int32_t m_iVersion = 1;
  uint32_t m_uEnableMask = 127;
  Kovan_Bytes m_xBody;
  // Written as the size word instead of the body's length when set (for refused records).
  int64_t m_iSizeOverride = -1;
};

struct Kovan_FsfxDefinitionDesc {
  int32_t m_iChunkVersion = 4;
  uint32_t m_uNameHash = 0;
  std::string m_sName;
  int32_t m_iPriority = 5;
  bool m_bExclusive = true;
  float m_afRegion[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  std::vector<Kovan_FsfxElementDesc> m_axElements;
  // Written as the element count when set (for refused chunks).
  int64_t m_iCountOverride = -1;
};

// The definition body as the chunk carries it (fields by m_iChunkVersion).
Kovan_Bytes Kovan_FsfxChunk_DefinitionBody(const Kovan_FsfxDefinitionDesc& definition);
void Kovan_FsfxChunk_AddDefinition(Kovan_ChunkWriter& chunks, const Kovan_FsfxDefinitionDesc& definition);

struct Kovan_FsfxSubstitutionSetDesc {
  uint32_t m_uKey = 0;
  std::vector<std::pair<uint32_t, uint32_t>> m_axPairs;  // from, to
};
void Kovan_FsfxChunk_AddSubstitutions(Kovan_ChunkWriter& chunks,
                                      const std::vector<Kovan_FsfxSubstitutionSetDesc>& sets);

// The versions an engine element type reads (none for an unknown type).
std::vector<int32_t> Kovan_FsfxChunk_ReadVersions(int32_t type);
// A body of the type and version whose fields hold distinct small values (texts empty).
Kovan_Bytes Kovan_FsfxChunk_PatternBody(int32_t type, int32_t version);
