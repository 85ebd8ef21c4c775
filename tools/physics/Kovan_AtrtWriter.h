#pragma once
// Writes the level's capsule set, the "ATRT" chunk: the link-value pool, the static
// capsules, from version 4 the attached capsules, and the box tree over the static
// capsules (leaf i = static capsule i), each field in the layout of the given version.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr int32_t kKovanAtrtCurrentVersion = 6;

struct Kovan_ToolCapsule {
  uint32_t m_uKind = 0;
  float m_fRadius = 1.0f;
  Kovan_Vector3 m_xEndA;
  Kovan_Vector3 m_xEndB;
  uint32_t m_uId = 0;
  uint32_t m_uLinkCount = 0;
  uint32_t m_uFirstLink = 0;   // written only when the count is not 0
  Kovan_Vector3 m_xDirection;  // version 5 on (the local direction of attached ones)
  uint32_t m_uFlags = 1;       // version 6 on
  // Attached capsules only.
  uint32_t m_uEntityId = 0;
  Kovan_Vector3 m_xLocalEndA;
  Kovan_Vector3 m_xLocalEndB;
};

struct Kovan_ToolAtrt {
  int32_t m_iVersion = kKovanAtrtCurrentVersion;
  std::vector<uint32_t> m_auLinkPool;
  std::vector<Kovan_ToolCapsule> m_axStatic;
  std::vector<Kovan_ToolCapsule> m_axAttached;  // left out below version 4
};

// The chunk body.
Kovan_Bytes Kovan_AtrtWriter_Body(const Kovan_ToolAtrt& atrt);
// The whole chunk, with the 16-byte header of the set's version.
void Kovan_AtrtWriter_Add(Kovan_ChunkWriter& chunks, const Kovan_ToolAtrt& atrt);
