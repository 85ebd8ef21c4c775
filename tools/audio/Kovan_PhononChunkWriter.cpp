/*
 * Writes the placed sound sources as a count and fixed-size records of 116 bytes each, so two
 * sources make a body of 236 bytes. The layout is that of version 4, the number given to the
 * chunk.
 */
#include "tools/audio/Kovan_PhononChunkWriter.h"

#include "engine/core/Kovan_Hash.h"

namespace {

void Vector(Kovan_ByteWriter& out, const Kovan_Vector3& v) { out.F32(v.x).F32(v.y).F32(v.z); }

}  // namespace

void Kovan_AudioChunk_AddPhonons(Kovan_ChunkWriter& chunks, const std::vector<Kovan_PhononDesc>& phonons) {
  Kovan_ByteWriter body;
  body.I32(static_cast<int32_t>(phonons.size()));
  for (const Kovan_PhononDesc& p : phonons) {
    // A source without an event gets the hash word 0 rather than the hash of an empty name.
    body.U32(p.m_uGuid)
        .U32(p.m_sEvent.empty() ? 0 : Kovan_Hash_NameNoCase(p.m_sEvent.c_str()))
        .U32(p.m_uFlags);
    Vector(body, p.m_xPosition);
    // Four constants that the description cannot change; they hold the place between position and
    // distances.
    body.F32(0.0f).F32(0.0f).F32(0.0f).F32(1.0f);
    body.F32(p.m_afDistance[0]).F32(p.m_afDistance[1]);
    Vector(body, p.m_xInner);
    Vector(body, p.m_xOuter);
    body.U32(1).U32(0).U32(0);  // the mute zone: an empty shape list
    body.F32(p.m_fRetriggerRadius);
    for (float value : p.m_afRetriggerBox) body.F32(value);
    body.F32(p.m_fKeepAliveRadius);
  }
  chunks.Add("SDPH", 4, {0}, body.Bytes());
}
