#include "tools/characters/Kovan_ActorRecordWriter.h"

Kovan_Bytes Kovan_ActorRecord_Write(const Kovan_ActorRecordDesc& r) {
  Kovan_ByteWriter out;
  const uint32_t v = r.m_uVersion;
  out.U32(v).Raw(Kovan_ServerObjectRecord_Write(r.m_xServer, 4));
  if (v < 3 || v > 10) return out.Bytes();
  if (v >= 5) out.I32(r.m_iAllegiance);
  if (v >= 6) out.F32(r.m_fFraction);
  out.U32(r.m_uActorFlags).U32(r.m_uThirdGuid).U32(r.m_uMountObject);
  if (v >= 4) out.U32(r.m_uDeathWatcher);
  out.U32(r.m_uPlayerValue);
  if (v >= 7) out.U8(r.m_bKinematic ? 1 : 0);
  out.U32(static_cast<uint32_t>(r.m_auInventory.size()));
  for (uint32_t key : r.m_auInventory) out.U32(key);
  if (v >= 8) {
    for (float angle : r.m_afVision) out.F32(angle);
  }
  if (v >= 9) out.F32(r.m_afVisionRange[0]).F32(r.m_afVisionRange[1]);
  if (v >= 10) {
    for (float angle : r.m_afAltVision) out.F32(angle);
  }
  return out.Bytes();
}
