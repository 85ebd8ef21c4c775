/*
 * Nests the stationary record, with its own version word, inside the gun's record; each version
 * decides which fields follow.
 */
#include "tools/characters/Kovan_SentryRecordWriter.h"

namespace {

constexpr uint32_t kStationaryWithActor = 1;
constexpr uint32_t kSentryWithCone = 2;
constexpr uint32_t kSentryWithFlags = 3;

}  // namespace

Kovan_Bytes Kovan_StationaryRecord_Write(uint32_t version, const Kovan_ActorRecordDesc& actor) {
  Kovan_ByteWriter out;
  out.U32(version);
  // Version 1 exactly: another value leaves the bare version word.
  if (version == kStationaryWithActor) out.Raw(Kovan_ActorRecord_Write(actor));
  return out.Bytes();
}

Kovan_Bytes Kovan_SentryRecord_Write(const Kovan_SentryRecordDesc& r) {
  Kovan_ByteWriter out;
  out.U32(r.m_uVersion).Raw(Kovan_StationaryRecord_Write(r.m_uStationaryVersion, r.m_xActor));
  // The fields add up: version 3 writes these and the flags.
  if (r.m_uVersion >= kSentryWithCone)
    out.F32(r.m_fRange).F32(r.m_afConeTangents[0]).F32(r.m_afConeTangents[1]);
  if (r.m_uVersion >= kSentryWithFlags) out.U32(r.m_uGunFlags);
  return out.Bytes();
}
