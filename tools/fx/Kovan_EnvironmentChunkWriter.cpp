#include "tools/fx/Kovan_EnvironmentChunkWriter.h"

Kovan_Bytes Kovan_EnvChunk_FragBody(const Kovan_FXGroup& group) {
  Kovan_ByteWriter data;
  data.U32(group.m_uId).I32(static_cast<int32_t>(group.m_axEntries.size()));
  for (const Kovan_FXGroupEntry& e : group.m_axEntries) {
    data.U32(e.m_uValue).F32(e.m_xOffset.x).F32(e.m_xOffset.y).F32(e.m_xOffset.z);
    data.U32(e.m_uFlags).I32(e.m_iCount);
  }
  return data.Bytes();
}

void Kovan_EnvChunk_AddFrag(Kovan_ChunkWriter& chunks, const Kovan_FXGroup& group) {
  chunks.Add("FRAG", 0, {group.m_bModel ? 1u : 0u}, Kovan_EnvChunk_FragBody(group));
}
